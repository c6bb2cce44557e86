#include "tide/TideFiles.h"

#include "foundation/AppInfo.h"
#include "platform/core/Text.h"

namespace tidefile {

void ComplementBytes(uint8_t* bytes, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
}

std::string DecodeTextField(uint8_t* bytes, size_t width) {
  ComplementBytes(bytes, width);
  size_t n = 0;
  while (n < width && bytes[n] != 0) ++n;
  return text::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
}

}  // namespace tidefile

std::string GetTideDataFileName(const char* kind, int year) {
  const std::string folder = GetTidesDataFolder();
  int yy = year % 100;
  if (yy < 0) yy += 100;
  const std::string name = Format("%s%02d.%s", kind, yy, "DAT");
  std::string found = text::FindFileNoCase(folder, name);
  return found.empty() ? folder + name : found;
}
