#pragma once
// The object property sheets the list dialogs open, installed by the program
// at start; without a hook the command does nothing (the dialogs build and
// run without the sheets).
#include <functional>

class CWaypoint;
class CRoute;
class CBoundary;
class CBoundaryList;
class QWidget;
class CPassagePlan;

struct tagPropertySheetHooks {
  // (waypoint, changed out, passage-plan-affected out) -> modal result.
  std::function<int(CWaypoint*, char*, char*)> waypoint;
  // (route, route number, changed out, parent) -> modal result.
  std::function<int(CRoute*, int, char*, QWidget*)> route;
  // (boundary, boundaries, changed out, parent) -> modal result.
  std::function<int(CBoundary*, CBoundaryList*, char*, QWidget*)> boundary;
  // The main frame's current passage plan is set (null clears it).
  std::function<void(CPassagePlan*)> setPassagePlan;
};

void SetPropertySheetHooks(const tagPropertySheetHooks& hooks);
const tagPropertySheetHooks& GetPropertySheetHooks();
