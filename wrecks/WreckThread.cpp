#include "wrecks/WreckThread.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/TextHelpers.h"
#include "platform/core/Text.h"
#include "wrecks/WreckList.h"

CWreckThread::CWreckThread() {
  DateTimeDef now = GetLocalDateTime();
  m_nMonth = now.month;
  m_nYear = now.year;
  m_pProgress = &m_ownProgress;
}

void CWreckThread::SetStatus(const std::string& text) { m_pProgress->SetStatus(text); }

std::string CWreckThread::ChooseDatabase(int* index) const {
  const int now = WreckMonthIndex(m_nMonth, m_nYear);
  int best = 0;
  std::string chosen;
  for (const std::string& path :
       CWreckList::FindFiles(m_pFull ? m_pFull->GetMask() : CWreckList().GetMask())) {
    int month = 0, year = 0;
    if (!CWreckList::FindDate(path, &month, &year)) continue;
    const int f = WreckMonthIndex(month, year);
    if (f <= best || f > now + 13) continue;
    chosen = path;
    best = f;
  }
  if (index) *index = best;
  return chosen;
}

bool CWreckThread::ReadFile(const std::string& path, bool update) {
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
  while (!m_bCancel.load() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    position += static_cast<int>(line.size());
    p.position = position;
    p.position2 = position;
    buffer.assign(line.size() + 1, 0);
    const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
    if (n < 0) continue;  // a damaged line is skipped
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

void CWreckThread::Run() {
  m_bDone = false;
  WreckLoadProgress& p = *m_pProgress;
  if (m_pFull && m_pFull->GetSize() == 0) {
    const int now = WreckMonthIndex(m_nMonth, m_nYear);
    int best = 0;
    const std::string chosen = ChooseDatabase(&best);
    if (!chosen.empty()) {
      SetStatus(Format("Laoding Wrecks (%s) ......",
                       StripFileExtension(GetPathFileName(chosen)).c_str()));
      ReadFile(chosen, false);
      for (int i = best + 1; i <= now + 13; ++i) {
        const int month = WreckMonthFromIndex(i);
        const int year = WreckYearFromIndex(i);
        const std::string path = m_pFull->GetFullPath(month, year, "WKU");
        const std::string real =
            text::FindFileNoCase(GetPathFolder(path) + "/", GetPathFileName(path));
        if (real.empty()) continue;
        SetStatus(Format("Updating Wrecks (%s%04d) ......", WreckMonthName(month), year));
        ReadFile(real, true);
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
  m_bDone = true;
}
