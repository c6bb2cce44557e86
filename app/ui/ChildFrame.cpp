#include "app/ui/ChildFrame.h"

#include "app/ui/ChartTools.h"

#include <QApplication>
#include <QGuiApplication>
#include <cfloat>
#include <cmath>
#include <utility>

#include "app/StartupGlobals.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/PositionEntryDlg.h"
#include "app/ui/tools/ChartTool.h"
#include "controls/MyMessageBox.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "properties/ui/ChartProperties.h"
#include "properties/ui/VesselProperties.h"
#include "widgets/ChartInstallMessages.h"
#include "widgets/MessageBox.h"

namespace {

constexpr double kDegreesPerRadian = 57.2957795131;

}  // namespace

uint32_t GetFatalChildFrameErrorMessage() {
  static const uint32_t id =
      RegisterWindowMessage("UWM_FATAL_CHILD_FRM_ERROR-{FD6A7B78-3A02-4042-8EC0-618F5AFA22D3}");
  return id;
}

uint32_t GetCloseFatalChildFrameErrorMessage() {
  static const uint32_t id = RegisterWindowMessage(
      "UWM_CLOSE_FATAL_CHILD_FRM_ERROR_MODALESS_MSG_BOX-{943F27BC-4D85-4049-ABEB-76C4B47C74AB}");
  return id;
}

// ---------------------------------------------------------------------------
// Course to steer

tagCourseToSteerStream GetCourseToSteerStream(const CVessel* vessel, CTidalDiamond* diamonds) {
  tagCourseToSteerStream stream;
  if (diamonds && !diamonds->Records().empty() && vessel && HasValue(vessel->GetPosition())) {
    TidalDiamondDef nearest = diamonds->FindNearest(vessel->GetPosition());
    diamonds->UpdateStreamNow(&nearest);
    stream.set = nearest.m_dDirection;
    stream.drift = nearest.m_dRate;
  } else if (vessel) {
    const double* setDrift = vessel->GetTidalSetDrift();
    if (setDrift[0] != DBL_MAX) {
      stream.set = setDrift[0] * kDegreesPerRadian;
      stream.drift = setDrift[1] == DBL_MAX ? 0.0 : setDrift[1];
    }
  }
  if (stream.set == DBL_MAX || stream.drift == DBL_MAX) stream = tagCourseToSteerStream{};
  return stream;
}

std::string FormatCourseToSteerQuestion(double setDegrees, double driftKnots, double speedKnots) {
  std::string text = LoadResString(64096);
  const int set = int(std::lround(setDegrees)) % 360;
  const std::string suffix = GetBearingModeSuffix(0, 1);
  if (g_ProgramOptions.nBearingsDP == 0)
    text += Format("\n\n%s: %03d %s", LoadResString(64087).c_str(), set, suffix.c_str());
  else
    text += Format("\n\n%s: %0*.*lf %s", LoadResString(64087).c_str(), 3,
                   int(g_ProgramOptions.nBearingsDP), double(set), suffix.c_str());
  text +=
      Format("\n%s: %.1lf %s", LoadResString(64088).c_str(), KnotsToSpeedUnits(driftKnots, nullptr),
             GetSpeedUnitsText(g_ProgramOptions.nSpeedUnits).c_str());
  text +=
      Format("\n%s: %s", LoadResString(64029).c_str(), FormatSpeed(speedKnots, 1, nullptr).c_str());
  return text;
}

bool ComputeCourseToSteer(double trackDegrees, double speed, const tagCourseToSteerStream& stream,
                          double* heading, double* speedOverGround) {
  const double from = std::fmod(stream.set + 180.0 + 360.0, 360.0);
  CourseToSteer(trackDegrees, speed, from, stream.drift, heading, speedOverGround);
  return *speedOverGround > 0;
}

// ---------------------------------------------------------------------------
// Menu

std::vector<CMenuItem> BuildChartWindowMenu(std::vector<CMenuItem> tidesItems,
                                            std::vector<CMenuItem> wrecksItems) {
  return {
      CMenuItem(0, "&Charts",
                {CMenuItem(ID_ZOOM_IN, "Zoom &In"), CMenuItem(ID_ZOOM_OUT, "Zoom &Out"),
                 CMenuItem(ID_ZOOM_1TO1, "Zoom &1:1"), CMenuItem(ID_ZOOM_AREA, "Zoom &Area"),
                 CMenuItem(), CMenuItem(ID_FIND_POSITION, "&Find Position..."),
                 CMenuItem(ID_HIGHLIGHT_NOTES, "Highlight Chart &Notes"),
                 CMenuItem(ID_CHART_PROPERTIES, "&Properties..."),
                 // --- chart printing
                 CMenuItem(),
                 CMenuItem(0, "P&rint",
                           {CMenuItem(CZARNView::ID_PRINT_CHART_WINDOW, "Chart &Window..."),
                            CMenuItem(CZARNView::ID_PRINT_WHOLE_CHART, "&Complete Chart...")})}),
      CMenuItem(0, "Ve&ssel",
                {CMenuItem(ID_VESSEL_CHART_FIXED, "&Chart Fixed"),
                 CMenuItem(ID_VESSEL_VESSEL_FIXED, "&Vessel Fixed"), CMenuItem(),
                 CMenuItem(ID_CENTRE_ON_VESSEL, "C&entre On Vessel"),
                 CMenuItem(ID_COURSE_TO_STEER, "Course To &Steer...")}),
      CMenuItem(0, "Way&points", {}),
      // By Mouse of routes and boundaries is the window's command; its item
      // comes with the "Add ..." popup of the open database.
      CMenuItem(0, "&Routes", {}),
      CMenuItem(0, "&Boundaries", {}),
      CMenuItem(0, "&Logs", {}),
      CMenuItem(0, "&Dividers",
                {CMenuItem(ID_DIVIDER_NEW, "&New Divider"),
                 CMenuItem(ID_DIVIDER_CLEAR_LAST, "Clear &Last Divider"),
                 CMenuItem(ID_DIVIDER_CLEAR_ALL, "Clear &All Dividers")}),
      // --- the EBL items come with the vessel commands' menus
      CMenuItem(0, "&EBL", {}),
      CMenuItem(0, "&Tides", std::move(tidesItems)),    // --- tide commands
      CMenuItem(0, "Wrec&ks", std::move(wrecksItems)),  // --- wreck commands
      CMenuItem(0, "T&ools", {}),
      CMenuItem(0, "&View", {}),
      CMenuItem(0, "&Window", {CMenuItem(ID_WINDOW_NEW, "&New Window")}),
      CMenuItem(0, "&Help", {}),
  };
}

// ---------------------------------------------------------------------------
// CChildFrame

CChildFrame::CChildFrame(CChartViewHost& host) : m_host(host) {
  SetMenu(m_host.ChartWindowMenu());
  RegisterCommands();
  OnMessage(GetFatalChildFrameErrorMessage(), [this](uintptr_t wParam, intptr_t) -> intptr_t {
    ShowFatalErrorBox(int(intptr_t(wParam)));
    return 0;
  });
  OnMessage(GetCloseFatalChildFrameErrorMessage(), [this](uintptr_t, intptr_t) -> intptr_t {
    if (m_FatalErrorBox) m_FatalErrorBox.release()->deleteLater();
    QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    return 1;
  });
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::ShowFatalErrorBox(int code) {
  std::string text;
  unsigned style = kErrorStyle;
  if (code == -1) {
    text = LoadResString(25832);
  } else {
    CZARNDoc* doc = GetChartDocument();
    FormatChartErrorMessage(code, doc ? doc->GetNumber() : std::string(), text);
    style = kWarningStyle;
  }
  if (m_FatalErrorBox) m_FatalErrorBox.release()->deleteLater();
  m_FatalErrorBox = std::make_unique<CMessageBox>();
  if (!m_FatalErrorBox->CreateModeless(this, GetAppTitle(), text, style,
                                       GetCloseFatalChildFrameErrorMessage()))
    m_FatalErrorBox.reset();
}

CZARNDoc* CChildFrame::GetChartDocument() const {
  return dynamic_cast<CZARNDoc*>(GetActiveDocument());
}

CZARNView* CChildFrame::GetChartView() const { return dynamic_cast<CZARNView*>(GetActiveView()); }

bool CChildFrame::HasChart() const {
  CZARNDoc* doc = GetChartDocument();
  return doc && doc->IsValidChartLoaded();
}

std::string CChildFrame::BuildWindowTitle(const CZARNDoc* doc) {
  if (!doc || !doc->IsValidChartLoaded()) return LoadResString(63549);
  // A fact nobody gave reads as unknown, never as a made-up value.
  const std::string name = doc->GetName().empty() ? std::string() : " - " + doc->GetName();
  const std::string scale =
      doc->GetScale() == 0 ? LoadResString(63617) : Format("1:%d", int(doc->GetScale()));
  // The datum the chart was placed by, where its keys tell it.
  const std::string placed = doc->GetPlacedDatum();
  const std::string datum =
      placed.empty() ? LoadResString(doc->GetDatum() == 1 ? 63548 : 63617) : placed;
  return doc->GetNumber() + name + "    " + LoadResString(63546) + ": " + scale + "    " +
         LoadResString(63547) + ": " + datum;
}

void CChildFrame::UpdateWindowTitle() { SetWindowText(BuildWindowTitle(GetChartDocument())); }

void CChildFrame::focusInEvent(QFocusEvent* event) {
  CMapolinChildFrm::focusInEvent(event);
  if (!IsMaximised()) UpdateWindowTitle();
}

void CChildFrame::Refresh() {
  CZARNView* view = GetChartView();
  if (!view) return;
  view->UpdateScrollBars();
  view->UpdateDisplay(true);
}

void CChildFrame::RegisterCommands() {
  auto chart = [this](CCmdUI& ui) { ui.Enable(HasChart()); };
  auto level = [this] {
    CZARNDoc* doc = GetChartDocument();
    return doc ? int(doc->GetZoomLevel()) : -1;
  };
  auto dividers = [this] {
    CZARNDoc* doc = GetChartDocument();
    return doc ? doc->GetDividerList().GetCount() : 0;
  };
  auto vesselFixed = [this] {
    CZARNDoc* doc = GetChartDocument();
    return doc && doc->GetVesselViewMode() == VESSEL_VIEW_VESSEL_FIXED;
  };
  auto vesselActive = [this] { return m_host.Model().Vessel().IsActive(); };

  OnCommand(ID_ZOOM_IN, [this] { OnZoom(-1); });
  OnUpdateCommand(ID_ZOOM_IN, [=, this](CCmdUI& ui) { ui.Enable(HasChart() && level() > 0); });
  OnCommand(ID_ZOOM_OUT, [this] { OnZoom(+1); });
  OnUpdateCommand(ID_ZOOM_OUT, [=, this](CCmdUI& ui) { ui.Enable(HasChart() && level() < 18); });
  OnCommand(ID_ZOOM_1TO1, [this] { OnZoomOneToOne(); });
  OnUpdateCommand(ID_ZOOM_1TO1, [=, this](CCmdUI& ui) { ui.Enable(HasChart() && level() != 9); });
  OnCommand(ID_ZOOM_AREA, [this] { OnZoomArea(); });
  OnUpdateCommand(ID_ZOOM_AREA, [=, this](CCmdUI& ui) {
    ui.Enable(HasChart());
    ui.SetCheck(GetChartToolState() == CHART_TOOL_ZOOM_AREA);
  });
  OnCommand(ID_VESSEL_CHART_FIXED, [this] { OnVesselViewMode(VESSEL_VIEW_CHART_FIXED); });
  OnUpdateCommand(ID_VESSEL_CHART_FIXED, [=](CCmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(!vesselFixed());
  });
  OnCommand(ID_VESSEL_VESSEL_FIXED, [this] { OnVesselViewMode(VESSEL_VIEW_VESSEL_FIXED); });
  OnUpdateCommand(ID_VESSEL_VESSEL_FIXED, [=](CCmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(vesselFixed());
  });
  OnCommand(ID_DIVIDER_NEW, [this] { OnNewDivider(); });
  OnUpdateCommand(ID_DIVIDER_NEW, [=, this](CCmdUI& ui) {
    ui.Enable(HasChart() && GetChartToolState() != CHART_TOOL_NEW_DIVIDER);
  });
  OnCommand(ID_DIVIDER_CLEAR_LAST, [this] { OnClearLastDivider(); });
  OnUpdateCommand(ID_DIVIDER_CLEAR_LAST, [=](CCmdUI& ui) { ui.Enable(dividers() >= 1); });
  OnCommand(ID_DIVIDER_CLEAR_ALL, [this] { OnClearAllDividers(); });
  OnUpdateCommand(ID_DIVIDER_CLEAR_ALL, [=](CCmdUI& ui) { ui.Enable(dividers() >= 2); });
  OnCommand(ID_HIGHLIGHT_NOTES, [this] { OnHighlightNotes(); });
  OnUpdateCommand(ID_HIGHLIGHT_NOTES, [=, this](CCmdUI& ui) {
    ui.Enable(HasChart());
    if (!HasChart()) ui.SetCheck(0);
  });
  OnCommand(ID_CENTRE_ON_VESSEL, [this] { OnCentreOnVessel(); });
  OnUpdateCommand(ID_CENTRE_ON_VESSEL,
                  [=, this](CCmdUI& ui) { ui.Enable(HasChart() && !vesselFixed()); });
  OnCommand(ID_COURSE_TO_STEER, [this] { OnCourseToSteer(); });
  OnUpdateCommand(ID_COURSE_TO_STEER,
                  [=, this](CCmdUI& ui) { ui.Enable(HasChart() && vesselActive()); });
  OnCommand(ID_FIND_POSITION, [this] { OnFindPosition(); });
  OnUpdateCommand(ID_FIND_POSITION, chart);
  OnCommand(ID_WINDOW_NEW, [this] { OnNewWindow(); });
  // The EBL commands are the main frame's; the frame gives their state.
  OnUpdateCommand(ID_EBL_VESSEL,
                  [=, this](CCmdUI& ui) { ui.Enable(HasChart() && vesselActive()); });
  OnUpdateCommand(ID_EBL_FIXED, chart);
  OnCommand(ID_CHART_PROPERTIES, [this] {
    if (CZARNDoc* doc = GetChartDocument(); doc && doc->IsValidChartLoaded())
      DisplayChartProperties(doc, m_host.Model().GetChartNoteList(),
                             m_host.Model().GetChartCorrectionList());
  });
  OnUpdateCommand(ID_CHART_PROPERTIES, chart);
  OnCommand(ID_ROUTE_BY_MOUSE, [this] { OnBuildByMouse(false); });
  OnUpdateCommand(ID_ROUTE_BY_MOUSE, chart);
  OnCommand(ID_BOUNDARY_BY_MOUSE, [this] { OnBuildByMouse(true); });
  OnUpdateCommand(ID_BOUNDARY_BY_MOUSE, chart);
  // --- chart printing: the window's part of the chart, or all of it
  for (int mode : {0, 1}) {
    const unsigned id = mode ? CZARNView::ID_PRINT_WHOLE_CHART : CZARNView::ID_PRINT_CHART_WINDOW;
    OnCommand(id, [this, mode] {
      // The mouse tool in progress ends first.
      if (CZARNView* view = GetChartView(); view && HasChart()) {
        view->CancelTool();
        view->PrintChart(mode);
      }
    });
    OnUpdateCommand(id, chart);
  }
}

void CChildFrame::OnZoom(int step) {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view || !doc->IsValidChartLoaded()) return;
  const int saved = view->SetCursorMode(CURSOR_BUSY);
  const int before = int(doc->GetZoomLevel());
  const int wanted = before + step;
  if (wanted >= 0 && wanted <= 18 && doc->Zoom(enumZoomLevel(wanted)) != enumZoomLevel(before)) {
    Refresh();
  }
  // A zoom at a limit leaves no paint behind that would put the cursor back.
  view->SetCursorMode(saved);
}

void CChildFrame::OnZoomOneToOne() {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view || !doc->IsValidChartLoaded() || doc->GetZoomLevel() == ZOOM_LEVEL_9) return;
  const int saved = view->SetCursorMode(CURSOR_BUSY);
  doc->Zoom(ZOOM_LEVEL_9);
  Refresh();
  view->SetCursorMode(saved);
}

void CChildFrame::OnZoomArea() {
  if (CZARNView* view = GetChartView()) m_host.Tools().ToggleZoomArea(*view);
}

void CChildFrame::OnVesselViewMode(int mode) {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view) return;
  view->CancelTool();
  if (doc->GetVesselViewMode() != mode) {
    doc->SetVesselViewMode(mode);
    view->UpdateDisplay(true);
  }
  view->UpdateScrollBars();
}

void CChildFrame::OnBuildByMouse(bool boundary) {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view || !doc->IsValidChartLoaded()) return;
  view->CancelTool();
  // The first point follows the cursor from the chart's centre.
  tagXY centre;
  if (!ToolStartPosition(doc, &centre)) return;
  CProgramModel& model = m_host.Model();
  const int result = boundary ? m_host.Tools().StartNewBoundary(model, centre)
                              : m_host.Tools().StartNewRoute(model, centre);
  if (result == -1) MemoryErrorMessage(-1, this);
  m_host.RedrawAllChartViews();
}

void CChildFrame::OnNewDivider() {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view) return;
  view->CancelTool();
  m_host.Tools().StartNewDivider(*view);
}

void CChildFrame::OnClearLastDivider() {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view) return;
  view->CancelTool();
  CDividerList& list = doc->GetDividerList();
  if (list.GetCount() == 0) return;
  const int result = list.RemoveDivider(list.GetCount());
  if (result == 1)
    view->UpdateDisplay(true);
  else if (result == -1)
    MemoryErrorMessage(-1, this);
  else
    ErrorMessageBox(LoadResString(64193), this, kErrorStyle);
}

void CChildFrame::OnClearAllDividers() {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view) return;
  view->CancelTool();
  if (doc->GetDividerList().GetCount() == 0) return;
  doc->GetDividerList().RemoveAll();
  view->UpdateDisplay(true);
}

void CChildFrame::OnHighlightNotes() {
  if (CZARNView* view = GetChartView()) view->UpdateDisplay(true);
}

int CChildFrame::CentreOnPositionOrChart(const tagXY& position, bool storeFound) {
  CZARNDoc* doc = GetChartDocument();
  CZARNView* view = GetChartView();
  if (!doc || !view) return 0;
  if (doc->IsPointInChart(position)) {
    const int saved = view->SetCursorMode(CURSOR_BUSY);
    doc->SetCentre(&position);
    Refresh();
    view->SetCursorMode(saved);
    UpdateWindowTitle();
  } else {
    CGTIFFChartCatalogue* catalogue = doc->GetpChartCatalogue();
    if (!catalogue) catalogue = g_pChartCatalogue;
    std::vector<CGTIFFChartCatalogueEntry> charts;
    if (!catalogue || catalogue->GetChartsContaining(position, charts) != 1) {
      MemoryErrorMessage(-1, this);
      return 0;
    }
    if (charts.empty()) {
      WarningMessageBox(LoadResString(63631), this, kWarningStyle);
      return 0;
    }
    if (view->LoadChartAt(position, charts, CZARNView::ChartChoice::ChartListIfSeveral,
                          catalogue) != 1)
      return 0;
  }
  if (storeFound) m_host.SetFindPosition(position);
  return 1;
}

void CChildFrame::OnCentreOnVessel() {
  CZARNView* view = GetChartView();
  if (!view) return;
  CVessel* vessel = &m_host.Model().Vessel();
  if (!vessel->IsActive()) {
    if (AppYesNoBox(LoadResString(63828), this, kQuestionStyle) == IDYES)
      m_host.Tools().StartPlacingVessel(vessel);
    return;
  }
  const tagXY position = vessel->GetPosition();
  if (!HasValue(position)) return;
  CentreOnPositionOrChart(position, false);
}

void CChildFrame::OnFindPosition() {
  CZARNDoc* doc = GetChartDocument();
  if (!doc || !doc->IsValidChartLoaded()) return;
  tagXY position = m_host.GetFindPosition();
  if (!HasValue(position)) doc->GetCentre(&position);
  if (ShowPositionEntryDlg(LoadResString(63630), &position, this) != 1) return;
  CentreOnPositionOrChart(position, true);
}

void CChildFrame::OnCourseToSteer() {
  if (CZARNView* view = GetChartView()) view->CancelTool();
  CProgramModel& model = m_host.Model();
  CVessel* vessel = &model.Vessel();
  const CWaypoint* waypoint = vessel->GetActiveWaypoint();
  if (!waypoint) {
    WarningMessageBox(LoadResString(64094), this, kWarningStyle);
    return;
  }
  // The vessel sheet, where speed and stream are entered: true when the
  // user confirmed it with a change.
  const auto editVessel = [&] {
    uint8_t dr = vessel->IsDRMode() ? 1 : 0, changed = 0;
    int outline = 0;
    const int result = DisplayVesselProperties(vessel, &model.Gps(), &model.TidalDiamonds(),
                                               model.GetVesselTrack(), &model.DeviationTable(),
                                               &outline, &dr, &changed, 0, false);
    if (result != IDOK || !changed) return false;
    m_host.RedrawAllChartViews();
    return true;
  };
  double speed = vessel->GetSpeed();
  if (!(speed > 0) || speed == DBL_MAX) {
    WarningMessageBox(LoadResString(64095), this, kWarningStyle);
    editVessel();
    return;
  }
  const tagCourseToSteerStream stream = GetCourseToSteerStream(vessel, &model.TidalDiamonds());
  const int answer = AppYesNoCancelBox(FormatCourseToSteerQuestion(stream.set, stream.drift, speed),
                                       this, kQuestionStyle);
  if (answer == IDCANCEL) return;
  if (answer == IDNO) {
    if (!editVessel()) return;
    speed = vessel->GetSpeed();
    if (!(speed > 0) || speed == DBL_MAX) return;
  }
  double track = vessel->GetBearingToDestination();
  const tagXY position = vessel->GetPosition();
  if (track == DBL_MAX && g_pGeodesy && HasValue(position)) {
    double distance = 0, reverse = 0;
    g_pGeodesy->GetRangeBearing(&position, &waypoint->m_Position, &distance, &track, &reverse,
                                g_nSailingMethod);
  }
  if (track == DBL_MAX) return;
  double heading = 0, overGround = 0;
  if (ComputeCourseToSteer(track * kDegreesPerRadian, speed, stream, &heading, &overGround))
    AppMessageBox(Format("%s: %s", LoadResString(64098).c_str(),
                         FormatBearing(heading, &position, 1).c_str()),
                  this, kInformationStyle);
  else
    WarningMessageBox(LoadResString(64097), this, kWarningStyle);
}

void CChildFrame::OnNewWindow() {
  CZARNDoc* doc = GetChartDocument();
  CMultiDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
  if (!tmpl) return;
  auto* created = dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr, true));
  if (!created) return;
  const std::string number = m_host.Model().m_strCurrentChartNumber;
  CGTIFFChartCatalogue* catalogue = doc->GetpChartCatalogue();
  if (!catalogue) catalogue = g_pChartCatalogue;
  created->LoadChartByNumber(catalogue, number, 500000, true, false);
}
