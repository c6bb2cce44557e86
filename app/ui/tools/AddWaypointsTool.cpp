#include "app/ui/tools/AddWaypointsTool.h"

#include "app/model/ProgramModel.h"
#include "app/ui/ChartToolView.h"
#include "controls/MyMessageBox.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/WaypointList.h"
#include "platform/qt/View.h"

int CAddWaypointsTool::Start(CProgramModel& model, CWaypoint waypoint) {
  const int rc = model.Lists().waypoints.Add(&waypoint);
  if (rc == 1) SetChartToolState(CHART_TOOL_ADD_WAYPOINTS);
  return rc;
}

void CAddWaypointsTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  CWaypointList* waypoints = &Lists(view).waypoints;
  const CWaypoint* last = waypoints->GetListItemAt(waypoints->GetCount());
  if (last && position) waypoints->Edit(last)->m_Position = *position;
  if (g_ProgramOptions.bAllowMultipleWaypoints && last) {
    CWaypoint next = *last;
    waypoints->MakeUniqueWaypointName(next.m_sName);
    if (waypoints->Add(&next) != 1) {
      MemoryErrorMessage(-1, view.Window());
      SetChartToolState(CHART_TOOL_NONE);
    }
  } else {
    SetChartToolState(CHART_TOOL_NONE);
  }
  RedrawViews(view);
}

bool CAddWaypointsTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  CWaypointList* waypoints = &Lists(view).waypoints;
  if (CObjectEdit<CWaypoint> w = waypoints->Edit(waypoints->GetCount())) w->m_Position = position;
  return true;
}

bool CAddWaypointsTool::OnFinish(CChartToolView& view) {
  if (!g_ProgramOptions.bAllowMultipleWaypoints) return false;
  CWaypointList* waypoints = &Lists(view).waypoints;
  waypoints->RemoveAt(waypoints->GetCount());
  return EndTool(view);
}

void CAddWaypointsTool::OnCancel(CChartToolView& view) {
  // The waypoint following the cursor was never placed.
  CWaypointList* waypoints = &Lists(view).waypoints;
  if (waypoints->GetCount() > 0) waypoints->RemoveAt(waypoints->GetCount());
  RedrawViews(view);
}
