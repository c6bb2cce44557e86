// The transform list and its file.
#include "georef/ChartTransformList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

const char* const kKeywords[] = {"None", "Copy", "StavellGeoRef", "BrenmoorGeoRef"};
const char* const kDisplayNames[] = {"-", "Copy", "Stavell GeoRef", "Brenmoor GeoRef"};

constexpr size_t kMaxListFileSize = 64u * 1024 * 1024;

std::string ChartTransformListTrim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A field as written: in double quotes (quotes doubled) when it would not
// read back as it is: it holds a comma or a double quote, or starts with '#'
// (the line would read as a comment) or with a blank or tab (the reader skips
// those).
std::string QuoteField(const std::string& field) {
  const bool plain = field.find_first_of(",\"") == std::string::npos &&
                     (field.empty() || (field[0] != '#' && field[0] != ' ' && field[0] != '\t'));
  if (plain) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// The fields of a line: leading blanks skipped, a field ends at the next
// comma; a field in double quotes runs to its closing quote ("" stands for
// one quote) and may hold commas.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string field;
    if (i < n && line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // Anything between the closing quote and the comma belongs to the field.
      size_t comma = line.find(',', i);
      if (comma == std::string::npos) comma = n;
      field += line.substr(i, comma - i);
      i = comma;
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string::npos) comma = n;
      field = line.substr(i, comma - i);
      i = comma;
    }
    fields.push_back(field);
    if (i < n) ++i;  // the comma
  }
  return fields;
}

// The number of the digits that begin a field (blanks around it skipped;
// what follows the digits is ignored): 0 for an empty or non-numeric field.
// False when the digits make a number beyond int32_t.
bool LeadingNumber(const std::string& field, int32_t* out) {
  const std::string t = ChartTransformListTrim(field);
  int64_t value = 0;
  for (size_t i = 0; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    value = value * 10 + (t[i] - '0');
    if (value > INT32_MAX) return false;
  }
  *out = int32_t(value);
  return true;
}

}  // namespace

const char* GetTransformKeyword(int type) {
  return type >= 1 && type <= 3 ? kKeywords[type] : kKeywords[0];
}

const char* GetTransformDisplayName(int type) {
  return type >= 1 && type <= 3 ? kDisplayNames[type] : kDisplayNames[0];
}

CChartTransform::CChartTransform(const std::string& source, const std::string& working,
                                 const std::string& committed, const std::string& published,
                                 const std::vector<std::string>& folios, int type, int spare1,
                                 int panel, int spare2, int spare3)
    : m_source(source),
      m_working(working),
      m_committed(committed),
      m_published(published),
      m_folios(folios),
      m_type(type),
      m_spare1(spare1),
      m_panel(panel),
      m_spare2(spare2),
      m_spare3(spare3) {}

void CChartTransformList::SetPath(const std::string& path) {
  m_path = path;
  m_entries.clear();
  m_entries.shrink_to_fit();
}

std::string CChartTransformList::FormatLine(const CChartTransform& e) {
  std::string line;
  for (const std::string* s : {&e.m_source, &e.m_working, &e.m_committed, &e.m_published})
    line += QuoteField(text::Utf8ToCp1252(*s)) + ",";
  std::string folios;
  for (const std::string& f : e.m_folios) folios += f + " ";
  line += QuoteField(text::Utf8ToCp1252(folios)) + ",";
  line += e.GetTypeKeyword();
  line += ",";
  line += Format("%d,%d,%d,", e.m_panel, e.m_spare2, e.m_spare3);
  return line;
}

bool CChartTransformList::ParseLine(const std::string& raw, CChartTransform* entry) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty() || line[0] == '#') return false;
  std::vector<std::string> f = SplitFields(line);
  f.resize(std::max<size_t>(f.size(), 9));
  for (int i = 0; i < 4; ++i)
    if (f[size_t(i)].empty()) return false;
  CChartTransform e;
  e.m_source = text::Cp1252ToUtf8(f[0]);
  e.m_working = text::Cp1252ToUtf8(f[1]);
  e.m_committed = text::Cp1252ToUtf8(f[2]);
  e.m_published = text::Cp1252ToUtf8(f[3]);
  std::istringstream codes(f[4]);
  for (std::string code; codes >> code;) e.m_folios.push_back(text::Cp1252ToUtf8(code));
  std::string keyword = ChartTransformListTrim(f[5]);
  int type = -1;
  for (int t = 0; t < 4; ++t)
    if (keyword == kKeywords[t]) type = t;
  if (type < 0) return false;
  e.m_type = type;
  // A number that does not fit is not cut to another value: the line is refused.
  if (!LeadingNumber(f[6], &e.m_panel) || !LeadingNumber(f[7], &e.m_spare2) ||
      !LeadingNumber(f[8], &e.m_spare3))
    return false;
  *entry = e;
  return true;
}

int CChartTransformList::Load() {
  m_entries.clear();
  if (m_path.empty()) return 0;
  std::string bytes;
  if (!ReadWholeFile(m_path, &bytes, kMaxListFileSize)) return 0;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    CChartTransform entry;
    if (ParseLine(line, &entry)) m_entries.push_back(entry);
  }
  return int(m_entries.size());
}

bool CChartTransformList::Save(std::string* error) const {
  if (m_path.empty()) return true;
  std::string bytes;
  for (const CChartTransform& e : m_entries) bytes += FormatLine(e) + "\r\n";
  return SaveFileAtomic(m_path, bytes, error);
}

CChartTransform* CChartTransformList::FindBySource(const std::string& text) {
  for (CChartTransform& e : m_entries)
    if (text::EqualsNoCase(e.m_source, text)) return &e;
  return nullptr;
}

CChartTransform* CChartTransformList::FindByWorking(const std::string& text) {
  for (CChartTransform& e : m_entries)
    if (text::EqualsNoCase(e.m_working, text)) return &e;
  return nullptr;
}
