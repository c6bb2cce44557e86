// Electronic bearing lines: legs and running distances, label texts and
// their placement by bearing, reciprocal bearings, arrowheads, drawing
// through the recording context, lines attached to the vessel, and the list.
#include <gtest/gtest.h>

#include <cfloat>

#include "NavTestSupport.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "navigation/objects/EBL.h"
#include "platform/core/RecordingDC.h"

using namespace navtest;

namespace {

// Fills in the position only; distance and bearings keep their defaults until the list computes
// the leg.
tagEBLPoint At(double latDeg, double lonDeg) {
  tagEBLPoint p;
  p.position = Geo(latDeg, lonDeg);
  return p;
}

// A fixed EBL through the given points, legs computed.
int MakeFixed(CEBLList& list, const std::vector<tagEBLPoint>& points, int method = RHUMB_LINE) {
  // EXPECT is used here because a gtest ASSERT can only return from a void function. The new EBL
  // goes to the end of the list, so the count is also its number, starting at 1.
  EXPECT_EQ(list.AddNew(), 1);
  const int n = list.GetCount();
  list.SetSailingMethod(method, n);
  for (const auto& p : points) EXPECT_EQ(list.AddPoint(&p, n), 1);
  // The points are set again once the whole chain exists, so that each leg has both its ends.
  // Point numbers start at 1 and the vector at 0, hence i - 1.
  for (int i = 1; i <= int(points.size()); ++i)
    EXPECT_EQ(list.SetPoint(&points[size_t(i - 1)], i, n), 1);
  list.SetEditing(0, n);
  return n;
}

class EBLTest : public ::testing::Test {
 protected:
  // The print scaling does not belong to a list, so it is put back after each test.
  void TearDown() override { ResetEBLPrintScaling(); }
  NavFixtureScope scope;
  TestChart chart;
};

}  // namespace

TEST_F(EBLTest, LegsAndRunningDistanceInTheLabels) {
  // Points on the equator 1000 m and 2000 m apart by rhumb line.
  CEBLList list;
  // Along the equator a distance is the radius times the angle in radians, so 1000 m is 1000 /
  // 6378137. At takes degrees, hence the division by kDeg. The third point is measured from the
  // first: 3000 m in all leaves 2000 m for the second leg.
  const double b = 1000.0 / 6378137.0, c = 3000.0 / 6378137.0;
  const int n = MakeFixed(list, {At(0, -3), At(0, -3 + b / kDeg), At(0, -3 + c / kDeg)});
  tagEBLPoint p1, p2;
  ASSERT_EQ(list.GetPoint(&p1, 1, n), 1);
  ASSERT_EQ(list.GetPoint(&p2, 2, n), 1);
  // A point holds the leg that leaves it: point 1 has the 1000 m to point 2. Its bearings are in
  // degrees, unlike the radians that GetRangeBearing returns.
  EXPECT_NEAR(p1.distance, 1000.0, 0.01);
  EXPECT_NEAR(p2.distance, 2000.0, 0.01);
  EXPECT_NEAR(p1.bearing, 90.0, 1e-9);
  EXPECT_NEAR(p1.reciprocal, 270.0, 1e-9);
  // Labels at point 2 and point 3 with the running distance, in each unit.
  for (int units = 0; units < 3; ++units) {
    g_ProgramOptions.nDistanceUnits = units;
    // The running distance is passed in separately from the point, so a label can show the sum of
    // several legs beside the bearing of the last one.
    EXPECT_EQ(CEBLList::LabelText(p1, 1000.0), FormatDistance(1000.0, 1, &p1.position.y) + "\n" +
                                                   FormatBearing(90.0, &p1.position, 1) + "\n" +
                                                   FormatBearing(270.0, &p1.position, 1) + " (R)");
  }
  g_ProgramOptions.nDistanceUnits = 1;  // metres
  // The chart spans the equator for this test.
  TestChart equator(-4, 1, 1, -1);
  RecordingDC dc;
  ASSERT_EQ(list.Draw(&dc, nullptr, &equator, false), 1);
  const auto texts = dc.Texts();
  // Three points give two labels, as the first point has no leg behind it. The second label adds
  // the legs up: 1000 + 2000 = 3000 m. Only the first line of each, up to the line break, holds
  // the distance.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(0, texts[0].find('\n')), FormatDistance(1000.0, 1, &p1.position.y));
  EXPECT_EQ(texts[1].substr(0, texts[1].find('\n')), FormatDistance(3000.0, 1, &p1.position.y));
}

TEST_F(EBLTest, LabelStandsAboveOrBelowByBearing) {
  const struct {
    double bearing;
    bool above;
  } cases[] = {{45.0, false}, {180.0, true},  {0.0, true},  {90.0, true},
               {270.0, true}, {270.5, false}, {89.9, false}};
  const CPoint c(300, 300);
  // In these cases the label stands above for bearings from 90 to 270, both included, and for
  // exactly 0, and below for the rest. The rows at 89.9 and 270.5 pin down the two borders.
  for (const auto& k : cases) {
    tagEBLPoint r = At(50, -4);
    r.bearing = k.bearing;
    r.reciprocal = std::fmod(k.bearing + 180.0, 360.0);
    RecordingDC dc;
    CEBLList list;  // keeps the drawing objects alive
    CEBLList::DrawLabel(&dc, c, r, 1852.0);
    const auto text = dc.Of(DCOp::DrawText);
    ASSERT_EQ(text.size(), 1u);
    // The frame's first and third points are opposite corners. A CRect excludes its right and
    // bottom edges, so 1 is added to take in the last pixel.
    const CRect frame =
        CRect(dc.Of(DCOp::Polyline)[0].points[0].x, dc.Of(DCOp::Polyline)[0].points[0].y,
              dc.Of(DCOp::Polyline)[0].points[2].x + 1, dc.Of(DCOp::Polyline)[0].points[2].y + 1);
    // With the point at y = 300 the label ends at 287 when above and starts at 313 when below: 12
    // pixels of gap and 1 for the frame.
    if (k.above)
      EXPECT_EQ(frame.bottom, c.y - 12 - 1) << k.bearing;
    else
      EXPECT_EQ(frame.top, c.y + 12 + 1) << k.bearing;
    EXPECT_EQ(dc.Of(DCOp::FillRect)[0].brush, CBrush(RGB(0, 188, 233)));
    EXPECT_EQ(dc.Of(DCOp::Polyline)[0].pen.colour, RGB(0, 0, 255));
    EXPECT_EQ(text[0].textColour, RGB(0, 0, 0));
  }
}

TEST_F(EBLTest, ArrowheadPointsAlongTheLeg) {
  CEBLList list;
  const CPoint c(100, 100);
  const struct {
    double bearing;
    std::vector<CPoint> corners;
  } cases[] = {
      {0.0, {{106, 109}, {94, 109}, {100, 100}}},  // northward: base below the apex
      {90.0, {{91, 106}, {91, 94}, {100, 100}}},   // eastward: base to the west
      {180.0, {{94, 91}, {106, 91}, {100, 100}}},  // southward: base above
  };
  for (const auto& k : cases) {
    RecordingDC dc;
    CEBLList::DrawArrowHead(&dc, c, k.bearing);
    const auto poly = dc.Of(DCOp::Polygon);
    ASSERT_EQ(poly.size(), 1u);
    // The apex is the point itself and comes last; the base lies 9 pixels behind it and reaches 6
    // to each side. Turning the offset (6, 9) by 90 degrees gives (-9, 6), thus the corner (91,
    // 106). The comparison depends on the order of the corners.
    EXPECT_EQ(poly[0].points, k.corners) << k.bearing;
    EXPECT_EQ(poly[0].brush, CBrush(RGB(0, 0, 0)));
    EXPECT_EQ(poly[0].fillMode, WINDING);
  }
}

TEST_F(EBLTest, DrawsCirclesLegsArrowsAndLabels) {
  CEBLList list;
  MakeFixed(list,
            {At(50, -5), At(50, -3), At(49.5, 0.5), At(50.5, 2)});  // the last point off the chart
  RecordingDC dc;
  ASSERT_EQ(list.Draw(&dc, nullptr, &chart, false), 1);
  // Three of the four points are on the chart and get circles. The first has no leg arriving, so
  // only two arrows and two labels are drawn.
  EXPECT_EQ(dc.Count(DCOp::Ellipse), 3);
  EXPECT_EQ(dc.Count(DCOp::Polygon), 2);
  EXPECT_EQ(dc.Count(DCOp::DrawText), 2);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 3u);  // the leg to the off-chart point as far as the chart goes
  EXPECT_EQ(lines[0].points[0], chart.Client(50, -5));
  EXPECT_EQ(lines[0].pen, CPen(PS_SOLID, 2, RGB(0, 0, 0)));
  // Only x is compared: the last leg slopes, so the height at which it meets the chart's edge at 1
  // E has to be worked out separately.
  EXPECT_EQ(lines[2].points[1].x, chart.Client(50, 1).x);
  const auto circles = dc.Of(DCOp::Ellipse);
  const CPoint p1 = chart.Client(50, -5);
  EXPECT_EQ(circles[0].rect, CRect(p1.x - 7, p1.y - 7, p1.x + 7, p1.y + 7));
  EXPECT_EQ(circles[0].brush, CBrush::Null());
  EXPECT_EQ(dc.GetPen(), CPen());
  EXPECT_EQ(dc.GetBrush(), CBrush());

  // One point: one circle only.
  CEBLList single;
  MakeFixed(single, {At(50, -4)});
  // The context keeps adding to its record, so it is emptied before each new count.
  dc.Clear();
  ASSERT_EQ(single.Draw(&dc, nullptr, &chart, false), 1);
  EXPECT_EQ(dc.Count(DCOp::Ellipse), 1);
  EXPECT_EQ(dc.Drawing().size(), 1u);

  // A failing split ends the drawing.
  chart.m_failLines = true;
  dc.Clear();
  EXPECT_EQ(list.Draw(&dc, nullptr, &chart, false), -1);
}

TEST_F(EBLTest, VesselAttachedLineFollowsTheVessel) {
  CEBLList list;
  ASSERT_EQ(list.AddNew(), 1);
  list.SetSailingMethod(RHUMB_LINE, 1);
  list.SetVesselAttached(1, 1);
  // A placeholder: for an attached line the first point comes from the vessel position given to
  // Draw.
  const tagEBLPoint zero;
  list.AddPoint(&zero, 1);
  const tagEBLPoint target = At(50, -3);
  list.AddPoint(&target, 1);
  list.SetPoint(&target, 2, 1);
  RecordingDC dc;
  // Without a vessel position nothing is drawn.
  ASSERT_EQ(list.Draw(&dc, nullptr, &chart, false), 1);
  EXPECT_TRUE(dc.Drawing().empty());

  const tagXY v1 = Geo(50, -5), v2 = Geo(50, -4);
  ASSERT_EQ(list.Draw(&dc, &v1, &chart, false), 1);
  const std::string first = dc.Texts().back();
  tagEBLPoint p;
  // Draw has stored the leg worked out from the vessel, so the distance can be read back from
  // point 1.
  list.GetPoint(&p, 1, 1);
  const double d1 = p.distance;
  dc.Clear();
  ASSERT_EQ(list.Draw(&dc, &v2, &chart, false), 1);
  list.GetPoint(&p, 1, 1);
  // Both positions share the target's latitude, so going from two degrees of longitude away to one
  // halves the rhumb line distance.
  EXPECT_NEAR(p.distance, d1 / 2, d1 * 0.01);
  EXPECT_NE(dc.Texts().back(), first);
  EXPECT_EQ(dc.Of(DCOp::Line)[0].points[0], chart.Client(50, -4));

  // Removing the vessel's lines keeps the others.
  MakeFixed(list, {At(50, -5), At(50, -4)});
  list.RemoveVesselAttached();
  // The fixed line was number 2 and moves up to 1 when the attached one goes.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(1)->m_bVesselAttached, 0);
}

TEST_F(EBLTest, GreatCirclePathsAreFreedAndRebuilt) {
  CEBLList list;
  const int n = MakeFixed(list, {At(49.5, -5.5), At(50.5, 0.5)}, GREAT_CIRCLE);
  RecordingDC dc;
  ASSERT_EQ(list.Draw(&dc, nullptr, &chart, false), 1);
  // One path for each great circle leg: two points make one leg. Drawing builds it and clears the
  // dirty flag.
  ASSERT_EQ(list.GetAt(n)->m_paths.size(), 1u);
  EXPECT_GT(dc.Count(DCOp::Line), 1);
  EXPECT_EQ(list.GetAt(n)->m_bPathDirty, 0);
  list.SetSailingMethod(RHUMB_LINE, n);
  EXPECT_TRUE(list.GetAt(n)->m_paths.empty());
  dc.Clear();
  list.Draw(&dc, nullptr, &chart, false);
  EXPECT_EQ(dc.Count(DCOp::Line), 1);
  list.SetSailingMethod(GREAT_CIRCLE, n);
  dc.Clear();
  list.Draw(&dc, nullptr, &chart, false);
  EXPECT_EQ(list.GetAt(n)->m_paths.size(), 1u);
}

TEST_F(EBLTest, ListIndicesAndPoints) {
  CEBLList list;
  EXPECT_EQ(list.GetEditingIndex(), 0);
  EXPECT_EQ(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetPointCount(1), -1);
  ASSERT_EQ(list.AddNew(), 1);
  ASSERT_EQ(list.AddNew(), 1);
  list.SetEditing(0, 1);
  EXPECT_EQ(list.GetEditingIndex(), 2);
  list.SetEditing(0, 2);
  EXPECT_EQ(list.GetEditingIndex(), 2);  // none: the count
  tagEBLPoint p = At(50, -5);
  // EBL numbers outside the list add and remove nothing and say so.
  EXPECT_EQ(list.AddPoint(&p, 5), 0);
  EXPECT_EQ(list.AddPoint(&p, 0), 0);
  EXPECT_EQ(list.RemovePoint(1, 5), 0);
  EXPECT_EQ(list.GetPointCount(1), 0);
  EXPECT_EQ(list.GetPointCount(2), 0);
  // The null pointer is reported as -3 even though the EBL has no point 1 yet, which by itself
  // would give 0, as the call with a valid pointer shows.
  EXPECT_EQ(list.GetPoint(nullptr, 1, 1), -3);
  EXPECT_EQ(list.SetPoint(nullptr, 1, 1), -3);
  EXPECT_EQ(list.GetPoint(&p, 1, 1), 0);
  EXPECT_EQ(list.RemovePoint(1, 1), 1);  // no points: nothing to do
  list.AddPoint(&p, 1);
  p = At(50, -4);
  list.AddPoint(&p, 1);
  p = At(50, -3);
  list.AddPoint(&p, 1);
  // With points present a number past the end returns 0, whereas removal from an empty EBL counts
  // as success.
  EXPECT_EQ(list.RemovePoint(4, 1), 0);
  ASSERT_EQ(list.RemovePoint(2, 1), 1);
  EXPECT_EQ(list.GetPointCount(1), 2);
  ASSERT_EQ(list.GetPoint(&p, 2, 1), 1);
  // Later points move down: after the second is removed, the former third answers to number 2.
  EXPECT_EQ(p.position.x, Geo(50, -3).x);
  list.RemovePoint(1, 1);
  // The same number again, because the remaining point has moved down to 1.
  list.RemovePoint(1, 1);
  EXPECT_EQ(list.GetPointCount(1), 0);
  EXPECT_EQ(list.GetAt(1)->m_nSailingMethod, 0);
  EXPECT_EQ(list.RemoveAt(3), 0);
  ASSERT_EQ(list.RemoveAt(1), 1);
  EXPECT_EQ(list.GetCount(), 1);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}
