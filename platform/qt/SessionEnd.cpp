#include "platform/qt/SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
// Signals seen so far; the handler reads and writes it, nothing else may.
volatile sig_atomic_t g_received = 0;
std::atomic<bool> g_ending{false};
struct sigaction g_previous[3];

void OnSignal(int signo) {
  if (g_received++ > 0) {
    // Asked again while closing: stop now.
    ::signal(signo, SIG_DFL);
    ::raise(signo);
    return;
  }
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  // A full pipe cannot happen (one byte is ever written); nothing to do on failure.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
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
  g_received = 0;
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
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &g_previous[i], nullptr);
  delete m_notifier;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

bool CSessionEndNotifier::IsEnding() { return g_ending; }

void CSessionEndNotifier::SetReady() {
  m_ready = true;
  if (m_pending && !m_handled) {
    m_handled = true;
    if (m_handler) m_handler(m_pending);
  }
}

void CSessionEndNotifier::OnPipeReadable() {
  unsigned char byte = 0;
  if (::read(g_pipe[0], &byte, 1) != 1) return;
  g_ending = true;
  if (m_handled || m_pending) return;
  m_pending = byte;
  if (!m_ready) {
    // The start-up's questions are closed unanswered, so that it runs
    // through to the point where the program can close.
    auto* closer = new QTimer(this);
    connect(closer, &QTimer::timeout, this, [this, closer] {
      if (m_ready) {
        closer->deleteLater();
        return;
      }
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
      }
    });
    closer->start(50);
    return;
  }
  m_handled = true;
  if (m_handler) m_handler(byte);
}
