#include "app/ui/tools/AddWaypointsTool.h"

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

int CAddWaypointsTool::Start(CWaypoint waypoint) {
  const int rc = CMainFrame::GetWaypointList()->Add(&waypoint);
  if (rc == 1) SetChartToolState(CHART_TOOL_ADD_WAYPOINTS);
  return rc;
}

void CAddWaypointsTool::OnMouseDown(CZARNView& view, CPoint, const tagXY* position) {
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  CWaypoint* last = waypoints->GetListItemAt(waypoints->GetCount());
  if (last && position) {
    last->m_Position = *position;
    CWaypointList::SetModified(true);
  }
  if (g_ProgramOptions.bAllowMultipleWaypoints && last) {
    CWaypoint next = *last;
    waypoints->MakeUniqueWaypointName(next.m_sName);
    if (waypoints->Add(&next) != 1) {
      MemoryErrorMessage(-1, &view);
      SetChartToolState(CHART_TOOL_NONE);
    }
  } else {
    SetChartToolState(CHART_TOOL_NONE);
  }
  UpdateAllChartViews(0);
}

bool CAddWaypointsTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  if (CWaypoint* w = waypoints->GetListItemAt(waypoints->GetCount())) w->m_Position = position;
  return true;
}

bool CAddWaypointsTool::OnFinish(CZARNView&) {
  if (!g_ProgramOptions.bAllowMultipleWaypoints) return false;
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  waypoints->RemoveAt(waypoints->GetCount());
  return EndTool();
}

void CAddWaypointsTool::OnCancel(CZARNView&) {
  // The waypoint following the cursor was never placed.
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  if (waypoints->GetCount() > 0) waypoints->RemoveAt(waypoints->GetCount());
  UpdateAllChartViews(0);
}
