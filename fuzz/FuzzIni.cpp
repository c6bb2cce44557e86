// INI files: every kind of read, then a write that must keep the file readable.
#include "foundation/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  fuzzsupport::WriteScratch(data, size, ".INI");
  CIniFile ini;
  ini.SetPath(testenv::Root().c_str(), "scratch", "INI");
  ini.GetString("Wrecks", "Path", "x");
  ini.GetInt("Settings", "File Based", 0);
  ini.GetUInt("Settings", "Colour", 7);
  uint8_t buffer[64];
  ini.GetBinary("Settings", "Binary", buffer, sizeof buffer);
  ini.WriteString("Settings", "Entry", "value");
  ini.GetString("Settings", "Entry", "");
  return 0;
}
