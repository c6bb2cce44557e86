// The rules of a vessel-fixed chart window: look-ahead bands with their
// hysteresis, the point ahead of the vessel, the next chart among
// overlapping charts, the overview threshold and the print date text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "app/ChartFollowing.h"
#include "foundation/ChartCatalogue.h"

namespace {
double Rad(double degrees) { return degrees * M_PI / 180.0; }

CGTIFFChartCatalogueEntry Chart(const std::string& number, unsigned scale) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_scale = scale;
  return e;
}
}  // namespace

TEST(ChartFollowing, LookAheadBandsAndHysteresis) {
  struct Case {
    int current;
    double course;
    int expected;
  };
  const double kNext = std::nextafter(3.9269908169871752, 10.0);
  const Case cases[] = {
      // Chosen from the narrow bands; the edges as the program holds them.
      {LOOK_AHEAD_NONE, 0.7853981633974351, LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_NONE, std::nextafter(0.7853981633974351, 10.0), LOOK_AHEAD_EAST},
      {LOOK_AHEAD_NONE, 2.356194490192305, LOOK_AHEAD_SOUTH},
      {LOOK_AHEAD_NONE, 3.9269908169871752, LOOK_AHEAD_SOUTH},
      {LOOK_AHEAD_NONE, kNext, LOOK_AHEAD_WEST},
      {LOOK_AHEAD_NONE, 5.497787143782046, LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_NONE, Rad(359.9), LOOK_AHEAD_NORTH},
      // An unknown course is north.
      {LOOK_AHEAD_NONE, DBL_MAX, LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_WEST, DBL_MAX, LOOK_AHEAD_NORTH},
      // Kept while inside the wide band.
      {LOOK_AHEAD_EAST, Rad(140), LOOK_AHEAD_EAST},
      {LOOK_AHEAD_EAST, Rad(146), LOOK_AHEAD_SOUTH},
      {LOOK_AHEAD_EAST, Rad(36), LOOK_AHEAD_EAST},
      {LOOK_AHEAD_EAST, Rad(34), LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_SOUTH, Rad(126), LOOK_AHEAD_SOUTH},
      {LOOK_AHEAD_SOUTH, Rad(234), LOOK_AHEAD_SOUTH},
      {LOOK_AHEAD_SOUTH, Rad(236), LOOK_AHEAD_WEST},
      {LOOK_AHEAD_WEST, Rad(216), LOOK_AHEAD_WEST},
      {LOOK_AHEAD_WEST, Rad(324), LOOK_AHEAD_WEST},
      {LOOK_AHEAD_WEST, Rad(326), LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_NORTH, Rad(306), LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_NORTH, Rad(54), LOOK_AHEAD_NORTH},
      {LOOK_AHEAD_NORTH, Rad(56), LOOK_AHEAD_EAST},
      {LOOK_AHEAD_NORTH, Rad(304), LOOK_AHEAD_WEST},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLookAhead(c.current, c.course), c.expected)
        << "from " << c.current << " course " << c.course;
}

TEST(ChartFollowing, ThePointAheadIsOneSixthOfTheWindow) {
  const CPoint v(300, 200);
  EXPECT_EQ(ShiftAhead(v, LOOK_AHEAD_EAST, 601, 400), CPoint(400, 200));
  EXPECT_EQ(ShiftAhead(v, LOOK_AHEAD_WEST, 601, 400), CPoint(200, 200));
  EXPECT_EQ(ShiftAhead(v, LOOK_AHEAD_SOUTH, 601, 401), CPoint(300, 266));
  EXPECT_EQ(ShiftAhead(v, LOOK_AHEAD_NORTH, 601, 401), CPoint(300, 134));
  EXPECT_EQ(ShiftAhead(v, LOOK_AHEAD_NONE, 601, 401), v);
}

TEST(ChartFollowing, NextChartAmongOverlappingCharts) {
  const std::vector<CGTIFFChartCatalogueEntry> all{Chart("A200", 200000), Chart("A25", 25000),
                                                   Chart("A75", 75000)};
  // Leaving the 1:50 000 chart: the nearest more detailed one.
  ASSERT_EQ(ChooseNextChart(all, "A50", 50000), 1);
  // Only less detailed ones: the nearest of them.
  const std::vector<CGTIFFChartCatalogueEntry> coarse{Chart("A200", 200000), Chart("A75", 75000)};
  EXPECT_EQ(ChooseNextChart(coarse, "A50", 50000), 1);
  // Still on the loaded chart (exact number): no change.
  std::vector<CGTIFFChartCatalogueEntry> withLoaded = all;
  withLoaded.push_back(Chart("A50", 50000));
  EXPECT_EQ(ChooseNextChart(withLoaded, "A50", 50000), -1);
  // The same scale counts as "not above"; the first found wins a tie.
  const std::vector<CGTIFFChartCatalogueEntry> ties{Chart("B1", 50000), Chart("B2", 50000)};
  EXPECT_EQ(ChooseNextChart(ties, "A50", 50000), 0);
  EXPECT_EQ(ChooseNextChart({}, "A50", 50000), -1);
}

TEST(ChartFollowing, OverviewThresholdAndPrintDate) {
  EXPECT_TRUE(IsOverviewScale(1500000));
  EXPECT_FALSE(IsOverviewScale(1499999));
  EXPECT_TRUE(IsOverviewScale(2000000));
  EXPECT_EQ(FormatPrintDateText("21/06/2004"), "2004-06-21");
  EXPECT_EQ(FormatPrintDateText("01/01/1999"), "1999-01-01");
  EXPECT_EQ(FormatPrintDateText(""), "");
  EXPECT_EQ(FormatPrintDateText("2004-06-21"), "");
}
