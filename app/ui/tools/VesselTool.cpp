#include "app/ui/tools/VesselTool.h"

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

void CVesselTool::StartPlacing(CVessel* vessel) {
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetDRMode(1);
  SetChartToolState(CHART_TOOL_PLACE_VESSEL);
}

void CVesselTool::StartMoving(CVessel* vessel) {
  if (!vessel->IsDRMode()) return;
  if (!AskToMove("Do you want to move this vessel?")) return;
  tagChartToolContext& ctx = ChartToolContext();
  ctx.vesselStart = *vessel->GetDRPosition();
  ctx.drStartTime = vessel->GetDRStartTime();
  vessel->SetDRClockRunning(0);
  vessel->SetDRStartTime(DBL_MAX);
  SetChartToolState(CHART_TOOL_MOVE_VESSEL);
}

void CVesselTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  CMainFrame* frame = GetMainFrame();
  if (!position || !frame) return;
  CVessel* vessel = frame->GetVessel();
  if (m_mode == kMoveDeadReckoning) {
    vessel->SetDRPosition(position);
    vessel->SetDRClockRunning(1);
    vessel->SetDRStartTime(GetCurrentTimeValue());
  } else {
    vessel->SetPosition(*position);
  }
  EndTool();
}

bool CVesselTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  if (CMainFrame* frame = GetMainFrame()) {
    CVessel* vessel = frame->GetVessel();
    if (m_mode == kMoveDeadReckoning)
      vessel->SetDRPosition(&position);
    else
      vessel->SetPosition(position);
    vessel->ComputeRangeRings();
  }
  return true;
}

void CVesselTool::OnCancel(CZARNView&) {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return;
  CVessel* vessel = frame->GetVessel();
  if (m_mode == kMoveDeadReckoning) {
    // Back, with its clock running again.
    tagChartToolContext& ctx = ChartToolContext();
    vessel->SetDRPosition(&ctx.vesselStart);
    vessel->SetDRStartTime(ctx.drStartTime);
    vessel->SetDRClockRunning(1);
  } else {
    vessel->SetDRMode(0);
    vessel->SetActive(0);
    vessel->SetValid(0);
    vessel->SetPosition(tagXY{DBL_MAX, DBL_MAX});
  }
  UpdateAllChartViews(0);
}
