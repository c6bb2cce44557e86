// The chart view's wreck layer (the found wrecks by icon mode, each with
// its name) and the wreck search by area: a circle dragged from its centre
// whose radius, when the button goes up, searches the wreck database.
#include <QImage>
#include <array>
#include <cmath>
#include <memory>

#include "app/ui/MainFrame.h"
#include "app/ui/WreckCommands.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "controls/CountryBitmap.h"
#include "foundation/Geodesy.h"
#include "foundation/LabelFont.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "symbols/ui/ChartIcon.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/LoadWrecks.h"

namespace {

constexpr double kMetresToNauticalMiles = 0.000539956803;

// An icon strip as the masked drawing takes it: row 0 the pictures, row 1
// their mask (black where the picture shows, white where it is
// transparent).
std::unique_ptr<CDCImageData> MaskedStrip(const QImage* picture) {
  if (!picture || picture->isNull()) return nullptr;
  const QImage image = picture->convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  auto strip = std::make_unique<CDCImageData>(w, 2 * h, CDCImage::Argb32);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const bool shows = qAlpha(row[x]) >= 128;
      strip->SetPixel(x, y, row[x] | 0xFF000000u);
      strip->SetPixel(x, h + y, shows ? 0xFF000000u : 0xFFFFFFFFu);
    }
  }
  return strip;
}

// The icon strips of the wreck layer, made once for every view.
const CDCImage* IconStrip(int family) {
  static const CChartIcon icons;
  static std::array<std::unique_ptr<CDCImageData>, 9> strips;
  static std::array<bool, 9> made{};
  if (family < 1 || family > 8) return nullptr;
  if (!made[size_t(family)]) {
    strips[size_t(family)] = MaskedStrip(icons.GetBitmap(ICON_FAMILY(family)));
    made[size_t(family)] = true;
  }
  return strips[size_t(family)] ? &strips[size_t(family)]->Image() : nullptr;
}

const CCountryBitmap& CountryFlags() {
  static const CCountryBitmap flags;
  return flags;
}

}  // namespace

tagWreckSymbol WreckSymbol(const CWreck& wreck, int iconMode, int countryCell) {
  const tagWreckSymbol category{ICON_FAMILY_WRECK_CATEGORY, wreck.GetCategory()};
  switch (iconMode) {
    case 0:
      return countryCell > 0 ? tagWreckSymbol{kWreckSymbolCountryFlag, countryCell} : category;
    case 1:
      return category;
    case 2:
      return wreck.GetStatus() > 0 ? tagWreckSymbol{ICON_FAMILY_WRECK_STATUS, wreck.GetStatus()}
                                   : category;
    case 3: {
      int cell = 7;
      switch (wreck.GetState()) {
        case WRECK_STATE_ABEY:
          cell = 2;
          break;
        case WRECK_STATE_DEAD:
          cell = 1;
          break;
        case WRECK_STATE_LIFT:
          cell = 5;
          break;
        case WRECK_STATE_LIVE:
          cell = 3;
          break;
        default:
          break;
      }
      return {ICON_FAMILY_FLAGS, cell};
    }
    case 4: {
      const int submerged = int(wreck.GetSubmerged());
      if (submerged <= 0) return category;
      return {ICON_FAMILY_WRECK_SUBMERGED, submerged + (wreck.GetWreckFlag() ? 0 : 3)};
    }
    case 5:
      return {ICON_FAMILY_POSITION_QUALITY, int(wreck.GetPositionQuality())};
    default:
      return {};
  }
}

bool CZARNView::DrawWrecks(CDC* dc) {
  CMainFrame* frame = GetMainFrame();
  CZARNDoc* doc = GetDocument();
  if (!frame || !doc || !dc) return false;
  CWreckList* list = frame->GetWrecksShown();
  if (!list->GetDisplay() || list->IsLoading() || list->GetSize() == 0) return false;
  const int mode = list->GetIconMode();
  const int size = int(list->GetSymbolSize());
  const CCountryBitmap& flags = CountryFlags();
  for (const CWreck& wreck : list->GetData()) {
    CPoint p;
    if (doc->GeoToClient(wreck.GetWgs84Position(), &p, true) != 1) continue;
    const tagWreckSymbol symbol =
        WreckSymbol(wreck, mode, mode == 0 ? flags.GetLocalIndex(wreck.GetCountryCode()) : 0);
    if (symbol.family == kWreckSymbolCountryFlag) {
      DrawMaskedSymbol(dc, p.x, p.y, symbol.cell, *flags.GetBitmap(wreck.GetCountryCode()), size,
                       CCountryBitmap::m_Size.cx, CCountryBitmap::m_Size.cy,
                       CCountryBitmap::m_Offset.x, CCountryBitmap::m_Offset.y,
                       CCountryBitmap::kImageRow, CCountryBitmap::kMaskRow);
    } else if (const CDCImage* strip = IconStrip(symbol.family)) {
      const CPoint& hot =
          symbol.family == ICON_FAMILY_FLAGS ? CChartIcon::m_FlagOffset : CChartIcon::m_Offset;
      DrawMaskedSymbol(dc, p.x, p.y, symbol.cell, *strip, size, CChartIcon::m_Size.cx,
                       CChartIcon::m_Size.cy, hot.x, hot.y, 0, 1);
    }
    DrawChartLabel(dc, p.x, p.y, wreck.GetName(), COLORREF(list->GetTextColour()),
                   int(list->GetLabelMode()), int(list->GetTextSize()), list->GetFontWeight(), size,
                   0);
  }
  return true;
}

void CZARNView::DrawWreckSearchCircle(CDC* dc) {
  if (!m_WreckSearchCircle.shown) return;
  const CPoint& c = m_WreckSearchCircle.centre.point;
  const CPoint& e = m_WreckSearchCircle.current.point;
  const double dx = e.x - c.x, dy = e.y - c.y;
  const int radius = int(std::sqrt(dx * dx + dy * dy));
  if (radius <= 0) return;
  m_drawnLayers.push_back("wreck search circle");
  DrawCircleSymbol(dc, c.x, c.y, radius, 1, RGB(255, 0, 0), 4);
}

// --- wreck search by area

void CZARNView::WreckAreaToolDown(CPoint point) {
  CZARNDoc* doc = GetDocument();
  tagXY position;
  if (doc && doc->ClientToGeo(point, &position, false) == 1) {
    if (CMainFrame* frame = GetMainFrame()) {
      frame->GetWrecksShown()->SetLatitude(position.y);
      frame->GetWrecksShown()->SetLongitude(position.x);
    }
    SetChartToolState(CHART_TOOL_WRECK_AREA_RADIUS);
    m_WreckSearchCircle.centre = tagWreckSearchPoint{position, point, 0, 0};
    m_WreckSearchCircle.current = m_WreckSearchCircle.centre;
    m_WreckSearchCircle.shown = true;
  }
  UpdateAllChartViews(0);
}

void CZARNView::WreckAreaToolMove(CPoint point, const tagXY& position) {
  tagWreckSearchPoint& current = m_WreckSearchCircle.current;
  const tagXY& centre = m_WreckSearchCircle.centre.position;
  current.point = point;
  current.position = position;
  CGeodesy geodesy;
  geodesy.SetEllipsoid(0);
  geodesy.GreatCircleRangeBearing(centre.y, centre.x, position.y, position.x, &current.distance,
                                  &current.bearing, nullptr);
  UpdateAllChartViews(0);
}

void CZARNView::WreckAreaToolUp() {
  m_WreckSearchCircle.shown = false;
  CZARNDoc* doc = GetDocument();
  CMainFrame* frame = GetMainFrame();
  tagXY position;
  if (doc && frame && doc->ClientToGeo(m_lastPoint, &position, false) == 1) {
    tagWreckSearchPoint& current = m_WreckSearchCircle.current;
    const tagXY& centre = m_WreckSearchCircle.centre.position;
    current.point = m_lastPoint;
    current.position = position;
    CGeodesy geodesy;
    geodesy.SetEllipsoid(0);
    geodesy.GreatCircleRangeBearing(centre.y, centre.x, position.y, position.x, &current.distance,
                                    &current.bearing, nullptr);
    CWreckList* found = frame->GetWrecksShown();
    found->SetLatitude(centre.y);
    found->SetLongitude(centre.x);
    found->SetRadius(current.distance * kMetresToNauticalMiles);
    CLoadWrecks loader(frame);
    loader.SetData(frame->GetWreckList(), found);
    loader.SetSearchAreaOnly(true);
    loader.DoModal();
    if (found->GetSize() > kMaxWrecksShown) {
      DoMessageBox("Too many wrecks found",
                   Format("%d found with Search\n\nPerformance of the software will be effected\n\n"
                          " please refine the search\nto reduce the number of wreck to less tahn "
                          "%d\n",
                          found->GetSize(), kMaxWrecksShown),
                   nullptr, MB_ICONEXCLAMATION);
      found->RemoveAll();
    }
    if (CWreckCommands* wrecks = CWreckCommands::Of(frame)) wrecks->UpdateWreckBars();
  }
  SetChartToolState(CHART_TOOL_NONE);
  UpdateAllChartViews(0);
}

void CZARNView::CancelWreckAreaTool() {
  // The circle shows in the view that took the centre, which need not be
  // this one.
  bool wasShown = m_WreckSearchCircle.shown;
  m_WreckSearchCircle.shown = false;
  if (CMainFrame* frame = GetMainFrame())
    for (CZARNDoc* doc : frame->GetChartDocuments())
      for (CView* view : doc->GetViews())
        if (auto* chart = dynamic_cast<CZARNView*>(view)) {
          wasShown = wasShown || chart->m_WreckSearchCircle.shown;
          chart->m_WreckSearchCircle.shown = false;
        }
  if (wasShown) UpdateAllChartViews(0);
}
