// The tool of each tool state, what the tools report (ChartToolContext) and
// the starts of the chart window's own commands.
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

namespace {

struct tagToolEntry {
  enumChartToolState state;
  CChartTool* tool;
};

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

CChartTool& UnusedTool() {
  static CChartTool unused;
  return unused;
}

}  // namespace

CChartTool& ChartToolFor(enumChartToolState state) {
  for (const tagToolEntry& entry : ToolTable())
    if (entry.state == state) return *entry.tool;
  return UnusedTool();
}

void ResetChartTools() {
  for (const tagToolEntry& entry : ToolTable()) entry.tool->Reset();
}

void ToggleZoomAreaTool(CZARNView& view) { CZoomAreaTool::Toggle(view); }
int StartNewBoundaryTool(CProgramModel& model, const tagXY& position) {
  return CBoundaryTool::Start(model, position);
}
int StartNewRouteTool(CProgramModel& model, const tagXY& position) {
  return CRouteTool::StartNewRoute(model, position);
}
void StartNewDividerTool(CZARNView& view) { CDividerTool::StartNew(view); }
void StartPlacingVesselTool(CVessel* vessel) { CVesselTool::StartPlacing(vessel); }

tagChartToolContext ChartToolContext() { return {CMoveWaypointTool::MovingWaypoint()}; }
