// The own vessel on the chart: man-overboard mark, anchor watch, range
// rings with their labels, the outline along the heading, the predictors,
// the name and the mark of the second GPS antenna.
#include <algorithm>
#include <cmath>

#include "foundation/AppServices.h"
#include "foundation/ColourPalette.h"
#include "foundation/Geodesy.h"
#include "foundation/Geometry.h"
#include "foundation/LabelPlacer.h"
#include "navigation/objects/ChartObjectDoc.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/Vessel.h"

namespace {

constexpr double kVesselDrawingPi = 3.14159265358979323846;
int g_nRingPenScale = 1;

CPoint VesselDrawingTurned(double x, double y, const CPoint& about, double angle) {
  double px = about.x + x, py = about.y + y;
  RotatePoint(&px, &py, about.x, about.y, std::sin(angle), std::cos(angle));
  return CPoint(int(std::lround(px)), int(std::lround(py)));
}

void DrawOutline(CDC* dc, const CPoint& v, int shape, int size, double angle, COLORREF outline) {
  const int s = size + 1;
  const int px = GetTargetPrintScaleX(), py = GetTargetPrintScaleY();
  if (shape == 1) {
    const int r = s * py * 7;
    dc->Ellipse(v.x - r, v.y - r, v.x + r, v.y + r);
    dc->SetPixel(v.x, v.y, outline);
    return;
  }
  const bool scaled = px != 1 && py != 1;
  auto point = [&](double x, double y) {
    x *= s;
    y *= s;
    if (scaled) {
      x *= px;
      y *= py;
    }
    return VesselDrawingTurned(x, y, v, angle);
  };
  const CPoint hull[5] = {point(0, 10), point(4, 3), point(4, -7), point(-4, -7), point(-4, 3)};
  const int oldMode = dc->SetPolyFillMode(WINDING);
  dc->Polygon(hull, 5);
  dc->SetPolyFillMode(oldMode);
  dc->MoveTo(point(0, 1));
  dc->LineTo(point(0, -1));
  dc->MoveTo(point(-1, 0));
  dc->LineTo(point(1, 0));
}

// The outline pen as drawn: in the palettes that dim the chart most (Night)
// a dark outline turns light, as the labels do, and is drawn two pixels
// wide, so that the dimmed vessel stands out from the dimmed sea; by day and
// on paper the pen is as made.
CPen NightOutline(const CDC* dc, CPen pen, COLORREF colour) {
  const COLORREF shown = MapPaletteLabelColour(dc, colour);
  if (shown == MapPaletteColour(colour)) return pen;
  pen.colour = shown;
  pen.width = std::max(pen.width, 2);
  return pen;
}

}  // namespace

void CVessel::DrawVesselOutline(CDC* dc, const CPoint* client, int shape, int size,
                                double angle) const {
  if (dc && client)
    DrawOutline(dc, *client, shape, size, angle, MapPaletteLabelColour(dc, m_symbolPen.colour));
}

void CVessel::Draw2ndGpsOutline(CDC* dc, const CPoint* client, int shape, int size,
                                double angle) const {
  if (dc && client)
    DrawOutline(dc, *client, shape, size, angle, MapPaletteLabelColour(dc, m_symbolPen.colour));
}

bool CVessel::HitTest(const CPoint* client, CChartObjectDoc* doc, int noHit) const {
  if (!m_bActive || !IsValid() || !HasValue(m_position) || noHit || !client || !doc) return false;
  CPoint v;
  if (doc->GeoToClient(m_position, &v, true) != 1) return false;
  const int half = m_symbolSize * 7 + 7;
  return client->x >= v.x - half && client->x < v.x + half && client->y >= v.y - half &&
         client->y < v.y + half;
}

int CVessel::Print(CDC* dc, CChartObjectDoc* doc, int skip) {
  if (skip || !doc) return 1;
  g_nRingPenScale = int((doc->GetPrintPixelScalingX() + doc->GetPrintPixelScalingY()) / 2);
  const int result = Draw(dc, doc, 0);
  g_nRingPenScale = 1;
  return result;
}

int CVessel::Draw(CDC* dc, CChartObjectDoc* doc, int noDraw) {
  if (!dc || !doc || !IsValid() || !HasValue(m_position) || noDraw) return 1;
  CPoint v;
  if (doc->GeoToClient(m_position, &v, true) != 1) return 1;

  if (m_ManOverboard.IsActive()) {
    const int r = m_ManOverboard.Draw(dc, doc, false);
    if (r != 1) return r;
  }

  CPoint a, b;
  if (m_bShowAnchorAlarm && m_dAnchorRadius != DBL_MAX && m_dAnchorRadius > 0 &&
      HasValue(m_AnchorPosition) && doc->GeoToClient(m_AnchorPosition, &a, false) == 1) {
    double lat = 0, lon = 0;
    GetProgramGeodesy()->RhumbPosition(m_AnchorPosition.y, m_AnchorPosition.x, m_dAnchorRadius, 0.0,
                                       &lat, &lon);
    if (doc->GeoToClient({lon, lat}, &b, false) == 1) {
      const int r = std::abs(a.y - b.y);
      // Outline and hatching only: the chart, a waypoint or a diamond inside
      // the swinging circle stays in sight (an opaque background would fill
      // the hatch's gaps).
      const CPen oldPen = dc->SelectPen(m_AnchorPen);
      const CBrush oldBrush = dc->SelectBrush(m_AnchorBrush);
      const int oldMode = dc->SetBkMode(TRANSPARENT);
      dc->Ellipse(a.x - r, a.y - r, a.x + r, a.y + r);
      dc->SetBkMode(oldMode);
      dc->SelectBrush(oldBrush);
      dc->SelectPen(oldPen);
      // The circle a sailor watches his anchor by: no label crosses it.
      AddLabelObstacleCircle(a, r, std::max(2, m_AnchorPen.width / 2 + 2), true);
      // The hatch runs under the names inside it, not through their letters.
      AddLabelShadedCircle(a, r);
    }
  }

  if (m_bShowRangeRings) {
    const CBrush oldBrush = dc->SelectBrush(CBrush::Null());
    const CPen oldPen = dc->GetPen();
    const CFont oldFont = dc->GetFont();
    const int orientation = m_nRingLabelOrientation;
    double angleDeg = 0;
    switch (orientation) {
      case 1:
        angleDeg = 45;
        break;
      case 3:
        angleDeg = 135;
        break;
      case 5:
        angleDeg = 225;
        break;
      case 7:
        angleDeg = 315;
        break;
      default:
        break;
    }
    if (m_bShowRingLabels) {
      CFont font("Arial", -(8 * dc->GetDeviceCaps(LOGPIXELSY) + 36) / 72, FW_NORMAL,
                 int(-10 * angleDeg));
      dc->SelectFont(font);
    }
    const int count = GetRangeRingCount();
    for (int i = 0; i < count; ++i) {
      CPoint mk;
      if (doc->GeoToClient(m_RingMarkers[size_t(i)], &mk, false) != 1) continue;
      const int k = m_bLightToDark ? count - i : i + 1;
      const COLORREF colour = MapPaletteColour(GetRangeRingColour(k));
      dc->SelectPen(CPen(m_RingPen.penStyle, m_RingPen.width * g_nRingPenScale, colour));
      const int r = std::abs(mk.y - v.y);
      dc->Ellipse(v.x - r, v.y - r, v.x + r, v.y + r);
      if (!m_bShowRingLabels) continue;
      const double nm = i + 1 < count ? (i + 1) * m_dRingInterval : m_dRingMax;
      const double markerLat = m_RingMarkers[size_t(i)].y;
      const std::string text = FormatDistance(nm * GetNauticalMile(&markerLat), 1, &markerLat);
      CRect size(0, 0, 0, 0);
      dc->DrawText(text, size, DT_CALCRECT | DT_SINGLELINE);
      const int w = size.Width(), h = size.Height();
      CPoint at;
      switch (orientation) {
        case 0:
          at = CPoint(v.x - w / 2, v.y - r);
          break;
        case 2:
          at = CPoint(v.x + r, v.y - w / 2);
          break;
        case 4:
          at = CPoint(v.x - w / 2, v.y + r - h);
          break;
        case 6:
          at = CPoint(v.x, v.y - w / 2);
          break;
        default:
          at = VesselDrawingTurned(-w / 2, -r, v, angleDeg * kVesselDrawingPi / 180);
          break;
      }
      if (angleDeg == 0 && CLabelPlacer::Current()) {
        // On the ring, or beside that point where the label placer finds a
        // free place.
        const CFont font = dc->GetFont();
        const CPoint on = orientation == 0   ? CPoint(v.x, v.y - r)
                          : orientation == 2 ? CPoint(v.x + r, v.y)
                          : orientation == 4 ? CPoint(v.x, v.y + r)
                                             : CPoint(v.x - r, v.y);
        PlaceOrDrawLabel(dc, LABEL_PRIORITY_MARK, CRect(on.x - 1, on.y - 1, on.x + 2, on.y + 2),
                         CRect(at.x, at.y, at.x + w, at.y + h),
                         [text, font, colour](CDC* d, const CRect& box) {
                           const CFont oldFont = d->SelectFont(font);
                           const COLORREF oldText = d->SetTextColor(colour);
                           const COLORREF oldBk = d->SetBkColor(MapPaletteColour(0xFFFFFF));
                           const unsigned oldAlign = d->SetTextAlign(TA_LEFT | TA_TOP);
                           d->TextOut(box.left, box.top, text);
                           d->SetTextAlign(oldAlign);
                           d->SetBkColor(oldBk);
                           d->SetTextColor(oldText);
                           d->SelectFont(oldFont);
                         });
        continue;
      }
      // The label's background follows the palette, as its text does.
      const COLORREF oldText = dc->SetTextColor(colour);
      const COLORREF oldBk = dc->SetBkColor(MapPaletteColour(0xFFFFFF));
      dc->TextOut(at.x, at.y, text);
      dc->SetBkColor(oldBk);
      dc->SetTextColor(oldText);
    }
    dc->SelectFont(oldFont);
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
  }

  const bool dr = m_bDRMode || m_bAutoDRMode;
  double angle = kVesselDrawingPi;
  if (!m_bNoHeading && m_heading != DBL_MAX)
    angle = m_heading + kVesselDrawingPi;
  else if (m_cog != DBL_MAX)
    angle = m_cog + kVesselDrawingPi;
  {
    const CPen oldPen = dc->SelectPen(NightOutline(dc, m_OutlinePen, m_symbolPen.colour));
    const CBrush oldBrush = dc->SelectBrush(m_FillBrush);
    DrawVesselOutline(dc, &v, m_nShape[dr ? 0 : 1], dr ? m_nDRSize : m_symbolSize, angle);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
  }

  if (m_sog != DBL_MAX && m_sog > 0) {
    for (int i = 0; i < 2; ++i) {
      if (!m_bShowPredictor[i]) continue;
      const int r = DrawPredictor(dc, &m_position, i, doc, 0);
      if (r != 1) return r;
      // The predictor is a symbol: the vessel's name is not written across
      // it.
      CPoint end;
      if (HasValue(m_PredictedPosition[i]) &&
          doc->GeoToClient(m_PredictedPosition[i], &end, false) == 1)
        AddLabelObstacleLine(v, end, std::max(2, m_PredictorPen[i].width / 2 + 2), true);
    }
  }

  // The own vessel's symbol stays clear of labels; its name claims its
  // place before every other label.
  const int half = std::max(8, dr ? m_nDRSize : m_symbolSize);
  const CRect symbol(v.x - half, v.y - half, v.x + half, v.y + half);
  AddLabelObstacle(symbol, true, SYMBOL_VITAL);
  if (GetShowName()) DrawTargetLabel(dc, this, &v, "", &symbol, LABEL_PRIORITY_OWN_VESSEL);

  CPoint s;
  if (HasValue(m_secondPosition) && doc->GeoToClient(m_secondPosition, &s, true) == 1) {
    const CPen oldPen = dc->SelectPen(NightOutline(dc, m_2ndGpsPen, m_symbolPen.colour));
    const CBrush oldBrush = dc->SelectBrush(m_2ndGpsBrush);
    Draw2ndGpsOutline(dc, &s, m_n2ndGpsShape, m_n2ndGpsSize, 0.0);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
  }
  return 1;
}
