#include "app/ui/tools/BoundaryMarkTool.h"

#include "app/model/ProgramLists.h"
#include "app/ui/ChartTools.h"
#include "navigation/objects/BoundaryList.h"

void CBoundaryMarkTool::Start(int boundaryNumber, int markNumber, const tagXY* position) {
  if (!AskToMove("Do you want to move this boundary mark?")) return;
  CBoundary* boundary = Lists().boundaries.GetBoundary(boundaryNumber);
  CBoundaryMark* mark = boundary ? boundary->GetMark(markNumber) : nullptr;
  if (!mark) return;
  tagChartToolContext& ctx = ChartToolContext();
  ctx.editingBoundary = boundaryNumber;
  ctx.movingMark = markNumber;
  ctx.markStart = mark->m_Position;
  CBoundaryList::SetModified(true);
  if (position) mark->m_Position = *position;
  SetChartToolState(CHART_TOOL_MOVE_BOUNDARY_MARK);
  RedrawViews();
}

void CBoundaryMarkTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  tagChartToolContext& ctx = ChartToolContext();
  CBoundary* boundary = Lists().boundaries.GetBoundary(ctx.editingBoundary);
  if (boundary && position)
    if (CBoundaryMark* mark = boundary->GetMark(ctx.movingMark)) mark->m_Position = *position;
  ctx.editingBoundary = ctx.movingMark = -1;
  EndTool();
}

bool CBoundaryMarkTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  const tagChartToolContext& ctx = ChartToolContext();
  CBoundary* boundary = Lists().boundaries.GetBoundary(ctx.editingBoundary);
  if (CBoundaryMark* mark = boundary ? boundary->GetMark(ctx.movingMark) : nullptr) {
    mark->m_Position = position;
    CBoundaryList::SetModified(true);
  }
  return true;
}

void CBoundaryMarkTool::OnCancel(CZARNView&) {
  // The mark goes back where it was.
  const tagChartToolContext& ctx = ChartToolContext();
  if (CBoundary* boundary = Lists().boundaries.GetBoundary(ctx.editingBoundary))
    if (CBoundaryMark* mark = boundary->GetMark(ctx.movingMark)) mark->m_Position = ctx.markStart;
  RedrawViews();
}
