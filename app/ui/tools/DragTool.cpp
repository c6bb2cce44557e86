#include "app/ui/tools/DragTool.h"

#include "app/ui/ChartToolView.h"
#include "app/ui/ZARNDoc.h"
#include "chartframework/ui/MapolinView.h"

namespace {

// Where the drag began: the client point the button went down on, and the
// chart's centre (chart pixels) then.
struct tagDragCancelData {
  CPoint dragStart;
  CPoint dragStartCentre;
};
tagDragCancelData g_dragCancel;

}  // namespace

void CDragTool::Start(CChartToolView& view, CPoint point) {
  SetChartToolState(CHART_TOOL_DRAG);
  view.SetCursorMode(CURSOR_DRAG);
  TakePointer(view);
  tagDragCancelData& ctx = g_dragCancel;
  ctx.dragStart = point;
  if (CZARNDoc* doc = view.GetDocument(); doc && doc->IsValidChartLoaded())
    doc->GetCentre(&ctx.dragStartCentre);
}

bool CDragTool::OnDrag(CChartToolView& view, CPoint point, bool buttonDown) {
  CZARNDoc* doc = view.GetDocument();
  if (!buttonDown || !doc || doc->GetVesselViewMode() == VESSEL_VIEW_VESSEL_FIXED) return true;
  view.SetCursorMode(CURSOR_DRAG);
  // The chart pixel under the cursor stays the one the button went down on.
  const tagDragCancelData& ctx = g_dragCancel;
  const CPoint centre(ctx.dragStartCentre.x + ctx.dragStart.x - point.x,
                      ctx.dragStartCentre.y + ctx.dragStart.y - point.y);
  if (!(centre == ctx.dragStartCentre)) view.ScrollChartTo(centre);
  return true;
}

void CDragTool::OnMouseUp(CChartToolView& view, CPoint, bool) {
  SetChartToolState(CHART_TOOL_NONE);
  LetGoPointer(view);
  view.Window()->update();
}

void CDragTool::OnReset() { g_dragCancel = tagDragCancelData{}; }
