// zarn-workbook-reader WORKBOOK: reads every sheet of an Excel 97-2003
// workbook through FreeXL and writes them to standard output in the form
// georef/WorkbookStream.h gives. The program reads workbooks through this
// separate process, so that a damaged workbook that makes FreeXL crash, hang
// or ask for endless memory ends this process, not the program.
#include <freexl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "georef/WorkbookStream.h"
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

class CStreamWriter {
 public:
  explicit CStreamWriter(int fd) : m_fd(fd) {}
  ~CStreamWriter() { Flush(); }
  void Byte(char c) { Put(&c, 1); }
  void U32(uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    Put(b, 4);
  }
  void Text(const std::string& s) {
    U32(uint32_t(s.size()));
    Put(s.data(), s.size());
  }
  void Raw(const std::string& bytes) { Put(bytes.data(), bytes.size()); }
  // The same records, into a text of their own.
  static void Append(std::string* to, char c) { to->push_back(c); }
  static void Append(std::string* to, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    to->append(b, 4);
  }
  static void Append(std::string* to, const std::string& s) {
    Append(to, uint32_t(s.size()));
    to->append(s);
  }
  static void Append(std::string* to, const char* s) { Append(to, std::string(s)); }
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

int ReadWorkbook(const std::string& path, uint64_t fileSize, int fd) {
  using namespace workbook_stream;
  CStreamWriter out(fd);
  auto refuse = [&](const std::string& why) {
    out.Byte(kRefused);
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
    // Every row counts, also those of no columns.
    if (uint64_t(rows) * (columns ? columns : 1u) > CellBound(fileSize))
      return refuse(Format(
          "%s: the sheet \"%s\" claims %u rows of %u columns, more than a file "
          "of %llu bytes holds",
          path.c_str(), name ? name : "", rows, unsigned(columns), (unsigned long long)fileSize));
    if (rows > kMostRows)
      return refuse(Format("%s: the sheet \"%s\" claims %u rows, more than a workbook holds (%u)",
                           path.c_str(), name ? name : "", rows, kMostRows));
    // The sheet is written only once every cell was read, so a refusal is
    // a record of its own, never one among the cells.
    std::string sheet;
    CStreamWriter::Append(&sheet, kSheet);
    CStreamWriter::Append(&sheet, name ? name : "");
    CStreamWriter::Append(&sheet, rows);
    CStreamWriter::Append(&sheet, uint32_t(columns));
    for (unsigned r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle.h, r, c, &cell) != FREEXL_OK)
          return refuse(Format("%s: cell %u/%u not read", path.c_str(), r, unsigned(c)));
        CStreamWriter::Append(&sheet, CellText(cell));
      }
    }
    out.Raw(sheet);
  }
  out.Byte(kDone);
  return out.Flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WORKBOOK\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "%s is not a readable workbook\n", path.c_str());
    return 2;
  }
  const uint64_t fileSize = uint64_t(st.st_size);
  // Memory for what a workbook of this size may need, and no more. A
  // sanitizer's shadow memory needs far more address space than that.
  if (!SanitizerBuild()) {
    const uint64_t limit = workbook_stream::MemoryLimit(fileSize);
    struct rlimit rl {
      rlim_t(limit), rlim_t(limit)
    };
    ::setrlimit(RLIMIT_AS, &rl);
  }
  struct rlimit noCore {
    0, 0
  };
  ::setrlimit(RLIMIT_CORE, &noCore);  // a crash here is expected of damaged files
  return ReadWorkbook(path, fileSize, STDOUT_FILENO);
}
