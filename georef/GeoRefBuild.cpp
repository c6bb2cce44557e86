// Building the transform list: one entry per source image, classified into
// folios.
#include <algorithm>
#include <cmath>
#include <memory>

#include "chartframework/MapolinChart.h"
#include "foundation/ChartInstall.h"
#include "foundation/TextHelpers.h"
#include "georef/ChartLimits.h"
#include "georef/ChartMetadata.h"
#include "georef/GeoRefSession.h"
#include "platform/core/Text.h"

// Builds the session's transform list from the source images and decides which folios a chart
// belongs to. The Stavell build starts from an empty list, opens each image, derives its number
// and limits, and sorts it into folios by fixed number lists and by overlap with a regional box. A
// last pass then switches off versions that a "_W." file replaces. The Brenmoor build only adds
// sources the list does not hold yet and leaves existing entries alone. Both report through the
// same progress callback, whose return of 0 stops the build and leaves the entries added so far in
// the list.
const char* const kGeoRefFolioCodes[6] = {"R1", "R2", "R3", "R4", "USER", "TIDE"};
const char* const kGeoRefRestFolio = "REST";

namespace {

constexpr double kGeoRefBuildPi = 3.14159265358979323846;

// The regional box of regional folio 1: 48 10' N to 62 50' N, 13 47.2' W to
// 3 25' E.
constexpr double kRegionSouth = 0.8406669230439211;
constexpr double kRegionNorth = 1.096648546669752;
constexpr double kRegionWest = -0.24062272620828085;
constexpr double kRegionEast = 0.05963208277647192;

// Matching is by exact text, which is why some charts stand here both plain and padded with zeros,
// such as "219" and "0219". A new number needs every form in which it can occur.
const char* const kForcedListA[] = {"2",     "219",   "323",   "0002",  "0219", "0323", "1121",
                                    "1123",  "1125",  "1127",  "1534",  "1535", "1610", "1892",
                                    "2182A", "2182B", "2182C", "2182D", "2450", "2451", "2635",
                                    "2649",  "2655",  "2656",  "2675",  "4140"};
const char* const kForcedListB[] = {"60",   "807",  "808",  "0060", "0807", "0808", "1136", "1137",
                                    "1138", "2669", "2845", "3140", "3654", "3655", "3656"};
const char* const kTideList[] = {"2",     "219",   "0002",  "0219", "1121", "1123", "1125", "1127",
                                 "2182A", "2182B", "2182C", "2635", "2649", "2675", "4140"};

template <size_t N>
bool InList(const char* const (&list)[N], const std::string& chart) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* c) { return chart == c; });
}

}  // namespace

// Bit i stands for kGeoRefFolioCodes[i], so {"R1", "TIDE"} gives 1 + 32 = 33. Reordering that
// table changes the masks. Repeated codes do no harm, and codes outside the table, "REST" among
// them, add nothing.
int GetFolioMask(const std::vector<std::string>& codes) {
  int mask = 0;
  for (const std::string& code : codes)
    for (int i = 0; i < 6; ++i)
      if (code == kGeoRefFolioCodes[i]) mask |= 1 << i;
  return mask;
}

bool IsInForcedListA(const std::string& chart) { return InList(kForcedListA, chart); }
bool IsInForcedListB(const std::string& chart) { return InList(kForcedListB, chart); }
bool IsInTideList(const std::string& chart) { return InList(kTideList, chart); }
bool IsTideFolioChart(const std::string& chart) { return IsInTideList(chart); }

// Listed charts belong whatever their limits. Otherwise more than half of the chart's area,
// measured flat in radians, must lie in the box. With S 0.9, N 1.0, W -0.1 and E 0.1 the area is
// 0.02 and the part inside 0.1596 x 0.1 = 0.01596, or 79.8 per cent, so the chart belongs.
bool IsRegionalFolioChart(const CChartLimits* limits) {
  if (limits == nullptr) return false;
  if (IsInForcedListA(limits->m_chart) || IsInForcedListB(limits->m_chart)) return true;
  double N = limits->m_north, S = limits->m_south, E = limits->m_east, W = limits->m_west;
  if (N < S) std::swap(N, S);
  // A chart from W 3.0 to E -3.0 becomes 3.0 to 3.283, which gives a positive width.
  if (E < W) E += 2 * kGeoRefBuildPi;  // across the 180th meridian
  double area = (N - S) * (E - W);
  // Written as a negation so that a NaN area is rejected along with zero and negative ones, before
  // the division below.
  if (!(area > 0)) return false;
  // Must come before the clipping: for a chart outside the box in both directions, both clipped
  // sides would be negative and their product positive. S 1.2, N 1.3, W 0.2 and E 0.3 would come
  // out at about 145 per cent.
  if (!(N > kRegionSouth && S < kRegionNorth && E > kRegionWest && W < kRegionEast)) return false;
  double n = std::min(N, kRegionNorth), s = std::max(S, kRegionSouth);
  double e = std::min(E, kRegionEast), w = std::max(W, kRegionWest);
  return (e - w) * (n - s) * 100 / area > 50;
}

tagChartStepResult CGeoRefSession::BuildStavellTransformList(CWnd* parent,
                                                             ChartProgressFunction progress) {
  // Starts from nothing, so changes made by hand to the earlier list do not survive this build.
  m_list.SetSize(0);
  std::vector<std::string> sources = ListMatchingFiles(GetOriginalDir(), "*." + m_originalFormat);
  const int count = int(sources.size());
  if (count == 0)
    ShowChartMessage(
        Format("No files found matching:\n%s\n",
               (AddTrailingBackslash(GetOriginalDir()) + "*." + m_originalFormat).c_str()),
        parent);
  if (progress) progress("Building Transform List .. ", 0, count, PROGRESS_START, parent);

  int done = 0;
  for (const std::string& source : sources) {
    std::string title = GetPathTitle(source);
    std::string name;
    int type;
    // Files with "_UD" in the title are copied under their own name; the others get the working
    // format as their extension. The type is provisional, since a chart that ends up without a
    // folio is set to TRANSFORM_NONE below.
    if (title.find("_UD") != std::string::npos) {
      name = GetPathFileName(source);
      type = TRANSFORM_COPY;
    } else {
      name = title + "." + m_geoRefedFormat;
      type = TRANSFORM_STAVELL_GEOREF;
    }
    const std::string working = AddTrailingBackslash(GetGeoRefedDir()) + name;
    const std::string committed = AddTrailingBackslash(GetCommittedDir()) + name;
    std::vector<std::string> folios;
    int panel = 0;

    auto chart = std::make_unique<CMapolinChart>();
    // An image that cannot be loaded stays in the list, but without a number or limits it falls to
    // the rest folio.
    if (chart->LoadChart(source) == 1) {
      std::string number;
      int filePanel = 0;
      ResolveChartFromFileName(GetPathFileName(working), &number, &filePanel);
      std::unique_ptr<CSourceBreakdownRecord> breakdown;
      if (m_sourceBreakdown) breakdown = LookupSourceBreakdown(number, true);
      std::unique_ptr<CChartTitleRecord> record = LookupChartTitle(number, filePanel);

      const std::vector<double>& t = chart->GetTiepoints();
      const CChartLimits* limits = nullptr;
      if (record && t.size() >= 6) {
        double minX = t[0], maxX = t[0], minY = t[1], maxY = t[1];
        // Tie points come in groups of six with the image x and y first. The bound k + 5 ignores
        // an incomplete last group: 13 values are read as two groups.
        for (size_t k = 0; k + 5 < t.size(); k += 6) {
          minX = std::min(minX, t[k]);
          maxX = std::max(maxX, t[k]);
          minY = std::min(minY, t[k + 1]);
          maxY = std::max(maxY, t[k + 1]);
        }
        // The corners of the box around the tie points are turned into geographic positions, and
        // the best matching limits are chosen by them and the scale. If either corner fails,
        // limits stays null and panel stays 0.
        tagXY topLeft{}, bottomRight{};
        if (chart->ChartToGeo(CPoint(int(minX), int(minY)), &topLeft, false) == 1 &&
            chart->ChartToGeo(CPoint(int(maxX), int(maxY)), &bottomRight, false) == 1) {
          limits = FindBestChartLimits(number, record->GetScale(), topLeft.x, topLeft.y,
                                       bottomRight.x, bottomRight.y);
          if (limits) panel = limits->m_panel;
        }
      }
      if (record && limits && IsRegionalFolioChart(limits)) folios.push_back(kGeoRefFolioCodes[0]);
      // This needs only the number, so a chart without a title record or limits can still go into
      // the tide folio. A chart may be in both folios.
      if (IsTideFolioChart(number)) folios.push_back(kGeoRefFolioCodes[5]);
    }
    chart.reset();
    if (folios.empty()) {
      folios.push_back(kGeoRefRestFolio);
      type = TRANSFORM_NONE;
    }
    m_list.Add(CChartTransform(source, working, committed, GetPublishedDir(), folios, type, 0,
                               panel, 0, 0));
    ++done;
    if (progress) {
      std::string tail = source.size() > 12 ? source.substr(source.size() - 12) : source;
      // Stopping at the last file is not treated as a cancel, because every entry has been added
      // by then. A real cancel returns before the "_W." pass.
      if (progress(Format("Building Transform List (%s) ... ", tail.c_str()).c_str(), done, count,
                   PROGRESS_STEP, parent) == 0 &&
          done < count) {
        progress("Building Transform List cancelled. ", done, count, PROGRESS_END, parent);
        return {done, count, true};
      }
    }
  }

  // Review: the "_W." version of a chart wins over its other versions.
  const int n = m_list.GetSize();
  for (int k = 0; k < n; ++k) {
    const std::string& working = m_list[k].m_working;
    if (working.find("_W.") != std::string::npos) {
      std::string chart;
      int panel = 0;
      ResolveChartFromFileName(GetPathFileName(working), &chart, &panel);
      for (int j = 0; j < n; ++j) {
        // Without this the "_W." entry would match its own chart and panel and switch itself off.
        if (j == k) continue;
        std::string other;
        int otherPanel = 0;
        ResolveChartFromFileName(GetPathFileName(m_list[j].m_working), &other, &otherPanel);
        if (other == chart && otherPanel == panel) m_list[j].m_type = TRANSFORM_NONE;
      }
    }
    if (progress)
      progress("Reviewing Transform List ... ", int(double(k) / n * count), count, PROGRESS_STEP,
               parent);
  }
  if (progress) progress("Built Transform List. ", n, count, PROGRESS_END, parent);
  return {done, count, false};
}

tagChartStepResult CGeoRefSession::BuildBrenmoorTransformList(CWnd* parent,
                                                              ChartProgressFunction progress) {
  const std::string mask = "*." + m_originalFormat;
  std::vector<std::string> sources = ListMatchingFiles(GetOriginalDir(), mask);
  const int count = int(sources.size());
  if (count == 0)
    ShowChartMessage(Format("No files found matching:\n%s\n",
                            (AddTrailingBackslash(GetOriginalDir()) + mask).c_str()),
                     parent);
  if (progress) progress("Building Transform List .. ", 0, count, PROGRESS_START, parent);
  int done = 0;
  for (const std::string& source : sources) {
    // Known sources are left as they stand, so changes to their entries survive a second build.
    // The lookup ignores case.
    if (m_list.FindBySource(source) == nullptr) {
      std::string name = GetPathTitle(source) + "." + m_geoRefedFormat;
      std::vector<std::string> folios;
      m_list.Add(
          CChartTransform(source, AddTrailingBackslash(GetGeoRefedDir()) + name,
                          AddTrailingBackslash(GetCommittedDir()) + name, GetPublishedDir(), folios,
                          folios.empty() ? TRANSFORM_NONE : TRANSFORM_BRENMOOR_GEOREF, 0, 0, 0, 0));
    }
    // The position wraps to 0 on the last file: with three files it runs 1, 2, 0. The loop body
    // runs only when count is above 0, so the remainder is defined.
    const bool cancelled = progress && progress("Building Transform List ... ", (done + 1) % count,
                                                count, PROGRESS_STEP, parent) == 0;
    ++done;
    if (cancelled && done < count) {
      progress("Building Transform List cancelled. ", done, count, PROGRESS_END, parent);
      return {done, count, true};
    }
  }
  if (progress) progress("Built Transform List. ", done, count, PROGRESS_END, parent);
  return {done, count, false};
}
