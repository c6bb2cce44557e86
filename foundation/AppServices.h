#pragma once
// Services every part of the program uses: the data sub-folders by kind, file
// lists, the unit texts and the conversions between the internal units
// (metres, knots) and the units chosen in the program options, and the
// distance text.
#include <string>
#include <vector>

// Kinds of data sub-folder under the application data folder.
enum enumDataFolder {
  DATA_FOLDER_LOGS = 0,
  DATA_FOLDER_ROUTES = 1,
  DATA_FOLDER_WAYPOINTS = 2,
  DATA_FOLDER_BOUNDARIES = 3,
  DATA_FOLDER_DATA = 4,
  // 5 names no folder
  DATA_FOLDER_CORRECTIONS = 6,
  DATA_FOLDER_GENERAL = 7,
};

// out := application data folder + the kind's sub-folder ("Logs/", "Routes/",
// "Waypoints/", "Boundaries/", "Data/", "Corrections/", "General/"); any other
// kind leaves out as it was. The folder in out is then created when missing;
// returns 1 when it exists afterwards, else 0.
int GetDataFolder(std::string& out, int kind);

// Empties out, then adds for every file of the folder whose extension equals
// extension (without regard to case) its title (the name without extension),
// or, with a null or empty extension, every file's whole name. Names come
// sorted. Returns their number; 0 for a missing or empty folder.
int ListFolderFiles(const char* folder, const char* extension, std::vector<std::string>& out);

// Unit texts: distance 0 "NM", 1 "M", 2 "Km"; speed 0 "Kts", 1 "MPH", 2 "KPH";
// empty for any other code.
std::string GetDistanceUnitsText(int unit);
std::string GetSpeedUnitsText(int unit);
void GetDistanceUnitsText(std::string& out, int unit);
void GetSpeedUnitsText(std::string& out, int unit);

// Conversions by the "Speed Units" and "Distance Units" program options. The
// latitude (may be null) sets the length of the nautical mile; null uses the
// last one. DBL_MAX (no value) comes back unchanged.
double SpeedUnitsToKnots(double value, const double* latitude);
double KnotsToSpeedUnits(double knots, const double* latitude);
double DistanceUnitsToMetres(double value, const double* latitude);
double MetresToDistanceUnits(double metres, const double* latitude);

// The distance in the chosen unit as "%*.*lf" (width 5, "Ranges DP" decimals),
// with withUnit 1 followed by a blank and the unit text; DBL_MAX gives the
// no-value text. latitude points at a latitude (the y of a position), or null.
void FormatDistance(std::string& out, double metres, int withUnit, const double* latitude);
std::string FormatDistance(double metres, int withUnit, const double* latitude);

// The text shown for a value that is not there (string 31115).
std::string GetNoValueText();
// A text of the foundation's string table by number (the program's own table
// may override it).
std::string LoadFoundationString(unsigned id);
