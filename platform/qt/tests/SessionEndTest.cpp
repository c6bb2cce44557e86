// The end-of-session signals: the request reaches the window thread through
// the event loop, waits while the program is not ready (closing the boxes
// that stand in the way), runs once however many signals follow, and a close
// that does not end in time is cut short.
#include "platform/qt/SessionEnd.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/qt/QtTestSupport.h"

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
  qttest::ProcessEvents(50);
  EXPECT_EQ(handled, 1);

  // A logout's signals back to back, and more: the close under way absorbs
  // them (the process is still here to count).
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) ::raise(s);
  qttest::ProcessEvents(100);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(signo, SIGHUP);
}

// The close is stuck in a dialog of its own, or the window thread is blocked
// outright: the overdue step runs on the window thread once the close time is
// up; when the window thread cannot run it, the blocked step runs on another
// thread after the grace time. Each runs once.
TEST(SessionEndNotifier, ACloseThatDoesNotEndInTimeIsCutShort) {
  struct Case {
    const char* what;
    bool blockWindowThread;
  };
  for (const Case& c : {Case{"stuck in a dialog", false}, Case{"window thread blocked", true}}) {
    SCOPED_TRACE(c.what);
    std::atomic<int> overdue{0}, blocked{0};
    std::atomic<bool> overdueOnWindowThread{false}, blockedOnWindowThread{true};
    const std::thread::id window = std::this_thread::get_id();
    // The close opens a dialog that nobody answers; it goes once the
    // overdue step has run (or, the window thread blocked, once the
    // blocked step has).
    CSessionEndNotifier notifier([&](int) {
      QDialog stuck;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &stuck, [&] {
        if (overdue > 0 || blocked > 0) stuck.reject();
      });
      poll.start(10);
      stuck.exec();
    });
    ASSERT_TRUE(notifier.IsInstalled());
    // Stuck in a dialog, the window thread runs the overdue step however
    // late a loaded machine lets it: the grace before the blocked step is
    // one only a hang outlasts. Blocked outright, nothing else can run, and
    // the blocked step comes after the short grace.
    notifier.SetDeadline(
        200, c.blockWindowThread ? 300 : 600000,
        [&] {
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
      // No event loop runs here until the blocked step has run (on its own
      // thread, after the grace time); the bound only guards a hang.
      for (int ms = 0; ms < 30000 && blocked == 0; ++ms) QThread::msleep(1);
      EXPECT_EQ(blocked, 1);
      EXPECT_FALSE(blockedOnWindowThread);
      qttest::ProcessEvents(100);
      EXPECT_EQ(overdue, 0) << "the blocked step ran instead";
      // The signal's own request still runs the handler, whose dialog ends.
      EXPECT_TRUE(qttest::WaitFor([] { return !QApplication::activeModalWidget(); }, 30000));
    } else {
      QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      // The handler's dialog runs its loop: the overdue step runs inside it.
      EXPECT_TRUE(qttest::WaitFor([&] { return overdue > 0; }, 30000));
      EXPECT_TRUE(overdueOnWindowThread);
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
