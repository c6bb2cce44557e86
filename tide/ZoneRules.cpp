#include "tide/ZoneRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/CountryNames.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "tide/TidalPort.h"

namespace {

constexpr int64_t kDay = 86400;
// A zone file is a few kilobytes; anything this large is not one.
constexpr size_t kMaxZoneFile = 1024 * 1024;
// About 35,000 years either side of 1970.
constexpr int64_t kRuleLimit = int64_t(1) << 40;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The year of a day counted from 1970-01-01.
int64_t YearOfDay(int64_t z) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  return yoe + era * 400 + (mp >= 10);
}

// Weekday of a day counted from 1970-01-01 (a Thursday): 0 Sunday .. 6.
int WeekdayOf(int64_t days) { return static_cast<int>(((days % 7) + 7 + 4) % 7); }

// A big-endian field of 4 or 8 bytes, signed.
bool ReadBig(CBoundedReader& r, int bytes, int64_t* out) {
  uint8_t b[8] = {};
  if (!r.ReadBytes(b, static_cast<size_t>(bytes))) return false;
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
  *out = bytes == 4 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v)))
                    : static_cast<int64_t>(v);
  return true;
}

struct FileHeader {
  char version = 0;
  uint32_t utCount = 0, stdCount = 0, leapCount = 0, changeCount = 0, typeCount = 0, charCount = 0;
};

bool ReadHeader(CBoundedReader& r, FileHeader* h) {
  char magic[4] = {};
  if (!r.ReadBytes(magic, 4) || std::memcmp(magic, "TZif", 4) != 0) return false;
  uint8_t version = 0;
  if (!r.ReadU8(&version) || !r.Skip(15)) return false;
  h->version = static_cast<char>(version);
  uint32_t* counts[6] = {&h->utCount,     &h->stdCount,  &h->leapCount,
                         &h->changeCount, &h->typeCount, &h->charCount};
  for (uint32_t* c : counts) {
    int64_t v = 0;
    if (!ReadBig(r, 4, &v)) return false;
    *c = static_cast<uint32_t>(v);
  }
  return true;
}

// Bytes of a data block of the header's counts, with times of timeSize.
uint64_t BlockSize(const FileHeader& h, int timeSize) {
  return uint64_t(h.changeCount) * (timeSize + 1) + uint64_t(h.typeCount) * 6 + h.charCount +
         uint64_t(h.leapCount) * (timeSize + 4) + h.stdCount + h.utCount;
}

// A POSIX rule's number: digits, bounded by max.
bool ReadNumber(const std::string& s, size_t* pos, int max, int* out) {
  const size_t start = *pos;
  int v = 0;
  while (*pos < s.size() && std::isdigit(static_cast<unsigned char>(s[*pos]))) {
    v = v * 10 + (s[*pos] - '0');
    if (v > max) return false;
    ++*pos;
  }
  *out = v;
  return *pos > start;
}

// [+-]hh[:mm[:ss]] in seconds, hours up to maxHours.
bool ReadClock(const std::string& s, size_t* pos, int maxHours, int32_t* out) {
  int sign = 1;
  if (*pos < s.size() && (s[*pos] == '+' || s[*pos] == '-')) sign = s[(*pos)++] == '-' ? -1 : 1;
  int h = 0, m = 0, sec = 0;
  if (!ReadNumber(s, pos, maxHours, &h)) return false;
  if (*pos < s.size() && s[*pos] == ':') {
    ++*pos;
    if (!ReadNumber(s, pos, 59, &m)) return false;
    if (*pos < s.size() && s[*pos] == ':') {
      ++*pos;
      if (!ReadNumber(s, pos, 59, &sec)) return false;
    }
  }
  *out = sign * (h * 3600 + m * 60 + sec);
  return true;
}

// A zone abbreviation: three or more letters, or anything but '>' in <>.
bool ReadAbbreviation(const std::string& s, size_t* pos) {
  if (*pos < s.size() && s[*pos] == '<') {
    const size_t close = s.find('>', *pos + 1);
    if (close == std::string::npos || close == *pos + 1) return false;
    *pos = close + 1;
    return true;
  }
  const size_t start = *pos;
  while (*pos < s.size() && std::isalpha(static_cast<unsigned char>(s[*pos]))) ++*pos;
  return *pos - start >= 3;
}

}  // namespace

bool CZoneRules::ParsePosix(const std::string& s, PosixRule* out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = "The time zone rule \"" + s + "\" cannot be read: " + why + ".";
    return false;
  };
  PosixRule r;
  size_t pos = 0;
  int32_t west = 0;
  if (!ReadAbbreviation(s, &pos)) return fail("no name of its standard time");
  if (!ReadClock(s, &pos, 24, &west)) return fail("no offset of its standard time");
  r.standard = -west;
  if (pos < s.size()) {
    r.summer = true;
    if (!ReadAbbreviation(s, &pos)) return fail("no name of its summer time");
    r.summerOffset = r.standard + 3600;
    if (pos < s.size() && s[pos] != ',') {
      if (!ReadClock(s, &pos, 24, &west)) return fail("a wrong offset of its summer time");
      r.summerOffset = -west;
    }
    if (pos == s.size()) {
      // No dates: those of the United States.
      r.start = {'M', 3, 2, 0};
      r.end = {'M', 11, 1, 0};
    } else {
      auto readDay = [&](RuleDay* d, int32_t* time) {
        if (pos >= s.size() || s[pos] != ',') return false;
        ++pos;
        if (pos < s.size() && s[pos] == 'M') {
          ++pos;
          d->kind = 'M';
          if (!ReadNumber(s, &pos, 12, &d->a) || d->a < 1) return false;
          if (pos >= s.size() || s[pos++] != '.') return false;
          if (!ReadNumber(s, &pos, 5, &d->b) || d->b < 1) return false;
          if (pos >= s.size() || s[pos++] != '.') return false;
          if (!ReadNumber(s, &pos, 6, &d->c)) return false;
        } else if (pos < s.size() && s[pos] == 'J') {
          ++pos;
          d->kind = 'J';
          if (!ReadNumber(s, &pos, 365, &d->a) || d->a < 1) return false;
        } else {
          d->kind = 'N';
          if (!ReadNumber(s, &pos, 365, &d->a)) return false;
        }
        *time = 7200;
        if (pos < s.size() && s[pos] == '/') {
          ++pos;
          if (!ReadClock(s, &pos, 167, time)) return false;
        }
        return true;
      };
      if (!readDay(&r.start, &r.startTime)) return fail("a wrong start of its summer time");
      if (!readDay(&r.end, &r.endTime)) return fail("a wrong end of its summer time");
    }
  }
  if (pos != s.size()) return fail("text after its end");
  *out = r;
  return true;
}

int CZoneRules::OffsetByRule(const PosixRule& rule, int64_t t) {
  if (!rule.summer) return rule.standard;
  // Moments past any calendar's use keep the rule of the nearest year that
  // can be counted without overflow.
  t = std::clamp<int64_t>(t, -kRuleLimit, kRuleLimit);
  auto dayOf = [](const RuleDay& d, int64_t year) {
    const int64_t jan1 = DaysFromCivil(year, 1, 1);
    switch (d.kind) {
      case 'J':
        return jan1 + d.a - 1 + (IsLeap(year) && d.a >= 60 ? 1 : 0);
      case 'N':
        return jan1 + d.a;
      default: {
        const int64_t first = DaysFromCivil(year, d.a, 1);
        int64_t day = (d.c - WeekdayOf(first) + 7) % 7 + int64_t(d.b - 1) * 7;
        while (day >= DaysInMonth(year, d.a)) day -= 7;
        return first + day;
      }
    }
  };
  // The changes of the years around the moment, in time order; the last
  // one at or before it decides (a change at the very moment of the next
  // year's opposite change, as in summer time all year, lets the later win).
  struct Change {
    int64_t at;
    bool summer;
  };
  std::vector<Change> changes;
  const int64_t year = YearOfDay(FloorDiv(t + rule.standard, kDay));
  for (int64_t y = year - 1; y <= year + 1; ++y) {
    changes.push_back({dayOf(rule.start, y) * kDay + rule.startTime - rule.standard, true});
    changes.push_back({dayOf(rule.end, y) * kDay + rule.endTime - rule.summerOffset, false});
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.at < b.at; });
  bool summer = false;
  for (const Change& c : changes)
    if (c.at <= t) summer = c.summer;
  return summer ? rule.summerOffset : rule.standard;
}

bool CZoneRules::ParseRule(const std::string& rule, std::string* error) {
  *this = CZoneRules();
  PosixRule r;
  if (!ParsePosix(rule, &r, error)) return false;
  m_rule = r;
  m_hasRule = true;
  m_loaded = true;
  return true;
}

bool CZoneRules::ParseFile(const std::vector<uint8_t>& bytes, std::string* error) {
  *this = CZoneRules();
  auto fail = [&](const std::string& why) {
    if (error) *error = "Not a time zone file: " + why + ".";
    return false;
  };
  CBoundedReader r(bytes.data(), bytes.size());
  FileHeader h;
  if (!ReadHeader(r, &h)) return fail("it does not start as one");
  int timeSize = 4;
  if (h.version >= '2') {
    // The first block (32-bit times) is there for old readers only.
    if (BlockSize(h, 4) > r.Remaining() || !r.Skip(static_cast<size_t>(BlockSize(h, 4))) ||
        !ReadHeader(r, &h))
      return fail("it is cut short");
    timeSize = 8;
  }
  if (BlockSize(h, timeSize) > r.Remaining()) return fail("it is cut short");
  if (h.typeCount == 0 || h.typeCount > 256) return fail("its count of local time types is wrong");
  std::vector<int64_t> changes(h.changeCount);
  for (int64_t& c : changes) {
    if (!ReadBig(r, timeSize, &c)) return fail("it is cut short");
    if (&c != changes.data() && c <= *(&c - 1)) return fail("its changes are out of order");
  }
  std::vector<uint8_t> typeOf(h.changeCount);
  for (uint8_t& i : typeOf)
    if (!r.ReadU8(&i) || i >= h.typeCount) return fail("a change names no local time type");
  std::vector<Type> types(h.typeCount);
  for (Type& t : types) {
    int64_t offset = 0;
    uint8_t summer = 0, abbreviation = 0;
    if (!ReadBig(r, 4, &offset) || !r.ReadU8(&summer) || !r.ReadU8(&abbreviation))
      return fail("it is cut short");
    // Offsets of the database lie within a day either side of UTC.
    if (offset <= -90000 || offset >= 93600) return fail("an offset from UTC is out of range");
    t.offset = static_cast<int32_t>(offset);
    t.summer = summer != 0;
  }
  const uint64_t rest =
      uint64_t(h.charCount) + uint64_t(h.leapCount) * (timeSize + 4) + h.stdCount + h.utCount;
  if (!r.Skip(static_cast<size_t>(rest))) return fail("it is cut short");
  if (timeSize == 8) {
    // The closing rule: a line between two line ends, empty when none.
    uint8_t c = 0;
    if (!r.ReadU8(&c) || c != '\n') return fail("its closing rule is missing");
    std::string rule;
    bool closed = false;
    while (!closed && r.ReadU8(&c)) {
      closed = c == '\n';
      if (!closed) rule += static_cast<char>(c);
    }
    if (!closed) return fail("its closing rule is cut short");
    if (!rule.empty()) {
      std::string why;
      if (!ParsePosix(rule, &m_rule, &why)) return fail(why);
      m_hasRule = true;
    }
  }
  m_changes = std::move(changes);
  m_typeOf = std::move(typeOf);
  m_types = std::move(types);
  m_loaded = true;
  return true;
}

bool CZoneRules::Load(const std::string& zoneName, std::string* error) {
  *this = CZoneRules();
  // A plain name of the database: letters, digits, "_+-", folders by '/',
  // never above the database's folder.
  bool plain = !zoneName.empty() && zoneName.front() != '/' && zoneName.back() != '/';
  for (char c : zoneName)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("_+-/").find(c) == std::string_view::npos)
      plain = false;
  for (size_t from = 0; plain && from <= zoneName.size();) {
    size_t to = zoneName.find('/', from);
    if (to == std::string::npos) to = zoneName.size();
    const std::string part = zoneName.substr(from, to - from);
    if (part.empty() || part == "." || part == "..") plain = false;
    from = to + 1;
  }
  if (!plain) {
    if (error) *error = "\"" + zoneName + "\" is not the name of a time zone.";
    return false;
  }
  const char* dir = std::getenv("TZDIR");
  const std::string path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + zoneName;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes, kMaxZoneFile)) {
    if (error)
      *error = "The time zone " + zoneName + " is not in the time zone database (" + path + ").";
    return false;
  }
  std::string why;
  if (!ParseFile(bytes, &why)) {
    if (error) *error = "The time zone " + zoneName + " cannot be read (" + path + "): " + why;
    return false;
  }
  return true;
}

int CZoneRules::OffsetAt(int64_t t) const {
  if (!m_loaded) return 0;
  if (m_changes.empty()) return m_hasRule ? OffsetByRule(m_rule, t) : m_types.front().offset;
  // Before the first change the first type holds; after the last one the
  // closing rule, when the file has one.
  if (t < m_changes.front()) return m_types.front().offset;
  if (t >= m_changes.back() && m_hasRule) return OffsetByRule(m_rule, t);
  const size_t k = static_cast<size_t>(std::upper_bound(m_changes.begin(), m_changes.end(), t) -
                                       m_changes.begin() - 1);
  return m_types[m_typeOf[k]].offset;
}

namespace {

// The zones of the ports' countries, by the country's name (as its flag's)
// and the standard time of the port in minutes east of UTC. A standard time
// that zones of different summer rules share in a country is left out.
struct PortZone {
  const char* country;
  int minutesEast;
  const char* zone;
};

const PortZone kPortZones[] = {
    {"Great Britain", 0, "Europe/London"},
    {"England", 0, "Europe/London"},
    {"Scotland", 0, "Europe/London"},
    {"Wales", 0, "Europe/London"},
    {"Northern Ireland", 0, "Europe/London"},
    {"Isle of Man", 0, "Europe/London"},
    {"Channel Islands", 0, "Europe/London"},
    {"Ireland", 0, "Europe/Dublin"},
    {"Faeroe Islands", 0, "Atlantic/Faroe"},
    {"Iceland", 0, "Atlantic/Reykjavik"},
    {"Norway", 60, "Europe/Oslo"},
    {"Russia", 120, "Europe/Kaliningrad"},
    {"Russia", 180, "Europe/Moscow"},
    {"Russia", 600, "Asia/Vladivostok"},
    {"Russia", 720, "Asia/Kamchatka"},
    {"Denmark", 60, "Europe/Copenhagen"},
    {"Germany", 60, "Europe/Berlin"},
    {"Holland", 60, "Europe/Amsterdam"},
    {"Belgium", 60, "Europe/Brussels"},
    {"France", 60, "Europe/Paris"},
    {"France", -240, "America/Martinique"},
    {"France", 240, "Indian/Reunion"},
    {"France", -600, "Pacific/Tahiti"},
    {"France", 660, "Pacific/Noumea"},
    {"Spain", 60, "Europe/Madrid"},
    {"Spain", 0, "Atlantic/Canary"},
    {"Canaries", 0, "Atlantic/Canary"},
    {"Portugal", 0, "Europe/Lisbon"},
    {"Portugal", -60, "Atlantic/Azores"},
    {"Azores", -60, "Atlantic/Azores"},
    {"Gibraltar", 60, "Europe/Gibraltar"},
    {"Italy", 60, "Europe/Rome"},
    {"Malta", 60, "Europe/Malta"},
    {"Croatia", 60, "Europe/Zagreb"},
    {"Yugoslavia", 60, "Europe/Belgrade"},
    {"Swizerland", 60, "Europe/Zurich"},
    {"Austria", 60, "Europe/Vienna"},
    {"Sweden", 60, "Europe/Stockholm"},
    {"Poland", 60, "Europe/Warsaw"},
    {"Finland", 120, "Europe/Helsinki"},
    {"Estonia", 120, "Europe/Tallinn"},
    {"Latvia", 120, "Europe/Riga"},
    {"Lithuania", 120, "Europe/Vilnius"},
    {"Greece", 120, "Europe/Athens"},
    {"Bulgaria", 120, "Europe/Sofia"},
    {"Romania", 120, "Europe/Bucharest"},
    {"Ukraine", 120, "Europe/Kyiv"},
    {"Cyprus", 120, "Asia/Nicosia"},
    {"Turkey", 180, "Europe/Istanbul"},
    {"Israel", 120, "Asia/Jerusalem"},
    {"Egypt", 120, "Africa/Cairo"},
    {"Morocco", 0, "Africa/Casablanca"},
    {"Morocco", 60, "Africa/Casablanca"},
    {"Liberia", 0, "Africa/Monrovia"},
    {"Namibia", 120, "Africa/Windhoek"},
    {"South Africa", 120, "Africa/Johannesburg"},
    {"Somalia", 180, "Africa/Mogadishu"},
    {"Mauritius", 240, "Indian/Mauritius"},
    {"Bahrain", 180, "Asia/Bahrain"},
    {"Qatar", 180, "Asia/Qatar"},
    {"Saudia Arabia", 180, "Asia/Riyadh"},
    {"Iraq", 180, "Asia/Baghdad"},
    {"Iran", 210, "Asia/Tehran"},
    {"Oman", 240, "Asia/Muscat"},
    {"Pakistan", 300, "Asia/Karachi"},
    {"India", 330, "Asia/Kolkata"},
    {"Thailand", 420, "Asia/Bangkok"},
    {"Vietnam", 420, "Asia/Ho_Chi_Minh"},
    {"Indonesia", 420, "Asia/Jakarta"},
    {"Indonesia", 480, "Asia/Makassar"},
    {"Indonesia", 540, "Asia/Jayapura"},
    {"Malaysia", 480, "Asia/Kuala_Lumpur"},
    {"Singapore", 480, "Asia/Singapore"},
    {"China", 480, "Asia/Shanghai"},
    {"Hong Kong", 480, "Asia/Hong_Kong"},
    {"Taiwan", 480, "Asia/Taipei"},
    {"South Korea", 540, "Asia/Seoul"},
    {"Japan", 540, "Asia/Tokyo"},
    {"Guam", 600, "Pacific/Guam"},
    {"Australia", 480, "Australia/Perth"},
    {"Australia", 630, "Australia/Lord_Howe"},
    {"New Zealand", 720, "Pacific/Auckland"},
    {"New Zealand", 765, "Pacific/Chatham"},
    {"Greenland", 0, "America/Danmarkshavn"},
    {"Greenland", -60, "America/Scoresbysund"},
    {"Greenland", -120, "America/Nuuk"},
    {"Greenland", -240, "America/Thule"},
    {"Canada", -210, "America/St_Johns"},
    {"Canada", -240, "America/Halifax"},
    {"Canada", -300, "America/Toronto"},
    {"Canada", -480, "America/Vancouver"},
    {"USA", -300, "America/New_York"},
    {"USA", -360, "America/Chicago"},
    {"USA", -480, "America/Los_Angeles"},
    {"USA", -540, "America/Anchorage"},
    {"Alaska", -540, "America/Anchorage"},
    {"Hawaii", -600, "Pacific/Honolulu"},
    {"Puerto Rico", -240, "America/Puerto_Rico"},
    {"Bermuda", -240, "Atlantic/Bermuda"},
    {"Bahamas", -300, "America/Nassau"},
    {"Antilles", -240, "America/Curacao"},
    {"Antigua", -240, "America/Antigua"},
    {"Barbados", -240, "America/Barbados"},
    {"St Vincent & Grenada", -240, "America/St_Vincent"},
    {"Honduras", -360, "America/Tegucigalpa"},
    {"Costa Rica", -360, "America/Costa_Rica"},
    {"Panama", -300, "America/Panama"},
    {"Venezuela", -240, "America/Caracas"},
    {"Ecuador", -300, "America/Guayaquil"},
    {"Ecuador", -360, "Pacific/Galapagos"},
    {"Peru", -300, "America/Lima"},
    {"Chile", -240, "America/Santiago"},
    {"Chile", -180, "America/Punta_Arenas"},
    {"Chile", -360, "Pacific/Easter"},
    {"Argentina", -180, "America/Argentina/Buenos_Aires"},
    {"Uruguay", -180, "America/Montevideo"},
    {"Brazil", -180, "America/Sao_Paulo"},
    {"Brazil", -120, "America/Noronha"},
};

}  // namespace

std::string PortZoneName(const std::string& country, double portZone) {
  const size_t first = country.find_first_not_of(" \t"), last = country.find_last_not_of(" \t");
  if (first == std::string::npos) return {};
  const int flag = GetPortCountryImage(country.substr(first, last - first + 1));
  if (flag <= 0 || !std::isfinite(portZone)) return {};
  const long minutesEast = -std::lround(portZone / 60);
  for (const PortZone& z : kPortZones)
    if (z.minutesEast == minutesEast && text::EqualsNoCase(z.country, kFlagCountryNames[flag]))
      return z.zone;
  return {};
}
