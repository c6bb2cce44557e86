#include "tide/TideCsvExport.h"

#include <cfloat>
#include <cmath>

#include "foundation/DateTime.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"

std::string TideCsvZoneText(double zone) {
  if (zone == 0) return "UT(GMT)";
  return (zone < 0 ? "-" : "") + FormatTimeValue(std::fabs(zone), 0);
}

std::string TideCsvSafeName(const std::string& base) {
  std::string s = base;
  for (char& c : s)
    if (c == '/' || c == '\\') c = '-';
  return s;
}

namespace {

// Three consecutive heights, a the newest: falling.
bool Falling(double a, double b, double c) { return (a < c && a < b) || b < c; }

// 'H', 'L' or 0 for the history p0 (newest) .. p6.
char TurningPoint(const double p[7]) {
  if (Falling(p[0], p[1], p[2]) == Falling(p[4], p[5], p[6])) return 0;
  if (p[3] > p[2] && p[3] > p[4]) return 'H';
  if (p[3] < p[2] && p[3] < p[4]) return 'L';
  return 0;
}

std::string DateText(int mode, int day, int year) {
  switch (mode) {
    case 1:
      return FormatDayOfYear(day, year, 0);
    case 2:
      return FormatDayOfYear(day, year, 1);
    case 3:
      return Format("%d, %d", day, year);
    default:
      return std::string();
  }
}

}  // namespace

TideCsvResult ExportTideCsv(CTideEngine* engine, const CTidalPort* port,
                            const std::string& baseName, const TideCsvOptions& o,
                            const std::function<void(double)>& progress) {
  TideCsvResult result;
  if (!engine) return result;
  if (!port) port = engine->GetCurrentPort();
  if (!port || !(o.heightsFile || o.hiLowFile)) return result;
  const std::string base = TideCsvSafeName(baseName);
  const std::string zone = TideCsvZoneText(port->m_zone);
  const std::string heightsPath =
      Format("%s%s Hts %s.csv", o.path.c_str(), base.c_str(), zone.c_str());
  const std::string hiLowPath =
      Format("%s%s HiLo %s.txt", o.path.c_str(), base.c_str(), zone.c_str());

  const int interval = o.interval > 0 ? o.interval : 15;
  const double step = interval * 60.0;
  const double start = std::floor(o.start / step) * step;
  const double stop = std::ceil(o.stop / step) * step;
  const double increment = o.hiLowFile ? 60.0 : step;
  std::string heights, hiLows;
  double history[7] = {0, 0, 0, 0, 0, 0, 0};
  int real = 0;  // consecutive real heights in the history
  long k = 0;
  for (double t = start; t <= stop; t += increment) {
    ++k;
    int day = 0, year = 0;
    double seconds = 0;
    TimeValueToDayOfYear(t, &day, &year, &seconds);
    const double h = engine->GetHeight(day, year, seconds, port);
    for (int i = 6; i > 0; --i) history[i] = history[i - 1];
    history[0] = h;
    real = h == DBL_MAX ? 0 : std::min(real + 1, 7);
    if (h == DBL_MAX) ++result.missing;
    if (progress && (k % 1024) == 1) progress(stop > start ? (t - start) / (stop - start) : 1.0);
    // A turning point only from seven real heights.
    if (o.hiLowFile && real == 7) {
      if (const char type = TurningPoint(history)) {
        int d = 0, y = 0;
        double s = 0;
        TimeValueToDayOfYear(t - 3 * increment, &d, &y, &s);
        hiLows += Format("%s,%s,%.2lf,%c\r\n", FormatDayOfYear(d, y, 1).c_str(),
                         FormatTimeValue(s, 0).c_str(), history[3], type);
        ++result.hiLowLines;
      }
    }
    if (o.heightsFile && std::fmod(t, step) == 0) {
      if (h == DBL_MAX) continue;  // no made-up heights
      const std::string time =
          o.timeMode == 1 ? FormatTimeValue(seconds, 0) : Format("%.0lf", seconds);
      if (o.dateMode == 0)
        heights += Format("%s,%.2lf\r\n", time.c_str(), h);
      else
        heights +=
            Format("%s,%s,%.2lf\r\n", DateText(o.dateMode, day, year).c_str(), time.c_str(), h);
      ++result.heightLines;
    }
  }
  if (progress) progress(1.0);
  bool any = false;
  if (o.heightsFile && SaveFileAtomic(heightsPath, heights)) {
    result.heightsPath = heightsPath;
    any = true;
  }
  if (o.hiLowFile && SaveFileAtomic(hiLowPath, hiLows)) {
    result.hiLowPath = hiLowPath;
    any = true;
  }
  result.code = any ? TIDE_CSV_OK : TIDE_CSV_WRITE_FAILED;
  return result;
}
