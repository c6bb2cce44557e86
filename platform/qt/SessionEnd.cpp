#include "platform/qt/SessionEnd.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/core/Clock.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The deadline is measured on the monotonic clock (monoclock), looked at
// at least this often (ms) while it runs.
constexpr int64_t kDeadlineLookMs = 100;

int g_pipe[2] = {-1, -1};
// Posted by every signal: wakes the deadline's thread.
sem_t g_signalled;
std::atomic<bool> g_ending{false};
struct sigaction g_previous[3];

void OnSignal(int signo) {
  // Every signal is only passed on: the first starts the close, the others
  // are absorbed by it. A full pipe drops the byte, which changes nothing.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  ::sem_post(&g_signalled);
  errno = saved;
}

}  // namespace

CSessionEndNotifier::CSessionEndNotifier(std::function<void(int)> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {
  if (g_pipe[0] >= 0) return;  // one per process
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  ::sem_init(&g_signalled, 0, 0);
  g_ending = false;
  m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &CSessionEndNotifier::OnPipeReadable);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &action, &g_previous[i]);
  m_installed = true;
}

CSessionEndNotifier::~CSessionEndNotifier() {
  if (!m_installed) return;
  if (m_watch.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    ::sem_post(&g_signalled);
    m_watch.join();
  }
  // A process on its way out is not to be stopped half-way by another
  // signal (a logout's second one) in what remains of its end.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], g_ending ? &ignore : &g_previous[i], nullptr);
  delete m_notifier;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  ::sem_destroy(&g_signalled);
}

bool CSessionEndNotifier::IsEnding() { return g_ending; }

void CSessionEndNotifier::SetReady() {
  m_ready = true;
  if (m_pending && !m_handled) {
    m_handled = true;
    if (m_handler) m_handler(m_pending);
  }
}

void CSessionEndNotifier::SetDeadline(int closeMs, int graceMs, std::function<void()> overdue,
                                      std::function<void()> blocked) {
  if (!m_installed || m_watch.joinable()) return;
  m_closeMs = std::max(closeMs, 0);
  m_graceMs = std::max(graceMs, 0);
  m_overdue = std::move(overdue);
  m_blocked = std::move(blocked);
  m_watch = std::thread([this] { WatchDeadline(); });
}

void CSessionEndNotifier::WatchDeadline() {
  while (::sem_wait(&g_signalled) != 0 && errno == EINTR) {
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  // The window thread runs the overdue step itself, from a timer it starts
  // when it sees the request (OnPipeReadable); when it has not done so by
  // the end of the grace time, it is blocked.
  const int64_t end = monoclock::NowMs() + m_closeMs + m_graceMs;
  for (;;) {
    if (m_stop || m_overdueRan) return;
    const int64_t left = end - monoclock::NowMs();
    if (left <= 0) break;
    m_wake.wait_for(lock, std::chrono::milliseconds(std::min(left, kDeadlineLookMs)));
  }
  // The window thread does not get to it: blocked in a call that does not
  // come back.
  m_overdueRan = true;
  lock.unlock();
  if (m_blocked) m_blocked();
}

void CSessionEndNotifier::WatchOverdue() {
  const int64_t left = m_overdueAt - monoclock::NowMs();
  if (left <= 0) {
    RunOverdue();
    return;
  }
  // A timer of the window thread fires in any event loop that runs here,
  // a stuck dialog's included.
  QTimer::singleShot(int(std::min(left, kDeadlineLookMs)), this, [this] { WatchOverdue(); });
}

void CSessionEndNotifier::RunOverdue() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_overdueRan) return;
    m_overdueRan = true;
  }
  m_wake.notify_all();
  if (m_overdue) m_overdue();
}

namespace {
std::vector<CSessionEndTask*> g_tasks;  // window thread only
}  // namespace

CSessionEndTask::CSessionEndTask(std::function<void()> cancel) : m_cancel(std::move(cancel)) {
  // One that begins while the session is ending is cancelled by the next
  // step of the unwinding.
  g_tasks.push_back(this);
}

CSessionEndTask::~CSessionEndTask() { std::erase(g_tasks, this); }

int CSessionEndTask::Running() { return static_cast<int>(g_tasks.size()); }

void CSessionEndTask::CancelAll() {
  // A cancel may end its own task (or start another): the list is taken
  // as it is now.
  const std::vector<CSessionEndTask*> tasks = g_tasks;
  for (CSessionEndTask* task : tasks) {
    if (std::find(g_tasks.begin(), g_tasks.end(), task) == g_tasks.end() || task->m_cancelled)
      continue;
    task->m_cancelled = true;
    if (task->m_cancel) task->m_cancel();
  }
}

void CSessionEndNotifier::EndPopupsAndModalLoops() {
  CSessionEndTask::CancelAll();
  // A popup (a menu and its open submenus) first: it stands above
  // everything and its own loop may run inside a dialog's.
  for (QWidget* last = nullptr; QWidget* popup = QApplication::activePopupWidget();) {
    if (popup == last) break;  // refuses to close
    last = popup;
    popup->close();
  }
  for (QWidget* last = nullptr; QWidget* modal = QApplication::activeModalWidget();) {
    if (modal == last) break;  // refuses to close
    last = modal;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
}

void CSessionEndNotifier::CloseWhenUnwound(std::function<void()> close) {
  if (m_unwinding) return;
  m_unwinding = true;
  m_close = std::move(close);
  EndPopupsAndModalLoops();
  QTimer::singleShot(0, this, [this] { UnwindStep(); });
}

void CSessionEndNotifier::UnwindStep() {
  EndPopupsAndModalLoops();
  // The main event loop is the outermost one (level 1); any other level is
  // a dialog's or a menu's loop still on its way back to its caller.
  const bool unwound = QThread::currentThread()->loopLevel() <= 1 &&
                       !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
                       CSessionEndTask::Running() == 0;
  if (!unwound) {
    // Checked again once the loops had a turn (the close's deadline bounds
    // a loop that never returns).
    QTimer::singleShot(5, this, [this] { UnwindStep(); });
    return;
  }
  if (std::function<void()> close = std::move(m_close)) close();
}

void CSessionEndNotifier::OnPipeReadable() {
  unsigned char bytes[64];
  const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
  if (n <= 0) return;
  g_ending = true;
  if (!m_deadlineStarted && m_watch.joinable()) {
    m_deadlineStarted = true;
    m_overdueAt = monoclock::NowMs() + m_closeMs;
    // Looked at from the event loop, after the request's handler.
    QTimer::singleShot(int(std::min<int64_t>(m_closeMs, kDeadlineLookMs)), this,
                       [this] { WatchOverdue(); });
  }
  // Further signals: the close already under way takes care of them.
  if (m_handled || m_pending) return;
  m_pending = bytes[0];
  if (!m_ready) {
    // The start-up's questions are closed unanswered, so that it runs
    // through to the point where the program can close.
    auto* closer = new QTimer(this);
    connect(closer, &QTimer::timeout, this, [this, closer] {
      if (m_ready) {
        closer->deleteLater();
        return;
      }
      EndPopupsAndModalLoops();
    });
    closer->start(50);
    return;
  }
  m_handled = true;
  if (m_handler) m_handler(m_pending);
}
