// The main frame's commands that add objects to the open databases: new
// waypoints, routes and boundaries by mouse, by keyboard, from the tool bar
// (opening or creating a database first) and from the waypoint selection,
// the manual log entry, and the upload of the waypoint database to the GPS
// receiver.
#include "app/ui/FrameCommands.h"

#include <cfloat>
#include <cstdio>
#include <filesystem>

#include "app/DatabaseCommands.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandHost.h"
#include "app/ui/GpsExport.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/DatabaseNameEntryDlg.h"
#include "app/ui/tools/ChartTool.h"
#include "controls/MyMessageBox.h"
#include "dialogs/ui/LogListDlg.h"
#include "dialogs/ui/WptSelectionDlg.h"
#include "foundation/AppServices.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Boundary.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "properties/ui/BoundaryProperties.h"
#include "properties/ui/RouteProperties.h"
#include "properties/ui/WaypointProperties.h"
#include "widgets/MessageBox.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// A new waypoint with the next free name and the default symbol.
CWaypoint MakeNewWaypoint(CWaypointList& waypoints) {
  CWaypoint w;
  waypoints.MakeUniqueWaypointName(w.m_sName);
  w.m_nLabelMode = g_ProgramOptions.nWaypointLabelMode;
  return w;
}

}  // namespace

bool CFrameCommands::HasValidChart() const {
  CChildFrame* child = m_host.GetActiveChartFrame();
  CZARNDoc* doc = child ? child->GetChartDocument() : nullptr;
  return doc && doc->IsValidChartLoaded();
}

// --- waypoints ----------------------------------------------------------------

void CFrameCommands::AddWaypointByMouse() {
  CancelPendingChartTool();
  // The next click on the chart places it.
  if (m_host.ChartViews().Tools().StartAddWaypoints(
          m_model, MakeNewWaypoint(*m_model.GetWaypointList())) != 1)
    ErrorMessageBox("Failed to add waypoint.", m_frame, kErrorStyle);
}

void CFrameCommands::AddWaypointByKeyboard() {
  CancelPendingChartTool();
  CWaypoint w = MakeNewWaypoint(*m_model.GetWaypointList());
  uint8_t changed = 0, moved = 0;
  if (DisplayWaypointProperties(&w, &changed, &moved, &m_model.Lock()) != IDOK) return;
  const int rc = m_model.GetWaypointList()->Add(&w);
  if (rc == 1) {
    m_host.RedrawAllChartViews();
  } else if (rc == -1) {
    MemoryErrorMessage(-1, m_frame);
  } else {
    ErrorMessageBox("Failed to add waypoint to database.", m_frame, kErrorStyle);
  }
}

void CFrameCommands::NewWaypoint() {
  if (!EnsureDatabaseOpen(0)) return;
  if (!HasValidChart()) {
    AddWaypointByKeyboard();
    return;
  }
  const int rc = m_host.ChartViews().Tools().StartAddWaypoints(
      m_model, MakeNewWaypoint(*m_model.GetWaypointList()));
  if (rc != 1) {
    if (rc == -1)
      MemoryErrorMessage(-1, m_frame);
    else
      ErrorMessageBox("Failed to create new waypoint.", m_frame, kErrorStyle);
    return;
  }
  m_host.RedrawAllChartViews();
}

// --- routes -------------------------------------------------------------------

namespace {

// Appends a route made in a sheet or dialog; the database counts it as a
// change. On failure nothing of the database is touched.
void AppendNewRoute(const CRoute& route, CCommandHost& host) {
  CMDIFrameWnd* parent = host.Window();
  CRouteList* routes = host.Model().GetRouteList();
  const int rc = routes->AddRoute(&route);
  if (rc == 1) {
    host.RedrawAllChartViews();
  } else if (rc == -1) {
    MemoryErrorMessage(-1, parent);
  } else {
    ErrorMessageBox("Failed to add route to database.", parent, kErrorStyle);
  }
}

}  // namespace

void CFrameCommands::AddRouteByKeyboard() {
  CancelPendingChartTool();
  CRouteList* routes = m_model.GetRouteList();
  CRoute route;
  routes->MakeUniqueRouteName(route.m_sName);
  tagRouteSheetFrame frameHooks;
  frameHooks.lock = &m_model.Lock();
  frameHooks.updateAllChartViews = [host = &m_host] { host->RedrawAllChartViews(); };
  CCommandHost* host = &m_host;
  frameHooks.setRouteAlarmsAcknowledged = [host](bool on) {
    host->SetRouteAlarmsAcknowledged(on ? 1 : 0);
  };
  uint8_t changed = 0;
  CComPort* port = m_gpsPort ? m_gpsPort() : nullptr;
  if (DisplayRouteProperties(&route, m_passagePlan, m_model.GetWaypointList(), &m_model.Vessel(),
                             &m_model.TidalDiamonds(), &m_model.Gps(), port, &changed,
                             m_printer.get(), routes, routes->GetCount() + 1, m_frame,
                             frameHooks) != IDOK)
    return;
  AppendNewRoute(route, m_host);
}

void CFrameCommands::CreateRouteFromWaypoints() {
  CancelPendingChartTool();
  CRoute route;
  m_model.GetRouteList()->MakeUniqueRouteName(route.m_sName);
  char changed = 0;
  // Only an OK with a route built (changed) adds it.
  if (ShowWptSelectionDlg(&route, m_model.GetWaypointList(), &changed) != IDOK || !changed) return;
  AppendNewRoute(route, m_host);
}

void CFrameCommands::NewRoute() {
  if (!EnsureDatabaseOpen(1)) return;
  if (!HasValidChart()) {
    AddRouteByKeyboard();
    return;
  }
  // The first point follows the cursor from the chart's centre.
  tagXY centre{DBL_MAX, DBL_MAX};
  ToolStartPosition(m_host.GetActiveChartFrame()->GetChartDocument(), &centre);
  if (m_host.ChartViews().Tools().StartNewRoute(m_model, centre) != 1) {
    MemoryErrorMessage(-1, m_frame);
    return;
  }
  m_host.RedrawAllChartViews();
}

// --- boundaries ---------------------------------------------------------------

void CFrameCommands::AddBoundaryByKeyboard() {
  CancelPendingChartTool();
  CBoundaryList* boundaries = m_model.GetBoundaryList();
  CBoundary boundary;
  boundaries->MakeUniqueBoundaryName(boundary.m_sName);
  uint8_t changed = 0;
  if (DisplayBoundaryProperties(&boundary, boundaries, &changed, m_frame) != IDOK) return;
  const int rc = boundaries->AddBoundary(boundary);
  if (rc == 1) {
    m_host.RedrawAllChartViews();
  } else if (rc == -1) {
    MemoryErrorMessage(-1, m_frame);
  } else {
    ErrorMessageBox("Failed to add boundary to database.", m_frame, kErrorStyle);
  }
}

void CFrameCommands::NewBoundary() {
  if (!EnsureDatabaseOpen(2)) return;
  if (!HasValidChart()) {
    AddBoundaryByKeyboard();
    return;
  }
  tagXY centre{DBL_MAX, DBL_MAX};
  ToolStartPosition(m_host.GetActiveChartFrame()->GetChartDocument(), &centre);
  if (m_host.ChartViews().Tools().StartNewBoundary(m_model, centre) != 1)
    ErrorMessageBox("Failed to create new boundary.", m_frame, kErrorStyle);
}

// --- the manual log entry -------------------------------------------------------

void CFrameCommands::NewLogEntry() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const bool hadLog = *track->GetName() != 0;
  if (!hadLog) {
    const bool recordTrack = track->GetRecordTrack();
    std::string name;
    MakeDefaultLogName(&name);
    if (!ShowDatabaseNameEntryDlg("New Log", name, 17, m_frame)) return;
    std::string folder;
    GetDataFolder(folder, DATA_FOLDER_LOGS);
    const std::string path = DatabaseFilePath(folder, name, "LOG");
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      if (AppYesNoBox(Format("A log with the name - \"%s\" already exists.\nAre you sure you "
                             "want to overwrite the existing log?",
                             name.c_str()),
                      m_frame, MB_ICONQUESTION) != IDYES)
        return;
      track->SetRecordTrack(false);
      if (std::remove(path.c_str()) != 0) {
        ReportFileError(DB_WRITE_ERROR, name, m_frame);
        track->SetRecordTrack(recordTrack);
        return;
      }
    }
    track->Reset();
    track->Open(name.c_str());
    m_model.m_strLogDB = name;
    track->SetRawLogging(g_ProgramOptions.bLogRawData != 0);
    UpdateLogMenu(true);
    track->SetRecordTrack(recordTrack);
  }
  CLogEntry entry;
  ClearLogEntry(&entry);
  entry.m_dTime = GetCurrentTimeValue();
  CVessel* vessel = &m_model.Vessel();
  if (vessel->IsActive()) {
    entry.m_Position = vessel->GetPosition();
    entry.m_nState = vessel->GetState(1);
    entry.m_dCourse = vessel->GetCOG() == DBL_MAX ? DBL_MAX : vessel->GetCOG() * kRadToDeg;
    entry.m_dSpeed = vessel->GetSOG();
  }
  if (const CWaypoint* active = vessel->GetActiveWaypoint()) {
    entry.m_dBearing = vessel->GetBearing() == DBL_MAX ? DBL_MAX : vessel->GetBearing() * kRadToDeg;
    entry.m_dRange = vessel->GetRange();
    entry.m_Name = active->m_sName;
  }
  entry.m_Text.clear();
  if (ShowLogEntryDlg(&entry) != 1) return;
  // The automatic records wait in the temporary file while this one is
  // appended, and follow it.
  if (hadLog) track->DivertToTempFile(true);
  int rc = track->AppendEntry(&entry);
  if (hadLog) track->DivertToTempFile(false);
  // A record that could not be closed into the file is not known to be
  // written.
  if (rc == DB_CLOSE_ERROR) rc = DB_WRITE_ERROR;
  if (rc != 1) ReportFileError(rc, track->GetName(), m_frame);
}

// --- the upload -------------------------------------------------------------------

void CFrameCommands::ExportWaypointsToGps() {
  CancelPendingChartTool();
  ::ExportWaypointsToGps(&m_host, m_model.GetWaypointList());
}
