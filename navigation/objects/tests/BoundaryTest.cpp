// Boundaries: mark and list maintenance with their default names, the name
// order, the inside test against recorded GEOS results, picking, drawing
// through the recording context (labels, print overrides) and the alarm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <sstream>

#include "NavTestSupport.h"
#include "foundation/AngleFormat.h"
#include "foundation/LabelFont.h"
#include "navigation/objects/Boundary.h"
#include "navigation/objects/BoundaryAlarm.h"
#include "navigation/objects/BoundaryList.h"
#include "platform/core/RecordingDC.h"

using namespace navtest;

namespace {

// The test chart that also converts back from client points.
class ReversibleChart : public TestChart {
 public:
  int ClientToGeo(const CPoint& c, tagXY* geo, bool) override {
    *geo = Geo(51.0 - c.y / 100.0, -6.0 + c.x / 100.0);
    return 1;
  }
};

CBoundaryMark Mark(const char* name, double latDeg, double lonDeg, int label = BM_LABEL_NONE,
                   int symbol = 1) {
  CBoundaryMark m;
  m.m_sName = name;
  m.m_Position = Geo(latDeg, lonDeg);
  m.m_nLabelMode = label;
  m.m_nSymbol = symbol;
  return m;
}

// A square from 49.5 N to 50.5 N, 5 W to 3 W.
CBoundary Square(const char* name = "BNDRY1") {
  CBoundary b;
  b.m_sName = name;
  b.AddMark(Mark("BM1", 50.5, -5));
  b.AddMark(Mark("BM2", 50.5, -3));
  b.AddMark(Mark("BM3", 49.5, -3));
  b.AddMark(Mark("BM4", 49.5, -5));
  return b;
}

std::vector<std::string> MarkNames(const CBoundary& b) {
  std::vector<std::string> names;
  for (int i = 1; i <= b.GetCount(); ++i) names.push_back(b.GetMark(i)->m_sName);
  return names;
}

class BoundaryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBoundaryPrintScaling();
    SetVertexSymbolDrawer({});
  }
  NavFixtureScope scope;
  ReversibleChart chart;
};

}  // namespace

TEST_F(BoundaryTest, MarkMaintenanceRenumbersOnlyDefaultNames) {
  CBoundary b;
  b.AddMark(Mark("BM1", 50, -5));
  b.AddMark(Mark("BM2", 50, -4));
  b.AddMark(Mark("BM3", 49, -4));
  b.AddMark(Mark("Jetty", 49, -5));
  ASSERT_EQ(b.RemoveMark(2), 1);
  EXPECT_EQ(MarkNames(b), (std::vector<std::string>{"BM1", "BM2", "Jetty"}));
  EXPECT_EQ(b.GetMark(2)->m_Position.y, Geo(49, -4).y);

  // Inserting in front renumbers the default names after it; BMX is no
  // default name.
  CBoundaryMark x = Mark("BMX", 48, -5);
  ASSERT_EQ(b.InsertMark(x, 1), 1);
  ASSERT_EQ(b.InsertMark(Mark("BM9", 48, -4), 1), 1);
  EXPECT_EQ(MarkNames(b), (std::vector<std::string>{"BM1", "BMX", "BM3", "BM4", "Jetty"}));

  // Positions outside the range insert nothing and say so.
  EXPECT_EQ(b.InsertMark(x, 7), 0);
  EXPECT_EQ(b.InsertMark(x, 0), 0);
  EXPECT_EQ(b.GetCount(), 5);
  EXPECT_EQ(b.GetMark(0), nullptr);
  EXPECT_EQ(b.GetMark(6), nullptr);
  EXPECT_EQ(b.RemoveMark(6), 0);

  // Unique names start at count + 1.
  CBoundary c;
  std::string name;
  c.MakeUniqueMarkName(name);
  EXPECT_EQ(name, "BM1");
  c.AddMark(Mark("BM1", 0, 0));
  c.AddMark(Mark("BM2", 0, 0));
  c.AddMark(Mark("BM3", 0, 0));
  c.EditMark(3)->m_sName = "BM4";  // renamed on its page: added marks take their position's name
  c.MakeUniqueMarkName(name);
  EXPECT_EQ(name, "BM5");
  EXPECT_TRUE(c.MarkNameExists("BM4"));
  EXPECT_FALSE(c.MarkNameExists("bm4"));

  while (b.GetCount() > 0) ASSERT_EQ(b.RemoveMark(1), 1);
  EXPECT_EQ(b.GetMark(1), nullptr);
}

TEST_F(BoundaryTest, CopyTakesEverythingButTheReservedValue) {
  CBoundary a = Square("Harbour");
  a.m_sDescription = "line 1\r\nline 2";
  a.m_bFilled = 0;
  a.m_nHatchStyle = BOUNDARY_HATCH_SOLID;
  a.SetColour(RGB(0, 128, 0));
  a.SetAlarmOnEntry(0);
  a.m_bVesselInsideBefore = 1;
  a.m_nReserved = 42;
  CBoundary b;
  b.AddMark(Mark("old", 0, 0));
  ASSERT_EQ(b.Copy(a), 1);
  EXPECT_EQ(b.m_sName, "Harbour");
  EXPECT_EQ(b.m_sDescription, a.m_sDescription);
  EXPECT_EQ(b.m_bFilled, 0);
  EXPECT_EQ(b.GetAlarmOnEntry(), 0);
  EXPECT_EQ(b.m_bVesselInsideBefore, 1);
  EXPECT_EQ(b.GetColour(), RGB(0, 128, 0));
  EXPECT_EQ(b.GetBrush(), CBrush(RGB(0, 128, 0)));
  EXPECT_EQ(b.m_nReserved, 0u);
  ASSERT_EQ(b.GetCount(), 4);
  // Deep copy: the marks are the copy's own.
  EXPECT_NE(b.GetMark(1), a.GetMark(1));
  a.EditMark(1)->m_sName = "changed";
  EXPECT_EQ(b.GetMark(1)->m_sName, "BM1");
}

TEST_F(BoundaryTest, NamesSortByTheirNumbers) {
  std::vector<std::string> names = {"Harbour", "BNDRY12", "12", "BNDRY3", "3", "bay"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareBoundaryNames(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"3", "12", "bay", "BNDRY3", "BNDRY12", "Harbour"}));
  EXPECT_EQ(CompareBoundaryNames("BNDRY3", "BNDRY3"), 0);
  EXPECT_EQ(CompareBoundaryNames("12a", "12b"), 0);
}

TEST_F(BoundaryTest, InsideTestAgreesWithGeos) {
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/polygon_inside.txt");
  ASSERT_TRUE(in.good());
  CBoundary b;
  std::string line;
  int tests = 0, polygons = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "P") {
      int n = 0;
      s >> n;
      b.RemoveAllMarks();
      for (int i = 0; i < n; ++i) {
        CBoundaryMark m;
        s >> m.m_Position.x >> m.m_Position.y;
        b.AddMark(m);
      }
      ++polygons;
    } else if (kind == "T") {
      tagXY p;
      int expected = -1;
      s >> p.x >> p.y >> expected;
      ASSERT_EQ(b.ContainsGeoPoint(&p, nullptr, false), expected)
          << "polygon " << polygons << ": " << line;
      ++tests;
    }
  }
  EXPECT_GT(tests, 0);

  // Fewer than three marks, or skip, are never inside.
  CBoundary two;
  two.AddMark(Mark("BM1", 50, -5));
  two.AddMark(Mark("BM2", 50, -5));
  const tagXY on = Geo(50, -5);
  EXPECT_EQ(two.ContainsGeoPoint(&on, nullptr, false), 0);
  const CBoundary sq = Square();
  const tagXY centre = Geo(50, -4);
  EXPECT_EQ(sq.ContainsGeoPoint(&centre, nullptr, false), 1);
  EXPECT_EQ(sq.ContainsGeoPoint(&centre, nullptr, true), 0);
  const CPoint client = chart.Client(50, -4), outside = chart.Client(50, -2);
  EXPECT_EQ(sq.ContainsClientPoint(&client, &chart, false), 1);
  EXPECT_EQ(sq.ContainsClientPoint(&outside, &chart, false), 0);
}

TEST_F(BoundaryTest, PicksMarksAndEdges) {
  CBoundary b = Square();
  b.AddMark(Mark("Off", 52, -4));  // north of the chart
  const CPoint m1 = chart.Client(50.5, -5);
  struct Case {
    CPoint at;
    bool hit;
  } marks[] = {{m1, true},
               {CPoint(m1.x - 5, m1.y - 5), true},
               {CPoint(m1.x + 4, m1.y + 4), true},
               {CPoint(m1.x + 5, m1.y), false},
               {CPoint(m1.x, m1.y + 5), false},
               {CPoint(m1.x - 6, m1.y), false}};
  for (const Case& c : marks)
    EXPECT_EQ(b.HitTestMark(&c.at, &chart, false, 1), c.hit) << c.at.x << "," << c.at.y;
  EXPECT_FALSE(b.HitTestMark(&m1, &chart, true, 1));
  EXPECT_FALSE(b.HitTestMark(&m1, &chart, false, 9));
  const CPoint off = chart.Client(52, -4);
  EXPECT_FALSE(b.HitTestMark(&off, &chart, false, 5));

  // Edges 1..3 run between the marks; edges that touch the off-chart mark
  // are not picked; 10 pixels beside an edge still hits it.
  const CPoint northEdge = chart.Client(50.5, -4), eastEdge = chart.Client(50, -3);
  const CPoint beside(eastEdge.x + 10, eastEdge.y), farther(eastEdge.x + 11, eastEdge.y);
  EXPECT_EQ(b.HitTestEdge(&northEdge, &chart, false), 1);
  EXPECT_EQ(b.HitTestEdge(&eastEdge, &chart, false), 2);
  EXPECT_EQ(b.HitTestEdge(&beside, &chart, false), 2);
  EXPECT_EQ(b.HitTestEdge(&farther, &chart, false), -1);
  EXPECT_EQ(b.HitTestEdge(&eastEdge, &chart, true), -1);
  const CPoint westEdge = chart.Client(50, -5);
  EXPECT_EQ(b.HitTestEdge(&westEdge, &chart, false), -1);  // runs to the off-chart mark
  b.RemoveMark(5);
  EXPECT_EQ(b.HitTestEdge(&westEdge, &chart, false), 4);  // the closing edge is number count

  CBoundary two;
  two.AddMark(Mark("BM1", 50, -5));
  two.AddMark(Mark("BM2", 50, -3));
  const CPoint mid = chart.Client(50, -4);
  EXPECT_EQ(two.HitTestEdge(&mid, &chart, false), 1);
}

TEST_F(BoundaryTest, DrawsTheAreaMarksAndLabels) {
  CBoundary b = Square();
  b.EditMark(1)->m_nLabelMode = BM_LABEL_NAME;
  b.EditMark(2)->m_nLabelMode = BM_LABEL_POSITION;
  b.EditMark(3)->m_nLabelMode = BM_LABEL_NAME_POSITION;
  b.AddMark(Mark("Off", 52, -4, BM_LABEL_NAME));
  b.SetColour(RGB(0, 0, 200));
  RecordingDC dc;
  ASSERT_EQ(b.Draw(&dc, &chart, false), 1);

  // The polygon runs on to the off-chart mark, hatched, winding, transparent.
  const auto polygons = dc.Of(DCOp::Polygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].points, (std::vector<CPoint>{chart.Client(50.5, -5), chart.Client(50.5, -3),
                                                     chart.Client(49.5, -3), chart.Client(49.5, -5),
                                                     chart.Client(52, -4)}));
  EXPECT_EQ(polygons[0].pen, CPen(PS_SOLID, 1, RGB(0, 0, 200)));
  EXPECT_EQ(polygons[0].brush, CBrush(HS_DIAGCROSS, RGB(0, 0, 200)));
  EXPECT_EQ(polygons[0].fillMode, WINDING);
  EXPECT_EQ(polygons[0].bkMode, TRANSPARENT);

  // Four symbols (the default drawer's squares); labels 10 pixels below
  // (name) and above (position) the mark.
  EXPECT_EQ(dc.Count(DCOp::Rectangle), 4);
  const auto texts = dc.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 4u);
  const CPoint p1 = chart.Client(50.5, -5), p2 = chart.Client(50.5, -3);
  EXPECT_EQ(texts[0].text, "BM1");
  EXPECT_EQ(texts[0].rect.top, p1.y + 10);
  EXPECT_NEAR(texts[0].rect.CenterPoint().x, p1.x, 1);
  EXPECT_EQ(texts[1].text, "50\xC2\xB0 30'.000N\n003\xC2\xB0 00'.000W");
  EXPECT_EQ(texts[1].rect.bottom, p2.y - 10);
  EXPECT_EQ(texts[1].font, GetBoundaryLabelFont());
  EXPECT_EQ(texts[1].textColour, RGB(0, 0, 0));
  EXPECT_EQ(texts[2].text, "BM3");
  EXPECT_EQ(dc.GetPen(), CPen());
  EXPECT_EQ(dc.GetBrush(), CBrush());

  // Hollow when not filled or without a fill brush.
  b.m_bFilled = 0;
  dc.Clear();
  b.Draw(&dc, &chart, false);
  EXPECT_EQ(dc.Of(DCOp::Polygon)[0].brush, CBrush::Null());
  b.m_bFilled = 1;
  b.m_nHatchStyle = BOUNDARY_HATCH_NONE;
  b.RecreateGdiObjects();
  dc.Clear();
  b.Draw(&dc, &chart, false);
  EXPECT_EQ(dc.Of(DCOp::Polygon)[0].brush, CBrush::Null());

  // Switched off, or skipped: nothing.
  b.SetDisplay(0);
  dc.Clear();
  EXPECT_EQ(b.Draw(&dc, &chart, false), 1);
  EXPECT_TRUE(dc.Drawing().empty());
}

TEST_F(BoundaryTest, TwoMarksDrawNoAreaAndMarksWithoutPositionAreLeftOut) {
  CBoundary b;
  b.AddMark(Mark("BM1", 50, -5));
  b.AddMark(Mark("BM2", 50, -3));
  RecordingDC dc;
  ASSERT_EQ(b.Draw(&dc, &chart, false), 1);
  EXPECT_EQ(dc.Count(DCOp::Polygon), 0);
  EXPECT_EQ(dc.Count(DCOp::Rectangle), 2);

  // A third mark without a position adds no corner.
  CBoundaryMark none = Mark("BM3", 0, 0);
  none.m_Position = {DBL_MAX, DBL_MAX};
  b.AddMark(none);
  dc.Clear();
  ASSERT_EQ(b.Draw(&dc, &chart, false), 1);
  EXPECT_EQ(dc.Count(DCOp::Polygon), 0);
  EXPECT_EQ(dc.Count(DCOp::Rectangle), 2);

  // The installed symbol drawer gets colour, scale and symbol; symbol 0
  // draws neither symbol nor label.
  std::vector<int> symbols;
  SetVertexSymbolDrawer([&](CDC*, CPoint, COLORREF colour, int scale, int symbol, double mean) {
    EXPECT_EQ(colour, RGB(255, 0, 0));
    EXPECT_EQ(scale, 10);
    EXPECT_EQ(mean, 1.0);
    symbols.push_back(symbol);
    return symbol == 0 ? 0 : 1;
  });
  b.EditMark(1)->m_nSymbol = 0;
  b.EditMark(1)->m_nLabelMode = BM_LABEL_NAME;
  b.EditMark(2)->m_nSymbol = 4;
  dc.Clear();
  b.Draw(&dc, &chart, false);
  EXPECT_EQ(symbols, (std::vector<int>{0, 4}));
  EXPECT_EQ(dc.Count(DCOp::DrawText), 0);
}

TEST_F(BoundaryTest, PrintLabelOverridesAndScaleAreUndoneAfterPrinting) {
  CBoundaryList list;
  CBoundary b = Square();
  b.EditMark(1)->m_nLabelMode = BM_LABEL_NAME;
  ASSERT_EQ(list.AddBoundary(b), 1);
  chart.m_scaleX = 3.7;
  chart.m_scaleY = 2.2;
  const struct {
    int override;
    int texts;
  } cases[] = {{BOUNDARY_PRINT_NO_LABELS, 0},
               {BOUNDARY_PRINT_ALL_LABELS, 8},
               {BOUNDARY_PRINT_OWN_LABELS, 1}};
  for (const auto& c : cases) {
    SetBoundaryPrintScaling(&chart, false, c.override);
    EXPECT_EQ(GetBoundarySymbolScale(), 30);
    EXPECT_EQ(GetBoundaryMeanScale(), 2.0);
    RecordingDC dc(2000, 2000, 300, 300, true);
    ASSERT_EQ(list.Draw(&dc, &chart, false), 1);
    EXPECT_EQ(dc.Count(DCOp::DrawText), c.texts) << c.override;
    ResetBoundaryPrintScaling();
  }
  EXPECT_EQ(GetBoundaryPrintLabelOverride(), 0);
  EXPECT_EQ(GetBoundarySymbolScale(), 10);
  EXPECT_EQ(list.GetBoundary(1)->GetMark(1)->m_nLabelMode, BM_LABEL_NAME);
  EXPECT_EQ(list.GetBoundary(1)->GetMark(2)->m_nLabelMode, BM_LABEL_NONE);
  // The printing font is the screen font times the mean scale.
  SetBoundaryPrintScaling(&chart, false, 0);
  const CFont printing = GetBoundaryLabelFont();
  ResetBoundaryPrintScaling();
  EXPECT_EQ(printing, CFont("Arial", PointFontHeight(160)));
  EXPECT_EQ(GetBoundaryLabelFont(), CFont("Arial", PointFontHeight(80)));
  // Skip leaves everything alone.
  SetBoundaryPrintScaling(&chart, true, BOUNDARY_PRINT_NO_LABELS);
  EXPECT_EQ(GetBoundaryPrintLabelOverride(), 0);
}

TEST_F(BoundaryTest, ListNamesAndRemoval) {
  CBoundaryList list;
  std::string name;
  list.MakeUniqueBoundaryName(name);
  EXPECT_EQ(name, "BNDRY1");
  for (const char* n : {"BNDRY1", "BNDRY2", "Harbour", "BNDRY4"}) {
    CBoundary b;
    b.m_sName = n;
    b.m_nReserved = 5;
    ASSERT_EQ(list.AddBoundary(b), 1);
  }
  EXPECT_EQ(list.GetBoundary(1)->m_nReserved, 0u);
  list.MakeUniqueBoundaryName(name);
  EXPECT_EQ(name, "BNDRY5");
  list.SetModified(false);
  ASSERT_EQ(list.RemoveBoundary(1), 1);
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(list.GetBoundary(1)->m_sName, "BNDRY1");
  EXPECT_EQ(list.GetBoundary(2)->m_sName, "Harbour");
  EXPECT_EQ(list.GetBoundary(3)->m_sName, "BNDRY3");
  EXPECT_EQ(list.RemoveBoundary(4), 0);
  EXPECT_EQ(list.GetBoundary(0), nullptr);
  EXPECT_TRUE(list.BoundaryNameExists("Harbour"));
  EXPECT_FALSE(list.BoundaryNameExists("harbour"));
}

TEST_F(BoundaryTest, AlarmScenario) {
  CBoundaryList list;
  ASSERT_EQ(list.AddBoundary(Square("Harbour")), 1);
  CBoundary exitArea = Square("Anchorage");
  for (int i = 1; i <= 4; ++i) exitArea.EditMark(i)->m_Position.x += 3 * kDeg;  // 2 W to 0
  exitArea.SetAlarmOnEntry(0);
  ASSERT_EQ(list.AddBoundary(exitArea), 1);
  const CBoundary* harbour = list.GetBoundary(1);
  const tagXY outside = Geo(50, -5.5), inside = Geo(50, -4), anchorage = Geo(50, -1);

  BoundaryAlarmResult r = CheckBoundaryAlarm(&list, &outside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_NONE);

  // Entering raises the entry alarm once; staying inside shows it again
  // until it is acknowledged.
  r = CheckBoundaryAlarm(&list, &inside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_VESSEL_ENTRY);
  EXPECT_EQ(r.boundary, harbour);
  EXPECT_FALSE(r.repeated);
  EXPECT_EQ(r.message, "You have entered boundary - \"Harbour\".");
  EXPECT_EQ(r.caption, "Boundary Alarm - Vessel Entry");
  EXPECT_EQ(list.FindBoundaryInAlarm(true), harbour);
  r = CheckBoundaryAlarm(&list, &inside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_VESSEL_ENTRY);
  EXPECT_TRUE(r.repeated);
  AcknowledgeBoundaryAlarm(&list, true);
  EXPECT_EQ(list.FindBoundaryInAlarm(true), nullptr);
  r = CheckBoundaryAlarm(&list, &inside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_NONE);

  // Display off and on while inside: the entry alarm comes again.
  list.Edit(harbour)->SetDisplay(0);
  EXPECT_EQ(CheckBoundaryAlarm(&list, &inside, nullptr).kind, BOUNDARY_ALARM_NONE);
  list.Edit(harbour)->SetDisplay(1);
  r = CheckBoundaryAlarm(&list, &inside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_VESSEL_ENTRY);

  // Switching a boundary in alarm off closes the box.
  list.Edit(harbour)->SetDisplay(0);
  r = CheckBoundaryAlarm(&list, &inside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_NONE);
  EXPECT_TRUE(r.closeBox);
  EXPECT_EQ(list.FindBoundaryInAlarm(true), nullptr);
  list.Edit(harbour)->SetDisplay(1);

  // Exit alarm: entering the anchorage is quiet, leaving it is not.
  CheckBoundaryAlarm(&list, &outside, nullptr);
  AcknowledgeBoundaryAlarm(&list, true);
  EXPECT_EQ(CheckBoundaryAlarm(&list, &anchorage, nullptr).kind, BOUNDARY_ALARM_NONE);
  r = CheckBoundaryAlarm(&list, &outside, nullptr);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_VESSEL_EXIT);
  EXPECT_EQ(r.message, "You have left boundary - \"Anchorage\".");
  AcknowledgeBoundaryAlarm(&list, true);

  // The predictor is checked when the vessel shows nothing.
  r = CheckBoundaryAlarm(&list, &outside, &inside);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_PROJECTED_ENTRY);
  EXPECT_EQ(r.message, "The predictor has entered boundary - \"Harbour\".");
  EXPECT_EQ(r.caption, "Boundary Alarm - Projected Entry");
  EXPECT_EQ(list.FindBoundaryInAlarm(false), harbour);
  // A vessel alarm comes before the predictor's.
  r = CheckBoundaryAlarm(&list, &inside, &inside);
  EXPECT_EQ(r.kind, BOUNDARY_ALARM_VESSEL_ENTRY);
}
