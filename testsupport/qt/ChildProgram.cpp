/*
 * Starts child processes for tests with posix_spawn and collects them by polling waitpid. In
 * CChildProgram, Running() is where the exit status is collected, and the other methods build on
 * what it stored. RunThisProgram starts the current test executable again with a filter and blocks
 * until it ends or is killed. EnvironmentWithout prepares an environment for such children, and
 * WithinTestBudget divides one deadline among the waits of a test.
 */
#include "testsupport/qt/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

extern char** environ;

namespace qttest {

CChildProgram::CChildProgram(const std::string& program, const std::vector<std::string>& env,
                             const std::string& errorsPath)
    : m_errors(errorsPath) {
  std::vector<std::string> entries = env;
  // The pointers refer into the strings of entries, so that vector must stay unchanged until
  // posix_spawn returns. The null pointer marks the end of the list.
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, m_errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A pid of 0 marks a failed start: Running() then reports false and Signal() does nothing.
  // Without that check, kill with pid 0 would hit this process's whole group.
  if (posix_spawn(&m_pid, argv[0], &files, nullptr, argv, envp.data()) != 0) m_pid = 0;
  posix_spawn_file_actions_destroy(&files);
}

CChildProgram::~CChildProgram() {
  // Running() first collects a child that has already ended, so only one not yet collected is
  // killed. The wait afterwards collects the killed one too, so that it does not stay behind as a
  // zombie.
  if (Running()) {
    ::kill(m_pid, SIGKILL);
    Wait(5000);
  }
}

bool CChildProgram::Running() {
  if (m_pid <= 0 || m_ended) return false;
  int status = 0;
  if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
  // An ended child can be collected only once, so the result is kept and later calls return before
  // waitpid.
  m_ended = true;
  m_status = status;
  return false;
}

bool CChildProgram::Wait(int milliseconds) {
  return WaitFor([&] { return !Running(); }, milliseconds);
}

void CChildProgram::Signal(int signo) {
  if (m_pid > 0) ::kill(m_pid, signo);
}

bool CChildProgram::ExitedNormally() const { return m_ended && WIFEXITED(m_status); }

// The status is known only after Running() or Wait() has seen the end. Until then, and after death
// by a signal, the result is -1.
int CChildProgram::ExitCode() const {
  return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

std::string CChildProgram::Errors() const { return testenv::ReadFileBytes(m_errors); }

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes) {
  // A test program started again as a child runs the tests its filter
  // names, whatever share of the tests its parent was given to run.
  static const char* const kShardVariables[] = {
      "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=", "GTEST_SHARD_STATUS_FILE="};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    bool dropped = false;
    // rfind with position 0 matches only at the start. "HOME=" drops just that variable, while
    // "HOME" would drop every name that begins so.
    for (const std::string& p : prefixes) dropped = dropped || v.rfind(p, 0) == 0;
    for (const char* p : kShardVariables) dropped = dropped || v.rfind(p, 0) == 0;
    if (!dropped) env.push_back(v);
  }
  return env;
}

int WithinTestBudget(int budgetMs, int waitMs) {
  using Clock = std::chrono::steady_clock;
  static const testing::TestInfo* s_test = nullptr;
  static Clock::time_point s_end;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const Clock::time_point now = Clock::now();
  // A new test starts a new budget; within the same test a later budgetMs is ignored. Outside any
  // test the pointer is null and every call starts afresh.
  if (test != s_test || s_test == nullptr) {
    s_test = test;
    s_end = now + std::chrono::milliseconds(budgetMs);
  }
  const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(s_end - now).count();
  // With a budget of 30000 and waits of 10000, a call at the start gets 10000, one after 25000 ms
  // gets 5000, and one past the end still gets 1.
  return int(std::clamp<long long>(left, 1, std::max(waitMs, 1)));
}

tagChildRun RunThisProgram(const std::string& filter, const std::vector<std::string>& env,
                           const std::string& outputPath, int waitMs) {
  tagChildRun run;
  std::vector<std::string> entries = env;
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[4096] = {};
  // readlink adds no terminator; the byte held back from the zeroed buffer provides it.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return run;
  std::string filterArg = "--gtest_filter=" + filter;
  char* argv[] = {self, filterArg.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must come after standard output is opened. Both streams then share one file offset, so neither
  // overwrites the other.
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &files, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&files);
  if (!started) return run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      run.ended = true;
      break;
    }
    ::usleep(50000);
  }
  // The blocking waitpid collects the killed child. ended stays false and exitCode stays -1, but
  // the output written so far is still returned.
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.output = testenv::ReadFileBytes(outputPath);
  return run;
}

}  // namespace qttest
