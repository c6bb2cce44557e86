#include "app/ui/tools/MoveWaypointTool.h"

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

void CMoveWaypointTool::Start(int number, const tagXY* position) {
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  if (waypoints->GetActiveNumber() == number) {
    RefuseActiveWaypoint();
    return;
  }
  if (!AskToMove("Do you want to move this waypoint?")) return;
  CWaypoint* w = waypoints->GetListItemAt(number);
  if (!w) return;
  tagChartToolContext& ctx = ChartToolContext();
  ctx.movingWaypoint = number;
  ctx.waypointStart = w->m_Position;
  CWaypointList::SetModified(true);
  if (position) w->m_Position = *position;
  SetChartToolState(CHART_TOOL_MOVE_WAYPOINT);
  UpdateAllChartViews(0);
}

void CMoveWaypointTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  tagChartToolContext& ctx = ChartToolContext();
  CWaypoint* w = CMainFrame::GetWaypointList()->GetListItemAt(ctx.movingWaypoint);
  if (w && position) w->m_Position = *position;
  CWaypointList::SetModified(true);
  ctx.movingWaypoint = -1;
  EndTool();
}

bool CMoveWaypointTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  if (CWaypoint* w =
          CMainFrame::GetWaypointList()->GetListItemAt(ChartToolContext().movingWaypoint))
    w->m_Position = position;
  return true;
}

void CMoveWaypointTool::OnCancel(CZARNView&) {
  // The waypoint goes back where it was.
  const tagChartToolContext& ctx = ChartToolContext();
  if (CWaypoint* w = CMainFrame::GetWaypointList()->GetListItemAt(ctx.movingWaypoint))
    w->m_Position = ctx.waypointStart;
  UpdateAllChartViews(0);
}
