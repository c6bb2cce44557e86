// The chart view's wreck layer (the found wrecks by icon mode, each with
// its name) and the circle of the wreck search by area (the search itself
// is CWreckAreaTool's).
#include "app/ui/ZARNView.h"

#include <QImage>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChartWrecks.h"
#include "app/ui/ZARNDoc.h"
#include "controls/CountryBitmap.h"
#include "foundation/LabelFont.h"
#include "foundation/LabelPlacer.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "symbols/ui/ChartIcon.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"

namespace {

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
  // A wreck of no known category takes the strip's first cell, the plain
  // wreck that stands for none of the categories: no wreck shown is left
  // without a symbol beside its name.
  const int known = wreck.GetCategory();
  const tagWreckSymbol category{ICON_FAMILY_WRECK_CATEGORY, known >= 1 ? known : 0};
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
  CZARNDoc* doc = GetDocument();
  if (!doc || !dc) return false;
  CWreckList* list = &m_host.Model().WrecksShown();
  if (!list->GetDisplay() || list->IsLoading() || list->GetSize() == 0) return false;
  const int mode = list->GetIconMode();
  const int size = int(list->GetSymbolSize());
  const CCountryBitmap& flags = CountryFlags();
  // Each wreck's flag or icon and where it stands.
  struct Shown {
    const CWreck* wreck;
    CPoint at;
    tagWreckSymbol symbol;
    CRect box;
    int joined = 0;  // the wrecks whose flags give way to this one
    bool head = true;
  };
  std::vector<Shown> shown;
  shown.reserve(list->GetData().size());
  for (const CWreck& wreck : list->GetData()) {
    CPoint p;
    if (doc->GeoToClient(wreck.GetWgs84Position(), &p, true) != 1) continue;
    const tagWreckSymbol symbol =
        WreckSymbol(wreck, mode, mode == 0 ? flags.GetLocalIndex(wreck.GetCountryCode()) : 0);
    CRect box;
    if (symbol.family == kWreckSymbolCountryFlag) {
      box = MaskedSymbolRect(p.x, p.y, size, CCountryBitmap::m_Size.cx, CCountryBitmap::m_Size.cy,
                             CCountryBitmap::m_Offset.x, CCountryBitmap::m_Offset.y);
    } else if (const CDCImage* strip = IconStrip(symbol.family);
               strip && symbol.cell >= 0 &&
               (symbol.cell + 1) * CChartIcon::m_Size.cx <= strip->width) {
      // (A cell the strip does not hold draws nothing: no symbol, so no
      // flag for others to give way to.)
      const CPoint& hot =
          symbol.family == ICON_FAMILY_FLAGS ? CChartIcon::m_FlagOffset : CChartIcon::m_Offset;
      box = MaskedSymbolRect(p.x, p.y, size, CChartIcon::m_Size.cx, CChartIcon::m_Size.cy, hot.x,
                             hot.y);
    }
    shown.push_back({&wreck, p, symbol, box});
  }
  // Where flags crowd they are thinned: in the list's order, a flag that
  // would cover one kept before gives way to the nearest such, which shows
  // how many stand with it. (Boxes filed by the cells of 32 pixels they
  // touch, so that a search result of thousands stays quick.)
  std::unordered_map<long long, std::vector<size_t>> cells;
  auto key = [](int cx, int cy) { return (static_cast<long long>(cy) << 32) ^ unsigned(cx); };
  auto forCells = [&](const CRect& r, auto f) {
    for (int cy = r.top >> 5; cy <= (r.bottom - 1) >> 5; ++cy)
      for (int cx = r.left >> 5; cx <= (r.right - 1) >> 5; ++cx) f(key(cx, cy));
  };
  auto overlaps = [](const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    Shown& s = shown[i];
    if (s.box.IsRectEmpty() || s.box.Width() > 4096 || s.box.Height() > 4096) continue;
    size_t nearest = i;
    long long best = 0;
    forCells(s.box, [&](long long k) {
      const auto it = cells.find(k);
      if (it == cells.end()) return;
      for (size_t j : it->second) {
        if (!overlaps(s.box, shown[j].box)) continue;
        const long long dx = shown[j].at.x - s.at.x, dy = shown[j].at.y - s.at.y;
        const long long d = dx * dx + dy * dy;
        if (nearest == i || d < best || (d == best && j < nearest)) {
          nearest = j;
          best = d;
        }
      }
    });
    if (nearest != i) {
      s.head = false;
      ++shown[nearest].joined;
      continue;
    }
    forCells(s.box, [&](long long k) { cells[k].push_back(i); });
  }
  for (const Shown& s : shown) {
    if (!s.head) continue;
    const CPoint& p = s.at;
    // The flag or icon is drawn under the vessel, the targets and the route
    // being sailed; the wreck's name stands beside it.
    if (s.symbol.family == kWreckSymbolCountryFlag) {
      DrawMaskedSymbol(dc, p.x, p.y, s.symbol.cell, *flags.GetBitmap(s.wreck->GetCountryCode()),
                       size, CCountryBitmap::m_Size.cx, CCountryBitmap::m_Size.cy,
                       CCountryBitmap::m_Offset.x, CCountryBitmap::m_Offset.y,
                       CCountryBitmap::kImageRow, CCountryBitmap::kMaskRow);
    } else if (const CDCImage* strip = IconStrip(s.symbol.family)) {
      const CPoint& hot =
          s.symbol.family == ICON_FAMILY_FLAGS ? CChartIcon::m_FlagOffset : CChartIcon::m_Offset;
      DrawMaskedSymbol(dc, p.x, p.y, s.symbol.cell, *strip, size, CChartIcon::m_Size.cx,
                       CChartIcon::m_Size.cy, hot.x, hot.y, 0, 1);
    }
    // No name covers a flag; a figure or a label of the route being sailed
    // that finds no free place may, on its background. A flag that stands
    // for others is then covered together with its count.
    AddLabelObstacle(s.box, true, s.joined > 0 ? SYMBOL_COUNTED_MARK : SYMBOL_GIVES_WAY);
    // A flag that others gave way to says how many more stand there.
    int labelMode = int(list->GetLabelMode());
    std::string text = s.wreck->GetName();
    if (s.joined > 0) {
      const std::string more = "+" + std::to_string(s.joined);
      text = text.empty() || labelMode == LABEL_OFF ? more : text + " " + more;
      if (labelMode == LABEL_OFF) labelMode = LABEL_RIGHT;
    }
    DrawChartLabel(dc, p.x, p.y, text, COLORREF(list->GetTextColour()), labelMode,
                   int(list->GetTextSize()), list->GetFontWeight(), size, 0, &s.box);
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
