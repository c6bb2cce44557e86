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
