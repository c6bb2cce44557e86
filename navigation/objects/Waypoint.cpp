#include "navigation/objects/Waypoint.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/AngleFormat.h"
#include "foundation/ColourPalette.h"
#include "foundation/Dib.h"
#include "foundation/Geodesy.h"
#include "foundation/LabelFont.h"
#include "foundation/LabelPlacer.h"
#include "foundation/PositionText.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/ChartObjectDoc.h"
#include "platform/core/Text.h"

namespace {

struct WaypointShared {
  int instances = 0;
  tagPaletteBitmap256 strip{};
  bool stripLoaded = false;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> expanded;
  CDCImage image;
  CMaskedSymbolCells cells;  // of image, as drawn
  CPen pen;
  CFont font;
  int symbolWidth = 16;
  int symbolHeight = 16;
  int labelPointSize = 80;
  std::function<void(const CWaypoint*)> destroyedHook;
};

WaypointShared& Shared() {
  static WaypointShared shared;
  return shared;
}

void DescribeStrip(WaypointShared& s) {
  s.cells.Clear();
  s.image =
      s.stripLoaded ? GetDIBDrawImage(s.strip.bitmap.data(), s.colours, s.expanded) : CDCImage{};
  if (s.image.IsNull()) s.stripLoaded = false;
}

void LoadStrip(WaypointShared& s) {
  s.stripLoaded = LoadPaletteBitmap256(&s.strip, IDB_WAYPOINT_SYMBOLS, 0x3000) == 1 &&
                  GetDIBWidth(s.strip.bitmap.data()) >= 16 * kWaypointSymbolCount &&
                  std::abs(GetDIBHeight(s.strip.bitmap.data())) >= 32;
  // The strip keeps its own colours: the masked drawing takes them through
  // the palette, and its mask row stays black and white at every palette.
  DescribeStrip(s);
}

void MakePenAndFont(WaypointShared& s) {
  s.pen = CPen(PS_SOLID, 1, MapPaletteColour(RGB(255, 0, 0)));
  s.font = CFont("Arial", PointFontHeight(s.labelPointSize));
}

// The leading integer of a text as atoi reads it, clamped to the int range.
long LeadingNumber(const char* s) {
  const long long v = std::strtoll(s, nullptr, 10);
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : long(v));
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CWaypoint::CWaypoint() : m_Position{DBL_MAX, DBL_MAX} {
  m_bShowArrivalCircle = g_ProgramOptions.bShowWaypointArrivalAlarm ? 1 : 0;
  m_nLabelMode = g_ProgramOptions.nWaypointLabelMode;
  m_dArrivalRadius =
      g_ProgramOptions.bWaypointArrivalAlarm ? g_ProgramOptions.dWaypointArrivalRadius : 0.0;
  WaypointShared& s = Shared();
  if (s.instances++ == 0) {
    LoadStrip(s);
    MakePenAndFont(s);
  }
}

CWaypoint::CWaypoint(const CWaypoint& other) : CWaypoint() { Copy(&other); }

CWaypoint::~CWaypoint() {
  WaypointShared& s = Shared();
  if (s.destroyedHook) s.destroyedHook(this);
  if (--s.instances == 0) {
    s.strip = tagPaletteBitmap256{};
    s.stripLoaded = false;
    s.image = CDCImage{};
    s.cells.Clear();
    s.colours.clear();
    s.expanded.clear();
  }
}

void CWaypoint::Copy(const CWaypoint* o) {
  if (!o || o == this) return;
  m_bActive = o->m_bActive;
  m_bShown = o->m_bShown;
  m_bShowArrivalCircle = o->m_bShowArrivalCircle;
  m_nNumber = o->m_nNumber;
  m_nLabelMode = o->m_nLabelMode;
  m_nSymbol = o->m_nSymbol;
  m_nReserved = o->m_nReserved;
  m_dArrivalRadius = o->m_dArrivalRadius;
  m_sName = o->m_sName;
  m_sDescription = o->m_sDescription;
  m_sReservedText = o->m_sReservedText;
  m_Position = o->m_Position;
}

void CWaypoint::SetActive(bool active) {
  m_bActive = active ? 1 : 0;
  m_nFlashPhase = 0;
}

int CWaypoint::Compare(const CWaypoint* other, int flags) const {
  int result = 0;
  if (!other) return 0;
  if ((flags & 1) && m_sName == other->m_sName) result |= 1;
  if ((flags & 2) && m_Position.x == other->m_Position.x && m_Position.y == other->m_Position.y)
    result |= 2;
  return result;
}

bool CWaypoint::HasPosition() const { return m_Position.x != DBL_MAX && m_Position.y != DBL_MAX; }

bool CWaypoint::HitTest(const CPoint* client, CChartObjectDoc* doc, bool noHit) const {
  if (noHit || !client || !doc || !m_bShown || !HasPosition()) return false;
  CPoint p;
  if (doc->GeoToClient(m_Position, &p, true) != 1) return false;
  return std::abs(client->x - p.x) < 8 && std::abs(client->y - p.y) < 8;
}

int CWaypoint::Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const {
  if (!m_bShown || noDraw || !dc || !doc || !HasPosition()) return 1;
  CPoint c;
  if (doc->GeoToClient(m_Position, &c, true) != 1) return 1;
  WaypointShared& s = Shared();
  if (!s.stripLoaded) LoadStrip(s);
  if (!s.stripLoaded || m_nSymbol < 0 || m_nSymbol >= kWaypointSymbolCount) return -1;

  const int w = s.symbolWidth, h = s.symbolHeight;
  const CRect dest(c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h);
  // An active waypoint's flash is drawn over this by DrawFlash.
  const CDCImageData& cell = s.cells.Get(s.image, m_nSymbol, 16, 16, 1, 0);
  if (cell.Width() == 0) return -1;
  dc->DrawImage(dest, cell.Image(), CRect(0, 0, 16, 16));

  AddLabelObstacle(dest);
  if (m_nLabelMode != WPT_LABEL_NONE) DrawLabel(dc, &c);

  if (m_bShowArrivalCircle) {
    const double latitude = m_Position.y;
    const double metres = m_dArrivalRadius * GetNauticalMile(&latitude);
    tagXY north{m_Position.x, m_Position.y};
    if (g_nSailingMethod == RHUMB_LINE)
      GetProgramGeodesy()->RhumbPosition(m_Position.y, m_Position.x, metres, 0.0, &north.y,
                                         &north.x);
    else
      GetProgramGeodesy()->GreatCirclePosition(m_Position.y, m_Position.x, metres, 0.0, &north.y,
                                               &north.x);
    CPoint n;
    if (doc->GeoToClient(north, &n, false) == 1) {
      const int r = std::abs(c.y - n.y);
      const CPen oldPen = dc->SelectPen(s.pen);
      const CBrush oldBrush = dc->SelectBrush(CBrush::Null());
      dc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
      dc->SelectBrush(oldBrush);
      dc->SelectPen(oldPen);
    }
  }
  return 1;
}

int CWaypoint::DrawFlash(CDC* dc, CChartObjectDoc* doc) const {
  if (!m_bActive || m_nFlashPhase != 1 || !m_bShown || !dc || !doc || !HasPosition()) return 0;
  if (doc->GetCalcPrintCoordsMode()) return 0;
  CPoint c;
  if (doc->GeoToClient(m_Position, &c, true) != 1) return 0;
  WaypointShared& s = Shared();
  if (!s.stripLoaded) LoadStrip(s);
  if (!s.stripLoaded || m_nSymbol < 0 || m_nSymbol >= kWaypointSymbolCount) return 0;
  const int w = s.symbolWidth, h = s.symbolHeight;
  const CRect dest(c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h);
  // The inverted mask: the symbol's shape as a light block on dark.
  CDCImageData block(16, 16, CDCImage::Argb32);
  const int sx = 16 * m_nSymbol;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t* row = s.image.Row(y);
      uint32_t m = 0;
      if (s.image.format == CDCImage::Indexed8) {
        const uint8_t index = row[sx + x];
        m = index < s.image.colourCount ? s.image.colours[index] : 0;
      } else if (s.image.format == CDCImage::Mono) {
        const int bit = (row[(sx + x) / 8] >> (7 - (sx + x) % 8)) & 1;
        m = bit < s.image.colourCount ? s.image.colours[bit] : (bit ? 0xFFFFFFu : 0);
      }
      // The light block passes through the palette like every colour drawn.
      const COLORREF light = MapPaletteColour(RGB(~(m >> 16) & 0xFF, ~(m >> 8) & 0xFF, ~m & 0xFF));
      block.SetPixel(x, y,
                     0xFF000000u | (uint32_t(GetRValue(light)) << 16) |
                         (uint32_t(GetGValue(light)) << 8) | GetBValue(light));
    }
  dc->DrawImage(dest, block.Image(), CRect(0, 0, 16, 16));
  return 1;
}

void CWaypoint::SumDrawInputs(CInputSum& sum) const {
  if (!m_bShown) {
    sum.Value(m_bShown);
    return;
  }
  // The scalars in one go (thousands of waypoints are summed on a paint).
  struct Scalars {
    tagXY position;
    double radius;
    int32_t symbol, labelMode;
    uint8_t active, circle, shown;
  } scalars;
  std::memset(&scalars, 0, sizeof scalars);
  scalars.position = m_Position;
  scalars.radius = m_bShowArrivalCircle ? m_dArrivalRadius : 0.0;
  scalars.symbol = m_nSymbol;
  scalars.labelMode = m_nLabelMode;
  scalars.active = m_bActive;
  scalars.circle = m_bShowArrivalCircle;
  scalars.shown = m_bShown;
  sum.Bytes(&scalars, sizeof scalars);
  if (m_nLabelMode == WPT_LABEL_NAME || m_nLabelMode == WPT_LABEL_NAME_POSITION) sum.Text(m_sName);
  // The position's text follows the program's angle formats: the text
  // itself is summed.
  if (m_nLabelMode == WPT_LABEL_POSITION || m_nLabelMode == WPT_LABEL_NAME_POSITION) {
    sum.Text(FormatPositionAngle(m_Position.y, ANGLE_LATITUDE_DM));
    sum.Text(FormatPositionAngle(m_Position.x, ANGLE_LONGITUDE_DM));
  }
}

void SumWaypointDrawingObjects(CInputSum& sum) {
  const WaypointShared& s = Shared();
  sum.Value(s.stripLoaded);
  sum.Value(s.image.bits);
  sum.Value(s.symbolWidth);
  sum.Value(s.symbolHeight);
  sum.Pen(s.pen);
  sum.Font(s.font);
  sum.Value(g_nSailingMethod);
}

void CWaypoint::DrawLabel(CDC* dc, const CPoint* client) const {
  if (!dc || !client) return;
  WaypointShared& s = Shared();
  const CFont font = s.font;
  const CFont oldFont = dc->SelectFont(font);
  const COLORREF colour = MapPaletteLabelColour(dc, RGB(0, 0, 0));
  const int x = client->x, y = client->y;
  const CRect symbol(x - s.symbolWidth / 2, y - s.symbolHeight / 2,
                     x - s.symbolWidth / 2 + s.symbolWidth,
                     y - s.symbolHeight / 2 + s.symbolHeight);
  // Each text is drawn where the label placer puts it (beside the symbol,
  // clear of other labels), or at once below or above the symbol.
  auto drawer = [font, colour](std::string text, unsigned format) {
    return [font, colour, text = std::move(text), format](CDC* d, const CRect& box) {
      const CFont oldFont = d->SelectFont(font);
      const int oldBk = d->SetBkMode(TRANSPARENT);
      const COLORREF oldColour = d->SetTextColor(colour);
      const unsigned oldAlign = d->SetTextAlign(TA_LEFT | TA_TOP);
      d->DrawText(text, box, format);
      d->SetTextAlign(oldAlign);
      d->SetTextColor(oldColour);
      d->SetBkMode(oldBk);
      d->SelectFont(oldFont);
    };
  };
  if (m_nLabelMode == WPT_LABEL_NAME || m_nLabelMode == WPT_LABEL_NAME_POSITION) {
    const CSize size = dc->GetTextExtent(m_sName);
    CRect r(x - size.cx / 2, y + s.symbolHeight, x - size.cx / 2 + size.cx,
            y + s.symbolHeight + size.cy);
    PlaceOrDrawLabel(dc, LABEL_PRIORITY_WAYPOINT, symbol, r,
                     drawer(m_sName, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP), m_sName);
  }
  if (m_nLabelMode == WPT_LABEL_POSITION || m_nLabelMode == WPT_LABEL_NAME_POSITION) {
    const std::string text =
        Format("%s\n%s", FormatPositionAngle(m_Position.y, ANGLE_LATITUDE_DM).c_str(),
               FormatPositionAngle(m_Position.x, ANGLE_LONGITUDE_DM).c_str());
    CRect block(0, 0, 0, 0);
    dc->DrawText(text, block, DT_CALCRECT | DT_NOCLIP | DT_LEFT);
    const int bw = block.Width(), bh = block.Height();
    CRect r(x - bw / 2, y - s.symbolHeight - bh, x - bw / 2 + bw, y - s.symbolHeight);
    PlaceOrDrawLabel(dc, LABEL_PRIORITY_WAYPOINT, symbol, r,
                     drawer(text, DT_NOCLIP | DT_LEFT | DT_TOP), text);
  }
  dc->SelectFont(oldFont);
}

int CompareWaypointNames(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  const bool da = std::isdigit(static_cast<unsigned char>(a[0])) != 0;
  const bool db = std::isdigit(static_cast<unsigned char>(b[0])) != 0;
  if (da != db) return da ? -1 : 1;
  if (da) {
    const int byNumber = Sign(static_cast<long long>(LeadingNumber(a)) - LeadingNumber(b));
    if (byNumber != 0) return byNumber;
  } else {
    // The first two characters without regard to case, then the number after them.
    const std::string_view sa(a), sb(b);
    const int byPrefix = text::CompareNoCase(sa.substr(0, std::min<size_t>(2, sa.size())),
                                             sb.substr(0, std::min<size_t>(2, sb.size())));
    if (byPrefix != 0) return byPrefix < 0 ? -1 : 1;
    const char* ra = sa.size() > 2 ? a + 2 : "";
    const char* rb = sb.size() > 2 ? b + 2 : "";
    const int byNumber = Sign(static_cast<long long>(LeadingNumber(ra)) - LeadingNumber(rb));
    if (byNumber != 0) return byNumber;
  }
  const int byText = text::CompareNoCase(a, b);
  if (byText != 0) return byText < 0 ? -1 : 1;
  const int exact = std::string_view(a).compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

void CreateWaypointDrawingObjects() {
  WaypointShared& s = Shared();
  if (s.instances <= 0) return;
  MakePenAndFont(s);
  if (s.stripLoaded) DescribeStrip(s);
}

void SetWaypointPrintScaling(CChartObjectDoc* doc, bool skip) {
  if (skip || !doc) return;
  WaypointShared& s = Shared();
  const int sx = std::max(1, int(doc->GetPrintPixelScalingX()));
  const int sy = std::max(1, int(doc->GetPrintPixelScalingY()));
  const int mean =
      std::max(1, int((doc->GetPrintPixelScalingX() + doc->GetPrintPixelScalingY()) / 2));
  s.symbolWidth = 16 * sx;
  s.symbolHeight = 16 * sy;
  s.labelPointSize = 80 * mean;
  CreateWaypointDrawingObjects();
}

void ResetWaypointPrintScaling() {
  WaypointShared& s = Shared();
  s.symbolWidth = 16;
  s.symbolHeight = 16;
  s.labelPointSize = 80;
  CreateWaypointDrawingObjects();
}

int GetWaypointSymbolWidth() { return Shared().symbolWidth; }
int GetWaypointSymbolHeight() { return Shared().symbolHeight; }
int GetWaypointLabelPointSize() { return Shared().labelPointSize; }

void SetWaypointDestroyedHook(std::function<void(const CWaypoint*)> hook) {
  Shared().destroyedHook = std::move(hook);
}
