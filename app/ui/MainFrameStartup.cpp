// The main frame's start-up: from an empty window to a running chart
// plotter. The steps that belong to the settings, tool bars, console,
// splash and terms, tides, wrecks and chart windows run through the hooks
// their code installs (tagStartUpHooks); the frame's own steps (clock,
// serial ports, timers, the connect question, the databases of the last
// run, the worker threads) run here.
#include "app/ui/MainFrame.h"

#include <sys/stat.h>
#include <cstdio>

#include "app/ui/FrameCommands.h"
#include "app/ui/RecoveryCopies.h"
#include "foundation/AppServices.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

namespace {

bool MainFrameStartupFileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A hook's result, 1 when the hook is not installed.
int Run(const std::function<int()>& hook) { return hook ? hook() : 1; }

}  // namespace

int CMainFrame::StartUp() {
  int result = 1;
  // 1-3: settings, restore options and printer.
  if (const int rc = Run(m_startUpHooks.settings); rc != 1) return rc;
  // 4: the clock.
  OnClockTimer();
  // 5: the serial ports and their readers (a fresh settings section of
  // each port is filled in one commit).
  {
    registry::CWriteBatch batch;
    m_model.Ports().CreatePorts();
  }
  // With no port yet as well: a port added later gets the frame and lock.
  m_devices.StartPorts();
  for (int i = 0; i < m_model.Ports().GetSize(); ++i) m_model.Ports().GetAt(i)->SetBufferSize(128);
  // 6: the timers, 3, 5, 6 and 4 (the dead-reckoning tick does nothing while
  // the vessel follows a live position).
  StartTimers();
  m_drTimer.start();
  // The Garmin USB receiver's thread (without a receiver it ends at once).
  if (!m_devices.GetGarminThread()) m_devices.StartGarminThread(m_garminTransportForStartUp());
  // 7-9: status bar, tool bars and console.
  result = Run(m_startUpHooks.barsAndConsole);
  // 10-12: chart catalogue, chart media, splash and terms (their result
  // replaces the tool bars').
  if (m_startUpHooks.catalogueSplashAndTerms) {
    result = m_startUpHooks.catalogueSplashAndTerms();
    if (result != 1) return result;
  }
  // 13-15: tides, wrecks and their tool bars.
  for (const std::function<int()>* step : {&m_startUpHooks.tides, &m_startUpHooks.wrecks}) {
    if (!*step) continue;
    const int rc = (*step)();
    if (rc != 1) result = rc;
  }
  // 16: the connect question.
  m_devices.AskToConnect();
  // 17.
  if (result != 1) return result;
  // 18: the data folders.
  std::string folder;
  if (GetDataFolder(folder, 1) == 1) CRouteList::SetFolder(folder);
  if (GetDataFolder(folder, 3) == 1) CBoundaryList::SetFolder(folder.c_str());
  if (GetDataFolder(folder, 2) == 1) CWaypointList::SetFolder(folder);
  // 20: the databases of the last run.
  if (const int rc = OpenLastDatabases(); rc != 1) return rc;
  // --- database menus: the databases now open show in their menus.
  if (auto* commands = findChild<CFrameCommands*>(QString(), Qt::FindDirectChildrenOnly))
    commands->ApplyMenus();
  // 21-24: the chart windows of the last run and the main window.
  if (const int rc = Run(m_startUpHooks.chartWindows); rc != 1) return rc;
  // The active chart window brought its own menu bar: the open databases go
  // into it again.
  if (auto* commands = findChild<CFrameCommands*>(QString(), Qt::FindDirectChildrenOnly))
    commands->ApplyMenus();
  m_bars.UpdateUtcPanes();
  // 25: the active waypoint blinks.
  if (!m_devices.StartActiveWaypointThread()) ReportThreadStartError(-7, this);
  return result;
}

int CMainFrame::OpenLastDatabases() {
  // A database that cannot be opened keeps its name in the settings, so a
  // medium that is not there today, or a file put back, is found again at
  // the next start; the missing ones are named in one message.
  std::string missing;
  std::string* names[] = {&m_model.m_strWaypointDB, &m_model.m_strRouteDB,
                          &m_model.m_strBoundaryDB};
  for (int kind = 0; kind < 3; ++kind) {
    const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
    const std::string name = *db.frameName;
    if (name.empty()) continue;
    if (kind == 1) m_model.PassagePlan() = nullptr;
    const std::string path = db.FilePath(name);
    if (MainFrameStartupFileExists(path)) {
      db.setName(name);
      const int rc = db.load();
      if (rc != DB_OK) {
        // A damaged database is reported and stays closed; only running out
        // of memory ends the start-up.
        ReportDatabaseReadError(rc, db.kind, name, path, this);
        db.empty();
        db.setName("");
        if (rc == -1) return rc;
      }
    } else if (!MainFrameStartupFileExists(RecoveryCopyPath(path))) {
      missing += Format("\n\n%s \"%s\": %s", db.what, name.c_str(), path.c_str());
    }
    // Unsaved changes of a run that was ended from outside.
    OfferRecoveryCopy(m_model, kind, this);
  }
  if (!missing.empty())
    AppMessageBox(
        "Not found, so not opened (they are looked for again at the next start):" + missing, this,
        MB_ICONEXCLAMATION);
  if (!m_model.m_strLogDB.empty()) {
    CVesselTrack* track = m_model.GetVesselTrack();
    track->SetRawLogging(m_model.m_bLogRawData);
    const int rc = track->Open(m_model.m_strLogDB.c_str());
    if (rc != DB_OK) {
      const std::string refusal = LogRefusalText(m_model.m_strLogDB, track->GetReadFindings());
      if (!refusal.empty())
        ErrorMessageBox(refusal, this, MB_ICONHAND);
      else
        ReportFileError(rc, m_model.m_strLogDB, this);
      track->Reset();
      track->Open("");
      if (rc == -1) return rc;
    }
  }
  return 1;
}
