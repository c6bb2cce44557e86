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
    m_model.Arpa().ResetTargets();
    {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      m_model.Vessel().SetActive(1);
      m_model.Vessel().SetValid(1);
    }
    m_model.Vessel().UpdatePredictedPositions();
    UpdateGpsMenuText(false);
    // The Interfacing bar offers to turn the GPS on again.
    UpdateGpsButtons();
    m_model.Gyro().Reset();
    m_model.Gps().SetActive(false);
    m_model.Gps().Reset();
    UpdateUtcPanes();
    UpdateAllChartViews(1);
    m_model.Vessel().SetDRStartTime(m_model.m_drClockForTest ? m_model.m_drClockForTest()
                                                             : GetCurrentTimeValue());
    // The position now is the dead-reckoning fix.
    m_model.Vessel().SetDRMode(1);
    // The console shows the vessel in its new mode at once.
    if (CConsoleDlgBar* console = GetConsoleBar(); console && console->IsCreated()) {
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
  UpdateAllChartViews(1);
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
