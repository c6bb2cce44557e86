#include "serial/MonitorLines.h"

void CMonitorLines::Add(const char* data, size_t length, std::vector<std::string>* lines) {
  if (!data || !lines) return;
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    if (m_afterCR) {
      m_afterCR = false;
      if (c == '\n') {
        // The LF of a CR LF whose CR ended the last piece.
        continue;
      }
    }
    if (c == '\r') {
      // CR LF stays one line end: look at the next byte when it is here.
      if (i + 1 < length && data[i + 1] == '\n') {
        m_pending += "\r\n";
        ++i;
      } else {
        m_pending += '\r';
        m_afterCR = i + 1 == length;
      }
      lines->push_back(std::move(m_pending));
      m_pending.clear();
      continue;
    }
    m_pending += c;
    if (c == '\n' || m_pending.size() >= kLongestLine) {
      lines->push_back(std::move(m_pending));
      m_pending.clear();
    }
  }
}

bool CMonitorLines::TakePending(std::vector<std::string>* lines) {
  if (m_pending.empty() || !lines) return false;
  lines->push_back(std::move(m_pending));
  m_pending.clear();
  return true;
}

void CMonitorLines::Reset() {
  m_pending.clear();
  m_afterCR = false;
}
