#include "app/ui/tools/VesselTool.h"

#include <cfloat>

#include "app/model/ProgramModel.h"
#include "foundation/DateTime.h"
#include "navigation/objects/Vessel.h"

namespace {

// What a cancel restores: where the vessel moved in dead reckoning was, and its dead-reckoning
// start time.
struct tagVesselCancelData {
  tagXY vesselStart{0, 0};
  double drStartTime = 0;
};
tagVesselCancelData g_vesselCancel;

}  // namespace

void CVesselTool::StartPlacing(CVessel* vessel) {
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetDRMode(1);
  SetChartToolState(CHART_TOOL_PLACE_VESSEL);
}

void CVesselTool::StartMoving(CVessel* vessel) {
  if (!vessel->IsDRMode()) return;
  if (!AskToMove("Do you want to move this vessel?")) return;
  tagVesselCancelData& ctx = g_vesselCancel;
  ctx.vesselStart = *vessel->GetDRPosition();
  ctx.drStartTime = vessel->GetDRStartTime();
  vessel->SetDRClockRunning(0);
  vessel->SetDRStartTime(DBL_MAX);
  SetChartToolState(CHART_TOOL_MOVE_VESSEL);
}

void CVesselTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  if (!position) return;
  CVessel* vessel = &Model(view).Vessel();
  if (m_mode == kMoveDeadReckoning) {
    vessel->SetDRPosition(position);
    vessel->SetDRClockRunning(1);
    vessel->SetDRStartTime(GetCurrentTimeValue());
  } else {
    vessel->SetPosition(*position);
  }
  EndTool(view);
}

bool CVesselTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  CVessel* vessel = &Model(view).Vessel();
  if (m_mode == kMoveDeadReckoning)
    vessel->SetDRPosition(&position);
  else
    vessel->SetPosition(position);
  vessel->ComputeRangeRings();
  return true;
}

void CVesselTool::OnCancel(CChartToolView& view) {
  CVessel* vessel = &Model(view).Vessel();
  if (m_mode == kMoveDeadReckoning) {
    // Back, with its clock running again.
    tagVesselCancelData& ctx = g_vesselCancel;
    vessel->SetDRPosition(&ctx.vesselStart);
    vessel->SetDRStartTime(ctx.drStartTime);
    vessel->SetDRClockRunning(1);
  } else {
    vessel->SetDRMode(0);
    vessel->SetActive(0);
    vessel->SetValid(0);
    vessel->SetPosition(tagXY{DBL_MAX, DBL_MAX});
  }
  RedrawViews(view);
}

void CVesselTool::OnReset() { g_vesselCancel = tagVesselCancelData{}; }
