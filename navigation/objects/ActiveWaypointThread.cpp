#include "navigation/objects/ActiveWaypointThread.h"

#include <chrono>
#include <system_error>

#include "navigation/objects/Waypoint.h"
#include "platform/core/Messages.h"

uint32_t CActiveWaypointThread::GetUpdateMessage() {
  static const uint32_t id =
      RegisterWindowMessage("UWM_ACTIVE_WPT_UPDATE-{EFF6545C-31B9-4088-B86F-C280A7B1D1F8}");
  return id;
}

CActiveWaypointThread::~CActiveWaypointThread() { Stop(); }

bool CActiveWaypointThread::Start(CMessageTarget* owner, int periodMs) {
  if (IsRunning() || !m_pLock || !m_pVessel || !owner) return false;
  m_pOwner = owner;
  m_nPeriodMs = periodMs > 0 ? periodMs : kFlashPeriodMs;
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_bStop = false;
  }
  GetUpdateMessage();  // registered before the worker posts it
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CActiveWaypointThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_bStop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CActiveWaypointThread::Run() {
  const uint32_t message = GetUpdateMessage();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      if (m_bStop) break;
    }
    bool flipped = false;
    {
      std::lock_guard<std::mutex> guard(*m_pLock);
      if (const CWaypoint* active = m_pVessel->GetActiveWaypoint()) {
        active->m_nFlashPhase = active->m_nFlashPhase == 1 ? 0 : 1;
        flipped = true;
      }
    }
    if (flipped) m_pOwner->PostMessage(message, 0, 0);
    std::unique_lock<std::mutex> wait(m_stateLock);
    m_wake.wait_for(wait, std::chrono::milliseconds(m_nPeriodMs), [this] { return m_bStop; });
    if (m_bStop) break;
  }
}
