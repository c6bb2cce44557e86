#include "app/ui/tools/ZoomAreaTool.h"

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
