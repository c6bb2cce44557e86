#include "app/ui/tools/DragTool.h"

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

void CDragTool::Start(CZARNView& view, CPoint point) {
  SetChartToolState(CHART_TOOL_DRAG);
  view.SetCursorMode(CURSOR_DRAG);
  TakePointer(view);
  tagChartToolContext& ctx = ChartToolContext();
  ctx.dragStart = point;
  if (CZARNDoc* doc = view.GetDocument(); doc && doc->IsValidChartLoaded())
    doc->GetCentre(&ctx.dragStartCentre);
}

bool CDragTool::OnDrag(CZARNView& view, CPoint point, bool buttonDown) {
  CZARNDoc* doc = view.GetDocument();
  if (!buttonDown || !doc || doc->GetVesselViewMode() == VESSEL_VIEW_VESSEL_FIXED) return true;
  view.SetCursorMode(CURSOR_DRAG);
  // The chart pixel under the cursor stays the one the button went down on.
  const tagChartToolContext& ctx = ChartToolContext();
  const CPoint centre(ctx.dragStartCentre.x + ctx.dragStart.x - point.x,
                      ctx.dragStartCentre.y + ctx.dragStart.y - point.y);
  if (!(centre == ctx.dragStartCentre)) view.ScrollChartTo(centre);
  return true;
}

void CDragTool::OnMouseUp(CZARNView& view, CPoint, bool) {
  SetChartToolState(CHART_TOOL_NONE);
  LetGoPointer(view);
  view.update();
}
