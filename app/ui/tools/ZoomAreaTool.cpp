#include "app/ui/tools/ZoomAreaTool.h"

#include "app/ui/ChartToolView.h"
#include "chartframework/ui/MapolinView.h"

void CZoomAreaTool::Toggle(CChartToolView& view) {
  if (GetChartToolState() == CHART_TOOL_ZOOM_AREA) {
    SetChartToolState(CHART_TOOL_NONE);
    view.SetCursorMode(CURSOR_NORMAL);
    view.SetZoomAreaMode(false);
  } else {
    view.CancelTool();
    SetChartToolState(CHART_TOOL_ZOOM_AREA);
    view.SetCursorMode(CURSOR_ZOOM_RECT);
    view.SetZoomAreaMode(true);
  }
}

void CZoomAreaTool::OnMouseDown(CChartToolView& view, CPoint point, const tagXY*) {
  // The framework's rubber band; the zoom happens when the button goes up.
  view.ZoomAreaButton(point, true);
}

void CZoomAreaTool::OnMouseUp(CChartToolView& view, CPoint point, bool wasDown) {
  if (!wasDown) return;
  view.ZoomAreaButton(point, false);
  SetChartToolState(CHART_TOOL_NONE);
  view.SetCursorMode(CURSOR_NORMAL);
}

void CZoomAreaTool::OnCancel(CChartToolView& view) { view.SetZoomAreaMode(false); }
