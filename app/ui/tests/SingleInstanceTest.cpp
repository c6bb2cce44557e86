// One running copy: a second real start hands over to the first and ends at
// once; a lock left by a killed copy does not block the next start.
#include <gtest/gtest.h>

#include <signal.h>

#include <QFileInfo>
#include <string>
#include <vector>

#include "app/ui/ZARNApp.h"
#include "platform/qt/SingleInstance.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/ChildProgram.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// A copy of the program started from this test, off screen.
class CProgramCopy : public qttest::CChildProgram {
 public:
  CProgramCopy()
      : CChildProgram(ZARN_PROGRAM_PATH, Environment(),
                      testenv::Folder("copies") + "stderr-" + std::to_string(++s_copies) + ".txt") {
  }

 private:
  static std::vector<std::string> Environment() {
    std::vector<std::string> env = qttest::EnvironmentWithout({"QT_QPA_PLATFORM="});
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
  }
  static inline int s_copies = 0;
};

}  // namespace

TEST(SingleInstance, SecondStartRaisesTheFirstAndExitsAtOnce) {
  CSingleInstance first(kZarnInstanceName);
  ASSERT_EQ(first.Acquire(), CSingleInstance::First);
  int raised = 0;
  first.SetRaiseHandler([&] { ++raised; });

  // The second copy hands over and ends by itself, without a window of its
  // own (how fast is the benchmark's business; the wait only guards a hang).
  CProgramCopy second;
  ASSERT_GT(second.Pid(), 0);
  ASSERT_TRUE(second.Wait(30000));
  EXPECT_TRUE(second.ExitedNormally());
  EXPECT_EQ(second.ExitCode(), 0) << second.Errors();
  // The request may still wait in this process's event loop when the copy
  // has ended (a loaded machine answers late): wait for it to be taken.
  EXPECT_TRUE(qttest::WaitFor([&] { return first.RaiseRequests() == 1; }, 30000));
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
  CProgramCopy running;
  ASSERT_GT(running.Pid(), 0);
  CSingleInstance probe(kZarnInstanceName);
  // The running copy holds the lock once its number stands in the lock file
  // (probing with a lock of our own would make the starting copy a second).
  const std::string pid = std::to_string(running.Pid());
  ASSERT_TRUE(qttest::WaitFor(
      [&] {
        const std::string text = testenv::ReadFileBytes(probe.LockPath());
        return text.rfind(pid + "\n", 0) == 0;
      },
      60000))
      << running.Errors();
  ASSERT_TRUE(running.Running());
  ::kill(running.Pid(), SIGKILL);  // the lock file and the socket stay behind
  ASSERT_TRUE(running.Wait(30000));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(probe.LockPath())));
  EXPECT_EQ(probe.Acquire(), CSingleInstance::First);
  EXPECT_TRUE(probe.IsHeld());
  // And this copy is reachable again.
  CSingleInstance asker(kZarnInstanceName);
  EXPECT_EQ(asker.Acquire(), CSingleInstance::Second);
  bool answered = false;
  // The answer comes through this process's own event loop: ask from a
  // helper process instead of blocking here.
  CProgramCopy second;
  // A sanitizer build starts slowly: the wait ends as soon as it does.
  ASSERT_TRUE(second.Wait(30000));
  answered = qttest::WaitFor([&] { return probe.RaiseRequests() == 1; }, 30000);
  EXPECT_TRUE(answered);
  EXPECT_EQ(second.ExitCode(), 0) << second.Errors();
}
