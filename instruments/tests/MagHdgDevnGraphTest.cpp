#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "instruments/MagHdgDevnGraph.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"

namespace {

std::string TempPath(const char* name) {
  const char* dir = std::getenv("XDG_DATA_HOME");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

TEST(DeviationTable, EntriesAndLookUp) {
  CMagHdgDevnGraph table;
  EXPECT_EQ(table.GetMaxDeviation(), DBL_MIN);
  table.SetDeviation(0, 2.0);
  EXPECT_EQ(table.GetDeviation(0), 2.0);
  EXPECT_EQ(table.GetDeviation(360), 2.0);
  table.SetDeviation(360, 3.0);
  EXPECT_EQ(table.GetDeviation(0), 2.0);
  EXPECT_EQ(table.GetDeviation(360), 3.0);
  table.SetDeviation(15, 9.0);  // not a table heading
  table.SetDeviation(370, 9.0);
  EXPECT_EQ(table.GetMaxDeviation(), 3.0);
  EXPECT_EQ(table.GetIndicatorPosition(), 360);

  table.SetDeviation(10, -5.0);
  table.SetDeviation(20, 3.0);
  EXPECT_EQ(table.GetMaxDeviation(), 5.0);  // absolute values

  // Between entries: the straight line of the graph.
  struct Case {
    int heading;
    double deviation;
  };
  const Case cases[] = {{10, -5.0}, {15, -1.0}, {12, -3.4},  {5, -1.5},
                        {355, 1.5}, {-5, 1.5},  {365, -1.5}, {720, 2.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(table.GetDeviation(c.heading), c.deviation, 1e-12) << c.heading;

  CMagHdgDevnGraph hidden(false, 1, 2, 3, 4, 5);
  hidden.SetDeviation(90, 1.0);
  EXPECT_EQ(hidden.GetIndicatorPosition(), 0);
  EXPECT_EQ(hidden.GetValueIndicatorColour(), 5u);
  CMagHdgDevnGraph copy = table;
  EXPECT_EQ(copy.GetDeviation(15), -1.0);
  copy.Reset();
  EXPECT_EQ(copy.GetDeviation(10), 0.0);
  EXPECT_EQ(copy.GetMaxDeviation(), DBL_MIN);
}

TEST(DeviationTable, FileRoundTripWithCrLf) {
  CMagHdgDevnGraph table;
  for (int h = 0; h <= 350; h += 10) table.SetDeviation(h, (h % 70) / 10.0 - 3.04);
  table.SetDeviation(0, -1.26);
  const std::string path = TempPath("DEVN.DAT");
  ASSERT_EQ(table.WriteFile(path.c_str()), 1);
  const std::string text = testenv::ReadFileBytes(path);
  EXPECT_EQ(text.substr(0, 6), "-1.3\r\n");
  size_t lines = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  EXPECT_EQ(lines, 37u);

  CMagHdgDevnGraph back;
  ASSERT_EQ(back.ReadFile(path.c_str()), 1);
  for (int h = 10; h <= 350; h += 10)
    EXPECT_NEAR(back.GetDeviation(h), table.GetDeviation(h), 0.05 + 1e-9) << h;
  EXPECT_EQ(back.GetDeviation(0), -1.3);
  EXPECT_EQ(back.GetDeviation(360), -1.3);
  // Writing what was read gives the same bytes.
  ASSERT_EQ(back.WriteFile(path.c_str()), 1);
  EXPECT_EQ(testenv::ReadFileBytes(path), text);
}

TEST(DeviationTable, ReadingShortOddAndMissingFiles) {
  const std::string path = TempPath("devn-short.dat");
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += std::to_string(i) + ".5\n";
  testenv::WriteFileBytes(path, ten);
  CMagHdgDevnGraph table;
  EXPECT_EQ(table.ReadFile(path.c_str()), -12);
  EXPECT_EQ(table.GetDeviation(90), 10.5);
  EXPECT_EQ(table.GetDeviation(100), 0.0);
  EXPECT_EQ(table.GetDeviation(360), 1.5);

  // The 37th line is replaced by the first; odd lines read as far as they go.
  std::string odd = "  2.5xyz\r\n\r\nabc\r\n";
  for (int i = 3; i < 36; ++i) odd += "1.0\r\n";
  odd += "9.9";  // last line without its line end
  testenv::WriteFileBytes(path, odd);
  ASSERT_EQ(table.ReadFile(path.c_str()), 1);
  EXPECT_EQ(table.GetDeviation(0), 2.5);
  EXPECT_EQ(table.GetDeviation(10), 0.0);
  EXPECT_EQ(table.GetDeviation(20), 0.0);
  EXPECT_EQ(table.GetDeviation(360), 2.5);

  // A deviation outside -180..180 degrees (6E12 would overflow the graph)
  // makes the file unreadable and leaves the table as it was.
  for (const char* bad : {"6E12", "-180.5", "inf", "nan"}) {
    std::string lines;
    for (int i = 0; i < 37; ++i) lines += i == 5 ? std::string(bad) + "\r\n" : "1.0\r\n";
    testenv::WriteFileBytes(path, lines);
    EXPECT_EQ(table.ReadFile(path.c_str()), -12) << bad;
    EXPECT_EQ(table.GetDeviation(0), 2.5) << bad;
    EXPECT_EQ(table.GetDeviation(50), 1.0) << bad;
  }

  // A missing file leaves the table as it was.
  EXPECT_EQ(table.ReadFile(TempPath("no-such-devn.dat").c_str()), -11);
  EXPECT_EQ(table.GetDeviation(0), 2.5);
  EXPECT_EQ(table.WriteFile("/nonexistent-folder/DEVN.DAT"), -11);
}

TEST(DeviationTable, GraphDrawsCurveAndIndicator) {
  CMagHdgDevnGraph table;
  table.SetDeviation(90, 4.0);
  table.SetDeviation(270, -4.0);
  table.SetIndicatorPosition(180);
  RecordingDC dc;
  EXPECT_EQ(table.Draw(&dc, CRect(0, 0, 400, 200)), 0);
  const std::vector<std::string> texts = dc.Texts();
  for (const char* expected : {"Deviation", "Heading", "4\xC2\xB0", "-4\xC2\xB0", "0\xC2\xB0",
                               "90\xC2\xB0", "180\xC2\xB0", "270\xC2\xB0", "360\xC2\xB0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

  const std::vector<DCRecord> curves = dc.Of(DCOp::Polyline);
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<CPoint>& p = curves[0].points;
  ASSERT_EQ(p.size(), 37u);
  EXPECT_EQ(curves[0].pen.colour, 0xff0000u);
  EXPECT_LT(p[9].y, p[0].y);  // westerly (positive) above the zero line
  EXPECT_GT(p[27].y, p[0].y);
  EXPECT_EQ(p[18].y, p[0].y);
  EXPECT_LT(p[0].x, p[36].x);

  auto indicatorLines = [](const RecordingDC& d) {
    int n = 0;
    for (const DCRecord& r : d.Of(DCOp::Line))
      if (r.pen.colour == 0xffu) ++n;
    return n;
  };
  int found = 0;
  for (const DCRecord& r : dc.Of(DCOp::Line))
    if (r.pen.colour == 0xffu && r.points[0].x == p[18].x && r.points[1].x == p[18].x) ++found;
  EXPECT_EQ(found, 1);

  CMagHdgDevnGraph hidden(false, 0xffffff, 0, 0, 0xff0000, 0xff);
  RecordingDC dc2;
  hidden.Draw(&dc2, CRect(0, 0, 400, 200));
  EXPECT_EQ(indicatorLines(dc2), 0);
  // An all-zero table scales without dividing by zero.
  EXPECT_EQ(dc2.Of(DCOp::Polyline)[0].points[9].y, dc2.Of(DCOp::Polyline)[0].points[0].y);
}

TEST(DeviationTable, TheScaleNamesItsEndsAndEveryLabelFits) {
  // A -3.7 degree entry: the scale reads 4 and -4 degrees (not a truncated
  // 3, which the curve would pass), and the curve stays between its ends.
  CMagHdgDevnGraph table;
  table.SetDeviation(200, -3.7);
  table.SetDeviation(40, 1.2);
  RecordingDC dc;
  const CRect area(0, 0, 400, 200);
  table.Draw(&dc, area);
  const std::vector<std::string> texts = dc.Texts();
  for (const char* expected : {"4\xC2\xB0", "-4\xC2\xB0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "-3\xC2\xB0"), texts.end());
  int top = area.bottom, bottom = area.top;
  for (const DCRecord& r : dc.Of(DCOp::Line))
    if (r.points[0].x == r.points[1].x && r.pen.colour == 0u) {  // the vertical axis
      top = std::min({top, r.points[0].y, r.points[1].y});
      bottom = std::max({bottom, r.points[0].y, r.points[1].y});
    }
  const std::vector<DCRecord> curves = dc.Of(DCOp::Polyline);
  ASSERT_EQ(curves.size(), 1u);
  for (const CPoint& p : curves[0].points) {
    EXPECT_GE(p.y, top);
    EXPECT_LE(p.y, bottom);
  }
  // Every text, "360°" under the end of the axis too, lies inside the area
  // (measured in the graph's own font).
  dc.SelectFont(dc.CreatePointFont(100, "DejaVu Sans"));
  for (const DCRecord& r : dc.Of(DCOp::TextOut)) {
    EXPECT_GE(r.points[0].x, area.left) << r.text;
    EXPECT_LE(r.points[0].x + dc.GetTextExtent(r.text).cx, area.right) << r.text;
  }
}

}  // namespace
