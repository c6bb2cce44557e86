// The chart view's right-click menus: one popup per kind of chart object
// (and one for the chart itself), built on each click with fixed item
// numbers, and the commands behind their items.
#include "app/ui/ZARNView.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "app/StartupGlobals.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenus.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/ImagePreviewDlg.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "app/ui/tools/ChartTool.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "foundation/AngleFormat.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/DateTime.h"
#include "foundation/MagVar.h"
#include "foundation/PositionText.h"
#include "foundation/ProgramOptions.h"
#include "foundation/TextHelpers.h"
#include "georef/ui/ChartListDlg.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "properties/ui/BoundaryMarkProperties.h"
#include "properties/ui/BoundaryProperties.h"
#include "properties/ui/ChartProperties.h"
#include "properties/ui/RichTextDlg.h"
#include "properties/ui/RouteProperties.h"
#include "properties/ui/VesselProperties.h"
#include "properties/ui/WaypointProperties.h"
#include "tide/ui/TideDialogs.h"
#include "tide/ui/TidePortSheet.h"
#include "widgets/ChartInstallMessages.h"
#include "widgets/MessageBox.h"
#include "wrecks/ui/WreckPropertyPages.h"
#include "wrecks/ui/WreckReportDlg.h"

namespace {

// Some of these texts are formats, not labels, and a changed text must keep their placeholders.
// 64182 is filled with the position and then the variation, so it needs two %s in that order;
// 63655 takes one %s, the waypoint's name. The code asks for the rest by number through
// LoadResString, so a row's number must stay in step with its uses below.
const StringTableEntry kMenuStrings[] = {
    {63522, "Boundary"},
    {63528, "Alarm On Vessel Entry"},
    {63531, "Add / Change"},
    {63533, "Remove"},
    {63539, "Properties"},
    {63550, "Clear"},
    {63551, "Reverse"},
    {63552, "Display Co-ordinates"},
    {63553, "Display As Great Circle"},
    {63646, "Activate"},
    {63647, "De-activate"},
    {63653, "Select Attachment"},
    {63655, "Attachment For Waypoint - \"%s\""},
    {63656, "View"},
    {63657, "Attachment"},
    {63684, "Hide"},
    {63705, "Route"},
    {63708, "Insert"},
    {63800, "Vessel"},
    {63815, "Zoom In"},
    {63816, "Zoom Out"},
    {63817, "Target"},
    {63818, "Waypoint"},
    {63819, "Centre On"},
    {63820, "Charts Available"},
    {63821, "Chart Scale In"},
    {63822, "Charts Scale Out"},
    {63824, "Course To Steer"},
    {63825, "Create"},
    {63826, "Delete"},
    {63849, "Insert Boundary Mark"},
    {64019, "By Mouse"},
    {64020, "By Keyboard"},
    {64021, "Add To Route"},
    {64099, "Select Waypoint To Centre On"},
    {64100, "Select Route To Centre On"},
    {64101, "Select Boundary To Centre On"},
    {64182, "The magnetic variation at this position (%s) is %s."},
    {64183, "Magnetic Variation"},
    {64233, "Set As Active Target"},
    {64234, "De-activate Target"},
    {64235, "Select Target To Centre On"},
};
// Nothing reads this value; it exists so that the registration runs while the program's static
// objects are set up. The row count comes from the array itself, so a new row needs no change
// here.
[[maybe_unused]] const bool kRegistered = resources::RegisterStringTable(
    "ZARN", kMenuStrings, sizeof(kMenuStrings) / sizeof(kMenuStrings[0]), true);

constexpr unsigned kErrorStyle = 0x300010;
constexpr unsigned kWarningStyle = 0x300030;

// One hook for the whole program. While it is empty, menus are shown on screen; once set, it gets
// every menu that TrackChartMenuItems would have shown and answers in the user's place.
ChartMenuTracker g_tracker;

// Only an explicit Yes counts. Any other result of the box is taken as no, so a question that is
// dismissed changes nothing.
bool Ask(const std::string& text, CWnd* parent) {
  return AppYesNoBox(text, parent, MB_ICONQUESTION) == IDYES;
}

using Item = tagChartMenuItem;

// Runs f under the model's lock: the active-waypoint thread reads the
// vessel's active waypoint under it.
template <class F>
void Locked(CProgramModel& model, F&& f) {
  // The mutex is not recursive, so f must not call Locked again or anything else that takes the
  // model's lock. It should not open a window either: the active-waypoint thread would wait for as
  // long as the window stayed open.
  std::lock_guard<std::mutex> guard(model.Lock());
  f();
}

// The route active in the route list stops being active (its active point
// flag, its active point number, its flag and the list's number).
void DeactivateListRoute(CRouteList* routes) {
  // The flags are cleared while the list still knows which route is active; with the number reset
  // first, the route could no longer be found. No lock is taken here, because the callers run this
  // inside ChangeActivation, which already holds it.
  if (CRoute* route = routes->GetListItemAt(routes->GetActiveRoute())) {
    if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
    route->SetActivePoint(-1);
    route->SetActive(false);
  }
  routes->SetActiveRoute(-1);
}

// The route's passage plan goes, and the model's pointer to the current plan
// with it (it may point at this plan).
void DropPlan(CProgramModel& model, CRoute* route) {
  // A route without a plan leaves the model's pointer alone, since the current plan must then
  // belong to something else. Otherwise the pointer is cleared before the plan is deleted, so that
  // it never refers to a deleted plan, not even briefly.
  if (!route || !route->GetPassagePlan()) return;
  model.PassagePlan() = nullptr;
  route->DeletePassagePlan();
}

// The result of a change to a list: true for 1; otherwise false, with the
// failure reported (out of memory for -1, else the text given).
bool Succeeded(int result, const std::string& failure, CZARNView* view) {
  if (result == 1) return true;
  if (result == -1)
    MemoryErrorMessage(-1, view);
  else
    ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// An object of a database was edited in place: its list counts the change,
// every chart is redrawn.
void RouteEdited(CChartViewHost& host, const CRoute* route) {
  host.Model().GetRouteList()->Changed(route);
  host.RedrawAllChartViews();
}
void BoundaryEdited(CChartViewHost& host, const CBoundary* boundary) {
  host.Model().GetBoundaryList()->Changed(boundary);
  host.RedrawAllChartViews();
}

// Asks the question; on yes, remove runs: true when it returned 1, else the
// failure text is shown. False when the answer was no.
template <class F>
bool RemoveAfterAsking(CZARNView* view, const std::string& question, F&& remove,
                       const std::string& failure) {
  // Question and failure text arrive as finished strings, so remove may destroy the very object
  // they name. A caller must therefore build them from a copy of the name or before the call,
  // never inside remove.
  if (!Ask(question, view)) return false;
  if (remove() == 1) return true;
  ErrorMessageBox(failure, view, kErrorStyle);
  return false;
}

// A change of the active waypoint or route: refused with the text when the
// vessel is not active; else made under the model's lock, the route alarms
// are asked again and every chart redrawn.
template <class F>
void ChangeActivation(CZARNView* view, const char* refusal, F&& change) {
  // The vessel is tested before the lock is taken, so the refusal box never opens under it. The
  // change itself gets the vessel as its argument and runs locked as one step; the redraw waits
  // until the lock is free again, so that drawing does not hold up the active-waypoint thread.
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

// An object can exist before it has a position. The view then stays where it is, as centring on
// the no-value coordinates would carry it off the chart. The position is passed by value because
// CentreOnPosition wants a pointer to it.
void CentreIfKnown(CZARNView* view, tagXY position) {
  if (HasValue(position)) view->CentreOnPosition(&position);
}

// What a command that acts on an AIS target says when the ship has gone.
std::string NoLongerReceivedText(unsigned long mmsi) {
  return Format("%lu is no longer received.", mmsi);
}

// An AIS ship as menus and lists name it: its name, or its MMSI while it
// has sent none (a ship without static data keeps the no-value text).
std::string AisShipName(const CAisTarget& target) {
  const std::string& name = target.GetName();
  return name.empty() || name == "n/a" ? target.GetMMSIText() : name;
}

// The same for a radar target, named as the radar names it.
std::string RadarNoLongerReceivedText(const std::string& name) {
  return Format("Radar target %s is no longer received.", name.c_str());
}

// A chart correction or note opened: its attachment when attachments are
// opened and it has one; else its text window, after which (closed with 1
// and viewed, the flag it starts from) the list's viewed flag is set and
// every chart redrawn.
int ShowItemText(CZARNView* view, CChartCorrection* item, uint8_t* viewed) {
  return view->ShowCorrectionText(item, viewed);
}
int ShowItemText(CZARNView* view, CChartNote* item, uint8_t* viewed) {
  return view->ShowNoteText(item, viewed);
}
void OpenItemAttachment(CZARNView* view, CChartCorrection* item) {
  view->OpenCorrectionAttachment(item, view->GetChartFolder());
}
void OpenItemAttachment(CZARNView* view, CChartNote* item) {
  view->OpenNoteAttachment(item, view->GetChartFolder());
}
// The overloads above let this template reach the view's correction or note method by the item's
// type, so both kinds share one path. With attachment false the text window opens even if the item
// has an attached file.
template <int Kind>
void OpenChartListItem(CZARNView* view, TChartItem<Kind>* item, bool attachment, uint8_t viewed) {
  if (attachment && !item->m_sAttachedFile.empty()) {
    OpenItemAttachment(view, item);
    return;
  }
  // viewed is this function's own copy, and the view's two text methods leave it as it was, so the
  // caller's start value decides. The right-click menus pass 0 and leave the list's flag alone; a
  // click on the chart passes the flag's current state.
  if (ShowItemText(view, item, &viewed) == 1 && viewed) {
    TChartItemList<Kind>::SetViewedFlag(1);
    view->Host().RedrawAllChartViews();
  }
}

// A file that is not a picture goes to the desktop's application; a file
// that cannot be handed over is reported with its name.
void LaunchAttachment(const std::string& path, CZARNView* owner) {
  if (LaunchMSMediaPlayer(path, owner, 0)) return;
  ReportFileError(-11, GetPathFileName(path), owner);
}

}  // namespace

// ---------------------------------------------------------------------------
// Menus as item lists

QMenu* BuildChartMenu(const std::vector<tagChartMenuItem>& items, QWidget* parent) {
  // Works down the item tree by calling itself for each popup. A popup is made as a child of the
  // menu that holds it, so deleting the outermost menu frees the whole tree; that outermost menu
  // belongs to the parent, or to the caller when there is no parent.
  auto* menu = new QMenu(parent);
  for (const tagChartMenuItem& item : items) {
    // The order of the tests settles what an item is: a separator first, then anything with
    // sub-items, then a command. A popup's own number and its enabled and checked states are not
    // used.
    if (item.separator) {
      menu->addSeparator();
    } else if (!item.submenu.empty()) {
      QMenu* sub = BuildChartMenu(item.submenu, menu);
      sub->setTitle(QString::fromStdString(item.text));
      menu->addMenu(sub);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      // The item number travels with the action, and TrackChartMenuItems reads it back from the
      // chosen one. Texts therefore play no part in finding the command and may repeat or be
      // reworded.
      action->setData(item.id);
      action->setEnabled(item.enabled);
      // Checkable must be set before checked, because Qt ignores a check on an action that is not
      // checkable. An option that is off thus appears as a plain item. A click never stores the
      // new state in the menu, which is thrown away; the command behind it has to change the
      // object.
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
  return menu;
}

// Passing an empty tracker brings the on-screen menus back.
void SetChartMenuTracker(ChartMenuTracker tracker) { g_tracker = std::move(tracker); }

int TrackChartMenuItems(const std::vector<tagChartMenuItem>& items, QWidget* parent) {
  // The menu is a child of the parent window, which would otherwise keep one more menu for each
  // click until it closes. Deleting it here is allowed, as a Qt child takes itself off its
  // parent's list when it goes.
  std::unique_ptr<QMenu> menu(BuildChartMenu(items, parent));
  if (g_tracker) return g_tracker(items, menu.get());
  QAction* chosen = menu->exec(QCursor::pos());
  // The number is read while the menu, which owns the action, still exists. The answer 0 means
  // that nothing was chosen, so no selectable command may have the number 0.
  return chosen ? chosen->data().toInt() : 0;
}

// Writes one line per item, two spaces deeper for each popup level. An enabled, unchecked item
// "Hide" with number 7 inside a popup comes out as two spaces and "7 Hide enabled=1 checked=0",
// below a line with the popup's title and a colon.
std::string DescribeChartMenu(const std::vector<tagChartMenuItem>& items, int depth) {
  std::string out;
  const std::string indent(size_t(depth) * 2, ' ');
  for (const tagChartMenuItem& item : items) {
    if (item.separator) {
      out += indent + "---\n";
    } else if (!item.submenu.empty()) {
      out += indent + item.text + ":\n" + DescribeChartMenu(item.submenu, depth + 1);
    } else {
      out += indent + Format("%d %s enabled=%d checked=%d\n", item.id, item.text.c_str(),
                             item.enabled ? 1 : 0, item.checked ? 1 : 0);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The menu builders

int CZARNView::TrackDividerMenu(CDivider* divider, int bothEnds) {
  // With bothEnds 0 the tick follows the first end alone; otherwise it shows if either end
  // displays its co-ordinates. RunDividerMenu passes 1 and uses the same either-end test when it
  // switches, so a ticked item always means that choosing it turns them off.
  const bool shown = divider && (divider->GetDisplayCoordinates(0) ||
                                 (bothEnds && divider->GetDisplayCoordinates(1)));
  const bool greatCircle = divider && divider->GetSailingMethod() == 0;
  return TrackChartMenuItems(
      {Item::Command(DIVIDER_MENU_CLEAR, LoadResString(63550)), Item::Separator(),
       Item::Command(DIVIDER_MENU_REVERSE, LoadResString(63551)),
       Item::Command(DIVIDER_MENU_COORDINATES, LoadResString(63552), true, shown),
       Item::Command(DIVIDER_MENU_GREAT_CIRCLE, LoadResString(63553), true, greatCircle)},
      this);
}

int CZARNView::TrackBoundaryMenu(CBoundary* boundary) {
  const bool entry = boundary && boundary->GetAlarmOnEntry() == 1;
  return TrackChartMenuItems(
      {Item::Command(BOUNDARY_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       Item::Command(BOUNDARY_MENU_REMOVE, LoadResString(63533)),
       Item::Command(BOUNDARY_MENU_HIDE, LoadResString(63684)), Item::Separator(),
       Item::Command(BOUNDARY_MENU_ALARM_ON_ENTRY, LoadResString(63528), true, entry)},
      this);
}

int CZARNView::TrackBoundaryMarkMenu(CBoundary* boundary) {
  // A boundary must keep at least three marks to enclose an area. With four marks one may go and
  // three remain; with three the item is greyed out.
  const bool removable = boundary && boundary->GetCount() >= 4;
  return TrackChartMenuItems(
      {Item::Command(BOUNDARY_MARK_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       Item::Command(BOUNDARY_MARK_MENU_REMOVE, LoadResString(63533), removable)},
      this);
}

int CZARNView::TrackBoundaryEdgeMenu() {
  return TrackChartMenuItems({Item::Command(BOUNDARY_EDGE_MENU_INSERT_MARK, LoadResString(63849))},
                             this);
}

namespace {
// During a man overboard both "Activate" and "De-activate" are greyed out, so the vessel's
// steering target cannot be switched from these menus. ChangeActivation tests only that the vessel
// is active, so the man-overboard condition has to be kept here.
bool CanActivate(const CVessel* vessel) {
  return vessel && vessel->IsActive() && !vessel->IsManOverboard();
}
// "Activate" or "De-activate" (enabled when the vessel can steer for it).
Item ActivateItem(int id, bool active, const CVessel* vessel) {
  return Item::Command(id, LoadResString(active ? 63647 : 63646), CanActivate(vessel));
}
// The items a database waypoint's and a route point's menus share.
std::vector<Item> WaypointItems(const CWaypoint* waypoint, const CVessel* vessel, bool removable) {
  // The caller decides whether the waypoint may be removed, since a database waypoint always may
  // and a route point only while the route is long enough. m_sReservedText holds the path of the
  // attachment, so "View" is enabled only when a path has been stored.
  return {Item::Command(WAYPOINT_MENU_PROPERTIES, LoadResString(63539)),
          ActivateItem(WAYPOINT_MENU_ACTIVATE, waypoint && waypoint->IsActive(), vessel),
          Item::Command(WAYPOINT_MENU_REMOVE, LoadResString(63533), removable), Item::Separator(),
          Item::Popup(LoadResString(63657),
                      {Item::Command(WAYPOINT_MENU_ATTACHMENT_SELECT, LoadResString(63531)),
                       Item::Command(WAYPOINT_MENU_ATTACHMENT_VIEW, LoadResString(63656),
                                     waypoint && !waypoint->m_sReservedText.empty())})};
}
}  // namespace

int CZARNView::TrackWaypointMenu(CWaypoint* waypoint, CVessel* vessel) {
  return TrackChartMenuItems(WaypointItems(waypoint, vessel, true), this);
}

int CZARNView::TrackRouteWaypointMenu(CRoute* route, CWaypoint* waypoint, CVessel* vessel) {
  // A route needs two points to have a leg. With three points one can be removed; with two the
  // item is greyed out.
  std::vector<Item> items = WaypointItems(waypoint, vessel, route && route->GetCount() >= 3);
  items.push_back(Item::Separator());
  items.push_back(Item::Popup(
      LoadResString(64021), {Item::Command(WAYPOINT_MENU_ADD_BY_MOUSE, LoadResString(64019)),
                             Item::Command(WAYPOINT_MENU_ADD_BY_KEYBOARD, LoadResString(64020))}));
  return TrackChartMenuItems(items, this);
}

int CZARNView::TrackRouteMenu(CRoute* route, CVessel* vessel) {
  const bool greatCircle = route && route->GetSailingMethod() == GREAT_CIRCLE;
  return TrackChartMenuItems(
      {Item::Command(ROUTE_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       ActivateItem(ROUTE_MENU_ACTIVATE, route && route->IsActive(), vessel),
       Item::Command(ROUTE_MENU_HIDE, LoadResString(63684)),
       Item::Command(ROUTE_MENU_REMOVE, LoadResString(63533)),
       Item::Command(ROUTE_MENU_REVERSE, LoadResString(63551)), Item::Separator(),
       Item::Command(ROUTE_MENU_GREAT_CIRCLE, LoadResString(63553), true, greatCircle),
       Item::Command(ROUTE_MENU_INSERT_POINT, LoadResString(63708))},
      this);
}

int CZARNView::TrackTidalPortMenu() {
  return TrackChartMenuItems(
      {Item::Command(TIDAL_PORT_MENU_CURVE, "Tidal Curve"),
       Item::Command(TIDAL_PORT_MENU_HIGH_LOW_WATER, "Hi/Low Water"),
       Item::Command(TIDAL_PORT_MENU_TABLES, "Tide Tables"), Item::Separator(),
       Item::Command(TIDAL_PORT_MENU_PROPERTIES, LoadResString(63539))},
      this);
}

int CZARNView::TrackTidalDiamondMenu() {
  return TrackChartMenuItems(
      {Item::Command(TIDAL_DIAMOND_MENU_SET_AND_DRIFT, "Set / Drift"), Item::Separator(),
       Item::Command(TIDAL_DIAMOND_MENU_PROPERTIES, LoadResString(63539))},
      this);
}

int CZARNView::TrackCorrectionMenu() {
  return TrackChartMenuItems({Item::Command(CHART_ITEM_MENU_OPEN, LoadResString(63539))}, this);
}

int CZARNView::TrackNoteMenu() {
  return TrackChartMenuItems({Item::Command(CHART_ITEM_MENU_OPEN, LoadResString(63656))}, this);
}

int CZARNView::TrackVesselMenu(CVessel* vessel) {
  // A radius of DBL_MAX stands for no anchor alarm. The delete command in RunVesselMenu writes
  // that same value, which greys the item out the next time the menu opens.
  const bool anchored = vessel && vessel->GetAnchorAlarmRadius() != DBL_MAX;
  return TrackChartMenuItems(
      {Item::Command(VESSEL_MENU_PROPERTIES, LoadResString(63539)),
       Item::Command(VESSEL_MENU_COURSE_TO_STEER, LoadResString(63824)), Item::Separator(),
       Item::Popup(
           LoadResString(63827),
           {Item::Command(VESSEL_MENU_ANCHOR_ALARM_CREATE, LoadResString(63825)),
            Item::Command(VESSEL_MENU_ANCHOR_ALARM_DELETE, LoadResString(63826), anchored)}),
       Item::Separator(), Item::Command(VESSEL_MENU_CHARTS_AVAILABLE, LoadResString(63820))},
      this);
}

// AIS and radar targets share this menu and its two AIS_TARGET_MENU numbers. The answer does not
// say which kind was meant, so the caller must act on the list it took the target from.
int CZARNView::TrackTargetMenu(bool active, const std::string& ship) {
  // The menu is headed by the ship it is for: among crowded targets the
  // one under the cursor is not always the one meant.
  std::vector<tagChartMenuItem> items;
  if (!ship.empty()) {
    // The heading is disabled and so cannot be chosen, which is why it can carry the number 0 that
    // otherwise means no choice.
    items.push_back(Item::Command(0, ship, false));
    items.push_back(Item::Separator());
  }
  items.push_back(active ? Item::Command(AIS_TARGET_MENU_DEACTIVATE, LoadResString(64234))
                         : Item::Command(AIS_TARGET_MENU_SET_ACTIVE, LoadResString(64233)));
  return TrackChartMenuItems(items, this);
}

int CZARNView::TrackWreckMenu() {
  return TrackChartMenuItems({Item::Command(WRECK_MENU_REPORT, "Report"), Item::Separator(),
                              Item::Command(WRECK_MENU_PROPERTIES, LoadResString(63539))},
                             this);
}

int CZARNView::TrackChartMenu(int) {
  CZARNDoc* doc = GetDocument();
  // Without a loaded chart no menu opens, and the answer is the same 0 as for a menu closed
  // without a choice, so RunChartMenu needs no case of its own for it.
  if (!doc || !doc->IsValidChartLoaded()) return 0;
  CProgramModel& model = m_host.Model();
  // Levels run from 0, the furthest in, to 18, the furthest out. At 0 only zooming out is offered
  // and at 18 only zooming in; ZoomAt checks the range again before it changes the level.
  const int level = int(doc->GetZoomLevel());
  CVessel* vessel = &model.Vessel();
  const bool vesselKnown = vessel && vessel->IsActive() && HasValue(vessel->GetPosition());
  // Asks for the same list that CentreOnTarget will offer. The item is therefore enabled only if
  // at least one target with a known position can be chosen, and not merely because targets are
  // being received.
  const bool targets = !ListTargets(&model.Ais(), &model.Arpa()).empty();
  return TrackChartMenuItems(
      {Item::Command(CHART_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       Item::Command(CHART_MENU_MAGNETIC_VARIATION, LoadResString(64183)), Item::Separator(),
       Item::Command(CHART_MENU_ZOOM_IN, LoadResString(63815), level > 0),
       Item::Command(CHART_MENU_ZOOM_OUT, LoadResString(63816), level < 18), Item::Separator(),
       Item::Popup(LoadResString(63819) + " ...",
                   {Item::Command(CHART_MENU_CENTRE_ON_VESSEL, LoadResString(63800), vesselKnown),
                    Item::Command(CHART_MENU_CENTRE_ON_TARGET, LoadResString(63817), targets),
                    Item::Command(CHART_MENU_CENTRE_ON_WAYPOINT, LoadResString(63818),
                                  m_host.Model().GetWaypointList()->GetCount() > 0),
                    Item::Command(CHART_MENU_CENTRE_ON_ROUTE, LoadResString(63705),
                                  m_host.Model().GetRouteList()->GetCount() > 0),
                    Item::Command(CHART_MENU_CENTRE_ON_BOUNDARY, LoadResString(63522),
                                  m_host.Model().GetBoundaryList()->GetCount() > 0)}),
       Item::Separator(), Item::Command(CHART_MENU_CHARTS_AVAILABLE, LoadResString(63820)),
       Item::Command(CHART_MENU_CHART_SCALE_IN, LoadResString(63821)),
       Item::Command(CHART_MENU_CHART_SCALE_OUT, LoadResString(63822))},
      this);
}

// ---------------------------------------------------------------------------
// The objects under a point (the right click and the pick tool)

int CZARNView::GetObjectsAtPoint(CPoint* point, int* index1, int* index2, bool endsOnly) {
  *index1 = -1;
  *index2 = -1;
  // Remembered before the list of candidates can open, because the user has to move the mouse to
  // choose from it. Menus open at the cursor's position, so without putting it back the object's
  // menu would appear where the list was and not at the object.
  const QPoint cursor = QCursor::pos();
  std::vector<tagSelectedChartObj> found =
      CollectChartObjectsAtPoint(GetDocument(), *point, endsOnly);
  if (found.empty()) return 0;
  size_t chosen = 0;
  if (found.size() > 1) {
    std::vector<std::string> texts;
    // The texts are in the same order as found, so the chosen line is also the index of the
    // object.
    for (const tagSelectedChartObj& c : found) texts.push_back(c.text);
    const int pick = ChooseChartObject(texts);
    // Several objects lay under the point but none was chosen. The answer 1 keeps this apart from
    // 0, nothing found, so that a dismissed list does not bring up the chart's own menu. Both
    // indexes are still -1 here.
    if (pick < 0 || size_t(pick) >= found.size()) return 1;
    chosen = size_t(pick);
    QCursor::setPos(cursor);  // does nothing where the desktop forbids it
  }
  *index1 = found[chosen].index1;
  *index2 = found[chosen].index2;
  // The meaning of the two indexes depends on the type: for a route point they are the route and
  // the point, for a boundary mark the boundary and the mark. RunObjectMenu hands them on
  // accordingly.
  return found[chosen].type;
}

// ---------------------------------------------------------------------------
// The right click

void CZARNView::OnRButtonDown(unsigned, CPoint point) {
  // A menu opens only in the active view, and not while a chart tool is running or the chart is
  // panning by itself, since the right click would then cut across that action. The base class
  // gets the click in every case.
  if (m_active && m_autoPanDirection == CHART_PAN_NONE && GetChartToolState() == CHART_TOOL_NONE) {
    m_lastPoint = point;
    int index1 = -1, index2 = -1;
    CPoint at = point;
    const int type = GetObjectsAtPoint(&at, &index1, &index2, false);
    if (type != CHART_OBJECT_CANCELLED) RunObjectMenu(type, index1, index2, point);
  }
  CMapolinView::OnRButtonDown(point);
}

void CZARNView::RunObjectMenu(int type, int index1, int index2, CPoint point) {
  if (!GetDocument()) return;
  // A popup has to receive the mouse itself, so a pointer still captured by this view is let go
  // before the object's menu opens.
  if (type != CHART_OBJECT_NONE && HasCapture()) {
    CChartTool::LetGoPointer(*this);
  }
  switch (type) {
    case CHART_OBJECT_NONE:
      return RunChartMenu(point);
    case CHART_OBJECT_DIVIDER_END:
    case CHART_OBJECT_DIVIDER:
      return RunDividerMenu(index1);
    case CHART_OBJECT_WAYPOINT:
      return RunWaypointMenu(index1);
    case CHART_OBJECT_ROUTE_POINT:
      return RunRoutePointMenu(index1, index2);
    case CHART_OBJECT_ROUTE:
      return RunRouteMenu(index1, index2, point);
    case CHART_OBJECT_AIS_TARGET:
      return RunAisTargetMenu(index1);
    case CHART_OBJECT_ARPA_TARGET:
      return RunArpaTargetMenu(index1);
    case CHART_OBJECT_VESSEL:
      return RunVesselMenu();
    case CHART_OBJECT_BOUNDARY_MARK:
      return RunBoundaryMarkMenu(index1, index2);
    case CHART_OBJECT_BOUNDARY_EDGE:
      return RunBoundaryEdgeMenu(index1, index2, point);
    case CHART_OBJECT_BOUNDARY:
      return RunBoundaryMenu(index1);
    case CHART_OBJECT_TIDAL_PORT:
      return RunTidalPortMenu(index1);
    case CHART_OBJECT_TIDAL_DIAMOND:
      return RunTidalDiamondMenu(index1);
    case CHART_OBJECT_CORRECTION:
      // Here and for notes below, an attachment is preferred to the text and the viewed state
      // starts at 0, so opening an item from its menu does not touch the list's viewed flag.
      if (TrackCorrectionMenu() == CHART_ITEM_MENU_OPEN)
        if (CChartCorrection* item =
                m_host.Model().GetChartCorrectionList()->GetChartListItem(index1))
          OpenChartListItem(this, item, true, 0);
      return;
    case CHART_OBJECT_NOTE:
      if (TrackNoteMenu() == CHART_ITEM_MENU_OPEN)
        if (CChartNote* item = m_host.Model().GetChartNoteList()->GetChartListItem(index1))
          OpenChartListItem(this, item, true, 0);
      return;
    case CHART_OBJECT_WRECK:
      return RunWreckMenu(index1);
    default:
      return;
  }
}

void CZARNView::RunChartMenu(CPoint point) {
  CZARNDoc* doc = GetDocument();
  CProgramModel& model = m_host.Model();
  CVessel* vessel = &model.Vessel();
  tagXY position{DBL_MAX, DBL_MAX};
  // The click is converted before the menu opens, while the point still belongs to the chart as it
  // was clicked. Commands that need a position do nothing if the conversion failed; the others
  // still work.
  const bool converts = doc->ClientToGeo(point, &position, false) == 1;
  SetCursorMode(CURSOR_NORMAL);
  const int id = TrackChartMenu(0);
  switch (id) {
    case CHART_MENU_PROPERTIES:
      DisplayChartProperties(doc, m_host.Model().GetChartNoteList(),
                             m_host.Model().GetChartCorrectionList());
      break;
    case CHART_MENU_MAGNETIC_VARIATION:
      if (converts) ShowMagneticVariation(position);
      break;
    case CHART_MENU_ZOOM_IN:
      // Levels count upwards as the view moves out, so zooming in is a step of -1: from level 7 to
      // level 6.
      ZoomAt(point, -1);
      break;
    case CHART_MENU_ZOOM_OUT:
      ZoomAt(point, +1);
      break;
    case CHART_MENU_CENTRE_ON_VESSEL:
      if (vessel) CentreIfKnown(this, vessel->GetPosition());
      break;
    case CHART_MENU_CENTRE_ON_TARGET:
      CentreOnTarget(&model.Ais(), &model.Arpa(), doc);
      break;
    case CHART_MENU_CENTRE_ON_WAYPOINT:
      CentreOnWaypoint(m_host.Model().GetWaypointList(), doc);
      break;
    case CHART_MENU_CENTRE_ON_ROUTE:
      CentreOnRoute(m_host.Model().GetRouteList(), doc);
      break;
    case CHART_MENU_CENTRE_ON_BOUNDARY:
      CentreOnBoundary(m_host.Model().GetBoundaryList(), doc);
      break;
    case CHART_MENU_CHARTS_AVAILABLE:
      if (converts) ChooseChartAt(position);
      break;
    case CHART_MENU_CHART_SCALE_IN:
    case CHART_MENU_CHART_SCALE_OUT:
      if (converts) StepChartScale(position, id == CHART_MENU_CHART_SCALE_IN);
      break;
    default:
      break;
  }
}

void CZARNView::RunDividerMenu(int number) {
  CDividerList& dividers = GetDocument()->GetDividerList();
  // The divider becomes the selected one even if the menu is then closed without a choice.
  CDivider* divider = dividers.SelectDivider(number);
  if (!divider) return;
  switch (TrackDividerMenu(divider, 1)) {
    case DIVIDER_MENU_CLEAR:
      // After a successful removal the divider pointer must not be used again; only the display is
      // brought up to date. A failed removal has already been reported by Succeeded and leaves the
      // display as it was.
      if (Succeeded(dividers.RemoveDivider(number), "Failed to remove divider from list.", this))
        UpdateDisplay(true);
      break;
    case DIVIDER_MENU_REVERSE:
      divider->Reverse();
      divider->SetSelectedEnd(DIVIDER_NO_END);
      UpdateDisplay(true);
      break;
    case DIVIDER_MENU_COORDINATES: {
      // Both ends are always set alike. If only the first end shows its co-ordinates, on becomes 0
      // and both are switched off; if neither does, on becomes 1 and both are switched on.
      const uint8_t on =
          divider->GetDisplayCoordinates(0) || divider->GetDisplayCoordinates(1) ? 0 : 1;
      divider->SetDisplayCoordinates(on, 0);
      divider->SetDisplayCoordinates(on, 1);
      UpdateDisplay(true);
      break;
    }
    case DIVIDER_MENU_GREAT_CIRCLE:
      // Sailing method 0 is the great circle, so a divider on a great circle gets 1 here and
      // becomes a rhumb line, and any other gets 0. The selected end is dropped, as it is after
      // reversing.
      divider->SetRhumbLine(divider->GetSailingMethod() == 0 ? 1 : 0);
      divider->SetSelectedEnd(DIVIDER_NO_END);
      UpdateDisplay(true);
      break;
    default:
      break;
  }
}

void CZARNView::RunWaypointMenu(int number) {
  CProgramModel& model = m_host.Model();
  CWaypoint* waypoint = m_host.Model().GetWaypointList()->GetListItemAt(number);
  if (!waypoint) return;
  switch (TrackWaypointMenu(waypoint, &model.Vessel())) {
    case WAYPOINT_MENU_PROPERTIES: {
      uint8_t changed = 0, moved = 0;
      // The sheet edits the database waypoint itself, which the vessel may be steering for, and so
      // it is given the model's lock. The sheet for a route point works on a copy and gets none.
      if (DisplayWaypointProperties(waypoint, &changed, &moved, &model.Lock()) == IDOK && changed) {
        model.GetWaypointList()->Changed(waypoint);
        m_host.RedrawAllChartViews();
      }
      break;
    }
    case WAYPOINT_MENU_ACTIVATE:
      ActivateWaypoint(number);
      break;
    case WAYPOINT_MENU_REMOVE:
      RemoveWaypoint(number);
      break;
    case WAYPOINT_MENU_ATTACHMENT_SELECT:
      if (SelectAttachment(waypoint)) model.GetWaypointList()->Changed(waypoint);
      break;
    case WAYPOINT_MENU_ATTACHMENT_VIEW:
      ViewWaypointAttachment(waypoint);
      break;
    default:
      break;
  }
}

void CZARNView::RunRoutePointMenu(int routeNumber, int pointNumber) {
  CProgramModel& model = m_host.Model();
  CRoute* route = m_host.Model().GetRouteList()->GetListItemAt(routeNumber);
  CRouteWaypoint* point = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!point) return;
  switch (TrackRouteWaypointMenu(route, &point->m_Waypoint, &model.Vessel())) {
    case WAYPOINT_MENU_PROPERTIES: {
      // The sheet works on a copy, so cancelling leaves the route untouched and the lock is not
      // needed while the window is open.
      CRouteWaypoint copy;
      if (route->GetRouteWaypointCopy(copy, pointNumber) != 1) break;
      uint8_t changed = 0, planChanged = 0;
      if (DisplayWaypointProperties(&copy.m_Waypoint, &changed, &planChanged, nullptr) != IDOK ||
          !changed)
        break;
      // The sheet reports separately whether the change affects the passage plan. A change that
      // does not, leaves the plan in place.
      if (planChanged) DropPlan(model, route);
      // The copy is written back under the lock because the vessel can hold a pointer to this very
      // point, and the active-waypoint thread may be reading it.
      Locked(model, [&] { route->SetRouteWaypoint(copy, pointNumber); });
      m_host.RedrawAllChartViews();
      break;
    }
    case WAYPOINT_MENU_ACTIVATE:
      ActivateRoutePoint(routeNumber, pointNumber);
      break;
    case WAYPOINT_MENU_REMOVE:
      RemoveRoutePoint(routeNumber, pointNumber);
      break;
    case WAYPOINT_MENU_ATTACHMENT_SELECT:
      if (SelectAttachment(&point->m_Waypoint)) model.GetRouteList()->Changed(route);
      break;
    case WAYPOINT_MENU_ATTACHMENT_VIEW:
      ViewWaypointAttachment(&point->m_Waypoint);
      break;
    case WAYPOINT_MENU_ADD_BY_MOUSE:
      ExtendRoute(routeNumber, pointNumber, true);
      break;
    case WAYPOINT_MENU_ADD_BY_KEYBOARD:
      ExtendRoute(routeNumber, pointNumber, false);
      break;
    default:
      break;
  }
}

void CZARNView::RunRouteMenu(int routeNumber, int leg, CPoint point) {
  CProgramModel& model = m_host.Model();
  CRoute* route = m_host.Model().GetRouteList()->GetListItemAt(routeNumber);
  if (!route) return;
  switch (TrackRouteMenu(route, &model.Vessel())) {
    case ROUTE_MENU_PROPERTIES: {
      bool changed = false;
      if (ShowRouteSheet(&m_host, route, routeNumber, &changed, this) == IDOK && changed)
        m_host.RedrawAllChartViews();
      break;
    }
    case ROUTE_MENU_ACTIVATE:
      ActivateRoute(routeNumber);
      break;
    case ROUTE_MENU_HIDE:
      route->m_bShown = 0;
      RouteEdited(m_host, route);
      break;
    case ROUTE_MENU_REMOVE:
      RemoveRoute(routeNumber);
      break;
    case ROUTE_MENU_REVERSE:
      // Reversing moves the points about, one of which the vessel may be steering for, hence the
      // lock. The passage plan was made for the old order of the points and goes with it.
      Locked(model, [&] { route->Reverse(); });
      DropPlan(model, route);
      RouteEdited(m_host, route);
      break;
    case ROUTE_MENU_GREAT_CIRCLE:
      route->SetSailingMethod(route->GetSailingMethod() == GREAT_CIRCLE ? RHUMB_LINE
                                                                        : GREAT_CIRCLE);
      // The legs run along other tracks after the change, so a plan made for the old sailing
      // method no longer fits.
      DropPlan(model, route);
      RouteEdited(m_host, route);
      break;
    case ROUTE_MENU_INSERT_POINT:
      InsertRoutePoint(routeNumber, leg, point);
      break;
    default:
      break;
  }
}

void CZARNView::RunAisTargetMenu(int target) {
  CProgramModel& model = m_host.Model();
  CAis* ais = &model.Ais();
  const CAisTarget* picked = ais ? ais->GetpTarget(target) : nullptr;
  // The ship is named by its MMSI: while the menu is open, targets before
  // it in the list may time out and move it up.
  const unsigned long mmsi = picked ? static_cast<uint32_t>(picked->GetMMSI()) : 0;
  std::string ship;
  if (picked) ship = AisShipName(*picked);
  // The menu opens even if the target had already gone, but then without a heading, and whatever
  // is chosen is ignored.
  const int choice = TrackTargetMenu(ais && ais->GetActiveTargetIndex() == target, ship);
  if (!picked || (choice != AIS_TARGET_MENU_SET_ACTIVE && choice != AIS_TARGET_MENU_DEACTIVATE))
    return;
  // Looks the ship up again by its MMSI. If it was at index 5 and two targets before it timed out
  // while the menu was open, now is 3, and that is the index to make active; the old 5 would name
  // another ship.
  const int now = ais->FindTargetIndex(mmsi);
  if (now < 0) {
    AppMessageBox(NoLongerReceivedText(mmsi), this, MB_ICONEXCLAMATION);
  } else if (choice == AIS_TARGET_MENU_SET_ACTIVE) {
    ais->SetActiveTargetIndex(now);
  } else if (ais->GetActiveTargetIndex() == now) {
    ais->SetActiveTargetIndex(-1);
  }
  m_host.RedrawAllChartViews();
  m_host.UpdateAisTargetPane();
}

void CZARNView::RunArpaTargetMenu(int slot) {
  CProgramModel& model = m_host.Model();
  CARPA* arpa = &model.Arpa();
  const CTarget* picked = arpa ? arpa->GetTarget(slot) : nullptr;
  // The number -1 marks a slot without a target, for which no menu opens.
  if (!picked || picked->GetTargetNumber() == -1) return;
  // The radar's number names the target (its slot): while the menu is open
  // the target may time out.
  const int number = picked->GetTargetNumber();
  const std::string name = picked->GetName();
  const int choice = TrackTargetMenu(arpa->GetActiveTargetIndex() == slot, name);
  if (choice != AIS_TARGET_MENU_SET_ACTIVE && choice != AIS_TARGET_MENU_DEACTIVATE) return;
  // A radar target keeps its slot, so the slot's number is compared instead of searching for it.
  // If slot 4 held target 12 and now holds 15, or -1 for none, the target meant is gone and the
  // slot must not be made active.
  if (arpa->GetTarget(slot)->GetTargetNumber() != number) {
    AppMessageBox(RadarNoLongerReceivedText(name), this, MB_ICONEXCLAMATION);
  } else if (choice == AIS_TARGET_MENU_SET_ACTIVE) {
    arpa->SetActiveTargetIndex(slot);
  } else if (arpa->GetActiveTargetIndex() == slot) {
    arpa->SetActiveTargetIndex(-1);
  }
  m_host.RedrawAllChartViews();
  m_host.ActiveTargetChanged();
}

void CZARNView::RunVesselMenu() {
  CProgramModel& model = m_host.Model();
  CVessel* vessel = &model.Vessel();
  if (!vessel) return;
  switch (TrackVesselMenu(vessel)) {
    case VESSEL_MENU_PROPERTIES: {
      uint8_t dr = vessel->IsDRMode() ? 1 : 0, changed = 0;
      int outlineMode = 0;
      if (DisplayVesselProperties(vessel, &model.Gps(), &model.TidalDiamonds(),
                                  m_host.Model().GetVesselTrack(), &model.DeviationTable(),
                                  &outlineMode, &dr, &changed, VESSEL_PAGE_GENERAL,
                                  false) != IDOK ||
          !changed)
        break;
      // dr went into the sheet as the present mode and comes back as the wanted one. If it is the
      // same, a redraw shows the other changes. If the vessel was in DR mode and dr is now 0, the
      // two sides differ and the host is asked to switch the mode.
      if ((dr != 0) == vessel->IsDRMode())
        m_host.RedrawAllChartViews();
      else
        m_host.SetVesselMode(dr != 0, true);
      break;
    }
    case VESSEL_MENU_COURSE_TO_STEER:
      // Course to steer belongs to the chart's child frame. In a frame of another type the command
      // does nothing.
      if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame())) child->OnCourseToSteer();
      break;
    case VESSEL_MENU_ANCHOR_ALARM_CREATE:
      // This only starts the tool for choosing the radius; no alarm has been set when the call
      // returns.
      m_host.Tools().StartAnchorRadius(vessel);
      break;
    case VESSEL_MENU_ANCHOR_ALARM_DELETE:
      vessel->SetAnchorAlarm(DBL_MAX);
      m_host.RedrawAllChartViews();
      break;
    case VESSEL_MENU_CHARTS_AVAILABLE:
      if (HasValue(vessel->GetPosition())) ChooseChartAt(vessel->GetPosition());
      break;
    default:
      break;
  }
}

void CZARNView::RunBoundaryMarkMenu(int boundaryNumber, int markNumber) {
  CBoundary* boundary = m_host.Model().GetBoundaryList()->GetBoundary(boundaryNumber);
  CBoundaryMark* mark = boundary ? boundary->GetMark(markNumber) : nullptr;
  if (!mark) return;
  switch (TrackBoundaryMarkMenu(boundary)) {
    case BOUNDARY_MARK_MENU_PROPERTIES: {
      uint8_t changed = 0;
      if (DisplayBoundaryMarkProperties(boundary, mark, &changed) == IDOK && changed)
        BoundaryEdited(m_host, boundary);
      break;
    }
    case BOUNDARY_MARK_MENU_REMOVE: {
      // A copy, because removing the mark destroys the string it would refer to, while the failure
      // text still needs the name.
      const std::string name = mark->m_sName;
      if (RemoveAfterAsking(
              this,
              Format("Are you sure you want to remove the boundary mark - \"%s\"?", name.c_str()),
              [&] { return boundary->RemoveMark(markNumber); },
              Format("Failed to remove boundary mark - \"%s\".", name.c_str())))
        BoundaryEdited(m_host, boundary);
      break;
    }
    default:
      break;
  }
}

void CZARNView::RunBoundaryEdgeMenu(int boundaryNumber, int edge, CPoint point) {
  tagXY position{DBL_MAX, DBL_MAX};
  // Converted before the menu is shown, so the mark lands where the edge was clicked. The menu
  // opens even if the conversion fails, but then nothing is inserted.
  const bool converts = GetDocument()->ClientToGeo(point, &position, false) == 1;
  CBoundary* boundary = m_host.Model().GetBoundaryList()->GetBoundary(boundaryNumber);
  if (!boundary || TrackBoundaryEdgeMenu() != BOUNDARY_EDGE_MENU_INSERT_MARK || !converts) return;
  CBoundaryMark mark;
  // The mark is given its starting values first, and then the name, label mode and position that
  // differ from them. In the other order the starting values could overwrite these.
  CBoundary::InitialiseMark(mark);
  boundary->MakeUniqueMarkName(mark.m_sName);
  mark.m_nLabelMode = g_ProgramOptions.nBoundaryLabelMode;
  mark.m_Position = position;
  // The mark goes in behind the one at which the edge starts: a click on edge 2 inserts it as
  // number 3. The list is told of the change, and the charts redrawn, only if the insertion
  // succeeded.
  if (Succeeded(boundary->InsertMark(mark, edge + 1),
                Format("Failed to insert mark into boundary - \"%s\".", boundary->m_sName.c_str()),
                this))
    BoundaryEdited(m_host, boundary);
}

void CZARNView::RunBoundaryMenu(int number) {
  CBoundaryList* boundaries = m_host.Model().GetBoundaryList();
  CBoundary* boundary = boundaries->GetBoundary(number);
  if (!boundary) return;
  switch (TrackBoundaryMenu(boundary)) {
    case BOUNDARY_MENU_PROPERTIES: {
      uint8_t changed = 0;
      if (DisplayBoundaryProperties(boundary, boundaries, &changed, this) != IDOK || !changed)
        break;
      // The list must count the change before the save item is enabled and the charts are redrawn.
      // This case makes the calls itself, as BoundaryEdited does not touch the save item.
      boundaries->Changed(boundary);
      m_host.EnableBoundarySaveItem();
      m_host.RedrawAllChartViews();
      break;
    }
    case BOUNDARY_MENU_REMOVE: {
      // Copied because a successful removal deletes the boundary together with its name.
      const std::string name = boundary->m_sName;
      if (RemoveAfterAsking(
              this,
              Format("Are you sure you want to remove - \"%s\" from the boundary database?",
                     name.c_str()),
              [&] { return boundaries->RemoveBoundary(number); },
              Format("Failed to remove - \"%s\" from the boundary database.", name.c_str())))
        m_host.RedrawAllChartViews();
      break;
    }
    case BOUNDARY_MENU_HIDE:
      boundary->SetDisplay(0);
      BoundaryEdited(m_host, boundary);
      break;
    case BOUNDARY_MENU_ALARM_ON_ENTRY:
      boundary->SetAlarmOnEntry(boundary->GetAlarmOnEntry() == 1 ? 0 : 1);
      BoundaryEdited(m_host, boundary);
      break;
    default:
      break;
  }
}

void CZARNView::RunTidalPortMenu(int port) {
  CProgramModel& model = m_host.Model();
  CTideEngine* engine = &model.TideEngine();
  // The port is selected before the menu opens, as the menu's answer carries no port number:
  // "Properties" reads the engine's current port. The selection stays even if the menu is closed
  // without a choice.
  engine->SelectPort(port);
  switch (TrackTidalPortMenu()) {
    case TIDAL_PORT_MENU_CURVE:
      m_host.ToggleTideCurveWindow();
      break;
    case TIDAL_PORT_MENU_HIGH_LOW_WATER:
      m_host.ToggleHighLowWaterWindow();
      break;
    case TIDAL_PORT_MENU_TABLES:
      m_host.ShowTideTables();
      break;
    case TIDAL_PORT_MENU_PROPERTIES:
      if (CTidalPort* current = engine->GetCurrentPort()) ViewTidalPort(current);
      break;
    default:
      break;
  }
}

void CZARNView::RunTidalDiamondMenu(int index) {
  CProgramModel& model = m_host.Model();
  CTidalDiamond* diamonds = &model.TidalDiamonds();
  // Diamonds are numbered from 0, unlike the 1-based waypoints, routes and boundaries. The
  // negative case has to be tested first, since -1 converted to size_t would be a very large
  // number.
  if (index < 0 || size_t(index) >= diamonds->Records().size()) return;
  switch (TrackTidalDiamondMenu()) {
    case TIDAL_DIAMOND_MENU_SET_AND_DRIFT: {
      CSetAndDriftDlg dlg(this);
      dlg.SetTidalDiamond(diamonds, index);
      dlg.DoModal();
      break;
    }
    case TIDAL_DIAMOND_MENU_PROPERTIES:
      ShowTidalDiamondDisplay(diamonds->Records()[size_t(index)]);
      break;
    default:
      break;
  }
}

void CZARNView::RunWreckMenu(int index) {
  CProgramModel& model = m_host.Model();
  CWreckList* wrecks = &model.WrecksShown();
  if (index < 0 || index >= wrecks->GetSize()) return;
  // The windows work on a copy, so a change to the list while one is open cannot pull the wreck
  // away from under it. Only an accepted report is written back; the properties pages never are.
  CWreck copy = wrecks->GetAt(index);
  switch (TrackWreckMenu()) {
    case WRECK_MENU_REPORT: {
      CWreckReportDlg dlg(this);
      dlg.SetWreck(copy);
      // The list may have changed while the report was open.
      if (dlg.DoModal() == IDOK && index < wrecks->GetSize()) wrecks->SetAt(index, dlg.GetWreck());
      break;
    }
    case WRECK_MENU_PROPERTIES:
      DisplayWreckProperties(&copy);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Waypoints

void CZARNView::ActivateWaypoint(int number) {
  CWaypointList* waypoints = m_host.Model().GetWaypointList();
  CWaypoint* waypoint = waypoints->GetListItemAt(number);
  if (!waypoint) return;
  ChangeActivation(this, "There is no active vessel, the waypoint cannot be activated.",
                   [&](CVessel* vessel) {
                     // The vessel lets go of its old waypoint whichever way this goes. With
                     // waypoint 3 active, choosing 5 ends up with 5 active; choosing 5 again finds
                     // its number already active, sets the list to -1 and leaves the vessel
                     // without a waypoint.
                     vessel->SetActiveWaypoint(nullptr);
                     if (waypoints->GetActiveNumber() != number) {
                       vessel->SetActiveRoute(nullptr);
                       // The vessel steers either for a single waypoint or along a route, so an
                       // active route is wound down before the waypoint takes over.
                       DeactivateListRoute(m_host.Model().GetRouteList());
                       waypoints->SetActiveWaypoint(number);
                       vessel->SetActiveWaypoint(waypoint);
                     } else {
                       waypoints->SetActiveWaypoint(-1);
                     }
                   });
}

void CZARNView::RemoveWaypoint(int number) {
  CProgramModel& model = m_host.Model();
  CWaypointList* waypoints = m_host.Model().GetWaypointList();
  CWaypoint* waypoint = waypoints->GetListItemAt(number);
  if (!waypoint) return;
  // Copied because the failure text is put together after the removal was tried.
  const std::string name = waypoint->m_sName;
  if (!Ask(Format("Are you sure you want to remove - \"%s\" from the waypoint database?",
                  name.c_str()),
           this))
    return;
  int result = 0;
  // Pointer, active number and list entry change within one hold of the lock, so the
  // active-waypoint thread never sees a vessel steering for a waypoint that has been removed. The
  // question was asked before, outside the lock.
  Locked(model, [&] {
    // The vessel never keeps a pointer to a waypoint that goes.
    if (model.Vessel().GetActiveWaypoint() == waypoint) model.Vessel().SetActiveWaypoint(nullptr);
    if (waypoints->GetActiveNumber() == number) waypoints->SetActiveWaypoint(-1);
    result = waypoints->RemoveAt(number);
  });
  if (!Succeeded(result,
                 Format("Failed to remove - \"%s\" from the waypoint database.", name.c_str()),
                 this))
    return;
  const int saved = SetCursorMode(CURSOR_BUSY);
  // Renumbering follows the removal, so that the names close the gap, and comes before the redraw,
  // so that the charts show the new names. The busy cursor covers both.
  if (g_ProgramOptions.bAutoResequenceWaypointNames) waypoints->RenumberWaypointNames();
  m_host.RedrawAllChartViews();
  SetCursorMode(saved);
}

bool CZARNView::SelectAttachment(CWaypoint* waypoint) {
  if (!waypoint) return false;
  std::string path;
  // A cancelled choice leaves the earlier attachment in place. The result tells the caller whether
  // to count a change of the list.
  if (!GetAttachmentPath(LoadResString(63653), path, this)) return false;
  waypoint->m_sReservedText = path;
  return true;
}

void CZARNView::ViewWaypointAttachment(CWaypoint* waypoint) {
  if (!waypoint || waypoint->m_sReservedText.empty()) return;
  const std::string& path = waypoint->m_sReservedText;
  // Pictures open in the program's own preview, titled with the waypoint's name; any other file
  // goes to the desktop.
  if (IsImageFile(path))
    ShowImagePreviewDlg(Format(LoadResString(63655).c_str(), waypoint->m_sName.c_str()), path,
                        false, this);
  else
    LaunchAttachment(path, this);
}

// ---------------------------------------------------------------------------
// Route points and routes

void CZARNView::ActivateRoutePoint(int routeNumber, int pointNumber) {
  CRouteList* routes = m_host.Model().GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  CRouteWaypoint* point = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!point) return;
  ChangeActivation(this, "There is no active vessel, the waypoint cannot be activated.",
                   [&](CVessel* vessel) {
                     // The same command switches on and off, judged by the point's own flag. The
                     // list's active route, the route's flag and point number, the point's flag
                     // and the vessel's two pointers describe one state, so each branch sets all
                     // of them.
                     if (!point->m_Waypoint.IsActive()) {
                       vessel->SetActiveWaypoint(nullptr);
                       m_host.Model().GetWaypointList()->SetActiveWaypoint(-1);
                       // Has to come before the new route is entered, because it resets the list's
                       // active route to -1. It also covers a move between two points of the same
                       // route: the old point loses its flag before the new one gets it.
                       DeactivateListRoute(routes);
                       routes->SetActiveRoute(routeNumber);
                       route->SetActive(true);
                       point->m_Waypoint.SetActive(true);
                       route->SetActivePoint(pointNumber);
                       vessel->SetActiveWaypoint(&point->m_Waypoint);
                       vessel->SetActiveRoute(route);
                     } else {
                       vessel->SetActiveWaypoint(nullptr);
                       vessel->SetActiveRoute(nullptr);
                       routes->SetActiveRoute(-1);
                       route->SetActive(false);
                       point->m_Waypoint.SetActive(false);
                       route->SetActivePoint(-1);
                     }
                   });
}

void CZARNView::RemoveRoutePoint(int routeNumber, int pointNumber) {
  CProgramModel& model = m_host.Model();
  CRoute* route = m_host.Model().GetRouteList()->GetListItemAt(routeNumber);
  CRouteWaypoint* point = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!point) return;
  // The vessel holds a pointer to an active route point, so such a point is refused here instead
  // of being de-activated without a word.
  if (point->m_Waypoint.IsActive()) {
    WarningMessageBox("You must de-activate a route point before removing it.", this,
                      kWarningStyle);
    return;
  }
  const std::string name = point->m_Waypoint.m_sName;
  // The lock is taken inside remove and not around the whole dialogue, so it is held for the
  // deletion alone and never while the question waits for an answer.
  const auto remove = [&] {
    int result = 0;
    Locked(model, [&] { result = route->DeleteWaypoint(pointNumber, true); });
    return result;
  };
  if (!RemoveAfterAsking(
          this, Format("Are you sure you want to remove - \"%s\" from this route?", name.c_str()),
          remove, Format("Failed to remove - \"%s\" from the route.", name.c_str())))
    return;
  // Reached only after a successful removal; a no or a failure keeps the plan, which still fits
  // the unchanged route. Renumbering, if the option is on, follows so that the names run on
  // without a gap.
  DropPlan(model, route);
  if (g_ProgramOptions.bAutoResequenceRouteWaypointNames) route->RenumberWaypointNames();
  RouteEdited(m_host, route);
}

void CZARNView::ExtendRoute(int routeNumber, int pointNumber, bool byMouse) {
  if (byMouse) {  // a new point follows the cursor
    m_host.Tools().StartRouteExtension(*this, routeNumber, pointNumber);
    return;
  }
  CRoute* route = m_host.Model().GetRouteList()->GetListItemAt(routeNumber);
  CRouteWaypoint* picked = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!picked) return;
  // The picked point only supplies the position the new point starts from; the sheet lets the user
  // change it. The new point is then appended at the end of the route, whichever point was picked.
  CWaypoint added = NewRoutePoint(route, picked->m_Waypoint.m_Position);
  uint8_t changed = 0, planChanged = 0;
  // Only the OK counts here, not whether anything was changed, since accepting the suggested
  // values as they are still means a new point.
  if (DisplayWaypointProperties(&added, &changed, &planChanged, nullptr) != IDOK) return;
  CProgramModel& model = m_host.Model();
  if (AddRoutePoint(this, &model, route, added.m_sName,
                    [&] { return route->AppendWaypoint(added); }))
    m_host.RedrawAllChartViews();
}

void CZARNView::ActivateRoute(int routeNumber) {
  CRouteList* routes = m_host.Model().GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  if (!route) return;
  ChangeActivation(this, "There is no active vessel the route cannot be activated.",
                   [&](CVessel* vessel) {
                     vessel->SetActiveWaypoint(nullptr);
                     if (!route->IsActive()) {
                       // Only one route is active at a time.
                       DeactivateListRoute(routes);
                       m_host.Model().GetWaypointList()->SetActiveWaypoint(-1);
                       routes->SetActiveRoute(routeNumber);
                       route->SetActive(true);
                       // A route is followed from its first point, which has the number 1. A route
                       // without points becomes active all the same, with the vessel following it
                       // but having no active waypoint.
                       if (CRouteWaypoint* first = route->GetRouteWaypoint(1)) {
                         first->m_Waypoint.SetActive(true);
                         route->SetActivePoint(1);
                         vessel->SetActiveWaypoint(&first->m_Waypoint);
                       }
                       vessel->SetActiveRoute(route);
                     } else {
                       vessel->SetActiveRoute(nullptr);
                       routes->SetActiveRoute(-1);
                       route->SetActive(false);
                       // The point's flag is cleared before the route forgets its active point
                       // number, while the route can still say which point it was.
                       if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
                       route->SetActivePoint(-1);
                     }
                   });
}

void CZARNView::RemoveRoute(int routeNumber) {
  CProgramModel& model = m_host.Model();
  CRouteList* routes = m_host.Model().GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  if (!route) return;
  const std::string name = route->m_sName;
  // Either the list's number or the route's own flag is enough, so that a route which only one of
  // them calls active still gets the stronger question and the full clean-up.
  const bool active = routes->GetActiveRoute() == routeNumber || route->IsActive();
  const std::string question =
      active ? Format(
                   "%s is the active route.\nAre you sure you want to remove: \"%s\" from the "
                   "route database.",
                   name.c_str(), name.c_str())
             : Format("Are you sure you want to remove: \"%s\" from the route database?",
                      name.c_str());
  if (!Ask(question, this)) return;
  DropPlan(model, route);
  CVessel* vessel = &model.Vessel();
  if (active || (vessel && vessel->GetActiveRoute() == route)) {
    // The vessel may point at the route and at a waypoint inside it. All such references go in one
    // locked step before the route is deleted, so the active-waypoint thread cannot follow a
    // pointer into freed memory.
    Locked(model, [&] {
      if (routes->GetActiveRoute() == routeNumber) routes->SetActiveRoute(-1);
      if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
      route->SetActive(false);
      route->SetActivePoint(-1);
      if (vessel) {
        vessel->SetActiveWaypoint(nullptr);
        vessel->SetActiveRoute(nullptr);
      }
    });
    m_host.RedrawAllChartViews();
  }
  if (routes->DeleteRoute(routeNumber) == 1) {
    m_host.RedrawAllChartViews();
  } else {
    ErrorMessageBox(Format("Failed to remove - \"%s\" from the route database.", name.c_str()),
                    this, kErrorStyle);
  }
}

void CZARNView::InsertRoutePoint(int routeNumber, int leg, CPoint point) {
  CZARNDoc* doc = GetDocument();
  CRoute* route = m_host.Model().GetRouteList()->GetListItemAt(routeNumber);
  tagXY position;
  // All three conditions are checked before a point is made: a click that does not convert to a
  // position adds nothing, and position is not used unless it was filled.
  if (!doc || !route || doc->ClientToGeo(point, &position, false) != 1) return;
  const CWaypoint added = NewRoutePoint(route, position);
  CProgramModel& model = m_host.Model();
  // The new point takes the place behind the leg's first point: a click on leg 2 inserts it as
  // point 3, and the points after it move up by one.
  if (AddRoutePoint(this, &model, route, added.m_sName,
                    [&] { return route->InsertWaypoint(added, leg + 1); }))
    m_host.RedrawAllChartViews();
}

// ---------------------------------------------------------------------------
// Tides, chart notes and corrections

int CZARNView::ShowTidalDiamondDisplay(TidalDiamondDef diamond) {
  CTidalDiamondDisplay dlg;
  // The dialog is given the address of the parameter, which is this function's own copy. It stays
  // valid until DoModal returns, whatever happens to the list of diamonds meanwhile.
  dlg.SetTidalDiamond(&diamond);
  dlg.DoModal();
  return 1;
}

namespace {
// The rich text window of a chart correction or note: its result.
int ShowRichText(CZARNView* view, const std::string& title, const std::string& text) {
  CRichTextDlg dlg(view);
  dlg.SetTitle(title);
  dlg.SetText(text);
  return dlg.DoModal();
}

// A chart correction or note opened by a click (markViewed: the list's
// viewed flag is set first).
template <int Kind>
void OpenClickedItem(CZARNView* view, TChartItemList<Kind>* list, int index, bool markViewed,
                     bool attachment) {
  TChartItem<Kind>* item = list->GetChartListItem(index);
  if (!item) return;
  // The flag must be set before the next line, which reads it to get its start value. Without
  // markViewed the flag's present state is passed on, so a list not yet viewed stays that way.
  if (markViewed) TChartItemList<Kind>::SetViewedFlag(1);
  OpenChartListItem(view, item, attachment, TChartItemList<Kind>::GetViewedFlag());
}
void OpenChartAttachment(const std::string& file, const std::string& folder, bool zoom,
                         CZARNView* view) {
  // An item stores its attachment's file name only; the file is looked for in the folder of the
  // loaded chart.
  const std::string path = AddTrailingBackslash(folder) + file;
  if (IsImageFile(path))
    ShowImagePreviewDlg(FileNameToChartNumber(file), path, zoom, view);
  else
    LaunchAttachment(path, view);
}
}  // namespace

void CZARNView::OpenCorrectionAttachment(CChartCorrection* item, const std::string& chartFolder) {
  // Pictures belonging to corrections open without the preview's zoom setting, those belonging to
  // notes with it.
  if (item) OpenChartAttachment(item->m_sAttachedFile, chartFolder, false, this);
}

void CZARNView::OpenNoteAttachment(CChartNote* item, const std::string& chartFolder) {
  if (item) OpenChartAttachment(item->m_sAttachedFile, chartFolder, true, this);
}

std::string CZARNView::GetChartFolder() const {
  CZARNDoc* doc = GetDocument();
  // Without a loaded chart there is no folder, and the answer is an empty string.
  if (!doc || doc->GetLastPathName().empty()) return std::string();
  return GetPathFolder(doc->GetLastPathName());
}

// The viewed argument is left as it came, so the caller's start value stands. The answer is the
// text window's result, or 0 without an item.
int CZARNView::ShowCorrectionText(CChartCorrection* item, uint8_t*) {
  return item ? ShowRichText(this, item->m_sLabelText, item->m_sFullText) : 0;
}

int CZARNView::ShowNoteText(CChartNote* item, uint8_t*) {
  return item ? ShowRichText(this, item->m_sLabelText, item->m_sFullText) : 0;
}

void CZARNView::OpenChartItem(int type, int index, bool markViewed) {
  // A correction shows its text, attachment or not; a note opens its
  // attachment when it has one.
  if (type == CHART_OBJECT_CORRECTION)
    OpenClickedItem(this, m_host.Model().GetChartCorrectionList(), index, markViewed, false);
  else if (type == CHART_OBJECT_NOTE)
    OpenClickedItem(this, m_host.Model().GetChartNoteList(), index, markViewed, true);
}

// ---------------------------------------------------------------------------
// Magnetic variation

std::string FormatMagneticVariationText(const tagXY& position, double declination) {
  // The model gives radians, and the factor is 180 divided by pi. A declination of -0.0349066
  // becomes -2.0 degrees and is shown as 2.0 with "W", because the sign goes into the letter; zero
  // counts as east.
  const double degrees = declination * 57.2957795131;
  const std::string where = FormatPositionAngle(position.y, ANGLE_LATITUDE_DM) + ", " +
                            FormatPositionAngle(position.x, ANGLE_LONGITUDE_DM);
  // The two bytes are the degree sign in UTF-8, written out so that the text does not depend on
  // how the source file is encoded.
  const std::string value =
      Format("%.1lf%s", std::fabs(degrees), "\xC2\xB0") + (degrees >= 0 ? " E" : " W");
  return Format(LoadResString(64182).c_str(), where.c_str(), value.c_str());
}

void CZARNView::ShowMagneticVariation(tagXY position) {
  int year = 0;
  const int day = GetDayOfYearNow(&year);
  CMagVar& model = GetMagVar();
  // Without a usable model there is no value to show (the model keeps the
  // last one it computed).
  if (!model.Calculate(day, year, position.y, position.x, 0.0) ||
      model.GetDeclination() == DBL_MAX) {
    ErrorMessageBox("The magnetic variation cannot be calculated at this position.", this,
                    kErrorStyle);
    return;
  }
  AppMessageBox(FormatMagneticVariationText(position, model.GetDeclination()), this,
                MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------
// Centring and zooming

namespace {
// The list selection dialog over the names: the chosen line, or -1.
int ChooseLine(const std::string& title, const std::vector<std::string>& names, QWidget* parent) {
  std::vector<unsigned> selected;
  // Accepting the dialog with no line selected counts as a cancel, which also keeps front() from
  // being called on an empty list.
  if (ShowListSelectDlg(title, names, selected, 1, parent) != IDOK || selected.empty()) return -1;
  return int(selected.front());
}

// The list selection dialog over the names of count items (name(n) for the
// 1-based n): the chosen item's number, or 0.
template <class Name>
int ChooseNumber(const std::string& title, int count, Name&& name, QWidget* parent) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(name(n));
  return ChooseLine(title, names, parent) + 1;
}
}  // namespace

std::vector<CZARNView::TargetChoice> CZARNView::ListTargets(CAis* ais, CARPA* arpa) {
  std::vector<TargetChoice> choices;
  // AIS ships come first, then radar targets, and the order is the one the user sees. Ships
  // without a known position are left out, as there is nowhere to centre on.
  for (int i = 0; ais && i < ais->GetNoTargets(); ++i) {
    CAisTarget* target = ais->GetpTarget(i);
    if (!target || !HasValue(target->GetPosition())) continue;
    choices.push_back(
        {AisShipName(*target), target->GetPosition(), static_cast<uint32_t>(target->GetMMSI())});
  }
  // A slot the radar never filled, or that timed out, holds no target; a
  // target without a position (off the globe, or a relative bearing with no
  // heading) has nowhere to centre on.
  for (int slot = 0; arpa && slot < arpa->GetHighestTargetIndex(); ++slot) {
    CTarget* target = arpa->GetTarget(slot);
    if (!target || target->GetTargetNumber() == -1 || !HasValue(target->GetPosition())) continue;
    // The MMSI of 0 marks the entry as a radar target, and the radar number then identifies it.
    // CentreOnTarget relies on this to decide which list to search. A target without a name is
    // listed by its number.
    choices.push_back(
        {target->GetName().empty() ? Format("%d", target->GetTargetNumber()) : target->GetName(),
         target->GetPosition(), 0, target->GetTargetNumber()});
  }
  return choices;
}

void CZARNView::CentreOnTarget(CAis* ais, CARPA* arpa, CZARNDoc*) {
  const std::vector<TargetChoice> choices = ListTargets(ais, arpa);
  if (choices.empty()) return;
  std::vector<std::string> names;
  for (const TargetChoice& c : choices) names.push_back(c.name);
  // The names are in the order of choices, so the chosen line is also the index of the choice.
  const int chosen = ChooseLine(LoadResString(64235), names, this);
  if (chosen < 0) return;
  // The target as it is now (it may have moved, or gone, while the list was
  // open), found by what identifies it.
  const TargetChoice& choice = choices[size_t(chosen)];
  const CTarget* now = nullptr;
  if (choice.mmsi != 0) {
    CAisTarget* target = nullptr;
    if (ais && ais->GetTarget(choice.mmsi, &target) == 1) now = target;
  } else {
    // Searches all slots for the radar's number and stops at the first match. The position is then
    // read from the target as it is now, not from the one stored when the list was made.
    for (int slot = 0; arpa && slot < arpa->GetHighestTargetIndex() && !now; ++slot)
      if (CTarget* target = arpa->GetTarget(slot);
          target && target->GetTargetNumber() == choice.radarNumber)
        now = target;
  }
  if (!now) {
    AppMessageBox(choice.mmsi != 0 ? NoLongerReceivedText(choice.mmsi)
                                   : RadarNoLongerReceivedText(choice.name),
                  this, MB_ICONEXCLAMATION);
    return;
  }
  CentreIfKnown(this, now->GetPosition());
}

void CZARNView::CentreOnWaypoint(CWaypointList* waypoints, CZARNDoc*) {
  if (!waypoints) return;
  const int chosen = ChooseNumber(
      LoadResString(64099), waypoints->GetCount(),
      [&](int n) { return waypoints->GetListItemAt(n)->m_sName; }, this);
  // The list numbers its waypoints from 1, as ChooseNumber does, so the answer can be used
  // directly. A waypoint without a position leaves the view where it is.
  if (chosen > 0) CentreIfKnown(this, waypoints->GetListItemAt(chosen)->m_Position);
}

void CZARNView::CentreOnRoute(CRouteList* routes, CZARNDoc*) {
  if (!routes) return;
  const int chosen = ChooseNumber(
      LoadResString(64100), routes->GetCount(),
      [&](int n) { return routes->GetListItemAt(n)->m_sName; }, this);
  if (chosen <= 0) return;
  // A route is centred on its first point, not on the middle of its extent; one without points
  // leaves the view as it is.
  if (CRouteWaypoint* first = routes->GetListItemAt(chosen)->GetRouteWaypoint(1))
    CentreIfKnown(this, first->m_Waypoint.m_Position);
}

void CZARNView::CentreOnBoundary(CBoundaryList* boundaries, CZARNDoc*) {
  if (!boundaries) return;
  const int chosen = ChooseNumber(
      LoadResString(64101), boundaries->GetCount(),
      [&](int n) { return boundaries->GetBoundary(n)->m_sName; }, this);
  if (chosen <= 0) return;
  // The first mark stands for the whole boundary here, too, and a boundary without marks moves
  // nothing.
  if (CBoundaryMark* first = boundaries->GetBoundary(chosen)->GetMark(1))
    CentreIfKnown(this, first->m_Position);
}

void CZARNView::ZoomAt(CPoint point, int step) {
  CZARNDoc* doc = GetDocument();
  tagXY position;
  if (!doc || !doc->IsValidChartLoaded() || doc->ClientToGeo(point, &position, false) != 1) return;
  // The clicked position becomes the centre before the level changes, so the new view is built
  // around it.
  doc->SetCentre(&position);
  const int saved = SetCursorMode(CURSOR_BUSY);
  const int before = int(doc->GetZoomLevel());
  const int level = before + step;
  // A step out of the range is not tried: level 18 with a step of +1 would be 19. Zoom answers
  // with the level now in force, so getting the old one back means that nothing changed and the
  // scroll bars and the display can stay.
  if (level >= int(ZOOM_LEVEL_0) && level <= int(ZOOM_LEVEL_18) &&
      doc->Zoom(enumZoomLevel(level)) != enumZoomLevel(before)) {
    UpdateScrollBars();
    UpdateDisplay(true);
  }
  SetCursorMode(saved);
}

// ---------------------------------------------------------------------------
// Choosing another chart (LoadChartAt: ZARNView.cpp)

void CZARNView::ChooseChartAt(const tagXY& position) {
  CZARNDoc* doc = GetDocument();
  CGTIFFChartCatalogue* catalogue = doc ? doc->GetpChartCatalogue() : nullptr;
  std::vector<CGTIFFChartCatalogueEntry> charts;
  // Without a catalogue, or with no chart covering the position, the command ends without a
  // message, unlike StepChartScale, which says so.
  if (!catalogue || catalogue->GetChartsContaining(position, charts) != 1 || charts.empty()) return;
  LoadChartAt(position, charts, ChartChoice::ChartList, catalogue);
}

void CZARNView::StepChartScale(const tagXY& position, bool in) {
  CZARNDoc* doc = GetDocument();
  CGTIFFChartCatalogue* catalogue = doc ? doc->GetpChartCatalogue() : nullptr;
  if (!catalogue) return;
  std::vector<CGTIFFChartCatalogueEntry> charts;
  if (catalogue->GetChartsContaining(position, charts) != 1 || charts.empty()) {
    AppMessageBox("No Charts Available.", this, MB_ICONEXCLAMATION);
    return;
  }
  const std::string loaded = doc->GetNumber();
  const unsigned loadedScale = doc->GetScale();
  const CGTIFFChartCatalogueEntry* chosen = nullptr;
  for (const CGTIFFChartCatalogueEntry& e : charts) {
    // The loaded chart is skipped by its number. Others of the same scale drop out below, because
    // the comparisons are strict.
    if (e.m_number == loaded) continue;
    // m_scale is the number below the line in 1:n, so a smaller number is a more detailed chart.
    // The search takes the nearest scale in the wanted direction: from 50000, with 10000, 25000
    // and 100000 available, scaling in picks 25000 and scaling out 100000. Among charts of equal
    // scale, the first in the catalogue's order wins.
    if (in ? e.m_scale < loadedScale && (!chosen || e.m_scale > chosen->m_scale)
           : e.m_scale > loadedScale && (!chosen || e.m_scale < chosen->m_scale))
      chosen = &e;
  }
  if (!chosen) {
    AppMessageBox("No Charts Available.", this, MB_ICONEXCLAMATION);
    return;
  }
  // chosen points into charts, which lives until the end of this function, and the entry is copied
  // into a list of one. ChartListIfSeveral is given because the choice has already been made here.
  LoadChartAt(position, {*chosen}, ChartChoice::ChartListIfSeveral, catalogue);
}
