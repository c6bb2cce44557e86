// Values of any type and length stored in the settings database, read back
// through every typed accessor.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  if (size < 1) return 0;
  const DWORD types[] = {REG_SZ, REG_DWORD, REG_BINARY};
  // The remainder picks the type: a first byte of 5 gives 5 % 3 = 2, REG_BINARY.
  DWORD type = types[data[0] % 3];
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fuzz\\Values", KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return 0;
  // The bytes are stored as they come, so a REG_SZ may lack its closing zero and a REG_DWORD may
  // be shorter or longer than four bytes. Each reader below meets that mismatch.
  RegSetValueEx(key, "Value", type, data + 1, DWORD(size - 1));
  char text[300];
  DWORD textSize = sizeof text;
  RegQueryValueEx(key, "Value", nullptr, text, &textSize);
  RegCloseKey(key);
  std::string s;
  registry::ReadString(HKEY_CURRENT_USER, "Software\\Fuzz\\Values", "Value", &s);
  DWORD d = 0;
  registry::ReadDword(HKEY_CURRENT_USER, "Software\\Fuzz\\Values", "Value", &d);
  std::vector<uint8_t> bytes;
  registry::ReadBinary(HKEY_CURRENT_USER, "Software\\Fuzz\\Values", "Value", &bytes);
  return 0;
}
