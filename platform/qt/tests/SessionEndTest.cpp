// The end-of-session signals: the request reaches the window thread through
// the event loop, waits while the program is not ready (closing the boxes
// that stand in the way), and a second signal ends the process at once.
#include "platform/qt/SessionEnd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QTimer>

#include "testsupport/qt/QtTestSupport.h"

TEST(SessionEndNotifier, RequestsWaitForReadyThenRunOnceASecondSignalEndsAtOnce) {
  int handled = 0, signo = 0;
  CSessionEndNotifier notifier([&](int s) {
    ++handled;
    signo = s;
  });
  ASSERT_TRUE(notifier.IsInstalled());
  EXPECT_FALSE(CSessionEndNotifier::IsEnding());

  // Not ready yet: a dialog that is open is closed unanswered, the handler
  // waits.
  QDialog box;
  QTimer::singleShot(0, [] { ::raise(SIGHUP); });
  EXPECT_EQ(box.exec(), QDialog::Rejected);
  EXPECT_TRUE(CSessionEndNotifier::IsEnding());
  EXPECT_EQ(handled, 0);
  // Ready: the waiting request runs, on this thread, once.
  notifier.SetReady();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(signo, SIGHUP);
  qttest::ProcessEvents(50);
  EXPECT_EQ(handled, 1);

  // A second signal while closing: the process ends by that signal at once
  // (tried in a child, which inherits the state).
  const pid_t child = ::fork();
  if (child == 0) {
    ::raise(SIGTERM);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
