// The frame's vessel modes and the AIS target display.
#include <QWidget>
#include <mutex>

#include "app/ui/MainFrame.h"
#include "app/ui/VesselCommands.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/DateTime.h"
#include "instruments/InstrumentWindow.h"
#include "navigation/objects/EBL.h"

void CMainFrame::SetVesselMode(bool deadReckoning, bool resetSetAndDrift) {
  if (deadReckoning) {
    // Placed and steered by hand: the radar targets and the GPS go.
    m_arpa.ResetTargets();
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_vessel.SetActive(1);
      m_vessel.SetValid(1);
    }
    m_vessel.UpdatePredictedPositions();
    UpdateGpsMenuText(false);
    // The Interfacing bar offers to turn the GPS on again.
    UpdateGpsButtons();
    m_gyro.Reset();
    m_gps.SetActive(false);
    m_gps.Reset();
    UpdateUtcPanes();
    UpdateAllChartViews(1);
    m_vessel.SetDRStartTime(m_drClockForTest ? m_drClockForTest() : GetCurrentTimeValue());
    // The position now is the dead-reckoning fix.
    m_vessel.SetDRMode(1);
    // The console shows the vessel in its new mode at once.
    if (CConsoleDlgBar* console = GetConsoleBar(); console && console->IsCreated()) {
      console->UpdateNavigationData(nullptr, &m_vessel, &m_tidalDiamonds);
      console->UpdateActiveTargetData(nullptr);
      console->UpdateAisTargetData(nullptr);
    }
    StartDrTimerIfNeeded();
    return;
  }
  // No vessel: nothing to follow, nothing attached to it.
  ReleaseActiveRouteAndWaypoint(this);
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_vessel.SetActive(0);
    m_vessel.SetValid(0);
    m_vessel.Reset(resetSetAndDrift ? 1 : 0);
  }
  GetEBLList()->RemoveVesselAttached();
  UpdateAllChartViews(1);
  ClearConsoleGroups(this);
}

void CMainFrame::ShowAisDisplay(bool show) {
  // The window is made with the frame; a display switched on later gets
  // one when it is first asked for.
  if (show && !m_ais.GetAlphaAis()) m_ais.CreateDisplay(this);
  auto* window = dynamic_cast<QWidget*>(m_ais.GetAlphaAis());
  if (!window) return;
  if (!show) {
    window->hide();
    return;
  }
  window->show();
  window->raise();
  window->activateWindow();
}
