#include "instruments/Timeout.h"

#include <cmath>

#include "foundation/SettingsStore.h"
#include "platform/core/Clock.h"

double GetMonotonicSeconds() { return static_cast<double>(monoclock::NowMs()) / 1000.0; }

CTimeout::CTimeout() : m_lastDataTime(GetMonotonicSeconds() - m_interval) {}

CTimeout::~CTimeout() = default;

void CTimeout::Copy(const CTimeout& other) {
  m_timedOut = other.m_timedOut;
  m_interval = other.m_interval;
  m_lastDataTime = other.m_lastDataTime;
  m_name = other.m_name;
  m_section = other.m_section;
  m_extension = other.m_extension;
  m_intervalValueName = other.m_intervalValueName;
}

void CTimeout::Load(const char* section, int defaultInterval) {
  m_section = section ? section : "";
  CIniFile ini;
  ini.SetPathFromSettings(m_name.c_str(), m_extension.c_str());
  m_interval = ini.GetInt(m_section.c_str(), m_intervalValueName.c_str(), defaultInterval);
  m_timedOut = 1;
  m_lastDataTime = GetMonotonicSeconds() - m_interval;
}

void CTimeout::SetTimeoutInterval(int seconds) {
  if (seconds == m_interval) return;
  m_interval = seconds;
  if (m_section.empty()) return;
  CIniFile ini;
  ini.SetPathFromSettings(m_name.c_str(), m_extension.c_str());
  ini.WriteInt(m_section.c_str(), m_intervalValueName.c_str(), seconds);
}

bool CTimeout::IsTimedOut(int seconds) {
  if (!m_timedOut && std::fabs(GetMonotonicSeconds() - m_lastDataTime) > seconds) m_timedOut = 1;
  return m_timedOut != 0;
}

void CTimeout::MarkData() {
  m_lastDataTime = GetMonotonicSeconds();
  m_timedOut = 0;
}

void CTimeout::ForceTimeout() {
  m_timedOut = 1;
  m_lastDataTime = GetMonotonicSeconds() - m_interval;
}

void CTimeout::SetIntervalValueName(const char* valueName) {
  if (valueName && *valueName) m_intervalValueName = valueName;
}
