// The limits and file-name tables.
#include "georef/ChartLimits.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "foundation/AngleFormat.h"
#include "foundation/NoValue.h"
#include "foundation/TextHelpers.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

constexpr size_t kMaxTableSize = 64u * 1024 * 1024;
constexpr double kPi = 3.14159265358979323846;

struct LimitsTable {
  std::string path;
  std::vector<CChartLimits> records;
};
struct FileNameTable {
  std::string path;
  std::vector<CChartFileName> records;
};

LimitsTable& Limits() {
  static LimitsTable table;
  return table;
}
FileNameTable& FileNames() {
  static FileNameTable table;
  return table;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Columns first..last (1-based, inclusive); what the line lacks is empty.
std::string Columns(const std::string& line, size_t first, size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// Degrees and minutes texts to radians through the angle parser; kNoValue
// for columns that do not hold an angle (empty, beyond 90/180, minutes of 60
// or more).
double ParseLimitAngle(const std::string& degreesText, const std::string& minutesText,
                       bool latitude) {
  std::string degrees = Trim(degreesText);
  std::string minutes = Trim(minutesText);
  bool negative = !degrees.empty() && degrees[0] == '-';
  if (negative) degrees.erase(0, 1);
  degrees = degrees.substr(0, degrees.find_first_not_of("0123456789"));
  char hemisphere = latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
  // A line too short for its minutes columns gives whole degrees.
  std::string angle =
      degrees + "\xC2\xB0 " + (minutes.empty() ? std::string() : minutes + "'") + hemisphere;
  return ParseAngle(angle.c_str(), latitude ? 520 : 528);
}

std::vector<std::string> ReadLines(const std::string& path, bool* ok) {
  std::vector<std::string> lines;
  std::string bytes;
  *ok = !path.empty() && ReadWholeFile(path, &bytes, kMaxTableSize);
  if (!*ok) return lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    lines.push_back(text::Cp1252ToUtf8(line));
  }
  return lines;
}

std::string CanonicalChartNumber(const std::string& number) {
  std::string t = Trim(number);
  size_t digits = t.find_first_of("0123456789");
  if (digits == std::string::npos) return text::ToUpper(t);
  size_t rest = t.find_first_not_of("0123456789", digits);
  if (rest == std::string::npos) rest = t.size();
  std::string value = t.substr(digits, rest - digits);
  // The value of the digits without their leading zeros (atoi, without its
  // overflow for very long digit runs).
  size_t nonZero = value.find_first_not_of('0');
  value = nonZero == std::string::npos ? "0" : value.substr(nonZero);
  return text::ToUpper(t.substr(0, digits) + value + t.substr(rest));
}

// A record places a chart only when all four of its limits were read.
bool HasLimits(const CChartLimits& r) {
  return HasValue(r.m_north) && HasValue(r.m_south) && HasValue(r.m_east) && HasValue(r.m_west);
}

// The difference of two longitudes folded into -pi..pi.
double LongitudeDifference(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

}  // namespace

void SetChartLimitsFile(const std::string& path) {
  Limits().path = path;
  Limits().records.clear();
}

void SetChartFileNameMap(const std::string& path) {
  FileNames().path = path;
  FileNames().records.clear();
}

CChartLimits ParseChartLimitsLine(const std::string& line) {
  CChartLimits r;
  r.m_chart = Trim(Columns(line, 1, 8));
  r.m_panel = std::atoi(Columns(line, 9, 12).c_str());
  r.m_scale = std::atoi(Columns(line, 13, 22).c_str());
  r.m_north = ParseLimitAngle(Columns(line, 23, 27), Columns(line, 28, 33), true);
  r.m_south = ParseLimitAngle(Columns(line, 34, 38), Columns(line, 39, 44), true);
  r.m_east = ParseLimitAngle(Columns(line, 45, 50), Columns(line, 51, 56), false);
  r.m_west = ParseLimitAngle(Columns(line, 57, 62), Columns(line, 63, 68), false);
  r.m_integer = std::atoi(Trim(Columns(line, 69, 71)).c_str());
  r.m_latitude = ParseLimitAngle(Columns(line, 72, 75), Columns(line, 76, 81), true);
  return r;
}

int LoadChartLimits() {
  LimitsTable& t = Limits();
  t.records.clear();
  bool ok = false;
  for (const std::string& line : ReadLines(t.path, &ok))
    t.records.push_back(ParseChartLimitsLine(line));
  return int(t.records.size());
}

int LoadChartFileNameMap() {
  FileNameTable& t = FileNames();
  t.records.clear();
  bool ok = false;
  for (const std::string& line : ReadLines(t.path, &ok)) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    CChartFileName r;
    r.m_chart = Trim(Columns(line, 1, 8));
    r.m_panel = std::atoi(Columns(line, 9, 12).c_str());
    r.m_fileName = line.size() > 12 ? Trim(line.substr(12)) : std::string();
    t.records.push_back(r);
  }
  return int(t.records.size());
}

int CompareChartNumbers(const std::string& a, const std::string& b) {
  return text::CompareNoCase(CanonicalChartNumber(a), CanonicalChartNumber(b));
}

const CChartLimits* FindChartLimits(const std::string& chart, int panel) {
  if (Limits().records.empty()) LoadChartLimits();
  for (const CChartLimits& r : Limits().records)
    if (HasLimits(r) && CompareChartNumbers(r.m_chart, chart) == 0 && r.m_panel == panel) return &r;
  return nullptr;
}

const CChartLimits* FindBestChartLimits(const std::string& chart, int scale, double west,
                                        double north, double east, double south) {
  if (Limits().records.empty()) LoadChartLimits();
  if (scale < 1) return nullptr;
  double latSpan = std::fabs(north - south);
  double lonSpan = east - west;
  if (lonSpan < 0) lonSpan += 2 * kPi;
  lonSpan = std::fabs(lonSpan);
  if (!(latSpan > 0) || !(lonSpan > 0)) return nullptr;

  const CChartLimits* best = nullptr;
  double bestDeviation = 0;
  for (const CChartLimits& r : Limits().records) {
    if (!HasLimits(r) || CompareChartNumbers(r.m_chart, chart) != 0) continue;
    if (!(std::fabs(double(r.m_scale) - scale) / scale < 0.1)) continue;
    double deviation =
        (std::fabs(r.m_north - north) / latSpan + std::fabs(r.m_south - south) / latSpan +
         std::fabs(LongitudeDifference(r.m_east, east)) / lonSpan +
         std::fabs(LongitudeDifference(r.m_west, west)) / lonSpan) *
        0.25;
    if (best == nullptr || deviation < bestDeviation) {
      best = &r;
      bestDeviation = deviation;
    }
  }
  if (best == nullptr || bestDeviation > 0.1) return nullptr;
  return best;
}

const CChartFileName* FindChartFileName(const std::string& fileName) {
  if (FileNames().records.empty()) LoadChartFileNameMap();
  for (const CChartFileName& r : FileNames().records)
    if (text::EqualsNoCase(r.m_fileName, fileName)) return &r;
  return nullptr;
}

int ResolveChartFromFileName(const std::string& fileName, std::string* chart, int* panel) {
  std::string name = Trim(fileName);
  if (const CChartFileName* r = FindChartFileName(name)) {
    *chart = r->m_chart;
    *panel = r->m_panel;
    return 1;
  }
  std::string title = StripFileExtension(name);
  size_t dash = title.find('-');
  if (dash != std::string::npos && dash > 0) {
    *chart = title.substr(0, dash);
    *panel = std::atoi(title.c_str() + dash + 1);
  } else {
    *chart = title;
    *panel = 0;
  }
  return 1;
}
