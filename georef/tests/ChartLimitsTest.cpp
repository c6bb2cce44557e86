// The limits and file-name tables: column parsing, chart number comparison,
// file name resolution and the best-limits rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/NoValue.h"
#include "georef/ChartLimits.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// One limits line in the publisher's columns; angles as degree and minute
// texts.
std::string LimitsLine(const char* chart, int panel, int scale, const char* nd, const char* nm,
                       const char* sd, const char* sm, const char* ed, const char* em,
                       const char* wd, const char* wm) {
  return Format("%-8s%4d%10d%5s%6s%5s%6s%6s%6s%6s%6s  0 50  0.0\n", chart, panel, scale, nd, nm, sd,
                sm, ed, em, wd, wm);
}

std::string WriteTable(const std::string& name, const std::string& text) {
  std::string path = testenv::MakeDir("tables") + name;
  testenv::WriteFileBytes(path, text);
  return path;
}

}  // namespace

TEST(ChartLimits, LineColumnsGiveScaleAndLimits) {
  CChartLimits r = ParseChartLimitsLine(
      LimitsLine(" 2182A", 3, 50000, "50", "30.0", "49", "45.5", "-5", "30.0", "-6", "0.0"));
  EXPECT_EQ(r.m_chart, "2182A");
  EXPECT_EQ(r.m_panel, 3);
  EXPECT_EQ(r.m_scale, 50000);
  EXPECT_NEAR(r.m_north, 50.5 * kDeg, 1e-9);
  EXPECT_NEAR(r.m_south, (49 + 45.5 / 60) * kDeg, 1e-9);
  EXPECT_NEAR(r.m_east, -5.5 * kDeg, 1e-9);  // 5 30.0 W
  EXPECT_NEAR(r.m_west, -6.0 * kDeg, 1e-9);
  EXPECT_NEAR(r.m_latitude, 50 * kDeg, 1e-9);

  // A short line still parses; its missing columns are empty.
  CChartLimits shortLine = ParseChartLimitsLine("12");
  EXPECT_EQ(shortLine.m_chart, "12");
  EXPECT_EQ(shortLine.m_scale, 0);
}

TEST(ChartLimits, ChartNumbersCompareByValueAndWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {{"0002", "2", true},       {"2182a", "2182A", true}, {" 0219 ", "219", true},
               {"2182A", "2182B", false}, {"2", "20", false},       {"L(D)1", "l(d)001", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(CompareChartNumbers(c.a, c.b) == 0, c.same);
  }
}

TEST(ChartLimits, FileNamesResolveThroughTheMapElseByTheirName) {
  SetChartFileNameMap(WriteTable("chart2filename.map",
                                 "# comment\n"
                                 "\n"
                                 "0002       0 0002_W.GTIFF  \n"
                                 "2182A      2 2182A_p.GTIFF\n"));
  struct Case {
    const char* file;
    const char* chart;
    int panel;
  } cases[] = {{"2182A-3.GTIFF", "2182A", 3},   {"0002.GTIFF", "0002", 0},
               {"-5.GTIFF", "-5", 0},           {"0002_w.gtiff", "0002", 0},
               {" 2182A_P.GTIFF ", "2182A", 2}, {"1234-x.TIF", "1234", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string chart;
    int panel = -1;
    EXPECT_EQ(ResolveChartFromFileName(c.file, &chart, &panel), 1);
    EXPECT_EQ(chart, c.chart);
    EXPECT_EQ(panel, c.panel);
  }
  SetChartFileNameMap("");
}

TEST(ChartLimits, FindChartLimitsTakesTheFirstLineOfChartAndPanel) {
  SetChartLimitsFile(
      WriteTable("chart_limits.dat",
                 LimitsLine("2", 0, 100, "50", "0.0", "49", "0.0", "1", "0.0", "0", "0.0") +
                     LimitsLine("0002", 0, 200, "51", "0.0", "49", "0.0", "1", "0.0", "0", "0.0") +
                     LimitsLine("0002", 1, 300, "51", "0.0", "49", "0.0", "1", "0.0", "0", "0.0")));
  ASSERT_NE(FindChartLimits("0002", 0), nullptr);
  EXPECT_EQ(FindChartLimits("0002", 0)->m_scale, 100);
  EXPECT_EQ(FindChartLimits("2", 1)->m_scale, 300);
  EXPECT_EQ(FindChartLimits("2", 2), nullptr);
  SetChartLimitsFile("");
  EXPECT_EQ(FindChartLimits("2", 0), nullptr);
}

TEST(ChartLimits, BestLimitsFollowTheScaleAndDeviationRules) {
  // Box 50N..49N, 0..1E of the chart asked for.
  SetChartLimitsFile(WriteTable(
      "chart_limits.dat",
      LimitsLine("10", 1, 110, "50", "0.0", "49", "0.0", "1", "0.0", "0", "0.0") +  // scale +10 %
          LimitsLine("10", 2, 109, "50", "3.0", "49", "0.0", "1", "0.0", "0", "0.0") +   // 0.0125
          LimitsLine("10", 3, 95, "50", "3.0", "49", "0.0", "1", "0.0", "0", "0.0") +    // tie
          LimitsLine("20", 1, 100, "50", "30.0", "49", "0.0", "1", "0.0", "0", "0.0") +  // 0.125
          LimitsLine("20", 2, 100, "50", "23.4", "49", "0.0", "1", "0.0", "0", "0.0") +  // 0.0975
          LimitsLine("30", 1, 100, "10", "0.0", "9", "0.0", "-179", "30.0", "179", "30.0")));
  auto find = [](const char* chart, int scale, double w, double n, double e, double s) {
    const CChartLimits* r =
        FindBestChartLimits(chart, scale, w * kDeg, n * kDeg, e * kDeg, s * kDeg);
    return r ? r->m_panel : 0;
  };
  EXPECT_EQ(find("10", 0, 0, 50, 1, 49), 0);      // no scale
  EXPECT_EQ(find("0010", 100, 0, 50, 1, 49), 2);  // 110 is out, 109 in, the tie keeps the first
  EXPECT_EQ(find("20", 100, 0, 50, 1, 49), 2);    // 0.125 is too far, 0.0975 is near enough
  EXPECT_EQ(find("20", 100, 0, 50, 1, 50), 0);    // no height
  EXPECT_EQ(find("20", 100, 1, 50, 1, 49), 0);    // no width
  // Across the 180th meridian: east lies west of west.
  EXPECT_EQ(find("30", 100, 179.5, 10, -179.5, 9), 1);
  EXPECT_EQ(find("30", 100, 179.4, 10, -179.6, 9), 1);
  EXPECT_EQ(find("30", 100, 170, 10, -170, 9), 0);
  SetChartLimitsFile("");
}

// A line whose limits do not read as positions (a minute of 60, a latitude
// beyond 90, a longitude beyond 180, empty columns) never places a chart: it
// is not read as 0 degrees, and a later good line of the chart is taken.
TEST(ChartLimits, LinesWithImpossibleLimitsPlaceNoChart) {
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"minutes of 60",
       LimitsLine("40", 0, 100, "50", "60.0", "49", "0.0", "1", "0.0", "0", "0.0")},
      {"latitude 95", LimitsLine("40", 0, 100, "95", "0.0", "49", "0.0", "1", "0.0", "0", "0.0")},
      {"longitude 190",
       LimitsLine("40", 0, 100, "50", "0.0", "49", "0.0", "190", "0.0", "0", "0.0")},
      {"empty west", LimitsLine("40", 0, 100, "50", "0.0", "49", "0.0", "1", "0.0", "", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CChartLimits parsed = ParseChartLimitsLine(c.line);
    EXPECT_FALSE(HasValue(parsed.m_north) && HasValue(parsed.m_south) && HasValue(parsed.m_east) &&
                 HasValue(parsed.m_west));
    SetChartLimitsFile(WriteTable("chart_limits.dat", c.line));
    EXPECT_EQ(FindChartLimits("40", 0), nullptr);
    EXPECT_EQ(FindBestChartLimits("40", 100, 0, 50 * kDeg, 1 * kDeg, 49 * kDeg), nullptr);
    SetChartLimitsFile(WriteTable(
        "chart_limits.dat",
        c.line + LimitsLine("40", 0, 200, "50", "0.0", "49", "0.0", "1", "0.0", "0", "0.0")));
    ASSERT_NE(FindChartLimits("40", 0), nullptr);
    EXPECT_EQ(FindChartLimits("40", 0)->m_scale, 200);
  }
  SetChartLimitsFile("");
}
