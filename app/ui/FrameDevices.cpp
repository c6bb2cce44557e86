/*
 * Runs the frame's link to its GPS, radar port, worker threads and monitors. At start-up
 * AskToConnect asks GetGpsPortProblem whether the port can deliver, sends the user through
 * RunCommsSetup if it cannot, and ends in ConnectGps. A port chosen on the way passes through
 * SetGpsPort, which updates the model, stores the number and switches the port on. The chosen port
 * numbers live in the model, and its lock is handed to the port readers and the active-waypoint
 * thread. Threads are kept in members only once they have started, and each is stopped before it
 * is deleted.
 */
#include "app/ui/FrameDevices.h"

#include "app/model/ProgramModel.h"
#include "foundation/SettingsStore.h"
#include "instruments/Oruk.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/GarminThread.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"
#include "serial/SerialDevices.h"
#include "serial/ui/Rs232Setup.h"
#include "widgets/MessageBox.h"

namespace {

// Tools > Comms Setup: the main program's enable mask (baud, parity, data
// and stop bits; the terminator as Off/On) and Status choosers.
constexpr int kCommsSetupEnableMask = 159;
constexpr int kCommsSetupPortNumberMode = 0;

}  // namespace

CFrameDevices::CFrameDevices(CWnd* frame, CProgramModel& model, tagHooks hooks)
    : m_frame(frame), m_model(model), m_hooks(std::move(hooks)) {}

// The threads end before the monitors are deleted. The frame may have stopped some of them
// already: the Garmin and waypoint stops return at once when their pointer is null.
CFrameDevices::~CFrameDevices() {
  StopGarminThread();
  StopPorts();
  StopActiveWaypointThread();
  DestroyMonitors();
}

// ---------------------------------------------------------------------------
// Ports

void CFrameDevices::StartPorts() { m_model.Ports().StartThreads(m_frame, &m_model.Lock()); }

void CFrameDevices::StopPorts() { m_model.Ports().StopThreads(); }

CComPort* CFrameDevices::GetGpsPort(int* index) const {
  // Set first, so that a caller sees -1 whenever null is returned.
  if (index) *index = -1;
  for (int i = 0; i < m_model.Ports().GetSize(); ++i) {
    CComPort* port = m_model.Ports().GetAt(i);
    if (port && int(port->GetPortNumber()) == m_model.Gps().GetPortNo()) {
      if (index) *index = i;
      return port;
    }
  }
  return nullptr;
}

std::vector<int>& CFrameDevices::GetEnabledPortNumbers(std::vector<int>& numbers) const {
  for (int i = 0; i < m_model.Ports().GetSize(); ++i)
    if (CComPort* port = m_model.Ports().GetAt(i); port && port->GetStatus() == 1)
      numbers.push_back(int(port->GetPortNumber()));
  return numbers;
}

std::string CFrameDevices::GetGpsPortProblem() {
  return GetDevicePortProblem("GPS", m_model.Gps().GetPortNo());
}

// The checks run from the widest cause to the narrowest: no ports at all, no port of this number,
// port off, port not open. Each later one relies on the earlier ones having passed. A number of 0
// or less is never looked up.
std::string CFrameDevices::GetDevicePortProblem(const char* what, int number) const {
  if (m_model.Ports().GetSize() == 0) return "No COM Ports Available.";
  CComPort* port = number > 0 ? m_model.FindPortByNumber(number) : nullptr;
  const std::string device = number > 0 ? GetSerialDevice(unsigned(number)) : std::string();
  if (!port) {
    if (number <= 0)
      return Format("No port is set for the %s: choose its port in Tools > Devices.", what);
    if (device.empty())
      return Format("The %s port COM%02d is missing: no device is set for it.", what, number);
    // The device exists now, yet the set has no port for it, so it must have appeared after the
    // ports were set up.
    if (serialline::DeviceExists(device))
      return Format("The %s port COM%02d is missing: %s was not there when the program started.",
                    what, number, device.c_str());
    return Format("The %s port COM%02d is missing: %s.", what, number,
                  DescribeDeviceProblem(device, 0).c_str());
  }
  const std::string title = PortTitleWithDevice(unsigned(number), device);
  // Tested before IsOpen, so that a port switched off is reported as Off and not as one that
  // failed to open.
  if (port->GetStatus() == 0) {
    if (!device.empty() && !serialline::DeviceExists(device))
      return Format("The %s port %s is Off: %s.", what, title.c_str(),
                    DescribeDeviceProblem(device, 0).c_str());
    return Format("The %s port %s is Off.", what, title.c_str());
  }
  // The one way to an empty result: a port that is in the set, not Off, and open.
  if (port->IsOpen()) return std::string();
  return Format("The %s port %s cannot be opened: %s.", what, title.c_str(),
                DescribeDeviceProblem(device, 0).c_str());
}

void CFrameDevices::RunCommsSetup(bool offerGpsPort) {
  // A port added while the GPS has no working port may well be the GPS's:
  // the user is asked.
  const auto offer = [this, offerGpsPort](int index, CWnd* parent) {
    CComPort* port = m_model.Ports().GetAt(index);
    // No question when the caller did not want the offer, when the index has no port, or when the
    // port already serves the GPS.
    if (!offerGpsPort || !port || int(port->GetPortNumber()) == m_model.Gps().GetPortNo()) return;
    const unsigned number = port->GetPortNumber();
    const std::string title = PortTitleWithDevice(number, GetSerialDevice(number));
    if (AppYesNoBox(Format("Do you want to make %s the GPS port?", title.c_str()),
                    parent ? parent : m_frame, 0x300020) == IDYES)
      SetGpsPort(int(number));
  };
  // With an empty set a port is added first; a negative index means that none was, and the setup
  // is not opened. The same offer goes to the setup dialog below.
  if (m_model.Ports().GetSize() == 0) {
    const int index = AddSerialPort(&m_model.Ports(), m_frame->GetWidget());
    if (index < 0) return;
    offer(index, m_frame);
  }
  RS232Setup(&m_model.Ports(), kCommsSetupEnableMask, kCommsSetupPortNumberMode, offer);
}

std::vector<std::pair<int, std::string>> CFrameDevices::GetGpsPortChoices() const {
  return GetPortChoices(m_model.Gps().GetPortNo());
}

std::vector<std::pair<int, std::string>> CFrameDevices::GetPortChoices(int devicePort) const {
  std::vector<std::pair<int, std::string>> choices;
  bool devicePortListed = false;
  for (int i = 0; i < m_model.Ports().GetSize(); ++i) {
    const unsigned number = m_model.Ports().GetAt(i)->GetPortNumber();
    // Number 0 stands for no port, as in the GPS and radar settings, so it is not offered.
    if (number == 0) continue;
    choices.emplace_back(int(number), PortTitleWithDevice(number, GetSerialDevice(number)));
    devicePortListed = devicePortListed || int(number) == devicePort;
  }
  // Keeps the current choice selectable when its port is absent. Ports 1 and 2 with a device on 5
  // give 1, 2 and 5; a devicePort of 0 adds nothing.
  if (!devicePortListed && devicePort > 0) {
    const unsigned number = unsigned(devicePort);
    choices.emplace_back(int(number), PortTitleWithDevice(number, GetSerialDevice(number)));
  }
  return choices;
}

std::string CFrameDevices::SetGpsPort(int number) {
  // Nothing is changed or stored for a number that is no port; the caller just learns how the
  // present port stands.
  if (number <= 0) return GetGpsPortProblem();
  m_model.Gps().SetPortNo(number);
  // Stored at once, with the other GPS settings, so a restart finds it
  // whatever happens before the settings are written at close.
  UseDevicePort("GPS Port", number);
  // Its silence is the GPS's from now on.
  m_model.ResetGpsDataPort();
  if (CComPort* port = m_model.FindPortByNumber(number)) port->ResetTimeout();
  // Asked last, so the answer describes the port after it was switched on.
  return GetGpsPortProblem();
}

std::string CFrameDevices::SetArpaPort(int number) {
  if (number <= 0) return GetDevicePortProblem("ARPA", m_model.Arpa().GetPortNo());
  m_model.Arpa().SetPortNo(number);
  UseDevicePort("ARPA Port", number);
  return GetDevicePortProblem("ARPA", number);
}

void CFrameDevices::UseDevicePort(const char* valueName, int number) {
  {
    CSettingsStore store;
    CSettingsStore::WriteInt("Comms Settings", valueName, number);
  }
  if (CComPort* port = m_model.FindPortByNumber(number)) {
    // A port that is already on keeps its state. For one that was Off, the reader is resumed only
    // if the port proves to be open after the status change.
    if (port->GetStatus() == 0) {
      port->SetStatus(1);
      if (port->IsOpen())
        if (CComsThread* thread = port->GetThread()) thread->ResumeThread();
    }
  }
}

// ---------------------------------------------------------------------------
// Worker threads

bool CFrameDevices::StartGarminThread(std::unique_ptr<CGarminTransport> transport) {
  // A second start succeeds without effect, and a transport passed in with it is destroyed.
  if (m_pGarminThread) return true;
  if (!transport) transport = MakeLibUsbGarminTransport();
  if (!transport) return false;
  auto* thread = new CGarminThread(std::move(transport));
  if (!thread->Start(m_frame)) {
    delete thread;
    return false;
  }
  // Kept only after a good start, so GetGarminThread does not hand out a thread that failed to
  // start. From here StopGarminThread deletes it.
  m_pGarminThread = thread;
  return true;
}

bool CFrameDevices::StartActiveWaypointThread(int periodMs) {
  if (m_pActiveWptThread) return true;
  auto* thread = new CActiveWaypointThread();
  // The lock and the vessel are set before Start, so the thread has both from its first run.
  thread->SetLock(&m_model.Lock());
  thread->SetVessel(m_model.WaypointSource());
  if (!thread->Start(m_frame, periodMs)) {
    delete thread;
    return false;
  }
  m_pActiveWptThread = thread;
  return true;
}

void CFrameDevices::StopGarminThread() {
  if (!m_pGarminThread) return;
  // Stopped before it is deleted, since a running thread would go on using the freed object. The
  // null pointer then allows a new start.
  m_pGarminThread->Stop();
  delete m_pGarminThread;
  m_pGarminThread = nullptr;
}

void CFrameDevices::StopActiveWaypointThread() {
  if (!m_pActiveWptThread) return;
  m_pActiveWptThread->Stop();
  delete m_pActiveWptThread;
  m_pActiveWptThread = nullptr;
}

// ---------------------------------------------------------------------------
// Connecting

void CFrameDevices::ConnectGps() {
  // The hook may be empty. GetGpsPort gives null when no port carries the GPS's number, and then
  // there is no timeout to reset.
  if (m_hooks.connecting) m_hooks.connecting();
  m_model.Gps().SetConnecting(1);
  m_model.Gps().MarkData();
  if (CComPort* port = GetGpsPort()) port->ResetTimeout();
}

void CFrameDevices::AskToConnect() {
  // Mode 1 never connects from here, mode 2 connects without asking, and any other value asks
  // first. A port problem is still reported in mode 2.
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
    if (m_model.m_nGpsStartupMode == 2 || AppYesNoBox(question, m_frame, 0x300020) == IDYES)
      ConnectGps();
  };
  if (m_model.Gps().GetGpsInputMode() == GPS_INPUT_GARMIN_USB) {
    // An empty product description counts as no receiver found, even while the thread runs.
    if (m_pGarminThread && !m_pGarminThread->GetProductDescription().empty())
      askOrConnect();
    else
      ErrorMessageBox("Can't Detect Garmin Unit", m_frame, 0x10);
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
    AppMessageBox(problem, m_frame, 0x40);
    return;
  }
  if (AppYesNoBox(problem + "\n\nDo you want to open Comms Setup now?", m_frame, 0x300030) != IDYES)
    return;
  RunCommsSetup(true);
  // Looked up afresh, because the setup may have changed the port. If the problem remains, nothing
  // more is asked.
  if (GetGpsPortProblem().empty()) askOrConnect();
}

// ---------------------------------------------------------------------------
// Monitors

void CFrameDevices::CreateMonitors() {
  // Each monitor is made only when absent, so repeated calls keep the existing ones. They start
  // hidden.
  if (!m_pOrukMonitor) {
    m_pOrukMonitor = new COrukMonitor(m_frame);
    m_pOrukMonitor->Create();
    m_pOrukMonitor->hide();
  }
  if (!m_pAisMonitor) {
    m_pAisMonitor = new CAisMonitor(m_frame);
    m_pAisMonitor->Create();
    m_pAisMonitor->hide();
  }
}

void CFrameDevices::DestroyMonitors() {
  // Deleting null does nothing, so this can run before CreateMonitors or twice, as when the
  // destructor follows an earlier call.
  delete m_pOrukMonitor;
  m_pOrukMonitor = nullptr;
  delete m_pAisMonitor;
  m_pAisMonitor = nullptr;
  m_pSatInfo = nullptr;
}
