#include "instruments/DeviceLogSettings.h"

#include "foundation/SettingsStore.h"

CDeviceLogSettings::CDeviceLogSettings() = default;

CDeviceLogSettings::~CDeviceLogSettings() { Save(); }

void CDeviceLogSettings::SetSection(const char* section) {
  if (!section || !*section) return;
  m_section = section;
  Load();
}

void CDeviceLogSettings::Load() {
  CSettingsStore store;
  const char* s = m_section.c_str();
  m_maxFileSize = CSettingsStore::GetUInt(s, "Max File Size", kDefaultMaxFileSize);
  m_logInterval = CSettingsStore::GetDouble(s, "Log Interval", 60.0);
  m_useLogging = CSettingsStore::GetInt(s, "Use Logging", 1);
  m_timeStamp = CSettingsStore::GetInt(s, "Time Stamp", 0);
  m_loggingFileType = CSettingsStore::GetInt(s, "Logging File Type", 0);
  m_logByPortNumber = CSettingsStore::GetInt(s, "Log By Port Number", 0);
  m_automaticFileName = CSettingsStore::GetInt(s, "Automatic File Name", 1);
  m_logName = CSettingsStore::GetString(s, "Log Name", "LOG");
  m_tableName = CSettingsStore::GetString(s, "Table Name", "Sheet1");
  m_logExtension = CSettingsStore::GetString(s, "Log Extension", "LOG");
  m_logPortNumber = CSettingsStore::GetInt(s, "Log Port Number", 0);
  m_usePrinter = CSettingsStore::GetInt(s, "Use Printer", 0);
  if (m_tableName.empty()) m_tableName = "Sheet1";
  if (m_maxFileSize < 700) m_maxFileSize = kDefaultMaxFileSize;
}

void CDeviceLogSettings::Save() {
  // A value already stored as it is is not written again, so a device made
  // or ended with its settings unchanged writes nothing; the first time, the
  // whole record is written in one batch (one rewrite of an INI file).
  CSettingsStore store;
  CSettingsWriteBatch batch;
  const char* s = m_section.c_str();
  const auto stored = [s](const char* entry) {
    return !CSettingsStore::GetString(s, entry, nullptr).empty();
  };
  const auto number = [&](const char* entry, int value) {
    if (!stored(entry) || CSettingsStore::GetInt(s, entry, 0) != value)
      CSettingsStore::WriteInt(s, entry, value);
  };
  const auto text = [&](const char* entry, const std::string& value) {
    if (CSettingsStore::GetString(s, entry, nullptr) != value || value.empty())
      CSettingsStore::WriteString(s, entry, value);
  };
  if (!stored("Max File Size") || CSettingsStore::GetUInt(s, "Max File Size", 0) != m_maxFileSize)
    CSettingsStore::WriteUInt(s, "Max File Size", m_maxFileSize);
  if (!stored("Log Interval") || CSettingsStore::GetDouble(s, "Log Interval", 0.0) != m_logInterval)
    CSettingsStore::WriteDouble(s, "Log Interval", m_logInterval);
  number("Use Logging", m_useLogging);
  number("Time Stamp", m_timeStamp);
  number("Logging File Type", m_loggingFileType);
  number("Log By Port Number", m_logByPortNumber);
  number("Automatic File Name", m_automaticFileName);
  text("Log Name", m_logName);
  text("Log Extension", m_logExtension);
  text("Table Name", m_tableName);
  number("Log Port Number", m_logPortNumber);
  number("Use Printer", m_usePrinter);
}
