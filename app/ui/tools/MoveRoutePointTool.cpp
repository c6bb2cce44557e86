#include "app/ui/tools/MoveRoutePointTool.h"

#include <cfloat>

#include "app/StartupGlobals.h"
#include "app/ui/ChartTools.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "controls/MyMessageBox.h"
#include "foundation/DateTime.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

void CMoveRoutePointTool::Start(int routeNumber, int pointNumber) {
  CRouteList* routes = CMainFrame::GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  if (!route) return;
  if (route->IsActive() && route->GetActivePoint() == pointNumber) {
    RefuseActiveWaypoint();
    return;
  }
  if (!AskToMove("Do you want to move this waypoint?")) return;
  // The frame keeps its own pointer to the plan it shows: that plan stays
  // until the frame lets it go.
  CMainFrame* frame = GetMainFrame();
  if (route->GetPassagePlan() && !(frame && frame->GetPassagePlan() == route->GetPassagePlan()))
    route->DeletePassagePlan();
  CRouteWaypoint* point = route->GetRouteWaypoint(pointNumber);
  tagChartToolContext& ctx = ChartToolContext();
  ctx.movingRoute = routeNumber;
  ctx.movingRoutePoint = pointNumber;
  ctx.routePointStart = point ? point->m_Waypoint.m_Position : tagXY{DBL_MAX, DBL_MAX};
  routes->SetCurrentRoute(routeNumber);
  SetChartToolState(CHART_TOOL_MOVE_ROUTE_POINT);
  UpdateAllChartViews(0);
}

void CMoveRoutePointTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  tagChartToolContext& ctx = ChartToolContext();
  CRouteList* routes = CMainFrame::GetRouteList();
  if (CRoute* route = routes->GetListItemAt(ctx.movingRoute)) {
    CRouteWaypoint point;
    if (position && route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
      point.m_Waypoint.m_Position = *position;
      route->SetRouteWaypoint(point, ctx.movingRoutePoint);
    }
  }
  ctx.movingRoute = ctx.movingRoutePoint = -1;
  routes->SetCurrentRoute(-1);
  EndTool();
}

bool CMoveRoutePointTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  const tagChartToolContext& ctx = ChartToolContext();
  CRoute* route = CMainFrame::GetRouteList()->GetListItemAt(ctx.movingRoute);
  if (!route) return true;
  CRouteWaypoint point;
  if (route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
    point.m_Waypoint.m_Position = position;
    route->SetRouteWaypoint(point, ctx.movingRoutePoint);
  }
  return true;
}

void CMoveRoutePointTool::OnCancel(CZARNView&) {
  // The point goes back where it was.
  const tagChartToolContext& ctx = ChartToolContext();
  CRouteList* routes = CMainFrame::GetRouteList();
  if (CRoute* route = routes->GetListItemAt(ctx.movingRoute)) {
    CRouteWaypoint point;
    if (route->GetRouteWaypointCopy(point, ctx.movingRoutePoint) == 1) {
      point.m_Waypoint.m_Position = ctx.routePointStart;
      route->SetRouteWaypoint(point, ctx.movingRoutePoint);
    }
  }
  routes->SetCurrentRoute(-1);
  UpdateAllChartViews(0);
}
