/*
 * Converts distances and speeds between fixed internal units (metres, knots) and the units chosen
 * in g_ProgramOptions, and formats distances for display. DBL_MAX means "no value" and passes
 * through the conversions unchanged. The nautical mile comes from GetNauticalMile, so a conversion
 * and its reverse need the same latitude to cancel out. Unit names come from a string table
 * registered on first use. Two further functions map a folder kind to a created data folder and
 * list a folder's files.
 */
#include "foundation/AppServices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "foundation/AppInfo.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"

namespace {

// The foundation's texts: unit names and bearing reference letters.
const StringTableEntry kStrings[] = {
    {63737, "Kts"}, {63916, "MPH"}, {63917, "KPH"}, {64508, "NM"}, {63952, "M"},
    {63953, "Km"},  {63949, "T"},   {63950, "M"},   {63951, "C"},
};

// The static's initialiser runs once, even with several threads. LoadFoundationString calls this
// first so that the table is registered before the lookup.
void EnsureStrings() {
  static const bool registered =
      resources::RegisterStringTable("foundation", kStrings, sizeof kStrings / sizeof kStrings[0]);
  (void)registered;
}

// The inverse of 0.3048, so MetresToDistanceUnits undoes DistanceUnitsToMetres.
constexpr double kFeetPerMetre = 3.280839895013123;

}  // namespace

std::string LoadFoundationString(unsigned id) {
  EnsureStrings();
  return LoadResString(id);
}

// This id is not in kStrings, so "---" is used unless another table supplies the text.
std::string GetNoValueText() {
  std::string text;
  if (LoadResString(31115, &text)) return text;
  return "---";
}

int GetDataFolder(std::string& out, int kind) {
  const char* sub = nullptr;
  switch (kind) {
    case DATA_FOLDER_LOGS:
      sub = "Logs/";
      break;
    case DATA_FOLDER_ROUTES:
      sub = "Routes/";
      break;
    case DATA_FOLDER_WAYPOINTS:
      sub = "Waypoints/";
      break;
    case DATA_FOLDER_BOUNDARIES:
      sub = "Boundaries/";
      break;
    case DATA_FOLDER_DATA:
      sub = "Data/";
      break;
    case DATA_FOLDER_CORRECTIONS:
      sub = "Corrections/";
      break;
    case DATA_FOLDER_GENERAL:
      sub = "General/";
      break;
    default:
      break;
  }
  // An unlisted kind leaves out as the caller passed it, and that path is then created; an empty
  // one gives 0.
  if (sub) out = GetAppDataFolder() + sub;
  return CreateFolderPath(out);
}

// With the extension "rte", "Trip.RTE" is listed as "Trip"; without one, as "Trip.RTE". The
// extension is given without its dot, as ".rte" would match nothing.
int ListFolderFiles(const char* folder, const char* extension, std::vector<std::string>& out) {
  out.clear();
  if (!folder) return 0;
  const std::string dir = text::NormalizeSeparators(folder);
  const bool byExtension = extension && *extension;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end;
  // Stepping with an error code ends the loop on failure instead of throwing: an unreadable folder
  // gives an empty list.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    const std::string name = it->path().filename().string();
    if (!byExtension) {
      out.push_back(name);
      continue;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    if (!text::EqualsNoCase(std::string_view(name).substr(dot + 1), extension)) continue;
    out.push_back(name.substr(0, dot));
  }
  // Directory order is unspecified; sorting by bytes makes the result repeatable, with capitals
  // before small letters.
  std::sort(out.begin(), out.end());
  return static_cast<int>(out.size());
}

// Other numbers give "", while the conversions treat them as nautical miles. A new unit needs a
// case here and in both distance conversions.
std::string GetDistanceUnitsText(int unit) {
  switch (unit) {
    case 0:
      return LoadFoundationString(64508);
    case 1:
      return LoadFoundationString(63952);
    case 2:
      return LoadFoundationString(63953);
    default:
      return "";
  }
}

std::string GetSpeedUnitsText(int unit) {
  switch (unit) {
    case 0:
      return LoadFoundationString(63737);
    case 1:
      return LoadFoundationString(63916);
    case 2:
      return LoadFoundationString(63917);
    default:
      return "";
  }
}

void GetDistanceUnitsText(std::string& out, int unit) { out = GetDistanceUnitsText(unit); }
void GetSpeedUnitsText(std::string& out, int unit) { out = GetSpeedUnitsText(unit); }

// With a mile of 1852 m, 18.52 km/h gives 18520 / 1852 = 10 knots. 5280 * 0.3048 is the statute
// mile, 1609.344 m.
double SpeedUnitsToKnots(double value, const double* latitude) {
  if (value == DBL_MAX) return value;
  switch (g_ProgramOptions.nSpeedUnits) {
    case 0:
      return value;
    case 1:
      return value * 5280 * 0.3048 / GetNauticalMile(latitude);
    default:
      return value * 1000 / GetNauticalMile(latitude);
  }
}

double KnotsToSpeedUnits(double knots, const double* latitude) {
  if (knots == DBL_MAX || knots == 0.0) return knots;
  switch (g_ProgramOptions.nSpeedUnits) {
    case 0:
      return knots;
    case 1:
      return NauticalToStatuteMiles(knots, latitude);
    default:
      return knots * GetNauticalMile(latitude) * 0.001;
  }
}

// The default here is nautical miles, whereas in the speed functions it is kilometres per hour.
double DistanceUnitsToMetres(double value, const double* latitude) {
  if (value == DBL_MAX) return value;
  switch (g_ProgramOptions.nDistanceUnits) {
    case 1:
      return value * 0.3048 * 5280;
    case 2:
      return value * 1000;
    default:
      return value * GetNauticalMile(latitude);
  }
}

double MetresToDistanceUnits(double metres, const double* latitude) {
  if (metres == DBL_MAX || metres == 0.0) return metres;
  switch (g_ProgramOptions.nDistanceUnits) {
    case 1:
      // The last factor is 1 / 5280: 1609.344 m are 5280 feet, which gives 1 mile.
      return metres * kFeetPerMetre * 0.0001893939393939394;
    case 2:
      return metres * 0.001;
    default:
      return metres / GetNauticalMile(latitude);
  }
}

void FormatDistance(std::string& out, double metres, int withUnit, const double* latitude) {
  if (metres == DBL_MAX) {
    out = GetNoValueText();
    return;
  }
  double value = MetresToDistanceUnits(metres, latitude);
  // Padded to at least five characters: 1.5 with two decimals becomes " 1.50". A value of -0.004
  // first prints as "-0.00", has no digit from 1 to 9, and is printed again from 0.0.
  out = Format("%*.*lf", 5, g_ProgramOptions.nRangesDP, value);
  // A signed distance (a cross-track error) that rounds to nothing has no
  // side: never "-0.00".
  if (std::signbit(value) && out.find_first_of("123456789") == std::string::npos)
    out = Format("%*.*lf", 5, g_ProgramOptions.nRangesDP, 0.0);
  // Only the value 1 adds the unit; a missing distance has already returned without one.
  if (withUnit == 1) out += " " + GetDistanceUnitsText(g_ProgramOptions.nDistanceUnits);
}

std::string FormatDistance(double metres, int withUnit, const double* latitude) {
  std::string out;
  FormatDistance(out, metres, withUnit, latitude);
  return out;
}
