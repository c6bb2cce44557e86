#include "app/ui/tools/BoundaryMarkTool.h"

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

void CBoundaryMarkTool::Start(int boundaryNumber, int markNumber, const tagXY* position) {
  if (!AskToMove("Do you want to move this boundary mark?")) return;
  CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(boundaryNumber);
  CBoundaryMark* mark = boundary ? boundary->GetMark(markNumber) : nullptr;
  if (!mark) return;
  tagChartToolContext& ctx = ChartToolContext();
  ctx.editingBoundary = boundaryNumber;
  ctx.movingMark = markNumber;
  ctx.markStart = mark->m_Position;
  CBoundaryList::SetModified(true);
  if (position) mark->m_Position = *position;
  SetChartToolState(CHART_TOOL_MOVE_BOUNDARY_MARK);
  UpdateAllChartViews(0);
}

void CBoundaryMarkTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  tagChartToolContext& ctx = ChartToolContext();
  CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(ctx.editingBoundary);
  if (boundary && position)
    if (CBoundaryMark* mark = boundary->GetMark(ctx.movingMark)) mark->m_Position = *position;
  ctx.editingBoundary = ctx.movingMark = -1;
  EndTool();
}

bool CBoundaryMarkTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  const tagChartToolContext& ctx = ChartToolContext();
  CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(ctx.editingBoundary);
  if (CBoundaryMark* mark = boundary ? boundary->GetMark(ctx.movingMark) : nullptr) {
    mark->m_Position = position;
    CBoundaryList::SetModified(true);
  }
  return true;
}

void CBoundaryMarkTool::OnCancel(CZARNView&) {
  // The mark goes back where it was.
  const tagChartToolContext& ctx = ChartToolContext();
  if (CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(ctx.editingBoundary))
    if (CBoundaryMark* mark = boundary->GetMark(ctx.movingMark)) mark->m_Position = ctx.markStart;
  UpdateAllChartViews(0);
}
