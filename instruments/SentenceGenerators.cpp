// The sentence generators of COruk: GLL, GGA, RMC, GSA and VTG built from
// values, each closed with its checksum and CR LF. The blanks inside the
// patterns are part of the sentences the program has always sent.
#include <cmath>

#include "foundation/AngleFormat.h"
#include "foundation/DateTime.h"
#include "foundation/NoValue.h"
#include "instruments/Oruk.h"
#include "platform/core/Text.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

// hhmmss.sss of the time of day of a time value.
std::string TimeText(double time) {
  double t = std::fmod(time, kSecondsPerDay);
  if (t < 0.0) t += kSecondsPerDay;
  std::string s = FormatTimeValue(t, 2);
  std::string out;
  for (char c : s)
    if (c != ':' && c != ' ') out += c;
  return out;
}

// Degrees and decimal minutes without unit signs, then ',' and the
// hemisphere letter: 5030.000000,N. No value gives the two empty fields
// (","), so every later field keeps its place.
std::string PositionText(double radians, int format) {
  if (radians == kNoValue) return ",";
  std::string s = StripAngleUnits(FormatAngle(radians, format), nullptr);
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  if (out.empty()) return ",";
  out.insert(out.size() - 1, 1, ',');
  return out;
}

// ddmmyy.
std::string DateText(int dayOfYear, int year) {
  std::string s = FormatDayOfYear(dayOfYear, year, 0);
  std::string out;
  for (char c : s)
    if (c != '/') out += c;
  // dd mm yyyy: drop the two century digits.
  if (out.size() >= 8) out.erase(out.size() - 4, 2);
  return out;
}

std::string Finish(std::string sentence) {
  COruk::AddCheckSum(sentence);
  return sentence;
}

}  // namespace

std::string COruk::MakeGLL(double time, double lat, double lon, int valid) {
  return Finish(Format("$GPGLL,%s,%s,%s,%c", PositionText(lat, ANGLE_LATITUDE_DM).c_str(),
                       PositionText(lon, ANGLE_LONGITUDE_DM).c_str(), TimeText(time).c_str(),
                       valid ? 'A' : 'V'));
}

std::string COruk::MakeGGA(double time, double lat, double lon, int quality, int satellites,
                           double hdop, double altitude, double geoidalSeparation) {
  return Finish(Format("$GPGGA,%s,%s,%s,%d,%d,%.1lf,%.1lf,M,%.1lf,M,,", TimeText(time).c_str(),
                       PositionText(lat, ANGLE_LATITUDE_DM).c_str(),
                       PositionText(lon, ANGLE_LONGITUDE_DM).c_str(), quality, satellites, hdop,
                       altitude, geoidalSeparation));
}

std::string COruk::MakeRMC(double timeOfDay, int dayOfYear, int year, double lat, double lon,
                           int valid, double speed, double course, double variation) {
  // No variation known (kNoValue) leaves its two fields empty: a zero would
  // claim true and magnetic north agree.
  const std::string variationText = variation == kNoValue ? ","
                                                          : Format("%.1lf,%c", std::fabs(variation),
                                                                   variation >= 0.0 ? 'E' : 'W');
  return Finish(Format("$GPRMC,%s,%c,%s,%s,%.1lf,%.1lf,%s,%s,", TimeText(timeOfDay).c_str(),
                       valid ? 'A' : 'V', PositionText(lat, ANGLE_LATITUDE_DM).c_str(),
                       PositionText(lon, ANGLE_LONGITUDE_DM).c_str(), speed, course,
                       DateText(dayOfYear, year).c_str(), variationText.c_str()));
}

std::string COruk::MakeRMC(double dateAndTime, double lat, double lon, int valid, double speed,
                           double course, double variation) {
  int dayOfYear = 0, year = 0;
  double seconds = 0.0;
  TimeValueToDayOfYear(dateAndTime, &dayOfYear, &year, &seconds);
  return MakeRMC(dateAndTime, dayOfYear, year, lat, lon, valid, speed, course, variation);
}

std::string COruk::MakeGSA(int mode, double pdop, double hdop, double vdop) {
  return Finish(Format("$GPGSA,A,%d,,,,,,,,,,,,,%.2lf,%.2lf,%.2lf", mode, pdop, hdop, vdop));
}

std::string COruk::MakeVTG(double course, double speed) {
  return Finish(Format("$GPVTG,%.1lf,T,,,%.1lf,N,,", course, speed));
}
