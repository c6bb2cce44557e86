// The sky plot's geometry, drawn into the recording context: rings, sectors,
// satellite positions and the trails of the 12 slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "instruments/SatVisibilityGraph.h"
#include "platform/core/RecordingDC.h"

namespace {

struct Sky {
  COruk::SatInfoDef sats[12];
  CSatVisibilityGraph graph;
  Sky() { graph.SetSatInfo(sats); }
};

TEST(SatVisibilityGraphTest, RingAndSectorCountsFollowTheIntervals) {
  struct Case {
    int ringInterval, sectorInterval, rings, sectors;
  };
  const Case cases[] = {
      {30, 45, 3, 8}, {40, 90, 2, 4}, {100, 360, 0, 1}, {0, 0, 0, 0}, {-30, -45, 0, 0}};
  for (const Case& c : cases) {
    Sky sky;
    sky.graph.SetElevationRingInterval(c.ringInterval);
    sky.graph.SetAzimuthSectorInterval(c.sectorInterval);
    RecordingDC dc(200, 200);
    sky.graph.Draw(&dc, CRect(0, 0, 204, 164));
    EXPECT_EQ(dc.Count(DCOp::Ellipse), c.rings) << c.ringInterval;
    EXPECT_EQ(dc.Count(DCOp::Line), c.sectors) << c.sectorInterval;
  }
  // A 204 x 164 rectangle less its 2-pixel margin: centre (102, 82), R 80.
  // 30 degrees: radii 3 x (80 / 3) = 78, 52 and 26; the first sector points
  // up to 2 pixels inside the square.
  Sky sky;
  RecordingDC dc(300, 300);
  sky.graph.Draw(&dc, CRect(0, 0, 204, 164));
  EXPECT_EQ(sky.graph.GetPlotSquare(), CRect(22, 2, 182, 162));
  const auto rings = dc.Of(DCOp::Ellipse);
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[0].rect, CRect(24, 4, 180, 160));
  EXPECT_EQ(rings[1].rect, CRect(50, 30, 154, 134));
  EXPECT_EQ(rings[2].rect, CRect(76, 56, 128, 108));
  EXPECT_EQ(rings[0].pen.colour, 0xffffffu);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].points[0], CPoint(102, 82));
  EXPECT_EQ(lines[0].points[1], CPoint(102, 4));
  EXPECT_EQ(lines[2].points[1], CPoint(180, 82));  // 90 degrees: right
  EXPECT_EQ(lines[4].points[1], CPoint(102, 160));
  // A table without satellites draws no text.
  EXPECT_TRUE(dc.Texts().empty());
}

TEST(SatVisibilityGraphTest, SatellitesSitAtTheirAzimuthAndElevation) {
  Sky sky;
  sky.sats[0] = {5, 90, 0, 40, 0, 1};   // zenith, used
  sky.sats[1] = {12, 0, 90, 30, 0, 0};  // east horizon
  sky.sats[2] = {0, 45, 45, 0, 0, 0};   // empty slot
  sky.sats[3] = {31, 30, 225, 20, 0, 1};
  RecordingDC dc(300, 300);
  sky.graph.Draw(&dc, CRect(0, 0, 204, 204));  // centre (102, 102), R 100
  const auto texts = dc.Of(DCOp::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "5");
  EXPECT_EQ(texts[0].textColour, 0xff00u);
  EXPECT_EQ(texts[1].text, "12");
  EXPECT_EQ(texts[1].textColour, 0xffu);
  EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
  // Trail points mark the exact positions.
  EXPECT_EQ(sky.graph.GetTrail(0), std::vector<CPoint>{CPoint(102, 102)});
  EXPECT_EQ(sky.graph.GetTrail(1), std::vector<CPoint>{CPoint(202, 102)});
  EXPECT_TRUE(sky.graph.GetTrail(2).empty());
  // 60 degrees from the zenith at 225: r = 66.67, x = 102 - 47.14, y = 102 + 47.14.
  EXPECT_EQ(sky.graph.GetTrail(3), std::vector<CPoint>{CPoint(54, 149)});
  // Labels are centred on the position.
  const TEXTMETRIC tm = RecordingDC::MetricsOf(texts[1].font);
  EXPECT_EQ(texts[1].points[0], CPoint(202 - tm.tmAveCharWidth, 102 - tm.tmHeight / 2));
  // The context comes back as it was.
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(SatVisibilityGraphTest, TrailsKeepTheLastPointsOfEachSlot) {
  Sky sky;
  sky.sats[4] = {9, 0, 0, 0, 0, 0};
  RecordingDC dc(300, 300);
  for (int i = 0; i < 41; ++i) {
    sky.sats[4].azimuth = i;  // a new position every draw
    sky.sats[4].usedInFix = i == 40 ? 1 : 0;
    dc.Clear();
    sky.graph.Draw(&dc, CRect(0, 0, 204, 204));
  }
  const auto trail = sky.graph.GetTrail(4);
  ASSERT_EQ(trail.size(), 40u);
  // The first point (azimuth 0, straight up) was replaced; the oldest left
  // is azimuth 1, the newest azimuth 40.
  EXPECT_NE(trail.front(), CPoint(102, 2));
  EXPECT_EQ(trail.front().y, 2);
  // Positions are truncated toward zero: 102 + 64.28, 102 - 76.60.
  EXPECT_EQ(trail.back(), CPoint(166, 25));
  // Stored trail points are redrawn in their recorded colours.
  int red = 0, green = 0;
  for (const DCRecord& r : dc.Of(DCOp::SetPixel)) {
    if (r.colour == 0xffu) ++red;
    if (r.colour == 0xff00u) ++green;
  }
  EXPECT_EQ(red, 40);   // the 40 stored points, redrawn before the new one
  EXPECT_EQ(green, 1);  // the new point, used in the fix

  // Changing the length clears the trails; 0 keeps no store but still
  // draws the satellites.
  EXPECT_TRUE(sky.graph.SetSatPosnTrailLength(5));
  EXPECT_TRUE(sky.graph.GetTrail(4).empty());
  EXPECT_TRUE(sky.graph.SetSatPosnTrailLength(0));
  EXPECT_FALSE(sky.graph.HasTrailStore());
  dc.Clear();
  sky.graph.Draw(&dc, CRect(0, 0, 204, 204));
  EXPECT_EQ(dc.Texts(), std::vector<std::string>{"9"});
}

TEST(SatVisibilityGraphTest, CopiesShareTheTrailsSafely) {
  auto sky = std::make_unique<Sky>();
  sky->sats[0] = {3, 45, 45, 0, 0, 1};
  CSatVisibilityGraph copy;
  copy = sky->graph;
  RecordingDC dc(300, 300);
  copy.Draw(&dc, CRect(0, 0, 100, 100));
  EXPECT_EQ(sky->graph.GetTrail(0).size(), 1u);
  sky.reset();  // the original goes; the copy's trails stay valid
  EXPECT_EQ(copy.GetTrail(0).size(), 1u);
}

}  // namespace
