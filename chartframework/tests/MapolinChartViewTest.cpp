// Coordinates, zoom, pan, drawing, printing and line clipping of the chart
// object.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>

#include "chartframework/MapolinChart.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "chartframework/tests/RasterDC.h"
#include "foundation/Dib.h"
#include "platform/core/RecordingDC.h"

using namespace chartwriter;
using namespace charttest;

namespace {

// A loaded 400 x 300 chart shown in a window of w x h at the given level,
// desired centre d (scaled pixels), drawn once so the centre is settled.
struct Shown {
  CMapolinChart chart;
  RecordingDC dc{1000, 1000};
  // The order matters. Zoom rescales the desired centre, so d, given in scaled pixels, is set
  // after it; the client rectangle is widened to whole chart pixels, whose size depends on the
  // level. Draw comes last because it settles the centre. EXPECT is used because ASSERT returns
  // from the function, which a constructor does not allow.
  Shown(int level, int w, int h, CPoint d, int cw = 400, int ch = 300) {
    EXPECT_EQ(chart.LoadChart(WriteTestChart("view.tif", MercatorChart(cw, ch))), 1);
    chart.Zoom(enumZoomLevel(level));
    chart.SetClientRect(CRect(0, 0, w, h));
    chart.SetCentre(&d);
    EXPECT_EQ(chart.Draw(&dc), 1);
  }
};

// Positions are in radians: 1e-10 is under a millimetre on the Earth's surface, far below a chart
// pixel.
void ExpectGeoNear(const tagXY& a, const tagXY& b) {
  EXPECT_NEAR(a.x, b.x, 1e-10);
  EXPECT_NEAR(a.y, b.y, 1e-10);
}

}  // namespace

TEST(MapolinChartCoords, ClientChartAndGeographicAtLevels0_9_18) {
  // With C the centre, H the half size and z the magnification, a window pixel w shows chart pixel
  // (C - H + w) / z, rounded down, and a chart pixel p starts at window pixel p * z - (C - H). At
  // level 0, C - H is (1900, 1450), so (37, 21) shows (1937 / 10, 1471 / 10) = (193, 147), and
  // that pixel starts at (1930 - 1900, 1470 - 1450) = (30, 20).
  struct Case {
    int level;
    CPoint desired;       // scaled pixels
    CPoint centre, half;  // after the draw
    CPoint client;        // a window pixel
    CPoint chartPixel;    // the chart pixel under it
    CPoint back;          // that chart pixel in the window
  } cases[] = {
      // 1:1: the chart pixel is the window pixel shifted by C - H.
      {9, {200, 150}, {200, 150}, {100, 50}, {37, 21}, {137, 121}, {37, 21}},
      // Ten times: each chart pixel covers 10 x 10 window pixels.
      {0, {2000, 1500}, {2000, 1500}, {100, 50}, {37, 21}, {193, 147}, {30, 20}},
      // A tenth: the chart (40 x 30 scaled) is smaller than the window and
      // sits at its top-left.
      {18, {20, 15}, {100, 50}, {100, 50}, {37, 21}, {370, 210}, {37, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Shown s(c.level, 200, 100, c.desired);
    CMapolinChart& chart = s.chart;
    CPoint centre;
    ASSERT_EQ(chart.GetCentre(&centre), 1);
    // At level 18 the centre asked for, (20, 15), is not kept: a chart smaller than the window
    // gets the half size (100, 50) as its centre, which makes C - H zero and puts the chart at the
    // top-left.
    EXPECT_EQ(centre, c.centre);
    EXPECT_EQ(chart.GetHalfSize(), c.half);

    CPoint p;
    ASSERT_TRUE(chart.ClientToChartPixel(c.client, &p, true));
    EXPECT_EQ(p, c.chartPixel);
    CPoint q;
    EXPECT_FALSE(chart.ChartToClientPixel(p, &q, false));  // never true without the check
    EXPECT_EQ(q, c.back);
    EXPECT_TRUE(chart.ChartToClientPixel(p, &q, true));

    tagXY geo;
    ASSERT_EQ(chart.ClientToGeo(c.client, &geo, true), 1);
    ExpectGeoNear(geo, MercatorGeoOfPixel(p.x, p.y));
    CPoint viaGeo;
    // The way back through a position ends at the first window pixel of the chart pixel. At level
    // 0 that is (30, 20), not the (37, 21) it started from, so a round trip is exact only to one
    // chart pixel.
    ASSERT_EQ(chart.GeoToClient(MercatorGeoOfPixel(p.x, p.y), &viaGeo, true), 1);
    EXPECT_EQ(viaGeo, c.back);

    // Window pixels off the client area fail only with the check.
    EXPECT_FALSE(chart.ClientToChartPixel(CPoint(200, 10), &p, true));
    // Columns of a 200-wide window run from 0 to 199, so 200 is the first one outside.
    EXPECT_TRUE(chart.ClientToChartPixel(CPoint(200, 10), &p, false));
  }

  // At level 0 the chart pixel (1, 1) lies ten window pixels right of and
  // below (0, 0).
  Shown s(0, 200, 100, {0, 0});
  CPoint a, b;
  // Only the difference of the two results is compared, so the test does not depend on where the
  // draw put the centre.
  s.chart.ChartToClientPixel(CPoint(0, 0), &a, false);
  s.chart.ChartToClientPixel(CPoint(1, 1), &b, false);
  EXPECT_EQ(b.x - a.x, 10);
  EXPECT_EQ(b.y - a.y, 10);
}

TEST(MapolinChartCoords, CentringAndGeographicCentre) {
  Shown s(9, 200, 100, {0, 0});
  CMapolinChart& chart = s.chart;
  tagXY target = MercatorGeoOfPixel(250, 180);
  ASSERT_EQ(chart.SetCentre(&target), 1);
  CPoint d;
  ASSERT_EQ(chart.GetDesiredCentre(&d), 1);
  // The desired centre can be read back at once, while the actual one follows with the next Draw.
  // At level 9 scaled pixels and chart pixels are the same, so the position of pixel (250, 180)
  // gives just that.
  EXPECT_EQ(d, CPoint(250, 180));
  chart.Draw(&s.dc);
  tagXY centre;
  ASSERT_EQ(chart.GetCentre(&centre), 1);
  ExpectGeoNear(centre, target);

  // Asking for a centre near the edge: the chart's edge stays at the
  // window's edge.
  CPoint corner(395, 298);
  chart.SetCentre(&corner);
  chart.Draw(&s.dc);
  CPoint c;
  chart.GetCentre(&c);
  // A 200 x 100 window on a 400 x 300 chart allows centres from (100, 50) to (400 - 100, 300 - 50)
  // = (300, 250); the request (395, 298) is cut to the upper end.
  EXPECT_EQ(c, CPoint(300, 250));

  // Null pointers and no chart.
  EXPECT_EQ(chart.GetCentre(static_cast<CPoint*>(nullptr)), -3);
  // The casts choose the overload: a bare nullptr would fit both the pixel and the geographic
  // version.
  EXPECT_EQ(chart.SetCentre(static_cast<const tagXY*>(nullptr)), -3);
  CMapolinChart none;
  EXPECT_EQ(none.GetCentre(&c), 0);
  // Without a chart the output is overwritten with INT_MAX, or DBL_MAX for positions, so a caller
  // that ignores the return value does not go on with an old point.
  EXPECT_EQ(c, CPoint(INT_MAX, INT_MAX));
  EXPECT_EQ(none.GetDesiredCentre(&c), 0);
  tagXY g{0, 0};
  EXPECT_EQ(none.ChartToGeo(CPoint(1, 1), &g, false), 0);
  EXPECT_EQ(g.x, DBL_MAX);
}

TEST(MapolinChartCoords, OutsideTheChartAndOnItsOutline) {
  Shown s(9, 200, 100, {200, 150});
  CMapolinChart& chart = s.chart;
  tagXY outside = MercatorGeoOfPixel(-50, 20);
  // Preset to a value that is not the failure marker, so finding (-1, -1) proves that the call
  // wrote it.
  CPoint q(5, 5);
  EXPECT_EQ(chart.GeoToClient(outside, &q, true), 0);
  EXPECT_EQ(q, CPoint(-1, -1));
  EXPECT_EQ(chart.GetStatus(), 0);
  EXPECT_EQ(chart.GeoToClient(outside, &q, false), 1);  // unchecked it converts
  // C - H is (200 - 100, 150 - 50) = (100, 100), so chart pixel (-50, 20) lands at (-150, -80).
  // Coordinates left of and above the window are ordinary results here, which is why the return
  // value and not the point has to be tested.
  EXPECT_EQ(q, CPoint(-150, -80));

  // A vertex lies exactly on the outline and counts as inside.
  const GeoPixPtDef& v = chart.GetBoundingVertexes()[1];
  EXPECT_EQ(chart.IsPointInChart({v.X, v.Y}), 1);
  EXPECT_EQ(chart.IsPointInChart(outside), 0);
  tagXY g;
  EXPECT_EQ(chart.ChartToGeo(CPoint(-50, 20), &g, true), 0);
  EXPECT_EQ(g.y, DBL_MAX);

  // Symbols are hit strictly inside their square.
  tagXY mark = MercatorGeoOfPixel(150, 120);
  CPoint at;
  chart.GeoToClient(mark, &at, true);
  // A symbol of size 10 reaches 5 pixels to each side of its position. An offset of 4 hits; 5 is
  // on the border and misses.
  EXPECT_TRUE(chart.IsPointInSymbolBounds(CPoint(at.x + 4, at.y - 4), mark, 10));
  EXPECT_FALSE(chart.IsPointInSymbolBounds(CPoint(at.x + 5, at.y), mark, 10));
  // A symbol whose position is off the chart is not hit, even by a window pixel that does show the
  // chart.
  EXPECT_FALSE(chart.IsPointInSymbolBounds(at, outside, 10));
}

// A chart across the 180th meridian whose outline counts longitudes on
// past 180 (as the chart's own system does): positions come out within
// -180..180 and go in either way, checked against the outline or not.
TEST(MapolinChartCoords, AcrossTheAntimeridianPositionsEitherWay) {
  ChartSpec spec = MercatorChart(400, 300);
  constexpr double kPi = std::numbers::pi;
  // The model origin on 180 E; pixel 200 is the meridian.
  spec.tiepoints = {0, 0, 0, -200 * kPixel, kY0, 0};
  // The ready-made outline and key 3080, the origin longitude, are taken out because new ones
  // follow; leaving them would put two values under one id.
  std::erase_if(spec.keys, [](const Key& k) {
    return k.id == ChartBoundaryGeoKey || k.id == ChartBoundaryCountGeoKey || k.id == 3080;
  });
  spec.keys.push_back(DoubleKey(3080, {180.0}));  // ProjNatOriginLongGeoKey
  std::vector<Vertex> outline;
  for (auto [px, py] : {std::pair{0, 0}, {399, 0}, {399, 299}, {0, 299}}) {
    // The helper counts from its own origin kX0. Subtracting kX0 / kPixel cancels that and the
    // further 200 puts longitude 0 at pixel 200, so adding pi below gives longitudes that run on
    // past 180 degrees without a jump.
    const tagXY g = MercatorGeoOfPixel(px - kX0 / kPixel - 200, py);
    outline.push_back({double(px), double(py), g.x + kPi, g.y});
  }
  AddBoundary(spec, outline);

  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("across.tif", spec)), 1) << chart.GetStatusText();
  // The window has the chart's size and the level is 1:1, so with the centre at (200, 150) window
  // pixels equal chart pixels and the loop can compare them directly.
  chart.SetClientRect(CRect(0, 0, 400, 300));
  CPoint centre(200, 150);
  chart.SetCentre(&centre);
  RecordingDC dc(1000, 1000);
  ASSERT_EQ(chart.Draw(&dc), 1);

  // Two pixels on each side of the meridian at 200, one of them right next to it, where the
  // longitude changes sign.
  for (int px : {20, 199, 201, 380}) {
    SCOPED_TRACE(px);
    const tagXY own = MercatorGeoOfPixel(px - kX0 / kPixel - 200, 120);
    tagXY g;
    ASSERT_EQ(chart.ChartToGeo(CPoint(px, 120), &g, true), 1);
    EXPECT_LE(std::fabs(g.x), kPi);
    // The remainder leaves out whole turns. At pixel 201 the chart gives a longitude just above
    // -pi while own.x + pi is just above pi; they differ by 2 pi, which counts as 0.
    EXPECT_NEAR(std::remainder(g.x - (own.x + kPi), 2 * kPi), 0, 1e-10);
    EXPECT_NEAR(g.y, own.y, 1e-10);
    // A position is the same whatever number of full turns is added, so up to two turns either way
    // must lead to the same pixel.
    for (double turn : {-4 * kPi, -2 * kPi, 0.0, 2 * kPi, 4 * kPi}) {
      const tagXY form{g.x + turn, g.y};
      EXPECT_EQ(chart.IsPointInChart(form), 1) << turn;
      CPoint at;
      ASSERT_EQ(chart.GeoToClient(form, &at, true), 1) << turn;
      EXPECT_EQ(at, CPoint(px, 120)) << turn;
    }
  }
}

TEST(MapolinChartZoom, LevelsAndDesiredCentre) {
  // The desired centre is rescaled with the level: from 1:1 to ten times, (500, 300) becomes
  // (5000, 3000), and to a tenth (50, 30). It lies to the right of the 400-wide chart on purpose,
  // since neither SetCentre nor Zoom limits it; that is left to Draw.
  struct Case {
    int to;
    CPoint expected;
  } cases[] = {{0, {5000, 3000}}, {18, {50, 30}}, {4, {3000, 1800}}, {10, {250, 150}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(WriteTestChart("zoom.tif", MercatorChart(400, 300))), 1);
    CPoint d(500, 300);
    chart.SetCentre(&d);
    EXPECT_EQ(chart.Zoom(enumZoomLevel(c.to)), c.to);
    chart.GetDesiredCentre(&d);
    EXPECT_EQ(d, c.expected);
    // Multiplying comes before dividing. The other way round, integer division would give 0 for
    // the levels above 9, whose entries are smaller than 2520.
    EXPECT_EQ(chart.GetScaledSize(), CSize(400 * CMapolinChart::ZoomTableEntry(c.to) / 2520,
                                           300 * CMapolinChart::ZoomTableEntry(c.to) / 2520));
  }

  // Levels outside 0..18 are ignored, with or without a chart.
  CMapolinChart chart;
  // Zoom returns the level in force afterwards, so a refused request shows as the old level and
  // not as an error code.
  EXPECT_EQ(chart.Zoom(enumZoomLevel(25)), ZOOM_LEVEL_9);
  EXPECT_EQ(chart.Zoom(enumZoomLevel(-1)), ZOOM_LEVEL_9);
  EXPECT_EQ(chart.Zoom(ZOOM_LEVEL_5), ZOOM_LEVEL_5);  // unloaded: taken as it is
  ASSERT_EQ(chart.LoadChart(WriteTestChart("zoom.tif", MercatorChart(400, 300))), 1);
  EXPECT_EQ(chart.GetZoomLevel(), ZOOM_LEVEL_9);  // a load starts at 1:1
  EXPECT_EQ(chart.GetScaledSize(), CSize(400, 300));
  EXPECT_EQ(chart.Zoom(enumZoomLevel(19)), ZOOM_LEVEL_9);
  // 2520 can be divided by each number from 1 to 10 without remainder, so a seventh (360) and a
  // tenth (252) are whole entries and scaling needs no fractions.
  EXPECT_EQ(CMapolinChart::ZoomTableBase(), 2520);
  EXPECT_EQ(CMapolinChart::ZoomTableEntry(0), 25200);
  EXPECT_EQ(CMapolinChart::ZoomTableEntry(8), 5040);
  EXPECT_EQ(CMapolinChart::ZoomTableEntry(15), 360);
  EXPECT_EQ(CMapolinChart::ZoomTableEntry(18), 252);
}

TEST(MapolinChartPan, StepsStopAtTheChartEdges) {
  Shown s(9, 200, 100, {0, 0});
  CMapolinChart& chart = s.chart;
  CPoint c;
  chart.GetCentre(&c);
  // The desired centre (0, 0) is moved to the half size, the smallest centre that keeps the window
  // on the chart. That is why panning left or up is impossible from here.
  EXPECT_EQ(c, CPoint(100, 50));
  EXPECT_FALSE(chart.IsPanPossible(CHART_PAN_LEFT));
  EXPECT_FALSE(chart.IsPanPossible(CHART_PAN_UP));
  EXPECT_FALSE(chart.IsPanPossible(CHART_PAN_UP_LEFT));
  // A diagonal is refused when neither of its directions is free, and possible here where both
  // are.
  EXPECT_TRUE(chart.IsPanPossible(CHART_PAN_DOWN_RIGHT));

  int steps = 0;
  // Pan moves only the desired centre, so Draw has to follow in each round. The limit of 100 ends
  // the loop if the edge is never reached.
  while (chart.IsPanPossible(CHART_PAN_RIGHT) && steps < 100) {
    chart.Pan(CHART_PAN_RIGHT);
    chart.Draw(&s.dc);
    ++steps;
  }
  chart.GetCentre(&c);
  EXPECT_EQ(c, CPoint(300, 50));  // scaled width - window width + half
  // From 100 the centre goes to 132, 164, 196, 228, 260 and 292; the seventh step asks for 324 and
  // is cut to 300.
  EXPECT_EQ(steps, 7);            // 200 pixels in steps of 32

  // Mode 8 only brings the desired centre back to the centre.
  CPoint far(5000, 5000);
  // No Draw follows, so only the desired centre is far off and the actual one is still (300, 50).
  chart.SetCentre(&far);
  chart.Pan(CHART_PAN_NONE);
  CPoint d;
  chart.GetDesiredCentre(&d);
  EXPECT_EQ(d, c);
  chart.Pan(CHART_PAN_DOWN_LEFT);
  chart.GetDesiredCentre(&d);
  // The step is counted from the actual centre: (300 - 32, 50 + 32) = (268, 82).
  EXPECT_EQ(d, CPoint(c.x - 32, c.y + 32));

  // A chart narrower than the window cannot pan sideways.
  Shown narrow(9, 600, 100, {0, 0});
  // The 400-pixel chart leaves part of a 600-wide window empty, so sideways there is nowhere to
  // go; its 300 rows still exceed the window's 100.
  EXPECT_FALSE(narrow.chart.IsPanPossible(CHART_PAN_LEFT));
  EXPECT_FALSE(narrow.chart.IsPanPossible(CHART_PAN_RIGHT));
  EXPECT_TRUE(narrow.chart.IsPanPossible(CHART_PAN_DOWN));
}

// ---------------------------------------------------------------------------
// Drawing

TEST(MapolinChartDraw, SourceRectangleOfTheVisiblePart) {
  Shown s(9, 200, 100, {200, 150});
  std::vector<DCRecord> images = s.dc.Of(DCOp::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect, CRect(0, 0, 200, 100));
  // The source starts at C - H = (200 - 100, 150 - 50) and has the window's size, as one chart
  // pixel fills one window pixel.
  EXPECT_EQ(images[0].source, CRect(100, 100, 300, 200));
  EXPECT_EQ(images[0].imageFormat, CDCImage::Indexed8);
  // The chart covers the whole window, so no background is painted.
  EXPECT_EQ(s.dc.Count(DCOp::FillRect), 0);

  // Ten times: an 801-pixel window is widened to 810, 81 chart pixels.
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("wide.tif", MercatorChart(400, 300))), 1);
  chart.Zoom(ZOOM_LEVEL_0);
  chart.SetClientRect(CRect(0, 0, 801, 600));
  // Widening keeps the window a whole number of chart pixels; otherwise the last column would show
  // a part of one and the source rectangle would need fractions.
  EXPECT_EQ(chart.GetClientRect(), CRect(0, 0, 810, 600));
  EXPECT_EQ(chart.GetChartPixelSize(), 10);
  RecordingDC dc(1000, 1000);
  ASSERT_EQ(chart.Draw(&dc), 1);
  ASSERT_EQ(dc.Count(DCOp::Image), 1);
  EXPECT_EQ(dc.Of(DCOp::Image)[0].source.Width(), 81);
}

// Panning redraws from the image decoded at load: the same pixels are handed
// over, only the source rectangle moves.
TEST(MapolinChartDraw, PanRedrawsWithoutDecodingAgain) {
  Shown s(9, 200, 100, {200, 150});
  CPoint c(203, 150);
  s.chart.SetCentre(&c);
  ASSERT_EQ(s.chart.Draw(&s.dc), 1);
  std::vector<DCRecord> images = s.dc.Of(DCOp::Image);
  // The first image comes from the draw in Shown's constructor, the second from the one above.
  ASSERT_EQ(images.size(), 2u);
  const uint8_t* bits = GetDIBPixelBits(s.chart.GetDIB().data());
  // The addresses are compared, not the contents: both draws must hand over the pixels inside the
  // chart's own DIB and no copy.
  EXPECT_EQ(images[0].imageBits, bits);
  EXPECT_EQ(images[1].imageBits, bits);
  EXPECT_EQ(images[1].source, CRect(103, 100, 303, 200));
}

TEST(MapolinChartDraw, SmallChartLeavesDayWhiteOrNightBlack) {
  for (enumPaletteMode mode : {PALETTE_DAY, PALETTE_TWILIGHT, PALETTE_NIGHT}) {
    SCOPED_TRACE(mode);
    Shown s(9, 100, 80, {0, 0}, 40, 30);
    s.chart.SetPaletteMode(mode);
    // Drops what the constructor recorded, so the counts below belong to one draw in the mode
    // under test.
    s.dc.Clear();
    ASSERT_EQ(s.chart.Draw(&s.dc), 1);
    std::vector<DCRecord> images = s.dc.Of(DCOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, CRect(0, 0, 40, 30));
    EXPECT_EQ(images[0].source, CRect(0, 0, 40, 30));
    std::vector<DCRecord> fills = s.dc.Of(DCOp::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // Twilight takes the black background too; only day is white.
    COLORREF expected = mode == PALETTE_DAY ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // The right strip has the window's full height and the bottom one ends at x = 40, so together
    // they fill the rest without painting the corner twice.
    EXPECT_EQ(fills[0].rect, CRect(40, 0, 100, 80));
    EXPECT_EQ(fills[1].rect, CRect(0, 30, 40, 80));
    EXPECT_EQ(fills[0].brush.colour, expected);
    EXPECT_EQ(fills[1].brush.colour, expected);
  }
}

TEST(MapolinChartDraw, PixelProbesAtCornersAndEdgesInEveryPalette) {
  std::vector<RGB8> ramp = RampPalette();
  auto expected = [&](int x, int y, double f) {
    // The image repeats the 256 colours along x + 3 * y. For the probe (123, 45) this is 123 + 135
    // = 258, which wraps to entry 2.
    RGB8 c = ramp[(x + 3 * y) % 256];
    // Works out the dimming anew for comparison: halves round up, and a factor of 1 or more leaves
    // the value alone.
    auto scale = [f](int v) {
      if (f >= 1.0) return v;
      double p = v * f;
      int w = int(p);
      return p - w >= 0.5 ? w + 1 : w;
    };
    // Red goes into the high byte and blue into the low one; a COLORREF has them the other way
    // round.
    return uint32_t(scale(c.r)) << 16 | uint32_t(scale(c.g)) << 8 | uint32_t(scale(c.b));
  };
  struct Probe {
    int x, y;
  };
  const Probe probes[] = {{0, 0},   {399, 0},   {0, 299},   {399, 299}, {200, 0},
                          {0, 150}, {399, 150}, {200, 299}, {123, 45}};
  for (auto [mode, factor] :
       {std::pair{PALETTE_DAY, 1.0}, {PALETTE_TWILIGHT, 0.6}, {PALETTE_NIGHT, 0.3}}) {
    SCOPED_TRACE(mode);
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(WriteTestChart("probe.tif", MercatorChart(400, 300))), 1);
    chart.SetPaletteMode(mode);
    chart.SetClientRect(CRect(0, 0, 400, 300));
    RasterDC dc(400, 300);
    ASSERT_EQ(chart.Draw(&dc), 1);
    for (const Probe& p : probes)
      EXPECT_EQ(dc.Pixel(p.x, p.y), expected(p.x, p.y, factor)) << p.x << "," << p.y;

    // Zoomed in ten times around chart pixel (200, 150): window pixel
    // (w, h) shows chart pixel (C - H + w) / 10.
    chart.Zoom(ZOOM_LEVEL_0);
    // 120 and 80 are multiples of ten, so the window is not widened and the half size is (60, 40).
    // C - H is then (1940, 1460), the numbers used in the loop below: window pixel (65, 33) shows
    // (2005 / 10, 1493 / 10) = (200, 149).
    chart.SetClientRect(CRect(0, 0, 120, 80));
    CPoint d(2000, 1500);
    chart.SetCentre(&d);
    RasterDC zoomed(120, 80);
    ASSERT_EQ(chart.Draw(&zoomed), 1);
    for (const Probe& w : {Probe{0, 0}, Probe{119, 0}, Probe{0, 79}, Probe{119, 79}, Probe{65, 33}})
      EXPECT_EQ(zoomed.Pixel(w.x, w.y), expected((1940 + w.x) / 10, (1460 + w.y) / 10, factor))
          << w.x << "," << w.y;
  }
}

TEST(MapolinChartDraw, WithoutImageOrContext) {
  CMapolinChart chart;
  // The missing context is reported first, even though there is no chart either.
  EXPECT_EQ(chart.Draw(nullptr), -10);
  chart.SetClientRect(CRect(0, 0, 50, 40));
  RasterDC dc(50, 40);
  EXPECT_EQ(chart.Draw(&dc), 1);  // no chart: the window is white
  // The last pixel of the window, so the fill has to reach right to the far corner.
  EXPECT_EQ(dc.Pixel(49, 39), 0xFFFFFFu);
  EXPECT_EQ(dc.ImageCalls(), 0);
}

// ---------------------------------------------------------------------------
// Printing

TEST(MapolinChartPrint, WholeChartIntoASquareAndThePrintMapping) {
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("print.tif", MercatorChart(3000, 2000))), 1);
  chart.SetClientRect(CRect(0, 0, 300, 200));
  CPoint d(1000, 1000);
  chart.SetCentre(&d);
  RecordingDC screen(300, 200);
  // Settles the centre at (1000, 1000); the window print further down takes its part of the chart
  // around it.
  chart.Draw(&screen);

  RecordingDC printer(4800, 6800, 600, 600, true);
  CRect target(0, 0, 2400, 2400);
  // While this mode is on, GeoToClient answers in printer pixels, using the print mode set next
  // and the mapping worked out by Print.
  chart.SetCalcPrintCoordsMode(true);
  chart.SetChartPrintMode(CHART_PRINT_WHOLE);
  ASSERT_EQ(chart.Print(&printer, &target, CHART_PRINT_WHOLE), 1);
  // The scale is the smaller of 2400 / 3000 and 2400 / 2000, so 0.8. The height becomes 1600, and
  // the 800 rows left over are split evenly, which puts the origin at 400.
  EXPECT_EQ(chart.GetPrintOrigin(), CPoint(0, 400));
  EXPECT_EQ(*chart.GetPrintBounds(), CRect(0, 400, 2400, 2000));
  EXPECT_DOUBLE_EQ(chart.GetPrintScaleX(), 0.8);
  EXPECT_DOUBLE_EQ(chart.GetPrintScaleY(), 0.8);
  EXPECT_NEAR(chart.GetPrintPixelScalingX(), 600 / 25.4 * 0.25, 0.05);
  ASSERT_EQ(printer.Count(DCOp::Image), 1);
  EXPECT_EQ(printer.Of(DCOp::Image)[0].rect, CRect(0, 400, 2400, 2000));
  EXPECT_EQ(printer.Of(DCOp::Image)[0].source, CRect(0, 0, 3000, 2000));

  // Positions now come out in printer pixels of the whole chart.
  CPoint p;
  ASSERT_EQ(chart.GeoToClient(MercatorGeoOfPixel(1000, 500), &p, true), 1);
  // (1000 * 0.8, 500 * 0.8 + 400) = (800, 800).
  EXPECT_EQ(p, CPoint(800, 800));

  // The window part.
  chart.SetChartPrintMode(CHART_PRINT_WINDOW);
  ASSERT_EQ(chart.Print(&printer, &target, CHART_PRINT_WINDOW), 1);
  // The centre (1000, 1000) less and plus the half size (150, 100). 300 x 200 pixels then fill the
  // 2400 width at a scale of 8, and 200 * 8 = 1600 rows again leave 400 above.
  EXPECT_EQ(chart.GetPrintSource(), CRect(850, 900, 1150, 1100));
  EXPECT_EQ(chart.GetPrintOrigin(), CPoint(0, 400));
  ASSERT_EQ(chart.GeoToClient(MercatorGeoOfPixel(1000, 1000), &p, true), 1);
  // ((1000 - 850) * 8, (1000 - 900) * 8 + 400) gives (1200, 1200).
  EXPECT_EQ(p, CPoint(1200, 1200));  // the window's centre at the page's centre
  chart.SetCalcPrintCoordsMode(false);

  CMapolinChart none;
  EXPECT_EQ(none.Print(&printer, &target, CHART_PRINT_WHOLE), 0);
}

// ---------------------------------------------------------------------------
// Line clipping

namespace {

// The pixel half of each point stays 0, as clipping is done on the geographic coordinates alone.
std::vector<GeoPixPtDef> Outline(const std::vector<tagXY>& points) {
  std::vector<GeoPixPtDef> v;
  for (const tagXY& p : points) v.push_back({0, 0, p.x, p.y});
  return v;
}

// Wraps GetLines, which hands over an array that the caller must free with ::operator delete. The
// pieces are copied before that. No pieces means a null array and a count of 0; the initial -5
// shows up if the count is never written, and the max keeps it from becoming a range.
std::vector<tagLine> Lines(CMapolinChart& chart, tagXY from, tagXY to) {
  tagLine* lines = nullptr;
  int count = -5;
  EXPECT_EQ(chart.GetLines(&from, &to, &lines, &count), 1);
  std::vector<tagLine> out(lines, lines + std::max(count, 0));
  if (count == 0) {
    EXPECT_EQ(lines, nullptr);
  }
  ::operator delete(lines);
  return out;
}

// An independent clipper: crossing parameters along the segment, each
// interval's midpoint classified by an even-odd ray test.
bool EvenOddInside(const tagXY& p, const std::vector<tagXY>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // An edge counts only if its ends lie on different sides of the ray. That excludes horizontal
    // edges, so the division below cannot be by zero, and a vertex on the ray is not counted for
    // both of its edges when they pass through it.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

std::vector<std::pair<double, double>> ReferenceClip(tagXY a, tagXY b,
                                                     const std::vector<tagXY>& poly) {
  // The ends of the segment are parameters as well. From (-1, 0.25) to (2, 0.25) across the unit
  // square the list becomes 0, 1/3, 2/3, 1, and only the middle interval has its midpoint, (0.5,
  // 0.25), inside.
  std::vector<double> ts = {0.0, 1.0};
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    double rx = b.x - a.x, ry = b.y - a.y;
    double sx = poly[i].x - poly[j].x, sy = poly[i].y - poly[j].y;
    double cross = rx * sy - ry * sx;
    // A parallel edge has no single crossing; where the line enters or leaves is found on the
    // neighbouring edges.
    if (cross == 0) continue;
    double qx = poly[j].x - a.x, qy = poly[j].y - a.y;
    // Solves a + t * r = poly[j] + u * s: t runs along the segment, u along the edge.
    double t = (qx * sy - qy * sx) / cross;
    double u = (qx * ry - qy * rx) / cross;
    // (a hair beyond an edge's ends: a vertex is met by both its edges)
    if (t > 0 && t <= 1 && u >= -1e-12 && u <= 1 + 1e-12) ts.push_back(t);
  }
  std::sort(ts.begin(), ts.end());
  // A line through a vertex meets both of its edges there: one parameter.
  ts.erase(std::unique(ts.begin(), ts.end(), [](double x, double y) { return y - x < 1e-12; }),
           ts.end());
  std::vector<std::pair<double, double>> pieces;
  for (size_t k = 0; k + 1 < ts.size(); ++k) {
    double m = (ts[k] + ts[k + 1]) / 2;
    if (!EvenOddInside({a.x + m * (b.x - a.x), a.y + m * (b.y - a.y)}, poly)) continue;
    // Joins intervals that meet at a point where the line only touches the outline. Exact
    // comparison works because both sides are copies of the same list element.
    if (!pieces.empty() && pieces.back().second == ts[k])
      pieces.back().second = ts[k + 1];
    else
      pieces.push_back({ts[k], ts[k + 1]});
  }
  return pieces;
}

}  // namespace

TEST(MapolinChartLines, PiecesInsideTheOutline) {
  CMapolinChart chart;
  // An outline is enough for clipping; no chart file is loaded in this test.
  chart.SetBoundingVertexes(Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // A contact in a single point gives no piece, as in "touching a corner" and "from a corner
  // outwards". Pieces keep the direction of the segment: "out of a corner" starts at (1, 0), where
  // it enters, and ends at (0.5, 0.5).
  struct Case {
    const char* name;
    tagXY from, to;
    std::vector<tagLine> expected;
  } cases[] = {
      {"inside", {0.2, 0.2}, {0.8, 0.6}, {{{0.2, 0.2}, {0.8, 0.6}}}},
      {"outside", {1.5, 0.2}, {2.0, 0.9}, {}},
      {"inside to outside", {0.5, 0.5}, {1.5, 0.5}, {{{0.5, 0.5}, {1.0, 0.5}}}},
      {"outside to inside", {-1.0, 0.5}, {0.5, 0.5}, {{{0.0, 0.5}, {0.5, 0.5}}}},
      {"across", {-1.0, 0.25}, {2.0, 0.25}, {{{0.0, 0.25}, {1.0, 0.25}}}},
      {"starting on the outline", {0.0, 0.5}, {2.0, 0.5}, {{{0.0, 0.5}, {1.0, 0.5}}}},
      {"through two corners", {-1.0, -1.0}, {2.0, 2.0}, {{{0.0, 0.0}, {1.0, 1.0}}}},
      {"into a corner", {0.5, 0.5}, {2.0, 2.0}, {{{0.5, 0.5}, {1.0, 1.0}}}},
      {"out of a corner", {2.0, -1.0}, {0.5, 0.5}, {{{1.0, 0.0}, {0.5, 0.5}}}},
      {"touching a corner", {1.5, 0.5}, {0.5, 1.5}, {}},
      {"from a corner outwards", {1.0, 1.0}, {2.0, 3.0}, {}},
      {"corner to corner", {1.0, 0.0}, {0.0, 1.0}, {{{1.0, 0.0}, {0.0, 1.0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tagLine> got = Lines(chart, c.from, c.to);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].start.x, c.expected[i].start.x, 1e-12);
      EXPECT_NEAR(got[i].start.y, c.expected[i].start.y, 1e-12);
      EXPECT_NEAR(got[i].end.x, c.expected[i].end.x, 1e-12);
      EXPECT_NEAR(got[i].end.y, c.expected[i].end.y, 1e-12);
    }
  }
  // An arrow whose notch (1, 1) points inwards: a line inside that touches
  // the notch stays one piece.
  CMapolinChart arrow;
  arrow.SetBoundingVertexes(Outline({{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}));
  std::vector<tagLine> got = Lines(arrow, {0.5, 1.0}, {1.5, 1.0});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0].start.x, 0.5);
  EXPECT_DOUBLE_EQ(got[0].end.x, 1.5);
  // Through the notch from outside: in at the left edge, out at the right.
  got = Lines(arrow, {-1.0, 1.0}, {3.0, 1.0});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0].start.x, 0.0);
  EXPECT_DOUBLE_EQ(got[0].end.x, 2.0);

  // No outline: nothing inside.
  CMapolinChart none;
  EXPECT_TRUE(Lines(none, {0, 0}, {1, 1}).empty());

  // The three results: 0 for parallel lines, 2 for a crossing within both segments, 1 when only
  // the lines extended beyond them meet. In the last call those are y = x and x + y = 3, which
  // meet at (1.5, 1.5), off both segments.
  tagXY p;
  EXPECT_EQ(IntersectSegments({0, 0}, {1, 0}, {0, 1}, {1, 1}, &p), 0);
  EXPECT_EQ(IntersectSegments({0, 0}, {1, 1}, {0, 1}, {1, 0}, &p), 2);
  EXPECT_DOUBLE_EQ(p.x, 0.5);
  EXPECT_EQ(IntersectSegments({0, 0}, {1, 1}, {3, 0}, {2, 1}, &p), 1);
}

TEST(MapolinChartLines, AgreesWithAnIndependentClipperOnRandomSegments) {
  std::vector<tagXY> convex, concave;
  for (int i = 0; i < 7; ++i)
    convex.push_back(
        {std::cos(i * 2 * std::numbers::pi / 7), std::sin(i * 2 * std::numbers::pi / 7)});
  for (int i = 0; i < 12; ++i) {
    double r = i % 2 ? 0.35 : 1.0;  // a six-pointed star
    concave.push_back(
        {r * std::cos(i * std::numbers::pi / 6), r * std::sin(i * std::numbers::pi / 6)});
  }
  // A base with three teeth, which gives several pieces for one line: at height 2 they are 0 to
  // 0.5, 1 to 2 and 3 to 4.
  std::vector<tagXY> comb = {{0, 0}, {4, 0}, {4, 3}, {3, 3},   {3, 1},   {2, 1},
                             {2, 3}, {1, 3}, {1, 1}, {0.5, 1}, {0.5, 3}, {0, 3}};
  // The seed is fixed, so the k printed with a failure finds the same segment on the next run.
  std::mt19937 rng(20240611);
  // Reaches past the comb's 0 to 4 on both sides, so segments start and end inside as well as
  // outside.
  std::uniform_real_distribution<double> u(-1.5, 4.5);
  for (const auto* poly : {&convex, &concave, &comb}) {
    CMapolinChart chart;
    chart.SetBoundingVertexes(Outline(*poly));
    for (int k = 0; k < 500; ++k) {
      tagXY a{u(rng), u(rng)}, b{u(rng), u(rng)};
      std::vector<tagLine> got = Lines(chart, a, b);
      auto expected = ReferenceClip(a, b, *poly);
      // Must stop the test on a difference, because the loop below uses the same index for both
      // lists.
      ASSERT_EQ(got.size(), expected.size()) << k;
      double len = std::hypot(b.x - a.x, b.y - a.y);
      for (size_t i = 0; i < got.size(); ++i) {
        // Turns an end point back into a parameter: its distance from a divided by the whole
        // length, comparable with what ReferenceClip returns.
        double t0 = std::hypot(got[i].start.x - a.x, got[i].start.y - a.y) / len;
        double t1 = std::hypot(got[i].end.x - a.x, got[i].end.y - a.y) / len;
        EXPECT_NEAR(t0, expected[i].first, 1e-9) << k;
        EXPECT_NEAR(t1, expected[i].second, 1e-9) << k;
      }
    }
  }
}

// Lines through the outline's vertexes: through two of them, and through
// one in every direction (some cross there, some only touch). Lines along
// an edge are left out: there the reference's midpoint test lies on the
// outline itself.
TEST(MapolinChartLines, AgreesWithAnIndependentClipperThroughVertexes) {
  std::vector<tagXY> convex, concave;
  for (int i = 0; i < 7; ++i)
    convex.push_back(
        {std::cos(i * 2 * std::numbers::pi / 7), std::sin(i * 2 * std::numbers::pi / 7)});
  for (int i = 0; i < 12; ++i) {
    double r = i % 2 ? 0.35 : 1.0;
    concave.push_back(
        {r * std::cos(i * std::numbers::pi / 6), r * std::sin(i * std::numbers::pi / 6)});
  }
  std::vector<tagXY> comb = {{0, 0}, {4, 0}, {4, 3}, {3, 3},   {3, 1},   {2, 1},
                             {2, 3}, {1, 3}, {1, 1}, {0.5, 1}, {0.5, 3}, {0, 3}};
  std::mt19937 rng(20251212);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), reach(0.2, 3.0);
  for (const auto* poly : {&convex, &concave, &comb}) {
    CMapolinChart chart;
    chart.SetBoundingVertexes(Outline(*poly));
    std::vector<std::pair<tagXY, tagXY>> segments;
    for (const tagXY& v : *poly) {
      for (const tagXY& w : *poly) {
        // Compares addresses, so only the pairing of a vertex with itself, which has no direction,
        // is skipped.
        if (&v == &w) continue;
        tagXY d{w.x - v.x, w.y - v.y};
        // Goes on by half the distance beyond both vertexes, which puts v at a quarter and w at
        // three quarters of the segment. Each pair comes up twice, once in either direction.
        segments.push_back(
            {{v.x - 0.5 * d.x, v.y - 0.5 * d.y}, {w.x + 0.5 * d.x, w.y + 0.5 * d.y}});
      }
      for (int k = 0; k < 24; ++k) {
        // Both reaches are at least 0.2, so the vertex lies well inside the segment and not at its
        // end.
        double a = angle(rng), r0 = reach(rng), r1 = reach(rng);
        tagXY d{std::cos(a), std::sin(a)};
        segments.push_back({{v.x - r0 * d.x, v.y - r0 * d.y}, {v.x + r1 * d.x, v.y + r1 * d.y}});
      }
    }
    // Tests against the endless line through a and b, not just the segment. The cross product is
    // the point's distance from the line times the segment's length.
    auto onLine = [](tagXY a, tagXY b, tagXY p) {
      return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) < 1e-9;
    };
    for (size_t k = 0; k < segments.size(); ++k) {
      auto [a, b] = segments[k];
      bool alongAnEdge = false;
      // Neighbouring vertexes are dropped here, and others that share an edge's line too: (3, 1)
      // and (1, 1) of the comb are no neighbours, but the line through them runs along the edge
      // from (3, 1) to (2, 1).
      for (size_t i = 0, j = poly->size() - 1; i < poly->size(); j = i++)
        alongAnEdge = alongAnEdge || (onLine(a, b, (*poly)[i]) && onLine(a, b, (*poly)[j]));
      if (alongAnEdge) continue;
      std::vector<tagLine> got = Lines(chart, a, b);
      auto expected = ReferenceClip(a, b, *poly);
      ASSERT_EQ(got.size(), expected.size()) << k;
      double len = std::hypot(b.x - a.x, b.y - a.y);
      for (size_t i = 0; i < got.size(); ++i) {
        double t0 = std::hypot(got[i].start.x - a.x, got[i].start.y - a.y) / len;
        double t1 = std::hypot(got[i].end.x - a.x, got[i].end.y - a.y) / len;
        EXPECT_NEAR(t0, expected[i].first, 1e-9) << k;
        EXPECT_NEAR(t1, expected[i].second, 1e-9) << k;
      }
    }
  }
}
