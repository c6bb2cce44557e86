/*
 * Moves one waypoint of a route with the cursor. Start refuses the active waypoint, asks the user,
 * and records the route, the point and its old position in g_moveRoutePointCancel. From then on
 * each move writes straight into the route in the program's lists, so the route holds provisional
 * positions until a click settles the last one or OnCancel writes the old one back. There is one
 * record, hence one move at a time.
 */
#include "app/ui/tools/MoveRoutePointTool.h"

#include <cfloat>

#include "app/model/ProgramLists.h"
#include "app/model/ProgramModel.h"
#include "navigation/objects/RouteList.h"

namespace {

// What a cancel restores: the route (1-based) whose point is moved, the point and where it was.
struct tagMoveRoutePointCancelData {
  // Both numbers are -1 while no point is being moved.
  int movingRoute = -1;
  int movingRoutePoint = -1;
  tagXY routePointStart{0, 0};
};
tagMoveRoutePointCancelData g_moveRoutePointCancel;

}  // namespace

void CMoveRoutePointTool::Start(CChartToolView& view, int routeNumber, int pointNumber) {
  CRouteList* routes = &Lists(view).routes;
  // Read, and its plan dropped (never saved); the move itself counts.
  const CRouteRunState route = routes->RunStateOf(routeNumber);
  if (!route) return;
  // Only the point an active route is heading for is refused: with point 3 active, point 2 of the
  // same route can still be moved.
  if (route->IsActive() && route->GetActivePoint() == pointNumber) {
    RefuseActiveWaypoint();
    return;
  }
  // Asked before anything is changed, so a no leaves the plan, the cancel record and the tool
  // state as they were.
  if (!AskToMove("Do you want to move this waypoint?")) return;
  // The model keeps its own pointer to the plan the frame shows: that plan
  // stays until the model lets it go.
  const CProgramModel& model = Model(view);
  // A later cancel restores the point's position only; a plan dropped here does not come back.
  if (route->GetPassagePlan() && model.GetPassagePlan() != route->GetPassagePlan())
    route.DeletePassagePlan();
  const CRouteWaypoint* point = route->GetRouteWaypoint(pointNumber);
  tagMoveRoutePointCancelData& ctx = g_moveRoutePointCancel;
  ctx.movingRoute = routeNumber;
  ctx.movingRoutePoint = pointNumber;
  ctx.routePointStart = point ? point->m_Waypoint.m_Position : tagXY{DBL_MAX, DBL_MAX};
  routes->SetCurrentRoute(routeNumber);
  SetChartToolState(CHART_TOOL_MOVE_ROUTE_POINT);
  RedrawViews(view);
}

void CMoveRoutePointTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  tagMoveRoutePointCancelData& ctx = g_moveRoutePointCancel;
  CRouteList* routes = &Lists(view).routes;
  if (CObjectEdit<CRoute> route = routes->Edit(ctx.movingRoute)) {
    CRouteWaypoint point;
    // The waypoint is copied, changed and written back whole, so its other fields survive. A click
    // off the chart has no position and leaves the point where the last move put it, but still
    // ends the tool.
    if (position && route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
      point.m_Waypoint.m_Position = *position;
      route->SetRouteWaypoint(point, ctx.movingRoutePoint);
    }
  }
  ctx.movingRoute = ctx.movingRoutePoint = -1;
  routes->SetCurrentRoute(-1);
  EndTool(view);
}

bool CMoveRoutePointTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  const tagMoveRoutePointCancelData& ctx = g_moveRoutePointCancel;
  CObjectEdit<CRoute> route = Lists(view).routes.Edit(ctx.movingRoute);
  // Even without a route the move counts as handled. True also leaves the panning and redrawing to
  // the view, so nothing is redrawn here.
  if (!route) return true;
  CRouteWaypoint point;
  if (route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
    point.m_Waypoint.m_Position = position;
    route->SetRouteWaypoint(point, ctx.movingRoutePoint);
  }
  return true;
}

void CMoveRoutePointTool::OnCancel(CChartToolView& view) {
  // The point goes back where it was.
  const tagMoveRoutePointCancelData& ctx = g_moveRoutePointCancel;
  CRouteList* routes = &Lists(view).routes;
  if (CObjectEdit<CRoute> route = routes->Edit(ctx.movingRoute)) {
    CRouteWaypoint point;
    if (route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
      point.m_Waypoint.m_Position = ctx.routePointStart;
      route->SetRouteWaypoint(point, ctx.movingRoutePoint);
    }
  }
  // The route stops being the current one before the redraw, so the views are drawn with the final
  // state.
  routes->SetCurrentRoute(-1);
  RedrawViews(view);
}

// Only forgets the record; a point already moved stays where it is.
void CMoveRoutePointTool::OnReset() { g_moveRoutePointCancel = tagMoveRoutePointCancelData{}; }
