#pragma once
// What the chart view's menus share: the questions and failure boxes, the
// model's lock, the route and boundary databases' change, the names of
// targets and the opening of attachments.
//
// Threads: user-interface thread only.
#include <mutex>
#include <string>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenus.h"
#include "app/ui/ChartViewHost.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "platform/qt/View.h"
#include "widgets/MessageBox.h"

namespace chartviewmenus {

inline bool Ask(const std::string& text, CWnd* parent) {
  return AppYesNoBox(text, parent, MB_ICONQUESTION) == IDYES;
}

using Item = tagChartMenuItem;

// Runs f under the model's lock: the active-waypoint thread reads the
// vessel's active waypoint under it.
template <class F>
void Locked(CProgramModel& model, F&& f) {
  std::lock_guard<std::mutex> guard(model.Lock());
  f();
}

// The route active in the route list stops being active (its active point
// flag, its active point number, its flag and the list's number).
inline void DeactivateListRoute(CRouteList* routes) {
  routes->RunStateOf(routes->GetActiveRoute()).Deactivate();
  routes->SetActiveRoute(-1);
}

// The route's passage plan goes, and the model's pointer to the current plan
// with it (it may point at this plan).
inline void DropPlan(CProgramModel& model, const CRoute* route) {
  const CRouteRunState planned = model.GetRouteList()->RunStateOf(route);
  if (!planned || !planned.GetPassagePlan()) return;
  model.PassagePlan() = nullptr;
  planned.DeletePassagePlan();
}

// The result of a change to a list: true for 1; otherwise false, with the
// failure reported (out of memory for -1, else the text given).
inline bool Succeeded(int result, const std::string& failure, CView* view) {
  if (result == 1) return true;
  if (result == -1)
    MemoryErrorMessage(-1, view);
  else
    ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// Asks the question; on yes, remove runs: true when it returned 1, else the
// failure text is shown. False when the answer was no.
template <class F>
bool RemoveAfterAsking(CView* view, const std::string& question, F&& remove,
                       const std::string& failure) {
  if (!Ask(question, view)) return false;
  if (remove() == 1) return true;
  ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// What a command that acts on an AIS target says when the ship has gone.
inline std::string NoLongerReceivedText(unsigned long mmsi) {
  return Format("%lu is no longer received.", mmsi);
}

// An AIS ship as menus and lists name it: its name, or its MMSI while it
// has sent none (a ship without static data keeps the no-value text).
inline std::string AisShipName(const CAisTarget& target) {
  const std::string& name = target.GetName();
  return name.empty() || name == "n/a" ? target.GetMMSIText() : name;
}

// The same for a radar target, named as the radar names it.
inline std::string RadarNoLongerReceivedText(const std::string& name) {
  return Format("Radar target %s is no longer received.", name.c_str());
}

// A file that is not a picture goes to the desktop's application; a file
// that cannot be handed over is reported with its name.
inline void LaunchAttachment(const std::string& path, CView* owner) {
  if (LaunchMSMediaPlayer(path, owner, 0)) return;
  ReportFileError(-11, GetPathFileName(path), owner);
}

}  // namespace chartviewmenus
