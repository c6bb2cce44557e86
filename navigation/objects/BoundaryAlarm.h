#pragma once
// The boundary alarm: evaluated by the main frame on every new position.
// Each displayed boundary tests the vessel (and, with the predictor on, the
// predicted) position and keeps its inside and alarm state bytes; the check
// says which alarm box to show, or that an open one is to be closed.
//
// Threads: window thread only.
#include <string>

#include "foundation/Geometry.h"

class CBoundary;
class CBoundaryList;

enum enumBoundaryAlarmKind {
  BOUNDARY_ALARM_NONE = 0,
  BOUNDARY_ALARM_VESSEL_ENTRY = 1,
  BOUNDARY_ALARM_VESSEL_EXIT = 2,
  BOUNDARY_ALARM_PROJECTED_ENTRY = 3,
  BOUNDARY_ALARM_PROJECTED_EXIT = 4,
};

struct BoundaryAlarmResult {
  int kind = BOUNDARY_ALARM_NONE;       // the box to show; none: nothing to show
  const CBoundary* boundary = nullptr;  // the boundary it names
  bool repeated = false;                // a raised alarm whose condition still holds
  bool closeBox = false;                // no alarm holds: an open box is closed
  std::string message;
  std::string caption;
};

// One check. vessel: the vessel position (null when unknown); predicted: the
// predicted position, null while the predictor is off.
BoundaryAlarmResult CheckBoundaryAlarm(CBoundaryList* list, const tagXY* vessel,
                                       const tagXY* predicted);
// The user closed the alarm box: the vessel (or predictor) alarm of the
// boundary in alarm is cleared.
void AcknowledgeBoundaryAlarm(CBoundaryList* list, bool vessel);
