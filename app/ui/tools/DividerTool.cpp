/*
 * Places the two ends of a new divider, or moves one end of an existing one, always working on the
 * current divider of the view's document. The divider's selected end carries the progress: OnMove
 * writes the cursor position to that end, and OnMouseDown fixes it and selects the next end or
 * none. The starters prepare the divider before they set the tool state. Both modes share
 * g_cancel, though only the moving of an end fills it.
 */
#include "app/ui/tools/DividerTool.h"

#include "app/ui/ChartToolView.h"
#include "app/ui/ZARNDoc.h"
#include "chartframework/ui/MapolinView.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Divider.h"

namespace {

// What a cancel restores: the divider end moved, and where it was.
struct tagCancelData {
  // The end being moved, 0 or 1; with -1 there is none and the position below means nothing.
  int dividerEndStart = -1;
  tagXY dividerEndPosition{0, 0};
};
tagCancelData g_cancel;

}  // namespace

void CDividerTool::StartNew(CChartToolView& view) {
  CDivider divider;
  divider.SetRhumbLine(g_ProgramOptions.nDividersRoutesCmpMode);
  divider.SetDisplayCoordinates(g_ProgramOptions.bDisplayDividerCoords, 0);
  divider.SetDisplayCoordinates(g_ProgramOptions.bDisplayDividerCoords, 1);
  // If the divider cannot be added, the tool state stays as it was, and no tool starts without a
  // divider to place.
  if (view.GetDocument()->GetDividerList().AddDivider(divider) != 1) return;
  SetChartToolState(CHART_TOOL_NEW_DIVIDER);
  view.UpdateDisplay(true);
}

void CDividerTool::StartMovingEnd(CChartToolView& view, int number, int end) {
  CDivider* divider = view.GetDocument()->GetDividerList().SelectDivider(number);
  if (!divider) return;
  divider->SetSelectedEnd(end);
  tagCancelData& ctx = g_cancel;
  ctx.dividerEndStart = end;
  ctx.dividerEndPosition = divider->GetEndPoint(end);
  // Gives OnMouseDown a position to fall back on: a click off the chart brings none, and the end
  // is then set to the one held here.
  view.DividerEndPosition() = ctx.dividerEndPosition;
  view.SetCursorMode(CURSOR_NORMAL);
  SetChartToolState(CHART_TOOL_MOVE_DIVIDER_END);
}

void CDividerTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  view.SetCursorMode(CURSOR_NORMAL);
  CDivider* divider = view.GetDocument()->GetDividerList().GetCurrentDivider();
  if (divider && (divider->GetSelectedEnd() == 0 || divider->GetSelectedEnd() == 1)) {
    tagXY& endPosition = view.DividerEndPosition();
    if (position) endPosition = *position;
    const int end = divider->GetSelectedEnd();
    divider->SetEndPoint(&endPosition, end);
    // A new divider goes from end 0 to end 1 and the tool stays on; its second click ends it. When
    // an existing end is moved, even end 0, the first click ends it.
    if (m_mode == kNewDivider && end == 0) {
      divider->SetSelectedEnd(1);
    } else {
      divider->SetSelectedEnd(DIVIDER_NO_END);
      g_cancel.dividerEndStart = -1;
      SetChartToolState(CHART_TOOL_NONE);
    }
  }
  view.UpdateDisplay(true);
}

bool CDividerTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  view.SetCursorMode(CURSOR_NORMAL);
  CDivider* divider = view.GetDocument()->GetDividerList().GetCurrentDivider();
  if (!divider) return false;
  // The first move of a new divider picks end 0. In the other mode the starter has already
  // selected the end.
  if (m_mode == kNewDivider && divider->GetSelectedEnd() == DIVIDER_NO_END)
    divider->SetSelectedEnd(0);
  if (divider->GetSelectedEnd() == 0 || divider->GetSelectedEnd() == 1)
    divider->SetEndPoint(&position, divider->GetSelectedEnd());
  view.UpdateDisplay(true);
  // The display was updated above, so the view is not asked to pan or redraw.
  return false;
}

void CDividerTool::OnCancel(CChartToolView& view) {
  CZARNDoc* doc = view.GetDocument();
  if (!doc) return;
  if (m_mode == kNewDivider) {  // the divider whose ends were being placed goes
    if (doc->GetDividerList().GetCurrentDivider()) {
      // Dividers are numbered from 1, so the count names the last one; the divider being placed
      // must still be last in the list.
      doc->GetDividerList().RemoveDivider(doc->GetDividerList().GetCount());
      view.UpdateDisplay(true);
    }
    return;
  }
  // The moved end goes back where it was.
  if (CDivider* divider = doc->GetDividerList().GetCurrentDivider()) {
    const tagCancelData& ctx = g_cancel;
    if (ctx.dividerEndStart == 0 || ctx.dividerEndStart == 1)
      divider->SetEndPoint(&ctx.dividerEndPosition, ctx.dividerEndStart);
    divider->SetSelectedEnd(DIVIDER_NO_END);
    view.UpdateDisplay(true);
  }
}

void CDividerTool::OnReset() { g_cancel = tagCancelData{}; }
