#include "app/FrameSettings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "console/ConsoleOptions.h"
#include "platform/core/DC.h"
#include "platform/core/EventLog.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kTides = "Tides Settings";
constexpr const char* kMainWindow = "Main Window";
constexpr const char* kOptions = "Program Options";
constexpr const char* kComms = "Comms Settings";
constexpr const char* kVessel = "Vessel Properties";

// How a value is stored, and the member type it is kept in.
enum enumSettingType {
  SETTING_INT,      // REG_DWORD of an int32_t
  SETTING_FLAG,     // REG_DWORD 0 or 1 of a uint8_t; any other stored number reads as 1
  SETTING_TEXT,     // REG_SZ of a std::string
  SETTING_PREFIX,   // REG_SZ of the first three characters of a std::string
  SETTING_DOUBLE,   // 8-byte little-endian block of a double
  SETTING_PERCENT,  // REG_DWORD of a double factor as a rounded whole percentage
  SETTING_MINUTES,  // REG_DWORD of a double of seconds as whole minutes
  SETTING_PEN,      // 16-byte pen block of a tagTrackStyle
  SETTING_MASK,     // 4-byte little-endian block of a uint32_t
};

// Where a value comes from when it is missing (and, for a range, when it is
// outside it): a fixed value in stored units (0 for a text: the empty text),
// the value the record holds, or two thirds of the screen's width or height.
enum enumSettingSource {
  FROM_VALUE,
  FROM_RECORD,
  FROM_SCREEN_WIDTH,
  FROM_SCREEN_HEIGHT,
};

struct tagSettingDefault {
  enumSettingSource source = FROM_VALUE;
  double value = 0;
  constexpr tagSettingDefault(double v) : value(v) {}
  constexpr tagSettingDefault(enumSettingSource s) : source(s) {}
};

// The stored values a value takes (whole numbers of SETTING_INT, _PERCENT,
// _MINUTES; finite numbers of SETTING_DOUBLE); any other is replaced, and the
// replacement is noted in the event log.
struct tagSettingRange {
  bool limited = false;
  double low = 0, high = 0;
  tagSettingDefault otherwise = 0.0;
  double step = 0;  // a value other than 0 is at least this (the field's last decimal)
  bool Takes(double v) const {
    return !limited || (v >= low && v <= high && (v == 0 || std::fabs(v) >= step));
  }
};
constexpr tagSettingRange In(double low, double high, tagSettingDefault otherwise,
                             double step = 0) {
  return {true, low, high, otherwise, step};
}

// The largest distance the distance fields of the pages take (9 characters
// with 3 decimals), in their unit; a track distance in metres is at most as
// many nautical miles, the largest unit.
constexpr double kSettingLargestDistance = 99999.999;
constexpr double kSettingDistanceStep = 0.001;
constexpr double kSettingLargestTrackMetres = kSettingLargestDistance * 1852.0;
// The window system's coordinates are 16-bit: a window lies within
// -32768..32767 and is 1 to 32767 pixels wide and high.
constexpr int kSettingLowestCoordinate = -32768;
constexpr int kSettingHighestCoordinate = 32767;
// A device's port: 1 to 99, 0 none. Its target time-out: 0 to 4 hours.
constexpr int kSettingHighestPort = 99;
constexpr int kSettingLongestTimeout = 14400;
// The widest pen a track or a ring is drawn with, in pixels.
constexpr int kSettingWidestPen = 99;

// Flags of a row.
constexpr unsigned kEmptyKeepsRecord = 1;  // a stored empty text leaves the record's
constexpr unsigned kRestoredEmpty = 2;     // its restore group writes the empty text

using FieldRef = std::variant<int32_t*, uint8_t*, uint32_t*, double*, std::string*, tagTrackStyle*>;
using FieldFunction = FieldRef (*)(tagFrameSettings&);
#define FIELD(member) [](tagFrameSettings& s) -> FieldRef { return &s.member; }

// One stored value: where it is stored, how, the record's member, its
// default, its range, the restore group that writes its built-in value (0:
// none) and flags.
struct tagSettingRow {
  const char* section;
  const char* name;
  enumSettingType type;
  FieldFunction field;
  tagSettingDefault missing;
  tagSettingRange range;
  int32_t group;
  unsigned flags = 0;
};

// Every value of the record but the print options (georef's own record), in
// the order they are written: section, name, stored type, member, default,
// range, restore group, flags.
// clang-format off
const tagSettingRow kRows[] = {
    // Settings
    {kSettings, "Restore Options", SETTING_INT, FIELD(restoreOptions), 0, {}, 0},
    {kSettings, "Install Path", SETTING_PREFIX, FIELD(installPath), 0, {}, 0},
    {kSettings, "Waypoint DB", SETTING_TEXT, FIELD(waypointDB),
     FROM_RECORD, {}, RESTORE_DATABASES, kRestoredEmpty},
    {kSettings, "Route DB", SETTING_TEXT, FIELD(routeDB),
     FROM_RECORD, {}, RESTORE_DATABASES, kRestoredEmpty},
    {kSettings, "Boundary DB", SETTING_TEXT, FIELD(boundaryDB),
     FROM_RECORD, {}, RESTORE_DATABASES, kRestoredEmpty},
    {kSettings, "Log DB", SETTING_TEXT, FIELD(logDB),
     FROM_RECORD, {}, RESTORE_DATABASES, kRestoredEmpty},
    {kSettings, "Chart Sort Mode", SETTING_INT, FIELD(chartSortMode),
     FROM_RECORD, {}, RESTORE_SORT_MODES},
    {kSettings, "Waypoint Sort Mode", SETTING_INT, FIELD(waypointSortMode),
     FROM_RECORD, {}, RESTORE_SORT_MODES},
    {kSettings, "Route Sort Mode", SETTING_INT, FIELD(routeSortMode),
     FROM_RECORD, {}, RESTORE_SORT_MODES},
    {kSettings, "Boundary Sort Mode", SETTING_INT, FIELD(boundarySortMode),
     FROM_RECORD, {}, RESTORE_SORT_MODES},
    {kSettings, "Twilight Palette Brightness", SETTING_PERCENT, FIELD(twilightBrightness),
     60, In(0, 100, 60), RESTORE_PALETTE},
    {kSettings, "Night Palette Brightness", SETTING_PERCENT, FIELD(nightBrightness),
     30, In(0, 100, 30), RESTORE_PALETTE},
    // "Tides Settings" (the tide engine's own "Tides" section is restored with it)
    {kTides, "Tidal Diamond Display Mode", SETTING_INT, FIELD(tidalDiamondDisplayMode),
     0, {}, RESTORE_TIDES},
    // "Main Window"
    {kMainWindow, "Show", SETTING_INT, FIELD(show), 1, {}, RESTORE_MAIN_WINDOW},
    {kMainWindow, "X", SETTING_INT, FIELD(x),
     0, In(kSettingLowestCoordinate, kSettingHighestCoordinate, 0), RESTORE_MAIN_WINDOW},
    {kMainWindow, "Y", SETTING_INT, FIELD(y),
     0, In(kSettingLowestCoordinate, kSettingHighestCoordinate, 0), RESTORE_MAIN_WINDOW},
    {kMainWindow, "CX", SETTING_INT, FIELD(cx),
     FROM_SCREEN_WIDTH, In(1, kSettingHighestCoordinate, FROM_SCREEN_WIDTH), RESTORE_MAIN_WINDOW},
    {kMainWindow, "CY", SETTING_INT, FIELD(cy),
     FROM_SCREEN_HEIGHT, In(1, kSettingHighestCoordinate, FROM_SCREEN_HEIGHT), RESTORE_MAIN_WINDOW},
    // "Program Options"; the restore leaves the tide toolbar, raw data logging and the
    // divider coordinates alone.
    {kOptions, "Display Console Bar", SETTING_FLAG, FIELD(options.bDisplayConsoleBar),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Small Toolbar Icons", SETTING_FLAG, FIELD(options.bSmallToolbarIcons),
     0, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Standard Toolbar", SETTING_FLAG, FIELD(options.bDisplayStandardToolbar),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Interfacing Toolbar", SETTING_FLAG,
     FIELD(options.bDisplayInterfacingToolbar), 1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Nav Aids Toolbar", SETTING_FLAG, FIELD(options.bDisplayNavAidsToolbar),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Wrecks Toolbar", SETTING_FLAG, FIELD(options.bDisplayWrecksToolbar),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Statusbar", SETTING_FLAG, FIELD(options.bDisplayStatusbar),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Tide Toolbar", SETTING_FLAG, FIELD(options.bDisplayTideToolbar), 1, {}, 0},
    {kOptions, "GPS Startup Mode", SETTING_INT, FIELD(options.nGpsStartupMode),
     0, In(0, 2, 0), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Automatically Select Adjoining Charts", SETTING_FLAG,
     FIELD(options.bAutoSelectAdjoiningCharts), 1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Allow multiple waypoints", SETTING_FLAG, FIELD(options.bAllowMultipleWaypoints),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Log RAW data", SETTING_FLAG, FIELD(options.bLogRawData), 0, {}, 0},
    {kOptions, "Auto re-sequence waypoint names", SETTING_FLAG,
     FIELD(options.bAutoResequenceWaypointNames), 1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Auto re-sequence route waypoint names", SETTING_FLAG,
     FIELD(options.bAutoResequenceRouteWaypointNames), 1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Auto Scroll Objects", SETTING_FLAG, FIELD(options.bAutoScrollObjects),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Ranges DP", SETTING_INT, FIELD(options.nRangesDP),
     2, In(2, 3, 2), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Bearings DP", SETTING_INT, FIELD(options.nBearingsDP),
     0, In(0, 1, 0), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Waypoint Label Mode", SETTING_INT, FIELD(options.nWaypointLabelMode),
     1, In(0, 3, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Route Label Mode", SETTING_INT, FIELD(options.nRouteLabelMode),
     1, In(0, 3, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Boundary Label Mode", SETTING_INT, FIELD(options.nBoundaryLabelMode),
     1, In(0, 3, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Speed Units", SETTING_INT, FIELD(options.nSpeedUnits),
     0, In(0, 2, 0), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Distance Units", SETTING_INT, FIELD(options.nDistanceUnits),
     0, In(0, 2, 0), RESTORE_PROGRAM_OPTIONS},
    // True, magnetic and compass are the only references.
    {kOptions, "Bearing Mode", SETTING_INT, FIELD(options.nBearingMode),
     0, In(0, 2, 0), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Enable Waypoint Arrival Alarms", SETTING_FLAG, FIELD(options.bWaypointArrivalAlarm),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Waypoint Arrival Alarm", SETTING_FLAG,
     FIELD(options.bShowWaypointArrivalAlarm), 0, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Waypoint Arrival Radius", SETTING_DOUBLE, FIELD(options.dWaypointArrivalRadius),
     0.5, In(0, 500, 0.5), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Enable XTE Alarms", SETTING_FLAG, FIELD(options.bXteAlarm),
     1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "XTE Tolerance", SETTING_DOUBLE, FIELD(options.dXteTolerance),
     0.5, In(0, 100, 0.5), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Boundary Alarms Triggered By Predictor", SETTING_FLAG,
     FIELD(options.bBoundaryAlarmsByPredictor), 1, {}, RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Vessel To Cursor CMP Mode", SETTING_INT, FIELD(options.nVesselToCursorCmpMode),
     1, In(0, 1, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Vessel To Active Waypoint CMP Mode", SETTING_INT,
     FIELD(options.nVesselToActiveWaypointCmpMode), 1, In(0, 1, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "RBL CMP Mode", SETTING_INT, FIELD(options.nRblCmpMode),
     1, In(0, 1, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Dividers / Routes CMP Mode", SETTING_INT, FIELD(options.nDividersRoutesCmpMode),
     1, In(0, 1, 1), RESTORE_PROGRAM_OPTIONS},
    {kOptions, "Display Divider coords", SETTING_FLAG, FIELD(options.bDisplayDividerCoords),
     1, {}, 0},
    // "Comms Settings"; the restore leaves the second GPS alone.
    {kComms, "Dual GPS", SETTING_FLAG, FIELD(dualGps), 0, {}, 0},
    {kComms, "GPS Port", SETTING_INT, FIELD(gps.port),
     1, In(0, kSettingHighestPort, 1), RESTORE_COMMS},
    {kComms, "GPS CMP Checksums", SETTING_FLAG, FIELD(gps.checksums), 1, {}, RESTORE_COMMS},
    {kComms, "GPS Output Mode", SETTING_INT, FIELD(gps.outputMode), 0, In(0, 3, 0), RESTORE_COMMS},
    {kComms, "GPS Output To Autopilot", SETTING_FLAG, FIELD(gpsOutputToAutopilot),
     1, {}, RESTORE_COMMS},
    {kComms, "GPS Input Mode", SETTING_INT, FIELD(gps.inputMode), 0, In(0, 2, 0), RESTORE_COMMS},
    {kComms, "GPS 2 Port", SETTING_INT, FIELD(gps2.port), 1, In(0, kSettingHighestPort, 1), 0},
    {kComms, "GPS 2 CMP Checksums", SETTING_FLAG, FIELD(gps2.checksums), 1, {}, 0},
    {kComms, "GPS 2 Output Mode", SETTING_INT, FIELD(gps2.outputMode), 0, In(0, 3, 0), 0},
    {kComms, "GPS 2 Input Mode", SETTING_INT, FIELD(gps2.inputMode), 0, In(0, 2, 0), 0},
    {kComms, "Gyro Port", SETTING_INT, FIELD(gyro.port),
     1, In(0, kSettingHighestPort, 1), RESTORE_COMMS},
    {kComms, "Gyro CMP Checksums", SETTING_FLAG, FIELD(gyro.checksums), 1, {}, RESTORE_COMMS},
    {kComms, "AIS Port", SETTING_INT, FIELD(ais.port),
     1, In(0, kSettingHighestPort, 1), RESTORE_COMMS},
    {kComms, "AIS Enable Input", SETTING_FLAG, FIELD(ais.enable), 1, {}, RESTORE_COMMS},
    {kComms, "AIS Label Targets", SETTING_FLAG, FIELD(ais.label), 1, {}, RESTORE_COMMS},
    {kComms, "AIS Target Timeout", SETTING_INT, FIELD(ais.timeout),
     300, In(0, kSettingLongestTimeout, 300), RESTORE_COMMS},
    {kComms, "ARPA Port", SETTING_INT, FIELD(arpa.port),
     1, In(0, kSettingHighestPort, 1), RESTORE_COMMS},
    {kComms, "ARPA Enable Input", SETTING_FLAG, FIELD(arpa.enable), 1, {}, RESTORE_COMMS},
    {kComms, "ARPA Label Targets", SETTING_FLAG, FIELD(arpa.label), 1, {}, RESTORE_COMMS},
    // Several turns of a radar's antenna (2 to 3 s a turn): a target missing
    // from one report stays where it was.
    {kComms, "ARPA Target Timeout", SETTING_INT, FIELD(arpa.timeout),
     30, In(0, kSettingLongestTimeout, 30), RESTORE_COMMS},
    {kComms, "Autopilot Port", SETTING_INT, FIELD(autopilot.port),
     1, In(0, kSettingHighestPort, 1), RESTORE_COMMS},
    {kComms, "Autopilot Data Output Mode", SETTING_INT, FIELD(autopilot.outputMode),
     0, In(0, 2, 0), RESTORE_COMMS},
    {kComms, "Autopilot CMP Checksums", SETTING_FLAG, FIELD(autopilot.checksums),
     1, {}, RESTORE_COMMS},
    {kComms, "Autopilot Sentence Options", SETTING_MASK, FIELD(autopilotSentences),
     8959, {}, RESTORE_COMMS},
    // "Vessel Properties"
    {kVessel, "Display Vessel Name", SETTING_FLAG, FIELD(displayVesselName), 0, {}, RESTORE_VESSEL},
    {kVessel, "Vessel Name", SETTING_TEXT, FIELD(vesselName),
     FROM_RECORD, {}, RESTORE_VESSEL, kEmptyKeepsRecord},
    {kVessel, "Display Projected Vessel Position", SETTING_FLAG, FIELD(displayProjectedPosition),
     1, {}, RESTORE_VESSEL},
    {kVessel, "Display Projected Vessel Heading", SETTING_FLAG, FIELD(displayProjectedHeading),
     0, {}, RESTORE_VESSEL},
    {kVessel, "Vessel Predictor Duration", SETTING_INT, FIELD(predictorDuration),
     5, In(0, 480, 5), RESTORE_VESSEL},
    {kVessel, "Vessel Predictor Interval", SETTING_INT, FIELD(predictorInterval),
     0, In(0, 60, 0), RESTORE_VESSEL},
    {kVessel, "Vessel Nav Mode", SETTING_INT, FIELD(vesselNavMode),
     FROM_RECORD, In(0, 1, FROM_RECORD), RESTORE_VESSEL},
    {kVessel, "Vessel DR Mode Size", SETTING_INT, FIELD(drModeSize),
     0, In(0, 2, 0), RESTORE_VESSEL},
    {kVessel, "Vessel GPS Mode Size", SETTING_INT, FIELD(gpsModeSize),
     0, In(0, 2, 0), RESTORE_VESSEL},
    {kVessel, "Vessel DR Mode Colour", SETTING_INT, FIELD(drModeColour),
     FROM_RECORD, In(0, 28, FROM_RECORD), RESTORE_VESSEL},
    {kVessel, "Vessel GPS Mode Colour", SETTING_INT, FIELD(gpsModeColour),
     FROM_RECORD, In(0, 28, FROM_RECORD), RESTORE_VESSEL},
    {kVessel, "Display Range Rings", SETTING_FLAG, FIELD(displayRangeRings), 0, {}, RESTORE_VESSEL},
    {kVessel, "Display Range Rings Distance Labels", SETTING_FLAG, FIELD(ringLabels),
     1, {}, RESTORE_VESSEL},
    {kVessel, "Display Range Rings Colour Gradient", SETTING_FLAG, FIELD(ringGradient),
     0, {}, RESTORE_VESSEL},
    {kVessel, "Light To Dark Gradient", SETTING_FLAG, FIELD(ringLightToDark),
     1, {}, RESTORE_VESSEL},
    {kVessel, "Range Rings Label Orientation", SETTING_INT, FIELD(ringLabelOrientation),
     0, In(0, 7, 0), RESTORE_VESSEL},
    {kVessel, "Range Rings Maximum Distance", SETTING_DOUBLE, FIELD(ringMaximum),
     10.0, In(0, kSettingLargestDistance, 10.0), RESTORE_VESSEL},
    {kVessel, "Range Rings Interval Distance", SETTING_DOUBLE, FIELD(ringInterval),
     1.0, In(0, kSettingLargestDistance, 1.0, kSettingDistanceStep), RESTORE_VESSEL},
    {kVessel, "Range Rings Pen", SETTING_PEN, FIELD(ringPen), FROM_RECORD, {}, RESTORE_VESSEL},
    {kVessel, "Display Vessel Track", SETTING_FLAG, FIELD(displayTrack), 0, {}, RESTORE_VESSEL},
    {kVessel, "Record Vessel Track", SETTING_FLAG, FIELD(recordTrack), 0, {}, RESTORE_VESSEL},
    {kVessel, "Vessel Track Pen", SETTING_PEN, FIELD(trackPen), FROM_RECORD, {}, RESTORE_VESSEL},
    {kVessel, "Log Mode", SETTING_INT, FIELD(logMode), 0, In(0, 7, FROM_RECORD), RESTORE_VESSEL},
    {kVessel, "Time Interval", SETTING_MINUTES, FIELD(timeInterval),
     1, In(1, 999, 1), RESTORE_VESSEL},
    {kVessel, "Course Change", SETTING_INT, FIELD(courseChange), 1, In(1, 359, 1), RESTORE_VESSEL},
    {kVessel, "Distance", SETTING_DOUBLE, FIELD(distance),
     1852.0, In(0, kSettingLargestTrackMetres, 1852.0), RESTORE_VESSEL},
};
// clang-format on

#undef FIELD

// The block only at exactly its size.
bool Block(const tagSettingRow& row, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  return GetProfileBinary(row.section, row.name, out) && out->size() == size;
}

uint64_t LittleEndian(const std::vector<uint8_t>& b) {
  uint64_t v = 0;
  for (size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
  return v;
}

bool WriteLittleEndian(const tagSettingRow& row, uint64_t v, unsigned size) {
  uint8_t b[8];
  for (unsigned i = 0; i < size; ++i) b[i] = uint8_t(v >> (8 * i));
  return WriteProfileBinary(row.section, row.name, b, size);
}

// A whole number written for a value; one no int holds (not a number,
// infinite, beyond the int's range) is written as -1, which every row that
// stores such numbers reads back as its default.
int SettingWholeNumber(double v) {
  return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int(v) : -1;
}
int Percent(double factor) {
  return SettingWholeNumber(factor * 100.0 + (factor >= 0 ? 0.5 : -0.5));
}
int SettingMinutes(double seconds) { return SettingWholeNumber(seconds / 60.0); }

// Says once, in the event log, that a stored value was not taken.
void NoteSettingReplaced(const tagSettingRow& row, const std::string& stored,
                         const std::string& why) {
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The setting \"%s\" of \"%s\" holds %s, %s; it is not used.", row.name,
                        row.section, stored.c_str(), why.c_str()));
}

// A stored text ends at its first NUL: a text holding one would come back
// cut. It is not written (the stored value stays), and the event log says so.
bool TextHoldsNul(const tagSettingRow& row, const std::string& text) {
  if (text.find('\0') == std::string::npos) return false;
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The setting \"%s\" of \"%s\" holds a NUL character; it is not saved.",
                        row.name, row.section));
  return true;
}

std::string SettingRangeText(const tagSettingRange& r) {
  if (r.step > 0) return Format("neither 0 nor %.15g to %.15g", r.step, r.high);
  return Format("outside %.15g to %.15g", r.low, r.high);
}

// The pens the style lists make: solid, dash, dot, dash-dot or dash-dot-dot,
// 0 (one pixel) to kSettingWidestPen pixels wide; colour and reserved value any.
bool IsSettingPen(const tagTrackStyle& pen) {
  return pen.penStyle >= PS_SOLID && pen.penStyle <= PS_DASHDOTDOT && pen.width >= 0 &&
         pen.width <= kSettingWidestPen;
}

// The whole number a missing value reads as; current is what the record holds
// (in stored units).
int MissingNumber(const tagSettingDefault& d, const tagFrameSettings& s, int current) {
  switch (d.source) {
    case FROM_RECORD:
      return current;
    case FROM_SCREEN_WIDTH:
      return s.screenWidth / 3 * 2;
    case FROM_SCREEN_HEIGHT:
      return s.screenHeight / 3 * 2;
    case FROM_VALUE:
      break;
  }
  return int(d.value);
}

// The stored whole number, missing and out-of-range values replaced (a
// stored one noted).
int ReadNumber(const tagSettingRow& row, const tagFrameSettings& s, int current) {
  const int missing = MissingNumber(row.missing, s, current);
  const int v = GetProfileInt(row.section, row.name, missing);
  if (row.range.Takes(v)) return v;
  // A missing value reads as either default; a stored one as itself.
  const bool stored = GetProfileInt(row.section, row.name, missing == 0 ? 1 : 0) == v;
  if (stored) NoteSettingReplaced(row, Format("%d", v), SettingRangeText(row.range));
  return MissingNumber(row.range.otherwise, s, current);
}

void LoadRow(const tagSettingRow& row, tagFrameSettings* s) {
  const FieldRef field = row.field(*s);
  const bool fromRecord = row.missing.source == FROM_RECORD;
  std::vector<uint8_t> b;
  switch (row.type) {
    case SETTING_INT: {
      int32_t* v = std::get<int32_t*>(field);
      *v = ReadNumber(row, *s, *v);
      break;
    }
    case SETTING_FLAG: {
      uint8_t* v = std::get<uint8_t*>(field);
      *v = ReadNumber(row, *s, *v) != 0 ? 1 : 0;
      break;
    }
    case SETTING_TEXT: {
      std::string* v = std::get<std::string*>(field);
      std::string text = GetProfileString(row.section, row.name, fromRecord ? v->c_str() : "");
      if (!text.empty() || !(row.flags & kEmptyKeepsRecord)) *v = std::move(text);
      break;
    }
    case SETTING_PREFIX: {
      std::string* v = std::get<std::string*>(field);
      *v = Format("%-.3s",
                  GetProfileString(row.section, row.name, fromRecord ? v->c_str() : "").c_str());
      break;
    }
    case SETTING_DOUBLE: {
      double* v = std::get<double*>(field);
      if (Block(row, 8, &b)) {
        const uint64_t bits = LittleEndian(b);
        double stored;
        std::memcpy(&stored, &bits, 8);
        if (row.range.Takes(stored)) {
          *v = stored;
          break;
        }
        NoteSettingReplaced(row, Format("%.17g", stored), SettingRangeText(row.range));
      }
      if (!fromRecord) *v = row.missing.value;
      break;
    }
    case SETTING_PERCENT: {
      double* v = std::get<double*>(field);
      *v = ReadNumber(row, *s, Percent(*v)) * 0.01;
      break;
    }
    case SETTING_MINUTES: {
      double* v = std::get<double*>(field);
      *v = ReadNumber(row, *s, SettingMinutes(*v)) * 60.0;
      break;
    }
    case SETTING_PEN: {
      tagTrackStyle* v = std::get<tagTrackStyle*>(field);
      if (!Block(row, 16, &b)) break;
      const tagTrackStyle pen = TrackStyleFromBytes(b.data());
      if (IsSettingPen(pen))
        *v = pen;
      else
        NoteSettingReplaced(row, Format("the pen style %d, width %d", pen.penStyle, pen.width),
                            "not a pen of the style list");
      break;
    }
    case SETTING_MASK: {
      uint32_t* v = std::get<uint32_t*>(field);
      if (Block(row, 4, &b))
        *v = uint32_t(LittleEndian(b));
      else if (!fromRecord)
        *v = uint32_t(row.missing.value);
      break;
    }
  }
}

bool SaveRow(const tagSettingRow& row, const tagFrameSettings& s, bool emptyText = false) {
  // The members are only read.
  const FieldRef field = row.field(const_cast<tagFrameSettings&>(s));
  switch (row.type) {
    case SETTING_INT:
      return WriteProfileInt(row.section, row.name, *std::get<int32_t*>(field));
    case SETTING_FLAG:
      return WriteProfileInt(row.section, row.name, *std::get<uint8_t*>(field) ? 1 : 0);
    case SETTING_TEXT: {
      const std::string& text = emptyText ? std::string() : *std::get<std::string*>(field);
      if (TextHoldsNul(row, text)) return true;
      return WriteProfileString(row.section, row.name, text.c_str());
    }
    case SETTING_PREFIX: {
      const std::string prefix = std::get<std::string*>(field)->substr(0, 3);
      if (TextHoldsNul(row, prefix)) return true;
      return WriteProfileString(row.section, row.name, prefix.c_str());
    }
    case SETTING_DOUBLE: {
      uint64_t bits;
      std::memcpy(&bits, std::get<double*>(field), 8);
      return WriteLittleEndian(row, bits, 8);
    }
    case SETTING_PERCENT:
      return WriteProfileInt(row.section, row.name, Percent(*std::get<double*>(field)));
    case SETTING_MINUTES:
      return WriteProfileInt(row.section, row.name, SettingMinutes(*std::get<double*>(field)));
    case SETTING_PEN: {
      uint8_t b[16];
      TrackStyleToBytes(*std::get<tagTrackStyle*>(field), b);
      return WriteProfileBinary(row.section, row.name, b, 16);
    }
    case SETTING_MASK:
      return WriteLittleEndian(row, *std::get<uint32_t*>(field), 4);
  }
  return false;
}

}  // namespace

void TrackStyleToBytes(const tagTrackStyle& style, uint8_t out[16]) {
  const uint32_t v[4] = {uint32_t(style.penStyle), uint32_t(style.width), style.colour,
                         uint32_t(style.reserved)};
  for (int f = 0; f < 4; ++f)
    for (int i = 0; i < 4; ++i) out[f * 4 + i] = uint8_t(v[f] >> (8 * i));
}

tagTrackStyle TrackStyleFromBytes(const uint8_t in[16]) {
  uint32_t v[4];
  for (int f = 0; f < 4; ++f)
    v[f] = uint32_t(in[f * 4]) | uint32_t(in[f * 4 + 1]) << 8 | uint32_t(in[f * 4 + 2]) << 16 |
           uint32_t(in[f * 4 + 3]) << 24;
  return tagTrackStyle{int32_t(v[0]), int32_t(v[1]), v[2], int32_t(v[3])};
}

void LoadFrameSettings(tagFrameSettings* s) {
  for (const tagSettingRow& row : kRows) LoadRow(row, s);
  LoadChartPrintOptions(&s->print);
}

int SaveFrameSettings(const tagFrameSettings& s) {
  bool ok = true;
  for (const tagSettingRow& row : kRows) ok &= SaveRow(row, s);
  ok &= SaveChartPrintOptions(s.print);
  return ok ? 1 : 0;
}

int WriteDefaultFrameSettings(const tagFrameSettings& d, int32_t bits, bool include2ndGps,
                              const std::string& layoutFilePath) {
  bool ok = true;
  for (const tagSettingRow& row : kRows)
    if (row.group & bits) ok &= SaveRow(row, d, (row.flags & kRestoredEmpty) != 0);
  if (bits & RESTORE_CONSOLE) ok &= SaveConsoleOptions(DefaultConsoleOptions(include2ndGps)) == 1;
  if (bits & RESTORE_PRINT) ok &= SaveChartPrintOptions(d.print);
  if ((bits & RESTORE_MAIN_WINDOW) && !layoutFilePath.empty()) std::remove(layoutFilePath.c_str());
  return ok ? 1 : 0;
}
