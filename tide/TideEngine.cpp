#include "tide/TideEngine.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "foundation/UtcOffsetText.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "tide/LocalZone.h"

namespace {

constexpr double kDegToRad = 0.017453292519943;
constexpr double kPerHour = 0.0002777777777777778;
constexpr double kPerDay = 0.041666666666666664;
constexpr double kHalfSynodicMonth = 14.765;
constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;
const char kTideEngineSection[] = "Tides";
// A port whose mean level or an amplitude lies beyond this is not read.
constexpr double kMaxConstant = 50.0;
// A height beyond this is no value.
constexpr double kMaxHeight = 100.0;

// The whole file, or nothing when it does not open.
std::vector<uint8_t> ReadFileBytes(const char* kind, int year) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(GetTideDataFileName(kind, year), &bytes, kMaxFileBytes)) bytes.clear();
  return bytes;
}

// The port file of a year: "Ports<yy>.DAT", or "Part3<yy>.DAT" when there is
// none of that name.
std::string PortFileName(int year) {
  const std::string ports = GetTideDataFileName(tidefile::kPortsKind, year);
  std::error_code ec;
  if (std::filesystem::exists(ports, ec)) return ports;
  const std::string part3 = GetTideDataFileName(tidefile::kPart3Kind, year);
  return std::filesystem::exists(part3, ec) ? part3 : ports;
}

// What the year's files are now: per file its name, size and time of change
// (nothing for a missing one).
std::string YearFilesStamp(int year) {
  namespace fs = std::filesystem;
  std::string stamp;
  const char* const kinds[] = {"TAF", "MOON", "TableVI", "Seasonal", "M2", "S2"};
  std::vector<std::string> paths;
  for (const char* kind : kinds) paths.push_back(GetTideDataFileName(kind, year));
  paths.push_back(PortFileName(year));
  for (const std::string& path : paths) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) continue;
    const auto changed = fs::last_write_time(path, ec);
    if (ec) continue;
    stamp += Format("%s|%llu|%lld\n", path.c_str(), static_cast<unsigned long long>(size),
                    static_cast<long long>(changed.time_since_epoch().count()));
  }
  return stamp;
}

// Calls fn(record) for each whole record (a trailing partial one is ignored).
template <typename Fn>
void ForEachRecord(std::vector<uint8_t>& bytes, size_t size, Fn fn) {
  for (size_t pos = 0; pos + size <= bytes.size(); pos += size) fn(bytes.data() + pos);
}

double GetDouble(const uint8_t* p) {
  CBoundedReader r(p, 8);
  double v = 0;
  r.ReadDouble(&v);
  return v;
}

int32_t GetInt(const uint8_t* p) {
  CBoundedReader r(p, 4);
  int32_t v = 0;
  r.ReadI32(&v);
  return v;
}

bool AllFinite(const double* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Levels or amplitudes in metres that a tide can have.
bool AllWithin(const double* v, size_t n, double limit) {
  for (size_t i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= limit)) return false;
  return true;
}

// A height a tide can have, else no value.
double Bounded(double h) { return std::fabs(h) <= kMaxHeight ? h : DBL_MAX; }

// The turn of the tide at the middle of seven heights a minute apart, w[0]
// the newest: 'H', 'L', or 0 for none (a gap in the heights, no turn, or a
// flat top).
char TideTurnAtMiddle(const double w[7]) {
  for (int k = 0; k < 7; ++k)
    if (w[k] == DBL_MAX) return 0;
  const bool fallingAfter = (w[1] < w[2]) || (w[0] < w[1] && w[0] < w[2]);
  const bool fallingBefore = (w[5] < w[6]) || (w[4] < w[5] && w[4] < w[6]);
  if (fallingAfter == fallingBefore) return 0;
  if (w[2] < w[3] && w[4] < w[3]) return 'H';
  if (w[2] > w[3] && w[4] > w[3]) return 'L';
  return 0;
}

// Spring day numbers (New and Full Moon, in file order) of a MOON file's
// records; records whose date is not a date give none.
void AppendSpringDates(const MoonPhaseDef& m, std::vector<int>* springs) {
  for (int k : {0, 2}) {
    const MoonPhaseTimeDef& p = m.phase[k];
    int doy = DateToDayOfYear(p.day, p.month, p.year);
    if (doy > 0) springs->push_back(DayOfYearToDayNumber(doy, p.year));
  }
}

MoonPhaseDef DecodeMoonRecord(const uint8_t* rec) {
  MoonPhaseDef m{};
  for (int k = 0; k < 4; ++k) {
    const uint8_t* p = rec + 20 * k;
    m.phase[k] = {GetInt(p), GetInt(p + 4), GetInt(p + 8), GetInt(p + 12), GetInt(p + 16)};
  }
  return m;
}

void ReadMonthly(SeasonalChangeDef* block, const double* values) {
  block->use = 1;
  std::memcpy(block->value, values, sizeof(block->value));
}

}  // namespace

// What a day needs for its heights: per constituent the phase at 00:00 with
// the port's lag, the day's angle change and the two factors times H.
struct CTideEngine::DayTerms {
  double a[4];
  double d[4];
  double f0[4];
  double f1[4];
  double h[4];
  double meanLevel;
  double seasonal;
  double f4, F4, f6, F6;
  bool zero;
};

// ---------------------------------------------------------------------------
// Life.

namespace {

void NoteTideModeText(const char* entry, const std::string& stored, const char* used) {
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The setting \"%s\" of \"%s\" holds a text of %zu bytes that is no mode; "
                        "\"%s\" is used.",
                        entry, kTideEngineSection, stored.size(), used));
}

}  // namespace

CTideEngine::CTideEngine() {
  CSettingsStore store;
  m_displayPorts = CSettingsStore::GetBool(kTideEngineSection, "DisplayPorts", 0);
  std::string tz = CSettingsStore::GetString(kTideEngineSection, "TimeZoneMode", "UTC");
  std::string dst = CSettingsStore::GetString(kTideEngineSection, "DaylightSavingMode", "Auto");
  int tzMode = tz == "Local" ? TZ_MODE_LOCAL : tz == "Port" ? TZ_MODE_PORT : TZ_MODE_UTC;
  int dstMode = dst == "Off" ? DST_MODE_OFF : dst == "On" ? DST_MODE_ON : DST_MODE_AUTO;
  // A text the time menus never write is named; the built-in mode is used.
  if (tz != "UTC" && tz != "Local" && tz != "Port") NoteTideModeText("TimeZoneMode", tz, "UTC");
  if (dst != "Auto" && dst != "Off" && dst != "On")
    NoteTideModeText("DaylightSavingMode", dst, "Auto");
  m_daylightSavingMode = dstMode;
  m_timeUTC = GetCurrentUTCTimeValue();
  SetTimeZoneMode(tzMode);
  SetDaylightSavingMode(dstMode);
  int doy = 0, year = 0;
  TimeValueToDayOfYear(m_timeUTC, &doy, &year);
  SetPeriod(year);
  SetYear(year);
  SelectPort(0);
}

CTideEngine::CTideEngine(FilesOnlyTag, int year) {
  ReadAnglesAndFactors(year);
  ReadMoonPhases(year);
  ReadPorts(year);
  m_year = year;
  SetPeriod(year);
}

CTideEngine::~CTideEngine() { DeletePorts(); }

CTideEngine* CTideEngine::AdjacentYear(int year) {
  if (m_year == 0 || (year != m_year - 1 && year != m_year + 1)) return nullptr;
  const int slot = year < m_year ? 0 : 1;
  std::unique_ptr<CTideEngine>& adjacent = m_adjacent[slot];
  if (!adjacent || adjacent->m_year != year) {
    m_adjacentStamp[slot] = YearFilesStamp(year);
    adjacent.reset(new CTideEngine(FilesOnlyTag{}, year));
    m_adjacentPortHint[slot] = 0;
  }
  return adjacent->m_factors.empty() || adjacent->m_ports.empty() ? nullptr : adjacent.get();
}

CTidalPort* CTideEngine::AdjacentPort(CTideEngine* adjacent, const CTidalPort& port) {
  const int slot = adjacent->m_year < m_year ? 0 : 1;
  int& hint = m_adjacentPortHint[slot];
  const std::vector<CTidalPort*>& ports = adjacent->m_ports;
  const auto same = [&port](const CTidalPort* p) {
    return p->m_number == port.m_number && p->m_zone == port.m_zone;
  };
  if (hint >= 0 && hint < static_cast<int>(ports.size()) && same(ports[hint])) return ports[hint];
  for (size_t i = 0; i < ports.size(); ++i) {
    if (!same(ports[i])) continue;
    hint = static_cast<int>(i);
    return ports[i];
  }
  return nullptr;
}

void CTideEngine::DeletePorts() {
  for (CTidalPort* p : m_ports) delete p;
  m_ports.clear();
}

void CTideEngine::SetPeriod(int year) {
  m_periodStart = DayOfYearToTimeValue(1, year, 0);
  m_periodEnd = DayOfYearToTimeValue(1, year + 1, 0);
}

void CTideEngine::SetYear(int year) {
  // A loaded year is read again only when its files have changed since.
  if (year == m_year && YearFilesStamp(year) == m_filesStamp) return;
  LoadYear(year);
}

void CTideEngine::Reload() {
  if (m_year != 0) LoadYear(m_year);
}

bool CTideEngine::ReloadIfChanged() {
  if (m_year == 0) return false;
  if (YearFilesStamp(m_year) != m_filesStamp) {
    LoadYear(m_year);
    return true;
  }
  // The files of the years beside it (installed, removed, rewritten) are
  // read again when next needed; the loaded year's ports stay.
  bool changed = false;
  for (int slot = 0; slot < 2; ++slot) {
    if (!m_adjacent[slot]) continue;
    if (YearFilesStamp(m_adjacent[slot]->m_year) == m_adjacentStamp[slot]) continue;
    m_adjacent[slot].reset();
    changed = true;
  }
  return changed;
}

void CTideEngine::LoadYear(int year) {
  const bool again = year == m_year;
  m_filesStamp = YearFilesStamp(year);
  for (std::unique_ptr<CTideEngine>& adjacent : m_adjacent) adjacent.reset();
  m_neighbourYear[0] = m_neighbourYear[1] = 0;
  m_neighbourSprings[0].clear();
  m_neighbourSprings[1].clear();
  m_notices.clear();
  ReadAnglesAndFactors(year);
  ReadMoonPhases(year);
  ReadPorts(year);
  m_year = year;
  SetPeriod(year);
  int old = m_currentPort;
  m_currentPort = -1;
  CTidalPort* port = SelectPort(old == -1 ? 0 : old);
  // Read again with fewer ports, the first one stands in for a port gone.
  if (!port && again) port = SelectPort(0);
  if (port) {
    int doy = 0, y = 0;
    double seconds = 0;
    TimeValueToDayOfYear(m_timeUTC, &doy, &y, &seconds);
    SetTimeUTC(DayOfYearToTimeValue(doy, year, seconds));
  }
}

// ---------------------------------------------------------------------------
// Readers.

void CTideEngine::ReadAnglesAndFactors(int year) {
  m_factors.clear();
  std::vector<uint8_t> bytes = ReadFileBytes("TAF", year);
  m_factors.reserve(bytes.size() / tidefile::kTafRecordSize);
  const std::string file = GetTideDataFileName("TAF", year);
  int badDays = 0, firstBad = 0;
  ForEachRecord(bytes, tidefile::kTafRecordSize, [&](uint8_t* rec) {
    TidalFactorDef f{};
    double v[8];
    for (int i = 0; i < 8; ++i) v[i] = GetDouble(rec + 8 * i);
    f = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    // Angles are degrees and factors near 1: anything else is no data.
    if (!AllWithin(v, 8, 1e5)) {
      if (badDays++ == 0) firstBad = int(m_factors.size()) + 1;
    }
    // Kept in place even when not finite (the days after it keep their
    // records); the days using it have no height.
    m_factors.push_back(f);
  });
  if (badDays > 0)
    m_notices.push_back(
        Format("%s: the tidal angles and factors of %d day%s (the first day %d) "
               "are not usable numbers; no heights are predicted for %s.",
               file.c_str(), badDays, badDays == 1 ? "" : "s", firstBad,
               badDays == 1 ? "that day" : "those days"));
}

void CTideEngine::ReadMoonPhases(int year) {
  m_moonPhases.clear();
  m_springDates.clear();
  std::vector<uint8_t> bytes = ReadFileBytes("MOON", year);
  ForEachRecord(bytes, tidefile::kMoonRecordSize, [this](uint8_t* rec) {
    MoonPhaseDef m = DecodeMoonRecord(rec);
    m_moonPhases.push_back(m);
    AppendSpringDates(m, &m_springDates);
  });
  std::sort(m_springDates.begin(), m_springDates.end());
}

void CTideEngine::ReadPorts(int year) {
  DeletePorts();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(PortFileName(year), &bytes, kMaxFileBytes)) bytes.clear();
  const std::string file = PortFileName(year);
  ForEachRecord(bytes, tidefile::kPortRecordSize, [&](uint8_t* rec) {
    double v[15];
    for (int i = 0; i < 15; ++i) v[i] = GetDouble(rec + tidefile::kPortDoublesOffset + 8 * i);
    // The texts are decoded in place: once, here.
    const std::string number = tidefile::DecodeTextField(rec, tidefile::kPortNumberWidth);
    const std::string name =
        tidefile::DecodeTextField(rec + tidefile::kPortNameOffset, tidefile::kPortNameWidth);
    const std::string named =
        Format("Tide port %s \"%s\" in %s", number.c_str(), name.c_str(), file.c_str());
    if (!AllFinite(v, 15)) {  // a port without usable constants
      m_notices.push_back(named + " was left out: its tidal constants are not numbers.");
      return;
    }
    // Mean level Z0 and the amplitudes H of M2, S2, K1 and O1.
    const double levels[5] = {v[2], v[4], v[6], v[8], v[10]};
    if (!AllWithin(levels, 5, kMaxConstant)) {
      static const char* const kWhat[5] = {"mean level Z0", "amplitude of M2", "amplitude of S2",
                                           "amplitude of K1", "amplitude of O1"};
      int k = 0;
      while (k < 4 && std::fabs(levels[k]) <= kMaxConstant) ++k;
      m_notices.push_back(named + Format(" was left out: its %s of %g m is beyond any tide "
                                         "(at most %g m).",
                                         kWhat[k], levels[k], kMaxConstant));
      return;
    }
    auto* port = new CTidalPort;
    port->Clear();
    port->m_number = number;
    port->m_name = name;
    port->m_country =
        tidefile::DecodeTextField(rec + tidefile::kCountryOffset, tidefile::kCountryWidth);
    port->m_longitude = v[0] * kDegToRad;
    port->m_latitude = v[1] * kDegToRad;
    port->m_z0 = v[2];
    port->m_gM2 = v[3];
    port->m_hM2 = v[4];
    port->m_gS2 = v[5];
    port->m_hS2 = v[6];
    port->m_gK1 = v[7];
    port->m_hK1 = v[8];
    port->m_gO1 = v[9];
    port->m_hO1 = v[10];
    port->m_f4 = v[11];
    port->m_F4 = v[12];
    port->m_f6 = v[13];
    port->m_F6 = v[14];
    int32_t z = GetInt(rec + tidefile::kPortZoneOffset);
    port->m_zone = (z % 100) * 60.0 + (z / 100) * 3600.0;
    m_ports.push_back(port);
  });
  ReadTableVI(year);
  ReadSeasonalChanges(year);
  ReadM2Changes(year);
  ReadS2Changes(year);
}

void CTideEngine::ReadTableVI(int year) {
  if (m_ports.empty()) return;
  std::vector<uint8_t> bytes = ReadFileBytes("TableVI", year);
  ForEachRecord(bytes, tidefile::kTableVIRecordSize, [this](uint8_t* rec) {
    std::string number = tidefile::DecodeTextField(rec, tidefile::kPortNumberWidth);
    double v[9];
    for (int i = 0; i < 9; ++i) v[i] = GetDouble(rec + 16 + 8 * i);
    if (!AllWithin(v, 9, kMaxConstant)) return;
    for (CTidalPort* port : m_ports) {
      if (!text::EqualsNoCase(port->m_number, number)) continue;
      ShallowWaterDef& s = port->m_shallowWater;
      s.use = 1;
      s.daysToSprings = GetInt(rec + 12);
      s.averageLevel = v[0];
      std::memcpy(s.level, v + 1, sizeof(s.level));
      break;
    }
  });
}

void CTideEngine::ReadSeasonalChanges(int year) {
  if (m_ports.empty()) return;
  std::vector<uint8_t> bytes = ReadFileBytes("Seasonal", year);
  ForEachRecord(bytes, tidefile::kSeasonalRecordSize, [this](uint8_t* rec) {
    std::string first = tidefile::DecodeTextField(rec, tidefile::kPortNumberWidth);
    std::string last =
        tidefile::DecodeTextField(rec + tidefile::kSecondNumberOffset, tidefile::kPortNumberWidth);
    double v[13];
    for (int i = 0; i < 13; ++i) v[i] = GetDouble(rec + tidefile::kMonthlyOffset + 8 * i);
    if (!AllWithin(v, 13, kMaxConstant)) return;
    bool open = false;
    for (CTidalPort* port : m_ports) {
      bool isFirst = text::EqualsNoCase(port->m_number, first);
      bool isLast = text::EqualsNoCase(port->m_number, last);
      if (!open && isFirst) open = true;
      if (open) ReadMonthly(&port->m_seasonalLevel, v);
      if (isLast) break;
    }
  });
}

void CTideEngine::ReadConstituentChanges(const char* kind, int year,
                                         SeasonalChangeDef CTidalPort::*gBlock,
                                         SeasonalChangeDef CTidalPort::*hBlock) {
  if (m_ports.empty()) return;
  std::vector<uint8_t> bytes = ReadFileBytes(kind, year);
  ForEachRecord(bytes, tidefile::kConstituentRecordSize, [&](uint8_t* rec) {
    std::string number = tidefile::DecodeTextField(rec, tidefile::kPortNumberWidth);
    for (CTidalPort* port : m_ports) {
      if (!text::EqualsNoCase(port->m_number, number)) continue;
      // Only a record that found its port has its tag read.
      std::string tag = tidefile::DecodeTextField(rec + tidefile::kSecondNumberOffset,
                                                  tidefile::kPortNumberWidth);
      double v[13];
      for (int i = 0; i < 13; ++i) v[i] = GetDouble(rec + tidefile::kMonthlyOffset + 8 * i);
      if (!AllFinite(v, 13)) return;
      if (text::EqualsNoCase(tag, "Hm")) {
        if (AllWithin(v, 13, kMaxConstant)) ReadMonthly(&(port->*hBlock), v);
      } else if (!tag.empty() && tag[0] == 'g') {
        ReadMonthly(&(port->*gBlock), v);
      }
      return;
    }
  });
}

void CTideEngine::ReadM2Changes(int year) {
  ReadConstituentChanges("M2", year, &CTidalPort::m_seasonalM2g, &CTidalPort::m_seasonalM2H);
}

void CTideEngine::ReadS2Changes(int year) {
  ReadConstituentChanges("S2", year, &CTidalPort::m_seasonalS2g, &CTidalPort::m_seasonalS2H);
}

// ---------------------------------------------------------------------------
// Ports.

CTidalPort* CTideEngine::SelectPort(int index) {
  if (m_ports.empty() && m_year != 0) ReadPorts(m_year);
  if (m_ports.empty()) return nullptr;
  CTidalPort* port = nullptr;
  const int count = static_cast<int>(m_ports.size());
  if (index == m_currentPort) {
    if (index >= 0 && index < count) port = m_ports[index];
  } else if (index >= 0 && index < count) {
    m_currentPort = index;
    port = m_ports[index];
    // On the port's clock the same moment reads otherwise.
    m_timeDisplay = UTCToDisplay(m_timeUTC);
  }
  ComputePortCurve(port);
  return port;
}

CTidalPort* CTideEngine::GetCurrentPort() { return SelectPort(m_currentPort); }

CTidalPort* CTideEngine::FindPortByNumber(const std::string& number, int* hint) {
  if (m_ports.empty() && m_year != 0) ReadPorts(m_year);
  if (m_ports.empty() || number.empty()) return nullptr;
  int h = hint ? *hint : 0;
  if (h < 0 || h >= static_cast<int>(m_ports.size())) {
    h = 0;
    if (hint) *hint = 0;
  }
  if (m_ports[h]->m_number == number) {
    ComputePortCurve(m_ports[h]);
    return m_ports[h];
  }
  for (size_t i = 0; i < m_ports.size(); ++i) {
    if (!text::EqualsNoCase(m_ports[i]->m_number, number)) continue;
    if (hint) *hint = static_cast<int>(i);
    ComputePortCurve(m_ports[i]);
    return m_ports[i];
  }
  return nullptr;
}

std::string CTideEngine::GetPortNameByNumber(const std::string& number) {
  for (const CTidalPort* p : m_ports)
    if (text::EqualsNoCase(p->m_number, number)) return p->m_name;
  return std::string();
}

// ---------------------------------------------------------------------------
// Heights.

bool CTideEngine::PrepareDay(int dayOfYear, int year, const CTidalPort* port, DayTerms* t) {
  if (port && year != m_year) {
    // A day of the year before or after: from that year's files.
    CTideEngine* adjacent = AdjacentYear(year);
    const CTidalPort* same = adjacent ? AdjacentPort(adjacent, *port) : nullptr;
    return same && adjacent->PrepareDay(dayOfYear, year, same, t);
  }
  if (!port || m_factors.empty() || year != m_year || dayOfYear < 1 ||
      static_cast<size_t>(dayOfYear) >= m_factors.size())
    return false;
  const TidalFactorDef& r0 = m_factors[dayOfYear - 1];
  const TidalFactorDef& r1 = m_factors[dayOfYear];
  int day = 0;
  const int month = DayOfYearToDate(dayOfYear, year, &day);
  if (month < 1 || month > 12) return false;
  const int m = month - 1;

  double g[4] = {port->m_gM2, port->m_gS2, port->m_gK1, port->m_gO1};
  double h[4] = {port->m_hM2, port->m_hS2, port->m_hK1, port->m_hO1};
  if (port->m_seasonalM2g.use) g[0] = port->m_seasonalM2g.value[m];
  if (port->m_seasonalM2H.use) h[0] = port->m_seasonalM2H.value[m];
  if (port->m_seasonalS2g.use) g[1] = port->m_seasonalS2g.value[m];
  if (port->m_seasonalS2H.use) h[1] = port->m_seasonalS2H.value[m];
  const double a0[4] = {r0.m2Angle, r0.s2Angle, r0.k1Angle, r0.o1Angle};
  const double f0[4] = {r0.m2Factor, r0.s2Factor, r0.k1Factor, r0.o1Factor};
  const double a1[4] = {r1.m2Angle, r1.s2Angle, r1.k1Angle, r1.o1Angle};
  const double f1[4] = {r1.m2Factor, r1.s2Factor, r1.k1Factor, r1.o1Factor};
  if (!AllFinite(a0, 4) || !AllFinite(f0, 4) || !AllFinite(a1, 4) || !AllFinite(f1, 4))
    return false;

  t->zero = false;
  for (int i = 0; i < 4; ++i) {
    if (f0[i] == 0 || f1[i] == 0) t->zero = true;
    const double limit = i < 2 ? 600 : 300;
    double d = a0[i] - a1[i];
    // Angles far outside a turn would never climb above the limit.
    if (d < -3600) d = std::fmod(d, 360.0);
    while (d <= limit) d += 360;
    double a = a0[i] + g[i];
    if (a >= 360) a -= 360;
    t->a[i] = a;
    t->d[i] = d;
    t->f0[i] = f0[i];
    t->f1[i] = f1[i];
    t->h[i] = h[i];
  }

  const ShallowWaterDef& sw = port->m_shallowWater;
  if (sw.use == 1) {
    int n = 0;
    if (DaysFromSprings(DayOfYearToDayNumber(dayOfYear, year) - sw.daysToSprings, &n))
      t->meanLevel = sw.level[std::abs(n)];
    else
      t->meanLevel = sw.averageLevel;  // no moon phase known at all
  } else {
    t->meanLevel = port->m_z0;
  }
  t->seasonal = port->m_seasonalLevel.value[m];
  t->f4 = port->m_f4;
  t->F4 = port->m_F4;
  t->f6 = port->m_f6;
  t->F6 = port->m_F6;
  return true;
}

double CTideEngine::HeightAt(const DayTerms& t, double secondsOfDay) {
  if (t.zero) return 0;
  const double hours = secondsOfDay * kPerHour;
  double c[4], s[4];
  for (int i = 0; i < 4; ++i) {
    double angle = t.a[i] - hours * t.d[i] * kPerDay;
    if (angle < 0) angle += 360;
    const double amplitude = (t.f0[i] + hours * (t.f1[i] - t.f0[i]) * kPerDay) * t.h[i];
    const double r = angle * kDegToRad;
    c[i] = amplitude * std::cos(r);
    s[i] = i < 2 ? amplitude * std::sin(r) : 0;
  }
  const double x = c[0] + c[1];
  const double y = s[0] + s[1];
  const double k = c[2];
  const double o = c[3];
  double p;
  if (x == 0) {
    p = y >= 0 ? 1.5707963267948966 : 4.71238898038469;
  } else {
    p = std::atan(y / x);
    if (x < 0) p += 3.141592653589793;
    if (y < 0 && x > 0) p += 6.283185307179586;
  }
  const double r = std::hypot(x, y);
  const double t4 = t.F4 * r * r * std::cos(2 * p + t.f4 * kDegToRad);
  const double t6 = t.F6 * r * r * r * std::cos(3 * p + t.f6 * kDegToRad);
  return t.meanLevel + x + k + o + t4 + t6 + t.seasonal;
}

double CTideEngine::GetHeight(int dayOfYear, int year, double secondsOfDay,
                              const CTidalPort* port) {
  DayTerms terms;
  if (!PrepareDay(dayOfYear, year, port, &terms)) return DBL_MAX;
  return Bounded(HeightAt(terms, secondsOfDay));
}

// ---------------------------------------------------------------------------
// Moon phases.

const std::vector<int>& CTideEngine::NeighbourSprings(int year) {
  const int slot = year < m_year ? 0 : 1;
  if (m_neighbourYear[slot] != year) {
    m_neighbourYear[slot] = year;
    m_neighbourSprings[slot].clear();
    std::vector<uint8_t> bytes = ReadFileBytes("MOON", year);
    ForEachRecord(bytes, tidefile::kMoonRecordSize, [&](uint8_t* rec) {
      AppendSpringDates(DecodeMoonRecord(rec), &m_neighbourSprings[slot]);
    });
    std::sort(m_neighbourSprings[slot].begin(), m_neighbourSprings[slot].end());
  }
  return m_neighbourSprings[slot];
}

bool CTideEngine::DaysFromSprings(int n, int* days) {
  std::vector<int> list = m_springDates;
  if (list.empty() || n < list.front()) {
    const auto& before = NeighbourSprings(m_year - 1);
    list.insert(list.end(), before.begin(), before.end());
  }
  if (list.empty() || n > *std::max_element(list.begin(), list.end())) {
    const auto& after = NeighbourSprings(m_year + 1);
    list.insert(list.end(), after.begin(), after.end());
  }
  if (list.empty()) return false;
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());

  int previous, next;
  if (n < list.front()) {
    // Springs follow each other every half synodic month.
    const double k = std::ceil((list.front() - n) / kHalfSynodicMonth);
    previous = static_cast<int>(std::lround(list.front() - k * kHalfSynodicMonth));
    next = static_cast<int>(std::lround(list.front() - (k - 1) * kHalfSynodicMonth));
    if (previous > n) previous = n;
  } else if (n > list.back()) {
    const double k = std::floor((n - list.back()) / kHalfSynodicMonth);
    previous = static_cast<int>(std::lround(list.back() + k * kHalfSynodicMonth));
    next = static_cast<int>(std::lround(list.back() + (k + 1) * kHalfSynodicMonth));
    if (previous > n) previous = n;
    if (next < n) next = n;
  } else {
    size_t i = 1;
    while (i < list.size() && list[i] < n) ++i;
    if (list.size() == 1) {
      *days = 0;
      return true;
    }
    previous = list[i - 1];
    next = list[i];
  }
  const int a = n - previous;
  const int b = next - n;
  *days = a < b ? std::min(a, 7) : -std::min(b, 7);
  return true;
}

int CTideEngine::GetDaysFromMoonPhase(int dayOfYear, int year) {
  int days = 0;
  if (!DaysFromSprings(DayOfYearToDayNumber(dayOfYear, year), &days)) return 0;
  return days;
}

int CTideEngine::GetMoonPhase(int day, int month, int year) const {
  for (const MoonPhaseDef& m : m_moonPhases)
    for (int k = 0; k < 4; ++k)
      if (m.phase[k].day == day && m.phase[k].month == month && m.phase[k].year == year)
        return k + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The curve.

void CTideEngine::ComputePortCurve(CTidalPort* port) {
  if (!port || !port->m_heights.empty()) return;
  port->m_hiLows.clear();
  const size_t count = 1 + static_cast<size_t>((m_periodEnd - m_periodStart) / 60);
  port->m_curveStart = m_periodStart;
  port->m_heights.assign(count, std::numeric_limits<float>::quiet_NaN());
  port->m_hiLows.reserve(1500);

  int doy = 0, year = 0;
  double seconds = 0;
  TimeValueToDayOfYear(m_periodStart, &doy, &year, &seconds);
  int daysInYear = GetDaysInYear(year);
  DayTerms terms;
  bool valid = PrepareDay(doy, year, port, &terms);

  double w[7];
  for (double& v : w) v = DBL_MAX;
  for (size_t i = 0; i < count; ++i) {
    if (seconds >= 86400) {
      seconds -= 86400;
      if (++doy > daysInYear) {
        doy = 1;
        ++year;
        daysInYear = GetDaysInYear(year);
      }
      valid = PrepareDay(doy, year, port, &terms);
    }
    const double h = valid ? Bounded(HeightAt(terms, seconds)) : DBL_MAX;
    if (h != DBL_MAX) port->m_heights[i] = static_cast<float>(h);
    seconds += 60;

    for (int k = 6; k > 0; --k) w[k] = w[k - 1];
    w[0] = h;
    if (i < 6) continue;
    if (const char type = TideTurnAtMiddle(w))
      port->m_hiLows.push_back({port->GetSampleTime(i) - 180, w[3], type});
  }
  port->m_hiLows.shrink_to_fit();
}

void CTideEngine::ScanHiLows(const CTidalPort* port, double from, double to,
                             std::vector<HiLowDef>* out) {
  // The minutes of the curve's grid (the loaded year's 00:00 on), each
  // tested with the three minutes either side as the curve tests it.
  const double first = m_periodStart + std::ceil((from - m_periodStart) / 60) * 60;
  if (!(first < to)) return;
  const auto heightAt = [&](double t) {
    int doy = 0, year = 0;
    double seconds = 0;
    TimeValueToDayOfYear(t, &doy, &year, &seconds);
    return GetHeight(doy, year, seconds, port);
  };
  double w[7];
  for (int k = 0; k < 7; ++k) w[k] = heightAt(first + 180 - 60 * k);
  for (double t = first; t < to; t += 60) {
    if (const char type = TideTurnAtMiddle(w)) out->push_back({t, w[3], type});
    for (int k = 6; k > 0; --k) w[k] = w[k - 1];
    w[0] = heightAt(t + 240);
  }
}

std::vector<HiLowDef> CTideEngine::HiLowsBetween(CTidalPort* port, double portFrom, double portTo) {
  std::vector<HiLowDef> events;
  if (!port || !(portFrom < portTo)) return events;
  ComputePortCurve(port);
  // The curve tests the minutes from its fourth to its fourth last.
  const size_t count = port->GetSampleCount();
  const double curveFirst = count >= 7 ? port->GetSampleTime(3) : m_periodEnd;
  const double curveLast = count >= 7 ? port->GetSampleTime(count - 4) : m_periodEnd;
  if (portFrom < curveFirst) ScanHiLows(port, portFrom, std::min(portTo, curveFirst), &events);
  for (const HiLowDef& e : port->GetHiLows())
    if (e.time >= portFrom && e.time < portTo) events.push_back(e);
  if (portTo > curveLast + 60)
    ScanHiLows(port, std::max(portFrom, curveLast + 60), portTo, &events);
  return events;
}

void CTideEngine::DataSpanUTC(const CTidalPort* port, double* utcFrom, double* utcTo) {
  double from = m_periodStart, to = m_periodEnd;
  if (port) {
    CTideEngine* before = AdjacentYear(m_year - 1);
    if (before && AdjacentPort(before, *port)) from = before->m_periodStart;
    CTideEngine* after = AdjacentYear(m_year + 1);
    if (after && AdjacentPort(after, *port)) to = after->m_periodEnd;
  }
  const double zone = port ? port->m_zone : 0.0;
  *utcFrom = from + zone;
  *utcTo = to + zone;
}

std::string CTideEngine::DataEndText(const CTidalPort* port, double utcFrom, double utcTo) {
  if (!port || m_year == 0) return std::string();
  double first = 0, last = 0;
  DataSpanUTC(port, &first, &last);
  const auto shown = [this](double utc) {
    int day = 0, year = 0;
    double seconds = 0;
    TimeValueToDayOfYear(UTCToDisplay(utc), &day, &year, &seconds);
    const long minutes = std::lround(seconds / 60);
    return Format("%s %02ld:%02ld", FormatDayOfYear(day, year, 1).c_str(), minutes / 60,
                  minutes % 60);
  };
  // The year whose files are missing: that of the port's standard time
  // beyond the edge.
  const auto yearOf = [port](double utc) {
    int day = 0, year = 0;
    TimeValueToDayOfYear(utc - port->m_zone, &day, &year);
    return year;
  };
  std::string text;
  if (utcFrom < first)
    text = Format("No tide data before %s: the tide files for %d are not installed.",
                  shown(first).c_str(), yearOf(first - 1));
  if (utcTo > last) {
    if (!text.empty()) text += " ";
    text += Format("No tide data from %s: the tide files for %d are not installed.",
                   shown(last).c_str(), yearOf(last));
  }
  return text;
}

// ---------------------------------------------------------------------------
// Time zones.

int CTideEngine::GetLocalBias() const { return GetLocalBias(m_timeUTC); }

int CTideEngine::GetLocalBias(double utcTime) const {
  switch (m_daylightSavingMode) {
    case DST_MODE_OFF:
      return localzone::StandardState(utcTime).bias;
    case DST_MODE_ON:
      return localzone::DaylightState(utcTime).bias;
    default:
      return localzone::StateAt(utcTime).bias;
  }
}

const CTidalPort* CTideEngine::ShownPort() const {
  return m_currentPort >= 0 && m_currentPort < GetPortCount() ? m_ports[m_currentPort] : nullptr;
}

const CPortClock& CTideEngine::PortClock(const CTidalPort& port) const {
  const std::string key = port.m_country + "\n" + std::to_string(std::lround(port.m_zone)) + "\n" +
                          std::to_string(m_year);
  if (key != m_portClockKey) {
    m_portClock.Load(port.m_country, port.m_zone, m_year);
    m_portClockKey = key;
  }
  return m_portClock;
}

int CTideEngine::PortShift(double utcTime) const {
  if (m_daylightSavingMode == DST_MODE_ON) return 3600;
  if (m_daylightSavingMode != DST_MODE_AUTO) return 0;
  const CTidalPort* port = ShownPort();
  return port ? PortClock(*port).ShiftAt(utcTime - port->m_zone) : 0;
}

int CTideEngine::OffsetAt(double utcTime) const {
  switch (m_timeZoneMode) {
    case TZ_MODE_LOCAL:
      return -GetLocalBias(utcTime);
    case TZ_MODE_PORT: {
      const CTidalPort* port = ShownPort();
      return -static_cast<int>(std::lround(port ? port->m_zone : 0.0)) + PortShift(utcTime);
    }
    default:
      return 0;
  }
}

TideClockDef CTideEngine::ClockAt(double utcTime) const {
  TideClockDef clock;
  clock.offset = OffsetAt(utcTime);
  if (m_timeZoneMode == TZ_MODE_LOCAL) {
    const localzone::ZoneState state =
        m_daylightSavingMode == DST_MODE_OFF  ? localzone::StandardState(utcTime)
        : m_daylightSavingMode == DST_MODE_ON ? localzone::DaylightState(utcTime)
                                              : localzone::StateAt(utcTime);
    const std::string offsetText = TideZoneOffsetText(-clock.offset);
    // A zone known by its offset alone ("+11", "+1030") is written as the
    // ports' zones are; a form the zone does not keep (daylight saving On
    // where there is none) says what it is.
    const bool lettered =
        !state.name.empty() && std::isalpha(static_cast<unsigned char>(state.name[0]));
    if (!state.kept)
      clock.name = offsetText + " (" +
                   (lettered ? state.name
                             : TideZoneOffsetText(state.bias + (state.daylight ? 3600 : -3600))) +
                   (state.daylight ? " with 1 hr DST)" : " without DST)");
    else
      clock.name = lettered ? state.name : offsetText;
  } else if (m_timeZoneMode == TZ_MODE_PORT) {
    const CTidalPort* port = ShownPort();
    // The port's own zone, daylight saving added when it is on, or the
    // clock its rules keep then.
    clock.name = TideZoneOffsetText(-clock.offset);
    if (m_daylightSavingMode == DST_MODE_ON) {
      clock.name += " (with 1 hr DST)";
    } else if (m_daylightSavingMode == DST_MODE_AUTO && port) {
      const CPortClock& rules = PortClock(*port);
      const int shift = PortShift(utcTime);
      if (!rules.IsKnown())
        clock.name += " (summer time not known)";
      else if (shift != 0)
        clock.name += std::string(" (") + rules.ShiftName(shift) + ")";
    }
  } else {
    clock.name = "UTC";
  }
  if (clock.name == "GMT Daylight Time") clock.name = "BST";
  return clock;
}

std::vector<TideClockSpanDef> CTideEngine::ClocksBetween(double utcFrom, double utcTo) const {
  std::vector<TideClockSpanDef> spans;
  if (!(utcTo >= utcFrom)) return spans;
  // Clocks change at most a few times a year, on whole minutes: looked for
  // an hour at a time, each change then found to the second.
  constexpr double kProbe = 3600;
  double from = utcFrom;
  int offset = OffsetAt(from);
  for (double t = from; t < utcTo;) {
    const double next = std::min(t + kProbe, utcTo);
    if (OffsetAt(next) == offset) {
      t = next;
      continue;
    }
    double same = t, other = next;  // offset at same, another at other
    while (other - same > 1) {
      const double mid = std::floor((same + other) / 2);
      if (mid <= same) break;
      (OffsetAt(mid) == offset ? same : other) = mid;
    }
    spans.push_back({from, other, ClockAt(from)});
    from = other;
    offset = OffsetAt(from);
    t = other;
  }
  spans.push_back({from, utcTo, ClockAt(from)});
  return spans;
}

std::string CTideEngine::ClocksText(double utcFrom, double utcTo) const {
  const std::vector<TideClockSpanDef> spans = ClocksBetween(utcFrom, utcTo);
  if (spans.empty()) return ClockAt(utcFrom).name;
  std::string text = spans.front().clock.name;
  for (size_t i = 1; i < spans.size(); ++i) {
    int day = 0, year = 0;
    double seconds = 0;
    TimeValueToDayOfYear(spans[i].from + spans[i].clock.offset, &day, &year, &seconds);
    const long minutes = std::lround(seconds / 60);
    text += Format(", then %s from %s %02ld:%02ld", spans[i].clock.name.c_str(),
                   FormatDayOfYear(day, year, 1).substr(0, 6).c_str(), minutes / 60, minutes % 60);
  }
  return text;
}

void CTideEngine::DayShown(int dayOfYear, int year, double* utcFrom, double* utcTo) const {
  // The first moment the clock reads a midnight or later: clocks are less
  // than 16 hours from UTC, and go back only within a day, so the moments
  // before it read earlier and those after it read later.
  const auto firstMoment = [this](double midnight) {
    double before = midnight - 16 * 3600, after = midnight + 16 * 3600;
    while (after - before > 1) {
      const double mid = std::floor((before + after) / 2);
      (UTCToDisplay(mid) < midnight ? before : after) = mid;
    }
    return after;
  };
  const double midnight = DayOfYearToTimeValue(dayOfYear, year, 0);
  *utcFrom = firstMoment(midnight);
  *utcTo = firstMoment(midnight + 86400);
}

double CTideEngine::UTCToDisplay(double t) const { return t + OffsetAt(t); }

double CTideEngine::DisplayToUTC(double t) const {
  switch (m_timeZoneMode) {
    case TZ_MODE_LOCAL: {
      // The bias of the moment itself: first guessed from the local time,
      // then taken at the UTC moment that guess gives.
      double u = t + GetLocalBias(t);
      return t + GetLocalBias(u);
    }
    case TZ_MODE_PORT: {
      const CTidalPort* port = ShownPort();
      const double standard = t + (port ? port->m_zone : 0.0);
      // The port's shift likewise: guessed at the standard time, then taken
      // at the moment that guess gives.
      return standard - PortShift(standard - PortShift(standard));
    }
    default:
      return t;
  }
}

bool CTideEngine::IsReadTwice(double utcTime) const {
  const int offset = OffsetAt(utcTime);
  const double reading = utcTime + offset;
  // Any other offset kept within a few hours that reads the same time at
  // its own moment.
  for (const TideClockSpanDef& span : ClocksBetween(utcTime - 4 * 3600, utcTime + 4 * 3600)) {
    const int other = span.clock.offset;
    if (other != offset && OffsetAt(reading - other) == other) return true;
  }
  return false;
}

void CTideEngine::SetTimeZoneMode(int mode) {
  m_timeZoneMode = mode;
  SetDaylightSavingMode(m_daylightSavingMode);
}

void CTideEngine::SetDaylightSavingMode(int mode) {
  if (m_timeZoneMode == TZ_MODE_LOCAL)
    m_daylightSavingMode = mode;
  else if (m_timeZoneMode == TZ_MODE_PORT)
    m_daylightSavingMode = mode;
  else
    m_daylightSavingMode = DST_MODE_OFF;
  m_timeDisplay = UTCToDisplay(m_timeUTC);
}

void CTideEngine::SaveTimeZoneSettings() const {
  CSettingsStore store;
  const char* tz = m_timeZoneMode == TZ_MODE_LOCAL  ? "Local"
                   : m_timeZoneMode == TZ_MODE_PORT ? "Port"
                                                    : "UTC";
  const char* dst = m_daylightSavingMode == DST_MODE_OFF  ? "Off"
                    : m_daylightSavingMode == DST_MODE_ON ? "On"
                                                          : "Auto";
  CSettingsStore::WriteString(kTideEngineSection, "TimeZoneMode", tz);
  CSettingsStore::WriteString(kTideEngineSection, "DaylightSavingMode", dst);
}

void CTideEngine::SetTimeUTC(double t) {
  t = std::clamp(t, m_periodStart, m_periodEnd);
  m_timeUTC = t;
  m_timeDisplay = UTCToDisplay(t);
}

void CTideEngine::SetTimeDisplay(double t) {
  m_timeDisplay = t;
  m_timeUTC = DisplayToUTC(t);
  if (m_timeUTC < m_periodStart)
    SetTimeUTC(m_periodStart);
  else if (m_timeUTC > m_periodEnd)
    SetTimeUTC(m_periodEnd);
}

std::string CTideEngine::GetTimeZoneText() const { return ClockAt(m_timeUTC).name; }

void CTideEngine::SetTimeZoneModeKeepingTimeShown(int mode) {
  const double shown = m_timeDisplay;
  SetTimeZoneMode(mode);
  SetTimeDisplay(shown);
}

void CTideEngine::SetDaylightSavingModeKeepingTimeShown(int mode) {
  const double shown = m_timeDisplay;
  SetDaylightSavingMode(mode);
  SetTimeDisplay(shown);
}

void CTideEngine::RestoreDefaultSettings() {
  m_displayPorts = false;
  SetTimeZoneMode(TZ_MODE_UTC);
  SetDaylightSavingMode(DST_MODE_AUTO);
  CSettingsStore store;
  CSettingsStore::WriteBool(kTideEngineSection, "DisplayPorts", 0);
  // The values a first start reads (in UTC the engine itself keeps no
  // daylight saving).
  CSettingsStore::WriteString(kTideEngineSection, "TimeZoneMode", "UTC");
  CSettingsStore::WriteString(kTideEngineSection, "DaylightSavingMode", "Auto");
}

void CTideEngine::ToggleDisplayPorts() {
  m_displayPorts = !m_displayPorts;
  CSettingsStore store;
  CSettingsStore::WriteBool(kTideEngineSection, "DisplayPorts", m_displayPorts ? 1 : 0);
}

std::string TideZoneOffsetText(double utcMinusLocal) {
  return FormatUtcOffsetText(-std::llround(utcMinusLocal / 60.0));
}
