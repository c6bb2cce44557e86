// The main frame's navigation: the navigation update after every datum, the chart windows that
// follow the vessel, the dead-reckoning tick, the vessel modes (dead reckoning or no vessel), the
// AIS target display and the frame's orderly end.
#include "app/ui/MainFrame.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cfloat>
#include <cstdint>
#include <exception>
#include <mutex>

#include "app/ui/LayerSummingDC.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/ZARNDoc.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/ColourPalette.h"
#include "foundation/DateTime.h"
#include "foundation/InputSum.h"
#include "instruments/InstrumentWindow.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "instruments/ui/SatInfoDlg.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/QtDC.h"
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

}  // namespace

// What a navigation update changes on the chart windows: the vessel, its
// track and the bearing lines drawn from it, as each window would draw them
// (the part of the chart shown, and where), and the route and point it
// steers for. Summed by drawing them into a context that draws nothing: an
// update that leaves the sum as it was moved nothing on screen, however far
// the vessel went within its pixel. (The chart windows redraw once a second
// whatever happens, for the targets and the clock.)
uint64_t NavigationSceneSum(const std::vector<CZARNDoc*>& documents, CProgramModel& model) {
  static QImage measureImage(1, 1, QImage::Format_RGB32);
  QPainter painter(&measureImage);
  CQtDC measure(&painter);
  CVessel& vessel = model.Vessel();
  CInputSum sum;
  sum.Value(reinterpret_cast<uintptr_t>(vessel.GetActiveRoute()));
  sum.Value(reinterpret_cast<uintptr_t>(vessel.GetActiveWaypoint()));
  sum.Value(GetColourPalette());
  for (CZARNDoc* doc : documents) {
    CChartObjectDoc* objects = doc->GetObjectDoc();
    sum.Value(reinterpret_cast<uintptr_t>(doc));
    if (!objects || !doc->IsValidChartLoaded()) continue;
    sum.Text(doc->GetNumber());
    sum.Value(int(doc->GetZoomLevel()));
    // The part of the chart shown, and the part to be shown next.
    CPoint shown, wanted;
    doc->GetCentre(&shown);
    doc->GetDesiredCentre(&wanted);
    sum.Value(shown.x);
    sum.Value(shown.y);
    sum.Value(wanted.x);
    sum.Value(wanted.y);
    sum.Rect(doc->GetClientRect());
    CLayerSummingDC drawn(measure);
    const tagXY position = vessel.GetPosition();
    model.Lists().track.Draw(&drawn, objects, false, &position);
    model.Lists().ebls.Draw(&drawn, &position, objects, false);
    vessel.Draw(&drawn, objects, 0);
    sum.Value(drawn.Sum());
  }
  return sum.Get();
}

void CMainFrame::SetExitTraceForTest(std::function<void(const char*)> trace) {
  ExitTrace() = std::move(trace);
}

void CMainFrame::InitNavigation() {
  m_model.SetTrackSink(std::make_unique<CTrackSink>(m_model.GetVesselTrack(), this));
}

// ---------------------------------------------------------------------------
// The frame's end

void CMainFrame::OnDestroy() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  Trace("timers");
  m_clockTimer.stop();
  m_drTimer.stop();
  m_tideTimer.stop();
  m_targetTimer.stop();
  if (m_devices.GetGarminThread()) {
    Trace("garmin");
    m_devices.StopGarminThread();
  }
  Trace("boxes");
  m_alarmBoxes->CloseAll();
  // The readers post to this window and queue under its lock: they end
  // before either goes.
  Trace("ports");
  m_devices.StopPorts();
  if (m_devices.GetActiveWaypointThread()) {
    Trace("active waypoint");
    m_devices.StopActiveWaypointThread();
  }
  Trace("monitors");
  m_devices.DestroyMonitors();
  m_model.Ais().FreeDisplay();
  m_model.Gps().FreeDisplay();
}

// ---------------------------------------------------------------------------
// The navigation update

void CMainFrame::UpdateNavigation(int newFix) {
  try {
    ShowAnswer(m_model.Update(newFix, m_alarmBoxes->Shown()));
  } catch (const std::exception& e) {
    ReportNavigationFault(std::string("CMainFrame::UpdateNavigation() std::exception ") + e.what() +
                          ").");
    throw;
  } catch (...) {
    ReportNavigationFault("CMainFrame::UpdateNavigation() Unknown exception.");
    throw;
  }
}

void CMainFrame::ShowAnswer(const ModelAnswer& a, bool hooked) {
  if (COrukMonitor* monitor = m_devices.GetSentenceMonitor())
    for (const std::string& line : a.monitorLines) monitor->AddString(line.c_str());
  if (CAisMonitor* monitor = m_devices.GetAisMonitor(); a.aisMmsi != 0 && monitor)
    monitor->AddData(a.aisLine.c_str(), a.aisMmsi, &m_model.Ais());
  if (CSatInfoDlg* sat = m_devices.GetSatInfoWindow();
      a.satellites && sat && sat->IsCreated() && sat->isVisible())
    sat->Update(true);
  if (a.connected) EnableFrameWindow(true);
  m_alarmBoxes->ShowDeviceStatus(a.deviceStatus, ORUK_DEVICE_GPS);
  if (a.connected) {
    if (m_updateGpsMenuText) m_updateGpsMenuText(1);
    if (m_updateGpsButtons) m_updateGpsButtons();
  }
  m_alarmBoxes->ShowNoSignalWarning(a.noSignal);
  if (a.deadReckoning) StartDrTimerIfNeeded();
  // The window stages of the update, each guarded as the model's are.
  const std::function<void(const char*)> none;
  const std::function<void(const char*)>& hook = hooked ? m_model.m_navStageHookForTest : none;
  const char* updates = "Update...()";
  if (a.followVessel) {
    CVessel* vessel = &m_model.Vessel();
    RunNavigationStage(hook, "autoselect", updates, [&] { AutoSelectCharts(vessel); });
    RunNavigationStage(hook, "keeponscreen", updates, [&] { KeepVesselOnScreen(); });
  }
  if (!a.alarms.empty())
    RunNavigationStage(nullptr, nullptr, updates, [&] { m_alarmBoxes->ShowAlarms(a.alarms); });
  if (a.redraw)
    RunNavigationStage(hook, "views", "UpdateAllViews()", [&] {
      // Only an update that moved something on screen since the windows
      // were last drawn draws.
      if (NavigationSceneSum(GetChartDocuments(), m_model) != m_navigationSceneSum)
        RequestChartRedraw();
    });
  // The panes and the console: at once, or as the last of the lines that
  // came together leaves them (OnSerialData).
  m_panesDue.utcPanes = m_panesDue.utcPanes || a.utcPanes;
  if (a.console) {
    m_panesDue.console = true;
    m_panesDue.consoleActive = a.consoleActive;
  }
  if (m_panesDue.gathering) return;
  const tagPanesDue due = m_panesDue;
  m_panesDue = tagPanesDue();
  if (due.utcPanes) m_bars.UpdateUtcPanes();
  if (due.console && m_updateConsole) m_updateConsole(due.consoleActive);
  // The console's note on what needs attention, as the model has it now.
  if (CConsoleDlgBar* console = m_bars.GetConsoleBar())
    console->SetStatusNote(m_model.GetConsoleNote());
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
    m_keepVesselOnScreen(document, &m_model.Vessel());
}

// ---------------------------------------------------------------------------
// Dead reckoning

void CMainFrame::StartDrTimerIfNeeded() {
  if ((m_model.Vessel().IsDRMode() || m_model.Vessel().IsAutoDRMode()) && !m_drTimer.isActive())
    m_drTimer.start();
}

void CMainFrame::DeadReckoningTick() {
  ShowAnswer(m_model.DeadReckon(m_alarmBoxes->Shown()), false);
}

// The watch over the fix: the once-a-second poll of the GPS decoders'
// time-outs and what a lost fix sets going, worked out by the model and
// shown here.
void CMainFrame::PollGpsTimeouts() { ShowAnswer(m_model.PollGpsTimeouts()); }

void CMainFrame::OnGpsFixLost() { ShowAnswer(m_model.FixLost()); }

// --- vessel modes and the AIS target display

void CMainFrame::SetVesselMode(bool deadReckoning, bool resetSetAndDrift) {
  if (deadReckoning) {
    // Placed and steered by hand: the radar targets and the GPS go.
    m_model.Arpa().ResetTargets();
    {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      m_model.Vessel().SetActive(1);
      m_model.Vessel().SetValid(1);
    }
    m_model.Vessel().UpdatePredictedPositions();
    m_bars.UpdateGpsMenuText(false);
    // The Interfacing bar offers to turn the GPS on again.
    m_bars.UpdateGpsButtons();
    m_model.Gyro().Reset();
    m_model.Gps().SetActive(false);
    m_model.Gps().Reset();
    m_bars.UpdateUtcPanes();
    RedrawAllChartViews();
    m_model.Vessel().SetDRStartTime(m_model.m_drClockForTest ? m_model.m_drClockForTest()
                                                             : GetCurrentTimeValue());
    // The position now is the dead-reckoning fix.
    m_model.Vessel().SetDRMode(1);
    // The console shows the vessel in its new mode at once.
    if (CConsoleDlgBar* console = m_bars.GetConsoleBar(); console && console->IsCreated()) {
      console->UpdateNavigationData(nullptr, &m_model.Vessel(), &m_model.TidalDiamonds());
      console->UpdateActiveTargetData(nullptr);
      console->UpdateAisTargetData(nullptr);
    }
    StartDrTimerIfNeeded();
    return;
  }
  // No vessel: nothing to follow, nothing attached to it.
  ReleaseActiveRouteAndWaypoint(this);
  {
    std::lock_guard<std::mutex> lock(m_model.Lock());
    m_model.Vessel().SetActive(0);
    m_model.Vessel().SetValid(0);
    m_model.Vessel().Reset(resetSetAndDrift ? 1 : 0);
  }
  m_model.GetEBLList()->RemoveVesselAttached();
  RedrawAllChartViews();
  ClearConsoleGroups(this);
}

void CMainFrame::ShowAisDisplay(bool show) {
  // The window is made with the frame; a display switched on later gets
  // one when it is first asked for.
  if (show && !m_model.Ais().GetAlphaAis()) m_model.Ais().CreateDisplay(this);
  auto* window = dynamic_cast<QWidget*>(m_model.Ais().GetAlphaAis());
  if (!window) return;
  if (!show) {
    window->hide();
    return;
  }
  window->show();
  window->raise();
  window->activateWindow();
}
