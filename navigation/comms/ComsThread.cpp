/*
 * Polls one serial port on its own thread and turns what arrives into posted messages.
 * CreateThread starts the thread parked; the first ResumeThread lets it into Run, whose passes
 * read blocks, frame units, check for silence and then pause. The control calls change flags under
 * m_stateLock and notify m_wake, on which both the disabled wait and the pause sleep. Reading,
 * framing and the time-out check hold the lock given to SetLock, released only around callbacks.
 * Port and lock must be set before the first ResumeThread, because Run fetches them once and ends
 * with -1 if either is null.
 */
#include "navigation/comms/ComsThread.h"

#include <chrono>
#include <system_error>

#include "platform/core/Messages.h"

uint32_t CComsThread::GetDataMessage() {
  static const uint32_t id =
      RegisterWindowMessage("UM_RS232_DATA-{DD9FC8F8-082F-44C1-832B-8D75C832129A}");
  return id;
}

uint32_t CComsThread::GetTimeoutMessage() {
  static const uint32_t id =
      RegisterWindowMessage("UM_RS232_TIMEOUT-{2E7B1758-0EF5-4223-BB67-95FCFB8AA1C6}");
  return id;
}

CComsThread::CComsThread() : m_buffer(CComPort::kReadBlockSize + 1) {
  // Registered before any thread posts, so that the ids exist in every
  // module from the start.
  GetDataMessage();
  GetTimeoutMessage();
}

CComsThread::~CComsThread() {
  Stop();
  // Stop has joined the reader by now, so no pass is using the device as it closes.
  if (m_pPort) m_pPort->Close();
}

bool CComsThread::CreateThread() {
  if (m_thread.joinable()) return true;
  try {
    m_thread = std::thread(&CComsThread::ThreadMain, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CComsThread::ResumeThread() {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_bEnabled = true;
  }
  m_wake.notify_all();
}

void CComsThread::SuspendThread() {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_bEnabled = false;
  }
  m_wake.notify_all();
}

bool CComsThread::IsEnabled() {
  std::lock_guard<std::mutex> guard(m_stateLock);
  return m_bEnabled;
}

void CComsThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // Set under the state lock although it is atomic: otherwise a waiter could test its condition,
    // miss the notify and sleep on.
    m_nStop = 1;
  }
  m_wake.notify_all();
  // A thread cannot join itself, so a Stop called on the reader only sets the flag.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CComsThread::ThreadMain() {
  if (!WaitWhileDisabled()) return;
  m_nExitCode = Run();
}

bool CComsThread::IsWaitingDisabled() {
  std::lock_guard<std::mutex> guard(m_stateLock);
  return m_bWaitingDisabled;
}

bool CComsThread::IsPolling() {
  std::lock_guard<std::mutex> guard(m_stateLock);
  return m_bRunning && m_bEnabled && m_nStop == 0;
}

void CComsThread::RequestPass() {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // Stays set until a Pause consumes it, so a request made in the middle of a pass still cuts
    // the following pause.
    m_bPassRequested = true;
  }
  m_wake.notify_all();
}

bool CComsThread::WaitWhileDisabled() {
  std::unique_lock<std::mutex> held(m_stateLock);
  m_bWaitingDisabled = true;
  m_wake.wait(held, [this] { return m_bEnabled || m_nStop != 0; });
  m_bWaitingDisabled = false;
  return m_nStop == 0;
}

bool CComsThread::Pause(int milliseconds) {
  std::unique_lock<std::mutex> held(m_stateLock);
  // Compared with the flag as it was on entry, so enabling and disabling both end the pause.
  const bool enabled = m_bEnabled;
  m_wake.wait_for(held, std::chrono::milliseconds(milliseconds), [this, enabled] {
    return m_nStop != 0 || m_bEnabled != enabled || m_bPassRequested;
  });
  m_bPassRequested = false;
  return m_nStop == 0;
}

void CComsThread::Post(uint32_t message, intptr_t lParam) {
  CMessageTarget* target = m_pTarget.load();
  if (!target || !m_pPort) return;
  // Port number in the low word, message in the high word: port 2 and message 0xC001 give
  // 0xC0010002.
  const uintptr_t wParam = MAKEWPARAM(m_pPort->GetPortNumber(), message);
  target->PostMessage(message, wParam, lParam);
}

void CComsThread::RunCallback(std::unique_lock<std::mutex>& held, int slot, ComCallback callback,
                              const char* data, unsigned length) {
  const bool slotOn = m_nCallbacks.load() == 1 && callback;
  if (!slotOn && !m_pPort->HasListeners()) return;
  m_nBusy = 1;
  // The data stays valid without the lock, since m_buffer and m_unit are changed by the reader
  // thread alone. The lock is taken again before returning because the callers' loops go on using
  // the port.
  held.unlock();
  if (slotOn) callback(data, length);
  m_pPort->CallListeners(slot, data, length);
  held.lock();
  m_nBusy = 0;
}

int CComsThread::Run() {
  m_nBusy = 0;
  std::mutex* lock = m_pLock.load();
  CComPort* port = m_pPort;
  if (!lock || !port) return -1;
  port->ResetTimeout();
  m_bRunning = true;

  while (m_nStop == 0) {
    if (!WaitWhileDisabled()) break;

    if (!port->IsOpen()) {
      // A device that went away is tried again at the pace of a closed
      // port; meanwhile its silence is timed like any other.
      if (!port->IsDeviceLost() || !port->ReopenLostDevice()) {
        if (port->IsDeviceLost()) {
          std::lock_guard<std::mutex> held(*lock);
          if (port->CheckTimeout()) Post(GetTimeoutMessage(), reinterpret_cast<intptr_t>(port));
        }
        // Passes over a closed port count too, so waiting on GetPassCount also ends there.
        ++m_nPasses;
        Pause(kClosedIntervalMs);
        continue;
      }
    }

    // Read every block that has arrived, as long as the receive ring has
    // room; a full ring is framed first and read on at once.
    bool ringFilled = false;
    {
      std::unique_lock<std::mutex> held(*lock);
      for (;;) {
        const int count = port->Read(m_buffer.data(), CComPort::kReadBlockSize);
        if (count <= 0) break;
        RunCallback(held, CComPort::kRawListener, port->m_pRawDataCallback.load(), m_buffer.data(),
                    static_cast<unsigned>(count));
        if (port->IsReceiveRingFull()) {
          // Two full reads of 8192 bytes use up an empty ring of the smallest size, 16384; framing
          // then makes room and the pause is skipped.
          ringFilled = true;
          break;
        }
      }
    }

    // Frame, queue and announce every complete unit.
    {
      std::unique_lock<std::mutex> held(*lock);
      while (port->FrameNextUnit(m_unit) > 0) {
        // Posted after the unit is in the line queue, so the receiver of the message finds it
        // there.
        Post(GetDataMessage(), static_cast<intptr_t>(port->GetIndex()));
        RunCallback(held, CComPort::kLineListener, port->m_pLineCallback.load(), m_unit.data(),
                    static_cast<unsigned>(m_unit.size()));
      }
    }

    {
      std::lock_guard<std::mutex> held(*lock);
      if (port->CheckTimeout()) Post(GetTimeoutMessage(), reinterpret_cast<intptr_t>(port));
    }

    ++m_nPasses;
    if (!ringFilled) Pause(kPollIntervalMs);
  }
  m_bRunning = false;
  return 0;
}
