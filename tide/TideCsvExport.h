#pragma once
// Tide CSV export: a heights file (one line per sample at a fixed interval)
// and a high and low water file (one line per turning point found minute by
// minute) for one port, dates and times in the port's standard time. Lines
// end in CR LF; no header line.
//   "<path><base> Hts <zone>.csv"   date (per date mode), time, "%.2lf"
//   "<path><base> HiLo <zone>.txt"  "%d %b %Y", "hh:mm", "%.2lf", 'H' or 'L'
#include <functional>
#include <string>

class CTideEngine;
class CTidalPort;

// Result codes of ExportTideCsv.
constexpr int TIDE_CSV_OK = 1;
constexpr int TIDE_CSV_NOTHING = 0;         // neither file asked for
constexpr int TIDE_CSV_WRITE_FAILED = -13;  // no file could be written

struct TideCsvOptions {
  std::string path;   // folder, ends in '/'
  int dateMode = 3;   // 0 none, 1 "DD/MM/YYYY", 2 "01 JAN 2001", 3 Julian day
  int timeMode = 0;   // 0 seconds of the day, 1 "HH:MM"
  int interval = 15;  // minutes between heights
  bool heightsFile = true;
  bool hiLowFile = false;
  double start = 0;  // time values, port standard time
  double stop = 0;
};

struct TideCsvResult {
  int code = TIDE_CSV_NOTHING;
  std::string heightsPath;  // files written ("" when not)
  std::string hiLowPath;
  int heightLines = 0;
  int hiLowLines = 0;
  // Samples the loaded data do not cover (left out of the files).
  int missing = 0;
};

// "UT(GMT)" for a zero zone, else "hh:mm" with '-' for a negative zone.
std::string TideCsvZoneText(double zoneSeconds);
// The base name made safe as a file name ('/' and '\\' become '-').
std::string TideCsvSafeName(const std::string& base);

// progress(fraction 0..1) is told during the loop.
TideCsvResult ExportTideCsv(CTideEngine* engine, const CTidalPort* port,
                            const std::string& baseName, const TideCsvOptions& options,
                            const std::function<void(double)>& progress = nullptr);
