/*
 * Turns the option masks and control sizes into the place of each box and row on the console's
 * current page. CalcConsoleGroupHeights must run first, since AssignConsolePages spreads the
 * groups by those heights, and LayoutConsoleColumn then places the groups whose page is the
 * current one. tagConsolePages carries the results from step to step and has to be measured again
 * when options or metrics change. Measuring and placing use the same item tables, masks and gaps,
 * so a shown box is as high as its measured height.
 */
#include "console/ConsoleLayout.h"

#include <cmath>

#include "platform/core/Text.h"

namespace {

using Items = std::vector<tagConsoleItem>;
const std::vector<std::string> kPosition{"Lat:", "Lon:"};

// The vessel and the second GPS share this table, so a change here alters the rows of both groups.
const Items& MotionItems() {
  static const Items items{{0, kPosition}, {1, {"Course:"}}, {2, {"Speed:"}},
                           {3, {"COG:"}},  {4, {"SOG:"}},    {5, {"Hdg:"}}};
  return items;
}

}  // namespace

// Vector order is display order, while bit is the place in the mask, and the two can differ: the
// cursor group shows Range (bit 2) above Bearing (bit 1). The returned tables are static, so
// references to them and the item indexes kept in tagConsoleRowPlace stay valid.
const std::vector<tagConsoleItem>& ConsoleGroupItems(int group) {
  static const Items none;
  static const Items cursor{{0, kPosition}, {2, {"Range:"}}, {1, {"Bng:"}}};
  static const Items waypoint{{0, {"Name:"}},  {1, kPosition}, {2, {"Bng:"}},
                              {3, {"Range:"}}, {4, {"VMG:"}},  {5, {"TTG:"}},
                              {6, {"ETA:"}},   {7, {"XTE:"}},  {8, {"Steer:"}}};
  static const Items tide{{0, {"Set:"}}, {1, {"Drift:"}}};
  static const Items target{{0, {"Name:"}}, {1, kPosition}, {2, {"Bng:"}}, {3, {"Range:"}},
                            {4, {"COG:"}},  {5, {"SOG:"}},  {6, {"Hdg:"}}};
  static const Items ais{
      {0, {"MMSI:"}},     {1, {"IMO:"}},    {2, {"Call Sign:"}}, {3, {"Name:"}},
      {4, {"Type:"}},     {5, {"Status:"}}, {6, {"Update:"}},    {7, kPosition},
      {8, {"Accuracy:"}}, {9, {"Nav:"}},    {10, {"SOG:"}},      {11, {"COG:"}},
      {12, {"ROT:"}},     {13, {"Gyro:"}},  {14, {"Length:"}},   {15, {"Width:"}},
      {16, {"Draft:"}},   {17, {"Dest:"}},  {18, {"ETA:"}}};
  switch (group) {
    case CONSOLE_VESSEL:
    case CONSOLE_SECOND_GPS:
      return MotionItems();
    case CONSOLE_VESSEL_CURSOR:
      return cursor;
    case CONSOLE_ACTIVE_WAYPOINT:
      return waypoint;
    case CONSOLE_TIDE:
      return tide;
    case CONSOLE_ACTIVE_TARGET:
      return target;
    case CONSOLE_AIS_TARGET:
      return ais;
    default:
      return none;
  }
}

int32_t ConsoleGroupMask(const tagConsoleOptions& o, int group) {
  switch (group) {
    case CONSOLE_VESSEL:
      return o.vesselMask;
    case CONSOLE_SECOND_GPS:
      return o.secondGpsMask;
    case CONSOLE_VESSEL_CURSOR:
      return o.vesselCursorMask;
    case CONSOLE_ACTIVE_WAYPOINT:
      return o.activeWaypointMask;
    case CONSOLE_TIDE:
      return o.tideMask;
    case CONSOLE_ACTIVE_TARGET:
      return o.activeTargetMask;
    case CONSOLE_AIS_TARGET:
      return o.aisTargetMask;
    default:
      // All bits set, so the header passes a test for an empty mask.
      return -1;
  }
}

const char* ConsoleGroupCaption(int group) {
  // Indexed by enumConsoleGroup, so the order here must follow the enum.
  static const char* const kCaptions[CONSOLE_GROUP_COUNT] = {
      "Navigation Status", "Vessel", "2nd GPS",       "Vessel Cursor",
      "Active Waypoint",   "Tide",   "Active Target", "Active Target"};
  return group >= 0 && group < CONSOLE_GROUP_COUNT ? kCaptions[group] : "";
}

int CalcConsoleGroupHeight(int group, int32_t mask, const tagConsoleMetrics& m) {
  if (group == CONSOLE_HEADER)
    return kConsoleGroupTop + m.statusHeight + kConsoleRowGap + m.ageHeight + kConsoleGroupBottom;
  if (mask == 0) return 0;
  const int rowHeight = group == CONSOLE_AIS_TARGET ? m.aisRowHeight : m.rowHeight;
  int rows = 0;
  for (const tagConsoleItem& item : ConsoleGroupItems(group))
    if (mask & (int32_t(1) << item.bit)) rows += int(item.captions.size());
  // A mask can be nonzero and still match no item; without this test the group would take up its
  // bare gaps.
  if (rows == 0) return 0;
  // There is one gap fewer than rows. The vessel group with mask 0x3F has 7 rows, so at 13 pixels
  // a row it is 16 + 91 + 36 + 10 = 153 high.
  return kConsoleGroupTop + rows * rowHeight + (rows - 1) * kConsoleRowGap + kConsoleGroupBottom;
}

void CalcConsoleGroupHeights(const tagConsoleOptions& options, const tagConsoleMetrics& m,
                             tagConsolePages* pages) {
  // Cleared first, so measuring the same record again does not add to the old total.
  pages->total = 0;
  for (int g = 0; g < CONSOLE_GROUP_COUNT; ++g) {
    pages->heights[size_t(g)] = CalcConsoleGroupHeight(g, ConsoleGroupMask(options, g), m);
    pages->total += pages->heights[size_t(g)];
  }
}

// Fills pages in group order and never goes back to an earlier one. With heights 71, 153, 0, 96
// and 210, a bar of 352 and a button of 23, the first budget is 352 - 31 = 321. The first four
// groups leave 1, so the fifth opens page 2 with 352 - 31 - 210 = 111 left.
void AssignConsolePages(int barHeight, int pageButtonHeight, tagConsolePages* p) {
  const int buttonRoom = pageButtonHeight + 8;
  int budget = barHeight;
  if (barHeight < p->total) budget -= buttonRoom;
  int page = 1;
  for (int g = CONSOLE_HEADER; g < CONSOLE_AIS_TARGET; ++g) {
    const int h = p->heights[size_t(g)];
    if (h < budget) {
      p->pages[size_t(g)] = page;
      budget -= h;
    } else {
      p->pages[size_t(g)] = ++page;
      budget = barHeight - buttonRoom - h;
    }
  }
  const int ais = p->heights[CONSOLE_AIS_TARGET];
  p->pages[CONSOLE_AIS_TARGET] = ais < budget ? page : page + 1;
  // Page numbers never fall along the groups, so the page of the last group is also the number of
  // pages.
  p->pageCount = p->pages[CONSOLE_AIS_TARGET];
  // currentPage survives from earlier calls, so it is brought into range here before a layout
  // compares group pages with it.
  if (p->currentPage > p->pageCount) p->currentPage = p->pageCount;
  if (p->currentPage < 1) p->currentPage = 1;
}

std::string ConsolePageButtonText(const std::string& word, int page, int pageCount) {
  // Tested first, so a middle page also points forward and "<<" is left for the end of several
  // pages.
  if (page < pageCount) return Format("%s %d %s", word.c_str(), page, ">>");
  if (pageCount < 2) return Format("%s %d", word.c_str(), page);
  return Format("%s %d %s", word.c_str(), page, "<<");
}

tagConsoleColumn LayoutConsoleColumn(const tagConsoleOptions& options, const tagConsoleMetrics& m,
                                     const tagConsolePages& pages, int pageButtonHeight) {
  tagConsoleColumn c;
  int y = 0;
  // pageCount starts at INT_MIN, so a record that has not been through AssignConsolePages gets no
  // button.
  if (pages.pageCount > 1) {
    c.pageButtonShown = true;
    y = pageButtonHeight + 8;
  }
  const int current = pages.currentPage;
  tagConsoleGroupPlace& header = c.groups[CONSOLE_HEADER];
  if (pages.pages[CONSOLE_HEADER] == current) {
    header.shown = true;
    header.top = y;
    header.statusY = y + kConsoleGroupTop;
    header.ageY = header.statusY + m.statusHeight + kConsoleRowGap;
    header.bottom = header.ageY + m.ageHeight + kConsoleGroupBottom;
    y = header.bottom;
  }
  for (int g = CONSOLE_VESSEL; g < CONSOLE_GROUP_COUNT; ++g) {
    tagConsoleGroupPlace& place = c.groups[size_t(g)];
    const int32_t mask = ConsoleGroupMask(options, g);
    // Skipping leaves y alone, so the next shown group closes up to the one before it.
    if (pages.pages[size_t(g)] != current || mask == 0) continue;
    const int rowHeight = g == CONSOLE_AIS_TARGET ? m.aisRowHeight : m.rowHeight;
    place.top = y;
    int rowY = y + kConsoleGroupTop;
    // -1 means no row placed yet: the first row then keeps the top gap, and later rows step down
    // from the one before.
    int last = -1;
    const auto& items = ConsoleGroupItems(g);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!(mask & (int32_t(1) << items[i].bit))) continue;
      for (size_t r = 0; r < items[i].captions.size(); ++r) {
        if (last >= 0) rowY = last + rowHeight + kConsoleRowGap;
        // Stores the index into ConsoleGroupItems, not the mask bit; in the cursor group index 1
        // is bit 2.
        place.rows.push_back({int(i), int(r), rowY});
        last = rowY;
      }
    }
    if (place.rows.empty()) continue;  // bits outside the group's items only
    place.shown = true;
    place.bottom = last + rowHeight + kConsoleGroupBottom;
    y = place.bottom;
  }
  return c;
}

// Horizontal dialog units are quarters of the average character width and vertical ones eighths of
// its height. Multiplying as double before dividing keeps the fraction for the rounding: 14 units
// at height 13 are 22.75, so 23 pixels.
int DialogUnitsToPixelsX(int units, int baseX) {
  return int(std::lround(double(units) * baseX / 4.0));
}
int DialogUnitsToPixelsY(int units, int baseY) {
  return int(std::lround(double(units) * baseY / 8.0));
}
