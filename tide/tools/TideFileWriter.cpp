/*
 * Turns station constants and computed astronomy into the fixed-layout binary files of a tide
 * year. ReadStationsCsv fills the station list; WriteYear then converts each station with
 * PortFromStation, builds the daily factors and moon phases, passes them through the Encode
 * functions and hands the records to WriteRecords. WritePortNames writes the port list separately,
 * once for all years. The records carry no field names or separators, so the order of the Put
 * calls and the padding offsets are the file format.
 */
#include "tide/tools/TideFileWriter.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/DateTime.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "tide/tools/TideAstronomy.h"

namespace tidewriter {
namespace {

using tideastro::Constituent;

double Norm(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// The byte layout comes from CByteWriter, which keeps the doubles consistent with the integers
// written by PutInt.
void PutDouble(std::vector<uint8_t>* out, double v) {
  CByteWriter w;
  w.PutDouble(v);
  out->insert(out->end(), w.Bytes().begin(), w.Bytes().end());
}

void PutInt(std::vector<uint8_t>* out, int32_t v) {
  CByteWriter w;
  w.PutI32(v);
  out->insert(out->end(), w.Bytes().begin(), w.Bytes().end());
}

// Angle (degrees, as the engine reads it: minus the phase of the combined
// phasor) and factor of a constituent with its folded companion.
void Combined(Constituent parent, Constituent folded, double jd, double* angle, double* factor) {
  const double rad = M_PI / 180.0;
  const tideastro::Argument p = tideastro::ArgumentAt(parent, jd);
  // Each constituent is a phasor with its node factor as length, the folded one scaled by its
  // equilibrium ratio. With both node factors at 1, S2 and K2 in step give 1 + 0.272 = 1.272, and
  // in opposition 0.728.
  std::complex<double> c = std::polar(p.f, (p.v + p.u) * rad);
  const tideastro::Argument q = tideastro::ArgumentAt(folded, jd);
  c += std::polar(tideastro::EquilibriumRatio(folded) * q.f, (q.v + q.u) * rad);
  *factor = std::abs(c);
  *angle = Norm(-std::arg(c) / rad);
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields nothing after a final comma, so the empty last field is added by hand: "a,b,"
  // gives three fields. Quotes have no special meaning, so a comma inside them still splits.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

}  // namespace

// Appends width + 1 bytes: the text cut or zero-filled to width, each byte complemented, then a
// plain zero. 'A' (65) is stored as 190 and the filling as 255. The width counts Windows-1252
// bytes, which is why the conversion from UTF-8 comes first.
void PutTextField(std::vector<uint8_t>* out, const std::string& textUtf8, size_t width) {
  std::string bytes = text::Utf8ToCp1252(textUtf8);
  bytes.resize(width, '\0');
  for (char ch : bytes) out->push_back(static_cast<uint8_t>(255 - static_cast<uint8_t>(ch)));
  out->push_back(0);
}

std::vector<uint8_t> EncodeTafRecord(const TidalFactorDef& f) {
  std::vector<uint8_t> r;
  for (double v :
       {f.m2Angle, f.m2Factor, f.s2Angle, f.s2Factor, f.k1Angle, f.k1Factor, f.o1Angle, f.o1Factor})
    PutDouble(&r, v);
  return r;
}

std::vector<uint8_t> EncodeMoonRecord(const MoonPhaseDef& m) {
  std::vector<uint8_t> r;
  for (const MoonPhaseTimeDef& p : m.phase)
    for (int32_t v : {p.year, p.month, p.day, p.hour, p.minute}) PutInt(&r, v);
  return r;
}

// The resize calls place what follows at fixed offsets, filling the gaps with zeros. f4 and F4,
// like f6 and F6, are different fields, the phase and the factor of a shallow-water term.
std::vector<uint8_t> EncodePortRecord(const PortRecord& p) {
  std::vector<uint8_t> r;
  PutTextField(&r, p.number, tidefile::kPortNumberWidth);
  PutTextField(&r, p.name, tidefile::kPortNameWidth);
  PutTextField(&r, p.country, tidefile::kCountryWidth);
  r.resize(tidefile::kPortDoublesOffset, 0);
  for (double v : {p.longitude, p.latitude, p.z0, p.gM2, p.hM2, p.gS2, p.hS2, p.gK1, p.hK1, p.gO1,
                   p.hO1, p.f4, p.F4, p.f6, p.F6})
    PutDouble(&r, v);
  PutInt(&r, p.zone);
  r.resize(tidefile::kPortRecordSize, 0);
  return r;
}

std::vector<uint8_t> EncodeTableVIRecord(const std::string& number, int32_t daysToSprings,
                                         double averageLevel, const double levels[8]) {
  std::vector<uint8_t> r;
  PutTextField(&r, number, tidefile::kPortNumberWidth);
  // Zeros after the number bring the integer to byte 12, whatever the width of the text field.
  r.resize(12, 0);
  PutInt(&r, daysToSprings);
  PutDouble(&r, averageLevel);
  for (int i = 0; i < 8; ++i) PutDouble(&r, levels[i]);
  return r;
}

std::vector<uint8_t> EncodeSeasonalRecord(const std::string& first, const std::string& last,
                                          const double values[13]) {
  std::vector<uint8_t> r;
  PutTextField(&r, first, tidefile::kPortNumberWidth);
  PutTextField(&r, last, tidefile::kPortNumberWidth);
  r.resize(tidefile::kMonthlyOffset, 0);
  for (int i = 0; i < 13; ++i) PutDouble(&r, values[i]);
  return r;
}

// Uses the seasonal layout, with the tag in the place of the second port number.
std::vector<uint8_t> EncodeConstituentRecord(const std::string& number, const std::string& tag,
                                             const double values[13]) {
  return EncodeSeasonalRecord(number, tag, values);
}

// Records are joined without header or count; an empty list asks for a file of zero bytes.
bool WriteRecords(const std::string& path, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return SaveFileAtomic(path, bytes);
}

PortRecord PortFromStation(const StationConstants& s) {
  PortRecord p;
  p.number = s.number;
  p.name = s.name;
  p.country = s.country;
  p.longitude = s.longitude;
  p.latitude = s.latitude;
  p.z0 = s.z0;
  p.zone = s.zone;
  // The zone is written as hours and minutes in one number: 530 is 5.5 hours. Division and
  // remainder both truncate toward zero, so -330 gives -3 - 0.5 = -3.5.
  const double zoneHours = (s.zone / 100) + (s.zone % 100) / 60.0;
  // Refers a phase to a clock that is zoneHours behind: an M2 phase of 10 with zone 100 becomes 10
  // - 28.98, that is 341.02 degrees.
  auto lag = [zoneHours](double g, Constituent c) {
    return Norm(g - tideastro::Speed(c) * zoneHours);
  };
  p.gM2 = lag(s.gM2, tideastro::kM2);
  p.hM2 = s.hM2;
  p.gS2 = lag(s.gS2, tideastro::kS2);
  p.hS2 = s.hS2;
  p.gK1 = lag(s.gK1, tideastro::kK1);
  p.hK1 = s.hK1;
  p.gO1 = lag(s.gO1, tideastro::kO1);
  p.hO1 = s.hO1;
  // M4 is stored relative to M2, as a factor on its squared amplitude and a phase beyond twice its
  // own: amplitudes 2 and 0.1 give F4 = 0.025. Without a positive M2 there is nothing to divide
  // by, and the fields keep their initial values.
  if (s.hM2 > 0 && s.hM4 > 0) {
    p.F4 = s.hM4 / (s.hM2 * s.hM2);
    p.f4 = Norm(lag(s.gM4, tideastro::kM4) - 2 * p.gM2);
  }
  if (s.hM2 > 0 && s.hM6 > 0) {
    p.F6 = s.hM6 / (s.hM2 * s.hM2 * s.hM2);
    // Both phases must already be in zone time, so p.gM2 has to be set before this; the zone shift
    // then cancels, as M6 runs at three times the speed of M2.
    p.f6 = Norm(lag(s.gM6, tideastro::kM6) - 3 * p.gM2);
  }
  return p;
}

std::vector<TidalFactorDef> BuildDailyFactors(int year) {
  std::vector<TidalFactorDef> out;
  const int days = GetDaysInYear(year);
  const double jd0 = tideastro::JulianDay(year, 1, 1, 0.0);
  // The bound is inclusive, so a year of 365 days gets 366 records, the last for 0:00 UT on 1
  // January of the next year. Records hold no date; their position is the day.
  for (int d = 0; d <= days; ++d) {
    const double jd = jd0 + d;
    TidalFactorDef f{};
    Combined(tideastro::kM2, tideastro::kN2, jd, &f.m2Angle, &f.m2Factor);
    Combined(tideastro::kS2, tideastro::kK2, jd, &f.s2Angle, &f.s2Factor);
    Combined(tideastro::kK1, tideastro::kP1, jd, &f.k1Angle, &f.k1Factor);
    Combined(tideastro::kO1, tideastro::kQ1, jd, &f.o1Angle, &f.o1Factor);
    out.push_back(f);
  }
  return out;
}

std::vector<MoonPhaseDef> BuildMoonPhases(int year) {
  std::vector<MoonPhaseDef> out;
  // About 12.3685 lunations make a year. Starting two early and trying 16 covers the year despite
  // the estimate: 2024 gives 296 - 2 = 294, so 294 to 309 are tried.
  const int k0 = static_cast<int>(std::floor((year - 2000) * 12.3685)) - 2;
  for (int k = k0; k < k0 + 16; ++k) {
    MoonPhaseDef m{};
    bool inYear = false;
    for (int ph = 0; ph < 4; ++ph) {
      // Rounded to the minute.
      const double jd = std::round(tideastro::MoonPhaseJulianDay(k, ph) * 1440.0) / 1440.0;
      int y = 0, mo = 0, d = 0;
      double hours = 0;
      tideastro::CalendarFromJulianDay(jd, &y, &mo, &d, &hours);
      // The Julian day was rounded before the calendar split, so a time just before midnight moves
      // to the next day instead of giving hour 24. Rounding again removes the floating-point
      // remainder, which truncation could turn into a minute too few.
      const int minutes = static_cast<int>(std::lround(hours * 60));
      m.phase[ph] = {y, mo, d, minutes / 60, minutes % 60};
      inYear = inYear || y == year;
    }
    // A lunation is kept whole if one of its phases falls in the year, so records can hold dates
    // of a neighbouring year. Lunation 296 begins in December 2023 but belongs to 2024 too through
    // its last quarter in early January.
    if (inYear) out.push_back(m);
  }
  return out;
}

bool WriteYear(const std::string& folder, int year, const std::vector<StationConstants>& stations,
               std::string* error) {
  auto name = [&](const char* kind) {
    // Only the last two digits enter the name, for example TAF24.DAT for 2024, so years a century
    // apart need different folders.
    return folder + Format("%s%02d.%s", kind, year % 100, "DAT");
  };
  std::vector<std::vector<uint8_t>> taf, moon, ports;
  for (const TidalFactorDef& f : BuildDailyFactors(year)) taf.push_back(EncodeTafRecord(f));
  for (const MoonPhaseDef& m : BuildMoonPhases(year)) moon.push_back(EncodeMoonRecord(m));
  for (const StationConstants& s : stations) ports.push_back(EncodePortRecord(PortFromStation(s)));
  const std::vector<std::vector<uint8_t>> none;
  // The chain stops at the first failure, and files already written stay. The last four files are
  // written without records.
  bool ok = WriteRecords(name("TAF"), taf) && WriteRecords(name("MOON"), moon) &&
            WriteRecords(name("Ports"), ports) && WriteRecords(name("TableVI"), none) &&
            WriteRecords(name("Seasonal"), none) && WriteRecords(name("M2"), none) &&
            WriteRecords(name("S2"), none);
  if (!ok && error)
    *error = "cannot write the tide files of " + std::to_string(year) + " in " + folder;
  return ok;
}

// Appends to *out without clearing it, and stations read before a bad line remain there when it
// returns false.
bool ReadStationsCsv(const std::string& path, std::vector<StationConstants>* out,
                     std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::string line;
  bool header = false;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither empty nor a comment is taken as the header and skipped,
    // whatever it holds.
    if (!header) {
      header = true;
      continue;
    }
    std::vector<std::string> f = SplitCsv(line);
    // Empty fields count, including a last one after a trailing comma, so a station without M4 or
    // M6 still needs all its commas.
    if (f.size() != 19) {
      if (error) *error = Format("%s:%d: 19 fields expected", path.c_str(), lineNo);
      return false;
    }
    auto num = [&](int i) { return text::ParseDouble(f[i].c_str()); };
    StationConstants s;
    s.number = f[0];
    s.name = f[1];
    s.country = f[2];
    s.longitude = num(3);
    s.latitude = num(4);
    s.zone = std::atoi(f[5].c_str());
    s.z0 = num(6);
    // From here on the columns come in pairs, amplitude before phase.
    s.hM2 = num(7), s.gM2 = num(8), s.hS2 = num(9), s.gS2 = num(10);
    s.hK1 = num(11), s.gK1 = num(12), s.hO1 = num(13), s.gO1 = num(14);
    s.hM4 = num(15), s.gM4 = num(16), s.hM6 = num(17), s.gM6 = num(18);
    out->push_back(s);
  }
  return true;
}

bool WritePortNames(const std::string& path, const std::vector<StationConstants>& stations) {
  std::string textOut;
  for (const StationConstants& s : stations)
    textOut += s.number + "," + text::Utf8ToCp1252(s.name) + "\r\n";
  return SaveFileAtomic(path, textOut);
}

}  // namespace tidewriter
