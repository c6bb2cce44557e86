// Waits on the window thread keep the windows live through the application
// object's message pump.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>

#include "foundation/DateTime.h"
#include "platform/qt/WinApp.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(MessagePump, TimerKeepsFiringDuringAWait) {
  CWinApp app("PumpTest");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  const auto start = steady_clock::now();
  WaitPumpingMessages(0.3);
  EXPECT_GE(steady_clock::now() - start, milliseconds(300));
  // Waits go on until the timer has fired ten times in them; a wait that
  // sleeps without pumping never lets it fire (the bound only ends that).
  for (int i = 0; i < 200 && ticks < 10; ++i) WaitPumpingMessages(0.05);
  EXPECT_GE(ticks, 10);
}

TEST(MessagePump, QuitEndsTheWait) {
  CWinApp app("PumpTest");
  steady_clock::duration elapsed = steady_clock::duration::max();
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(20, [] { QCoreApplication::quit(); });
    const auto start = steady_clock::now();
    WaitPumpingMessages(60.0);
    elapsed = steady_clock::now() - start;
  });
  QCoreApplication::exec();                 // the event loop the quit ends
  EXPECT_LT(elapsed, milliseconds(30000));  // far below the wait asked for
}

TEST(MessagePump, RemovedWithTheApplicationObject) {
  {
    CWinApp app("PumpTest");
    EXPECT_NE(GetMessagePump(), nullptr);
  }
  EXPECT_EQ(GetMessagePump(), nullptr);
}
