#include "wrecks/WreckThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "wrecks/WreckList.h"

CWreckThread::CWreckThread() {
  DateTimeDef now = GetLocalDateTime();
  m_nMonth = now.month;
  m_nYear = now.year;
  m_pProgress = &m_ownProgress;
}

void CWreckThread::SetStatus(const std::string& text) { m_pProgress->SetStatus(text); }

std::string CWreckThread::ChooseDatabase(int* index, std::vector<std::string>* unusable) const {
  const int now = WreckMonthIndex(m_nMonth, m_nYear);
  int best = 0;
  std::string chosen;
  for (const std::string& path :
       CWreckList::FindFiles(m_pFull ? m_pFull->GetMask() : CWreckList().GetMask())) {
    int month = 0, year = 0;
    if (!CWreckList::FindDate(path, &month, &year)) {
      if (unusable) unusable->push_back(path);
      continue;
    }
    const int f = WreckMonthIndex(month, year);
    if (f <= best || f > now + 13) continue;
    chosen = path;
    best = f;
  }
  if (index) *index = best;
  return chosen;
}

namespace {

// The first CR or LF in [p, end), null when there is none.
const char* FindLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (found != 0) return p + __builtin_ctz(found);
  }
#endif
  for (; p < end; ++p)
    if (*p == '\r' || *p == '\n') return p;
  return nullptr;
}

// Reads a part of a file, [from, to), in large blocks and hands out its
// lines (without their ends: CR LF, LF or CR alone) as views into the block,
// which stay valid until the next call. Lines as ReadWreckLine gives them,
// without a copy per line.
class LineReader {
 public:
  LineReader(int fd, off_t from, off_t to) : m_fd(fd), m_at(from), m_to(to), m_block(kBlock) {}

  bool Next(const char** line, size_t* length) {
    for (;;) {
      const char* const begin = m_block.data() + m_start;
      const char* const end = m_block.data() + m_end;
      const char* const lineEnd = FindLineEnd(begin, end);
      const bool cr = lineEnd && *lineEnd == '\r';
      // A CR last in the block may have its LF in the next one.
      const bool complete = cr ? (lineEnd + 1 < end || m_eof) : (lineEnd != nullptr);
      if (complete) {
        size_t next = static_cast<size_t>(lineEnd - m_block.data()) + 1;
        if (cr && lineEnd + 1 < end && lineEnd[1] == '\n') ++next;
        *line = begin;
        *length = static_cast<size_t>(lineEnd - begin);
        m_start = next;
        return true;
      }
      if (m_eof) {
        if (m_start == m_end) return false;
        *line = begin;  // the last line, without an end
        *length = m_end - m_start;
        m_start = m_end;
        return true;
      }
      Refill();
    }
  }

 private:
  static constexpr size_t kBlock = 1 << 20;

  // Moves the unread rest to the front and reads after it, making room for a
  // line longer than the block.
  void Refill() {
    const size_t rest = m_end - m_start;
    if (rest > 0 && m_start > 0) std::memmove(m_block.data(), m_block.data() + m_start, rest);
    m_start = 0;
    m_end = rest;
    if (m_block.size() - m_end < kBlock / 2) m_block.resize(m_block.size() * 2);
    const size_t room = m_block.size() - m_end;
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(room), m_to - m_at));
    ssize_t got = 0;
    if (want > 0) {
      do {
        got = ::pread(m_fd, m_block.data() + m_end, want, m_at);
      } while (got < 0 && errno == EINTR);
    }
    if (got <= 0) {
      m_eof = true;
      return;
    }
    m_at += got;
    m_end += static_cast<size_t>(got);
  }

  int m_fd;
  off_t m_at;
  off_t m_to;
  std::vector<char> m_block;
  size_t m_start = 0;
  size_t m_end = 0;
  bool m_eof = false;
};

// An open file, closed with its holder.
class CFileHandle {
 public:
  explicit CFileHandle(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~CFileHandle() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  int Fd() const { return m_fd; }
  // The size of a regular file, -1 for anything else.
  off_t Size() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }

 private:
  int m_fd;
};

// Where the first line that starts at or after `at` starts (size when
// none): a part of a file starts there. A CR LF pair cut in two leaves an
// empty line, which the loading skips as it skips every empty line.
off_t NextLineStart(int fd, off_t at, off_t size) {
  if (at == 0) return 0;
  // The line holding the byte before `at` ends at the first line end from
  // there on.
  std::vector<char> window(size_t(64) << 10);
  for (off_t from = at - 1; from < size;) {
    ssize_t got;
    do {
      got = ::pread(fd, window.data(), window.size(), from);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return size;
    if (const char* end = FindLineEnd(window.data(), window.data() + got)) {
      off_t start = from + (end - window.data()) + 1;
      if (*end == '\r' && end + 1 < window.data() + got && end[1] == '\n') ++start;
      return start;
    }
    from += got;
  }
  return size;
}

// The size of an opened file, -1 when it cannot be read; the progress
// starts again for it.
off_t BeginFile(const CFileHandle& file, WreckLoadProgress& p) {
  const off_t size = file.Size();
  p.position = 0;
  p.position2 = 0;
  if (size >= 0) p.maximum = static_cast<int>(std::min<off_t>(size, 0x7FFFFFFF));
  return size;
}

// A damaged line, or one that is neither a record nor a header, is skipped
// and counted; the lines after it are read on.
enum class LineKind { Record, Header, Damaged };

// Unpacks a line into buffer (at least length + 1 bytes): a record, the
// header, or anything else (a damaged line); *n receives the unpacked length.
LineKind UnpackLine(const char* line, size_t length, std::vector<unsigned char>& buffer, int* n) {
  if (buffer.size() < length + 1) buffer.resize(length + 1);
  *n = UnpackWreckLine(line, length, buffer.data(), length + 1);
  if (*n >= 2 && buffer[0] == 'F' && buffer[1] == 'E') return LineKind::Record;
  if (*n >= 2 && buffer[0] == 'D' && buffer[1] == 'S') return LineKind::Header;
  return LineKind::Damaged;
}

// Parts of a database file are decoded side by side when the file is at
// least this large per part.
constexpr off_t kMinPartBytes = off_t(512) << 10;
constexpr unsigned kMaxParts = 8;

}  // namespace

bool CWreckThread::ReadDatabase(const std::string& path) {
  CFileHandle file(path);
  WreckLoadProgress& p = *m_pProgress;
  const off_t size = BeginFile(file, p);
  if (size < 0) return false;
  // The file's parts (whole lines each), decoded on threads of their own and
  // appended in their order.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const off_t count =
      std::clamp<off_t>(size / kMinPartBytes, 1, std::min<unsigned>(cores, kMaxParts));
  std::vector<off_t> starts{0};
  for (off_t i = 1; i < count; ++i) {
    const off_t at = NextLineStart(file.Fd(), size / count * i, size);
    if (at > starts.back() && at < size) starts.push_back(at);
  }
  starts.push_back(size);
  const size_t parts = starts.size() - 1;

  std::vector<CWreckBatch> batches(parts);
  std::vector<int> skipped(parts, 0);
  std::atomic<int> bytesDone{0}, recordsDone{0};
  auto decode = [&](size_t part) {
    CWreckBatch& batch = batches[part];
    const off_t partSize = starts[part + 1] - starts[part];
    LineReader reader(file.Fd(), starts[part], starts[part + 1]);
    const char* line = nullptr;
    size_t length = 0;
    std::vector<unsigned char> buffer;
    int lines = 0, partBytes = 0, pendingBytes = 0, pendingRecords = 0;
    auto report = [&] {
      // Progress only: relaxed (the done flag orders the results).
      const int position =
          bytesDone.fetch_add(pendingBytes, std::memory_order_relaxed) + pendingBytes;
      p.position.store(position, std::memory_order_relaxed);
      p.position2.store(position, std::memory_order_relaxed);
      p.records.store(
          recordsDone.fetch_add(pendingRecords, std::memory_order_relaxed) + pendingRecords,
          std::memory_order_relaxed);
      pendingBytes = pendingRecords = 0;
      if (m_progressHook) m_progressHook();
    };
    while (!m_bCancel.load(std::memory_order_relaxed) && reader.Next(&line, &length)) {
      if (length == 0) continue;
      partBytes += static_cast<int>(length);
      pendingBytes += static_cast<int>(length);
      int n = 0;
      const LineKind kind = UnpackLine(line, length, buffer, &n);
      if (kind != LineKind::Record) {
        if (kind == LineKind::Damaged) ++skipped[part];
        continue;
      }
      const int before = batch.GetSize();
      batch.Decode(buffer.data(), static_cast<size_t>(n));
      pendingRecords += batch.GetSize() - before;
      // Room for the whole part, from the mean length of its first lines.
      if (++lines == 64)
        batch.Reserve(static_cast<int>(
            std::min<off_t>(partSize / (partBytes / lines + 1) * 5 / 4, 4 * 1024 * 1024)));
      if (pendingBytes >= (1 << 16)) report();
    }
    report();
  };
  std::vector<std::thread> helpers;
  for (size_t part = 1; part < parts; ++part) helpers.emplace_back(decode, part);
  decode(0);
  for (std::thread& helper : helpers) helper.join();
  for (const int n : skipped) m_nSkippedLines += n;
  m_pFull->Append(batches);
  p.records.store(m_pFull->GetSize(), std::memory_order_relaxed);
  return true;
}

bool CWreckThread::ReadUpdate(const std::string& path) {
  CFileHandle file(path);
  WreckLoadProgress& p = *m_pProgress;
  const off_t size = BeginFile(file, p);
  if (size < 0) return false;
  int position = 0;
  LineReader reader(file.Fd(), 0, size);
  const char* line = nullptr;
  size_t length = 0;
  std::vector<unsigned char> buffer;
  while (!m_bCancel.load() && reader.Next(&line, &length)) {
    if (length == 0) continue;
    position += static_cast<int>(length);
    // Progress only: relaxed stores (the done flag orders the results).
    p.position.store(position, std::memory_order_relaxed);
    p.position2.store(position, std::memory_order_relaxed);
    int n = 0;
    const LineKind kind = UnpackLine(line, length, buffer, &n);
    if (kind != LineKind::Record) {
      if (kind == LineKind::Damaged) ++m_nSkippedLines;
      continue;
    }
    m_pFull->Insert(buffer.data(), static_cast<size_t>(n));
    p.records.store(m_pFull->GetSize(), std::memory_order_relaxed);
  }
  return true;
}

std::string CWreckThread::GetLoadReport() const {
  if (m_nSkippedLines == 0 && m_UnusableFiles.empty()) return std::string();
  std::string text = "Parts of the wreck database could not be read and were left out: ";
  if (m_nSkippedLines > 0)
    text += m_nSkippedLines == 1 ? std::string("1 damaged line was skipped")
                                 : Format("%d damaged lines were skipped", m_nSkippedLines);
  if (!m_UnusableFiles.empty()) {
    if (m_nSkippedLines > 0) text += "; ";
    text += m_UnusableFiles.size() == 1
                ? std::string("1 file could not be used (")
                : Format("%d files could not be used (", static_cast<int>(m_UnusableFiles.size()));
    for (size_t i = 0; i < m_UnusableFiles.size(); ++i) {
      if (i) text += ", ";
      text += GetPathFileName(m_UnusableFiles[i]);
    }
    text += ")";
  }
  return text + ".";
}

void CWreckThread::Run() {
  m_bDone = false;
  m_nSkippedLines = 0;
  m_UnusableFiles.clear();
  WreckLoadProgress& p = *m_pProgress;
  if (m_pFull && m_pFull->GetSize() == 0) {
    const int now = WreckMonthIndex(m_nMonth, m_nYear);
    int best = 0;
    const std::string chosen = ChooseDatabase(&best, &m_UnusableFiles);
    if (!chosen.empty()) {
      SetStatus(Format("Loading Wrecks (%s) ......",
                       StripFileExtension(GetPathFileName(chosen)).c_str()));
      if (!ReadDatabase(chosen)) m_UnusableFiles.push_back(chosen);
      for (int i = best + 1; i <= now + 13; ++i) {
        const int month = WreckMonthFromIndex(i);
        const int year = WreckYearFromIndex(i);
        const std::string path = m_pFull->GetFullPath(month, year, "WKU");
        const std::string real =
            text::FindFileNoCase(GetPathFolder(path) + "/", GetPathFileName(path));
        if (real.empty()) continue;
        SetStatus(Format("Updating Wrecks (%s%04d) ......", WreckMonthName(month), year));
        if (!ReadUpdate(real)) m_UnusableFiles.push_back(real);
      }
    }
  }
  if (m_pFound) {
    m_pFound->RemoveAll();
    if (m_pFull && m_pFull->GetSize() > 0) {
      const int count = m_pFull->GetSize();
      p.position = 0;
      p.position2 = 0;
      p.maximum = count;
      SetStatus("Filtering Data...");
      // The records within the radius are picked first, then copied in
      // order into room made for all of them at once.
      std::vector<int> picked;
      for (int i = 0; i < count; ++i) {
        p.position.store(i + 1, std::memory_order_relaxed);
        if (m_pFound->IsWithinRadius(m_pFull->ElementAt(i))) picked.push_back(i);
        p.position2.store(static_cast<int>(picked.size()), std::memory_order_relaxed);
      }
      m_pFound->Reserve(static_cast<int>(picked.size()));
      for (const int i : picked) m_pFound->Add(m_pFull->ElementAt(i));
    }
  }
  const std::string report = GetLoadReport();
  if (!report.empty()) ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0, report);
  m_bDone = true;
}
