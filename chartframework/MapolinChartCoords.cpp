// The chart object's coordinate conversions, zoom and pan.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <new>
#include <vector>

#include "chartframework/MapolinChart.h"
#include "platform/core/Allocate.h"

namespace {

// Moves positions between image pixels, zoomed pixels, client pixels and geographic radians, and
// holds the view they depend on. A zoomed pixel is an image pixel times ZoomEntry() over
// s_zoomBase, and both centres are kept in zoomed pixels. SetCentre, Zoom and Pan write only
// m_desiredCentre; Draw passes it through ApplyCentreRule to get m_centre and m_halfSize, which
// the client conversions read. After a view change, a Draw must therefore come before client
// positions are converted.
constexpr int kPanStep = 32;

// Rounds half away from zero; false when the value is no integer pixel.
bool RoundPixel(double v, int* out) {
  // Both limits are excluded, so the cast is defined and the step away from zero below cannot
  // overflow. For -2.5, whole is -2 and frac is -0.5, giving -3.
  if (!std::isfinite(v) || v >= double(INT_MAX) || v <= double(INT_MIN)) return false;
  int whole = int(v);
  double frac = v - whole;
  if (frac >= 0.5)
    ++whole;
  else if (frac <= -0.5)
    --whole;
  *out = whole;
  return true;
}

void PanStep(enumChartPanMode mode, int* dx, int* dy) {
  static const int steps[8][2] = {
      {-kPanStep, 0},         {0, -kPanStep},        {kPanStep, 0},        {0, kPanStep},
      {-kPanStep, -kPanStep}, {kPanStep, -kPanStep}, {kPanStep, kPanStep}, {-kPanStep, kPanStep}};
  // An unknown mode gives a zero step, so Pan stays put and IsPanPossible tests the present
  // centre.
  if (mode >= 0 && mode < 8) {
    *dx = steps[mode][0];
    *dy = steps[mode][1];
  } else {
    *dx = *dy = 0;
  }
}

}  // namespace

// When magnified, the rectangle grows to a whole number of magnified pixels. With a base of 100
// and an entry of 300, g is 3 and a width of 100 becomes 102. Zoom does not touch m_granularity,
// so call this again after a level change.
void CMapolinChart::SetClientRect(const CRect& rect) {
  m_clientRect = rect;
  int t = ZoomEntry();
  if (t > s_zoomBase) {
    int g = t / s_zoomBase;
    m_granularity = g;
    int w = m_clientRect.Width() % g;
    if (w != 0) m_clientRect.right += g - w;
    int h = m_clientRect.Height() % g;
    if (h != 0) m_clientRect.bottom += g - h;
  } else {
    m_granularity = 1;
  }
}

// Snaps the half extent and centre down to multiples of the granularity, then keeps the view on
// the chart. With g 3, extent 100, scaled 240 and desired 200, half is 48, d is 198 and the centre
// is capped at 188. The outer max wins when the chart is smaller than the window, which pins it to
// the left or top edge.
void CMapolinChart::ApplyCentreRule(int desired, int extent, int scaled, int* half,
                                    int* centre) const {
  int g = m_granularity > 0 ? m_granularity : 1;
  int h = extent / 2 - (extent / 2) % g;
  int d = desired - desired % g;
  *half = h;
  *centre = std::max(h, std::min(d, scaled - extent + h));
}

// The result answers only the check: with check off it is false although client has been filled
// in, so GeoToClient ignores it.
bool CMapolinChart::ChartToClientPixel(const CPoint& chart, CPoint* client, bool check) {
  if (!m_loaded || client == nullptr) return false;
  int64_t t = ZoomEntry();
  client->x = int(int64_t(chart.x) * t / s_zoomBase - m_centre.x + m_halfSize.x);
  client->y = int(int64_t(chart.y) * t / s_zoomBase - m_centre.y + m_halfSize.y);
  return check && m_clientRect.PtInRect(*client);
}

bool CMapolinChart::ClientToChartPixel(const CPoint& client, CPoint* chart, bool check) {
  if (!m_loaded || chart == nullptr) return false;
  if (check && !m_clientRect.PtInRect(client)) return false;
  int64_t t = ZoomEntry();
  int64_t halfW = m_clientRect.Width() / 2;
  int64_t halfH = m_clientRect.Height() / 2;
  chart->x = int((m_centre.x - halfW + client.x) * s_zoomBase / t);
  chart->y = int((m_centre.y - halfH + client.y) * s_zoomBase / t);
  return true;
}

void CMapolinChart::ScaleChartPixel(CPoint* p, bool toScaled) const {
  if (!m_loaded || p == nullptr) return;
  int64_t t = ZoomEntry();
  if (toScaled) {
    p->x = int(int64_t(p->x) * t / s_zoomBase);
    p->y = int(int64_t(p->y) * t / s_zoomBase);
  } else {
    p->x = int(int64_t(p->x) * s_zoomBase / t);
    p->y = int(int64_t(p->y) * s_zoomBase / t);
  }
}

int CMapolinChart::ChartToGeo(const CPoint& chart, tagXY* geo, bool check) {
  m_status = 1;
  if (geo == nullptr) return -3;
  double x = chart.x, y = chart.y;
  if (ChartImageToGeo(m_keys, &x, &y)) {
    geo->y = y * CHART_DEG_TO_RAD;
    geo->x = x * CHART_DEG_TO_RAD;
    if (!check || IsPointInChart(*geo) == 1) return 1;
  }
  // Failure, or a position off the chart when checked, leaves DBL_MAX in both coordinates, so a
  // stale position cannot pass for a result.
  geo->x = DBL_MAX;
  geo->y = DBL_MAX;
  m_status = 0;
  return 0;
}

int CMapolinChart::ClientToGeo(const CPoint& client, tagXY* geo, bool check) {
  m_status = 1;
  if (geo == nullptr) return -3;
  CPoint chart;
  if (!m_loaded || !ClientToChartPixel(client, &chart, false)) {
    m_status = 0;
    return 0;
  }
  return ChartToGeo(chart, geo, check);
}

int CMapolinChart::GeoToClient(const tagXY& geo, CPoint* client, bool check) {
  m_status = 1;
  if (client == nullptr) return -3;
  if (!m_loaded) {
    m_status = 0;
    return 0;
  }
  int result = 1;
  if (check && IsPointInChart(geo) != 1) {
    *client = CPoint(-1, -1);
    m_status = 0;
    result = 0;
  } else {
    double x = geo.x * CHART_RAD_TO_DEG, y = geo.y * CHART_RAD_TO_DEG;
    CPoint pixel;
    if (ChartGeoToImage(m_keys, &x, &y) && RoundPixel(x, &pixel.x) && RoundPixel(y, &pixel.y)) {
      ChartToClientPixel(pixel, client, false);
    } else {
      m_status = 0;
      result = 0;
    }
  }
  // Print sets the scales and origin used here, so it has to run first. The factor f undoes the
  // zoom: with a base of 100 and an entry of 200, zoomed pixel 100 is image pixel 50 before the
  // print scale applies. For a whole-chart print the window's offset is taken out first.
  if (m_calcPrintCoords) {
    double f = double(s_zoomBase) / ZoomEntry();
    CPoint p = *client;
    if (m_printMode == CHART_PRINT_WHOLE) {
      p.x += m_centre.x - m_halfSize.x;
      p.y += m_centre.y - m_halfSize.y;
    }
    client->x = int(std::trunc(p.x * m_printScaleX * f)) + m_printOriginX;
    client->y = int(std::trunc(p.y * m_printScaleY * f)) + m_printOriginY;
  }
  return result;
}

// Small outlines use the array inside out and larger ones the vector, so out->data may point into
// out itself and is good only while out stays in place. On false, data has not been set.
bool CMapolinChart::CopyOutline(size_t n, OutlinePoints* out) const {
  n = std::min(n, m_vertexes.size());
  tagXY* points = out->few;
  if (n > std::size(out->few)) {
    if (!TryAllocate([&] { out->many.resize(n); })) return false;
    points = out->many.data();
  }
  for (size_t i = 0; i < n; ++i) points[i] = {m_vertexes[i].X, m_vertexes[i].Y};
  out->data = points;
  return true;
}

// Gives 1 inside, 0 outside and -1 when the outline could not be copied; callers compare with 1,
// so running out of memory counts as outside.
int CMapolinChart::IsPointInChart(const tagXY& geo) const {
  if (m_outlineIsImage) {
    // On the image, whatever the projection does with the corners' positions
    // (a chart over a pole or across the 180th meridian).
    double x = geo.x * CHART_RAD_TO_DEG, y = geo.y * CHART_RAD_TO_DEG;
    if (ChartGeoToImage(m_keys, &x, &y) != 1) return 0;
    return x >= 0 && y >= 0 && x <= m_size.cx && y <= m_size.cy ? 1 : 0;
  }
  unsigned n = uint16_t(m_vertexes.size());
  if (n < 3) return 0;
  OutlinePoints outline;
  if (!CopyOutline(n, &outline)) return -1;
  if (IsPointInPolygon(&geo, outline.data, int(n))) return 1;
  // An outline across the 180th meridian may count its longitudes on past
  // 180 (or below -180): the position is taken the same place a whole
  // number of turns on, within half a turn of the outline's first vertex.
  constexpr double kTurn = 2 * 3.14159265358979323846;
  // With a first vertex at 3.2 and a longitude of -3.1, the quotient rounds to -1 and the
  // longitude becomes about 3.18.
  const tagXY turned{geo.x - kTurn * std::round((geo.x - outline.data[0].x) / kTurn), geo.y};
  // No turn was added, so the test above has already answered.
  if (!(turned.x != geo.x)) return 0;
  return IsPointInPolygon(&turned, outline.data, int(n)) ? 1 : 0;
}

bool CMapolinChart::IsPointInSymbolBounds(const CPoint& client, const tagXY& geo, int size) {
  CPoint p;
  if (GeoToClient(geo, &p, true) != 1) return false;
  int h = size / 2;
  // Both bounds are strict: size 10 accepts offsets of -4 to 4, and a size below 2 accepts
  // nothing.
  return p.x - h < client.x && client.x < p.x + h && p.y - h < client.y && client.y < p.y + h;
}

int CMapolinChart::GetCentre(tagXY* geo) {
  if (geo == nullptr) return -3;
  CPoint c = m_centre;
  ScaleChartPixel(&c, false);
  return ChartToGeo(c, geo, true);
}

int CMapolinChart::GetCentre(CPoint* centre) {
  if (centre == nullptr) return -3;
  if (m_loaded) {
    *centre = m_centre;
    return 1;
  }
  *centre = CPoint(INT_MAX, INT_MAX);
  m_status = 0;
  return 0;
}

int CMapolinChart::GetDesiredCentre(CPoint* centre) {
  if (centre == nullptr) return -3;
  if (m_loaded) {
    *centre = m_desiredCentre;
    return 1;
  }
  *centre = CPoint(INT_MAX, INT_MAX);
  m_status = 0;
  return 0;
}

int CMapolinChart::SetCentre(const tagXY* geo) {
  m_status = 1;
  if (geo == nullptr) return -3;
  double x = geo->x * CHART_RAD_TO_DEG, y = geo->y * CHART_RAD_TO_DEG;
  CPoint pixel;
  if (!ChartGeoToImage(m_keys, &x, &y) || !RoundPixel(x, &pixel.x) || !RoundPixel(y, &pixel.y)) {
    m_status = 0;
    return 0;
  }
  int64_t t = ZoomEntry();
  m_desiredCentre.x = int(int64_t(pixel.x) * t / s_zoomBase);
  m_desiredCentre.y = int(int64_t(pixel.y) * t / s_zoomBase);
  m_changed = 1;
  return 1;
}

// Takes zoomed pixels, unlike the geographic overload, which scales its result itself. Neither
// limits the centre to the chart; that waits for Draw.
int CMapolinChart::SetCentre(const CPoint* centre) {
  if (centre == nullptr) return -3;
  m_desiredCentre = *centre;
  m_changed = 1;
  return 1;
}

enumZoomLevel CMapolinChart::Zoom(enumZoomLevel level) {
  // Levels outside the table are ignored, loaded or not.
  if (level < 0 || level >= kZoomLevels) return m_zoomLevel;
  if (!m_loaded) {
    m_zoomLevel = level;
    return level;
  }
  if (level == m_zoomLevel) return m_zoomLevel;
  int64_t k = ZoomEntry();
  int64_t n = s_zoomTable[level];
  // Divides back to a whole image pixel before applying the new entry. With a base of 100, going
  // from entry 200 to 50 takes 301 to 150, then to 75.
  m_desiredCentre.x = int((int64_t(s_zoomBase) * m_desiredCentre.x / k) * n / s_zoomBase);
  m_desiredCentre.y = int((int64_t(s_zoomBase) * m_desiredCentre.y / k) * n / s_zoomBase);
  m_zoomLevel = level;
  m_scaledSize =
      CSize(int(int64_t(m_size.cx) * n / s_zoomBase), int(int64_t(m_size.cy) * n / s_zoomBase));
  return level;
}

void CMapolinChart::Pan(enumChartPanMode mode) {
  // Starts from the centre last drawn, so steps blocked at an edge do not pile up and have to be
  // undone. Two pans without a Draw between them move one step.
  if (m_desiredCentre.x != m_centre.x) m_desiredCentre.x = m_centre.x;
  if (m_desiredCentre.y != m_centre.y) m_desiredCentre.y = m_centre.y;
  int dx, dy;
  PanStep(mode, &dx, &dy);
  m_desiredCentre.x += dx;
  m_desiredCentre.y += dy;
}

// Runs the trial step through the same rule as Draw and changes no state; a pan is possible if
// either coordinate would differ.
bool CMapolinChart::IsPanPossible(enumChartPanMode mode) const {
  int dx, dy;
  PanStep(mode, &dx, &dy);
  int hx, hy, cx, cy;
  ApplyCentreRule(m_centre.x + dx, m_clientRect.Width(), m_scaledSize.cx, &hx, &cx);
  ApplyCentreRule(m_centre.y + dy, m_clientRect.Height(), m_scaledSize.cy, &hy, &cy);
  return cx != m_centre.x || cy != m_centre.y;
}
