// The menus of the chart's other objects (dividers, boundaries, the vessel,
// AIS and radar targets, tidal ports and diamonds, wrecks, chart
// corrections and notes) and the commands behind their items.
#include "app/ui/ChartViewMenus.h"

#include <cfloat>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenus.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChartViewMenuHelpers.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/ImagePreviewDlg.h"
#include "app/ui/ZARNDoc.h"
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

using namespace chartviewmenus;

namespace {

// The rich text window of a chart correction or note: its result.
int ShowRichText(CView* view, const std::string& title, const std::string& text) {
  CRichTextDlg dlg(view);
  dlg.SetTitle(title);
  dlg.SetText(text);
  return dlg.DoModal();
}

// The folder of the loaded chart's file ("" when none).
std::string ChartFolder(const CChartMenuView& view) {
  CZARNDoc* doc = view.GetDocument();
  if (!doc || doc->GetLastPathName().empty()) return std::string();
  return GetPathFolder(doc->GetLastPathName());
}

// An attachment of a chart correction or note, in the chart's folder: a
// picture in the preview (zoomed for a note), any other file handed to the
// desktop.
void OpenChartAttachment(const std::string& file, const std::string& folder, bool zoom,
                         CView* view) {
  const std::string path = AddTrailingBackslash(folder) + file;
  if (IsImageFile(path))
    ShowImagePreviewDlg(FileNameToChartNumber(file), path, zoom, view);
  else
    LaunchAttachment(path, view);
}

// A chart correction or note opened: its attachment when attachments are
// opened and it has one; else its text window, after which (closed with 1
// and viewed, the flag it starts from) the list's viewed flag is set and
// every chart redrawn.
template <int Kind>
void OpenChartListItem(CChartMenuView& view, TChartItem<Kind>* item, bool attachment,
                       uint8_t viewed) {
  if (attachment && !item->m_sAttachedFile.empty()) {
    OpenChartAttachment(item->m_sAttachedFile, ChartFolder(view), Kind == 1, view.Window());
    return;
  }
  if (ShowRichText(view.Window(), item->m_sLabelText, item->m_sFullText) == 1 && viewed) {
    TChartItemList<Kind>::SetViewedFlag(1);
    view.Host().RedrawAllChartViews();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The menu builders

int CChartViewMenus::TrackDividerMenu(CDivider* divider, int bothEnds) {
  const bool shown = divider && (divider->GetDisplayCoordinates(0) ||
                                 (bothEnds && divider->GetDisplayCoordinates(1)));
  const bool greatCircle = divider && divider->GetSailingMethod() == 0;
  return TrackChartMenuItems(
      {Item::Command(DIVIDER_MENU_CLEAR, LoadResString(63550)), Item::Separator(),
       Item::Command(DIVIDER_MENU_REVERSE, LoadResString(63551)),
       Item::Command(DIVIDER_MENU_COORDINATES, LoadResString(63552), true, shown),
       Item::Command(DIVIDER_MENU_GREAT_CIRCLE, LoadResString(63553), true, greatCircle)},
      m_view.Window());
}

int CChartViewMenus::TrackBoundaryMenu(const CBoundary* boundary) {
  const bool entry = boundary && boundary->GetAlarmOnEntry() == 1;
  return TrackChartMenuItems(
      {Item::Command(BOUNDARY_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       Item::Command(BOUNDARY_MENU_REMOVE, LoadResString(63533)),
       Item::Command(BOUNDARY_MENU_HIDE, LoadResString(63684)), Item::Separator(),
       Item::Command(BOUNDARY_MENU_ALARM_ON_ENTRY, LoadResString(63528), true, entry)},
      m_view.Window());
}

int CChartViewMenus::TrackBoundaryMarkMenu(const CBoundary* boundary) {
  const bool removable = boundary && boundary->GetCount() >= 4;
  return TrackChartMenuItems(
      {Item::Command(BOUNDARY_MARK_MENU_PROPERTIES, LoadResString(63539)), Item::Separator(),
       Item::Command(BOUNDARY_MARK_MENU_REMOVE, LoadResString(63533), removable)},
      m_view.Window());
}

int CChartViewMenus::TrackBoundaryEdgeMenu() {
  return TrackChartMenuItems({Item::Command(BOUNDARY_EDGE_MENU_INSERT_MARK, LoadResString(63849))},
                             m_view.Window());
}

int CChartViewMenus::TrackTidalPortMenu() {
  return TrackChartMenuItems(
      {Item::Command(TIDAL_PORT_MENU_CURVE, "Tidal Curve"),
       Item::Command(TIDAL_PORT_MENU_HIGH_LOW_WATER, "Hi/Low Water"),
       Item::Command(TIDAL_PORT_MENU_TABLES, "Tide Tables"), Item::Separator(),
       Item::Command(TIDAL_PORT_MENU_PROPERTIES, LoadResString(63539))},
      m_view.Window());
}

int CChartViewMenus::TrackTidalDiamondMenu() {
  return TrackChartMenuItems(
      {Item::Command(TIDAL_DIAMOND_MENU_SET_AND_DRIFT, "Set / Drift"), Item::Separator(),
       Item::Command(TIDAL_DIAMOND_MENU_PROPERTIES, LoadResString(63539))},
      m_view.Window());
}

int CChartViewMenus::TrackCorrectionMenu() {
  return TrackChartMenuItems({Item::Command(CHART_ITEM_MENU_OPEN, LoadResString(63539))},
                             m_view.Window());
}

int CChartViewMenus::TrackNoteMenu() {
  return TrackChartMenuItems({Item::Command(CHART_ITEM_MENU_OPEN, LoadResString(63656))},
                             m_view.Window());
}

int CChartViewMenus::TrackVesselMenu(CVessel* vessel) {
  const bool anchored = vessel && vessel->GetAnchorAlarmRadius() != DBL_MAX;
  return TrackChartMenuItems(
      {Item::Command(VESSEL_MENU_PROPERTIES, LoadResString(63539)),
       Item::Command(VESSEL_MENU_COURSE_TO_STEER, LoadResString(63824)), Item::Separator(),
       Item::Popup(
           LoadResString(63827),
           {Item::Command(VESSEL_MENU_ANCHOR_ALARM_CREATE, LoadResString(63825)),
            Item::Command(VESSEL_MENU_ANCHOR_ALARM_DELETE, LoadResString(63826), anchored)}),
       Item::Separator(), Item::Command(VESSEL_MENU_CHARTS_AVAILABLE, LoadResString(63820))},
      m_view.Window());
}

int CChartViewMenus::TrackTargetMenu(bool active, const std::string& ship) {
  // The menu is headed by the ship it is for: among crowded targets the
  // one under the cursor is not always the one meant.
  std::vector<tagChartMenuItem> items;
  if (!ship.empty()) {
    items.push_back(Item::Command(0, ship, false));
    items.push_back(Item::Separator());
  }
  items.push_back(active ? Item::Command(AIS_TARGET_MENU_DEACTIVATE, LoadResString(64234))
                         : Item::Command(AIS_TARGET_MENU_SET_ACTIVE, LoadResString(64233)));
  return TrackChartMenuItems(items, m_view.Window());
}

int CChartViewMenus::TrackWreckMenu() {
  return TrackChartMenuItems({Item::Command(WRECK_MENU_REPORT, "Report"), Item::Separator(),
                              Item::Command(WRECK_MENU_PROPERTIES, LoadResString(63539))},
                             m_view.Window());
}

// ---------------------------------------------------------------------------
// The menus

void CChartViewMenus::RunDividerMenu(int number) {
  CDividerList& dividers = m_view.GetDocument()->GetDividerList();
  CDivider* divider = dividers.SelectDivider(number);
  if (!divider) return;
  switch (TrackDividerMenu(divider, 1)) {
    case DIVIDER_MENU_CLEAR:
      if (Succeeded(dividers.RemoveDivider(number), "Failed to remove divider from list.",
                    m_view.Window()))
        m_view.UpdateDisplay(true);
      break;
    case DIVIDER_MENU_REVERSE:
      divider->Reverse();
      divider->SetSelectedEnd(DIVIDER_NO_END);
      m_view.UpdateDisplay(true);
      break;
    case DIVIDER_MENU_COORDINATES: {
      const uint8_t on =
          divider->GetDisplayCoordinates(0) || divider->GetDisplayCoordinates(1) ? 0 : 1;
      divider->SetDisplayCoordinates(on, 0);
      divider->SetDisplayCoordinates(on, 1);
      m_view.UpdateDisplay(true);
      break;
    }
    case DIVIDER_MENU_GREAT_CIRCLE:
      divider->SetRhumbLine(divider->GetSailingMethod() == 0 ? 1 : 0);
      divider->SetSelectedEnd(DIVIDER_NO_END);
      m_view.UpdateDisplay(true);
      break;
    default:
      break;
  }
}

void CChartViewMenus::RunAisTargetMenu(int target) {
  CProgramModel& model = m_host.Model();
  CAis* ais = &model.Ais();
  const CAisTarget* picked = ais ? ais->GetpTarget(target) : nullptr;
  // The ship is named by its MMSI: while the menu is open, targets before
  // it in the list may time out and move it up.
  const unsigned long mmsi = picked ? static_cast<uint32_t>(picked->GetMMSI()) : 0;
  std::string ship;
  if (picked) ship = AisShipName(*picked);
  const int choice = TrackTargetMenu(ais && ais->GetActiveTargetIndex() == target, ship);
  if (!picked || (choice != AIS_TARGET_MENU_SET_ACTIVE && choice != AIS_TARGET_MENU_DEACTIVATE))
    return;
  const int now = ais->FindTargetIndex(mmsi);
  if (now < 0) {
    AppMessageBox(NoLongerReceivedText(mmsi), m_view.Window(), MB_ICONEXCLAMATION);
  } else if (choice == AIS_TARGET_MENU_SET_ACTIVE) {
    ais->SetActiveTargetIndex(now);
  } else if (ais->GetActiveTargetIndex() == now) {
    ais->SetActiveTargetIndex(-1);
  }
  m_host.RedrawAllChartViews();
  m_host.UpdateAisTargetPane();
}

void CChartViewMenus::RunArpaTargetMenu(int slot) {
  CProgramModel& model = m_host.Model();
  CARPA* arpa = &model.Arpa();
  const CTarget* picked = arpa ? arpa->GetTarget(slot) : nullptr;
  if (!picked || picked->GetTargetNumber() == -1) return;
  // The radar's number names the target (its slot): while the menu is open
  // the target may time out.
  const int number = picked->GetTargetNumber();
  const std::string name = picked->GetName();
  const int choice = TrackTargetMenu(arpa->GetActiveTargetIndex() == slot, name);
  if (choice != AIS_TARGET_MENU_SET_ACTIVE && choice != AIS_TARGET_MENU_DEACTIVATE) return;
  if (arpa->GetTarget(slot)->GetTargetNumber() != number) {
    AppMessageBox(RadarNoLongerReceivedText(name), m_view.Window(), MB_ICONEXCLAMATION);
  } else if (choice == AIS_TARGET_MENU_SET_ACTIVE) {
    arpa->SetActiveTargetIndex(slot);
  } else if (arpa->GetActiveTargetIndex() == slot) {
    arpa->SetActiveTargetIndex(-1);
  }
  m_host.RedrawAllChartViews();
  m_host.ActiveTargetChanged();
}

void CChartViewMenus::RunVesselMenu() {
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
      if ((dr != 0) == vessel->IsDRMode())
        m_host.RedrawAllChartViews();
      else
        m_host.SetVesselMode(dr != 0, true);
      break;
    }
    case VESSEL_MENU_COURSE_TO_STEER:
      if (auto* child = dynamic_cast<CChildFrame*>(m_view.Window()->GetParentFrame()))
        child->OnCourseToSteer();
      break;
    case VESSEL_MENU_ANCHOR_ALARM_CREATE:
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

void CChartViewMenus::RunBoundaryMarkMenu(int boundaryNumber, int markNumber) {
  CBoundaryList* boundaries = m_host.Model().GetBoundaryList();
  const CBoundary* boundary = boundaries->GetBoundary(boundaryNumber);
  const CBoundaryMark* mark = boundary ? boundary->GetMark(markNumber) : nullptr;
  if (!mark) return;
  switch (TrackBoundaryMarkMenu(boundary)) {
    case BOUNDARY_MARK_MENU_PROPERTIES: {
      CObjectEdit<CBoundary> edit = boundaries->Edit(boundaryNumber);
      CObjectEdit<CBoundaryMark> markEdit = edit->EditMark(markNumber);
      uint8_t changed = 0;
      if (DisplayBoundaryMarkProperties(edit.get(), markEdit.get(), &changed) == IDOK && changed) {
        markEdit.Commit();
        edit.Commit();
        m_host.RedrawAllChartViews();
      } else {
        markEdit.Unchanged();
        edit.Unchanged();
      }
      break;
    }
    case BOUNDARY_MARK_MENU_REMOVE: {
      const std::string name = mark->m_sName;
      if (RemoveAfterAsking(
              m_view.Window(),
              Format("Are you sure you want to remove the boundary mark - \"%s\"?", name.c_str()),
              [&] { return boundaries->Edit(boundaryNumber)->RemoveMark(markNumber); },
              Format("Failed to remove boundary mark - \"%s\".", name.c_str())))
        m_host.RedrawAllChartViews();
      break;
    }
    default:
      break;
  }
}

void CChartViewMenus::RunBoundaryEdgeMenu(int boundaryNumber, int edge, CPoint point) {
  tagXY position{DBL_MAX, DBL_MAX};
  const bool converts = m_view.GetDocument()->ClientToGeo(point, &position, false) == 1;
  CBoundaryList* boundaries = m_host.Model().GetBoundaryList();
  const CBoundary* boundary = boundaries->GetBoundary(boundaryNumber);
  if (!boundary || TrackBoundaryEdgeMenu() != BOUNDARY_EDGE_MENU_INSERT_MARK || !converts) return;
  CBoundaryMark mark;
  CBoundary::InitialiseMark(mark);
  boundary->MakeUniqueMarkName(mark.m_sName);
  mark.m_nLabelMode = g_ProgramOptions.nBoundaryLabelMode;
  mark.m_Position = position;
  if (Succeeded(boundaries->Edit(boundaryNumber)->InsertMark(mark, edge + 1),
                Format("Failed to insert mark into boundary - \"%s\".", boundary->m_sName.c_str()),
                m_view.Window()))
    m_host.RedrawAllChartViews();
}

void CChartViewMenus::RunBoundaryMenu(int number) {
  CBoundaryList* boundaries = m_host.Model().GetBoundaryList();
  const CBoundary* boundary = boundaries->GetBoundary(number);
  if (!boundary) return;
  switch (TrackBoundaryMenu(boundary)) {
    case BOUNDARY_MENU_PROPERTIES: {
      CObjectEdit<CBoundary> edit = boundaries->Edit(number);
      uint8_t changed = 0;
      if (DisplayBoundaryProperties(edit.get(), boundaries, &changed, m_view.Window()) != IDOK ||
          !changed) {
        edit.Unchanged();
        break;
      }
      edit.Commit();
      m_host.EnableBoundarySaveItem();
      m_host.RedrawAllChartViews();
      break;
    }
    case BOUNDARY_MENU_REMOVE: {
      const std::string name = boundary->m_sName;
      if (RemoveAfterAsking(
              m_view.Window(),
              Format("Are you sure you want to remove - \"%s\" from the boundary database?",
                     name.c_str()),
              [&] { return boundaries->RemoveBoundary(number); },
              Format("Failed to remove - \"%s\" from the boundary database.", name.c_str())))
        m_host.RedrawAllChartViews();
      break;
    }
    case BOUNDARY_MENU_HIDE:
      boundaries->Edit(number)->SetDisplay(0);
      m_host.RedrawAllChartViews();
      break;
    case BOUNDARY_MENU_ALARM_ON_ENTRY:
      boundaries->Edit(number)->SetAlarmOnEntry(boundary->GetAlarmOnEntry() == 1 ? 0 : 1);
      m_host.RedrawAllChartViews();
      break;
    default:
      break;
  }
}

void CChartViewMenus::RunTidalPortMenu(int port) {
  CProgramModel& model = m_host.Model();
  CTideEngine* engine = &model.TideEngine();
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

void CChartViewMenus::RunTidalDiamondMenu(int index) {
  CProgramModel& model = m_host.Model();
  CTidalDiamond* diamonds = &model.TidalDiamonds();
  if (index < 0 || size_t(index) >= diamonds->Records().size()) return;
  switch (TrackTidalDiamondMenu()) {
    case TIDAL_DIAMOND_MENU_SET_AND_DRIFT: {
      CSetAndDriftDlg dlg(m_view.Window());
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

void CChartViewMenus::RunWreckMenu(int index) {
  CProgramModel& model = m_host.Model();
  CWreckList* wrecks = &model.WrecksShown();
  if (index < 0 || index >= wrecks->GetSize()) return;
  CWreck copy = wrecks->GetAt(index);
  switch (TrackWreckMenu()) {
    case WRECK_MENU_REPORT: {
      CWreckReportDlg dlg(m_view.Window());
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

void CChartViewMenus::RunCorrectionMenu(int index) {
  if (TrackCorrectionMenu() == CHART_ITEM_MENU_OPEN)
    if (CChartCorrection* item = m_host.Model().GetChartCorrectionList()->GetChartListItem(index))
      OpenChartListItem(m_view, item, true, 0);
}

void CChartViewMenus::RunNoteMenu(int index) {
  if (TrackNoteMenu() == CHART_ITEM_MENU_OPEN)
    if (CChartNote* item = m_host.Model().GetChartNoteList()->GetChartListItem(index))
      OpenChartListItem(m_view, item, true, 0);
}

// ---------------------------------------------------------------------------
// Tides, chart notes and corrections

int ShowTidalDiamondDisplay(const TidalDiamondDef& diamond) {
  TidalDiamondDef shown = diamond;
  CTidalDiamondDisplay dlg;
  dlg.SetTidalDiamond(&shown);
  dlg.DoModal();
  return 1;
}

namespace {
// A chart correction or note opened by a click (markViewed: the list's
// viewed flag is set first).
template <int Kind>
void OpenClickedItem(CChartMenuView& view, TChartItemList<Kind>* list, int index, bool markViewed,
                     bool attachment) {
  TChartItem<Kind>* item = list->GetChartListItem(index);
  if (!item) return;
  if (markViewed) TChartItemList<Kind>::SetViewedFlag(1);
  OpenChartListItem(view, item, attachment, TChartItemList<Kind>::GetViewedFlag());
}
}  // namespace

void CChartViewMenus::OpenChartItem(int type, int index, bool markViewed) {
  // A correction shows its text, attachment or not; a note opens its
  // attachment when it has one.
  if (type == CHART_OBJECT_CORRECTION)
    OpenClickedItem(m_view, m_host.Model().GetChartCorrectionList(), index, markViewed, false);
  else if (type == CHART_OBJECT_NOTE)
    OpenClickedItem(m_view, m_host.Model().GetChartNoteList(), index, markViewed, true);
}
