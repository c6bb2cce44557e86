// Drawing of the own vessel and of plotted targets, checked through the
// recording drawing context: the hull along the heading, the course or
// neither, the fill and outline colours by mode, range rings, the
// man-overboard mark, predictors and the target triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "NavTestSupport.h"
#include "foundation/ColourPalette.h"
#include "foundation/LabelFont.h"
#include "foundation/NoValue.h"
#include "instruments/Ais.h"
#include "instruments/Oruk.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/Vessel.h"
#include "platform/core/RecordingDC.h"

using namespace navtest;

namespace {

// Six thousand pixels a degree: a nautical mile is about 100 pixels north.
TestChart MakeChart() { return TestChart(-4.5, 50.5, -3.5, 49.5, 6000); }

std::string WithChecksum(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// Screen point at distance d from c in the direction b (degrees clockwise
// from north, screen y downwards).
void ExpectAlong(const CPoint& p, const CPoint& c, double b, double d) {
  EXPECT_NEAR(p.x, c.x + d * std::sin(b * kDeg), 1.0);
  EXPECT_NEAR(p.y, c.y - d * std::cos(b * kDeg), 1.0);
}

TEST(VesselDrawing, HullPointsAlongHeadingCourseOrUp) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  const CPoint centre = chart.Client(50, -4);
  struct Case {
    const char* heading;  // HDT sentence body, or null for no heading source
    bool courseKnown;
    int size;
    double bowDeg;
  } cases[] = {
      {"HEHDT,90.0,T", true, 0, 90},  // the heading wins over the course (180)
      {nullptr, true, 0, 180},        // no heading source: the course
      {"HEHDT,,T", true, 1, 180},     // a source without heading: the course
      {nullptr, false, 0, 0},         // neither: bow up the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bowDeg);
    CVessel v;
    v.SetActive(1);
    v.SetModeSize(c.size, 1);
    if (c.courseKnown) {
      COruk gps;
      ASSERT_GT(
          gps.Decode(
              WithChecksum("GPRMC,120000,A,5000.0000,N,00400.0000,W,0.0,180.0,120626,,,A").c_str()),
          0);
      COruk gyro;
      if (c.heading) gyro.Decode(WithChecksum(c.heading).c_str());
      v.UpdatePosition(0, &gps, c.heading ? &gyro : nullptr, nullptr);
    } else {
      v.SetPosition(Geo(50, -4));
    }
    RecordingDC dc;
    ASSERT_EQ(v.Draw(&dc, &chart, 0), 1);
    const auto polys = dc.Of(DCOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const auto& hull = polys[0].points;
    ASSERT_EQ(hull.size(), 5u);
    const double s = c.size + 1;
    ExpectAlong(hull[0], centre, c.bowDeg, 10 * s);
    const CPoint sternMid((hull[2].x + hull[3].x) / 2, (hull[2].y + hull[3].y) / 2);
    ExpectAlong(sternMid, centre, c.bowDeg, -7 * s);
    EXPECT_EQ(polys[0].fillMode, WINDING);
    EXPECT_EQ(dc.Of(DCOp::Line).size(), 2u);  // the centre cross
  }
}

TEST(VesselDrawing, FillAndOutlineColoursFollowTheMode) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  struct Case {
    COLORREF gps;
    uint8_t dr;
    COLORREF fill, outline;
  } cases[] = {{0x00FF00, 0, 0x00FF00, 0}, {0, 0, 0, 0xFFFFFF}, {0x00FF00, 1, 0x0000FF, 0}};
  for (const Case& c : cases) {
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetModeColour(c.gps, 1);
    v.SetDRMode(c.dr);
    RecordingDC dc;
    v.Draw(&dc, &chart, 0);
    const auto polys = dc.Of(DCOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].brush.colour, c.fill);
    EXPECT_EQ(polys[0].pen.colour, c.outline);
  }
  // Off the chart, or not valid: nothing.
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(10, 10));
  RecordingDC dc;
  EXPECT_EQ(v.Draw(&dc, &chart, 0), 1);
  EXPECT_TRUE(dc.Drawing().empty());
}

TEST(VesselDrawing, RangeRingsAndTheirLabels) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  const CPoint centre = chart.Client(50, -4);
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(50, -4));
  v.SetShowRangeRings(1);
  v.SetRangeRingsMaxDistance(2.5);
  v.SetRangeRingsInterval(1);
  v.ComputeRangeRings();
  RecordingDC dc;
  v.Draw(&dc, &chart, 0);
  const auto rings = dc.Of(DCOp::Ellipse);
  ASSERT_EQ(rings.size(), 3u);
  const double nm[] = {1, 2, 2.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rings[size_t(i)].rect.CenterPoint(), centre);
    // A nautical mile north is one minute of latitude: 100 pixels.
    EXPECT_NEAR(rings[size_t(i)].rect.Height() / 2.0, nm[i] * 100, 1.0);
    EXPECT_EQ(rings[size_t(i)].brush.style, BS_NULL);
  }
  const auto labels = dc.Of(DCOp::TextOut);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, " 1.00 NM");  // width 5, two decimals
  EXPECT_EQ(labels[2].text, " 2.50 NM");
  // Orientation 0: centred on the top of the ring.
  const int w = int(labels[0].text.size()) * RecordingDC::MetricsOf(labels[0].font).tmAveCharWidth;
  EXPECT_EQ(labels[0].points[0].x, centre.x - w / 2);
  EXPECT_EQ(labels[0].points[0].y, centre.y - rings[0].rect.Height() / 2);
}

TEST(VesselDrawing, ManOverboardMarkIsDrawnBeforeTheVessel) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(50.01, -4.01));
  v.SetManOverboard(1);
  v.SetPosition(Geo(50, -4));
  RecordingDC dc;
  ASSERT_EQ(v.Draw(&dc, &chart, 0), 1);
  const auto drawing = dc.Drawing();
  ASSERT_FALSE(drawing.empty());
  EXPECT_EQ(drawing.front().op, DCOp::Image);  // the mark's symbol
  const CPoint mark = chart.Client(50.01, -4.01);
  EXPECT_TRUE(drawing.front().rect.PtInRect(mark));
  const auto texts = dc.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].rfind("MOB", 0), 0u);
}

TEST(VesselDrawing, CoursePredictorEndsInTwoArrowheadsHeadingPredictorInOne) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  COruk gps;
  ASSERT_GT(
      gps.Decode(
          WithChecksum("GPRMC,120000,A,5000.0000,N,00400.0000,W,6.0,90.0,120626,,,A").c_str()),
      0);
  COruk gyro;
  gyro.Decode(WithChecksum("HEHDT,80.0,T").c_str());
  for (int shown = 0; shown < 2; ++shown) {
    CVessel v;
    v.SetActive(1);
    v.SetDisplayPredictor(shown == 0, 0);
    v.SetDisplayPredictor(shown == 1, 1);
    v.UpdatePosition(0, &gps, &gyro, nullptr);
    RecordingDC dc;
    ASSERT_EQ(v.Draw(&dc, &chart, 0), 1);
    // The hull plus the arrowheads.
    EXPECT_EQ(dc.Of(DCOp::Polygon).size(), shown == 0 ? 3u : 2u);
    // The predictor line runs from the vessel towards its end: 5 minutes
    // at 6 knots is half a mile.
    const auto lines = dc.Of(DCOp::Line);
    ASSERT_EQ(lines.size(), 3u);  // cross + predictor
    const CPoint from = lines[2].points[0], to = lines[2].points[1];
    EXPECT_EQ(from, chart.Client(50, -4));
    // The test chart is linear in degrees: east is stretched by 1 / cos 50.
    const double b = (shown == 0 ? 90.0 : 80.0) * kDeg;
    const double expect = std::atan2(std::sin(b) / std::cos(50 * kDeg), std::cos(b)) / kDeg;
    const double bearing = std::atan2(to.x - from.x, -(to.y - from.y)) / kDeg;
    EXPECT_NEAR(bearing, expect, 0.5);
  }
}

// At Night the chart is dimmed to a dark sea (51, 62, 71 for the usual sea
// blue) and the vessel's fill with it: its outline turns light, as the labels
// do, and two pixels wide, so that the one symbol a helmsman looks for stands
// out. By day, at dusk and on paper the outline is as it always was.
TEST(VesselDrawing, OutlineIsLightAtNight) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  COruk gps;
  ASSERT_GT(
      gps.Decode(
          WithChecksum("GPRMC,120000,A,5000.0000,N,00400.0000,W,6.0,90.0,120626,,,A").c_str()),
      0);
  const auto luma = [](COLORREF c) {
    return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
  };
  for (int palette : {0, 1, 2}) {
    SCOPED_TRACE(palette);
    SetColourPalette(palette);
    CVessel v;
    v.SetActive(1);
    v.UpdatePosition(0, &gps, nullptr, nullptr);
    v.CreateGdiObjects(1, 1);
    const COLORREF sea = MapPaletteColour(RGB(170, 207, 237));
    for (const bool paper : {false, true}) {
      chart.m_printing = paper;
      RecordingDC dc(800, 600, 96, 96, paper);
      ASSERT_EQ(v.Draw(&dc, &chart, 0), 1);
      const auto hull = dc.Of(DCOp::Polygon);
      ASSERT_FALSE(hull.empty());
      if (palette == 2 && !paper) {
        EXPECT_GE(luma(hull[0].pen.colour), luma(sea) + 80) << std::hex << hull[0].pen.colour;
        EXPECT_GE(luma(hull[0].pen.colour), luma(hull[0].brush.colour) + 80);
        EXPECT_EQ(hull[0].pen.width, 2);
      } else {
        EXPECT_EQ(hull[0].pen, v.GetOutlinePen());
      }
    }
    chart.m_printing = false;
  }
  ResetColourPalette();
}

// The lines drawn over the sea: at Night a dark course vector or route leg
// turns light, less light than the labels; by day, at dusk and on paper they
// keep their colour through the palette.
TEST(VesselDrawing, CourseVectorAndRouteLegsAreLightAtNight) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  COruk gps;
  ASSERT_GT(
      gps.Decode(
          WithChecksum("GPRMC,120000,A,5000.0000,N,00400.0000,W,6.0,90.0,120626,,,A").c_str()),
      0);
  const auto luma = [](COLORREF c) {
    return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
  };
  for (int palette : {0, 1, 2}) {
    SetColourPalette(palette);
    const COLORREF sea = MapPaletteColour(RGB(170, 207, 237));
    for (const bool paper : {false, true}) {
      SCOPED_TRACE(std::to_string(palette) + (paper ? " paper" : " screen"));
      chart.m_printing = paper;
      const bool night = palette == 2 && !paper;
      CVessel v;
      v.SetActive(1);
      v.SetDisplayPredictor(1, 0);
      v.UpdatePosition(0, &gps, nullptr, nullptr);
      RecordingDC dc(800, 600, 96, 96, paper);
      ASSERT_EQ(v.Draw(&dc, &chart, 0), 1);
      const auto lines = dc.Of(DCOp::Line);
      ASSERT_EQ(lines.size(), 3u);  // cross + course vector
      // At Night lighter than the sea, and darker than the labels written
      // over it.
      const int label = luma(MapPaletteLabelColour(&dc, RGB(0, 0, 0)));
      if (night) {
        EXPECT_GE(luma(lines[2].pen.colour), luma(sea) + 35) << std::hex << lines[2].pen.colour;
        EXPECT_LE(luma(lines[2].pen.colour), label - 40) << std::hex << lines[2].pen.colour;
      } else
        EXPECT_LT(luma(lines[2].pen.colour), luma(sea)) << std::hex << lines[2].pen.colour;

      CRoute route;
      route.SetSailingMethod(RHUMB_LINE);
      route.SetColour(RGB(0, 0, 0), false);
      route.m_bLegLabels = 0;
      for (const tagXY& at : {Geo(49.9, -4.2), Geo(50.1, -3.8)}) {
        CWaypoint w;
        w.m_Position = at;
        route.AppendWaypoint(w);
      }
      RecordingDC legs(800, 600, 96, 96, paper);
      ASSERT_EQ(route.Draw(&legs, &chart, false), 1);
      const auto leg = legs.Of(DCOp::Line);
      ASSERT_FALSE(leg.empty());
      if (night) {
        EXPECT_GE(luma(leg[0].pen.colour), luma(sea) + 35) << std::hex << leg[0].pen.colour;
        EXPECT_LE(luma(leg[0].pen.colour), label - 40) << std::hex << leg[0].pen.colour;
      } else
        EXPECT_EQ(leg[0].pen.colour, MapPaletteColour(RGB(0, 0, 0)));
    }
    chart.m_printing = false;
  }
  ResetColourPalette();
}

TEST(TargetDrawing, TriangleAlongHeadingOrCourseCircleWithoutEither) {
  NavFixtureScope scope;
  TestChart chart = MakeChart();
  const CPoint k = chart.Client(50, -4);
  struct Case {
    double heading, cog;
    double noseDeg;  // -1: no orientation
  } cases[] = {{45 * kDeg, 90 * kDeg, 45},
               {0.0, 90 * kDeg, 0},  // due north is a heading
               {kNoValue, 200 * kDeg, 200},
               {kNoValue, 0.0, 0},
               {kNoValue, kNoValue, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noseDeg);
    CTarget t;
    t.SetName("Alpha");
    t.SetLatitude(50 * kDeg);
    t.SetLongitude(-4 * kDeg);
    t.SetHeading(c.heading);
    t.SetCOG(c.cog);
    RecordingDC dc;
    ASSERT_EQ(DrawTargetSymbol(&dc, &t, &chart, 0), 1);
    if (c.noseDeg >= 0) {
      const auto polys = dc.Of(DCOp::Polygon);
      ASSERT_EQ(polys.size(), 1u);
      ExpectAlong(polys[0].points[1], k, c.noseDeg, 9);
      const CPoint ahead(k.x + int(std::lround(5 * std::sin(c.noseDeg * kDeg))),
                         k.y - int(std::lround(5 * std::cos(c.noseDeg * kDeg))));
      EXPECT_TRUE(HitTestTargetSymbol(&t, &ahead, &chart, 0));
    } else {
      EXPECT_EQ(dc.Count(DCOp::Polygon), 0);
      ASSERT_EQ(dc.Count(DCOp::Ellipse), 1);
      EXPECT_EQ(dc.Of(DCOp::Ellipse)[0].rect.CenterPoint(), k);
      EXPECT_TRUE(HitTestTargetSymbol(&t, &k, &chart, 0));
    }
    const CPoint far(k.x + 40, k.y);
    EXPECT_FALSE(HitTestTargetSymbol(&t, &far, &chart, 0));
    const auto texts = dc.Of(DCOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Alpha");
    EXPECT_GT(texts[0].rect.top, k.y);  // below the symbol
  }
  // A target without a position draws nothing and cannot be picked.
  CTarget none;
  RecordingDC dc;
  EXPECT_EQ(DrawTargetSymbol(&dc, &none, &chart, 0), 1);
  EXPECT_TRUE(dc.Drawing().empty());
}

// An AIS target whose name has not come yet is labelled by its MMSI; its
// fill follows the palette as its outline does; on paper its label has the
// size of a leg label (9 points), just below the symbol.
TEST(TargetDrawing, AisTargetLabelledByMmsiFilledByPaletteAndPrintedAtLabelSize) {
  NavFixtureScope scope;
  CAis ais;
  // A position report as a receiver sent it.
  const unsigned long mmsi = ais.Decode("!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29", 1);
  ASSERT_GT(mmsi, 0u);
  CAisTarget* t = ais.GetpTarget(0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetName(), "n/a");
  const double lat = t->GetPosition().y / kDeg, lon = t->GetPosition().x / kDeg;
  TestChart chart(lon - 0.5, lat + 0.5, lon + 0.5, lat - 0.5, 6000);
  for (int palette : {0, 1, 2}) {
    SCOPED_TRACE(palette);
    if (palette) SetColourPalette(palette);
    RecordingDC dc;
    ASSERT_EQ(DrawAisTarget(&dc, t, &chart, false, 1, 0), 0);
    const auto texts = dc.Of(DCOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::to_string(mmsi));
    std::vector<DCRecord> shapes = dc.Of(DCOp::Polygon);
    for (const DCRecord& e : dc.Of(DCOp::Ellipse)) shapes.push_back(e);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].brush.colour, MapPaletteColour(RGB(0, 255, 255)));
    if (palette) {
      EXPECT_NE(shapes[0].brush.colour, RGB(0, 255, 255));
    }
    EXPECT_EQ(texts[0].font.height, PointFontHeight(90));
  }
  ResetColourPalette();

  // On paper at 1200 dots an inch: 12.5 printer pixels a screen pixel.
  chart.m_printing = true;
  chart.m_scaleX = chart.m_scaleY = 12.5;
  CPoint paperK;
  chart.GeoToClient(t->GetPosition(), &paperK, true);
  RecordingDC paper(9921, 14031, 1200, 1200, true);
  SetTargetPrintScaling(&chart, 0);
  ASSERT_EQ(DrawAisTarget(&paper, t, &chart, false, 1, 0), 0);
  ResetTargetPrintScaling();
  SetRoutePrintScaling(&chart, false);
  const int legLabelHeight = PointFontHeight(GetRouteLabelPointSize());
  ResetRoutePrintScaling();
  const auto texts = paper.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].font.height, legLabelHeight);
  // 9 points are 3.2 mm; the letters stand within two lines of the target.
  const double mm = std::abs(texts[0].font.height) * 25.4 / 1200;
  EXPECT_GT(mm, 2.5);
  EXPECT_LT(mm, 4.0);
  EXPECT_GT(texts[0].rect.top, paperK.y);
  EXPECT_LT(texts[0].rect.bottom - paperK.y, 3 * std::abs(texts[0].font.height));
  EXPECT_LT(std::abs(texts[0].rect.CenterPoint().x - paperK.x), 2);
}

}  // namespace
