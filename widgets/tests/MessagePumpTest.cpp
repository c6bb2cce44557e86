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
  EXPECT_GE(ticks, 10);  // about 30 without a busy machine; none when the wait sleeps
}

TEST(MessagePump, QuitEndsTheWait) {
  CWinApp app("PumpTest");
  steady_clock::duration elapsed = steady_clock::duration::max();
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(20, [] { QCoreApplication::quit(); });
    const auto start = steady_clock::now();
    WaitPumpingMessages(5.0);
    elapsed = steady_clock::now() - start;
  });
  QCoreApplication::exec();  // the event loop the quit ends
  EXPECT_LT(elapsed, milliseconds(2000));
}

TEST(MessagePump, RemovedWithTheApplicationObject) {
  {
    CWinApp app("PumpTest");
    EXPECT_NE(GetMessagePump(), nullptr);
  }
  EXPECT_EQ(GetMessagePump(), nullptr);
}
