#pragma once
// The worker thread that makes the active waypoint blink: once a period it
// reads the vessel's active waypoint under the owner's lock, flips the
// waypoint's flash phase (0 <-> 1) under the same lock and posts
// "UWM_ACTIVE_WPT_UPDATE-{EFF6545C-31B9-4088-B86F-C280A7B1D1F8}" (0, 0) to the
// owner, which redraws. The lock is never held across the post or the wait.
//
// Threads: SetLock, SetVessel, Start and Stop belong to the owner's thread;
// Stop wakes the worker at once and joins it, so it returns within one period
// (at most one pass of the loop). The owner must take the same lock when it
// changes or deletes the vessel's active waypoint.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CMessageTarget;
class CWaypoint;

// What the thread needs of the own vessel.
class CActiveWaypointSource {
 public:
  virtual ~CActiveWaypointSource() = default;
  // The waypoint the vessel is heading for, or null.
  virtual const CWaypoint* GetActiveWaypoint() = 0;
};

class CActiveWaypointThread {
 public:
  static constexpr int kFlashPeriodMs = 1000;
  static uint32_t GetUpdateMessage();

  CActiveWaypointThread() = default;
  ~CActiveWaypointThread();
  CActiveWaypointThread(const CActiveWaypointThread&) = delete;
  CActiveWaypointThread& operator=(const CActiveWaypointThread&) = delete;

  // Both before Start.
  void SetLock(std::mutex* lock) { m_pLock = lock; }
  void SetVessel(CActiveWaypointSource* vessel) { m_pVessel = vessel; }
  // Starts the worker posting to owner; false when it could not be started
  // (already running, no lock, no vessel or no owner, or the OS refused).
  bool Start(CMessageTarget* owner, int periodMs = kFlashPeriodMs);
  // Ends the loop and joins the worker. Safe to call twice.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

 private:
  void Run();

  std::mutex* m_pLock = nullptr;
  CActiveWaypointSource* m_pVessel = nullptr;
  CMessageTarget* m_pOwner = nullptr;
  int m_nPeriodMs = kFlashPeriodMs;
  std::mutex m_stateLock;  // guards m_bStop for the wait
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::thread m_thread;
};
