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
  CSettingsStore store;
  const char* s = m_section.c_str();
  CSettingsStore::WriteUInt(s, "Max File Size", m_maxFileSize);
  CSettingsStore::WriteDouble(s, "Log Interval", m_logInterval);
  CSettingsStore::WriteInt(s, "Use Logging", m_useLogging);
  CSettingsStore::WriteInt(s, "Time Stamp", m_timeStamp);
  CSettingsStore::WriteInt(s, "Logging File Type", m_loggingFileType);
  CSettingsStore::WriteInt(s, "Log By Port Number", m_logByPortNumber);
  CSettingsStore::WriteInt(s, "Automatic File Name", m_automaticFileName);
  CSettingsStore::WriteString(s, "Log Name", m_logName);
  CSettingsStore::WriteString(s, "Log Extension", m_logExtension);
  CSettingsStore::WriteString(s, "Table Name", m_tableName);
  CSettingsStore::WriteInt(s, "Log Port Number", m_logPortNumber);
  CSettingsStore::WriteInt(s, "Use Printer", m_usePrinter);
}
