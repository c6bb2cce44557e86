/*
 * Keeps a device's enable flag, checksum flag and port number in step with its settings section.
 * Load reads them; each setter changes the member first and writes to the store only when the
 * value differs and a section is set.
 */
#include "instruments/Device.h"

#include "foundation/SettingsStore.h"

CDevice::CDevice() = default;

CDevice::~CDevice() = default;

void CDevice::Load(const char* section, int defaultInterval) {
  // The defaults a fresh section is given are written in one go.
  CSettingsWriteBatch batch;
  CTimeout::Load(section, defaultInterval);
  // Without a section name the members keep their present values.
  if (!m_section.empty()) {
    CSettingsStore store;
    const char* s = m_section.c_str();
    // Any stored number other than 1 counts as off, so 2 gives 0.
    m_enable = CSettingsStore::GetInt(s, "Enable", 1) == 1 ? 1 : 0;
    m_computeChecksums = CSettingsStore::GetInt(s, "Compute Checksums", 1) == 1 ? 1 : 0;
    m_portNo = CSettingsStore::GetInt(s, "Port No", 0);
    m_logSettings.SetSection(s);
  }
  m_logSettings.SetLogByPortNumber(1);
  m_logSettings.Save();
}

void CDevice::SetEnable(bool enable) {
  uint8_t v = enable ? 1 : 0;
  if (v == m_enable) return;
  m_enable = v;
  // Before a section is set, the change stays in memory only.
  if (m_section.empty()) return;
  CSettingsStore store;
  CSettingsStore::WriteInt(m_section.c_str(), "Enable", v);
}

void CDevice::SetComputeChecksums(bool compute) {
  uint8_t v = compute ? 1 : 0;
  if (v == m_computeChecksums) return;
  m_computeChecksums = v;
  if (m_section.empty()) return;
  CSettingsStore store;
  CSettingsStore::WriteInt(m_section.c_str(), "Compute Checksums", v);
}

void CDevice::SetPortNo(int portNo) {
  if (portNo == m_portNo) return;
  m_portNo = portNo;
  if (m_section.empty()) return;
  CSettingsStore store;
  CSettingsStore::WriteInt(m_section.c_str(), "Port No", portNo);
}
