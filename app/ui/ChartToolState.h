#pragma once
// The program-wide chart tool state: which mouse tool is in progress,
// shared by every chart view (a tool started in one chart window goes on in
// whichever chart view receives the clicks). Commands start a tool through
// its class's starter (app/ui/tools), which creates the object it builds
// and sets the state; the chart view's mouse handlers, Escape and
// CZARNView::CancelTool end it.
//
// The numbers are kept as they are: the chart library's own left-button
// modes (0 normal, 1 zoom into area, 3 dragging) share 0, 1 and 3, and the
// gaps (2, 13, 20 to 23) are states no tool uses.
//
// Threads: user-interface thread only.

enum enumChartToolState : int {
  CHART_TOOL_NONE = 0,                  // a click picks the object under the cursor
  CHART_TOOL_ZOOM_AREA = 1,             // zoom into area (rubber band)
  CHART_TOOL_DRAG = 3,                  // dragging the chart
  CHART_TOOL_NEW_DIVIDER = 4,           // placing the two ends of a new divider
  CHART_TOOL_MOVE_DIVIDER_END = 5,      // moving one end of a divider
  CHART_TOOL_EBL_FROM_VESSEL = 6,       // a new EBL attached to the vessel
  CHART_TOOL_EBL_FIXED = 7,             // a new fixed EBL
  CHART_TOOL_NEW_BOUNDARY = 8,          // adding the marks of a new boundary
  CHART_TOOL_MOVE_BOUNDARY_MARK = 9,    // moving a boundary mark
  CHART_TOOL_ADD_WAYPOINTS = 10,        // adding database waypoints
  CHART_TOOL_NEW_ROUTE = 11,            // adding the points of a new route
  CHART_TOOL_MOVE_WAYPOINT = 12,        // moving a database waypoint
  CHART_TOOL_EXTEND_ROUTE_BEFORE = 14,  // adding points before a route's first point
  CHART_TOOL_EXTEND_ROUTE_AFTER = 15,   // adding points after a route's last point
  CHART_TOOL_MOVE_ROUTE_POINT = 16,     // moving a route point
  CHART_TOOL_PLACE_VESSEL = 17,         // placing the vessel
  CHART_TOOL_MOVE_VESSEL = 18,          // moving the vessel in dead reckoning mode
  CHART_TOOL_ANCHOR_RADIUS = 19,        // setting the anchor alarm radius
  CHART_TOOL_WRECK_AREA_CENTRE = 24,    // wreck search by area: waiting for the centre
  CHART_TOOL_WRECK_AREA_RADIUS = 25,    // wreck search by area: dragging the radius
};

// The state (initially CHART_TOOL_NONE). SetChartToolState stores the state
// and returns it; a change of state also ends any hold a tool has on the
// pointer (CChartTool::ReleasePointer).
enumChartToolState GetChartToolState();
enumChartToolState SetChartToolState(enumChartToolState state);
