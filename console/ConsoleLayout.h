#pragma once
// The console's column of groups: which rows each group has, how high each
// group is with the items that are switched on, which page each group goes
// on when the bar is too short, and where every box and row goes.
// Heights and positions are pixels.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "console/ConsoleOptions.h"

enum enumConsoleGroup {
  CONSOLE_HEADER = 0,
  CONSOLE_VESSEL = 1,
  CONSOLE_SECOND_GPS = 2,
  CONSOLE_VESSEL_CURSOR = 3,
  CONSOLE_ACTIVE_WAYPOINT = 4,
  CONSOLE_TIDE = 5,
  CONSOLE_ACTIVE_TARGET = 6,
  CONSOLE_AIS_TARGET = 7,
  CONSOLE_GROUP_COUNT = 8
};

// One switchable item of a group: its bit and its rows' captions (a position
// is two rows, "Lat:" above "Lon:").
struct tagConsoleItem {
  int bit;
  std::vector<std::string> captions;
};
// The items of a group in display order (the header has none).
const std::vector<tagConsoleItem>& ConsoleGroupItems(int group);
// The mask of a group in the record (the header: -1, always shown).
int32_t ConsoleGroupMask(const tagConsoleOptions& options, int group);
// The group box caption the template gives a group.
const char* ConsoleGroupCaption(int group);

// Gaps of a group box: above the first row, between rows, below the last.
constexpr int kConsoleGroupTop = 16;
constexpr int kConsoleRowGap = 6;
constexpr int kConsoleGroupBottom = 10;

// The measured sizes of the controls the heights come from.
struct tagConsoleMetrics {
  int statusHeight = 0;
  int ageHeight = 0;
  int rowHeight = 0;     // caption cell height of every group but the AIS one
  int aisRowHeight = 0;  // caption cell height of the AIS group
};

// Height of one group with the mask's items switched on: 0 for a mask of 0.
int CalcConsoleGroupHeight(int group, int32_t mask, const tagConsoleMetrics& m);

struct tagConsolePages {
  std::array<int, CONSOLE_GROUP_COUNT> heights{};
  int total = 0;
  std::array<int, CONSOLE_GROUP_COUNT> pages{1, 1, 1, 1, 1, 1, 1, 1};
  int pageCount = INT_MIN;
  int currentPage = 1;
};

// Measures every group and the total.
void CalcConsoleGroupHeights(const tagConsoleOptions& options, const tagConsoleMetrics& m,
                             tagConsolePages* pages);

// Gives each group its page for a bar of the height, with a page button of
// the height at the top while there is more than one page. A group fits when
// its height is strictly less than the space left. Each page after the first
// has the bar's height less the page button's room, so no group is placed
// past the bottom edge unless it is taller than a whole page. The current
// page comes back to the last page when there are fewer pages now.
void AssignConsolePages(int barHeight, int pageButtonHeight, tagConsolePages* pages);

// "Page 1 >>", "Page 2 <<" or, with one page, "Page 1".
std::string ConsolePageButtonText(const std::string& word, int page, int pageCount);

// Where the rows and boxes of the shown page go.
struct tagConsoleRowPlace {
  int item = 0;  // index into ConsoleGroupItems
  int row = 0;   // row of the item
  int y = 0;
};
struct tagConsoleGroupPlace {
  bool shown = false;
  int top = 0;
  int bottom = 0;
  std::vector<tagConsoleRowPlace> rows;  // only the switched-on items' rows
  int statusY = 0, ageY = 0;             // header only
};
struct tagConsoleColumn {
  bool pageButtonShown = false;
  int pageButtonY = 4;
  std::array<tagConsoleGroupPlace, CONSOLE_GROUP_COUNT> groups;
};
tagConsoleColumn LayoutConsoleColumn(const tagConsoleOptions& options, const tagConsoleMetrics& m,
                                     const tagConsolePages& pages, int pageButtonHeight);

// Dialog units to pixels for a font whose average character is baseX wide
// and baseY high (rounded half away from zero).
int DialogUnitsToPixelsX(int units, int baseX);
int DialogUnitsToPixelsY(int units, int baseY);
