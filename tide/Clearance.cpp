#include "tide/Clearance.h"

#include "foundation/SettingsStore.h"

namespace {
const char kSection[] = "Clearance";
}

CClearance::CClearance() {
  CSettingsStore store;
  m_use = CSettingsStore::GetInt(kSection, "Use", 0);
  m_draft = CSettingsStore::GetDouble(kSection, "Draft", 0);
  m_depth = CSettingsStore::GetDouble(kSection, "Depth", 0);
  m_keel = CSettingsStore::GetDouble(kSection, "Keel", 0);
}

void CClearance::SaveSettings() const {
  CSettingsStore store;
  CSettingsStore::WriteInt(kSection, "Use", m_use);
  CSettingsStore::WriteDouble(kSection, "Draft", m_draft);
  CSettingsStore::WriteDouble(kSection, "Depth", m_depth);
  CSettingsStore::WriteDouble(kSection, "Keel", m_keel);
}
