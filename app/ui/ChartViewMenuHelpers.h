#pragma once
// What the chart view's menus share: the questions and failure boxes, the
// model's lock, the route and boundary databases' change, the activation of
// a waypoint or route and the opening of chart notes, corrections and
// attachments.
//
// Threads: user-interface thread only.
#include <mutex>
#include <string>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenus.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChartViewMenus.h"
#include "app/ui/ZARNView.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

namespace chartviewmenus {

constexpr unsigned kErrorStyle = 0x300010;
constexpr unsigned kWarningStyle = 0x300030;

inline bool Ask(const std::string& text, CWnd* parent) {
  return AppYesNoBox(text, parent, MB_ICONQUESTION) == IDYES;
}

using Item = tagChartMenuItem;

// Runs f under the model's lock: the active-waypoint thread reads the
// vessel's active waypoint under it.
template <class F>
inline void Locked(CProgramModel& model, F&& f) {
  std::lock_guard<std::mutex> guard(model.Lock());
  f();
}

// The route active in the route list stops being active (its active point
// flag, its active point number, its flag and the list's number).
inline void DeactivateListRoute(CRouteList* routes) {
  if (CRoute* route = routes->GetListItemAt(routes->GetActiveRoute())) {
    if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
    route->SetActivePoint(-1);
    route->SetActive(false);
  }
  routes->SetActiveRoute(-1);
}

// The route's passage plan goes, and the model's pointer to the current plan
// with it (it may point at this plan).
inline void DropPlan(CProgramModel& model, CRoute* route) {
  if (!route || !route->GetPassagePlan()) return;
  model.PassagePlan() = nullptr;
  route->DeletePassagePlan();
}

// The result of a change to a list: true for 1; otherwise false, with the
// failure reported (out of memory for -1, else the text given).
inline bool Succeeded(int result, const std::string& failure, CZARNView* view) {
  if (result == 1) return true;
  if (result == -1)
    MemoryErrorMessage(-1, view);
  else
    ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// A database changed: marked modified, every chart redrawn.
inline void RoutesChanged(CChartViewHost& host) {
  CRouteList::SetModified(true);
  host.RedrawAllChartViews();
}
inline void BoundariesChanged(CChartViewHost& host) {
  CBoundaryList::SetModified(true);
  host.RedrawAllChartViews();
}

// Asks the question; on yes, remove runs: true when it returned 1, else the
// failure text is shown. False when the answer was no.
template <class F>
inline bool RemoveAfterAsking(CZARNView* view, const std::string& question, F&& remove,
                              const std::string& failure) {
  if (!Ask(question, view)) return false;
  if (remove() == 1) return true;
  ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// A change of the active waypoint or route: refused with the text when the
// vessel is not active; else made under the model's lock, the route alarms
// are asked again and every chart redrawn.
template <class F>
inline void ChangeActivation(CZARNView* view, const char* refusal, F&& change) {
  CChartViewHost& host = view->Host();
  CVessel* vessel = &host.Model().Vessel();
  if (!vessel->IsActive()) {
    AppMessageBox(refusal, view, MB_ICONEXCLAMATION);
    return;
  }
  Locked(host.Model(), [&] { change(vessel); });
  host.SetRouteAlarmsAcknowledged(0);
  host.RedrawAllChartViews();
}

inline void CentreIfKnown(CZARNView* view, tagXY position) {
  if (HasValue(position)) view->CentreOnPosition(&position);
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

// A chart correction or note opened: its attachment when attachments are
// opened and it has one; else its text window, after which (closed with 1
// and viewed, the flag it starts from) the list's viewed flag is set and
// every chart redrawn.
inline int ShowItemText(CZARNView* view, CChartCorrection* item, uint8_t* viewed) {
  return view->Menus().ShowCorrectionText(item, viewed);
}
inline int ShowItemText(CZARNView* view, CChartNote* item, uint8_t* viewed) {
  return view->Menus().ShowNoteText(item, viewed);
}
inline void OpenItemAttachment(CZARNView* view, CChartCorrection* item) {
  view->Menus().OpenCorrectionAttachment(item, view->Menus().GetChartFolder());
}
inline void OpenItemAttachment(CZARNView* view, CChartNote* item) {
  view->Menus().OpenNoteAttachment(item, view->Menus().GetChartFolder());
}
template <int Kind>
inline void OpenChartListItem(CZARNView* view, TChartItem<Kind>* item, bool attachment,
                              uint8_t viewed) {
  if (attachment && !item->m_sAttachedFile.empty()) {
    OpenItemAttachment(view, item);
    return;
  }
  if (ShowItemText(view, item, &viewed) == 1 && viewed) {
    TChartItemList<Kind>::SetViewedFlag(1);
    view->Host().RedrawAllChartViews();
  }
}

// A file that is not a picture goes to the desktop's application; a file
// that cannot be handed over is reported with its name.
inline void LaunchAttachment(const std::string& path, CZARNView* owner) {
  if (LaunchMSMediaPlayer(path, owner, 0)) return;
  ReportFileError(-11, GetPathFileName(path), owner);
}

}  // namespace chartviewmenus
