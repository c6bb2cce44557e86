#pragma once
// What the chart views' mouse tools share besides the program-wide tool
// state: the objects under a client point, the choice among several, the
// route point helpers, and the hooks through which the tools open windows of
// other parts of the program. What a cancel puts back each tool keeps itself.
//
// Threads: user-interface thread only.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CZARNDoc;
class CRoute;
class CRouteRunState;
class CWaypoint;

// One object under the cursor: its chart object type code, which object and
// which part of it, and the line offered in the choice list.
struct tagSelectedChartObj {
  int type = 0;
  int index1 = -1;
  int index2 = -1;
  std::string text;
};

// Every object of every layer under the client point, in picking order (the
// program's objects as the document's host holds them).
// endsOnly: point-like parts only (no divider lines, route legs, boundary
// edges or areas).
std::vector<tagSelectedChartObj> CollectChartObjectsAtPoint(CZARNDoc* doc, const CPoint& point,
                                                            bool endsOnly);

// The choice among several candidates: the chosen line (0-based) or -1 when
// cancelled. The default opens the list selection dialog; tests may replace it.
using ChartObjectChooser = std::function<int(const std::vector<std::string>& texts)>;
void SetChartObjectChooser(ChartObjectChooser chooser);
int ChooseChartObject(const std::vector<std::string>& texts);

// Where a building tool's first point starts before the cursor moves: the
// middle of the chart window. Zoomed out until the chart is smaller than its
// window, that middle lies beside the image and is taken all the same, so the
// tool still starts; the point joins the cursor at its first move. False
// without a chart.
bool ToolStartPosition(CZARNDoc* doc, tagXY* position);

// A new point for the route at a position: the route's next free name, the
// route label mode.
CWaypoint NewRoutePoint(const CRoute* route, const tagXY& position);

// A point (of that name) added to the route by add, under the model's lock
// (none without a model): a failure is reported over parent; else the route's passage
// plan goes (it was made for the route without the point) and, for a route
// of the model's database, its points are renamed in order, which the
// database counts. True when added.
class CProgramModel;
class CView;
bool AddRoutePoint(CView* parent, CProgramModel* model, CRouteRunState route,
                   const std::string& name, const std::function<int()>& add);

// The route properties sheet a route built or extended by mouse opens when
// it is finished (the program installs ShowRouteSheet; tests stand in for it;
// unset: the route is treated as if the sheet were cancelled). Returns IDOK
// or IDCANCEL; changed tells whether the sheet changed the route.
using RoutePropertiesFn = std::function<int(CRoute* route, int routeNumber, bool* changed)>;
void SetRoutePropertiesHandler(RoutePropertiesFn fn);
const RoutePropertiesFn& GetRoutePropertiesHandler();

class CChartViewHost;
class QWidget;
// The route properties sheet over the host's objects (the model's passage
// plan, waypoints, vessel, diamonds, GPS, the GPS's port and lock), for the
// route of that 1-based number: IDOK or IDCANCEL; changed set when the route
// was written back.
int ShowRouteSheet(CChartViewHost* host, CRoute* route, int routeNumber, bool* changed,
                   QWidget* parent);

// The database waypoint the move-waypoint tool is moving (1-based; -1:
// none), as the chart tools report it (tools/ChartToolTable.cpp).
struct tagChartToolContext {
  int movingWaypoint = -1;
};
tagChartToolContext ChartToolContext();
