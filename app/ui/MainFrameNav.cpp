// The main frame's navigation: the serial port set and the worker threads,
// the navigation update after every datum, the chart windows that follow
// the vessel, the dead-reckoning tick and the frame's orderly end.
#include <cfloat>
#include <cstdint>
#include <exception>

#include "app/ui/MainFrame.h"
#include "foundation/DateTime.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "instruments/ui/SatInfoDlg.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/View.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "widgets/MessageBox.h"

namespace {

std::function<void(const char*)>& ExitTrace() {
  static std::function<void(const char*)> trace;
  return trace;
}

void Trace(const char* step) {
  if (ExitTrace()) ExitTrace()(step);
}

// The autopilot's sentences go out on a serial port (queued to the port's
// writer: a device that takes no data never holds the window).
class CPortOutput : public CSentenceOutput {
 public:
  explicit CPortOutput(CComPort* port) : m_port(port) {}
  int Write(const char* data, unsigned length) override { return m_port->Write(data, length); }

 private:
  CComPort* m_port;
};

// The vessel's log records go to the voyage log. A log that cannot be
// written is reported once the update is over (the voyage log reports only
// the first of a run of failures).
class CTrackSink : public CVesselLogSink {
 public:
  CTrackSink(CVesselTrack* track, CMainFrame* frame) : m_track(track), m_frame(frame) {}
  void Update(const tagVesselLogRecord& r) override {
    CLogEntry entry;
    entry.m_dTime = r.time;
    entry.m_Position = r.position;
    entry.m_nState = r.state;
    entry.m_dCourse = r.cogDegrees;
    entry.m_dSpeed = r.sog;
    entry.m_dRange = r.range;
    entry.m_dBearing = r.bearing;
    entry.m_Name = r.name;
    entry.m_Text = r.text;
    const int rc = m_track->Update(&entry);
    if (rc != 1 && m_frame) {
      QMetaObject::invokeMethod(
          m_frame,
          [frame = m_frame, rc, name = std::string(m_track->GetName())] {
            ReportFileError(rc, name, frame);
          },
          Qt::QueuedConnection);
    }
  }

 private:
  CVesselTrack* m_track;
  CMainFrame* m_frame;
};

// The blinking thread reads the vessel's active waypoint under the frame's lock.
class CVesselWaypointSource : public CActiveWaypointSource {
 public:
  explicit CVesselWaypointSource(CVessel* vessel) : m_vessel(vessel) {}
  CWaypoint* GetActiveWaypoint() override { return m_vessel->GetActiveWaypoint(); }

 private:
  CVessel* m_vessel;
};

}  // namespace

void CMainFrame::SetExitTraceForTest(std::function<void(const char*)> trace) {
  ExitTrace() = std::move(trace);
}

void CMainFrame::InitNavigation() {
  m_pTrackSink = std::make_unique<CTrackSink>(GetVesselTrack(), this);
  m_vessel.SetLock(&m_lock);
  m_pWaypointSource = std::make_unique<CVesselWaypointSource>(&m_vessel);
}

// ---------------------------------------------------------------------------
// Ports and threads

void CMainFrame::StartPorts() { m_ports.StartThreads(this, &m_lock); }

void CMainFrame::StopPorts() { m_ports.StopThreads(); }

CComPort* CMainFrame::GetGpsPort(int* index) const {
  if (index) *index = -1;
  for (int i = 0; i < m_ports.GetSize(); ++i) {
    CComPort* port = m_ports.GetAt(i);
    if (port && int(port->GetPortNumber()) == m_gps.GetPortNo()) {
      if (index) *index = i;
      return port;
    }
  }
  return nullptr;
}

CComPort* CMainFrame::FindPortByNumber(int portNumber) const {
  for (int i = 0; i < m_ports.GetSize(); ++i)
    if (CComPort* port = m_ports.GetAt(i); port && int(port->GetPortNumber()) == portNumber)
      return port;
  return nullptr;
}

std::vector<int>& CMainFrame::GetEnabledPortNumbers(std::vector<int>& numbers) const {
  for (int i = 0; i < m_ports.GetSize(); ++i)
    if (CComPort* port = m_ports.GetAt(i); port && port->GetStatus() == 1)
      numbers.push_back(int(port->GetPortNumber()));
  return numbers;
}

bool CMainFrame::StartGarminThread(std::unique_ptr<CGarminTransport> transport) {
  if (m_pGarminThread) return true;
  if (!transport) transport = MakeLibUsbGarminTransport();
  if (!transport) return false;
  auto* thread = new CGarminThread(std::move(transport));
  if (!thread->Start(this)) {
    delete thread;
    return false;
  }
  m_pGarminThread = thread;
  return true;
}

bool CMainFrame::StartActiveWaypointThread(int periodMs) {
  if (m_pActiveWptThread) return true;
  auto* thread = new CActiveWaypointThread();
  thread->SetLock(&m_lock);
  thread->SetVessel(m_pWaypointSource.get());
  if (!thread->Start(this, periodMs)) {
    delete thread;
    return false;
  }
  m_pActiveWptThread = thread;
  return true;
}

void CMainFrame::OnDestroy() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  Trace("timers");
  m_clockTimer.stop();
  m_drTimer.stop();
  m_tideTimer.stop();
  m_targetTimer.stop();
  if (m_pGarminThread) {
    Trace("garmin");
    m_pGarminThread->Stop();
    delete m_pGarminThread;
    m_pGarminThread = nullptr;
  }
  Trace("boxes");
  for (int i = 0; i < MB_COUNT; ++i) CloseBox(i);
  if (m_pDeviceStatus) ShowDeviceStatus(1, 0);
  // The readers post to this window and queue under its lock: they end
  // before either goes.
  Trace("ports");
  m_ports.StopThreads();
  if (m_pActiveWptThread) {
    Trace("active waypoint");
    m_pActiveWptThread->Stop();
    delete m_pActiveWptThread;
    m_pActiveWptThread = nullptr;
  }
  Trace("monitors");
  delete m_pOrukMonitor;
  m_pOrukMonitor = nullptr;
  delete m_pAisMonitor;
  m_pAisMonitor = nullptr;
  m_pSatInfo = nullptr;
  m_ais.FreeDisplay();
  m_gps.FreeDisplay();
}

void CMainFrame::CreateMonitors() {
  if (!m_pOrukMonitor) {
    m_pOrukMonitor = new COrukMonitor(this);
    m_pOrukMonitor->Create();
    m_pOrukMonitor->hide();
  }
  if (!m_pAisMonitor) {
    m_pAisMonitor = new CAisMonitor(this);
    m_pAisMonitor->Create();
    m_pAisMonitor->hide();
  }
}

// ---------------------------------------------------------------------------
// The navigation update

void CMainFrame::ReportNavigationFault(const std::string& text) {
  ReportEventLog(EVENTLOG_ERROR_TYPE, 103, 300, text);
}

void CMainFrame::UpdateNavigation(int newFix) {
  // Each guarded stage reports its own fault and lets the next run.
  const auto guarded = [this](const char* stage, const char* report, const auto& work) {
    try {
      if (m_navStageHookForTest) m_navStageHookForTest(stage);
      work();
    } catch (...) {
      ReportNavigationFault(report);
    }
  };
  try {
    const double now = GetCurrentTimeValue();
    const bool active = m_vessel.IsActive();
    if (newFix == 1) {
      ++m_nNewFixUpdates;
      if (m_gps.IsConnecting()) {
        EnableFrameWindow(true);
        if (m_pDeviceStatus) ShowDeviceStatus(1, 0);
        m_gps.SetConnecting(0);
        m_gps.SetActive(true);
        m_vessel.SetActive(1);
        m_vessel.SetValid(1);
        if (m_updateGpsMenuText) m_updateGpsMenuText(1);
        if (m_updateGpsButtons) m_updateGpsButtons();
      }
      if (m_vessel.IsAutoDRMode()) {
        m_vessel.SetAutoDRMode(0);
        m_vessel.SetDRStartTime(DBL_MAX);
      }
      // The signal is back: the no-signal box has nothing left to say.
      if (m_bNoSignalWarning || IsBoxOpen(MB_NO_GPS_WARNING)) {
        ShowNoSignalWarning(2);
        m_bNoSignalWarning = false;
        m_gps.SetTimedOut(0);
      }
      const int mode = m_autoPilot.GetOutputMode();
      if (mode != 0 && m_autoPilot.IsOutputDue(now)) {
        const int number = mode == 1 ? m_gps.GetPortNo() : m_autoPilot.GetPortNo();
        if (CComPort* port = FindPortByNumber(number)) {
          CPortOutput output(port);
          m_autoPilot.OutputSentences(now, &m_vessel, &m_gps, &output);
        }
      }
    }
    if (active) {
      guarded("vessel",
              "CMainFrame::UpdateNavigation() Trapped unknown exception in m_Vessel.Update().",
              [&] {
                m_vessel.UpdatePositionDualGps(now, &m_gps, m_bDualGps ? &m_gps2 : nullptr, &m_gyro,
                                               m_pTrackSink.get());
              });
      const char* updates =
          "CMainFrame::UpdateNavigation() Trapped unknown exception in Update...().";
      guarded("autoselect", updates, [&] { AutoSelectCharts(&m_vessel); });
      guarded("keeponscreen", updates, [&] { KeepVesselOnScreen(); });
      for (const NavigationAlarmCheck& check : CNavigationAlarms::Checks())
        guarded(check.name, updates, [&] { RunAlarmCheck(check); });
      guarded("views",
              "CMainFrame::UpdateNavigation() Trapped unknown exception in UpdateAllViews().",
              [&] { RequestChartRedraw(); });
    }
    UpdateUtcPanes();
    if (m_updateConsole) m_updateConsole(active);
  } catch (const std::exception& e) {
    ReportNavigationFault(std::string("CMainFrame::UpdateNavigation() std::exception ") + e.what() +
                          ").");
    throw;
  } catch (...) {
    ReportNavigationFault("CMainFrame::UpdateNavigation() Unknown exception.");
    throw;
  }
}

// ---------------------------------------------------------------------------
// Chart windows

void CMainFrame::SetChartFollowers(AutoSelectChartFn autoSelect,
                                   KeepVesselOnScreenFn keepOnScreen) {
  m_autoSelectChart = std::move(autoSelect);
  m_keepVesselOnScreen = std::move(keepOnScreen);
}

int CMainFrame::AutoSelectCharts(CVessel* vessel) {
  if (!m_chartTemplate || !m_autoSelectChart) return 1;
  // A document that could not change its chart does not keep the others
  // from following the vessel: the first failure is the result.
  int result = 1;
  for (CDocument* document : m_chartTemplate->GetDocuments()) {
    const int rc = m_autoSelectChart(document, vessel);
    if (rc != 1 && result == 1) result = rc;
  }
  return result;
}

void CMainFrame::KeepVesselOnScreen() {
  if (!m_chartTemplate || !m_keepVesselOnScreen) return;
  for (CDocument* document : m_chartTemplate->GetDocuments())
    m_keepVesselOnScreen(document, &m_vessel);
}

// ---------------------------------------------------------------------------
// Dead reckoning

void CMainFrame::StartDrTimerIfNeeded() {
  if ((m_vessel.IsDRMode() || m_vessel.IsAutoDRMode()) && !m_drTimer.isActive()) m_drTimer.start();
}

void CMainFrame::DeadReckoningTick() {
  if (!(m_vessel.IsDRMode() || m_vessel.IsAutoDRMode())) return;
  if (!m_vessel.IsDRClockRunning()) return;
  const bool active = m_vessel.IsActive();
  if (active) {
    const double now = m_drClockForTest ? m_drClockForTest() : GetCurrentTimeValue();
    m_vessel.UpdatePosition(now, nullptr, nullptr, m_pTrackSink.get());
    // The same passes as after a fix, each guarded on its own.
    const auto guarded = [](const auto& pass) {
      try {
        pass();
      } catch (...) {
        ReportNavigationFault(
            "CMainFrame::UpdateNavigation() Trapped unknown exception in Update...().");
      }
    };
    guarded([&] { AutoSelectCharts(&m_vessel); });
    guarded([&] { KeepVesselOnScreen(); });
    for (const NavigationAlarmCheck& check : CNavigationAlarms::Checks())
      guarded([&] { RunAlarmCheck(check); });
    RequestChartRedraw();
  }
  if (m_updateConsole) m_updateConsole(active);
}
