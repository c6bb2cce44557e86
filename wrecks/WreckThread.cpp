#include "wrecks/WreckThread.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Reads a file in large blocks and hands out its lines (without their ends:
// CR LF, LF or CR alone) as views into the block, which stay valid until the
// next call. Lines as ReadWreckLine gives them, without a copy per line.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : m_in(in), m_block(kBlock) {}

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
    m_in.read(m_block.data() + m_end, static_cast<std::streamsize>(m_block.size() - m_end));
    const std::streamsize got = m_in.gcount();
    if (got <= 0) m_eof = true;
    m_end += static_cast<size_t>(got > 0 ? got : 0);
  }

  std::istream& m_in;
  std::vector<char> m_block;
  size_t m_start = 0;
  size_t m_end = 0;
  bool m_eof = false;
};

}  // namespace

bool CWreckThread::ReadFile(const std::string& path, bool update) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  WreckLoadProgress& p = *m_pProgress;
  p.position = 0;
  p.position2 = 0;
  p.maximum = static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
  int position = 0;
  int lines = 0;
  LineReader reader(in);
  const char* line = nullptr;
  size_t length = 0;
  std::vector<unsigned char> buffer;
  while (!m_bCancel.load() && reader.Next(&line, &length)) {
    if (length == 0) continue;
    position += static_cast<int>(length);
    // Progress only: relaxed stores (the done flag orders the results).
    p.position.store(position, std::memory_order_relaxed);
    p.position2.store(position, std::memory_order_relaxed);
    if (buffer.size() < length + 1) buffer.resize(length + 1);
    const int n = UnpackWreckLine(line, length, buffer.data(), length + 1);
    // A damaged line, or one that is neither a record nor a header, is
    // skipped and counted; the lines after it are read on.
    const bool record = n >= 2 && buffer[0] == 'F' && buffer[1] == 'E';
    if (!record) {
      if (!(n >= 2 && buffer[0] == 'D' && buffer[1] == 'S')) ++m_nSkippedLines;
      continue;
    }
    if (update) {
      m_pFull->Insert(buffer.data(), static_cast<size_t>(n));
    } else {
      m_pFull->Decode(buffer.data(), static_cast<size_t>(n));
      // Room for the whole file, from the mean length of its first lines.
      if (++lines == 64 && size > 0)
        m_pFull->Reserve(static_cast<int>(
            std::min<std::streamoff>(size / (position / lines) * 5 / 4, 4 * 1024 * 1024)));
    }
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
      SetStatus(Format("Laoding Wrecks (%s) ......",
                       StripFileExtension(GetPathFileName(chosen)).c_str()));
      if (!ReadFile(chosen, false)) m_UnusableFiles.push_back(chosen);
      for (int i = best + 1; i <= now + 13; ++i) {
        const int month = WreckMonthFromIndex(i);
        const int year = WreckYearFromIndex(i);
        const std::string path = m_pFull->GetFullPath(month, year, "WKU");
        const std::string real =
            text::FindFileNoCase(GetPathFolder(path) + "/", GetPathFileName(path));
        if (real.empty()) continue;
        SetStatus(Format("Updating Wrecks (%s%04d) ......", WreckMonthName(month), year));
        if (!ReadFile(real, true)) m_UnusableFiles.push_back(real);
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
