#pragma once
// The end of the desktop session and the other polite requests to stop:
// SIGTERM (logout, systemctl, kill), SIGHUP (the terminal or session went
// away) and SIGINT (Ctrl+C). The signal handler only writes one byte into a
// pipe; a QSocketNotifier on the pipe's other end hands the request to the
// window thread, where the program closes as its own Exit command does. A
// second signal while the first is being handled ends the process at once,
// by the signal's default action.
//
// Requests that arrive before the program is ready (start-up still running)
// wait until SetReady, and meanwhile every modal box or dialog the start-up
// opens is closed unanswered; then the handler runs from the event loop.
//
// Threads: make, use and destroy on the window thread; one object per
// process.
#include <QObject>
#include <functional>

class QSocketNotifier;

class CSessionEndNotifier : public QObject {
  Q_OBJECT
 public:
  // handler: called once, on the window thread, with the signal number.
  explicit CSessionEndNotifier(std::function<void(int)> handler, QObject* parent = nullptr);
  // Puts back the handlers that were there before.
  ~CSessionEndNotifier() override;
  CSessionEndNotifier(const CSessionEndNotifier&) = delete;
  CSessionEndNotifier& operator=(const CSessionEndNotifier&) = delete;

  // True when the signals are caught (the pipe and handlers were set up).
  bool IsInstalled() const { return m_installed; }
  // From now on a request runs the handler (at once when one is waiting).
  void SetReady();
  // A request has been received (and the handler run or about to run).
  static bool IsEnding();

 private:
  void OnPipeReadable();

  std::function<void(int)> m_handler;
  QSocketNotifier* m_notifier = nullptr;
  bool m_installed = false;
  bool m_ready = false;
  bool m_handled = false;
  int m_pending = 0;  // the signal waiting for SetReady, 0 none
};
