#pragma once
// Writes tide data files: record encoders for each of the seven kinds, and a
// builder that makes a year's files from port harmonic constants.
//
// Daily angles and factors are taken at 00:00 UTC of each day, one record
// more than the year has days. N2, K2, P1 and Q1 are folded into M2, S2, K1
// and O1 at their equilibrium ratios with the parent's phase lag, as daily
// tables do; a port's phase lags are referred to its zone (g = G - speed x
// zone hours, UTC = port time + zone), its shallow-water constants come from
// M4 and M6: F4 = H(M4)/H(M2)^2, f4 = g(M4) - 2 g(M2), F6 and f6 likewise.
#include <cstdint>
#include <string>
#include <vector>

#include "tide/TideFiles.h"

namespace tidewriter {

// A port as its Ports record holds it (texts in UTF-8).
struct PortRecord {
  std::string number, name, country;
  double longitude = 0, latitude = 0;  // degrees
  double z0 = 0;
  double gM2 = 0, hM2 = 0, gS2 = 0, hS2 = 0, gK1 = 0, hK1 = 0, gO1 = 0, hO1 = 0;
  double f4 = 0, F4 = 0, f6 = 0, F6 = 0;
  int32_t zone = 0;  // hhmm
};

std::vector<uint8_t> EncodeTafRecord(const TidalFactorDef& f);
std::vector<uint8_t> EncodeMoonRecord(const MoonPhaseDef& m);
std::vector<uint8_t> EncodePortRecord(const PortRecord& p);
std::vector<uint8_t> EncodeTableVIRecord(const std::string& number, int32_t daysToSprings,
                                         double averageLevel, const double levels[8]);
std::vector<uint8_t> EncodeSeasonalRecord(const std::string& first, const std::string& last,
                                          const double values[13]);
std::vector<uint8_t> EncodeConstituentRecord(const std::string& number, const std::string& tag,
                                             const double values[13]);
// A complemented text field of width bytes followed by its plain terminator.
void PutTextField(std::vector<uint8_t>* out, const std::string& text, size_t width);

// Writes the records one after another (atomically); false on failure.
bool WriteRecords(const std::string& path, const std::vector<std::vector<uint8_t>>& records);

// Published constants of a station: amplitudes (metres) and Greenwich phase
// lags (degrees, UTC) of the constituents used.
struct StationConstants {
  std::string number, name, country;
  double longitude = 0, latitude = 0;
  int32_t zone = 0;  // hhmm, UTC = port time + zone
  double z0 = 0;     // mean sea level above chart datum
  double hM2 = 0, gM2 = 0, hS2 = 0, gS2 = 0, hK1 = 0, gK1 = 0, hO1 = 0, gO1 = 0;
  double hM4 = 0, gM4 = 0, hM6 = 0, gM6 = 0;
};

// The port record: lags referred to the zone, shallow-water constants.
PortRecord PortFromStation(const StationConstants& s);
// One record per day of the year at 00:00 UTC, and one for 1 January next.
std::vector<TidalFactorDef> BuildDailyFactors(int year);
// Every lunation with a phase in the year (times UTC).
std::vector<MoonPhaseDef> BuildMoonPhases(int year);
// Writes TAF, MOON, Ports and empty TableVI, Seasonal, M2 and S2 files for
// the year into folder (ending in '/'); false on failure.
bool WriteYear(const std::string& folder, int year, const std::vector<StationConstants>& stations,
               std::string* error = nullptr);
// Reads stations from a CSV file: '#' lines are comments; a header line
// "number,name,country,longitude,latitude,zone,z0,M2_H,M2_G,S2_H,S2_G,K1_H,K1_G,O1_H,O1_G,
// M4_H,M4_G,M6_H,M6_G" then one line per station.
bool ReadStationsCsv(const std::string& path, std::vector<StationConstants>* out,
                     std::string* error);
// "number,name" lines of PortNames.Csv.
bool WritePortNames(const std::string& path, const std::vector<StationConstants>& stations);

}  // namespace tidewriter
