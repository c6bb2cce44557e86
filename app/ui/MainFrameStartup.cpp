// The main frame's start-up: from an empty window to a running chart
// plotter. The steps that belong to the settings, tool bars, console,
// splash and terms, tides, wrecks and chart windows run through the hooks
// their code installs (tagStartUpHooks); the frame's own steps (clock,
// serial ports, timers, the connect question, the databases of the last
// run, the worker threads) run here.
#include <sys/stat.h>
#include <cstdio>

#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RecoveryCopies.h"
#include "foundation/AppServices.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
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
#include "serial/SerialDevices.h"
#include "serial/ui/Rs232Setup.h"
#include "widgets/MessageBox.h"

namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Tools > Comms Setup: the main program's enable mask (baud, parity, data
// and stop bits; the terminator as Off/On) and Status choosers.
constexpr int kCommsSetupEnableMask = 159;
constexpr int kCommsSetupPortNumberMode = 0;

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
  m_model.Ports().StartThreads(this, &m_model.Lock());
  for (int i = 0; i < m_model.Ports().GetSize(); ++i) m_model.Ports().GetAt(i)->SetBufferSize(128);
  // 6: the timers, 3, 5, 6 and 4 (the dead-reckoning tick does nothing while
  // the vessel follows a live position).
  StartTimers();
  m_drTimer.start();
  // The Garmin USB receiver's thread (without a receiver it ends at once).
  if (!m_pGarminThread) StartGarminThread(m_garminTransportForStartUp());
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
  AskToConnect();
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
  if (!StartActiveWaypointThread()) ReportThreadStartError(-7, this);
  return result;
}

void CMainFrame::AskToConnect() {
  if (m_model.m_nGpsStartupMode == 1) return;
  const auto askOrConnect = [&] {
    // The question names the port the GPS is read through (it may have been
    // chosen just now, in the port setup).
    std::string question = "Do you want to connect to your GPS set now?";
    if (m_model.Gps().GetGpsInputMode() == GPS_INPUT_SENTENCES && m_model.Gps().GetPortNo() > 0)
      question = Format("Do you want to connect to your GPS set on %s now?",
                        PortTitleWithDevice(unsigned(m_model.Gps().GetPortNo()),
                                            GetSerialDevice(unsigned(m_model.Gps().GetPortNo())))
                            .c_str());
    if (m_model.m_nGpsStartupMode == 2 || AppYesNoBox(question, this, 0x300020) == IDYES)
      ConnectGps();
  };
  if (m_model.Gps().GetGpsInputMode() == GPS_INPUT_GARMIN_USB) {
    if (m_pGarminThread && !m_pGarminThread->GetProductDescription().empty())
      askOrConnect();
    else
      ErrorMessageBox("Can't Detect Garmin Unit", this, 0x10);
    return;
  }
  // Connecting through a port that cannot deliver would wait for ever: say
  // what is wrong and offer the port setup; once that has made the port
  // work, go on as usual.
  std::string problem = GetGpsPortProblem();
  if (problem.empty()) {
    askOrConnect();
    return;
  }
  if (m_model.Ports().GetSize() > 0 && m_model.Gps().GetPortNo() <= 0) {
    // The port is chosen in the GPS's own settings, not in the port setup.
    AppMessageBox(problem, this, 0x40);
    return;
  }
  if (AppYesNoBox(problem + "\n\nDo you want to open Comms Setup now?", this, 0x300030) != IDYES)
    return;
  RunCommsSetup(true);
  if (GetGpsPortProblem().empty()) askOrConnect();
}

std::string CMainFrame::GetGpsPortProblem() {
  return GetDevicePortProblem("GPS", m_model.Gps().GetPortNo());
}

std::string CMainFrame::GetDevicePortProblem(const char* what, int number) const {
  if (m_model.Ports().GetSize() == 0) return "No COM Ports Available.";
  CComPort* port = number > 0 ? m_model.FindPortByNumber(number) : nullptr;
  const std::string device = number > 0 ? GetSerialDevice(unsigned(number)) : std::string();
  if (!port) {
    if (number <= 0)
      return Format("No port is set for the %s: choose its port in Tools > Devices.", what);
    if (device.empty())
      return Format("The %s port COM%02d is missing: no device is set for it.", what, number);
    if (serialline::DeviceExists(device))
      return Format("The %s port COM%02d is missing: %s was not there when the program started.",
                    what, number, device.c_str());
    return Format("The %s port COM%02d is missing: %s.", what, number,
                  DescribeDeviceProblem(device, 0).c_str());
  }
  const std::string title = PortTitleWithDevice(unsigned(number), device);
  if (port->GetStatus() == 0) {
    if (!device.empty() && !serialline::DeviceExists(device))
      return Format("The %s port %s is Off: %s.", what, title.c_str(),
                    DescribeDeviceProblem(device, 0).c_str());
    return Format("The %s port %s is Off.", what, title.c_str());
  }
  if (port->IsOpen()) return std::string();
  return Format("The %s port %s cannot be opened: %s.", what, title.c_str(),
                DescribeDeviceProblem(device, 0).c_str());
}

void CMainFrame::RunCommsSetup(bool offerGpsPort) {
  // A port added while the GPS has no working port may well be the GPS's:
  // the user is asked.
  const auto offer = [this, offerGpsPort](int index, CWnd* parent) {
    CComPort* port = m_model.Ports().GetAt(index);
    if (!offerGpsPort || !port || int(port->GetPortNumber()) == m_model.Gps().GetPortNo()) return;
    const unsigned number = port->GetPortNumber();
    const std::string title = PortTitleWithDevice(number, GetSerialDevice(number));
    if (AppYesNoBox(Format("Do you want to make %s the GPS port?", title.c_str()),
                    parent ? parent : this, 0x300020) == IDYES)
      SetGpsPort(int(number));
  };
  if (m_model.Ports().GetSize() == 0) {
    const int index = AddSerialPort(&m_model.Ports(), this);
    if (index < 0) return;
    offer(index, this);
  }
  RS232Setup(&m_model.Ports(), kCommsSetupEnableMask, kCommsSetupPortNumberMode, offer);
}

std::vector<std::pair<int, std::string>> CMainFrame::GetGpsPortChoices() const {
  return GetPortChoices(m_model.Gps().GetPortNo());
}

std::vector<std::pair<int, std::string>> CMainFrame::GetPortChoices(int devicePort) const {
  std::vector<std::pair<int, std::string>> choices;
  bool devicePortListed = false;
  for (int i = 0; i < m_model.Ports().GetSize(); ++i) {
    const unsigned number = m_model.Ports().GetAt(i)->GetPortNumber();
    if (number == 0) continue;
    choices.emplace_back(int(number), PortTitleWithDevice(number, GetSerialDevice(number)));
    devicePortListed = devicePortListed || int(number) == devicePort;
  }
  if (!devicePortListed && devicePort > 0) {
    const unsigned number = unsigned(devicePort);
    choices.emplace_back(int(number), PortTitleWithDevice(number, GetSerialDevice(number)));
  }
  return choices;
}

std::string CMainFrame::SetGpsPort(int number) {
  if (number <= 0) return GetGpsPortProblem();
  m_model.Gps().SetPortNo(number);
  // Stored at once, with the other GPS settings, so a restart finds it
  // whatever happens before the settings are written at close.
  UseDevicePort("GPS Port", number);
  // Its silence is the GPS's from now on.
  m_model.ResetGpsDataPort();
  if (CComPort* port = m_model.FindPortByNumber(number)) port->ResetTimeout();
  return GetGpsPortProblem();
}

std::string CMainFrame::SetArpaPort(int number) {
  if (number <= 0) return GetDevicePortProblem("ARPA", m_model.Arpa().GetPortNo());
  m_model.Arpa().SetPortNo(number);
  UseDevicePort("ARPA Port", number);
  return GetDevicePortProblem("ARPA", number);
}

void CMainFrame::UseDevicePort(const char* valueName, int number) {
  {
    CSettingsStore store;
    CSettingsStore::WriteInt("Comms Settings", valueName, number);
  }
  if (CComPort* port = m_model.FindPortByNumber(number)) {
    if (port->GetStatus() == 0) {
      port->SetStatus(1);
      if (port->IsOpen())
        if (CComsThread* thread = port->GetThread()) thread->ResumeThread();
    }
  }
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
    if (FileExists(path)) {
      db.setListName(name);
      const int rc = db.load();
      if (rc != DB_OK) {
        // A damaged database is reported and stays closed; only running out
        // of memory ends the start-up.
        ReportDatabaseReadError(rc, db.kind, name, path, this);
        db.empty();
        db.setListName("");
        if (rc == -1) return rc;
      }
    } else if (!FileExists(RecoveryCopyPath(path))) {
      missing += Format("\n\n%s \"%s\": %s", db.what, name.c_str(), path.c_str());
    }
    // Unsaved changes of a run that was ended from outside.
    OfferRecoveryCopy(kind);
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
      ReportFileError(rc, m_model.m_strLogDB, this);
      track->Reset();
      track->Open("");
      if (rc == -1) return rc;
    }
  }
  return 1;
}
