#include "app/ui/tools/RouteTool.h"

#include <string>

#include "app/model/ProgramLists.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartToolView.h"
#include "app/ui/ChartTools.h"
#include "controls/MyMessageBox.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "platform/qt/View.h"
#include "widgets/MessageBox.h"

namespace {

// What a cancel restores: the points of the route an extension began with.
struct tagRouteCancelData {
  int routeCountAtStart = 0;
};
tagRouteCancelData g_routeCancel;

}  // namespace

int CRouteTool::StartNewRoute(CProgramModel& model, const tagXY& position) {
  CRouteList* routes = &model.Lists().routes;
  CRoute route;
  routes->MakeUniqueRouteName(route.m_sName);
  const CWaypoint trailing = NewRoutePoint(&route, position);
  if (route.AppendWaypoint(trailing) != 1 || routes->AddRoute(&route) != 1) return -1;
  routes->SetCurrentRoute(routes->GetCount());
  SetChartToolState(CHART_TOOL_NEW_ROUTE);
  return 1;
}

void CRouteTool::StartExtension(CChartToolView& view, int routeNumber, int pointNumber) {
  CRouteList* routes = &Lists(view).routes;
  // Its plan goes when a point is added (never saved); the points added count.
  const CRouteRunState route = routes->RunStateOf(routeNumber);
  const CRouteWaypoint* picked = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!picked) return;
  const CWaypoint trailing = NewRoutePoint(route.get(), picked->m_Waypoint.m_Position);
  const int countAtStart = route->GetCount();
  const bool before = pointNumber == 1;
  if (!AddRoutePoint(view.Window(), &Model(view), route, trailing.m_sName, [&] {
        CObjectEdit<CRoute> edit = routes->Edit(routeNumber);
        return before ? edit->PrependWaypoint(trailing) : edit->AppendWaypoint(trailing);
      }))
    return;
  g_routeCancel.routeCountAtStart = countAtStart;
  routes->SetCurrentRoute(routeNumber);
  SetChartToolState(before ? CHART_TOOL_EXTEND_ROUTE_BEFORE : CHART_TOOL_EXTEND_ROUTE_AFTER);
  RedrawViews(view);
}

void CRouteTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  CRouteList* routes = &Lists(view).routes;
  CObjectEdit<CRoute> route = routes->Edit(routes->GetCurrentRoute());
  if (!route || !position) return;
  const bool before = m_mode == kExtendBefore;
  const int n = before ? 1 : route->GetCount();
  CRouteWaypoint point;
  if (route->GetRouteWaypointCopy(point, n) == 1) {
    point.m_Waypoint.m_Position = *position;
    route->SetRouteWaypoint(point, n);
  }
  CWaypoint added;
  route->MakeUniqueWaypointName(added.m_sName);
  added.m_nLabelMode = g_ProgramOptions.nRouteLabelMode;
  added.m_Position = *position;
  const int result = before ? route->PrependWaypoint(added) : route->AppendWaypoint(added);
  if (result != 1) {
    if (result == -1)
      MemoryErrorMessage(-1, view.Window());
    else
      ErrorMessageBox(Format("Failed to add waypoint - \"%s\" to route.", added.m_sName.c_str()),
                      nullptr, 0x300010);
  }
  RedrawViews(view);
}

bool CRouteTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  CRouteList* routes = &Lists(view).routes;
  CObjectEdit<CRoute> route = routes->Edit(routes->GetCurrentRoute());
  if (!route) return true;
  const int n = m_mode == kExtendBefore ? 1 : route->GetCount();
  CRouteWaypoint point;
  if (route->GetRouteWaypointCopy(point, n) == 1) {
    point.m_Waypoint.m_Position = position;
    route->SetRouteWaypoint(point, n);
  }
  return true;
}

bool CRouteTool::OnFinish(CChartToolView& view) {
  EndRouteBuilding(view);
  return true;
}

void CRouteTool::OnCancel(CChartToolView& view) {
  if (m_mode == kNewRoute) {  // a new route keeps the points placed, if enough
    CancelRouteBuilding(view);
    return;
  }
  // A route extension: the trailing and added points go.
  CRouteList* routes = &Lists(view).routes;
  if (CObjectEdit<CRoute> route = routes->Edit(routes->GetCurrentRoute())) {
    const int start = g_routeCancel.routeCountAtStart;
    const int count = route->GetCount();
    const int added = count - start;
    if (added > 0) {
      if (m_mode == kExtendBefore)
        route->DeleteWaypointRange(1, added);
      else
        route->DeleteWaypointRange(start + 1, count);
    }
  }
  routes->SetCurrentRoute(-1);
  RedrawViews(view);
}

void CRouteTool::EndRouteBuilding(CChartToolView& view) {
  const bool extension = m_mode != kNewRoute;
  const bool before = m_mode == kExtendBefore;
  CRouteList* routes = &Lists(view).routes;
  const int n = routes->GetCurrentRoute();
  CObjectEdit<CRoute> route = routes->Edit(n);
  SetChartToolState(CHART_TOOL_NONE);
  if (!route) {
    routes->SetCurrentRoute(-1);
    RedrawViews(view);
    return;
  }
  route->DeleteWaypoint(before ? 1 : route->GetCount(), true);
  RedrawViews(view);

  int answer = IDCANCEL;
  bool changed = false;
  bool sheetShown = false;
  if (extension || route->GetCount() >= 2) {
    if (const RoutePropertiesFn& sheet = GetRoutePropertiesHandler()) {
      answer = sheet(route.get(), n, &changed);
      sheetShown = true;
    }
  }
  if (answer == IDOK) {
    if (changed) RedrawViews(view);
  } else {
    int result = 1;
    if (extension) {
      const int count = route->GetCount();
      const int added = count - g_routeCancel.routeCountAtStart;
      if (added > 0)
        result = before ? route->DeleteWaypointRange(1, added)
                        : route->DeleteWaypointRange(g_routeCancel.routeCountAtStart + 1, count);
    } else {
      // A route just drawn is not thrown away on a Cancel without a question:
      // No keeps it as drawn.
      const std::string question =
          "Delete the route \"" + route->m_sName +
          "\" you have just drawn?\n\nYes deletes it; No keeps it as drawn.";
      if (sheetShown && AppYesNoBox(question, nullptr, MB_ICONQUESTION) != IDYES) {
        routes->SetCurrentRoute(-1);
        RedrawViews(view);
        return;
      }
      result = routes->DeleteRoute(n);
    }
    if (result == -1)
      MemoryErrorMessage(-1, view.Window());
    else if (result != 1)
      ErrorMessageBox("Failed to remove route from route database.", nullptr, 0x300010);
    RedrawViews(view);
  }
  routes->SetCurrentRoute(-1);
}

void CRouteTool::CancelRouteBuilding(CChartToolView& view) {
  CRouteList* routes = &Lists(view).routes;
  const int n = routes->GetCurrentRoute();
  if (CObjectEdit<CRoute> route = routes->Edit(n)) {
    int result = 1;
    if (route->GetCount() < 3) {
      // One placed point and the one that followed the cursor, or less: the
      // route goes, and the model lets go of its passage plan first.
      CProgramModel& model = Model(view);
      if (route->GetPassagePlan() && model.GetPassagePlan() == route->GetPassagePlan())
        model.PassagePlan() = nullptr;
      result = routes->DeleteRoute(n);
      if (result == -1)
        MemoryErrorMessage(-1, view.Window());
      else if (result != 1)
        ErrorMessageBox("Failed to remove route from route database.", nullptr, 0x300010);
    } else {
      // The points placed stay; only the one that followed the cursor goes.
      result = route->DeleteWaypoint(route->GetCount(), true);
      if (result == -1)
        MemoryErrorMessage(-1, view.Window());
      else if (result != 1)
        ErrorMessageBox("Failed to remove waypoint from route.", nullptr, 0x300010);
    }
  }
  routes->SetCurrentRoute(-1);
  RedrawViews(view);
}

void CRouteTool::OnReset() { g_routeCancel = tagRouteCancelData{}; }
