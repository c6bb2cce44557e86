#include "foundation/ChartCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/Checksum.h"
#include "foundation/TextHelpers.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

constexpr size_t kLineWidth = 328;
constexpr const char* kLineEnd = "\v\r\n";
constexpr const char* kFolioTag = "FOLIO:";
constexpr size_t kVertexRecordSize = 24;
// A vertex file is a bounding polygon; anything larger is not one.
constexpr size_t kMaxVertexFileSize = 64u * 1024 * 1024;
constexpr size_t kMaxCatalogueSize = 256u * 1024 * 1024;

struct Field {
  size_t offset;
  size_t width;
};
constexpr Field kNumber{0, 32}, kName{32, 128}, kArea{160, 128}, kFolioDate{288, 8},
    kEditionDate{296, 8}, kPrintDate{304, 8}, kDatum{312, 1}, kDepthUnit{313, 1}, kScale{314, 8},
    kMembership{322, 6};

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An existing file matching path without regard to case, else the path with
// its folder resolved the same way (for a file still to be created).
std::string ResolveFile(const std::string& path) {
  std::string resolved = text::ResolvePathNoCase(path);
  if (FileExists(resolved)) return resolved;
  std::string normal = text::NormalizeSeparators(path);
  size_t slash = normal.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return normal;
  return text::ResolvePathNoCase(normal.substr(0, slash)) + normal.substr(slash);
}

std::string Trim(std::string s) {
  const char* blanks = " \t\v\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// A field's bytes from a line (what there is of it), trimmed, in UTF-8.
std::string FieldText(const std::string& line, Field f) {
  if (f.offset >= line.size()) return std::string();
  return text::Cp1252ToUtf8(Trim(line.substr(f.offset, f.width)));
}

long FieldNumber(const std::string& line, Field f) {
  if (f.offset >= line.size()) return 0;
  std::string s = line.substr(f.offset, f.width);
  return std::strtol(s.c_str(), nullptr, 10);
}

// A one-digit code (datum, depth unit): a blank field gives none.
int FieldCode(const std::string& line, Field f) {
  const std::string s = f.offset < line.size() ? Trim(line.substr(f.offset, f.width)) : "";
  if (s.empty()) return kChartCodeNotGiven;
  return int(std::strtol(s.c_str(), nullptr, 10));
}

std::string CodeText(int code) { return code == kChartCodeNotGiven ? "" : Format("%d", code); }

// Left-aligned (or right-aligned) in exactly width bytes: padded with blanks,
// a longer value cut to the width so it never shifts the fields after it.
void PutField(std::string& out, const std::string& bytes, size_t width, bool right = false) {
  std::string v = bytes.substr(0, width);
  if (right) out.append(width - v.size(), ' ');
  out += v;
  if (!right) out.append(width - v.size(), ' ');
}

void PutLE32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}

uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool HasSingleFolioBit(const std::string& membership) {
  if (membership.size() < 2) return false;
  unsigned long v = std::strtoul(membership.c_str() + 1, nullptr, 10) & 0xFFFFu;
  return v != 0 && (v & (v - 1)) == 0;
}

int YearOfDate(const std::string& date) {
  if (date.size() < 4) return std::atoi(date.c_str());
  return std::atoi(date.substr(date.size() - 4).c_str());
}

}  // namespace

std::string ExpandCatalogueDate(const std::string& digits) {
  std::string s = digits;
  if (s.size() >= 2) s.insert(2, "/");
  if (s.size() >= 5) s.insert(5, "/");
  return s;
}

std::string CompactCatalogueDate(const std::string& date) {
  std::string s;
  for (char c : date)
    if (c != '/') s += c;
  return s;
}

// --- entry -------------------------------------------------------------------

CGTIFFChartCatalogueEntry::CGTIFFChartCatalogueEntry(const std::string& line,
                                                     const std::string& folder) {
  m_number = FieldText(line, kNumber);
  m_name = FieldText(line, kName);
  m_area = FieldText(line, kArea);
  m_folioDate = ExpandCatalogueDate(FieldText(line, kFolioDate));
  m_editionDate = ExpandCatalogueDate(FieldText(line, kEditionDate));
  m_printDate = ExpandCatalogueDate(FieldText(line, kPrintDate));
  m_datum = FieldCode(line, kDatum);
  m_depthUnit = FieldCode(line, kDepthUnit);
  m_scale = unsigned(FieldNumber(line, kScale));
  m_folioMembership = FieldText(line, kMembership);
  ReadVertexes(GetVertexFilePath(folder));
}

std::string CGTIFFChartCatalogueEntry::FormatLine() const {
  std::string line;
  line.reserve(kLineWidth);
  PutField(line, text::Utf8ToCp1252(m_number), kNumber.width);
  PutField(line, text::Utf8ToCp1252(m_name), kName.width);
  PutField(line, text::Utf8ToCp1252(m_area), kArea.width);
  PutField(line, text::Utf8ToCp1252(CompactCatalogueDate(m_folioDate)), kFolioDate.width);
  PutField(line, text::Utf8ToCp1252(CompactCatalogueDate(m_editionDate)), kEditionDate.width);
  PutField(line, text::Utf8ToCp1252(CompactCatalogueDate(m_printDate)), kPrintDate.width);
  PutField(line, CodeText(m_datum), kDatum.width);
  PutField(line, CodeText(m_depthUnit), kDepthUnit.width);
  PutField(line, Format("%u", m_scale), kScale.width, true);
  PutField(line, text::Utf8ToCp1252(m_folioMembership), kMembership.width);
  return line;
}

int CGTIFFChartCatalogueEntry::Write(std::string& out, const std::string& folder) const {
  out += FormatLine();
  const std::string path = GetVertexFilePath(folder);
  int result = WriteVertexes(path);
  if (result == CATALOGUE_FILE_NOT_OPENED && m_vertexes.empty() && !FileExists(path)) return 1;
  return result;
}

std::string CGTIFFChartCatalogueEntry::GetVertexFilePath(const std::string& folder) const {
  return ResolveFile(AddTrailingBackslash(folder) + ChartBaseNumberToFileName(m_number) + "/" +
                     ChartNumberToFileName(m_number) + ".VTX");
}

int CGTIFFChartCatalogueEntry::ReadVertexes(const std::string& path) {
  if (!FileExists(path)) return CATALOGUE_FILE_MISSING;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes, kMaxVertexFileSize)) return CATALOGUE_FILE_NOT_OPENED;
  m_vertexes.clear();
  CBoundedReader in(bytes.data(), bytes.size());
  while (!in.AtEnd()) {
    GeoPixPtDef v;
    if (!in.ReadI32(&v.x) || !in.ReadI32(&v.y) || !in.ReadDouble(&v.X) || !in.ReadDouble(&v.Y))
      return CATALOGUE_FILE_READ_ERROR;  // a cut-short last record
    m_vertexes.push_back(v);
  }
  return 1;
}

int CGTIFFChartCatalogueEntry::WriteVertexes(const std::string& path) const {
  CByteWriter out;
  for (const GeoPixPtDef& v : m_vertexes) {
    out.PutI32(v.x);
    out.PutI32(v.y);
    out.PutDouble(v.X);
    out.PutDouble(v.Y);
  }
  // A folder that is not there means the file cannot be created.
  std::string folder = GetPathFolder(path);
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return CATALOGUE_FILE_NOT_OPENED;
  return SaveFileAtomic(path, out.Bytes()) ? 1 : CATALOGUE_FILE_WRITE_ERROR;
}

bool CGTIFFChartCatalogueEntry::Contains(const tagXY& position) const {
  if ((m_vertexes.size() & 0xFFFF) < 3) return false;
  std::vector<tagXY> polygon;
  polygon.reserve(m_vertexes.size());
  for (const GeoPixPtDef& v : m_vertexes) polygon.push_back(tagXY{v.X, v.Y});
  return IsPointInPolygon(&position, polygon.data(), int(polygon.size()));
}

// --- catalogue -----------------------------------------------------------------

CGTIFFChartCatalogue::CGTIFFChartCatalogue(const std::string& path, bool create)
    : m_path(path), m_create(create ? 1 : 0) {
  std::string normal = text::NormalizeSeparators(path);
  size_t slash = normal.find_last_of('/');
  m_folder = slash == std::string::npos ? std::string() : normal.substr(0, slash);
  if (Read()) return;
  // Only a missing file is created: one that exists but cannot be read is
  // never replaced by an empty catalogue.
  if (m_create && !FileExists(ResolveFile(m_path))) {
    Write();
    if (Read()) return;
  }
  throw UnableToOpenChartCatalogueError(path);
}

CGTIFFChartCatalogue::~CGTIFFChartCatalogue() {
  if (m_modified) Write();
}

bool CGTIFFChartCatalogue::Read() {
  const std::string path = ResolveFile(m_path);
  if (!FileExists(path)) return false;
  m_entries.clear();
  m_folioName.clear();
  m_folioYear = 0;
  m_folioDate.clear();
  m_crcValid = 0;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes, kMaxCatalogueSize)) return false;
  const size_t length = bytes.size();
  if (length >= 4)
    m_crcValid = Crc32(bytes.data(), length - 4) == GetLE32(bytes.data() + length - 4) ? 1 : 0;
  // Lines are read from the part before the trailer.
  const size_t end = length >= 4 ? length - 4 : 0;
  size_t pos = 0;
  auto readLine = [&](std::string& line) {
    size_t nl = pos;
    while (nl < end && bytes[nl] != '\n') ++nl;
    line.assign(reinterpret_cast<const char*>(bytes.data()) + pos, nl - pos);
    pos = nl < end ? nl + 1 : end;
  };
  bool folioKnown = false;
  std::string line;
  readLine(line);
  if (line.compare(0, std::strlen(kFolioTag), kFolioTag) == 0) {
    // The tag that starts the line; the rest up to the line end is the name,
    // whatever it holds (a name may itself read "FOLIO:").
    std::string name;
    for (size_t i = std::strlen(kFolioTag); i < line.size(); ++i) {
      char c = line[i];
      if (c != '\v' && c != '\r' && c != '\n') name += c;
    }
    m_folioName = text::Cp1252ToUtf8(name);
    // An empty folio line only keeps a first entry numbered "FOLIO:..." from
    // being taken for the folio line: the name comes from the entries.
    folioKnown = !m_folioName.empty();
  } else {
    pos = 0;
  }
  while (pos < end) {
    readLine(line);
    CGTIFFChartCatalogueEntry entry(line, m_folder);
    InsertEntry(entry, true);
    if (!folioKnown && HasSingleFolioBit(entry.m_folioMembership)) {
      m_folioName = entry.m_folioMembership;
      folioKnown = true;
    }
    if (folioKnown && m_folioYear == 0) {
      m_folioYear = YearOfDate(entry.m_folioDate);
      m_folioDate = entry.m_folioDate;
    }
  }
  return true;
}

bool CGTIFFChartCatalogue::Write() {
  std::string out;
  // The name is one line: what would end it early is left out.
  std::string folio;
  for (char c : text::Utf8ToCp1252(m_folioName))
    if (c != '\v' && c != '\r' && c != '\n') folio += c;
  // Without a name, a first entry whose number begins with the tag would read
  // back as the folio line: an empty folio line goes before it.
  const bool entryLooksLikeTag =
      !m_entries.empty() && text::Utf8ToCp1252(m_entries.front().m_number)
                                    .compare(0, std::strlen(kFolioTag), kFolioTag) == 0;
  if (!folio.empty() || entryLooksLikeTag) {
    out += kFolioTag;
    out += folio;
    out += kLineEnd;
  }
  out.reserve(out.size() + m_entries.size() * (kLineWidth + 3) + 4);
  bool vertexesSaved = true;
  for (const CGTIFFChartCatalogueEntry& entry : m_entries) {
    if (entry.Write(out, m_folder) != 1) vertexesSaved = false;
    out += kLineEnd;
  }
  PutLE32(out, Crc32(out.data(), out.size()));
  if (!SaveFileAtomic(ResolveFile(m_path), std::string_view(out))) return false;
  // The catalogue is saved; an outline that was not stays to be written.
  if (!vertexesSaved) return false;
  m_modified = 0;
  return true;
}

bool CGTIFFChartCatalogue::InsertEntry(const CGTIFFChartCatalogueEntry& entry, bool loading) {
  auto it = m_entries.begin();
  for (; it != m_entries.end(); ++it) {
    int c = it->m_number.compare(entry.m_number);
    if (c == 0) {
      *it = entry;
      break;
    }
    if (c > 0) {
      it = m_entries.insert(it, entry);
      break;
    }
  }
  if (it == m_entries.end()) m_entries.push_back(entry);
  if (loading) return true;
  m_modified = 1;
  return Write();
}

bool CGTIFFChartCatalogue::DeleteEntry(const std::string& number) {
  bool found = false;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->m_number == number) {
      m_entries.erase(it);
      m_modified = 1;
      found = true;
      break;
    }
  }
  if (m_modified) Write();
  return found;
}

bool CGTIFFChartCatalogue::FindChart(const std::string& number, unsigned* scale) const {
  for (const CGTIFFChartCatalogueEntry& e : m_entries) {
    if (e.m_number == number) {
      if (scale) *scale = e.m_scale;
      return true;
    }
  }
  return false;
}

bool CGTIFFChartCatalogue::GetChartFolio(const std::string& number, std::string& membership) const {
  for (const CGTIFFChartCatalogueEntry& e : m_entries) {
    if (e.m_number == number) {
      membership = e.m_folioMembership;
      return true;
    }
  }
  return false;
}

int CGTIFFChartCatalogue::GetChartsContaining(const tagXY& position,
                                              std::vector<CGTIFFChartCatalogueEntry>& out) const {
  out.clear();
  for (const CGTIFFChartCatalogueEntry& e : m_entries)
    if (e.Contains(position)) out.push_back(e);
  return 1;
}

std::string CGTIFFChartCatalogue::GetChartWithHighestValue(unsigned* scale) const {
  const CGTIFFChartCatalogueEntry* best = nullptr;
  for (const CGTIFFChartCatalogueEntry& e : m_entries)
    if (!best || e.m_scale > best->m_scale) best = &e;
  if (scale) *scale = best ? best->m_scale : 0;
  return best ? best->m_number : std::string();
}

std::string CGTIFFChartCatalogue::GetChartPath(const std::string& number) const {
  return AddTrailingBackslash(m_folder) + ChartBaseNumberToFileName(number) + "/" +
         ChartNumberToFileName(number);
}
