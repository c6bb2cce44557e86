#pragma once
// The settings under which a device's data would be logged, kept in the
// device's settings section next to its port settings.
#include <string>

class CDeviceLogSettings {
 public:
  // Every setting at its default, section "Logging"; nothing is read.
  CDeviceLogSettings();
  // Saves, then releases.
  ~CDeviceLogSettings();
  CDeviceLogSettings(const CDeviceLogSettings&) = default;
  CDeviceLogSettings& operator=(const CDeviceLogSettings&) = default;

  // A null or empty name does nothing; otherwise the section becomes the
  // name and the settings are read from it.
  void SetSection(const char* section);
  void Load();
  void Save();

  const std::string& GetSection() const { return m_section; }

  int GetLogPortNumber() const { return m_logPortNumber; }
  void SetLogPortNumber(int v) { m_logPortNumber = v; }
  int GetUsePrinter() const { return m_usePrinter; }
  void SetUsePrinter(int v) { m_usePrinter = v; }
  int GetLoggingFileType() const { return m_loggingFileType; }
  void SetLoggingFileType(int v) { m_loggingFileType = v; }
  int GetUseLogging() const { return m_useLogging; }
  void SetUseLogging(int v) { m_useLogging = v; }
  int GetTimeStamp() const { return m_timeStamp; }
  void SetTimeStamp(int v) { m_timeStamp = v; }
  int GetAutomaticFileName() const { return m_automaticFileName; }
  void SetAutomaticFileName(int v) { m_automaticFileName = v; }
  const std::string& GetLogName() const { return m_logName; }
  void SetLogName(const std::string& v) { m_logName = v; }
  const std::string& GetLogExtension() const { return m_logExtension; }
  void SetLogExtension(const std::string& v) { m_logExtension = v; }
  int GetLogByPortNumber() const { return m_logByPortNumber; }
  void SetLogByPortNumber(int v) { m_logByPortNumber = v; }
  const std::string& GetTableName() const { return m_tableName; }
  void SetTableName(const std::string& v) { m_tableName = v; }
  unsigned GetMaxFileSize() const { return m_maxFileSize; }
  void SetMaxFileSize(unsigned v) { m_maxFileSize = v; }
  double GetLogInterval() const { return m_logInterval; }
  void SetLogInterval(double v) { m_logInterval = v; }

  static constexpr unsigned kDefaultMaxFileSize = 0x40000000u;

 private:
  int m_logPortNumber = 0;
  int m_usePrinter = 0;
  int m_loggingFileType = 0;
  int m_useLogging = 1;
  int m_timeStamp = 0;
  int m_automaticFileName = 1;
  std::string m_logName = "LOG";
  std::string m_logExtension = "LOG";
  int m_logByPortNumber = 0;
  std::string m_tableName = "Sheet1";
  unsigned m_maxFileSize = kDefaultMaxFileSize;
  double m_logInterval = 60.0;
  std::string m_section = "Logging";
};
