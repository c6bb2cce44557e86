#include "tide/PortNameList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/AppInfo.h"
#include "platform/core/Text.h"

namespace {

// The comma-separated fields of a line, without its line end.
std::vector<std::string> SplitFields(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    fields.push_back(
        line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace

int CPortNameList::Load() {
  const std::string folder = GetTidesDataFolder();
  std::string path = text::FindFileNoCase(folder, "PortNames.Csv");
  if (path.empty()) path = folder + "PortNames.Csv";
  return LoadFile(path);
}

int CPortNameList::LoadFile(const std::string& path) {
  m_pairs.clear();
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  char buffer[1025];
  while (std::fgets(buffer, sizeof(buffer), f)) {
    // Lines are read up to 1024 characters; the rest of a longer one is
    // passed over rather than read as a line of its own.
    size_t len = std::strlen(buffer);
    if (len > 0 && buffer[len - 1] != '\n' && !std::feof(f)) {
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
    std::vector<std::string> fields = SplitFields(text::Cp1252ToUtf8(buffer));
    std::string number = fields[0];
    size_t zeros = 0;
    while (zeros < number.size() && number[zeros] == '0') ++zeros;
    number.erase(0, zeros);
    if (std::atoi(number.c_str()) <= 0) continue;
    m_pairs.emplace_back(number, fields.size() > 1 ? fields[1] : std::string());
  }
  std::fclose(f);
  return m_pairs.empty() ? 0 : 1;
}

std::string CPortNameList::GetName(const std::string& number) const {
  for (const auto& p : m_pairs)
    if (text::EqualsNoCase(p.first, number)) return p.second;
  return std::string();
}
