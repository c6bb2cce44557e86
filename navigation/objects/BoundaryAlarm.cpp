#include "navigation/objects/BoundaryAlarm.h"

#include "navigation/objects/BoundaryList.h"
#include "platform/core/Text.h"

namespace {

struct Bytes {
  uint8_t* insideNow;
  uint8_t* insideBefore;
  uint8_t* raised;
};

Bytes Of(const CBoundary* b, bool vessel) {
  if (vessel) return {&b->m_bVesselInsideNow, &b->m_bVesselInsideBefore, &b->m_bVesselAlarmRaised};
  return {&b->m_bPredictorInsideNow, &b->m_bPredictorInsideBefore, &b->m_bPredictorAlarmRaised};
}

void Describe(BoundaryAlarmResult& r, const CBoundary* b, bool vessel) {
  const bool entry = b->GetAlarmOnEntry() != 0;
  r.boundary = b;
  if (vessel) {
    r.kind = entry ? BOUNDARY_ALARM_VESSEL_ENTRY : BOUNDARY_ALARM_VESSEL_EXIT;
    r.message =
        Format(entry ? "You have entered boundary - \"%s\"." : "You have left boundary - \"%s\".",
               b->m_sName.c_str());
    r.caption = entry ? "Boundary Alarm - Vessel Entry" : "Boundary Alarm - Vessel Exit";
  } else {
    r.kind = entry ? BOUNDARY_ALARM_PROJECTED_ENTRY : BOUNDARY_ALARM_PROJECTED_EXIT;
    r.message = Format(entry ? "The predictor has entered boundary - \"%s\"."
                             : "The predictor has exited boundary - \"%s\".",
                       b->m_sName.c_str());
    r.caption = entry ? "Boundary Alarm - Projected Entry" : "Boundary Alarm - Projected Exit";
  }
}

// Steps for one position; true when a box is to be shown.
bool CheckPosition(CBoundaryList* list, const tagXY* pos, bool vessel, BoundaryAlarmResult& r) {
  const int n = list->GetCount();
  for (int i = 1; i <= n; ++i) {
    const CBoundary* b = list->GetBoundary(i);
    if (b->GetDisplay() != 1) continue;
    const uint8_t inside = b->ContainsGeoPoint(pos, nullptr, false) == 1 ? 1 : 0;
    Bytes s = Of(b, vessel);
    *s.insideNow = inside;
    if (inside == *s.insideBefore) continue;
    *s.insideBefore = inside;
    if (inside != (b->GetAlarmOnEntry() ? 1 : 0)) continue;
    *s.raised = 1;
    for (int k = 1; k <= n; ++k) {
      if (k == i) continue;
      const CBoundary* o = list->GetBoundary(k);
      o->m_bVesselAlarmRaised = o->m_bPredictorAlarmRaised = 0;
    }
    Describe(r, b, vessel);
    return true;
  }
  for (int i = 1; i <= n; ++i) {
    const CBoundary* b = list->GetBoundary(i);
    if (b->GetDisplay() != 1 || *Of(b, vessel).raised != 1) continue;
    if (*Of(b, vessel).insideNow != (b->GetAlarmOnEntry() ? 1 : 0)) return false;
    for (int k = 1; k <= n; ++k)
      if (k != i) *Of(list->GetBoundary(k), vessel).insideBefore = 0;
    Describe(r, b, vessel);
    r.repeated = true;
    return true;
  }
  return false;
}

}  // namespace

BoundaryAlarmResult CheckBoundaryAlarm(CBoundaryList* list, const tagXY* vessel,
                                       const tagXY* predicted) {
  BoundaryAlarmResult r;
  if (!list) return r;
  if (vessel && CheckPosition(list, vessel, true, r)) return r;
  if (predicted && CheckPosition(list, predicted, false, r)) return r;
  for (int i = 1; i <= list->GetCount(); ++i) {
    const CBoundary* b = list->GetBoundary(i);
    if (b->GetDisplay() != 1 && (b->m_bVesselAlarmRaised || b->m_bPredictorAlarmRaised)) {
      b->m_bVesselAlarmRaised = b->m_bPredictorAlarmRaised = 0;
      r.closeBox = true;
    }
  }
  return r;
}

void AcknowledgeBoundaryAlarm(CBoundaryList* list, bool vessel) {
  if (!list) return;
  if (const CBoundary* b = list->FindBoundaryInAlarm(vessel)) {
    if (vessel)
      b->m_bVesselAlarmRaised = 0;
    else
      b->m_bPredictorAlarmRaised = 0;
  }
}
