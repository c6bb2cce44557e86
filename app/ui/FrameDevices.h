#pragma once
// The main frame's devices: the port set's readers, the port the GPS and
// the radar read through (and why a device cannot read through its port),
// Tools > Comms Setup, the Garmin USB thread and the active-waypoint thread,
// the connect question at start-up, and the monitors that show what comes
// in (the sentence monitor, the AIS monitor and the satellite window).
//
// Threads: every member belongs to the window thread. The port readers, the
// Garmin thread and the active-waypoint thread post their messages to the
// frame the object is made with; the port readers and the active-waypoint
// thread share the model's lock. The frame stops and joins them in its own
// order at its end (StopGarminThread, StopPorts, StopActiveWaypointThread);
// whatever still runs when the object goes is stopped then.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CActiveWaypointThread;
class CAisMonitor;
class CComPort;
class CGarminThread;
class CGarminTransport;
class COrukMonitor;
class CProgramModel;
class CSatInfoDlg;
class CWnd;

class CFrameDevices {
 public:
  // What the frame does when the GPS is connected: its own controls stop
  // taking input and the device status box opens.
  struct tagHooks {
    std::function<void()> connecting;
  };
  // frame: the parent of the monitors and the questions, and the target the
  // threads post to.
  CFrameDevices(CWnd* frame, CProgramModel& model, tagHooks hooks);
  ~CFrameDevices();
  CFrameDevices(const CFrameDevices&) = delete;
  CFrameDevices& operator=(const CFrameDevices&) = delete;

  // --- serial ports
  // Starts the port set's reader threads (posting to the frame, sharing the
  // model's lock).
  void StartPorts();
  // Stops and joins the port readers (the ports stay).
  void StopPorts();
  // The port whose number is the first GPS's port number, with its index in
  // the set; null and index -1 when no port has that number.
  CComPort* GetGpsPort(int* index = nullptr) const;
  // Why the GPS cannot be connected through its port ("" when its port is
  // open): the port set is empty, the GPS's port is missing (no port of
  // that number: no device mapped, or not present), Off, or cannot be
  // opened; each with the device and the reason.
  std::string GetGpsPortProblem();
  // Tools > Comms Setup: the port setup of every port; with no port at all
  // the user first adds one (a device chosen or typed). Reached from the
  // start-up question (offerGpsPort), a port added there is offered as the
  // GPS port.
  void RunCommsSetup(bool offerGpsPort = false);
  // The ports the GPS may use, each with its text ("COM02 (gps)"): every
  // port of the set in order; the GPS's own port as well when it is not
  // one of them (its device missing).
  std::vector<std::pair<int, std::string>> GetGpsPortChoices() const;
  // Makes port number the first GPS's port, stored with the GPS settings at
  // once, and uses it from now on: its silence is the GPS's, and a port that
  // is Off is switched on. Returns why the GPS cannot read through it ("" when
  // the port is open).
  std::string SetGpsPort(int number);
  // The ports a device may use, as for the GPS: every port of the set, and
  // the device's own port (devicePort) when it is not one of them.
  std::vector<std::pair<int, std::string>> GetPortChoices(int devicePort) const;
  // Makes port number the ARPA's port, stored at once, and switches it on
  // as SetGpsPort does. Returns why the radar cannot be read through it (""
  // when the port is open).
  std::string SetArpaPort(int number);
  // Why a device ("GPS", "ARPA") cannot read through port number ("" when
  // the port is open), as GetGpsPortProblem says it.
  std::string GetDevicePortProblem(const char* what, int number) const;
  // Appends the number of every enabled port to numbers and returns it.
  std::vector<int>& GetEnabledPortNumbers(std::vector<int>& numbers) const;

  // --- worker threads
  // Starts the Garmin USB thread on the transport (libusb's when null);
  // false when there is no receiver transport or it could not start.
  bool StartGarminThread(std::unique_ptr<CGarminTransport> transport = nullptr);
  // Starts the thread that makes the active waypoint blink.
  bool StartActiveWaypointThread(int periodMs = 1000);
  CGarminThread* GetGarminThread() const { return m_pGarminThread; }
  CActiveWaypointThread* GetActiveWaypointThread() const { return m_pActiveWptThread; }
  // Stop, join and delete the thread (nothing when none runs).
  void StopGarminThread();
  void StopActiveWaypointThread();

  // --- connecting
  // Connects to the GPS: the frame's connecting hook, then the GPS waits for
  // its first data from now on.
  void ConnectGps();
  // The start-up question: connect to the GPS now? A Garmin receiver on USB
  // must have been detected; a port that cannot deliver is named, with the
  // port setup offered.
  void AskToConnect();

  // --- monitors
  // The sentence monitor, the AIS monitor and the satellite window (null
  // until created).
  void CreateMonitors();
  // Deletes the two monitors and forgets the satellite window.
  void DestroyMonitors();
  COrukMonitor* GetSentenceMonitor() const { return m_pOrukMonitor; }
  CAisMonitor* GetAisMonitor() const { return m_pAisMonitor; }
  CSatInfoDlg* GetSatInfoWindow() const { return m_pSatInfo; }
  void SetSatInfoWindow(CSatInfoDlg* window) { m_pSatInfo = window; }

 private:
  // A device's port chosen: stored at once under its value name in "Comms
  // Settings", and switched on when it is Off.
  void UseDevicePort(const char* valueName, int number);

  CWnd* m_frame;
  CProgramModel& m_model;
  tagHooks m_hooks;
  CGarminThread* m_pGarminThread = nullptr;
  CActiveWaypointThread* m_pActiveWptThread = nullptr;
  COrukMonitor* m_pOrukMonitor = nullptr;
  CAisMonitor* m_pAisMonitor = nullptr;
  CSatInfoDlg* m_pSatInfo = nullptr;
};
