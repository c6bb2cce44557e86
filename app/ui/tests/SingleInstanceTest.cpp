// One running copy: a second real start hands over to the first and ends at
// once; a lock left by a killed copy does not block the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <string>
#include <vector>

#include "app/ui/ZARNApp.h"
#include "platform/qt/SingleInstance.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// A copy of the program started from this test. It is started with
// posix_spawn rather than QProcess: QProcess's vfork-style start runs the
// thread sanitizer's fork hooks in memory it shares with this process, which
// then believes itself a forked child and dies at its next new thread.
class CProgramCopy {
 public:
  CProgramCopy() {
    static int s_copies = 0;
    m_errors = testenv::Folder("copies") + "stderr-" + std::to_string(++s_copies) + ".txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = ZARN_PROGRAM_PATH;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp.data()) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CProgramCopy() {
    if (Running()) {
      ::kill(m_pid, SIGKILL);
      Wait(5000);
    }
  }
  pid_t Pid() const { return m_pid; }
  bool Running() {
    if (m_pid <= 0 || m_ended) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_ended = true;
    m_status = status;
    return false;
  }
  // Waits (running this process's event loop) until the copy ends.
  bool Wait(int milliseconds) {
    return qttest::WaitFor([&] { return !Running(); }, milliseconds);
  }
  bool ExitedNormally() const { return m_ended && WIFEXITED(m_status); }
  int ExitCode() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
  std::string Errors() const { return testenv::ReadFileBytes(m_errors); }

 private:
  std::string m_errors;
  pid_t m_pid = 0;
  bool m_ended = false;
  int m_status = 0;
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
      10000))
      << running.Errors();
  ASSERT_TRUE(running.Running());
  ::kill(running.Pid(), SIGKILL);  // the lock file and the socket stay behind
  ASSERT_TRUE(running.Wait(5000));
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
  ASSERT_TRUE(second.Wait(5000));
  answered = probe.RaiseRequests() == 1;
  EXPECT_TRUE(answered);
  EXPECT_EQ(second.ExitCode(), 0) << second.Errors();
}
