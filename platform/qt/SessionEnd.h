#pragma once
// The end of the desktop session and the other polite requests to stop:
// SIGTERM (logout, systemctl, kill), SIGHUP (the terminal or session went
// away) and SIGINT (Ctrl+C). The signal handler only writes one byte into a
// pipe; a QSocketNotifier on the pipe's other end hands the request to the
// window thread, where the program closes as its own Exit command does.
//
// Any number of these signals close the program once: a desktop logout
// sends SIGTERM and SIGHUP back to back, and every signal that arrives while
// the close is under way is absorbed by it. Only SIGKILL ends the process at
// once. The close is bounded (SetDeadline): a close that has not ended the
// process in time is cut short by the program's own last resort.
//
// Requests that arrive before the program is ready (start-up still running)
// wait until SetReady, and meanwhile every modal box or dialog the start-up
// opens is closed unanswered; then the handler runs from the event loop.
//
// The handler tears nothing down itself: it keeps what must be kept and
// hands the close to CloseWhenUnwound, which first ends every popup and
// modal loop (a dialog, sheet, message box, file dialog or menu, nested
// ones innermost first), lets each loop return to its caller, and runs the
// close from the main event loop only once no other loop runs. So a window
// is never deleted while its own loop, or one it parents, is running.
//
// A long task that the window thread runs from waits of its own (a
// transfer with its progress window) holds a CSessionEndTask while it runs:
// a session end cancels it as it ends the modal loops, and closes only once
// the task has returned.
//
// Threads: make, use and destroy on the window thread; one object per
// process. The deadline is watched by a thread of the object's own.
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class QSocketNotifier;

class CSessionEndNotifier : public QObject {
  Q_OBJECT
 public:
  // handler: called once, on the window thread, with the signal number.
  explicit CSessionEndNotifier(std::function<void(int)> handler, QObject* parent = nullptr);
  // Stops the deadline's thread. A process that is ending ignores the
  // signals from now on; otherwise the handlers that were there before are
  // put back.
  ~CSessionEndNotifier() override;
  CSessionEndNotifier(const CSessionEndNotifier&) = delete;
  CSessionEndNotifier& operator=(const CSessionEndNotifier&) = delete;

  // True when the signals are caught (the pipe and handlers were set up).
  bool IsInstalled() const { return m_installed; }
  // From now on a request runs the handler (at once when one is waiting).
  void SetReady();
  // A request has been received (and the handler run or about to run).
  static bool IsEnding();

  // Ends every popup and modal loop, then runs close from the main event
  // loop (queued, never from the call itself). Popups or questions that a
  // returning caller opens meanwhile are ended as well.
  void CloseWhenUnwound(std::function<void()> close);
  // Closes every open popup and rejects every modal dialog (closes any
  // other modal window), topmost first, and cancels every running task
  // (CSessionEndTask). Their loops return once control is back in them.
  static void EndPopupsAndModalLoops();

  // The bound of the close. When this object still lives closeMs after the
  // window thread saw the first request, overdue runs on the window thread
  // (from whichever event loop runs there, a stuck dialog's included); when
  // that has not happened closeMs + graceMs after the first signal (the
  // window thread is blocked), blocked runs on the deadline's own thread.
  // Both times are measured on the monotonic clock (platform/core/Clock.h),
  // which a test steps. Each is meant to keep what it can and end the
  // process; each runs at most once. Call before the first request can
  // arrive.
  void SetDeadline(int closeMs, int graceMs, std::function<void()> overdue,
                   std::function<void()> blocked);

 private:
  void OnPipeReadable();
  void WatchDeadline();
  // Runs overdue once the clock has reached m_overdueAt, else looks again.
  void WatchOverdue();
  void RunOverdue();
  void UnwindStep();

  std::function<void(int)> m_handler;
  QSocketNotifier* m_notifier = nullptr;
  bool m_installed = false;
  bool m_ready = false;
  bool m_handled = false;
  int m_pending = 0;              // the signal waiting for SetReady, 0 none
  std::function<void()> m_close;  // waiting for the loops to return
  bool m_unwinding = false;

  // The deadline.
  int m_closeMs = 0;
  int m_graceMs = 0;
  std::function<void()> m_overdue;
  std::function<void()> m_blocked;
  std::thread m_watch;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_deadlineStarted = false;
  int64_t m_overdueAt = 0;    // on the monotonic clock, window thread only
  bool m_stop = false;        // under m_mutex
  bool m_overdueRan = false;  // under m_mutex
};

// For its lifetime a long task runs on the window thread: a session end
// calls cancel (once, on the window thread) and waits for the task to
// return before it closes the program.
class CSessionEndTask {
 public:
  explicit CSessionEndTask(std::function<void()> cancel);
  ~CSessionEndTask();
  CSessionEndTask(const CSessionEndTask&) = delete;
  CSessionEndTask& operator=(const CSessionEndTask&) = delete;
  // How many tasks run now.
  static int Running();
  // Cancels every running task that has not been cancelled yet.
  static void CancelAll();

 private:
  std::function<void()> m_cancel;
  bool m_cancelled = false;
};
