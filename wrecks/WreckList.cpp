#include "wrecks/WreckList.h"

#include <dirent.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "foundation/AppInfo.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"

const char* const CWreckList::m_SectionTxt = "Wrecks";
const char* const CWreckList::m_FileNameTxt = "FileName";
const char* const CWreckList::m_LatitudeTxt = "Latitude";
const char* const CWreckList::m_LongitudeTxt = "Longitude";
const char* const CWreckList::m_RadiusTxt = "Radius";
const char* const CWreckList::m_StartYearTxt = "Start Year";
const char* const CWreckList::m_StopYearTxt = "Stop Year";
const char* const CWreckList::m_NameTxt = "Name";
const char* const CWreckList::m_MaximumDepthTxt = "Maximum Depth";
const char* const CWreckList::m_IconModeTxt = "Icon Mode";
const char* const CWreckList::m_SymbolSizeTxt = "Symbol Size";
const char* const CWreckList::m_TextSizeTxt = "Text Size";
const char* const CWreckList::m_FontWeightTxt = "FontWeight";
const char* const CWreckList::m_LabelModeTxt = "Label Mode";
const char* const CWreckList::m_TextColourTxt = "Text Colour";
const char* const CWreckList::m_DisplayWreckTxt = "Display";

namespace {

constexpr double kMetresToNauticalMiles = 0.0005399568034557236;
constexpr double kWreckPi = 3.14159265358979323846;
constexpr double kWreckHalfPi = kWreckPi / 2;

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

double ReadDouble(CIniFile& ini, const char* entry, double defaultValue) {
  double v = 0.0;
  if (ini.GetBinary(CWreckList::m_SectionTxt, entry, &v, sizeof v) == sizeof v) return v;
  return defaultValue;
}

// The stored value when it lies within low..high, else the default; a stored
// value outside (not a number included) is named once in the event log.
double ReadDoubleWithin(CIniFile& ini, const char* entry, double low, double high,
                        double defaultValue) {
  const double v = ReadDouble(ini, entry, defaultValue);
  if (v >= low && v <= high) return v;
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The wreck search setting \"%s\" holds %.17g, outside %.15g to %.15g; "
                        "%.15g is used.",
                        entry, v, low, high, defaultValue));
  return defaultValue;
}

// The stored whole number when the setting takes it, else the default; a
// stored value it does not take is named once in the event log.
int ReadIntTaken(CIniFile& ini, const char* entry, int defaultValue, bool (*takes)(int),
                 const char* rule) {
  const int v = ini.GetInt(CWreckList::m_SectionTxt, entry, defaultValue);
  if (takes(v)) return v;
  ReportEventLog(
      EVENTLOG_WARNING_TYPE, 0, 0,
      Format("The wreck setting \"%s\" holds %d, %s; %d is used.", entry, v, rule, defaultValue));
  return defaultValue;
}

// A year is kept in a short: a stored number beyond it would be cut to
// another year.
bool IsWreckYear(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

// A text the settings file can hold: a NUL would end it early and a line
// break split its line. Another text is not written (the stored one stays),
// and the event log says so.
bool WriteWreckText(CIniFile& ini, const char* entry, const std::string& text) {
  if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The wreck setting \"%s\" cannot hold a NUL character or a line "
                          "break; it is not saved.",
                          entry));
    return false;
  }
  return ini.WriteString(CWreckList::m_SectionTxt, entry, text.c_str()) == 1;
}

void WriteDouble(CIniFile& ini, const char* entry, double value) {
  ini.WriteBinary(CWreckList::m_SectionTxt, entry, &value, sizeof value);
}

void WriteUInt(const char* entry, unsigned value) {
  CIniFile ini;
  ini.WriteString(CWreckList::m_SectionTxt, entry, Format("%u", value).c_str());
}

void WriteInt(const char* entry, int value) {
  CIniFile ini;
  ini.WriteInt(CWreckList::m_SectionTxt, entry, value);
}

// The upper-case partner of a letter of the Latin-1 and Latin Extended-A
// blocks, which hold every letter a Windows-1252 record can carry; other
// code points are returned as they are.
char32_t UpperCodePoint(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0xB5) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ except ÷
  if (c == 0xFF) return 0x178;                               // ÿ -> Ÿ
  if (c == 0x131) return U'I';                               // dotless ı
  if (c == 0x17F) return U'S';                               // long ſ
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0 ? c - 1 : c;
  return c;
}

// A UTF-8 text upper-cased letter by letter (so "étoile" reads "ÉTOILE");
// bytes that are not UTF-8 pass unchanged.
std::string UpperUtf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const unsigned char b = static_cast<unsigned char>(in[i]);
    char32_t c = 0;
    size_t n = 0;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < in.size() && (in[i + 1] & 0xC0) == 0x80) {
      c = (char32_t(b & 0x1F) << 6) | char32_t(in[i + 1] & 0x3F);
      n = 2;
    }
    if (n == 0 || (n == 2 && c < 0x80)) {
      // Longer sequences hold no letter with a partner here; other bytes are
      // not UTF-8. Either way they are copied.
      out += in[i++];
      continue;
    }
    const char32_t u = UpperCodePoint(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
    i += n;
  }
  return out;
}

#if defined(__x86_64__) || defined(__i386__)
// Four groups of four characters to twelve bytes at a time, while sixteen
// bytes may be written; returns the bytes written (a multiple of 12).
__attribute__((target("ssse3"))) size_t UnpackGroupsSsse3(const char* p, unsigned char* out,
                                                          size_t n) {
  const __m128i low6 = _mm_set1_epi8(63);
  const __m128i pairs = _mm_set1_epi32(0x01400140);   // c1 * 64 + c2, c3 * 64 + c4
  const __m128i groups = _mm_set1_epi32(0x00011000);  // first pair * 4096 + second
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  size_t written = 0;
  for (; written + 16 <= n; written += 12, p += 16) {
    __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), low6);
    v = _mm_madd_epi16(_mm_maddubs_epi16(v, pairs), groups);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm_shuffle_epi8(v, order));
  }
  return written;
}
#endif

}  // namespace

const char* WreckMonthName(int month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

int UnpackWreckLine(const char* line, size_t length, unsigned char* buffer, size_t bufferSize) {
  if (!line || !buffer || length < 2) return -1;
  const size_t n = static_cast<size_t>(((line[0] & 63) << 6) | (line[1] & 63));
  // Characters that n bytes need: four per three bytes, two for a last
  // single byte and three for a last pair.
  const size_t needed = 2 + (n / 3) * 4 + (n % 3 == 0 ? 0 : n % 3 + 1);
  const size_t whole = 2 + (n + 2) / 3 * 4;  // with the last group complete
  if (needed > length || length >= whole + 4 || n + 1 > bufferSize) return -1;
  size_t written = 0;
  const char* p = line + 2;
#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) {
    written = UnpackGroupsSsse3(p, buffer, n);
    p += written / 3 * 4;
  }
#endif
  // Whole groups of four characters to three bytes, then the rest as below.
  for (; written + 3 <= n; written += 3, p += 4) {
    const uint32_t group = (uint32_t(p[0] & 63) << 18) | (uint32_t(p[1] & 63) << 12) |
                           (uint32_t(p[2] & 63) << 6) | uint32_t(p[3] & 63);
    buffer[written] = static_cast<unsigned char>(group >> 16);
    buffer[written + 1] = static_cast<unsigned char>(group >> 8);
    buffer[written + 2] = static_cast<unsigned char>(group);
  }
  while (written < n) {
    const unsigned c1 = p[0] & 63;
    const unsigned c2 = p[1] & 63;
    buffer[written++] = static_cast<unsigned char>((c1 << 2) | (c2 >> 4));
    if (written < n) {
      const unsigned c3 = p[2] & 63;
      buffer[written++] = static_cast<unsigned char>(((c2 & 15) << 4) | (c3 >> 2));
      if (written < n) {
        const unsigned c4 = p[3] & 63;
        buffer[written++] = static_cast<unsigned char>(((c3 & 3) << 6) | c4);
      }
    }
    p += 4;
  }
  buffer[n] = 0;
  return static_cast<int>(n);
}

bool ReadWreckLine(std::istream& in, std::string* line) {
  line->clear();
  std::streambuf* sb = in.rdbuf();
  if (!sb) return false;
  bool any = false;
  for (;;) {
    const int c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      if (sb->sgetc() == '\n') sb->sbumpc();
      return true;
    }
    line->push_back(static_cast<char>(c));
  }
  if (!any) in.setstate(std::ios::eofbit);
  return any;
}

CWreckList::CWreckList() {
  m_Geodesy.SetEllipsoid(0);
  CIniFile ini;
  m_FileName = ini.GetString(m_SectionTxt, m_FileNameTxt, "");
  // The centre and radius a search by position takes: a position on the
  // earth (radians) and a radius of 0.01 to 500 NM, as its dialog takes them.
  m_dLatitude =
      ReadDoubleWithin(ini, m_LatitudeTxt, -kWreckHalfPi, kWreckHalfPi, 0.9250245035569791);
  m_dLongitude = ReadDoubleWithin(ini, m_LongitudeTxt, -kWreckPi, kWreckPi, 0.034906585039886);
  m_dRadius = ReadDoubleWithin(ini, m_RadiusTxt, 0.01, 500.0, 1.0);
  const char* const years = "beyond a year's number";
  m_nStartYear = static_cast<short>(ReadIntTaken(ini, m_StartYearTxt, 1900, IsWreckYear, years));
  m_nStopYear = static_cast<short>(ReadIntTaken(ini, m_StopYearTxt, 2010, IsWreckYear, years));
  m_Name = ini.GetString(m_SectionTxt, m_NameTxt, "HMS");
  m_nMaximumDepth = ini.GetInt(m_SectionTxt, m_MaximumDepthTxt, 9999);
  // Any number: the drawing and the plot dialog take every one (an icon mode
  // of none draws the label alone, sizes and weights are bounded there).
  m_nIconMode = ini.GetInt(m_SectionTxt, m_IconModeTxt, 0);
  m_eSymbolSize = static_cast<SYMBOL_SIZE>(ini.GetInt(m_SectionTxt, m_SymbolSizeTxt, 2));
  m_eTextSize = static_cast<TEXT_SIZE>(ini.GetInt(m_SectionTxt, m_TextSizeTxt, 1));
  m_nFontWeight = ini.GetInt(m_SectionTxt, m_FontWeightTxt, 700);
  m_eLabelMode = static_cast<LABEL_MODE>(ini.GetInt(m_SectionTxt, m_LabelModeTxt, 4));
  m_TextColour = ini.GetUInt(m_SectionTxt, m_TextColourTxt, 0);
  m_bDisplay = ini.GetUInt(m_SectionTxt, m_DisplayWreckTxt, 1) != 0;
}

CWreckList::~CWreckList() = default;

int CWreckList::Add(const CWreck& wreck) {
  m_Wrecks.push_back(wreck);
  return GetSize() - 1;
}

void CWreckList::RemoveAll() {
  m_nTotalWrecks = m_nTotalObstructions = m_nNamedWrecks = 0;
  std::vector<CWreck>().swap(m_Wrecks);
  m_pTextBlock = nullptr;
  m_nTextBlockUsed = 0;
}

void CWreckList::Count(const CWreck& wreck) {
  CountInto(wreck, m_nTotalWrecks, m_nTotalObstructions, m_nNamedWrecks);
}

void CWreckList::CountInto(const CWreck& wreck, int& wrecks, int& obstructions, int& named) {
  if (wreck.GetWreckFlag()) {
    ++wrecks;
    if (wreck.HasName()) ++named;
  } else {
    ++obstructions;
  }
}

namespace {

// Storage for the record texts of a loading list: blocks of this size, each
// shared by the records whose texts it holds.
constexpr size_t kTextBlock = size_t(4) << 20;

// A block on huge pages where the system gives them on request: the texts
// are written once each, and a fault per 4 KiB page costs more than copying.
std::shared_ptr<char> NewTextBlock() {
  constexpr size_t kHuge = size_t(2) << 20;
  void* block = std::aligned_alloc(kHuge, kTextBlock);
  if (!block) throw std::bad_alloc();
#ifdef __linux__
  madvise(block, kTextBlock, MADV_HUGEPAGE);
#endif
  return std::shared_ptr<char>(static_cast<char*>(block), [](char* p) { std::free(p); });
}

}  // namespace

const CWreck* CWreckList::DecodeInto(std::vector<CWreck>& wrecks, std::shared_ptr<char>& block,
                                     size_t& used, const unsigned char* text, size_t length) {
  // Decoded in its place at the end of the list, without a move; the record
  // keeps a copy of its text in the list's text blocks and decodes the
  // values that the loading does not need when they are first asked for.
  if (!text || length < 2 || text[0] != 'F' || text[1] != 'E') return nullptr;
  if (length >= kTextBlock) {
    // Not a database record (those hold at most 4095 bytes): decoded at once.
    CWreck& wreck = wrecks.emplace_back();
    if (!wreck.Decode(text, length)) {
      wrecks.pop_back();
      return nullptr;
    }
    return &wreck;
  }
  if (!block || kTextBlock - used < length) {
    block = NewTextBlock();
    used = 0;
  }
  char* const copy = block.get() + used;
  std::memcpy(copy, text, length);
  CWreck& wreck = wrecks.emplace_back(CWreck::DeferredTag());
  if (!wreck.DecodeDeferred(std::shared_ptr<const char>(block, copy), length)) {
    wrecks.pop_back();
    return nullptr;
  }
  used += length;
  return &wreck;
}

int CWreckList::Decode(const unsigned char* text, size_t length) {
  if (const CWreck* wreck = DecodeInto(m_Wrecks, m_pTextBlock, m_nTextBlockUsed, text, length))
    Count(*wreck);
  return GetSize();
}

int CWreckBatch::Decode(const unsigned char* text, size_t length) {
  if (const CWreck* wreck =
          CWreckList::DecodeInto(m_Wrecks, m_pTextBlock, m_nTextBlockUsed, text, length)) {
    CWreckList::CountInto(*wreck, m_nTotalWrecks, m_nTotalObstructions, m_nNamedWrecks);
  }
  return GetSize();
}

void CWreckBatch::Reserve(int count) { CWreckList::ReserveRecords(m_Wrecks, count); }

void CWreckList::Append(std::vector<CWreckBatch>& parts) {
  size_t total = m_Wrecks.size();
  for (const CWreckBatch& part : parts) total += part.m_Wrecks.size();
  if (total > m_Wrecks.capacity()) Reserve(static_cast<int>(std::min<size_t>(total, INT_MAX)));
  for (CWreckBatch& part : parts) {
    m_Wrecks.insert(m_Wrecks.end(), std::make_move_iterator(part.m_Wrecks.begin()),
                    std::make_move_iterator(part.m_Wrecks.end()));
    m_nTotalWrecks += part.m_nTotalWrecks;
    m_nTotalObstructions += part.m_nTotalObstructions;
    m_nNamedWrecks += part.m_nNamedWrecks;
    part = CWreckBatch();
  }
}

void CWreckList::Reserve(int count) { ReserveRecords(m_Wrecks, count); }

void CWreckList::ReserveRecords(std::vector<CWreck>& wrecks, int count) {
  if (count <= 0 || static_cast<size_t>(count) <= wrecks.capacity()) return;
  wrecks.reserve(static_cast<size_t>(count));
#ifdef __linux__
  // A large list is backed by huge pages where the system gives them on
  // request: the records are written once each, and a fault per 4 KiB page
  // costs more than the decoding.
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(wrecks.data()) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to =
      reinterpret_cast<uintptr_t>(wrecks.data() + wrecks.capacity()) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

int CWreckList::Insert(const unsigned char* text, size_t length) {
  CWreck wreck;
  if (!wreck.Decode(text, length)) return GetSize();
  for (CWreck& old : m_Wrecks) {
    if (old.GetObjectID() == wreck.GetObjectID() && old.GetWreckFlag() == wreck.GetWreckFlag()) {
      old = std::move(wreck);
      old.SetUpdate(WRECK_REPLACED);
      return GetSize();
    }
  }
  Count(wreck);
  m_Wrecks.push_back(std::move(wreck));
  return GetSize();
}

bool CWreckList::AddByPosition(const CWreck& wreck) {
  if (!IsWithinRadius(wreck)) return false;
  m_Wrecks.push_back(wreck);
  return true;
}

bool CWreckList::IsWithinRadius(const CWreck& wreck) {
  const tagXY* from = nullptr;
  if (wreck.GetWgs84Flag())
    from = &wreck.GetWgs84Position();
  else if (wreck.GetGeog().x != 0.0 || wreck.GetGeog().y != 0.0)
    from = &wreck.GetGeog();
  if (!from) return false;  // no position to measure from
  // No path between two latitudes is shorter than the meridian arc between
  // them, nor that arc shorter than the latitude difference times the
  // smallest meridian radius, a(1 - e^2). A record farther than the radius by
  // that bound (with 1 % and 1 km to spare for the distance formula) is out
  // without the full distance.
  const double e2 = m_Geodesy.GetEccentricitySquared();
  if (e2 > 0.0) {
    const double bound =
        std::fabs(from->y - m_dLatitude) * (m_Geodesy.GetSemiMajorAxis() * (1.0 - e2)) * 0.99 -
        1000.0;
    if (bound * kMetresToNauticalMiles > m_dRadius) return false;
  }
  double metres = 0.0;
  m_Geodesy.GreatCircleRangeBearing(from->y, from->x, m_dLatitude, m_dLongitude, &metres, nullptr,
                                    nullptr);
  const double miles = metres * kMetresToNauticalMiles;
  return miles <= m_dRadius;
}

bool CWreckList::AddByDate(const CWreck& wreck) {
  const short year = wreck.GetYearSunk();
  if (year < m_nStartYear || year > m_nStopYear) return false;
  m_Wrecks.push_back(wreck);
  return true;
}

bool CWreckList::AddByName(const CWreck& wreck) {
  m_Name = UpperUtf8(m_Name);
  if (UpperUtf8(wreck.GetName()).find(m_Name) == std::string::npos) return false;
  m_Wrecks.push_back(wreck);
  return true;
}

void CWreckList::SaveSearchOptions() {
  CIniFile ini;
  WriteDouble(ini, m_LatitudeTxt, m_dLatitude);
  WriteDouble(ini, m_LongitudeTxt, m_dLongitude);
  WriteDouble(ini, m_RadiusTxt, m_dRadius);
  ini.WriteInt(m_SectionTxt, m_StartYearTxt, m_nStartYear);
  ini.WriteInt(m_SectionTxt, m_StopYearTxt, m_nStopYear);
  WriteWreckText(ini, m_NameTxt, m_Name);
  ini.WriteInt(m_SectionTxt, m_MaximumDepthTxt, m_nMaximumDepth);
}

void CWreckList::SetIconMode(int mode) {
  m_nIconMode = mode;
  WriteInt(m_IconModeTxt, mode);
}

void CWreckList::SetSymbolSize(SYMBOL_SIZE size) {
  m_eSymbolSize = size;
  WriteInt(m_SymbolSizeTxt, size);
}

void CWreckList::SetTextSize(TEXT_SIZE size) {
  m_eTextSize = size;
  WriteInt(m_TextSizeTxt, size);
}

void CWreckList::SetFontWeight(int weight) {
  m_nFontWeight = weight;
  WriteInt(m_FontWeightTxt, weight);
}

void CWreckList::SetLabelMode(LABEL_MODE mode) {
  m_eLabelMode = mode;
  WriteInt(m_LabelModeTxt, mode);
}

void CWreckList::SetTextColour(unsigned long colour) {
  m_TextColour = colour;
  WriteUInt(m_TextColourTxt, static_cast<unsigned>(colour));
}

void CWreckList::SetDisplay(bool display) {
  m_bDisplay = display;
  WriteUInt(m_DisplayWreckTxt, display ? 1u : 0u);
}

void CWreckList::SetFileName(const char* name) {
  m_FileName = name ? name : "";
  CIniFile ini;
  WriteWreckText(ini, m_FileNameTxt, m_FileName);
}

void CWreckList::SetDate(int month, int year) {
  SetFileName(Format("%s%4d", WreckMonthName(month), year).c_str());
}

std::string CWreckList::GetFullPath() const {
  return Format("%s%s.%s", GetWrecksDataFolder().c_str(), m_FileName.c_str(), "WRK");
}

std::string CWreckList::GetFullPath(int month, int year, const char* extension) const {
  return Format("%s%s%4d.%s", GetWrecksDataFolder().c_str(), WreckMonthName(month), year,
                extension ? extension : "");
}

std::string CWreckList::GetMask() const {
  return Format("%s*.%s", GetWrecksDataFolder().c_str(), "WRK");
}

std::string CWreckList::GetUpdateMask() const {
  return Format("%s*.%s", GetWrecksDataFolder().c_str(), "WKU");
}

std::vector<std::string> CWreckList::FindFiles(const std::string& mask) {
  std::vector<std::string> found;
  const std::string path = text::NormalizeSeparators(mask);
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  // Masks are "*.<extension>".
  const size_t star = pattern.find('*');
  const std::string prefix = pattern.substr(0, star);
  const std::string suffix = star == std::string::npos ? std::string() : pattern.substr(star + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (star == std::string::npos) {
      if (!text::EqualsNoCase(name, pattern)) continue;
    } else {
      if (name.size() < prefix.size() + suffix.size()) continue;
      if (!text::EqualsNoCase(name.substr(0, prefix.size()), prefix)) continue;
      if (!text::EqualsNoCase(name.substr(name.size() - suffix.size()), suffix)) continue;
    }
    found.push_back(folder + name);
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

bool CWreckList::FindDate(const std::string& path, int* month, int* year) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!ReadWreckLine(in, &line) || line.empty()) return false;
  std::vector<unsigned char> buffer(line.size() + 1, 0);
  const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
  if (n < 2 || buffer[0] != 'D' || buffer[1] != 'S') return false;
  const std::string header(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
  auto integerAt = [&header](size_t from, size_t count) {
    if (from >= header.size()) return 0;
    return std::atoi(header.substr(from, count).c_str());
  };
  if (month) *month = integerAt(7, 2);
  if (year) *year = integerAt(10, 4);
  return true;
}
