// The tool of each tool state, what the tools report (ChartToolContext) and
// the starts of the chart window's own commands.
#include "app/ui/tools/ChartToolTable.h"

#include <span>

#include "app/ui/ChartTools.h"
#include "app/ui/tools/AddWaypointsTool.h"
#include "app/ui/tools/AnchorRadiusTool.h"
#include "app/ui/tools/BoundaryMarkTool.h"
#include "app/ui/tools/BoundaryTool.h"
#include "app/ui/tools/ChartTool.h"
#include "app/ui/tools/DividerTool.h"
#include "app/ui/tools/DragTool.h"
#include "app/ui/tools/EblTool.h"
#include "app/ui/tools/MoveRoutePointTool.h"
#include "app/ui/tools/MoveWaypointTool.h"
#include "app/ui/tools/PickTool.h"
#include "app/ui/tools/RouteTool.h"
#include "app/ui/tools/VesselTool.h"
#include "app/ui/tools/WreckAreaTool.h"
#include "app/ui/tools/ZoomAreaTool.h"
#include "navigation/objects/Waypoint.h"

namespace {

// Pairs a tool state with the tool that serves it. The pointer does not own: the tools are statics
// of ToolTable.
struct tagToolEntry {
  enumChartToolState state;
  CChartTool* tool;
};

// The tools are built on the first call and live until the program exits, so the returned span
// stays valid. Modes of one class, such as the two divider tools, are separate objects, while both
// EBL states share one, so the 20 states map to 19 tools. A new state needs an entry here, or For
// answers with UnusedTool.
std::span<const tagToolEntry> ToolTable() {
  static CPickTool pick;
  static CZoomAreaTool zoomArea;
  static CDragTool drag;
  static CDividerTool newDivider(CDividerTool::kNewDivider);
  static CDividerTool moveDividerEnd(CDividerTool::kMoveEnd);
  static CEblTool ebl;
  static CBoundaryTool boundary;
  static CBoundaryMarkTool boundaryMark;
  static CAddWaypointsTool addWaypoints;
  static CRouteTool newRoute(CRouteTool::kNewRoute);
  static CMoveWaypointTool moveWaypoint;
  static CRouteTool extendBefore(CRouteTool::kExtendBefore);
  static CRouteTool extendAfter(CRouteTool::kExtendAfter);
  static CMoveRoutePointTool moveRoutePoint;
  static CVesselTool placeVessel(CVesselTool::kPlace);
  static CVesselTool moveVessel(CVesselTool::kMoveDeadReckoning);
  static CAnchorRadiusTool anchorRadius;
  static CWreckAreaTool wreckCentre(CWreckAreaTool::kCentre);
  static CWreckAreaTool wreckRadius(CWreckAreaTool::kRadius);
  static const tagToolEntry kTools[] = {
      {CHART_TOOL_NONE, &pick},
      {CHART_TOOL_ZOOM_AREA, &zoomArea},
      {CHART_TOOL_DRAG, &drag},
      {CHART_TOOL_NEW_DIVIDER, &newDivider},
      {CHART_TOOL_MOVE_DIVIDER_END, &moveDividerEnd},
      {CHART_TOOL_EBL_FROM_VESSEL, &ebl},
      {CHART_TOOL_EBL_FIXED, &ebl},
      {CHART_TOOL_NEW_BOUNDARY, &boundary},
      {CHART_TOOL_MOVE_BOUNDARY_MARK, &boundaryMark},
      {CHART_TOOL_ADD_WAYPOINTS, &addWaypoints},
      {CHART_TOOL_NEW_ROUTE, &newRoute},
      {CHART_TOOL_MOVE_WAYPOINT, &moveWaypoint},
      {CHART_TOOL_EXTEND_ROUTE_BEFORE, &extendBefore},
      {CHART_TOOL_EXTEND_ROUTE_AFTER, &extendAfter},
      {CHART_TOOL_MOVE_ROUTE_POINT, &moveRoutePoint},
      {CHART_TOOL_PLACE_VESSEL, &placeVessel},
      {CHART_TOOL_MOVE_VESSEL, &moveVessel},
      {CHART_TOOL_ANCHOR_RADIUS, &anchorRadius},
      {CHART_TOOL_WRECK_AREA_CENTRE, &wreckCentre},
      {CHART_TOOL_WRECK_AREA_RADIUS, &wreckRadius},
  };
  return kTools;
}

// A plain CChartTool with the base's defaults: it takes the pointer on a move but moves nothing,
// and a click ends it through EndTool. With it, For can return a reference for a state that has no
// entry.
CChartTool& UnusedTool() {
  static CChartTool unused;
  return unused;
}

}  // namespace

namespace {

// Looks up the running tool by state and forwards each start to a static starter of the tool's
// class, so callers need only the CChartToolBox interface.
class CChartToolTable final : public CChartToolBox {
 public:
  CChartTool& For(enumChartToolState state) override {
    for (const tagToolEntry& entry : ToolTable())
      if (entry.state == state) return *entry.tool;
    return UnusedTool();
  }
  void ResetAll() override {
    // The shared EBL tool is reset twice, and both divider tools clear the same record; the second
    // reset changes nothing.
    for (const tagToolEntry& entry : ToolTable()) entry.tool->Reset();
  }
  void ToggleZoomArea(CChartToolView& view) override { CZoomAreaTool::Toggle(view); }
  int StartNewBoundary(CProgramModel& model, const tagXY& position) override {
    return CBoundaryTool::Start(model, position);
  }
  int StartNewRoute(CProgramModel& model, const tagXY& position) override {
    return CRouteTool::StartNewRoute(model, position);
  }
  // The starter sets the tool state itself once the divider is added, so no table entry has to be
  // selected here.
  void StartNewDivider(CChartToolView& view) override { CDividerTool::StartNew(view); }
  void StartPlacingVessel(CVessel* vessel) override { CVesselTool::StartPlacing(vessel); }
  void StartAnchorRadius(CVessel* vessel) override { CAnchorRadiusTool::Start(vessel); }
  void StartRouteExtension(CChartToolView& view, int route, int point) override {
    CRouteTool::StartExtension(view, route, point);
  }
  int StartAddWaypoints(CProgramModel& model, const CWaypoint& waypoint) override {
    return CAddWaypointsTool::Start(model, waypoint);
  }
  int StartNewEbl(CProgramModel& model, bool vesselAttached) override {
    // Passes on the starter's answer; with anything but 1 the tool state has not been changed.
    return CEblTool::Start(model, vesselAttached);
  }
  void StartWreckArea(CChartToolView* view) override { CWreckAreaTool::Start(view); }
};

}  // namespace

// The table is made on the first call and shared by all callers. The protected destructor of
// CChartToolBox keeps them from deleting it through the reference.
CChartToolBox& ChartToolTable() {
  static CChartToolTable table;
  return table;
}

// Asks for the moving waypoint at each call, so a context kept from earlier does not follow a move
// that starts or ends later.
tagChartToolContext ChartToolContext() { return {CMoveWaypointTool::MovingWaypoint()}; }
