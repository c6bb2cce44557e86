#include "app/ui/tools/AnchorRadiusTool.h"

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

namespace {

// The radius: the distance from the vessel (when its position is known) to
// the position.
void SetRadiusTo(CVessel* vessel, const tagXY& position) {
  const tagXY from = vessel->GetPosition();
  if (from.x == DBL_MAX || from.y == DBL_MAX) return;
  double distance = 0, bearing = 0, reverse = 0;
  CGeodesy geodesy;
  if (geodesy.GetRangeBearing(&from, &position, &distance, &bearing, &reverse, g_nSailingMethod) ==
      1)
    vessel->SetAnchorAlarm(distance);
}

}  // namespace

void CAnchorRadiusTool::Start(CVessel* vessel) {
  tagChartToolContext& ctx = ChartToolContext();
  ctx.anchorRecorded = vessel != nullptr;
  if (vessel) ctx.anchorRadius = vessel->GetAnchorAlarmRadius();
  SetChartToolState(CHART_TOOL_ANCHOR_RADIUS);
}

void CAnchorRadiusTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  CMainFrame* frame = GetMainFrame();
  if (!position || !frame) return;
  SetRadiusTo(frame->GetVessel(), *position);
  EndTool();
}

bool CAnchorRadiusTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  if (CMainFrame* frame = GetMainFrame()) SetRadiusTo(frame->GetVessel(), position);
  return true;
}

void CAnchorRadiusTool::OnCancel(CZARNView&) {
  // The anchor alarm as it was.
  const tagChartToolContext& ctx = ChartToolContext();
  CMainFrame* frame = GetMainFrame();
  if (frame && ctx.anchorRecorded) {
    frame->GetVessel()->SetAnchorAlarm(ctx.anchorRadius);
    UpdateAllChartViews(0);
  }
}
