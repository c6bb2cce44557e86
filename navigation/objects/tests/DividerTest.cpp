// Dividers: the range and bearing label for each sailing method and unit,
// reversal, drawing of lines, labels and ends through the recording
// context, picking, the print label overrides and the divider list.
#include <gtest/gtest.h>

#include <cfloat>

#include "NavTestSupport.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "navigation/objects/Divider.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"

using namespace navtest;

namespace {

// Fixture shared by the divider tests. The print scaling and the program options are not held by
// any divider, so a value set in one test has to be undone or set again before the next one
// depends on it.
class DividerTest : public ::testing::Test {
 protected:
  // The print sizes set by SetDividerPrintScaling outlive the divider and the chart. Resetting
  // them here also covers a test that an ASSERT ends halfway through its print loop.
  void TearDown() override { ResetDividerPrintScaling(); }
  NavFixtureScope scope;
  TestChart chart;
};

// Takes the ends by value so that a temporary such as Geo(50, -5) has an address to hand to
// SetEndPoint, which counts the ends from 0.
void Place(CDivider& d, tagXY a, tagXY b) {
  d.SetEndPoint(&a, 0);
  d.SetEndPoint(&b, 1);
}

}  // namespace

TEST_F(DividerTest, LabelTextForEachMethodUnitAndBearingMode) {
  CDivider d;
  const tagXY a = Geo(50, -5), b = Geo(50.5, -4);
  Place(d, a, b);
  // The plain average of the two ends, not a point on the great circle. Its latitude goes into the
  // distance conversion and its position into the bearing text, so the expected label has to use
  // this same point.
  const tagXY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  struct Case {
    int method, units, dp;
  } cases[] = {{RHUMB_LINE, 0, 2}, {GREAT_CIRCLE, 0, 2}, {RHUMB_LINE, 1, 3}, {GREAT_CIRCLE, 2, 2}};
  for (const Case& c : cases) {
    d.SetRhumbLine(c.method);
    g_ProgramOptions.nDistanceUnits = c.units;
    g_ProgramOptions.nRangesDP = c.dp;
    // GetRangeBearing gives metres and radians; the factor 57.2957795131 is 180 / pi and turns the
    // bearing into the degrees that FormatBearing takes.
    double metres = 0, bearing = 0;
    GetProgramGeodesy()->GetRangeBearing(&a, &b, &metres, &bearing, nullptr, c.method);
    const std::string expected =
        Format(" %5.*lf %s %s %s ", c.dp, MetresToDistanceUnits(metres, &mid.y),
               GetDistanceUnitsText(c.units).c_str(),
               FormatBearing(bearing * 57.2957795131, &mid, 1).c_str(),
               c.method == RHUMB_LINE ? "Rhumb Line" : "Great Circle");
    EXPECT_EQ(d.RangeBearingText(), expected) << c.method << " " << c.units;
  }
  // Spot values: about 47 NM on 049 degrees true by rhumb line.
  d.SetRhumbLine(RHUMB_LINE);
  g_ProgramOptions.nDistanceUnits = 0;
  g_ProgramOptions.nRangesDP = 2;
  const std::string text = d.RangeBearingText();
  EXPECT_NE(text.find(" NM "), std::string::npos) << text;
  EXPECT_NE(text.find("Rhumb Line"), std::string::npos);
  // The great circle and the rhumb line differ in bearing.
  d.SetRhumbLine(GREAT_CIRCLE);
  EXPECT_NE(d.RangeBearingText(), text);
}

TEST_F(DividerTest, ReverseGivesTheReciprocalBearing) {
  CDivider d;
  Place(d, Geo(50, -5), Geo(50.5, -4));
  double m1 = 0, b1 = 0, m2 = 0, b2 = 0;
  // Copies taken before Reverse, since the divider's own ends change places and the old order is
  // needed for the comparison.
  const tagXY a = d.GetEndPoint(0), b = d.GetEndPoint(1);
  GetProgramGeodesy()->GetRangeBearing(&a, &b, &m1, &b1, nullptr, RHUMB_LINE);
  d.Reverse();
  EXPECT_EQ(d.GetEndPoint(0).x, b.x);
  const tagXY ra = d.GetEndPoint(0), rb = d.GetEndPoint(1);
  GetProgramGeodesy()->GetRangeBearing(&ra, &rb, &m2, &b2, nullptr, RHUMB_LINE);
  EXPECT_NEAR(m1, m2, 1e-6);
  // A rhumb line keeps one bearing along its whole length, so the way back differs by exactly 180
  // degrees. The fmod wraps sums past a full circle: 230 + 180 = 410 becomes 50.
  EXPECT_NEAR(std::fmod(b1 * 57.2957795131 + 180.0, 360.0), b2 * 57.2957795131, 1e-9);
  const std::string before = FormatBearing(b1 * 57.2957795131, &a, 1);
  const std::string after = FormatBearing(b2 * 57.2957795131, &a, 1);
  EXPECT_NE(d.RangeBearingText().find(after), std::string::npos);
  EXPECT_EQ(d.RangeBearingText().find(before), std::string::npos);
  // A great-circle divider builds its path again after reversal.
  d.SetRhumbLine(GREAT_CIRCLE);
  RecordingDC dc;
  d.Draw(&dc, &chart, false);
  EXPECT_FALSE(d.IsPathDirty());
  d.Reverse();
  EXPECT_TRUE(d.IsPathDirty());
}

TEST_F(DividerTest, DrawsLineLabelAndNumberedEnds) {
  CDivider d;
  Place(d, Geo(50, -5), Geo(50, -3));
  // The value comes first and the end index second: this turns off the position label of the
  // second end, which leaves one for the first.
  d.SetDisplayCoordinates(0, 1);
  RecordingDC dc;
  ASSERT_EQ(d.Draw(&dc, &chart, false), 1);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], chart.Client(50, -5));
  EXPECT_EQ(lines[0].points[1], chart.Client(50, -3));
  EXPECT_EQ(lines[0].pen, CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  // Range and bearing at the midpoint, end 1 with its position, two numbers.
  const auto texts = dc.Texts();
  // The end numbers are text too, but are not recorded as DrawText. Counts of DrawText in these
  // tests therefore cover only the range label and the position labels.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], d.RangeBearingText());
  EXPECT_EQ(dc.Of(DCOp::DrawText)[0].rect.CenterPoint().x, chart.Client(50, -4).x);
  EXPECT_EQ(texts[1], " 50\xC2\xB0 00'.000N \n 005\xC2\xB0 00'.000W ");
  EXPECT_EQ(texts[2], "1");
  EXPECT_EQ(texts[3], "2");
  const auto ellipses = dc.Of(DCOp::Ellipse);
  ASSERT_EQ(ellipses.size(), 2u);
  const CPoint c1 = chart.Client(50, -5);
  EXPECT_EQ(ellipses[0].rect, CRect(c1.x - 10, c1.y - 10, c1.x + 10, c1.y + 10));
  EXPECT_EQ(ellipses[0].brush, CBrush(RGB(255, 255, 255)));
  // The coordinate label stands 1.5 symbol heights above the end.
  const auto box = dc.Of(DCOp::DrawText)[1].rect;
  EXPECT_EQ(box.CenterPoint().x, c1.x);
  // Client y grows downwards, so a bottom smaller than the circle's top edge means the label is
  // clear above it.
  EXPECT_LT(box.bottom, c1.y - 10);
  EXPECT_EQ(dc.GetPen(), CPen());
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST_F(DividerTest, PartialAndOffChartDividers) {
  struct Case {
    const char* what;
    tagXY a, b;
    int lines, ellipses, rangeLabels;
  } cases[] = {
      {"only end 1", Geo(50, -5), {DBL_MAX, DBL_MAX}, 0, 1, 0},
      {"both ends on one spot", Geo(50, -5), Geo(50, -5), 0, 2, 0},
      {"midpoint off the chart", Geo(50, 0.5), Geo(50, 3.5), 1, 1, 0},
  };
  // DBL_MAX in both coordinates marks an end that is not placed: no line and no range label.
  // Coinciding ends give two circles but no line. In the last case the chart stops at 1 E, so the
  // midpoint at 2 E loses its label and the second end its circle, while the line is still drawn
  // up to the edge.
  for (const Case& c : cases) {
    CDivider d;
    d.SetDisplayCoordinates(0, 0);
    d.SetDisplayCoordinates(0, 1);
    Place(d, c.a, c.b);
    RecordingDC dc;
    ASSERT_EQ(d.Draw(&dc, &chart, false), 1) << c.what;
    EXPECT_EQ(dc.Count(DCOp::Line), c.lines) << c.what;
    EXPECT_EQ(dc.Count(DCOp::Ellipse), c.ellipses) << c.what;
    EXPECT_EQ(dc.Count(DCOp::DrawText), c.rangeLabels) << c.what;
  }
  // A failing line split ends the drawing before the ends.
  CDivider d;
  Place(d, Geo(50, -5), Geo(50, -3));
  chart.m_failLines = true;
  RecordingDC dc;
  EXPECT_EQ(d.Draw(&dc, &chart, false), -1);
  EXPECT_EQ(dc.Count(DCOp::Ellipse), 0);
}

TEST_F(DividerTest, GreatCirclePathIsBuiltOnceAndDroppedForRhumbLines) {
  CDivider d;
  Place(d, Geo(50, -5.5), Geo(50.5, 0.5));
  d.SetRhumbLine(GREAT_CIRCLE);
  EXPECT_TRUE(d.IsPathDirty());
  RecordingDC dc;
  ASSERT_EQ(d.Draw(&dc, &chart, false), 1);
  EXPECT_FALSE(d.IsPathDirty());
  EXPECT_GE(d.GetPath().count, 2);
  // A path of n points is drawn as n - 1 separate lines, because both ends lie on the chart and
  // nothing is cut off.
  EXPECT_EQ(dc.Count(DCOp::Line), d.GetPath().count - 1);
  // Picking follows the path.
  const tagXY mid = d.GetPath().points[d.GetPath().count / 2];
  CPoint onPath;
  chart.GeoToClient(mid, &onPath, false);
  EXPECT_TRUE(d.HitTestLine(&onPath, &chart, false));
  d.SetRhumbLine(RHUMB_LINE);
  // Switching to a rhumb line empties the path at once, without waiting for a draw, and leaves
  // nothing marked for rebuilding.
  EXPECT_EQ(d.GetPath().count, 0);
  EXPECT_FALSE(d.IsPathDirty());
}

TEST_F(DividerTest, PicksEndsStrictlyInsideTheSymbolAndTheLineWithinTwentyPixels) {
  CDivider d;
  Place(d, Geo(50, -5), Geo(50, -3));
  const CPoint c2 = chart.Client(50, -3);
  struct Case {
    CPoint at;
    int end;
  } ends[] = {
      {chart.Client(50, -5), 0}, {CPoint(c2.x + 9, c2.y - 9), 1}, {CPoint(c2.x + 10, c2.y), 2}};
  // The result is the end's index, or 2 for no hit. The area is a square, not the circle drawn: 9
  // pixels off on both axes is about 12.7 from the centre and still hits, while 10 on one axis
  // misses.
  for (const Case& c : ends) EXPECT_EQ(d.HitTestEnd(&c.at, &chart, false), c.end);
  // The last case above missed, yet the end hit before it stays selected.
  EXPECT_EQ(d.GetSelectedEnd(), 1);
  EXPECT_EQ(d.HitTestEnd(&c2, &chart, true), 2);
  const CPoint mid = chart.Client(50, -4);
  EXPECT_TRUE(d.HitTestLine(&mid, &chart, false));
  const CPoint near(mid.x, mid.y + 20), far(mid.x, mid.y + 22);
  EXPECT_TRUE(d.HitTestLine(&near, &chart, false));
  EXPECT_FALSE(d.HitTestLine(&far, &chart, false));
  // With true as the last argument even a point exactly on the line is refused, as HitTestEnd
  // refuses an exact end above.
  EXPECT_FALSE(d.HitTestLine(&mid, &chart, true));
}

TEST_F(DividerTest, PrintOverridesShowOrHideCoordinatesAndLeaveTheFlags) {
  CDivider d;
  Place(d, Geo(50, -5), Geo(50, -3));
  d.SetDisplayCoordinates(0, 0);
  // The scales are cut to whole numbers before they multiply the 20 pixel symbol: 2.5 gives 2 and
  // 40, 3.5 gives 3 and 60.
  chart.m_scaleX = 2.5;
  chart.m_scaleY = 3.5;
  const struct {
    int override;
    int coordinateLabels;
  } cases[] = {{2, 2}, {1, 0}, {0, 1}};
  // Override 2 shows both position labels although the first end's flag is off, 1 hides both
  // although the second's is on, and 0 follows the flags, which leaves one.
  for (const auto& c : cases) {
    SetDividerPrintScaling(&chart, false, c.override);
    EXPECT_EQ(GetDividerEndSize(), CSize(40, 60));
    RecordingDC dc(2000, 2000, 300, 300, true);
    ASSERT_EQ(d.Draw(&dc, &chart, false), 1);
    // One DrawText is the range label and is taken off the count.
    EXPECT_EQ(dc.Count(DCOp::DrawText) - 1, c.coordinateLabels) << c.override;
    EXPECT_EQ(dc.Of(DCOp::Line)[0].pen.width, 3);
    ResetDividerPrintScaling();
  }
  EXPECT_EQ(d.GetDisplayCoordinates(0), 0);
  EXPECT_EQ(d.GetDisplayCoordinates(1), 1);
  EXPECT_EQ(GetDividerEndSize(), CSize(20, 20));
}

TEST_F(DividerTest, ListKeepsTheCurrentDivider) {
  CDividerList list;
  CDivider proto;
  proto.SetRhumbLine(GREAT_CIRCLE);
  Place(proto, Geo(50, -5), Geo(50, -3));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(list.AddDivider(proto), 1);
  EXPECT_EQ(list.GetCurrent(), 3);
  // Copies are great-circle dividers that build their own path.
  EXPECT_TRUE(list.GetCurrentDivider()->IsPathDirty());
  EXPECT_EQ(list.GetCurrentDivider()->GetEndPoint(1).x, Geo(50, -3).x);
  // Kept to show that removing an earlier divider leaves this one at the same address, although
  // its number drops from 3 to 2.
  CDivider* third = list.GetCurrentDivider();
  ASSERT_NE(list.SelectDivider(1), nullptr);
  // A number past the end returns null and leaves the selection where it was.
  EXPECT_EQ(list.SelectDivider(4), nullptr);
  EXPECT_EQ(list.GetCurrent(), 1);
  ASSERT_EQ(list.RemoveDivider(1), 1);
  EXPECT_EQ(list.GetCurrent(), 2);
  EXPECT_EQ(list.GetCurrentDivider(), third);
  EXPECT_EQ(list.RemoveDivider(3), 0);
  RecordingDC dc;
  EXPECT_EQ(list.Draw(&dc, &chart, false), 1);
  EXPECT_EQ(dc.Count(DCOp::Ellipse), 4);
  list.RemoveAll();
  EXPECT_EQ(list.GetCurrentDivider(), nullptr);
  EXPECT_EQ(list.GetCurrent(), -1);
}
