#pragma once
// The popup menus of the chart view's objects: each menu is built on the
// click as a list of items with fixed numbers (1, 2, 3 ..., named in
// ChartMenuIds.h), shown at the cursor and answered with the number of the
// chosen item (0 when dismissed).
// The tracker that shows the menu can be replaced (tests answer a menu with
// an item number and read back what it offered).
//
// Threads: user-interface thread only.
#include <functional>
#include <string>
#include <vector>

#include "app/ui/ChartMenuIds.h"
#include "foundation/Geometry.h"

class QMenu;
class QWidget;

// One line of a popup menu: a command (id > 0), a separator, or a submenu
// with its own items.
struct tagChartMenuItem {
  int id = 0;
  std::string text;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  std::vector<tagChartMenuItem> submenu;

  static tagChartMenuItem Command(int id, std::string text, bool enabled = true,
                                  bool checked = false) {
    tagChartMenuItem item;
    item.id = id;
    item.text = std::move(text);
    item.enabled = enabled;
    item.checked = checked;
    return item;
  }
  static tagChartMenuItem Separator() {
    tagChartMenuItem item;
    item.separator = true;
    return item;
  }
  static tagChartMenuItem Popup(std::string text, std::vector<tagChartMenuItem> items) {
    tagChartMenuItem item;
    item.text = std::move(text);
    item.submenu = std::move(items);
    return item;
  }
};

// The Qt menu of a list of items (owned by the caller); each command's
// action carries its id as data.
QMenu* BuildChartMenu(const std::vector<tagChartMenuItem>& items, QWidget* parent);

// Shows the built menu and returns the chosen id, 0 when dismissed. Unset:
// the menu runs modally at the cursor's position.
using ChartMenuTracker =
    std::function<int(const std::vector<tagChartMenuItem>& items, QMenu* menu)>;
void SetChartMenuTracker(ChartMenuTracker tracker);
// Builds the menu, lets the tracker answer it and returns the chosen id.
int TrackChartMenuItems(const std::vector<tagChartMenuItem>& items, QWidget* parent);

// One line per item, indented two spaces a level, for dumps and tests:
//   <id> <text> enabled=0|1 checked=0|1   ("---" for a separator)
std::string DescribeChartMenu(const std::vector<tagChartMenuItem>& items, int depth = 0);

// The text of the magnetic variation message for a position and a
// declination in radians (east positive): the position, then the variation
// with one decimal, the degree sign and " E" (zero or east) or " W".
std::string FormatMagneticVariationText(const tagXY& position, double declination);
