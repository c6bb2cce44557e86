#include "app/ui/tools/ZoomAreaTool.h"

#include "app/ui/ZARNView.h"

void CZoomAreaTool::Toggle(CZARNView& view) {
  if (GetChartToolState() == CHART_TOOL_ZOOM_AREA) {
    SetChartToolState(CHART_TOOL_NONE);
    view.SetCursorMode(CURSOR_NORMAL);
    view.SetLMBMode(LMB_PAN);
  } else {
    view.CancelTool();
    SetChartToolState(CHART_TOOL_ZOOM_AREA);
    view.SetCursorMode(CURSOR_ZOOM_RECT);
    view.SetLMBMode(LMB_ZOOM_RECT);
  }
}

void CZoomAreaTool::OnMouseDown(CZARNView& view, CPoint point, const tagXY*) {
  // The framework's rubber band; the zoom happens when the button goes up.
  view.SetLMBMode(LMB_ZOOM_RECT);
  view.CMapolinView::OnLButtonDown(point);
}

void CZoomAreaTool::OnMouseUp(CZARNView& view, CPoint point, bool wasDown) {
  if (!wasDown) return;
  view.CMapolinView::OnLButtonUp(point);
  SetChartToolState(CHART_TOOL_NONE);
  view.SetLMBMode(LMB_PAN);
  view.SetCursorMode(CURSOR_NORMAL);
}

void CZoomAreaTool::OnCancel(CZARNView& view) { view.SetLMBMode(LMB_PAN); }
