// The main frame's watch over the fix: the once-a-second poll of the GPS
// decoders' time-outs, what a lost fix sets going, and the radar targets
// that arrive on the ARPA port.
#include <string_view>

#include "app/ui/MainFrame.h"
#include "foundation/DateTime.h"
#include "instruments/Timeout.h"
#include "instruments/ui/OrukMonitor.h"

void CMainFrame::PollGpsTimeouts() {
  CGPS* const decoders[] = {&m_gps, m_bDualGps ? &m_gps2 : nullptr};
  for (CGPS* gps : decoders) {
    if (!gps) continue;
    // The time-out the user set for the port the decoder's data comes from.
    const int number = gps == &m_gps ? GetGpsWatchedPort() : gps->GetPortNo();
    if (gps->GetGpsInputMode() != GPS_INPUT_GARMIN_USB)
      if (CComPort* port = FindPortByNumber(number))
        gps->SetTimeoutInterval(int(port->GetTimeoutInterval()));
    gps->Timeout();
  }
  // No fix for the time-out is no data, whatever else the receiver (or
  // another device on its port) keeps sending.
  const bool live = m_gps.GetPositionTimedOut() == 0;
  const bool lost = m_bGpsFixLive && !live;
  m_bGpsFixLive = live;
  if (lost) OnGpsFixLost();
}

void CMainFrame::OnGpsFixLost() {
  // Dead reckoning already runs from an earlier loss: the box was shown
  // and answered, and stays away until a fix has come back.
  if (!m_gps.IsActive() || m_vessel.IsAutoDRMode()) return;
  m_bNoSignalWarning = true;
  m_gps.SetTimedOut(1);
  ShowNoSignalWarning(0);
  m_vessel.SetAutoDRMode(1);
  // From the last fix: the decoder keeps its time on the monotonic clock,
  // dead reckoning runs on the program clock.
  const double since = GetMonotonicSeconds() - m_gps.GetLastFixTime();
  m_vessel.SetDRStartTime(GetCurrentTimeValue() - (since > 0 ? since : 0));
  StartDrTimerIfNeeded();
}

bool CMainFrame::DispatchArpaLine(const std::string& line) {
  if (m_nDispatchPort <= 0 || m_nDispatchPort != m_arpa.GetPortNo() || !m_arpa.GetEnable())
    return false;
  if (line.size() < 6 || line[0] != '$') return false;
  const std::string_view id(line.data() + 3, 3);
  if (id != "TTM" && id != "TLL") return false;
  // Bearings, courses and positions are taken from the own vessel.
  if (!m_arpa.GetOwnVesselTarget()) m_arpa.SetOwnVesselTarget(&m_vessel);
  // The target timer draws the table once a second.
  m_arpa.Update(line.c_str());
  if (m_pOrukMonitor) m_pOrukMonitor->AddString(line.c_str());
  return true;
}
