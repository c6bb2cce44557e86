#include "wrecks/WreckThread.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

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
  std::string line;
  std::vector<unsigned char> buffer;
  while (!m_bCancel.load() && ReadWreckLine(in, &line)) {
    if (line.empty()) continue;
    position += static_cast<int>(line.size());
    p.position = position;
    p.position2 = position;
    buffer.assign(line.size() + 1, 0);
    const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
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
    p.records = m_pFull->GetSize();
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
      for (int i = 0; i < count; ++i) {
        p.position = i + 1;
        m_pFound->AddByPosition(m_pFull->ElementAt(i));
        p.position2 = m_pFound->GetSize();
      }
    }
  }
  const std::string report = GetLoadReport();
  if (!report.empty()) ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0, report);
  m_bDone = true;
}
