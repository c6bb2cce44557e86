// Transforming charts: working copies rewritten with georeference and
// metadata, published copies per folio and their catalogue entries.
#include <memory>

#include "chartframework/MapolinChart.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/TextHelpers.h"
#include "georef/ChartLimits.h"
#include "georef/ChartMetadata.h"
#include "georef/GeoRefSession.h"
#include "platform/core/Text.h"

namespace {

// A date for the catalogue: dd/mm/yyyy as it is, anything else blank.
std::string CatalogueDate(const std::string& date) {
  if (date.size() != 10 || date[2] != '/' || date[5] != '/') return {};
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return {};
  return date;
}

}  // namespace

int CGeoRefSession::TransformCharts(CWnd* parent, ChartProgressFunction progress,
                                    tagChartStepResult* step) {
  m_failures.clear();
  const int n = m_list.GetSize();
  tagChartStepResult result;
  result.total = n;
  if (progress) progress("Transform Charts .. ", 0, n, PROGRESS_START, parent);
  for (int i = 0; i < n; ++i) {
    const CChartTransform& entry = m_list[i];
    // Every file of a chart is written beside its place and renamed into
    // it, so the chart in hand is finished before a cancel is looked at.
    if (entry.m_type == TRANSFORM_COPY)
      CopyChartEntry(entry);
    else if (entry.m_type == TRANSFORM_STAVELL_GEOREF)
      TransformStavellChart(entry);
    result.done = i + 1;
    if (progress && progress("Transform Charts ... ", i, n, PROGRESS_STEP, parent) == 0) {
      result.cancelled = result.done < n;
      break;
    }
  }
  if (step) *step = result;
  if (progress)
    progress(result.cancelled ? "Transforming Charts cancelled. " : "Transformed Charts. ",
             result.done, n, PROGRESS_END, parent);
  if (!m_failures.empty()) {
    std::string text = Format("%d chart(s) could not be written:", int(m_failures.size()));
    for (const std::string& f : m_failures) text += "\n" + f;
    ShowChartMessage(text, parent);
  }
  return int(m_failures.size());
}

void CGeoRefSession::CopyChartEntry(const CChartTransform& entry) {
  if (entry.m_source.empty() || entry.m_working.empty() || entry.m_committed.empty() ||
      entry.m_type != TRANSFORM_COPY)
    return;
  MakeFolder(GetPathFolder(entry.m_working));
  if (!CopyFileTo(entry.m_source, entry.m_working))
    m_failures.push_back(GetPathFileName(entry.m_source) + ": not copied to " + entry.m_working);
}

bool CGeoRefSession::TransformStavellChart(const CChartTransform& entry) {
  if (entry.m_source.empty() || entry.m_working.empty() || entry.m_type != TRANSFORM_STAVELL_GEOREF)
    return true;
  const std::string sourceName = GetPathFileName(entry.m_source);
  MakeFolder(GetPathFolder(entry.m_working));
  if (!CopyFileTo(entry.m_source, entry.m_working)) {
    m_failures.push_back(sourceName + ": not copied to " + entry.m_working);
    return false;
  }

  auto chart = std::make_unique<CMapolinChart>();
  if (chart->LoadChart(entry.m_working) != 1) return true;  // the plain copy stays

  std::string number;
  int filePanel = 0;
  ResolveChartFromFileName(GetPathFileName(entry.m_working), &number, &filePanel);
  std::unique_ptr<CChartTitleRecord> record = LookupChartTitle(number, filePanel);
  const CChartLimits* limits = FindChartLimits(number, entry.m_panel);

  GeoPixPtDef topLeft = chart->GetTopLeft(), bottomRight = chart->GetBottomRight();
  tagXY tl{}, br{};
  chart->ChartToGeo(CPoint(topLeft.x, topLeft.y), &tl, false);
  chart->ChartToGeo(CPoint(bottomRight.x, bottomRight.y), &br, false);

  const std::string name = filePanel != 0 ? Format("%s %d", number.c_str(), filePanel) : number;
  int mask = 0;
  if (record) {
    chart->SetNumber(name);
    chart->SetName(record->GetTitle());
    chart->SetFolioDate(m_folioDate);
    chart->SetEditionDate(CatalogueDate(record->GetCorrectionDate()));
    chart->SetPrintDate(IsoDateToCatalogueDate(record->GetEditionText()));
    chart->SetDatum(record->m_datum);
    chart->SetDepthUnits(record->m_depthUnit);
    chart->SetScale(record->GetScale());
    mask = GetFolioMask(entry.m_folios);
    chart->SetArea(mask & 1 ? "GB" : "");
    chart->SetFolioMembership(Format("M%d", mask));
  }

  const int W = chart->GetSize().cx, H = chart->GetSize().cy;
  std::vector<GeoPixPtDef> polygon(4);
  auto vertex = [](int x, int y, double lon, double lat) {
    GeoPixPtDef v;
    v.x = x;
    v.y = y;
    v.X = lon;
    v.Y = lat;
    return v;
  };
  if (limits) {
    polygon = {vertex(0, 0, limits->m_west, limits->m_north),
               vertex(W - 1, 0, limits->m_east, limits->m_north),
               vertex(W - 1, H - 1, limits->m_east, limits->m_south),
               vertex(0, H - 1, limits->m_west, limits->m_south)};
  } else {
    polygon = {vertex(0, 0, tl.x, tl.y), vertex(W - 1, 0, br.x, tl.y),
               vertex(W - 1, H - 1, br.x, br.y), vertex(0, H - 1, tl.x, br.y)};
  }
  chart->SetBoundingVertexes(polygon);

  bool ok = true;
  if (record) {
    chart->SetGenInfoMarkPos(tagXY{0, 0});
    std::string error;
    if (!chart->WriteGTIFF(entry.m_working, 1, &error)) {
      m_failures.push_back(name + ": " + error);
      ok = false;
    }
    for (const std::string& folio : entry.m_folios) {
      const std::string chartsDir = GetPublishedChartsDir(folio);
      const std::string chartDir =
          AddTrailingBackslash(chartsDir) + ChartBaseNumberToFileName(number);
      MakeFolder(chartDir);
      const std::string file =
          AddTrailingBackslash(chartDir) + ChartNumberToFileName(name) + ".GTX";
      if (!chart->WriteGTIFF(file, 1, &error)) {
        m_failures.push_back(Format("%s (%s): %s", name.c_str(), folio.c_str(), error.c_str()));
        ok = false;
        continue;
      }
      CGTIFFChartCatalogueEntry e;
      e.m_number = chart->GetNumber();
      e.m_name = chart->GetName();
      e.m_area = chart->GetArea();
      e.m_folioDate = chart->GetFolioDate();
      e.m_editionDate = chart->GetEditionDate();
      e.m_printDate = chart->GetPrintDate();
      e.m_datum = chart->GetDatum() < 0 ? 0 : chart->GetDatum();
      e.m_depthUnit = chart->GetDepthUnits() < 0 ? 0 : chart->GetDepthUnits();
      e.m_scale = unsigned(chart->GetScale() < 0 ? 0 : chart->GetScale());
      e.m_folioMembership = chart->GetFolioMembership();
      e.m_vertexes = chart->GetBoundingVertexes();
      try {
        CGTIFFChartCatalogue catalogue(AddTrailingBackslash(chartsDir) + "Folio.CAT", true);
        if (!catalogue.InsertEntry(e, false)) {
          m_failures.push_back(
              Format("%s (%s): the catalogue could not be written", name.c_str(), folio.c_str()));
          ok = false;
        }
      } catch (const UnableToOpenChartCatalogueError& x) {
        m_failures.push_back(Format("%s (%s): %s", name.c_str(), folio.c_str(), x.what()));
        ok = false;
      }
    }
    record.reset();
  }
  if (!chart->CloseGTIFF()) {
    m_failures.push_back(name + ": the rewritten working file could not be moved into place");
    ok = false;
  }
  chart.reset();
  return ok;
}
