/*
 * Tracks a device's silence with a latch and the monotonic time of its last data. MarkData clears
 * the latch; IsTimedOut sets it once the silence exceeds the limit, and later checks leave it set.
 * Load and SetTimeoutInterval exchange the interval with the device INI file, using the same
 * section and value name.
 */
#include "instruments/Timeout.h"

#include "foundation/SettingsStore.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"

int64_t GetMonotonicMs() { return monoclock::NowMs(); }

int64_t SilenceMs(int64_t thenMs, int64_t nowMs) {
  return nowMs >= thenMs ? nowMs - thenMs : thenMs - nowMs;
}

// Relies on m_interval being declared before m_lastDataMs: its 15 is already set here, which puts
// the last data 15000 ms back.
CTimeout::CTimeout() : m_lastDataMs(GetMonotonicMs() - int64_t(m_interval) * 1000) {}

CTimeout::~CTimeout() = default;

void CTimeout::Copy(const CTimeout& other) {
  m_timedOut = other.m_timedOut;
  m_interval = other.m_interval;
  m_lastDataMs = other.m_lastDataMs;
  m_name = other.m_name;
  m_section = other.m_section;
  m_extension = other.m_extension;
  m_intervalValueName = other.m_intervalValueName;
  m_storedRefused = other.m_storedRefused;
}

void CTimeout::Load(const char* section, int defaultInterval) {
  m_section = section ? section : "";
  CIniFile ini;
  ini.SetPathFromSettings(m_name.c_str(), m_extension.c_str());
  m_interval = ini.GetInt(m_section.c_str(), m_intervalValueName.c_str(), defaultInterval);
  // The time-out edits take 0 to 4 hours; another stored value is not used.
  m_storedRefused = m_interval < 0 || m_interval > kLongestTimeoutInterval;
  if (m_storedRefused) {
    // Reported before the default replaces m_interval, because the message quotes the refused
    // value.
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The setting \"%s\" of \"%s\" holds %d, outside 0 to %d seconds; "
                          "it is not used.",
                          m_intervalValueName.c_str(), m_section.c_str(), m_interval,
                          kLongestTimeoutInterval));
    m_interval = defaultInterval;
  }
  m_timedOut = 1;
  m_lastDataMs = GetMonotonicMs() - int64_t(m_interval) * 1000;
}

void CTimeout::SetTimeoutInterval(int seconds) {
  if (seconds == m_interval && !m_storedRefused) return;
  m_interval = seconds;
  if (m_section.empty()) return;
  CIniFile ini;
  ini.SetPathFromSettings(m_name.c_str(), m_extension.c_str());
  // If the write does not return 1, a set flag stays set, so setting the same value again retries.
  if (ini.WriteInt(m_section.c_str(), m_intervalValueName.c_str(), seconds) == 1)
    m_storedRefused = false;
}

bool CTimeout::IsTimedOut(int seconds) {
  // The comparison is strict: at 15 s, 15000 ms of silence is still in time and 15001 ms is not.
  // Widening before the multiplication keeps large intervals from overflowing int.
  if (!m_timedOut && SilenceMs(m_lastDataMs) > int64_t(seconds) * 1000) m_timedOut = 1;
  return m_timedOut != 0;
}

void CTimeout::MarkData() {
  m_lastDataMs = GetMonotonicMs();
  m_timedOut = 0;
}

void CTimeout::ForceTimeout() {
  m_timedOut = 1;
  m_lastDataMs = GetMonotonicMs() - int64_t(m_interval) * 1000;
}

void CTimeout::SetIntervalValueName(const char* valueName) {
  if (valueName && *valueName) m_intervalValueName = valueName;
}
