// The end-of-session signals: the request reaches the window thread through
// the event loop, waits while the program is not ready (closing the boxes
// that stand in the way), runs once however many signals follow, and a close
// that does not end in time is cut short.
#include "platform/qt/SessionEnd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Returns once the event loop has read every signal raised before it: a byte
// written after them to a pipe of the test's own is seen in the same look at
// the descriptors as theirs, or in a later one.
bool SignalsRead() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  bool seen = false;
  {
    QSocketNotifier marker(fds[0], QSocketNotifier::Read);
    QObject::connect(&marker, &QSocketNotifier::activated, [&] { seen = true; });
    const char byte = 1;
    if (::write(fds[1], &byte, 1) == 1) qttest::WaitFor([&] { return seen; }, 10000);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return seen;
}

}  // namespace

TEST(SessionEndNotifier, RequestsWaitForReadyThenRunOnceHoweverManySignalsFollow) {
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
  // The timer that closed the start-up's questions sees the program ready
  // and goes, running nothing more.
  ASSERT_TRUE(qttest::WaitFor([&] { return notifier.findChildren<QTimer*>().isEmpty(); }, 10000));
  EXPECT_EQ(handled, 1);

  // A logout's signals back to back, and more: the close under way absorbs
  // them (the process is still here to count).
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) ::raise(s);
  ASSERT_TRUE(SignalsRead());
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(signo, SIGHUP);
}

// The close is stuck in a dialog of its own, or the window thread is blocked
// outright: the overdue step runs on the window thread once the close time is
// up; when the window thread cannot run it, the blocked step runs on another
// thread after the grace time. Each runs once. The time is the monotonic
// clock's, stepped here by hand: what runs depends on where the clock
// stands, never on how fast a loaded machine gets round to it.
TEST(SessionEndNotifier, ACloseThatDoesNotEndInTimeIsCutShort) {
  constexpr int64_t kStart = 1000000;
  // Times no test waits out on a wall clock: only the steps reach them.
  constexpr int kCloseMs = 3600 * 1000, kGraceMs = 600 * 1000;
  std::atomic<int64_t> now{kStart};
  // Where the clock stood when the window thread last looked at it.
  const std::thread::id windowThread = std::this_thread::get_id();
  int64_t windowLook = 0;
  monoclock::SetSourceForTest([&now, &windowLook, windowThread] {
    const int64_t at = now.load();
    if (std::this_thread::get_id() == windowThread) windowLook = at;
    return at;
  });
  struct Reset {
    ~Reset() { monoclock::ResetSource(); }
  } reset;

  struct Case {
    const char* what;
    bool blockWindowThread;
  };
  for (const Case& c : {Case{"stuck in a dialog", false}, Case{"window thread blocked", true}}) {
    SCOPED_TRACE(c.what);
    now = kStart;
    std::atomic<int> overdue{0}, blocked{0};
    std::atomic<bool> overdueOnWindowThread{false}, blockedOnWindowThread{true};
    int64_t overdueAt = 0;  // where the clock stood when the overdue step ran
    const std::thread::id window = std::this_thread::get_id();
    // The close opens a dialog that nobody answers; it goes once the
    // overdue step has run (or, the window thread blocked, once the
    // blocked step has).
    int requests = 0;  // the handler's runs, counted once each is over
    CSessionEndNotifier notifier([&](int) {
      struct Count {
        int& n;
        ~Count() { ++n; }
      } count{requests};
      const int64_t seen = now;  // when the window thread saw the request
      // One step short of the close time: nothing is due yet.
      now = seen + kCloseMs - 1;
      QDialog stuck;
      QTimer poll;
      int looks = 0;
      QObject::connect(&poll, &QTimer::timeout, &stuck, [&] {
        if (overdue > 0 || blocked > 0) stuck.reject();
        // The dialog's loop has had its turns (the deadline has looked at
        // the clock meanwhile): the close time is up.
        if (++looks == 20) now = seen + kCloseMs;
      });
      poll.start(10);
      stuck.exec();
    });
    ASSERT_TRUE(notifier.IsInstalled());
    notifier.SetDeadline(
        kCloseMs, kGraceMs,
        [&] {
          overdueAt = now;
          ++overdue;
          overdueOnWindowThread = std::this_thread::get_id() == window;
        },
        [&] {
          ++blocked;
          blockedOnWindowThread = std::this_thread::get_id() == window;
        });
    notifier.SetReady();
    if (c.blockWindowThread) {
      ::raise(SIGTERM);
      // No event loop runs here: time passes, and the blocked step runs on
      // its own thread once the clock is past the close and grace times
      // (however late that thread saw the signal). The bound only guards a
      // hang.
      for (int ms = 0; ms < 30000 && blocked == 0; ++ms) {
        now += (kCloseMs + kGraceMs) / 100;
        QThread::msleep(1);
      }
      EXPECT_EQ(blocked, 1);
      EXPECT_FALSE(blockedOnWindowThread);
      // The signal's own request still runs the handler, whose dialog ends;
      // the close time passes then too, and the overdue step stays undone.
      EXPECT_TRUE(qttest::WaitFor(
          [&] { return requests == 1 && !QApplication::activeModalWidget(); }, 30000));
      now += kCloseMs;
      // The deadline on the window thread looks at the clock past the close
      // time, and would run the overdue step in that look.
      const int64_t passed = now;
      ASSERT_TRUE(qttest::WaitFor([&] { return windowLook >= passed; }, 10000));
      EXPECT_EQ(overdue, 0) << "the blocked step ran instead";
    } else {
      QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      // The handler's dialog runs its loop: the overdue step runs inside it,
      // at the close time; the clock never reaches the end of the grace.
      EXPECT_TRUE(qttest::WaitFor([&] { return overdue > 0; }, 30000));
      EXPECT_TRUE(overdueOnWindowThread);
      EXPECT_EQ(overdueAt, kStart + kCloseMs);
      EXPECT_TRUE(qttest::WaitFor([] { return !QApplication::activeModalWidget(); }, 30000));
      EXPECT_EQ(overdue, 1);
      EXPECT_EQ(blocked, 0);
    }
  }
}

// The session ends while a window's dialog (on the stack, the window its
// parent) has a message box open above it and a menu above that. Each loop
// returns to its caller first, innermost first, with the window still
// there, and a box a returning caller opens is closed as well; only then does the close run, from
// the main loop, and delete the window as the frame's close deletes its chart windows.
TEST(SessionEndNotifier, TheCloseWaitsUntilEveryLoopHasReturned) {
  std::vector<std::string> order;
  QEventLoop main;  // stands for the program's main loop
  auto* window = new QWidget;
  QPointer<QWidget> alive(window);
  CSessionEndNotifier* self = nullptr;
  CSessionEndNotifier notifier([&](int) {
    order.push_back("handler");
    self->CloseWhenUnwound([&] {
      order.push_back("close at level " + std::to_string(QThread::currentThread()->loopLevel()));
      delete window;
      main.quit();
    });
  });
  self = &notifier;
  ASSERT_TRUE(notifier.IsInstalled());
  notifier.SetReady();
  auto returned = [&](const char* what) {
    order.push_back(std::string(what) + (alive ? " returned" : " returned, window gone"));
  };
  QTimer::singleShot(0, [&] {
    QDialog dialog(window);
    QTimer::singleShot(0, &dialog, [&] {
      QMessageBox box(QMessageBox::Question, "Question", "Go on?",
                      QMessageBox::Yes | QMessageBox::No, &dialog);
      QTimer::singleShot(0, &box, [&] {
        QMenu menu(&box);
        menu.addAction("Item");
        QTimer::singleShot(0, &menu, [] { ::raise(SIGTERM); });
        menu.exec(QPoint(10, 10));
        returned("menu");
      });
      box.exec();
      returned("box");
      // Its caller asks again (as callers do after a refusal): the session
      // end answers that one as well.
      QMessageBox again(QMessageBox::Warning, "Again", "Nothing was done.", QMessageBox::Ok,
                        &dialog);
      again.exec();
      returned("second box");
    });
    dialog.exec();
    returned("dialog");
  });
  QTimer::singleShot(20000, &main, [&] { main.quit(); });  // a bound, not a wait
  main.exec();
  EXPECT_EQ(order, (std::vector<std::string>{"handler", "menu returned", "box returned",
                                             "second box returned", "dialog returned",
                                             "close at level 1"}));
  EXPECT_TRUE(alive.isNull());
  if (alive) delete window;
}

// The session ends while a long task runs from waits of its own on the
// window thread (a transfer pumping between its steps, no loop level of its
// own): the task is cancelled, and the close runs only once it has returned.
TEST(SessionEndNotifier, ARunningTaskIsCancelledAndTheCloseWaitsForItsReturn) {
  std::vector<std::string> order;
  QEventLoop main;  // stands for the program's main loop
  CSessionEndNotifier* self = nullptr;
  CSessionEndNotifier notifier([&](int) {
    order.push_back("handler");
    self->CloseWhenUnwound([&] {
      order.push_back("close, tasks running: " + std::to_string(CSessionEndTask::Running()));
      main.quit();
    });
  });
  self = &notifier;
  ASSERT_TRUE(notifier.IsInstalled());
  notifier.SetReady();
  QTimer::singleShot(0, [&] {
    bool cancelled = false;
    CSessionEndTask task([&] {
      order.push_back("cancelled");
      cancelled = true;
    });
    EXPECT_EQ(CSessionEndTask::Running(), 1);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QElapsedTimer bound;  // guards a hang only
    bound.start();
    while (!cancelled && bound.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(1);
    }
    order.push_back("task returned");
  });
  QTimer::singleShot(30000, &main, [&] { main.quit(); });  // a bound, not a wait
  main.exec();
  EXPECT_EQ(order, (std::vector<std::string>{"handler", "cancelled", "task returned",
                                             "close, tasks running: 0"}));
  EXPECT_EQ(CSessionEndTask::Running(), 0);
}
