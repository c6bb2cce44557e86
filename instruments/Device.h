#pragma once
// CDevice: an instrument's settings on top of its data time-out: enabled,
// checksum checking, port number and the logging settings, all kept in the
// settings section named after the device.
#include <cstdint>

#include "instruments/DeviceLogSettings.h"
#include "instruments/Timeout.h"

class CDevice : public CTimeout {
 public:
  CDevice();
  ~CDevice() override;

  // Loads the time-out interval (default defaultInterval) and, for a
  // non-empty section, "Enable", "Compute Checksums", "Port No" and the
  // logging settings of the section; then the logging settings are marked
  // "Log By Port Number" and written back.
  void Load(const char* section, int defaultInterval);

  // Each stores a changed value and writes it to the section when the
  // device has one.
  void SetEnable(bool enable);
  void SetComputeChecksums(bool compute);
  void SetPortNo(int portNo);

  bool GetEnable() const { return m_enable != 0; }
  bool GetComputeChecksums() const { return m_computeChecksums != 0; }
  int GetPortNo() const { return m_portNo; }

  CDeviceLogSettings& GetLogSettings() { return m_logSettings; }
  const CDeviceLogSettings& GetLogSettings() const { return m_logSettings; }

 protected:
  uint8_t m_enable = 1;
  uint8_t m_computeChecksums = 1;  // decoders reject sentences failing COruk::OrukCheck
  int m_portNo = 0;
  CDeviceLogSettings m_logSettings;
};
