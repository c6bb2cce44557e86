#pragma once
// A program started from a test as its own process, with the environment
// given, standard input from /dev/null and standard error into a file. It
// is started with posix_spawn rather than QProcess: QProcess's vfork-style
// start runs the thread sanitizer's fork hooks in memory it shares with this
// process, which then believes itself a forked child and dies at its next
// new thread. A copy still running when the object goes is killed.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qttest {

class CChildProgram {
 public:
  // env: "NAME=value" entries, the whole environment of the program.
  CChildProgram(const std::string& program, const std::vector<std::string>& env,
                const std::string& errorsPath);
  ~CChildProgram();
  CChildProgram(const CChildProgram&) = delete;
  CChildProgram& operator=(const CChildProgram&) = delete;

  pid_t Pid() const { return m_pid; }
  bool Running();
  // Waits (running this process's event loop) until the program ends.
  bool Wait(int milliseconds);
  void Signal(int signo);
  bool ExitedNormally() const;
  // The exit status when it ended by itself, -1 otherwise.
  int ExitCode() const;
  // What it wrote to standard error.
  std::string Errors() const;

 private:
  std::string m_errors;
  pid_t m_pid = 0;
  bool m_ended = false;
  int m_status = 0;
};

// One budget for all the waits of a test that starts programs: each wait
// gets what is left of it (at most what the wait asks for), however many
// waits the test has, so that together they stay within the budget and a
// wait that gives up fails the test by its step before the test's time limit
// ends it. The budget starts with the running test's first call. Such tests
// pass half their limit, ZARN_PROGRAM_TEST_SECONDS * 500 ms (set by CMake
// for the files that use it).
int WithinTestBudget(int budgetMs, int waitMs);

// This test program started again on its own, running the tests `filter`
// names (the half of a test that must run in a process of its own), with
// the environment given (the whole of it) and its output, standard and
// error, into outputPath. Waits until it ends or waitMs have passed (a hang
// only); one still running then is killed.
struct tagChildRun {
  bool ended = false;
  int exitCode = -1;  // when it ended by itself
  std::string output;
};
tagChildRun RunThisProgram(const std::string& filter, const std::vector<std::string>& env,
                           const std::string& outputPath, int waitMs);

// This process's environment without the entries whose names start with
// one of the prefixes ("HOME=" for a whole name), and without GoogleTest's
// share of the tests to run.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes);

}  // namespace qttest
