#include "app/ui/tools/MoveWaypointTool.h"

#include "app/model/ProgramLists.h"
#include "app/ui/ChartTools.h"
#include "navigation/objects/WaypointList.h"

void CMoveWaypointTool::Start(int number, const tagXY* position) {
  CWaypointList* waypoints = &Lists().waypoints;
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
  RedrawViews();
}

void CMoveWaypointTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  tagChartToolContext& ctx = ChartToolContext();
  CWaypoint* w = Lists().waypoints.GetListItemAt(ctx.movingWaypoint);
  if (w && position) w->m_Position = *position;
  CWaypointList::SetModified(true);
  ctx.movingWaypoint = -1;
  EndTool();
}

bool CMoveWaypointTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  if (CWaypoint* w = Lists().waypoints.GetListItemAt(ChartToolContext().movingWaypoint))
    w->m_Position = position;
  return true;
}

void CMoveWaypointTool::OnCancel(CZARNView&) {
  // The waypoint goes back where it was.
  const tagChartToolContext& ctx = ChartToolContext();
  if (CWaypoint* w = Lists().waypoints.GetListItemAt(ctx.movingWaypoint))
    w->m_Position = ctx.waypointStart;
  RedrawViews();
}
