// Measuring the console's groups, spreading them over pages and placing the
// rows of the shown page.
#include <gtest/gtest.h>

#include "console/ConsoleLayout.h"

namespace {

tagConsoleMetrics Metrics() {
  tagConsoleMetrics m;
  m.statusHeight = 26;
  m.ageHeight = 13;
  m.rowHeight = 13;
  m.aisRowHeight = 13;
  return m;
}

tagConsolePages Measured(const tagConsoleOptions& o) {
  tagConsolePages p;
  CalcConsoleGroupHeights(o, Metrics(), &p);
  return p;
}

constexpr int kButton = 23;

}  // namespace

TEST(ConsoleLayout, GroupHeightsFollowTheSwitchedOnItems) {
  const tagConsoleMetrics m = Metrics();
  EXPECT_EQ(CalcConsoleGroupHeight(CONSOLE_HEADER, -1, m), 16 + 26 + 6 + 13 + 10);
  // Vessel: position (two rows) and five more rows.
  EXPECT_EQ(CalcConsoleGroupHeight(CONSOLE_VESSEL, 0x3F, m), 16 + 7 * 13 + 6 * 6 + 10);
  EXPECT_EQ(CalcConsoleGroupHeight(CONSOLE_TIDE, 2, m), 16 + 13 + 10);
  EXPECT_EQ(CalcConsoleGroupHeight(CONSOLE_TIDE, 0, m), 0);
  EXPECT_EQ(CalcConsoleGroupHeight(CONSOLE_AIS_TARGET, 0x7FFFF, m), 16 + 20 * 13 + 19 * 6 + 10);
  tagConsoleOptions o;
  o.secondGpsMask = 1;
  const tagConsolePages p = Measured(o);
  int sum = 0;
  for (int h : p.heights) sum += h;
  EXPECT_EQ(p.total, sum);
}

TEST(ConsoleLayout, PagesForBarHeights) {
  tagConsoleOptions o;
  tagConsolePages base = Measured(o);
  const int total = base.total;
  const auto& h = base.heights;

  // All fit: one page.
  tagConsolePages p = base;
  AssignConsolePages(total + 1, kButton, &p);
  EXPECT_EQ(p.pageCount, 1);
  for (int page : p.pages) EXPECT_EQ(page, 1);

  // Exactly the total: no room is kept for the button, and the last group
  // (the AIS group) meets a budget equal to its height, so it goes on.
  p = base;
  AssignConsolePages(total, kButton, &p);
  EXPECT_EQ(p.pageCount, 2);
  EXPECT_EQ(p.pages[CONSOLE_ACTIVE_TARGET], 1);
  EXPECT_EQ(p.pages[CONSOLE_AIS_TARGET], 2);

  // A short bar: the header, vessel, (empty) 2nd GPS and cursor groups fit
  // under the button; every group then fills pages of the bar's height.
  const int bar = kButton + 8 + h[0] + h[1] + h[3] + 1;
  p = base;
  AssignConsolePages(bar, kButton, &p);
  EXPECT_EQ(p.pages[CONSOLE_HEADER], 1);
  EXPECT_EQ(p.pages[CONSOLE_VESSEL_CURSOR], 1);
  EXPECT_EQ(p.pages[CONSOLE_ACTIVE_WAYPOINT], 2);
  // No page holds more than its room below the button.
  for (int page = 1; page <= p.pageCount; ++page) {
    int used = 0;
    for (int g = 0; g < CONSOLE_GROUP_COUNT; ++g)
      if (p.pages[size_t(g)] == page) used += h[size_t(g)];
    int tallest = 0;
    for (int g = 0; g < CONSOLE_GROUP_COUNT; ++g)
      if (p.pages[size_t(g)] == page) tallest = std::max(tallest, h[size_t(g)]);
    if (tallest < bar - kButton - 8) {
      EXPECT_LT(used, bar - kButton - 8) << "page " << page;
    }
  }
  EXPECT_EQ(p.pageCount, p.pages[CONSOLE_AIS_TARGET]);
  EXPECT_GE(p.pageCount, 3);
}

TEST(ConsoleLayout, CurrentPageComesBackWhenPagesGo) {
  tagConsoleOptions o;
  tagConsolePages p = Measured(o);
  const int total = p.total;
  AssignConsolePages(total / 3, kButton, &p);
  ASSERT_GE(p.pageCount, 3);
  p.currentPage = p.pageCount;
  o.aisTargetMask = 0;
  o.activeWaypointMask = 0;
  o.activeTargetMask = 0;
  CalcConsoleGroupHeights(o, Metrics(), &p);
  AssignConsolePages(p.total + 50, kButton, &p);
  EXPECT_EQ(p.pageCount, 1);
  EXPECT_EQ(p.currentPage, 1);
}

TEST(ConsoleLayout, PageButtonTexts) {
  EXPECT_EQ(ConsolePageButtonText("Page", 1, 2), "Page 1 >>");
  EXPECT_EQ(ConsolePageButtonText("Page", 2, 2), "Page 2 <<");
  EXPECT_EQ(ConsolePageButtonText("Page", 2, 3), "Page 2 >>");
  EXPECT_EQ(ConsolePageButtonText("Page", 1, 1), "Page 1");
  EXPECT_EQ(ConsolePageButtonText("Page", 1, INT_MIN), "Page 1");
}

TEST(ConsoleLayout, ColumnStartsAtTheTopOrBelowTheButton) {
  tagConsoleOptions o;
  o.tideMask = 0;
  o.vesselCursorMask = 1;  // position only: two rows
  tagConsolePages p = Measured(o);
  AssignConsolePages(p.total + 10, kButton, &p);
  tagConsoleColumn c = LayoutConsoleColumn(o, Metrics(), p, kButton);
  EXPECT_FALSE(c.pageButtonShown);
  EXPECT_EQ(c.groups[CONSOLE_HEADER].top, 0);
  EXPECT_EQ(c.groups[CONSOLE_HEADER].statusY, 16);
  EXPECT_EQ(c.groups[CONSOLE_HEADER].ageY, 16 + 26 + 6);
  EXPECT_EQ(c.groups[CONSOLE_VESSEL].top, c.groups[CONSOLE_HEADER].bottom);
  EXPECT_FALSE(c.groups[CONSOLE_TIDE].shown);
  EXPECT_FALSE(c.groups[CONSOLE_SECOND_GPS].shown);
  const tagConsoleGroupPlace& cursor = c.groups[CONSOLE_VESSEL_CURSOR];
  ASSERT_EQ(cursor.rows.size(), 2u);
  EXPECT_EQ(cursor.rows[0].y, cursor.top + 16);
  EXPECT_EQ(cursor.rows[1].y, cursor.top + 16 + 13 + 6);
  EXPECT_EQ(cursor.bottom - cursor.top, p.heights[CONSOLE_VESSEL_CURSOR]);
  // The active target group starts where the waypoint group ends (the tide
  // group takes no space).
  EXPECT_EQ(c.groups[CONSOLE_ACTIVE_TARGET].top, c.groups[CONSOLE_ACTIVE_WAYPOINT].bottom);

  AssignConsolePages(p.total / 2, kButton, &p);
  p.currentPage = 2;
  c = LayoutConsoleColumn(o, Metrics(), p, kButton);
  EXPECT_TRUE(c.pageButtonShown);
  EXPECT_FALSE(c.groups[CONSOLE_HEADER].shown);
  int first = -1;
  for (int g = 0; g < CONSOLE_GROUP_COUNT; ++g)
    if (c.groups[size_t(g)].shown && first < 0) first = g;
  ASSERT_GE(first, 0);
  EXPECT_EQ(c.groups[size_t(first)].top, kButton + 8);
}

TEST(ConsoleLayout, CursorRowsInPositionRangeBearingOrder) {
  const auto& items = ConsoleGroupItems(CONSOLE_VESSEL_CURSOR);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].bit, 0);
  EXPECT_EQ(items[1].bit, 2);
  EXPECT_EQ(items[2].bit, 1);
  EXPECT_EQ(items[1].captions[0], "Range:");
}

TEST(ConsoleLayout, DialogUnits) {
  EXPECT_EQ(DialogUnitsToPixelsX(116, 6), 174);
  EXPECT_EQ(DialogUnitsToPixelsY(8, 13), 13);
  EXPECT_EQ(DialogUnitsToPixelsY(14, 13), 23);
}
