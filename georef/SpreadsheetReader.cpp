// Workbooks read through FreeXL.
#include "georef/SpreadsheetReader.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Text.h"

namespace {

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e16)
    return Format("%lld", static_cast<long long>(v));
  // The shortest digits that read back to the value, in positional form for
  // exponents -4 to 15 and in scientific form beyond.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  std::string sci(buffer, result.ptr);
  size_t e = sci.find('e');
  if (e == std::string::npos) return sci;
  int exponent = std::atoi(sci.c_str() + e + 1);
  if (exponent < -4 || exponent >= 16) return sci;
  std::string sign = sci[0] == '-' ? "-" : "";
  std::string digits;
  for (size_t i = sign.size(); i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  std::string out;
  if (exponent < 0) {
    out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  } else if (size_t(exponent) + 1 >= digits.size()) {
    out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
  }
  return sign + out;
}

std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return Format("%d", cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return cell.value.text_value ? cell.value.text_value : "";
    default:
      return {};
  }
}

struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

constexpr int kDefaultTimeoutMs = 60000;
constexpr uint64_t kMaxOutput = uint64_t(1) << 30;  // what the child may hand over
std::function<void()> g_childHook;
int g_timeoutMs = kDefaultTimeoutMs;

// The most cells a sheet of a file of that size is believed to hold.
uint64_t CellBound(uint64_t fileSize) { return fileSize + 65536; }

// The child's side: the sheets written to the pipe as records.
//   'S' name rows columns, then rows x columns cell texts
//   'E' message (the workbook is refused)
//   'D' (all sheets written)
// Texts are a 32-bit length and the bytes; numbers 32-bit, little-endian.
class CPipeWriter {
 public:
  explicit CPipeWriter(int fd) : m_fd(fd) {}
  ~CPipeWriter() { Flush(); }
  void Byte(char c) { Put(&c, 1); }
  void U32(uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    Put(b, 4);
  }
  void Text(const std::string& s) {
    U32(uint32_t(s.size()));
    Put(s.data(), s.size());
  }
  bool Flush() {
    size_t done = 0;
    while (done < m_buffer.size()) {
      const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    m_buffer.clear();
    return true;
  }

 private:
  void Put(const char* p, size_t n) {
    m_buffer.append(p, n);
    if (m_buffer.size() >= 65536) Flush();
  }
  int m_fd;
  std::string m_buffer;
};

int ReadInChild(const std::string& path, uint64_t fileSize, int fd) {
  CPipeWriter out(fd);
  auto refuse = [&](const std::string& why) {
    out.Byte('E');
    out.Text(why);
    return out.Flush() ? 0 : 1;
  };
  Handle handle;
  const int rc = freexl_open(path.c_str(), &handle.h);
  if (rc != FREEXL_OK)
    return refuse(Format("%s is not a readable workbook (%d)", path.c_str(), rc));
  unsigned count = 0;
  if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
    return refuse(path + ": no sheet list");
  for (unsigned s = 0; s < count; ++s) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle.h, static_cast<unsigned short>(s), &name) != FREEXL_OK)
      return refuse(path + ": sheet name not read");
    if (freexl_select_active_worksheet(handle.h, static_cast<unsigned short>(s)) != FREEXL_OK)
      return refuse(path + ": sheet not read");
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK)
      return refuse(path + ": sheet size not read");
    if (uint64_t(rows) * columns > CellBound(fileSize))
      return refuse(Format(
          "%s: the sheet \"%s\" claims %u rows of %u columns, more than a file "
          "of %llu bytes holds",
          path.c_str(), name ? name : "", rows, unsigned(columns), (unsigned long long)fileSize));
    out.Byte('S');
    out.Text(name ? name : "");
    out.U32(rows);
    out.U32(columns);
    for (unsigned r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle.h, r, c, &cell) != FREEXL_OK)
          return refuse(Format("%s: cell %u/%u not read", path.c_str(), r, unsigned(c)));
        out.Text(CellText(cell));
      }
    }
  }
  out.Byte('D');
  return out.Flush() ? 0 : 1;
}

// The parent's side: reads what the child hands over.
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

 private:
  const std::string& m_bytes;
  size_t m_at = 0;
};

bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace

void SetWorkbookReaderChildHook(std::function<void()> hook) { g_childHook = std::move(hook); }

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
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return fail(Format("%s: the workbook reader cannot be started", path.c_str()));
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Memory for what a workbook of this size may need, and no more.
    if (!SanitizerBuild()) {
      const uint64_t limit = (uint64_t(2) << 30) + 64 * fileSize;
      struct rlimit rl {
        rlim_t(limit), rlim_t(limit)
      };
      ::setrlimit(RLIMIT_AS, &rl);
    }
    struct rlimit noCore {
      0, 0
    };
    ::setrlimit(RLIMIT_CORE, &noCore);  // a crash here is expected of damaged files
    if (g_childHook) g_childHook();
    ::_exit(ReadInChild(path, fileSize, fds[1]));
  }
  ::close(fds[1]);

  // Everything the child writes, until it closes the pipe, the time is up or
  // it hands over more than any workbook gives.
  std::string bytes;
  bool timedOut = false, tooMuch = false;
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
    bytes.append(buffer, size_t(n));
    if (bytes.size() > kMaxOutput) {
      tooMuch = true;
      break;
    }
  }
  ::close(fds[0]);
  if (timedOut || tooMuch) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut)
    return fail(Format("%s: the workbook could not be read within %d seconds", path.c_str(),
                       (g_timeoutMs + 999) / 1000));
  if (tooMuch) return fail(Format("%s: the workbook gives more than it can hold", path.c_str()));
  if (WIFSIGNALED(status))
    return fail(Format("%s: the workbook is damaged; reading it stopped the reader (signal %d)",
                       path.c_str(), WTERMSIG(status)));

  CPipeReader in(bytes);
  for (;;) {
    char kind = 0;
    if (!in.Byte(&kind))
      return fail(Format("%s: the workbook is damaged; the reader stopped early", path.c_str()));
    if (kind == 'D') break;
    if (kind == 'E') {
      std::string why;
      in.Text(&why);
      return fail(why);
    }
    if (kind != 'S')
      return fail(Format("%s: the workbook is damaged; the reader stopped early", path.c_str()));
    CWorksheet sheet;
    uint32_t rows = 0, columns = 0;
    if (!in.Text(&sheet.m_name) || !in.U32(&rows) || !in.U32(&columns) ||
        uint64_t(rows) * columns > CellBound(fileSize))
      return fail(Format("%s: the workbook is damaged; the reader stopped early", path.c_str()));
    sheet.m_rows.assign(rows, std::vector<std::string>(columns));
    for (auto& row : sheet.m_rows)
      for (auto& cell : row)
        if (!in.Text(&cell))
          return fail(
              Format("%s: the workbook is damaged; the reader stopped early", path.c_str()));
    m_sheets.push_back(std::move(sheet));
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
