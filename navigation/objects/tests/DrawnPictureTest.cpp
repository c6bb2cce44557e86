// The values waypoints, routes and targets are drawn from: every field of
// each changes its sum (a field named in Sum but left out of the sum would
// keep a stale picture), and an AIS target follows its decoder's "Label
// Targets" setting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NavTestSupport.h"
#include "instruments/Ais.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/RecordingDC.h"

using namespace navtest;

namespace {

template <class T>
uint64_t SumOf(const T& value) {
  CInputSum sum;
  value.Sum(sum);
  return sum.Get();
}

// Each change to a copy of base changes the copy's sum.
template <class T>
void ExpectEveryChangeSummed(
    const T& base, const std::vector<std::pair<const char*, std::function<void(T&)>>>& rows) {
  const uint64_t before = SumOf(base);
  for (const auto& [field, change] : rows) {
    SCOPED_TRACE(field);
    T changed = base;
    change(changed);
    EXPECT_NE(SumOf(changed), before);
  }
}

}  // namespace

TEST(DrawnPicture, EveryFieldIsSummed) {
  NavFixtureScope scope;
  CDCImage strip;
  strip.bits = reinterpret_cast<const uint8_t*>("strip");

  tagWaypointLook look;
  look.strip = &strip;
  ExpectEveryChangeSummed<tagWaypointLook>(
      look, {{"strip loaded", [](auto& v) { v.stripLoaded = !v.stripLoaded; }},
             {"strip", [](auto& v) { v.strip = nullptr; }},
             {"symbol width", [](auto& v) { v.symbolWidth = 32; }},
             {"symbol height", [](auto& v) { v.symbolHeight = 32; }},
             {"circle pen", [](auto& v) { v.circlePen.colour = RGB(1, 2, 3); }},
             {"font", [](auto& v) { v.font.height = 40; }},
             {"label colour", [](auto& v) { v.labelColour = RGB(9, 9, 9); }},
             {"printing", [](auto& v) { v.printing = true; }},
             {"sailing method", [](auto& v) { v.sailingMethod = 7; }},
             {"label override", [](auto& v) { v.labelOverride = 2; }}});

  tagWaypointPicture waypoint;
  waypoint.drawn = true;
  waypoint.circle = true;
  ExpectEveryChangeSummed<tagWaypointPicture>(
      waypoint, {{"drawn", [](auto& v) { v.drawn = false; }},
                 {"position", [](auto& v) { v.position.y = 0.5; }},
                 {"symbol", [](auto& v) { v.symbol = 4; }},
                 {"active", [](auto& v) { v.active = true; }},
                 {"label mode", [](auto& v) { v.labelMode = WPT_LABEL_NAME; }},
                 {"name", [](auto& v) { v.name = "W1"; }},
                 {"position text", [](auto& v) { v.positionText = "50 N"; }},
                 {"circle", [](auto& v) { v.circle = false; }},
                 {"circle's north", [](auto& v) { v.circleNorth.y = 0.1; }}});

  tagRouteLook routeLook;
  ExpectEveryChangeSummed<tagRouteLook>(
      routeLook, {{"font", [](auto& v) { v.font.face = "Other"; }},
                  {"label colour", [](auto& v) { v.labelColour = RGB(1, 0, 0); }},
                  {"label fill", [](auto& v) { v.labelFill = RGB(0, 1, 0); }},
                  {"waypoints' look", [](auto& v) { v.waypoints.labelOverride = 1; }}});

  // A route with a leg of two pieces, a leg label and a point: a change in
  // place is summed as well as one more of each.
  tagRoutePicture route;
  route.drawn = true;
  route.segments = {{0, 0}, {0.05, 0.05}, {0.05, 0.05}, {0.1, 0.1}};
  route.legLabels.push_back({{0.05, 0.05}, "045 1.0 NM"});
  route.points.push_back(waypoint);
  ExpectEveryChangeSummed<tagRoutePicture>(
      route, {{"drawn", [](auto& v) { v.drawn = false; }},
              {"pen", [](auto& v) { v.pen.width = 3; }},
              {"paths", [](auto& v) { v.paths = -1; }},
              {"a piece moved", [](auto& v) { v.segments[3].x = 0.2; }},
              {"one more piece",
               [](auto& v) {
                 v.segments.insert(v.segments.end(), 2, {0.1, 0.1});
               }},
              {"a leg label moved", [](auto& v) { v.legLabels[0].middle.y = 0.06; }},
              {"a leg label's text", [](auto& v) { v.legLabels[0].text = "045 1.1 NM"; }},
              {"one more leg label",
               [](auto& v) {
                 v.legLabels.push_back({{0, 0}, ""});
               }},
              {"a point moved", [](auto& v) { v.points[0].position.x = 0.3; }},
              {"one more point", [](auto& v) { v.points.emplace_back(); }},
              {"active", [](auto& v) { v.active = true; }}});

  tagTargetPicture target;
  target.drawn = true;
  ExpectEveryChangeSummed<tagTargetPicture>(
      target, {{"drawn", [](auto& v) { v.drawn = false; }},
               {"position", [](auto& v) { v.position.x = 0.2; }},
               {"oriented", [](auto& v) { v.oriented = true; }},
               {"angle", [](auto& v) { v.angle = 1.0; }},
               {"symbol size", [](auto& v) { v.symbolSize = 2; }},
               {"scale x", [](auto& v) { v.scaleX = 3; }},
               {"scale y", [](auto& v) { v.scaleY = 3; }},
               {"pen", [](auto& v) { v.pen.style = PS_DASH; }},
               {"fill", [](auto& v) { v.fill = RGB(0, 255, 255); }},
               {"label", [](auto& v) { v.label = true; }},
               {"label text", [](auto& v) { v.labelText = "PILOT"; }},
               {"label font", [](auto& v) { v.labelFont.height = 12; }},
               {"label colour", [](auto& v) { v.labelColour = RGB(2, 2, 2); }}});
}

// The chart view hands DrawAisTarget the AIS decoder's "Label Targets"
// setting: with it off the target is drawn without its label, and the
// picture read for the kept picture's sum says so too.
TEST(DrawnPicture, AisTargetLabelFollowsItsDecoderSetting) {
  NavFixtureScope scope;
  CAis ais;
  // A position report as a receiver sent it.
  ASSERT_GT(ais.Decode("!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29", 1), 0u);
  CAisTarget* t = ais.GetpTarget(0);
  ASSERT_NE(t, nullptr);
  const double lat = t->GetPosition().y / kDeg, lon = t->GetPosition().x / kDeg;
  TestChart chart(lon - 0.5, lat + 0.5, lon + 0.5, lat - 0.5, 6000);
  struct Case {
    uint8_t labelTargets;
    size_t texts;
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(int(c.labelTargets));
    RecordingDC dc;
    ASSERT_EQ(DrawAisTarget(&dc, t, &chart, false, c.labelTargets, 0), 0);
    EXPECT_EQ(dc.Of(DCOp::DrawText).size(), c.texts);
    EXPECT_EQ(dc.Of(DCOp::Polygon).size() + dc.Of(DCOp::Ellipse).size(), 1u);
    const tagTargetPicture picture = ReadAisTargetPicture(&dc, t, false, c.labelTargets, 0);
    EXPECT_EQ(picture.label, c.labelTargets != 0);
  }
}
