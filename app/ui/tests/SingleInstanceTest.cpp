// One running copy: a second real start hands over to the first and ends at
// once; a lock left by a killed copy does not block the next start.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include "app/ui/ZARNApp.h"
#include "platform/qt/SingleInstance.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

QProcess* StartProgram(QObject* parent) {
  auto* process = new QProcess(parent);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process->setProcessEnvironment(env);
  process->start(ZARN_PROGRAM_PATH, {});
  return process;
}

}  // namespace

TEST(SingleInstance, SecondStartRaisesTheFirstAndExitsAtOnce) {
  CSingleInstance first(kZarnInstanceName);
  ASSERT_EQ(first.Acquire(), CSingleInstance::First);
  int raised = 0;
  first.SetRaiseHandler([&] { ++raised; });

  // The second copy hands over and ends by itself, without a window of its
  // own (how fast is the benchmark's business; the wait only guards a hang).
  QObject owner;
  QProcess* second = StartProgram(&owner);
  ASSERT_TRUE(qttest::WaitFor([&] { return second->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(first.RaiseRequests(), 1);

  // Nobody listening (the first copy stopped answering): the second still
  // ends at once, with exit code 0.
  first.Release();
  CSingleInstance quiet(kZarnInstanceName);
  ASSERT_EQ(quiet.Acquire(), CSingleInstance::First);
  CSingleInstance asker(kZarnInstanceName);
  EXPECT_EQ(asker.Acquire(), CSingleInstance::Second);
  // This process cannot answer while it waits: the ask gives up by itself.
  EXPECT_FALSE(asker.AskFirstToRaise(200));
}

TEST(SingleInstance, LockOfAKilledCopyIsTakenOver) {
  QObject owner;
  QProcess* running = StartProgram(&owner);
  CSingleInstance probe(kZarnInstanceName);
  // The running copy holds the lock once its number stands in the lock file
  // (probing with a lock of our own would make the starting copy a second).
  const std::string pid = std::to_string(running->processId());
  ASSERT_TRUE(qttest::WaitFor(
      [&] {
        const std::string text = testenv::ReadFileBytes(probe.LockPath());
        return text.rfind(pid + "\n", 0) == 0;
      },
      10000))
      << running->readAllStandardError().toStdString();
  ASSERT_EQ(running->state(), QProcess::Running);
  running->kill();  // SIGKILL: the lock file and the socket stay behind
  ASSERT_TRUE(running->waitForFinished(5000));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(probe.LockPath())));
  EXPECT_EQ(probe.Acquire(), CSingleInstance::First);
  EXPECT_TRUE(probe.IsHeld());
  // And this copy is reachable again.
  CSingleInstance asker(kZarnInstanceName);
  EXPECT_EQ(asker.Acquire(), CSingleInstance::Second);
  bool answered = false;
  // The answer comes through this process's own event loop: ask from a
  // helper process instead of blocking here.
  QProcess* second = StartProgram(&owner);
  ASSERT_TRUE(qttest::WaitFor([&] { return second->state() == QProcess::NotRunning; }, 5000));
  answered = probe.RaiseRequests() == 1;
  EXPECT_TRUE(answered);
  EXPECT_EQ(second->exitCode(), 0);
}
