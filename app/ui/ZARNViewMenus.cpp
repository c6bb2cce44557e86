// The chart view's right-click menus: one popup per kind of chart object
// (and one for the chart itself), built on each click with fixed item
// numbers, and the commands behind their items.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "app/StartupGlobals.h"
#include "app/ui/ChartMenus.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/ImagePreviewDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "foundation/AngleFormat.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/DateTime.h"
#include "foundation/MagVar.h"
#include "foundation/ProgramOptions.h"
#include "foundation/TextHelpers.h"
#include "foundation/ui/ChartInstallMessages.h"
#include "foundation/ui/MessageBox.h"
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
#include "tide/ui/TideTablesPrintPreviewDlg.h"
#include "wrecks/ui/WreckPropertyPages.h"
#include "wrecks/ui/WreckReportDlg.h"

namespace {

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
[[maybe_unused]] const bool kRegistered = resources::RegisterStringTable(
    "ZARN", kMenuStrings, sizeof(kMenuStrings) / sizeof(kMenuStrings[0]), true);

constexpr unsigned kErrorStyle = 0x300010;
constexpr unsigned kWarningStyle = 0x300030;

ChartMenuTracker g_tracker;

bool Known(const tagXY& p) { return p.x != DBL_MAX && p.y != DBL_MAX; }

bool Ask(const std::string& text, CWnd* parent) {
  return AppYesNoBox(text, parent, MB_ICONQUESTION) == IDYES;
}

using Item = tagChartMenuItem;

// Runs f under the frame's lock: the active-waypoint thread reads the
// vessel's active waypoint under it.
template <class F>
void Locked(CMainFrame* frame, F&& f) {
  if (frame) {
    std::lock_guard<std::mutex> guard(*frame->GetLock());
    f();
  } else {
    f();
  }
}

// The route active in the route list stops being active (its active point
// flag, its active point number, its flag and the list's number).
void DeactivateListRoute(CRouteList* routes) {
  if (CRoute* route = routes->GetListItemAt(routes->GetActiveRoute())) {
    if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
    route->SetActivePoint(-1);
    route->SetActive(false);
  }
  routes->SetActiveRoute(-1);
}

// The route's passage plan goes, and the frame's pointer to the current plan
// with it (it may point at this plan).
void DropPlan(CMainFrame* frame, CRoute* route) {
  if (!route || !route->GetPassagePlan()) return;
  if (frame) frame->SetPassagePlan(nullptr);
  route->DeletePassagePlan();
}

void ReportAddFailure(int result, const std::string& name, QWidget* parent, CWnd* owner) {
  if (result == -1)
    MemoryErrorMessage(-1, parent);
  else
    ErrorMessageBox(Format("Failed to add waypoint - \"%s\" to route.", name.c_str()), owner,
                    kErrorStyle);
}

// A file that is not a picture goes to the desktop's application; a file
// that cannot be handed over is reported with its name.
void LaunchAttachment(const std::string& path, CWnd* owner) {
  if (LaunchMSMediaPlayer(path, GetMainFrame(), 0)) return;
  ReportFileError(-11, GetPathFileName(path), owner);
}

}  // namespace

// ---------------------------------------------------------------------------
// Menus as item lists

QMenu* BuildChartMenu(const std::vector<tagChartMenuItem>& items, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const tagChartMenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (!item.submenu.empty()) {
      QMenu* sub = BuildChartMenu(item.submenu, menu);
      sub->setTitle(QString::fromStdString(item.text));
      menu->addMenu(sub);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      action->setEnabled(item.enabled);
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
  return menu;
}

void SetChartMenuTracker(ChartMenuTracker tracker) { g_tracker = std::move(tracker); }

int TrackChartMenuItems(const std::vector<tagChartMenuItem>& items, QWidget* parent) {
  std::unique_ptr<QMenu> menu(BuildChartMenu(items, parent));
  if (g_tracker) return g_tracker(items, menu.get());
  QAction* chosen = menu->exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

std::string DescribeChartMenu(const std::vector<tagChartMenuItem>& items, int depth) {
  std::string out;
  const std::string indent(size_t(depth) * 2, ' ');
  for (const tagChartMenuItem& item : items) {
    if (item.separator) {
      out += indent + "---\n";
    } else if (!item.submenu.empty()) {
      out += indent + item.text + ":\n" + DescribeChartMenu(item.submenu, depth + 1);
    } else {
      out += indent +
             Format("%d %s enabled=%d checked=%d\n", item.id, item.text.c_str(), item.enabled ? 1 : 0,
                    item.checked ? 1 : 0);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The menu builders

int CZARNView::TrackDividerMenu(CDivider* divider, int bothEnds) {
  const bool shown = divider && (divider->GetDisplayCoordinates(0) ||
                                 (bothEnds && divider->GetDisplayCoordinates(1)));
  const bool greatCircle = divider && divider->GetSailingMethod() == 0;
  return TrackChartMenuItems({Item::Command(1, LoadResString(63550)), Item::Separator(),
                              Item::Command(2, LoadResString(63551)),
                              Item::Command(3, LoadResString(63552), true, shown),
                              Item::Command(4, LoadResString(63553), true, greatCircle)},
                             this);
}

int CZARNView::TrackBoundaryMenu(CBoundary* boundary) {
  const bool entry = boundary && boundary->GetAlarmOnEntry() == 1;
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)), Item::Separator(), Item::Command(2, LoadResString(63533)),
       Item::Command(3, LoadResString(63684)), Item::Separator(),
       Item::Command(4, LoadResString(63528), true, entry)},
      this);
}

int CZARNView::TrackBoundaryMarkMenu(CBoundary* boundary) {
  const bool removable = boundary && boundary->GetCount() >= 4;
  return TrackChartMenuItems({Item::Command(1, LoadResString(63539)), Item::Separator(),
                              Item::Command(2, LoadResString(63533), removable)},
                             this);
}

int CZARNView::TrackBoundaryEdgeMenu() {
  return TrackChartMenuItems({Item::Command(1, LoadResString(63849))}, this);
}

namespace {
bool CanActivate(const CVessel* vessel) {
  return vessel && vessel->IsActive() && !vessel->IsManOverboard();
}
Item AttachmentPopup(const CWaypoint* waypoint) {
  return Item::Popup(LoadResString(63657),
                     {Item::Command(4, LoadResString(63531)),
                      Item::Command(5, LoadResString(63656),
                                    waypoint && !waypoint->m_sReservedText.empty())});
}
}  // namespace

int CZARNView::TrackWaypointMenu(CWaypoint* waypoint, CVessel* vessel) {
  const bool active = waypoint && waypoint->IsActive();
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)),
       Item::Command(2, LoadResString(active ? 63647 : 63646), CanActivate(vessel)),
       Item::Command(3, LoadResString(63533)), Item::Separator(), AttachmentPopup(waypoint)},
      this);
}

int CZARNView::TrackRouteWaypointMenu(CRoute* route, CWaypoint* waypoint, CVessel* vessel) {
  const bool active = waypoint && waypoint->IsActive();
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)),
       Item::Command(2, LoadResString(active ? 63647 : 63646), CanActivate(vessel)),
       Item::Command(3, LoadResString(63533), route && route->GetCount() >= 3), Item::Separator(),
       AttachmentPopup(waypoint), Item::Separator(),
       Item::Popup(LoadResString(64021), {Item::Command(6, LoadResString(64019)),
                                          Item::Command(7, LoadResString(64020))})},
      this);
}

int CZARNView::TrackRouteMenu(CRoute* route, CVessel* vessel) {
  const bool active = route && route->IsActive();
  const bool greatCircle = route && route->GetSailingMethod() == GREAT_CIRCLE;
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)), Item::Separator(),
       Item::Command(2, LoadResString(active ? 63647 : 63646), CanActivate(vessel)),
       Item::Command(3, LoadResString(63684)), Item::Command(4, LoadResString(63533)),
       Item::Command(5, LoadResString(63551)), Item::Separator(),
       Item::Command(6, LoadResString(63553), true, greatCircle),
       Item::Command(7, LoadResString(63708))},
      this);
}

int CZARNView::TrackTidalPortMenu() {
  return TrackChartMenuItems({Item::Command(1, "Tidal Curve"), Item::Command(2, "Hi/Low Water"),
                              Item::Command(3, "Tide Tables"), Item::Separator(),
                              Item::Command(4, LoadResString(63539))},
                             this);
}

int CZARNView::TrackTidalDiamondMenu() {
  return TrackChartMenuItems(
      {Item::Command(1, "Set / Drift"), Item::Separator(), Item::Command(2, LoadResString(63539))},
      this);
}

int CZARNView::TrackCorrectionMenu() {
  return TrackChartMenuItems({Item::Command(1, LoadResString(63539))}, this);
}

int CZARNView::TrackNoteMenu() {
  return TrackChartMenuItems({Item::Command(1, LoadResString(63656))}, this);
}

int CZARNView::TrackVesselMenu(CVessel* vessel) {
  const bool anchored = vessel && vessel->GetAnchorAlarmRadius() != DBL_MAX;
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)), Item::Command(2, LoadResString(63824)),
       Item::Separator(),
       Item::Popup(LoadResString(63827), {Item::Command(3, LoadResString(63825)),
                                          Item::Command(4, LoadResString(63826), anchored)}),
       Item::Separator(), Item::Command(5, LoadResString(63820))},
      this);
}

int CZARNView::TrackAisTargetMenu(int target, CAis* ais) {
  const bool active = ais && ais->GetActiveTargetIndex() == target;
  return TrackChartMenuItems(
      {active ? Item::Command(2, LoadResString(64234)) : Item::Command(1, LoadResString(64233))},
      this);
}

int CZARNView::TrackWreckMenu() {
  return TrackChartMenuItems(
      {Item::Command(1, "Report"), Item::Separator(), Item::Command(2, LoadResString(63539))}, this);
}

int CZARNView::TrackChartMenu(int) {
  CZARNDoc* doc = GetDocument();
  if (!doc || !doc->IsValidChartLoaded()) return 0;
  CMainFrame* frame = GetMainFrame();
  const int level = int(doc->GetZoomLevel());
  CVessel* vessel = frame ? frame->GetVessel() : nullptr;
  const bool vesselKnown = vessel && vessel->IsActive() && Known(vessel->GetPosition());
  const bool targets = frame && frame->GetArpa()->GetHighestTargetIndex() != -1;
  return TrackChartMenuItems(
      {Item::Command(1, LoadResString(63539)), Item::Separator(),
       Item::Command(3, LoadResString(64183)), Item::Separator(),
       Item::Command(5, LoadResString(63815), level > 0),
       Item::Command(6, LoadResString(63816), level < 18), Item::Separator(),
       Item::Popup(LoadResString(63819) + " ...",
                   {Item::Command(7, LoadResString(63800), vesselKnown),
                    Item::Command(8, LoadResString(63817), targets),
                    Item::Command(9, LoadResString(63818), CMainFrame::GetWaypointList()->GetCount() > 0),
                    Item::Command(10, LoadResString(63705), CMainFrame::GetRouteList()->GetCount() > 0),
                    Item::Command(11, LoadResString(63522),
                                  CMainFrame::GetBoundaryList()->GetCount() > 0)}),
       Item::Separator(), Item::Command(12, LoadResString(63820)),
       Item::Command(13, LoadResString(63821)), Item::Command(14, LoadResString(63822))},
      this);
}

// ---------------------------------------------------------------------------
// The right click

void CZARNView::OnRButtonDown(unsigned, CPoint point) {
  if (m_active && m_autoPanDirection == CHART_PAN_NONE && GetChartToolState() == CHART_TOOL_NONE) {
    m_lastPoint = point;
    int index1 = -1, index2 = -1;
    CPoint at = point;
    const int type = GetObjectsAtPoint(&at, &index1, &index2, false);
    if (type != 1) RunObjectMenu(type, index1, index2, point);
  }
  CMapolinView::OnRButtonDown(point);
}

void CZARNView::RunObjectMenu(int type, int index1, int index2, CPoint point) {
  CZARNDoc* doc = GetDocument();
  CMainFrame* frame = GetMainFrame();
  if (!doc) return;
  if (type != 0 && HasCapture()) {
    ReleaseCapture();
    releaseMouse();
  }
  CVessel* vessel = frame ? frame->GetVessel() : nullptr;
  tagXY position{DBL_MAX, DBL_MAX};
  const bool converts = doc->ClientToGeo(point, &position, false) == 1;

  switch (type) {
    case 0: {  // the chart
      SetCursorMode(CURSOR_NORMAL);
      const int id = TrackChartMenu(0);
      switch (id) {
        case 1:
          DisplayChartProperties(doc, CMainFrame::GetChartNoteList(),
                                 CMainFrame::GetChartCorrectionList());
          break;
        case 3:
          if (converts) ShowMagneticVariation(position);
          break;
        case 5:
          ZoomAt(point, -1);
          break;
        case 6:
          ZoomAt(point, +1);
          break;
        case 7:
          if (vessel && Known(vessel->GetPosition())) {
            const tagXY at = vessel->GetPosition();
            CentreOnPosition(&at);
          }
          break;
        case 8:
          if (frame) CentreOnTarget(frame->GetArpa(), doc);
          break;
        case 9:
          CentreOnWaypoint(CMainFrame::GetWaypointList(), doc);
          break;
        case 10:
          CentreOnRoute(CMainFrame::GetRouteList(), doc);
          break;
        case 11:
          CentreOnBoundary(CMainFrame::GetBoundaryList(), doc);
          break;
        case 12:
          if (converts) ChooseChartAt(position);
          break;
        case 13:
        case 14:
          if (converts) StepChartScale(position, id == 13);
          break;
        default:
          break;
      }
      return;
    }
    case 2:
    case 3: {  // a divider
      CDividerList& dividers = doc->GetDividerList();
      CDivider* divider = dividers.SelectDivider(index1);
      if (!divider) return;
      switch (TrackDividerMenu(divider, 1)) {
        case 1: {
          const int result = dividers.RemoveDivider(index1);
          if (result == 1)
            UpdateDisplay(false, true);
          else if (result == -1)
            MemoryErrorMessage(-1, this);
          else
            ErrorMessageBox("Failed to remove divider from list.", this, kErrorStyle);
          break;
        }
        case 2:
          divider->Reverse();
          divider->SetSelectedEnd(DIVIDER_NO_END);
          UpdateDisplay(false, true);
          break;
        case 3: {
          const uint8_t on =
              divider->GetDisplayCoordinates(0) || divider->GetDisplayCoordinates(1) ? 0 : 1;
          divider->SetDisplayCoordinates(on, 0);
          divider->SetDisplayCoordinates(on, 1);
          UpdateDisplay(false, true);
          break;
        }
        case 4:
          divider->SetRhumbLine(divider->GetSailingMethod() == 0 ? 1 : 0);
          divider->SetSelectedEnd(DIVIDER_NO_END);
          UpdateDisplay(false, true);
          break;
        default:
          break;
      }
      return;
    }
    case 4: {  // a database waypoint
      CWaypoint* waypoint = CMainFrame::GetWaypointList()->GetListItemAt(index1);
      if (!waypoint) return;
      switch (TrackWaypointMenu(waypoint, vessel)) {
        case 1: {
          uint8_t changed = 0, moved = 0;
          if (DisplayWaypointProperties(waypoint, &changed, &moved, frame ? frame->GetLock() : nullptr) ==
                  IDOK &&
              changed) {
            CWaypointList::SetModified(true);
            UpdateAllChartViews(0);
          }
          break;
        }
        case 2:
          ActivateWaypoint(index1);
          break;
        case 3:
          RemoveWaypoint(index1);
          break;
        case 4:
          if (SelectAttachment(waypoint)) CWaypointList::SetModified(true);
          break;
        case 5:
          ViewWaypointAttachment(waypoint);
          break;
        default:
          break;
      }
      return;
    }
    case 5: {  // a route point
      CRoute* route = CMainFrame::GetRouteList()->GetListItemAt(index1);
      CRouteWaypoint* point = route ? route->GetRouteWaypoint(index2) : nullptr;
      if (!point) return;
      switch (TrackRouteWaypointMenu(route, &point->m_Waypoint, vessel)) {
        case 1: {
          CRouteWaypoint copy;
          if (route->GetRouteWaypointCopy(copy, index2) != 1) break;
          uint8_t changed = 0, planChanged = 0;
          if (DisplayWaypointProperties(&copy.m_Waypoint, &changed, &planChanged, nullptr) != IDOK ||
              !changed)
            break;
          if (planChanged) DropPlan(frame, route);
          Locked(frame, [&] { route->SetRouteWaypoint(copy, index2); });
          UpdateAllChartViews(0);
          break;
        }
        case 2:
          ActivateRoutePoint(index1, index2);
          break;
        case 3:
          RemoveRoutePoint(index1, index2);
          break;
        case 4:
          if (SelectAttachment(&point->m_Waypoint)) CRouteList::SetModified(true);
          break;
        case 5:
          ViewWaypointAttachment(&point->m_Waypoint);
          break;
        case 6:
          ExtendRoute(index1, index2, true);
          break;
        case 7:
          ExtendRoute(index1, index2, false);
          break;
        default:
          break;
      }
      return;
    }
    case 6: {  // a route leg
      CRouteList* routes = CMainFrame::GetRouteList();
      CRoute* route = routes->GetListItemAt(index1);
      if (!route) return;
      switch (TrackRouteMenu(route, vessel)) {
        case 1: {
          bool changed = false;
          if (ShowRouteSheet(frame, route, index1, &changed, this) == IDOK && changed)
            UpdateAllChartViews(0);
          break;
        }
        case 2:
          ActivateRoute(index1);
          break;
        case 3:
          route->m_bShown = 0;
          CRouteList::SetModified(true);
          UpdateAllChartViews(0);
          break;
        case 4:
          RemoveRoute(index1);
          break;
        case 5:
          Locked(frame, [&] { route->Reverse(); });
          DropPlan(frame, route);
          CRouteList::SetModified(true);
          UpdateAllChartViews(0);
          break;
        case 6:
          route->SetSailingMethod(route->GetSailingMethod() == GREAT_CIRCLE ? RHUMB_LINE
                                                                            : GREAT_CIRCLE);
          DropPlan(frame, route);
          CRouteList::SetModified(true);
          UpdateAllChartViews(0);
          break;
        case 7:
          InsertRoutePoint(index1, index2, point);
          break;
        default:
          break;
      }
      return;
    }
    case 9: {  // an AIS target
      if (!frame) return;
      CAis* ais = frame->GetAis();
      switch (TrackAisTargetMenu(index1, ais)) {
        case 1:
          ais->SetActiveTargetIndex(index1);
          UpdateAllChartViews(0);
          break;
        case 2:
          ais->SetActiveTargetIndex(-1);
          UpdateAllChartViews(0);
          break;
        default:
          break;
      }
      frame->UpdateAisTargetPane();
      return;
    }
    case 10: {  // the own vessel
      if (!vessel) return;
      switch (TrackVesselMenu(vessel)) {
        case 1: {
          uint8_t dr = vessel->IsDRMode() ? 1 : 0, changed = 0;
          int outlineMode = 0;
          if (DisplayVesselProperties(vessel, frame->GetGps(), frame->GetTidalDiamonds(),
                                      CMainFrame::GetVesselTrack(), frame->GetDeviationTable(),
                                      &outlineMode, &dr, &changed, VESSEL_PAGE_GENERAL,
                                      false) != IDOK ||
              !changed)
            break;
          if ((dr != 0) == vessel->IsDRMode())
            UpdateAllChartViews(0);
          else
            frame->SetVesselMode(dr != 0, true);
          break;
        }
        case 2:
          if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame())) child->OnCourseToSteer();
          break;
        case 3:
          BeginAnchorRadiusTool(vessel);
          break;
        case 4:
          vessel->SetAnchorAlarm(DBL_MAX);
          UpdateAllChartViews(0);
          break;
        case 5:
          if (Known(vessel->GetPosition())) ChooseChartAt(vessel->GetPosition());
          break;
        default:
          break;
      }
      return;
    }
    case 11: {  // a boundary mark
      CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(index1);
      CBoundaryMark* mark = boundary ? boundary->GetMark(index2) : nullptr;
      if (!mark) return;
      switch (TrackBoundaryMarkMenu(boundary)) {
        case 1: {
          uint8_t changed = CBoundaryList::IsModified() ? 1 : 0;
          if (DisplayBoundaryMarkProperties(boundary, mark, &changed) == IDOK && changed) {
            CBoundaryList::SetModified(true);
            UpdateAllChartViews(0);
          }
          break;
        }
        case 2: {
          const std::string name = mark->m_sName;
          if (!Ask(Format("Are you sure you want to remove the boundary mark - \"%s\"?", name.c_str()),
                   this))
            break;
          if (boundary->RemoveMark(index2) == 1) {
            CBoundaryList::SetModified(true);
            UpdateAllChartViews(0);
          } else {
            ErrorMessageBox(Format("Failed to remove boundary mark - \"%s\".", name.c_str()), this,
                            kErrorStyle);
          }
          break;
        }
        default:
          break;
      }
      return;
    }
    case 12: {  // a boundary edge
      CBoundary* boundary = CMainFrame::GetBoundaryList()->GetBoundary(index1);
      if (!boundary || TrackBoundaryEdgeMenu() != 1 || !converts) return;
      CBoundaryMark mark;
      CBoundary::InitialiseMark(mark);
      boundary->MakeUniqueMarkName(mark.m_sName);
      mark.m_nLabelMode = g_ProgramOptions.nBoundaryLabelMode;
      mark.m_Position = position;
      const int result = boundary->InsertMark(mark, index2 + 1);
      if (result == 1) {
        CBoundaryList::SetModified(true);
        UpdateAllChartViews(0);
      } else if (result == -1) {
        MemoryErrorMessage(-1, this);
      } else {
        ErrorMessageBox(
            Format("Failed to insert mark into boundary - \"%s\".", boundary->m_sName.c_str()), this,
            kErrorStyle);
      }
      return;
    }
    case 13: {  // a boundary
      CBoundaryList* boundaries = CMainFrame::GetBoundaryList();
      CBoundary* boundary = boundaries->GetBoundary(index1);
      if (!boundary) return;
      switch (TrackBoundaryMenu(boundary)) {
        case 1: {
          uint8_t changed = CBoundaryList::IsModified() ? 1 : 0;
          if (DisplayBoundaryProperties(boundary, boundaries, &changed, this) == IDOK && changed) {
            CBoundaryList::SetModified(true);
            if (frame)
              if (auto* commands = frame->findChild<CFrameCommands*>())
                commands->EnableBoundarySaveItem(true);
            UpdateAllChartViews(0);
          }
          break;
        }
        case 2: {
          const std::string name = boundary->m_sName;
          if (!Ask(Format("Are you sure you want to remove - \"%s\" from the boundary database?",
                          name.c_str()),
                   this))
            break;
          if (boundaries->RemoveBoundary(index1) == 1) {
            CBoundaryList::SetModified(true);
            UpdateAllChartViews(0);
          } else {
            ErrorMessageBox(
                Format("Failed to remove - \"%s\" from the boundary database.", name.c_str()), this,
                kErrorStyle);
          }
          break;
        }
        case 3:
          boundary->SetDisplay(0);
          CBoundaryList::SetModified(true);
          UpdateAllChartViews(0);
          break;
        case 4:
          boundary->SetAlarmOnEntry(boundary->GetAlarmOnEntry() == 1 ? 0 : 1);
          CBoundaryList::SetModified(true);
          UpdateAllChartViews(0);
          break;
        default:
          break;
      }
      return;
    }
    case 14: {  // a tidal port
      if (!frame) return;
      CTideEngine* engine = frame->GetTideEngine();
      engine->SelectPort(index1);
      switch (TrackTidalPortMenu()) {
        case 1:
          frame->ToggleTideCurveWindow();
          break;
        case 2:
          frame->ToggleHighLowWaterWindow();
          break;
        case 3: {
          CTideTablesPrintPreviewDlg dlg(engine, frame);
          dlg.DoModal();
          break;
        }
        case 4:
          if (CTidalPort* port = engine->GetCurrentPort()) ViewTidalPort(port);
          break;
        default:
          break;
      }
      return;
    }
    case 15: {  // a tidal diamond
      if (!frame) return;
      CTidalDiamond* diamonds = frame->GetTidalDiamonds();
      if (index1 < 0 || size_t(index1) >= diamonds->Records().size()) return;
      switch (TrackTidalDiamondMenu()) {
        case 1: {
          CSetAndDriftDlg dlg(this);
          dlg.SetTidalDiamond(diamonds, index1);
          dlg.DoModal();
          break;
        }
        case 2:
          ShowTidalDiamondDisplay(diamonds->Records()[size_t(index1)]);
          break;
        default:
          break;
      }
      return;
    }
    case 16:
      if (TrackCorrectionMenu() == 1) {
        CChartCorrection* item = CMainFrame::GetChartCorrectionList()->GetChartListItem(index1);
        if (!item) return;
        if (!item->m_sAttachedFile.empty()) {
          OpenCorrectionAttachment(item, GetChartFolder());
          return;
        }
        uint8_t viewed = 0;
        if (ShowCorrectionText(item, &viewed) == 1 && viewed) {
          CChartCorrectionList::SetViewedFlag(1);
          UpdateAllChartViews(0);
        }
      }
      return;
    case 17:
      if (TrackNoteMenu() == 1) {
        CChartNote* item = CMainFrame::GetChartNoteList()->GetChartListItem(index1);
        if (!item) return;
        if (!item->m_sAttachedFile.empty()) {
          OpenNoteAttachment(item, GetChartFolder());
          return;
        }
        uint8_t viewed = 0;
        if (ShowNoteText(item, &viewed) == 1 && viewed) {
          CChartNoteList::SetViewedFlag(1);
          UpdateAllChartViews(0);
        }
      }
      return;
    case 18: {  // a wreck of the frame's search result
      if (!frame) return;
      CWreckList* wrecks = frame->GetWrecksShown();
      if (index1 < 0 || index1 >= wrecks->GetSize()) return;
      CWreck copy = wrecks->GetAt(index1);
      switch (TrackWreckMenu()) {
        case 1: {
          CWreckReportDlg dlg(this);
          dlg.SetWreck(copy);
          // The list may have changed while the report was open.
          if (dlg.DoModal() == IDOK && index1 < wrecks->GetSize()) wrecks->SetAt(index1, dlg.GetWreck());
          break;
        }
        case 2:
          DisplayWreckProperties(&copy);
          break;
        default:
          break;
      }
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Waypoints

void CZARNView::ActivateWaypoint(int number) {
  CMainFrame* frame = GetMainFrame();
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  CWaypoint* waypoint = waypoints->GetListItemAt(number);
  if (!frame || !waypoint) return;
  CVessel* vessel = frame->GetVessel();
  if (!vessel->IsActive()) {
    AppMessageBox("There is no active vessel, the waypoint cannot be activated.", this,
                  MB_ICONEXCLAMATION);
    return;
  }
  Locked(frame, [&] {
    vessel->SetActiveWaypoint(nullptr);
    if (waypoints->GetActiveNumber() != number) {
      vessel->SetActiveRoute(nullptr);
      DeactivateListRoute(CMainFrame::GetRouteList());
      waypoints->SetActiveWaypoint(number);
      vessel->SetActiveWaypoint(waypoint);
    } else {
      waypoints->SetActiveWaypoint(-1);
    }
  });
  frame->SetRouteAlarmsAcknowledged(0);
  UpdateAllChartViews(0);
}

void CZARNView::RemoveWaypoint(int number) {
  CMainFrame* frame = GetMainFrame();
  CWaypointList* waypoints = CMainFrame::GetWaypointList();
  CWaypoint* waypoint = waypoints->GetListItemAt(number);
  if (!waypoint) return;
  const std::string name = waypoint->m_sName;
  if (!Ask(Format("Are you sure you want to remove - \"%s\" from the waypoint database?", name.c_str()),
           this))
    return;
  int result = 0;
  Locked(frame, [&] {
    // The vessel never keeps a pointer to a waypoint that goes.
    if (frame && frame->GetVessel()->GetActiveWaypoint() == waypoint)
      frame->GetVessel()->SetActiveWaypoint(nullptr);
    if (waypoints->GetActiveNumber() == number) waypoints->SetActiveWaypoint(-1);
    result = waypoints->RemoveAt(number);
  });
  if (result == 1) {
    CWaypointList::SetModified(true);
    const int saved = SetCursorMode(CURSOR_BUSY);
    if (g_ProgramOptions.bAutoResequenceWaypointNames) waypoints->RenumberWaypointNames();
    UpdateAllChartViews(0);
    SetCursorMode(saved);
  } else if (result == -1) {
    MemoryErrorMessage(-1, this);
  } else {
    ErrorMessageBox(Format("Failed to remove - \"%s\" from the waypoint database.", name.c_str()),
                    this, kErrorStyle);
  }
}

bool CZARNView::SelectAttachment(CWaypoint* waypoint) {
  if (!waypoint) return false;
  std::string path;
  if (!GetAttachmentPath(LoadResString(63653), path, this)) return false;
  waypoint->m_sReservedText = path;
  return true;
}

void CZARNView::ViewWaypointAttachment(CWaypoint* waypoint) {
  if (!waypoint || waypoint->m_sReservedText.empty()) return;
  const std::string& path = waypoint->m_sReservedText;
  if (IsImageFile(path))
    ShowImagePreviewDlg(Format(LoadResString(63655).c_str(), waypoint->m_sName.c_str()), path, false,
                        this);
  else
    LaunchAttachment(path, this);
}

// ---------------------------------------------------------------------------
// Route points and routes

void CZARNView::ActivateRoutePoint(int routeNumber, int pointNumber) {
  CMainFrame* frame = GetMainFrame();
  CRouteList* routes = CMainFrame::GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  CRouteWaypoint* point = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!frame || !point) return;
  CVessel* vessel = frame->GetVessel();
  if (!vessel->IsActive()) {
    AppMessageBox("There is no active vessel, the waypoint cannot be activated.", this,
                  MB_ICONEXCLAMATION);
    return;
  }
  Locked(frame, [&] {
    if (!point->m_Waypoint.IsActive()) {
      vessel->SetActiveWaypoint(nullptr);
      CMainFrame::GetWaypointList()->SetActiveWaypoint(-1);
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
  frame->SetRouteAlarmsAcknowledged(0);
  UpdateAllChartViews(0);
}

void CZARNView::RemoveRoutePoint(int routeNumber, int pointNumber) {
  CMainFrame* frame = GetMainFrame();
  CRoute* route = CMainFrame::GetRouteList()->GetListItemAt(routeNumber);
  CRouteWaypoint* point = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!point) return;
  if (point->m_Waypoint.IsActive()) {
    WarningMessageBox("You must de-activate a route point before removing it.", this, kWarningStyle);
    return;
  }
  const std::string name = point->m_Waypoint.m_sName;
  if (!Ask(Format("Are you sure you want to remove - \"%s\" from this route?", name.c_str()), this))
    return;
  int result = 0;
  Locked(frame, [&] { result = route->DeleteWaypoint(pointNumber, true); });
  if (result != 1) {
    ErrorMessageBox(Format("Failed to remove - \"%s\" from the route.", name.c_str()), this,
                    kErrorStyle);
    return;
  }
  DropPlan(frame, route);
  if (g_ProgramOptions.bAutoResequenceRouteWaypointNames) route->RenumberWaypointNames();
  CRouteList::SetModified(true);
  UpdateAllChartViews(0);
}

void CZARNView::ExtendRoute(int routeNumber, int pointNumber, bool byMouse) {
  CMainFrame* frame = GetMainFrame();
  CRouteList* routes = CMainFrame::GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  CRouteWaypoint* picked = route ? route->GetRouteWaypoint(pointNumber) : nullptr;
  if (!picked) return;
  CWaypoint added;
  route->MakeUniqueWaypointName(added.m_sName);
  added.m_nLabelMode = g_ProgramOptions.nRouteLabelMode;
  added.m_Position = picked->m_Waypoint.m_Position;

  if (!byMouse) {
    uint8_t changed = 0, planChanged = 0;
    if (DisplayWaypointProperties(&added, &changed, &planChanged, nullptr) != IDOK) return;
    int result = 0;
    Locked(frame, [&] { result = route->AppendWaypoint(added); });
    if (result != 1) {
      ReportAddFailure(result, added.m_sName, this, this);
      return;
    }
    // The plan was made for the route without this point.
    DropPlan(frame, route);
    route->RenumberWaypointNames();
    CRouteList::SetModified(true);
    UpdateAllChartViews(0);
    return;
  }

  ChartToolContext().routeCountAtStart = route->GetCount();
  const bool before = pointNumber == 1;
  int result = 0;
  Locked(frame, [&] { result = before ? route->PrependWaypoint(added) : route->AppendWaypoint(added); });
  if (result != 1) {
    ReportAddFailure(result, added.m_sName, this, this);
    return;
  }
  DropPlan(frame, route);
  route->RenumberWaypointNames();
  CRouteList::SetModified(true);
  routes->SetCurrentRoute(routeNumber);
  SetChartToolState(before ? CHART_TOOL_EXTEND_ROUTE_BEFORE : CHART_TOOL_EXTEND_ROUTE_AFTER);
  UpdateAllChartViews(0);
}

void CZARNView::ActivateRoute(int routeNumber) {
  CMainFrame* frame = GetMainFrame();
  CRouteList* routes = CMainFrame::GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  if (!frame || !route) return;
  CVessel* vessel = frame->GetVessel();
  if (!vessel->IsActive()) {
    AppMessageBox("There is no active vessel the route cannot be activated.", this,
                  MB_ICONEXCLAMATION);
    return;
  }
  Locked(frame, [&] {
    vessel->SetActiveWaypoint(nullptr);
    if (!route->IsActive()) {
      // Only one route is active at a time.
      DeactivateListRoute(routes);
      CMainFrame::GetWaypointList()->SetActiveWaypoint(-1);
      routes->SetActiveRoute(routeNumber);
      route->SetActive(true);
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
      if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
      route->SetActivePoint(-1);
    }
  });
  frame->SetRouteAlarmsAcknowledged(0);
  UpdateAllChartViews(0);
}

void CZARNView::RemoveRoute(int routeNumber) {
  CMainFrame* frame = GetMainFrame();
  CRouteList* routes = CMainFrame::GetRouteList();
  CRoute* route = routes->GetListItemAt(routeNumber);
  if (!route) return;
  const std::string name = route->m_sName;
  const bool active = routes->GetActiveRoute() == routeNumber || route->IsActive();
  const std::string question =
      active ? Format("%s is the active route.\nAre you sure you want to remove: \"%s\" from the "
                      "route database.",
                      name.c_str(), name.c_str())
             : Format("Are you sure you want to remove: \"%s\" from the route database?", name.c_str());
  if (!Ask(question, this)) return;
  DropPlan(frame, route);
  CVessel* vessel = frame ? frame->GetVessel() : nullptr;
  if (active || (vessel && vessel->GetActiveRoute() == route)) {
    Locked(frame, [&] {
      if (routes->GetActiveRoute() == routeNumber) routes->SetActiveRoute(-1);
      if (CWaypoint* point = route->GetActiveWaypoint()) point->SetActive(false);
      route->SetActive(false);
      route->SetActivePoint(-1);
      if (vessel) {
        vessel->SetActiveWaypoint(nullptr);
        vessel->SetActiveRoute(nullptr);
      }
    });
    UpdateAllChartViews(0);
  }
  if (routes->DeleteRoute(routeNumber) == 1) {
    CRouteList::SetModified(true);
    UpdateAllChartViews(0);
  } else {
    ErrorMessageBox(Format("Failed to remove - \"%s\" from the route database.", name.c_str()), this,
                    kErrorStyle);
  }
}

void CZARNView::InsertRoutePoint(int routeNumber, int leg, CPoint point) {
  CMainFrame* frame = GetMainFrame();
  CZARNDoc* doc = GetDocument();
  CRoute* route = CMainFrame::GetRouteList()->GetListItemAt(routeNumber);
  tagXY position;
  if (!doc || !route || doc->ClientToGeo(point, &position, false) != 1) return;
  CWaypoint added;
  route->MakeUniqueWaypointName(added.m_sName);
  added.m_nLabelMode = g_ProgramOptions.nRouteLabelMode;
  added.m_Position = position;
  int result = 0;
  Locked(frame, [&] { result = route->InsertWaypoint(added, leg + 1); });
  if (result != 1) {
    ReportAddFailure(result, added.m_sName, this, this);
    return;
  }
  DropPlan(frame, route);
  route->RenumberWaypointNames();
  CRouteList::SetModified(true);
  UpdateAllChartViews(0);
}

// ---------------------------------------------------------------------------
// Tides, chart notes and corrections

int CZARNView::ShowTidalDiamondDisplay(TidalDiamondDef diamond) {
  CTidalDiamondDisplay dlg;
  dlg.SetTidalDiamond(&diamond);
  dlg.DoModal();
  return 1;
}

int CZARNView::ShowCorrectionText(CChartCorrection* item, uint8_t*) {
  if (!item) return 0;
  CRichTextDlg dlg(this);
  dlg.SetTitle(item->m_sLabelText);
  dlg.SetText(item->m_sFullText);
  return dlg.DoModal();
}

int CZARNView::ShowNoteText(CChartNote* item, uint8_t*) {
  if (!item) return 0;
  CRichTextDlg dlg(this);
  dlg.SetTitle(item->m_sLabelText);
  dlg.SetText(item->m_sFullText);
  return dlg.DoModal();
}

namespace {
void OpenChartAttachment(const std::string& file, const std::string& folder, bool zoom,
                         CZARNView* view) {
  const std::string path = AddTrailingBackslash(folder) + file;
  if (IsImageFile(path))
    ShowImagePreviewDlg(FileNameToChartNumber(file), path, zoom, view);
  else
    LaunchAttachment(path, view);
}
}  // namespace

void CZARNView::OpenCorrectionAttachment(CChartCorrection* item, const std::string& chartFolder) {
  if (item) OpenChartAttachment(item->m_sAttachedFile, chartFolder, false, this);
}

void CZARNView::OpenNoteAttachment(CChartNote* item, const std::string& chartFolder) {
  if (item) OpenChartAttachment(item->m_sAttachedFile, chartFolder, true, this);
}

std::string CZARNView::GetChartFolder() const {
  CZARNDoc* doc = GetDocument();
  if (!doc || doc->GetLastPathName().empty()) return std::string();
  return GetPathFolder(doc->GetLastPathName());
}

void CZARNView::OpenChartItem(int type, int index, bool markViewed) {
  if (type == 16) {
    CChartCorrection* item = CMainFrame::GetChartCorrectionList()->GetChartListItem(index);
    if (!item) return;
    if (markViewed) CChartCorrectionList::SetViewedFlag(1);
    uint8_t viewed = CChartCorrectionList::GetViewedFlag();
    if (ShowCorrectionText(item, &viewed) == 1 && viewed) {
      CChartCorrectionList::SetViewedFlag(1);
      UpdateAllChartViews(0);
    }
  } else if (type == 17) {
    CChartNote* item = CMainFrame::GetChartNoteList()->GetChartListItem(index);
    if (!item) return;
    if (markViewed) CChartNoteList::SetViewedFlag(1);
    uint8_t viewed = CChartNoteList::GetViewedFlag();
    if (!item->m_sAttachedFile.empty()) {
      OpenNoteAttachment(item, GetChartFolder());
      return;
    }
    if (ShowNoteText(item, &viewed) == 1 && viewed) {
      CChartNoteList::SetViewedFlag(1);
      UpdateAllChartViews(0);
    }
  }
}

// ---------------------------------------------------------------------------
// Magnetic variation

std::string FormatMagneticVariationText(const tagXY& position, double declination) {
  const double degrees = declination * 57.2957795131;
  const std::string where = FormatAngle(position.y, ANGLE_LATITUDE_DM) + ", " +
                            FormatAngle(position.x, ANGLE_LONGITUDE_DM);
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
  if (ShowListSelectDlg(title, names, selected, 1, parent) != IDOK || selected.empty()) return -1;
  return int(selected.front());
}
}  // namespace

void CZARNView::CentreOnTarget(CARPA* targets, CZARNDoc*) {
  if (!targets) return;
  std::vector<std::string> names;
  std::vector<tagXY> positions;
  for (int slot = 0; slot < targets->GetHighestTargetIndex(); ++slot) {
    CTarget* target = targets->GetTarget(slot);
    if (!target) continue;
    names.push_back(target->GetName().empty() ? Format("%d", target->GetTargetNumber())
                                              : target->GetName());
    positions.push_back(target->GetPosition());
  }
  const int chosen = ChooseLine(LoadResString(64235), names, this);
  if (chosen >= 0 && Known(positions[size_t(chosen)])) CentreOnPosition(&positions[size_t(chosen)]);
}

void CZARNView::CentreOnWaypoint(CWaypointList* waypoints, CZARNDoc*) {
  if (!waypoints) return;
  std::vector<std::string> names;
  for (int n = 1; n <= waypoints->GetCount(); ++n) names.push_back(waypoints->GetListItemAt(n)->m_sName);
  const int chosen = ChooseLine(LoadResString(64099), names, this);
  if (chosen < 0) return;
  const tagXY at = waypoints->GetListItemAt(chosen + 1)->m_Position;
  if (Known(at)) CentreOnPosition(&at);
}

void CZARNView::CentreOnRoute(CRouteList* routes, CZARNDoc*) {
  if (!routes) return;
  std::vector<std::string> names;
  for (int n = 1; n <= routes->GetCount(); ++n) names.push_back(routes->GetListItemAt(n)->m_sName);
  const int chosen = ChooseLine(LoadResString(64100), names, this);
  if (chosen < 0) return;
  CRouteWaypoint* first = routes->GetListItemAt(chosen + 1)->GetRouteWaypoint(1);
  if (first && Known(first->m_Waypoint.m_Position)) CentreOnPosition(&first->m_Waypoint.m_Position);
}

void CZARNView::CentreOnBoundary(CBoundaryList* boundaries, CZARNDoc*) {
  if (!boundaries) return;
  std::vector<std::string> names;
  for (int n = 1; n <= boundaries->GetCount(); ++n) names.push_back(boundaries->GetBoundary(n)->m_sName);
  const int chosen = ChooseLine(LoadResString(64101), names, this);
  if (chosen < 0) return;
  CBoundaryMark* first = boundaries->GetBoundary(chosen + 1)->GetMark(1);
  if (first && Known(first->m_Position)) CentreOnPosition(&first->m_Position);
}

void CZARNView::ZoomAt(CPoint point, int step) {
  CZARNDoc* doc = GetDocument();
  tagXY position;
  if (!doc || !doc->IsValidChartLoaded() || doc->ClientToGeo(point, &position, false) != 1) return;
  doc->SetCentre(&position);
  const int saved = SetCursorMode(CURSOR_BUSY);
  const int before = int(doc->GetZoomLevel());
  const int level = before + step;
  if (level >= int(ZOOM_LEVEL_0) && level <= int(ZOOM_LEVEL_18) &&
      doc->Zoom(enumZoomLevel(level)) != enumZoomLevel(before)) {
    UpdateScrollBars();
    UpdateDisplay(true, true);
  }
  SetCursorMode(saved);
}

// ---------------------------------------------------------------------------
// Choosing another chart

namespace {
// After a chart was loaded at a position (the load brought the frame's panes
// and the window title up to date): centred there and redrawn.
void ShowLoadedChart(CZARNView* view, CZARNDoc* doc, const tagXY& position,
                     const std::string& number) {
  doc->SetCentre(&position);
  view->UpdateScrollBars();
  view->UpdateDisplay(true, true);
  if (CMainFrame* frame = GetMainFrame()) frame->OnChartLoaded(number);
}
}  // namespace

void CZARNView::ChooseChartAt(const tagXY& position) {
  CZARNDoc* doc = GetDocument();
  CGTIFFChartCatalogue* catalogue = doc ? doc->GetpChartCatalogue() : nullptr;
  std::vector<CGTIFFChartCatalogueEntry> charts;
  if (!catalogue || catalogue->GetChartsContaining(position, charts) != 1 || charts.empty()) return;
  CMainFrame* frame = GetMainFrame();
  int sortState = frame ? frame->m_nChartSortMode : 1;
  std::string number = doc->GetNumber();
  unsigned scale = 0;
  if (!ShowChartListDlg(number, &scale, &sortState, charts, 2, nullptr, catalogue, g_pClient, this))
    return;
  const int saved = SetCursorMode(CURSOR_BUSY);
  const int result = doc->LoadChartByNumber(number, scale, false, true);
  if (result != 1) {
    ReportChartError(result, number);
    return;
  }
  ShowLoadedChart(this, doc, position, number);
  SetCursorMode(saved);
  if (frame) frame->m_nChartSortMode = sortState;
  RenewFrameTitle();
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
    if (e.m_number == loaded) continue;
    if (in ? e.m_scale < loadedScale && (!chosen || e.m_scale > chosen->m_scale)
           : e.m_scale > loadedScale && (!chosen || e.m_scale < chosen->m_scale))
      chosen = &e;
  }
  if (!chosen) {
    AppMessageBox("No Charts Available.", this, MB_ICONEXCLAMATION);
    return;
  }
  const std::string number = chosen->m_number;
  const int saved = SetCursorMode(CURSOR_BUSY);
  const int result = doc->LoadChartByNumber(number, chosen->m_scale, true, true);
  if (result != 1) {
    ReportChartError(result, number);
    return;
  }
  ShowLoadedChart(this, doc, position, number);
  SetCursorMode(saved);
  RenewFrameTitle();
}
