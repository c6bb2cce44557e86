#pragma once
// The reader thread of one serial port. It polls the port, frames what
// arrived into units by the port's settings, queues them in the port's line
// queue and posts "UM_RS232_DATA" for every unit; once a port has been silent
// for longer than its time-out interval it posts "UM_RS232_TIMEOUT".
//
// A thread cannot be suspended from outside on Linux: the thread starts
// disabled and waits on its enable flag (ResumeThread / SuspendThread switch
// it; a disabled thread finishes its current pass first). Stop ends the loop
// and joins within one poll; the destructor stops the thread and closes its
// port.
//
// Threads: the control calls and the setters belong to the window thread, Run
// to the reader thread. The enable flag is guarded by the thread's own state
// lock; the stop, busy and callback flags, the target and the lock pointer are
// atomics; the port is only touched under the lock shared with the owner.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "navigation/comms/ComPort.h"

class CMessageTarget;

class CComsThread {
 public:
  // Pauses of the reader: between polls of an open port, and while its port
  // is closed (a lost device is tried again at this pace).
  static constexpr int kPollIntervalMs = 100;
  static constexpr int kClosedIntervalMs = 1000;

  // The registered messages, word parameter (message number << 16 | port
  // number): "UM_RS232_DATA" with the port's index in the port collection as
  // long parameter, "UM_RS232_TIMEOUT" with the port object.
  static uint32_t GetDataMessage();
  static uint32_t GetTimeoutMessage();

  CComsThread();
  ~CComsThread();
  CComsThread(const CComsThread&) = delete;
  CComsThread& operator=(const CComsThread&) = delete;

  // Starts the OS thread, disabled. False when it could not be started.
  bool CreateThread();
  // Enables the reader (the first time: it starts its loop).
  void ResumeThread();
  // Disables it: it waits before its next pass.
  void SuspendThread();
  bool IsEnabled();
  // Ends the loop and joins the thread (within one poll). Safe to call twice.
  void Stop();
  // True while the OS thread exists (started and not yet joined).
  bool IsRunning() const { return m_thread.joinable(); }
  // The reader loop's result: -1 without a lock or port, else 0.
  int GetExitCode() const { return m_nExitCode.load(); }
  // Passes of the reader loop finished (read, framed, time-out checked), so
  // that a caller can wait until the reader has looked at its port again.
  uint64_t GetPassCount() const { return m_nPasses.load(); }
  // True while the thread waits for its enable flag (no pass runs).
  bool IsWaitingDisabled();
  // True while the reader loop runs enabled, so that its port is read by it.
  bool IsPolling();
  // Cuts the pause between two passes short: the next pass starts at once
  // (a transfer waiting for the receiver's answer).
  void RequestPass();

  // The reader loop; runs on the thread.
  int Run();

  void SetPort(CComPort* port) { m_pPort = port; }
  CComPort* GetPort() const { return m_pPort; }
  // Where the messages go; read afresh for every post.
  void SetTarget(CMessageTarget* target) { m_pTarget.store(target); }
  CMessageTarget* GetTarget() const { return m_pTarget.load(); }
  // The lock shared by all reader threads (the main frame's mutex).
  void SetLock(std::mutex* lock) { m_pLock.store(lock); }
  std::mutex* GetLock() const { return m_pLock.load(); }

  // 1 ends the loop.
  std::atomic<unsigned> m_nStop{0};
  // 1 while a callback runs outside the lock.
  std::atomic<int> m_nBusy{0};
  // 1 lets the reader call the port's raw-data and line callbacks.
  std::atomic<unsigned> m_nCallbacks{0};

 private:
  void ThreadMain();
  // Waits while disabled; false once the thread is to stop.
  bool WaitWhileDisabled();
  // Sleeps, waking early for a stop or a change of the enable flag; false
  // once the thread is to stop.
  bool Pause(int milliseconds);
  void Post(uint32_t message, intptr_t lParam);
  // Calls a port monitor's callback (when the callbacks flag is set) with the
  // shared lock released and the busy flag set meanwhile.
  // The port's listeners of the slot are called as well, whatever the flag.
  void RunCallback(std::unique_lock<std::mutex>& held, int slot, ComCallback callback,
                   const char* data, unsigned length);

  CComPort* m_pPort = nullptr;
  std::atomic<CMessageTarget*> m_pTarget{nullptr};
  std::atomic<std::mutex*> m_pLock{nullptr};
  std::atomic<int> m_nExitCode{0};

  std::mutex m_stateLock;
  std::condition_variable m_wake;
  bool m_bEnabled = false;
  bool m_bWaitingDisabled = false;
  bool m_bPassRequested = false;
  std::atomic<bool> m_bRunning{false};  // inside Run's loop
  std::atomic<uint64_t> m_nPasses{0};
  std::thread m_thread;

  std::vector<char> m_buffer;  // one read block plus its terminating zero
  std::string m_unit;          // the unit being framed
};
