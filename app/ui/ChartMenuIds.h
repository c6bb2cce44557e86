#pragma once
// The numbers of the chart view's right-click menus: the kinds of chart
// object the view picks (the type code of an object under the cursor), and
// for each kind's menu the numbers its items answer with. The numbers are
// kept as they are: tests, dumps and the left-click handling use them.
//
// Threads: user-interface thread only.

// The type code of a picked chart object (GetChartObjectTypeName names it).
enum enumChartObjectType : int {
  CHART_OBJECT_NONE = 0,            // no object: the chart itself
  CHART_OBJECT_CANCELLED = 1,       // the choice among several was cancelled
  CHART_OBJECT_DIVIDER_END = 2,     // one end of a divider
  CHART_OBJECT_DIVIDER = 3,         // a divider's line
  CHART_OBJECT_WAYPOINT = 4,        // a database waypoint
  CHART_OBJECT_ROUTE_POINT = 5,     // a route's point
  CHART_OBJECT_ROUTE = 6,           // a route, picked on one of its legs
  CHART_OBJECT_EBL = 7,             // an EBL (no menu)
  CHART_OBJECT_ARPA_TARGET = 8,     // an ARPA (radar) target
  CHART_OBJECT_AIS_TARGET = 9,      // an AIS target
  CHART_OBJECT_VESSEL = 10,         // the own vessel
  CHART_OBJECT_BOUNDARY_MARK = 11,  // a boundary's mark
  CHART_OBJECT_BOUNDARY_EDGE = 12,  // a boundary's edge
  CHART_OBJECT_BOUNDARY = 13,       // a boundary, picked inside it
  CHART_OBJECT_TIDAL_PORT = 14,     // a tidal port
  CHART_OBJECT_TIDAL_DIAMOND = 15,  // a tidal diamond
  CHART_OBJECT_CORRECTION = 16,     // a chart correction
  CHART_OBJECT_NOTE = 17,           // a chart note
  CHART_OBJECT_WRECK = 18,          // a wreck of the frame's search result
};

// The chart's own menu (no object under the cursor).
enum enumChartMenuCommand : int {
  CHART_MENU_PROPERTIES = 1,
  CHART_MENU_MAGNETIC_VARIATION = 3,
  CHART_MENU_ZOOM_IN = 5,
  CHART_MENU_ZOOM_OUT = 6,
  CHART_MENU_CENTRE_ON_VESSEL = 7,  // "Centre On ..." submenu
  CHART_MENU_CENTRE_ON_TARGET = 8,
  CHART_MENU_CENTRE_ON_WAYPOINT = 9,
  CHART_MENU_CENTRE_ON_ROUTE = 10,
  CHART_MENU_CENTRE_ON_BOUNDARY = 11,
  CHART_MENU_CHARTS_AVAILABLE = 12,
  CHART_MENU_CHART_SCALE_IN = 13,
  CHART_MENU_CHART_SCALE_OUT = 14,
};

// A divider (its line or one of its ends).
enum enumDividerMenuCommand : int {
  DIVIDER_MENU_CLEAR = 1,
  DIVIDER_MENU_REVERSE = 2,
  DIVIDER_MENU_COORDINATES = 3,
  DIVIDER_MENU_GREAT_CIRCLE = 4,
};

// A database waypoint, and a route's point (which adds "Add To Route").
enum enumWaypointMenuCommand : int {
  WAYPOINT_MENU_PROPERTIES = 1,
  WAYPOINT_MENU_ACTIVATE = 2,  // "Activate" or "De-activate"
  WAYPOINT_MENU_REMOVE = 3,
  WAYPOINT_MENU_ATTACHMENT_SELECT = 4,  // "Attachment" submenu
  WAYPOINT_MENU_ATTACHMENT_VIEW = 5,
  WAYPOINT_MENU_ADD_BY_MOUSE = 6,  // "Add To Route" submenu (route points)
  WAYPOINT_MENU_ADD_BY_KEYBOARD = 7,
};

// A route, picked on one of its legs.
enum enumRouteMenuCommand : int {
  ROUTE_MENU_PROPERTIES = 1,
  ROUTE_MENU_ACTIVATE = 2,  // "Activate" or "De-activate"
  ROUTE_MENU_HIDE = 3,
  ROUTE_MENU_REMOVE = 4,
  ROUTE_MENU_REVERSE = 5,
  ROUTE_MENU_GREAT_CIRCLE = 6,
  ROUTE_MENU_INSERT_POINT = 7,
};

// An AIS or a radar target: one item, by whether it is the active target.
enum enumAisTargetMenuCommand : int {
  AIS_TARGET_MENU_SET_ACTIVE = 1,
  AIS_TARGET_MENU_DEACTIVATE = 2,
};

// The own vessel.
enum enumVesselMenuCommand : int {
  VESSEL_MENU_PROPERTIES = 1,
  VESSEL_MENU_COURSE_TO_STEER = 2,
  VESSEL_MENU_ANCHOR_ALARM_CREATE = 3,  // anchor alarm submenu
  VESSEL_MENU_ANCHOR_ALARM_DELETE = 4,
  VESSEL_MENU_CHARTS_AVAILABLE = 5,
};

// A boundary's mark, a boundary's edge and a boundary.
enum enumBoundaryMarkMenuCommand : int {
  BOUNDARY_MARK_MENU_PROPERTIES = 1,
  BOUNDARY_MARK_MENU_REMOVE = 2,
};
enum enumBoundaryEdgeMenuCommand : int {
  BOUNDARY_EDGE_MENU_INSERT_MARK = 1,
};
enum enumBoundaryMenuCommand : int {
  BOUNDARY_MENU_PROPERTIES = 1,
  BOUNDARY_MENU_REMOVE = 2,
  BOUNDARY_MENU_HIDE = 3,
  BOUNDARY_MENU_ALARM_ON_ENTRY = 4,
};

// A tidal port and a tidal diamond.
enum enumTidalPortMenuCommand : int {
  TIDAL_PORT_MENU_CURVE = 1,
  TIDAL_PORT_MENU_HIGH_LOW_WATER = 2,
  TIDAL_PORT_MENU_TABLES = 3,
  TIDAL_PORT_MENU_PROPERTIES = 4,
};
enum enumTidalDiamondMenuCommand : int {
  TIDAL_DIAMOND_MENU_SET_AND_DRIFT = 1,
  TIDAL_DIAMOND_MENU_PROPERTIES = 2,
};

// A chart correction ("Properties") and a chart note ("View"): one item
// each, which opens the item.
enum enumChartItemMenuCommand : int {
  CHART_ITEM_MENU_OPEN = 1,
};

// A wreck of the frame's search result.
enum enumWreckMenuCommand : int {
  WRECK_MENU_REPORT = 1,
  WRECK_MENU_PROPERTIES = 2,
};
