// Workbooks read through FreeXL.
#include "georef/SpreadsheetReader.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "georef/WorkbookStream.h"
#include "platform/core/Text.h"

extern char** environ;

namespace {

constexpr int kDefaultTimeoutMs = 60000;
constexpr uint64_t kMaxOutput = uint64_t(1) << 30;  // what the reader may hand over
std::vector<std::string> g_readerCommand;
int g_timeoutMs = kDefaultTimeoutMs;

constexpr const char* kReaderName = "zarn-workbook-reader";

bool IsProgram(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The reader program: beside the running program, in the installed tree's
// libexec folder, or where the build tree made it.
std::string ReaderProgram() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, size_t(n));
    dir.erase(dir.find_last_of('/') + 1);
    for (const std::string& candidate : {dir + kReaderName, dir + "../libexec/zarn/" + kReaderName})
      if (IsProgram(candidate)) return candidate;
  }
#ifdef ZARN_WORKBOOK_READER_BUILD_PATH
  if (IsProgram(ZARN_WORKBOOK_READER_BUILD_PATH)) return ZARN_WORKBOOK_READER_BUILD_PATH;
#endif
  return {};
}

// Starts the reader on the workbook with its output on `out`; 0 when it
// could not be started.
pid_t StartReader(const std::string& path, int out) {
  std::vector<std::string> args = g_readerCommand;
  if (args.empty()) {
    const std::string program = ReaderProgram();
    if (program.empty()) return 0;
    args.push_back(program);
  }
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return 0;
  }
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // No signal blocked or ignored from this process: a reader the time-out
  // or a closed pipe ends must end.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// What the reader hands over, record by record.
class CPipeReader {
 public:
  explicit CPipeReader(const std::string& bytes) : m_bytes(bytes) {}
  bool Byte(char* c) {
    if (m_at + 1 > m_bytes.size()) return false;
    *c = m_bytes[m_at++];
    return true;
  }
  bool U32(uint32_t* v) {
    if (m_at + 4 > m_bytes.size()) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_at);
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    m_at += 4;
    return true;
  }
  bool Text(std::string* s) {
    uint32_t n = 0;
    if (!U32(&n) || n > m_bytes.size() - m_at) return false;
    s->assign(m_bytes, m_at, n);
    m_at += n;
    return true;
  }
  size_t Left() const { return m_bytes.size() - m_at; }
  size_t Size() const { return m_bytes.size(); }

 private:
  const std::string& m_bytes;
  size_t m_at = 0;
};

}  // namespace

void SetWorkbookReaderCommand(std::vector<std::string> command) {
  g_readerCommand = std::move(command);
}

void SetWorkbookReadTimeout(int milliseconds) {
  g_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

bool CWorkbookReader::Open(const std::string& path, std::string* error) {
  Close();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    m_sheets.clear();
    return false;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return fail(Format("%s is not a readable workbook", path.c_str()));
  const uint64_t fileSize = uint64_t(st.st_size);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return fail(Format("%s: the workbook reader cannot be started", path.c_str()));
  const pid_t pid = StartReader(path, fds[1]);
  ::close(fds[1]);
  if (pid <= 0) {
    ::close(fds[0]);
    return fail(Format("%s: the workbook reader cannot be started", path.c_str()));
  }

  // Everything the reader writes, until it closes the pipe, the time is up or
  // it hands over more than any workbook gives.
  std::string bytes;
  bool timedOut = false, tooMuch = false, noMemory = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_timeoutMs);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    struct pollfd p {
      fds[0], POLLIN, 0
    };
    const int ready = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    try {
      bytes.append(buffer, size_t(n));
    } catch (const std::bad_alloc&) {
      noMemory = true;
      break;
    }
    if (bytes.size() > kMaxOutput) {
      tooMuch = true;
      break;
    }
  }
  ::close(fds[0]);
  if (timedOut || tooMuch || noMemory) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut)
    return fail(Format("%s: the workbook could not be read within %d seconds", path.c_str(),
                       (g_timeoutMs + 999) / 1000));
  if (tooMuch) return fail(Format("%s: the workbook gives more than it can hold", path.c_str()));
  if (noMemory) {
    std::string().swap(bytes);
    return fail(path + ": the workbook needs more memory than there is");
  }
  if (WIFSIGNALED(status))
    return fail(Format("%s: the workbook is damaged; reading it stopped the reader (signal %d)",
                       path.c_str(), WTERMSIG(status)));

  CPipeReader in(bytes);
  const auto stoppedEarly = [&] {
    return fail(Format("%s: the workbook is damaged; the reader stopped early (%zu bytes read)",
                       path.c_str(), in.Size()));
  };
  for (;;) {
    char kind = 0;
    if (!in.Byte(&kind)) return stoppedEarly();
    if (kind == workbook_stream::kDone) break;
    if (kind == workbook_stream::kRefused) {
      std::string why;
      if (!in.Text(&why) || why.empty()) return stoppedEarly();
      return fail(why);
    }
    if (kind != workbook_stream::kSheet) return stoppedEarly();
    CWorksheet sheet;
    uint32_t rows = 0, columns = 0;
    if (!in.Text(&sheet.m_name) || !in.U32(&rows) || !in.U32(&columns)) return stoppedEarly();
    // Nothing is allocated for a size the workbook cannot hold, nor for more
    // cells than the reader handed over (each at least its length), every
    // row counting, also those of no columns.
    const uint64_t cells = uint64_t(rows) * std::max<uint64_t>(columns, 1);
    if (cells > workbook_stream::CellBound(fileSize))
      return fail(
          Format("%s: the sheet \"%s\" claims %u rows of %u columns, more than a file "
                 "of %llu bytes holds",
                 path.c_str(), sheet.m_name.c_str(), rows, columns, (unsigned long long)fileSize));
    if (columns > workbook_stream::kMostColumns)
      return fail(Format("%s: the sheet \"%s\" claims %u columns, more than a workbook holds (%u)",
                         path.c_str(), sheet.m_name.c_str(), columns,
                         workbook_stream::kMostColumns));
    if (rows > workbook_stream::kMostRows)
      return fail(Format("%s: the sheet \"%s\" claims %u rows, more than a workbook holds (%u)",
                         path.c_str(), sheet.m_name.c_str(), rows, workbook_stream::kMostRows));
    if (uint64_t(rows) * columns * 4 > in.Left()) return stoppedEarly();
    try {
      // Each row is built as its cells arrive.
      sheet.m_rows.reserve(rows);
      for (uint32_t r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        row.reserve(columns);
        for (uint32_t c = 0; c < columns; ++c) {
          std::string cell;
          if (!in.Text(&cell)) return stoppedEarly();
          row.push_back(std::move(cell));
        }
        sheet.m_rows.push_back(std::move(row));
      }
      m_sheets.push_back(std::move(sheet));
    } catch (const std::bad_alloc&) {
      return fail(path + ": the workbook needs more memory than there is");
    }
  }
  m_open = true;
  return true;
}

const CWorksheet* CWorkbookReader::FindSheet(const std::string& name) const {
  for (const CWorksheet& s : m_sheets)
    if (s.m_name == name) return &s;
  return nullptr;
}

std::string FindExcelDriver() { return std::string("FreeXL ") + freexl_version(); }
