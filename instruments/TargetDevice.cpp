/*
 * Loads and saves the settings that target-tracking devices add to those of CDevice, with the
 * target time-out kept in a CTimeout of its own.
 */
#include "instruments/TargetDevice.h"

#include "foundation/SettingsStore.h"

// Set before any Load, which reads the interval under this name; otherwise it would read "Timeout
// Interval", the device's own value.
CTargetDevice::CTargetDevice() { m_targetTimeout.SetIntervalValueName(kTargetTimeoutValueName); }

CTargetDevice::~CTargetDevice() = default;

void CTargetDevice::Load(const char* section) {
  CDevice::Load(section, 15);
  m_targetTimeout.Load(section, 300);
  if (m_section.empty()) return;
  CSettingsStore store;
  const char* s = m_section.c_str();
  // Only a stored 1 turns labelling on; a stored 2 gives 0.
  m_labelTargets = CSettingsStore::GetInt(s, "Label Targets", 1) == 1 ? 1 : 0;
  m_activeColour = CSettingsStore::GetUInt(s, "Active Colour", 0xffff);
  m_headingColour = CSettingsStore::GetUInt(s, "Heading Colour", 0xff00);
  m_cogColour = CSettingsStore::GetUInt(s, "COG Colour", 0xffff00);
  m_noneColour = CSettingsStore::GetUInt(s, "None Colour", 0xff00ff);
  m_hazardColour = CSettingsStore::GetUInt(s, "Hazard Colour", 0xff);
}

void CTargetDevice::SetLabelTargets(bool label) {
  uint8_t v = label ? 1 : 0;
  if (v == m_labelTargets) return;
  m_labelTargets = v;
  if (m_section.empty()) return;
  CSettingsStore store;
  CSettingsStore::WriteInt(m_section.c_str(), "Label Targets", v);
}
