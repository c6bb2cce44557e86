// Every value the main frame's settings record can hold in memory, written
// by the save and read by the next start's load: a value the setting takes
// comes back equal; any other comes back as the setting's default, and the
// event log names the setting once. What the load gives is then taken by
// the code that uses it at start (sort columns, range rings, the main
// window's place) without a fault. The legal values are those of each
// setting's meaning: the fields and lists of the pages that set it, the
// window system's coordinates, the serial ports 1 to 99.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/FrameBars.h"
#include "app/FrameSettings.h"
#include "dialogs/DatabaseList.h"
#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/LabelFont.h"
#include "foundation/SettingsStore.h"
#include "instruments/Timeout.h"
#include "navigation/comms/ComPort.h"
#include "platform/core/EventLog.h"
#include "platform/core/Profile.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "serial/SerialDevices.h"
#include "testsupport/TestEnv.h"
#include "tide/TideEngine.h"
#include "wrecks/WreckList.h"

namespace {

constexpr double kSettingsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSettingsInf = std::numeric_limits<double>::infinity();

// The whole numbers every int setting is tried with; each row adds the edges
// of its own range.
const int kSettingsInts[] = {INT_MIN, INT_MIN + 1, -65536,      -32769, -32768, -2,    -1,    0,
                             1,       2,           3,           4,      7,      8,     28,    29,
                             59,      60,          99,          100,    101,    300,   359,   360,
                             480,     481,         999,         1000,   14400,  14401, 32767, 32768,
                             65535,   65536,       INT_MAX - 1, INT_MAX};

// The doubles every double setting is tried with.
const double kSettingsDoubles[] = {
    0.0,         -0.0,        5e-324,       -5e-324,       DBL_MIN,      1e-300,
    1e-64,       0.0005,      0.001,        0.25,          0.5,          1.0,
    1.5,         10.0,        60.0,         99.5,          100.0,        100.0000001,
    499.999,     500.0,       500.0000001,  1852.0,        99999.999,    100000.0,
    185199998.0, 185200000.0, 1e64,         1e300,         DBL_MAX,      -1.0,
    -1e300,      -DBL_MAX,    kSettingsNaN, -kSettingsNaN, kSettingsInf, -kSettingsInf};

struct SettingsIntRow {
  const char* name;
  int32_t tagFrameSettings::*member;  // or null with the device's member below
  int32_t tagDeviceSettings::*deviceMember;
  tagDeviceSettings tagFrameSettings::*device;
  int64_t low, high;  // the values taken
  int fallback;       // what another value reads as (the built-in value)
};

int32_t& IntOf(tagFrameSettings& s, const SettingsIntRow& r) {
  return r.member ? s.*r.member : s.*r.device.*r.deviceMember;
}

// Every int setting, its legal range and its default.
std::vector<SettingsIntRow> SettingsIntRows() {
  using S = tagFrameSettings;
  using D = tagDeviceSettings;
  auto plain = [](const char* name, int32_t S::*m, int64_t low, int64_t high, int fallback) {
    return SettingsIntRow{name, m, nullptr, nullptr, low, high, fallback};
  };
  auto device = [](const char* name, tagDeviceSettings S::*d, int32_t D::*m, int64_t low,
                   int64_t high, int fallback) {
    return SettingsIntRow{name, nullptr, m, d, low, high, fallback};
  };
  return {
      // Bit sets and sort columns: any value.
      plain("Restore Options", &S::restoreOptions, INT_MIN, INT_MAX, 0),
      plain("Chart Sort Mode", &S::chartSortMode, INT_MIN, INT_MAX, 1),
      plain("Waypoint Sort Mode", &S::waypointSortMode, INT_MIN, INT_MAX, 1),
      plain("Route Sort Mode", &S::routeSortMode, INT_MIN, INT_MAX, 1),
      plain("Boundary Sort Mode", &S::boundarySortMode, INT_MIN, INT_MAX, 1),
      plain("Tidal Diamond Display Mode", &S::tidalDiamondDisplayMode, INT_MIN, INT_MAX, 0),
      // A show command the frame does not know shows the window normally.
      plain("Show", &S::show, INT_MIN, INT_MAX, 1),
      // The window system's 16-bit coordinates and sizes.
      plain("X", &S::x, -32768, 32767, 0),
      plain("Y", &S::y, -32768, 32767, 0),
      plain("CX", &S::cx, 1, 32767, 0),  // two thirds of no screen
      plain("CY", &S::cy, 1, 32767, 0),
      device("GPS Port", &S::gps, &D::port, 0, 99, 1),
      device("GPS Output Mode", &S::gps, &D::outputMode, 0, 3, 0),
      device("GPS Input Mode", &S::gps, &D::inputMode, 0, 2, 0),
      device("GPS 2 Port", &S::gps2, &D::port, 0, 99, 1),
      device("GPS 2 Output Mode", &S::gps2, &D::outputMode, 0, 3, 0),
      device("GPS 2 Input Mode", &S::gps2, &D::inputMode, 0, 2, 0),
      device("Gyro Port", &S::gyro, &D::port, 0, 99, 1),
      device("AIS Port", &S::ais, &D::port, 0, 99, 1),
      device("AIS Target Timeout", &S::ais, &D::timeout, 0, 14400, 300),
      device("ARPA Port", &S::arpa, &D::port, 0, 99, 1),
      device("ARPA Target Timeout", &S::arpa, &D::timeout, 0, 14400, 30),
      device("Autopilot Port", &S::autopilot, &D::port, 0, 99, 1),
      device("Autopilot Data Output Mode", &S::autopilot, &D::outputMode, 0, 2, 0),
      plain("Vessel Predictor Duration", &S::predictorDuration, 0, 480, 5),
      plain("Vessel Predictor Interval", &S::predictorInterval, 0, 60, 0),
      plain("Vessel Nav Mode", &S::vesselNavMode, 0, 1, 0),
      plain("Vessel DR Mode Size", &S::drModeSize, 0, 2, 0),
      plain("Vessel GPS Mode Size", &S::gpsModeSize, 0, 2, 0),
      plain("Vessel DR Mode Colour", &S::drModeColour, 0, 28, 0),  // the 29 colours
      plain("Vessel GPS Mode Colour", &S::gpsModeColour, 0, 28, 0),
      plain("Range Rings Label Orientation", &S::ringLabelOrientation, 0, 7, 0),
      plain("Log Mode", &S::logMode, 0, 7, 0),
      plain("Course Change", &S::courseChange, 1, 359, 1),
  };
}

struct SettingsOptionRow {
  const char* name;
  int32_t tagProgramOptions::*member;
  int low, high, fallback;
};

const SettingsOptionRow kSettingsOptionRows[] = {
    {"GPS Startup Mode", &tagProgramOptions::nGpsStartupMode, 0, 2, 0},
    {"Ranges DP", &tagProgramOptions::nRangesDP, 2, 3, 2},
    {"Bearings DP", &tagProgramOptions::nBearingsDP, 0, 1, 0},
    {"Waypoint Label Mode", &tagProgramOptions::nWaypointLabelMode, 0, 3, 1},
    {"Route Label Mode", &tagProgramOptions::nRouteLabelMode, 0, 3, 1},
    {"Boundary Label Mode", &tagProgramOptions::nBoundaryLabelMode, 0, 3, 1},
    {"Speed Units", &tagProgramOptions::nSpeedUnits, 0, 2, 0},
    {"Distance Units", &tagProgramOptions::nDistanceUnits, 0, 2, 0},
    {"Bearing Mode", &tagProgramOptions::nBearingMode, 0, 2, 0},
    {"Vessel To Cursor CMP Mode", &tagProgramOptions::nVesselToCursorCmpMode, 0, 1, 1},
    {"Vessel To Active Waypoint CMP Mode", &tagProgramOptions::nVesselToActiveWaypointCmpMode, 0, 1,
     1},
    {"RBL CMP Mode", &tagProgramOptions::nRblCmpMode, 0, 1, 1},
    {"Dividers / Routes CMP Mode", &tagProgramOptions::nDividersRoutesCmpMode, 0, 1, 1},
};

struct SettingsDoubleRow {
  const char* name;
  std::function<double&(tagFrameSettings&)> member;
  double low, high;
  double step;  // a value other than 0 is at least this
  double fallback;
};

// Distances in their fields: 9 characters with 3 decimals; the radius and
// the tolerance as the program options take them; a track distance in
// metres up to the largest field distance in nautical miles.
std::vector<SettingsDoubleRow> SettingsDoubleRows() {
  return {
      {"Waypoint Arrival Radius",
       [](tagFrameSettings& s) -> double& { return s.options.dWaypointArrivalRadius; }, 0, 500, 0,
       0.5},
      {"XTE Tolerance", [](tagFrameSettings& s) -> double& { return s.options.dXteTolerance; }, 0,
       100, 0, 0.5},
      {"Range Rings Maximum Distance", [](tagFrameSettings& s) -> double& { return s.ringMaximum; },
       0, 99999.999, 0, 10.0},
      {"Range Rings Interval Distance",
       [](tagFrameSettings& s) -> double& { return s.ringInterval; }, 0, 99999.999, 0.001, 1.0},
      {"Distance", [](tagFrameSettings& s) -> double& { return s.distance; }, 0, 99999.999 * 1852.0,
       0, 1852.0},
  };
}

// Collects the event log's reports while it lives.
class SettingsNotes {
 public:
  SettingsNotes() {
    eventlog::SetHookForTest([this](const EventLogReport& r) { m_texts.push_back(r.text); });
  }
  ~SettingsNotes() { eventlog::SetHookForTest({}); }
  // The reports that name the setting, and forgets every report.
  int Naming(const char* name) {
    const int n = Count(name);
    m_texts.clear();
    return n;
  }
  // The reports that name the setting, all kept.
  int Count(const char* name) const {
    int n = 0;
    for (const std::string& t : m_texts)
      if (t.find('"' + std::string(name) + '"') != std::string::npos) ++n;
    return n;
  }

 private:
  std::vector<std::string> m_texts;
};

// Saves the record, and loads it as the next start does: over the built-in
// values.
tagFrameSettings SettingsAfterRestart(const tagFrameSettings& saved) {
  {
    // One commit, as the frame writes them.
    registry::CWriteBatch batch;
    EXPECT_EQ(SaveFrameSettings(saved), 1);
  }
  tagFrameSettings next;
  LoadFrameSettings(&next);
  return next;
}

// What the next start does with the loaded record, without its windows.
void SettingsTakenAtStart(const tagFrameSettings& s, const std::string& what) {
  // The sort columns of the lists (six columns at most).
  for (int mode : {s.chartSortMode, s.waypointSortMode, s.routeSortMode, s.boundarySortMode}) {
    CListSortColumn sort;
    sort.Load(mode, 6);
    EXPECT_TRUE(sort.Get() != 0 && sort.Get() >= -6 && sort.Get() <= 6) << what;
  }
  // The main window where it was: its far edges within the window system's
  // coordinates when it is placed at all.
  const int64_t right = int64_t(s.x) + s.cx - 1, bottom = int64_t(s.y) + s.cy - 1;
  if (s.cx > 0 && s.cy > 0) {
    EXPECT_TRUE(right <= 65535 && bottom <= 65535) << what;
  }
  // The range rings: a count of rings an int holds.
  if (s.ringInterval > 0 && s.ringInterval < s.ringMaximum) {
    EXPECT_LT(s.ringMaximum / s.ringInterval, 2147483646.0) << what;
  }
}

}  // namespace

TEST(SettingsClosure, EveryWholeNumberIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  for (const SettingsIntRow& row : SettingsIntRows()) {
    std::vector<int64_t> values(std::begin(kSettingsInts), std::end(kSettingsInts));
    for (int64_t edge : {row.low - 1, row.low, row.high, row.high + 1})
      if (edge >= INT_MIN && edge <= INT_MAX) values.push_back(edge);
    for (int64_t v : values) {
      const std::string what = std::string(row.name) + " " + std::to_string(v);
      tagFrameSettings saved;
      IntOf(saved, row) = int32_t(v);
      tagFrameSettings next = SettingsAfterRestart(saved);
      const bool legal = v >= row.low && v <= row.high;
      EXPECT_EQ(IntOf(next, row), legal ? v : row.fallback) << what;
      EXPECT_EQ(notes.Naming(row.name), legal ? 0 : 1) << what;
      SettingsTakenAtStart(next, what);
    }
  }
  for (const SettingsOptionRow& row : kSettingsOptionRows) {
    std::vector<int> values(std::begin(kSettingsInts), std::end(kSettingsInts));
    values.insert(values.end(), {row.low - 1, row.high + 1});
    for (int v : values) {
      const std::string what = std::string(row.name) + " " + std::to_string(v);
      tagFrameSettings saved;
      saved.options.*row.member = v;
      const tagFrameSettings next = SettingsAfterRestart(saved);
      const bool legal = v >= row.low && v <= row.high;
      EXPECT_EQ(next.options.*row.member, legal ? v : row.fallback) << what;
      EXPECT_EQ(notes.Naming(row.name), legal ? 0 : 1) << what;
    }
  }
}

// The two brightness factors are kept as whole percentages (0 to 100), the
// track's time interval as whole minutes (1 to 999).
TEST(SettingsClosure, EveryFactorAndIntervalIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  for (double v : kSettingsDoubles) {
    const std::string what = std::to_string(v);
    for (auto [name, member, fallback] :
         {std::tuple{"Twilight Palette Brightness", &tagFrameSettings::twilightBrightness, 0.6},
          std::tuple{"Night Palette Brightness", &tagFrameSettings::nightBrightness, 0.3}}) {
      tagFrameSettings saved;
      saved.*member = v;
      const tagFrameSettings next = SettingsAfterRestart(saved);
      // The nearest whole percentage, halves away from zero.
      const double percent = std::isfinite(v) && std::fabs(v) < 1e7 ? std::round(v * 100.0) : -1;
      const bool legal = percent >= 0 && percent <= 100;
      EXPECT_DOUBLE_EQ(next.*member, legal ? percent / 100.0 : fallback) << name << " " << what;
      EXPECT_EQ(notes.Naming(name), legal ? 0 : 1) << name << " " << what;
    }
    tagFrameSettings saved;
    saved.timeInterval = v;
    const tagFrameSettings next = SettingsAfterRestart(saved);
    const double minutes = std::isfinite(v) && std::fabs(v) < 1e9 ? std::trunc(v / 60.0) : -1;
    const bool legal = minutes >= 1 && minutes <= 999;
    EXPECT_DOUBLE_EQ(next.timeInterval, legal ? minutes * 60.0 : 60.0) << "Time Interval " << what;
    EXPECT_EQ(notes.Naming("Time Interval"), legal ? 0 : 1) << "Time Interval " << what;
  }
}

TEST(SettingsClosure, EveryDoubleIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  for (const SettingsDoubleRow& row : SettingsDoubleRows()) {
    for (double v : kSettingsDoubles) {
      const std::string what = std::string(row.name) + " " + std::to_string(v);
      tagFrameSettings saved;
      row.member(saved) = v;
      tagFrameSettings next = SettingsAfterRestart(saved);
      const bool legal = v >= row.low && v <= row.high && (v == 0 || std::fabs(v) >= row.step);
      const double got = row.member(next);
      if (legal) {
        EXPECT_EQ(std::memcmp(&got, &v, 8), 0) << what << " read back as " << got;
      } else {
        EXPECT_EQ(got, row.fallback) << what;
      }
      EXPECT_EQ(notes.Naming(row.name), legal ? 0 : 1) << what;
      SettingsTakenAtStart(next, what);
    }
  }
  // The largest maximum with the smallest interval: still a count of rings.
  tagFrameSettings saved;
  saved.ringMaximum = 99999.999;
  saved.ringInterval = 0.001;
  SettingsTakenAtStart(SettingsAfterRestart(saved), "many rings");
}

// Pens: a style of the style list (solid, dash, dot, dash-dot,
// dash-dot-dot), 0 to 99 pixels wide; any colour and reserved value. Another
// pen leaves the built-in one.
TEST(SettingsClosure, EveryPenIsTakenOrLeavesTheBuiltInPen) {
  SettingsNotes notes;
  const int32_t numbers[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 99, 100, 65535, INT_MAX};
  const uint32_t colours[] = {0x00FFFFFF, 0xFFFFFFFF};
  for (auto [name, member] : {std::pair{"Range Rings Pen", &tagFrameSettings::ringPen},
                              std::pair{"Vessel Track Pen", &tagFrameSettings::trackPen}}) {
    const tagTrackStyle builtIn = tagFrameSettings().*member;
    for (int32_t style : numbers)
      for (int32_t width : numbers)
        for (uint32_t colour : colours) {
          const tagTrackStyle pen{style, width, colour, int32_t(colour)};
          const std::string what = std::string(name) + " style " + std::to_string(style) +
                                   " width " + std::to_string(width);
          tagFrameSettings saved;
          saved.*member = pen;
          const tagFrameSettings next = SettingsAfterRestart(saved);
          const tagTrackStyle got = next.*member;
          const bool legal = style >= 0 && style <= 4 && width >= 0 && width <= 99;
          const tagTrackStyle want = legal ? pen : builtIn;
          EXPECT_TRUE(got.penStyle == want.penStyle && got.width == want.width &&
                      got.colour == want.colour && got.reserved == want.reserved)
              << what;
          EXPECT_EQ(notes.Naming(name), legal ? 0 : 1) << what;
        }
  }
}

// Flags are read as set when not zero; a mask keeps every bit.
TEST(SettingsClosure, EveryFlagAndMaskComesBack) {
  for (int v = 0; v < 256; ++v) {
    tagFrameSettings saved;
    saved.displayRangeRings = uint8_t(v);
    saved.options.bDisplayConsoleBar = uint8_t(v);
    saved.gps.checksums = uint8_t(v);
    const tagFrameSettings next = SettingsAfterRestart(saved);
    EXPECT_EQ(next.displayRangeRings, v != 0 ? 1 : 0) << v;
    EXPECT_EQ(next.options.bDisplayConsoleBar, v != 0 ? 1 : 0) << v;
    EXPECT_EQ(next.gps.checksums, v != 0 ? 1 : 0) << v;
  }
  for (uint32_t v : {0u, 1u, 8959u, 0x80000000u, 0xFFFFFFFFu}) {
    tagFrameSettings saved;
    saved.autopilotSentences = v;
    EXPECT_EQ(SettingsAfterRestart(saved).autopilotSentences, v);
  }
}

// Texts: every byte, line breaks, the guillemets and the pilcrow,
// characters outside Windows-1252 and a very long text come back as they
// were; an empty vessel name leaves the name the program gives.
TEST(SettingsClosure, EveryTextComesBack) {
  std::vector<std::string> texts = {"\n",
                                    "\r",
                                    "\r\n",
                                    "Wpts\nsecond line",
                                    "\xC2\xAB"
                                    "Anna"
                                    "\xC2\xBB",
                                    "\xC2\xB6",
                                    "\xC5\x81\xC3\xB3"
                                    "d\xC5\xBA",
                                    "\xE2\x82\xAC \xF0\x9F\x9A\xA2",
                                    std::string(100000, 'W')};
  for (int b = 1; b < 256; ++b) texts.push_back("a" + std::string(1, char(b)) + "z");
  for (const std::string& text : texts) {
    tagFrameSettings saved;
    saved.waypointDB = saved.routeDB = saved.boundaryDB = saved.logDB = text;
    saved.vesselName = text;
    const tagFrameSettings next = SettingsAfterRestart(saved);
    const std::string what = "text of " + std::to_string(text.size()) + " bytes starting " +
                             std::to_string(unsigned(uint8_t(text[0])));
    EXPECT_EQ(next.waypointDB, text) << what;
    EXPECT_EQ(next.logDB, text) << what;
    EXPECT_EQ(next.vesselName, text) << what;
  }
}

// A text holding NUL cannot be stored whole: the save leaves the stored text
// and names the setting; everything after the NUL never reaches the file.
TEST(SettingsClosure, ATextHoldingNulIsRefusedByName) {
  SettingsNotes notes;
  tagFrameSettings first;
  first.waypointDB = "Kept";
  first.vesselName = "Kept name";
  first.installPath = "C:\\";
  for (const std::string& text :
       {std::string("\0", 1), std::string("Wpts\0.wdb", 9), std::string("a\0\0z", 4),
        std::string(1000, 'W') + std::string("\0", 1)}) {
    const std::string what = "NUL at " + std::to_string(text.find('\0'));
    SettingsAfterRestart(first);
    tagFrameSettings saved;
    saved.waypointDB = text;
    EXPECT_EQ(SettingsAfterRestart(saved).waypointDB, "Kept") << what;
    EXPECT_EQ(notes.Naming("Waypoint DB"), 1) << what;
    SettingsAfterRestart(first);
    saved = tagFrameSettings();
    saved.vesselName = text;
    EXPECT_EQ(SettingsAfterRestart(saved).vesselName, "Kept name") << what;
    EXPECT_EQ(notes.Naming("Vessel Name"), 1) << what;
  }
  // The install path keeps its first three characters: a NUL among them is
  // refused, one after them is never stored.
  for (auto [text, want, named] : {std::tuple{std::string("D:\0", 3), std::string("C:\\"), 1},
                                   std::tuple{std::string("D:\\\0x", 5), std::string("D:\\"), 0}}) {
    SettingsAfterRestart(first);
    tagFrameSettings saved;
    saved.installPath = text;
    EXPECT_EQ(SettingsAfterRestart(saved).installPath, want);
    EXPECT_EQ(notes.Naming("Install Path"), named);
  }
}

// The clock's date formats are the four of the date list, "%d/%m/%Y" (0),
// "%d %b %Y" (1), "%d %B %Y" (2) and "%m\%d\%Y" (4); its time formats the
// three of the time list (0 to 2) with or without colons (the value 4
// added). Another stored value reads as 1 and is named once while it stays.
TEST(SettingsClosure, EveryClockFormatIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  const std::set<int> dates = {0, 1, 2, 4}, times = {0, 1, 2, 4, 5, 6};
  std::set<int> values(std::begin(kSettingsInts), std::end(kSettingsInts));
  values.insert({5, 6, 9, 12, 16, 20, 21, 32, 0x7FFFFFFB});
  for (int v : values) {
    const std::string what = std::to_string(v);
    WriteProfileInt("Clock", "Date", v);
    WriteProfileInt("Clock", "Time", v);
    const bool date = dates.count(v) != 0, time = times.count(v) != 0;
    EXPECT_EQ(GetClockDateFormat(), date ? v : 1) << what;
    EXPECT_EQ(GetClockTimeFormat(), time ? v : 1) << what;
    // Read again, also after another setting changed: not named again.
    WriteProfileInt("Settings", "Restore Options", v);
    EXPECT_EQ(GetClockDateFormat(), date ? v : 1) << what;
    EXPECT_EQ(GetClockTimeFormat(), time ? v : 1) << what;
    EXPECT_EQ(notes.Count("Date"), date ? 0 : 1) << what;
    EXPECT_EQ(notes.Naming("Time"), time ? 0 : 1) << what;
    // The status bar's UTC time and the dates in the user's format: a text
    // of the format's own length.
    std::string timeText, dateText;
    UtcPaneTexts(true, DayOfYearToTimeValue(200, 2024, 3723.004), &timeText, &dateText);
    // "HH:MM", "HH:MM:SS " or "HH:MM:SS.mmm ", less the colons without them.
    const int t = GetClockTimeFormat() & ~4;
    const size_t colons = (GetClockTimeFormat() & 4) ? (t == 0 ? 1 : 2) : 0;
    const size_t timeLength = (t == 0 ? 5 : t == 1 ? 9 : 13) - colons;
    EXPECT_EQ(timeText.size(), timeLength + 4) << what << " " << timeText;
    EXPECT_FALSE(FormatDate(18, 7, 2024, 16).empty()) << what;
  }
}

// The folders the program keeps ("Paths"): any text a folder's path can be,
// at most the system's longest path (4095 bytes) and without a control
// character, which would end the path (NUL) or split a settings file's line.
// Another text is refused by the save and read as the built-in folder.
TEST(SettingsClosure, EveryFolderPathIsTakenOrReplacedByTheBuiltInFolder) {
  SettingsNotes notes;
  const std::string base = testenv::MakeDir("folders");
  const std::string builtIn = GetAppDataFolder() + "WorkArea/";
  std::vector<std::string> texts = {base + "Work Area/",
                                    base + "\xC2\xAB" + "Anna" + "\xC2\xBB/",
                                    base + "\xC2\xB6\xC5\x81/",
                                    base + "\xF0\x9F\x9A\xA2",
                                    base + "a\nb/",
                                    base + "a\r\nb/",
                                    base + "\t/",
                                    "/" + std::string(kLongestFolderPath - 1, 'W'),
                                    "/" + std::string(kLongestFolderPath, 'W'),
                                    std::string(100000, 'W')};
  for (int b = 1; b < 256; ++b) texts.push_back(base + "a" + std::string(1, char(b)) + "z/");
  for (const std::string& text : texts) {
    const std::string what = "path of " + std::to_string(text.size()) + " bytes, byte " +
                             std::to_string(unsigned(uint8_t(text[text.size() - 3])));
    bool legal = text.size() <= 4095;
    for (char c : text) legal &= uint8_t(c) >= 0x20 && uint8_t(c) != 0x7F;
    // The save: a legal text is stored, another leaves what was stored.
    WritePathsFolder(base.c_str(), "WorkArea");
    WritePathsFolder(text.c_str(), "WorkArea");
    EXPECT_EQ(notes.Naming("WorkArea"), legal ? 0 : 1) << what;
    EXPECT_EQ(GetWorkAreaFolder(), legal ? text : base) << what;
    // The load of a text stored otherwise: the built-in folder, named once.
    WriteProfileString("Paths", "WorkArea", text.c_str());
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(GetWorkAreaFolder(), legal ? text : builtIn) << what;
      EXPECT_EQ(notes.Naming("WorkArea"), legal || again ? 0 : 1) << what;
    }
    // The folder is made (a backslash is a separator, as in the stored
    // paths of old).
    if (legal && text.size() < 255 + base.size()) {
      EXPECT_TRUE(std::filesystem::is_directory(text::NormalizeSeparators(text))) << what;
    }
  }
}

// A port's device ("Serial Devices", "COMn"): any path of at most 4095
// bytes without a control character. The save refuses another one by name
// and keeps the mapping; one stored otherwise maps the port to no device and
// is named once.
TEST(SettingsClosure, EverySerialDeviceNameIsTakenOrRefusedByName) {
  SettingsNotes notes;
  std::vector<std::string> texts = {"/dev/ttyUSB0",
                                    "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                                    "ttyS1",
                                    "/dev/tty\nS1",
                                    "/dev/ttyS1\r",
                                    "/dev/ttyS1\r\n",
                                    std::string("/dev/ttyS1\0/dev/ttyS2", 21),
                                    std::string("\0", 1),
                                    "/dev/\xC2\xAB\xC2\xBB\xC2\xB6",
                                    "/dev/\xC5\x81",
                                    "/" + std::string(4094, 'd'),
                                    "/" + std::string(4095, 'd'),
                                    std::string(100000, 'd')};
  for (int b = 1; b < 256; ++b) texts.push_back("/dev/a" + std::string(1, char(b)) + "z");
  int n = 0;
  for (const std::string& text : texts) {
    const std::string what =
        "device of " + std::to_string(text.size()) + " bytes, number " + std::to_string(n++);
    bool legal = text.size() <= 4095;
    for (char c : text) legal &= uint8_t(c) >= 0x20 && uint8_t(c) != 0x7F;
    ASSERT_EQ(SetSerialDevice(5, "/dev/ttyS4"), 1);
    EXPECT_EQ(SetSerialDevice(5, text), legal ? 1 : 0) << what;
    EXPECT_EQ(notes.Naming("COM5"), legal ? 0 : 1) << what;
    EXPECT_EQ(GetComPortDevice(5), legal ? text : "/dev/ttyS4") << what;
    // Stored by another hand: no device, named once however often read.
    CSettingsStore store;
    if (CSettingsStore::WriteString(CComPort::kDevicesSection, "COM6", text) == 1) {
      const std::string stored = CSettingsStore::GetString(CComPort::kDevicesSection, "COM6", "");
      const bool storedLegal = stored.empty() || IsSerialDevicePath(stored);
      for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(GetComPortDevice(6), storedLegal ? stored : "") << what;
        EXPECT_EQ(notes.Naming("COM6"), storedLegal || again ? 0 : 1) << what;
      }
      // The port number chooser finds the port of that device, or a free one.
      EXPECT_NE(PortNumberForDevice(text, {}, nullptr), 0u) << what;
    }
  }
}

// The time-outs the program reads from its settings: a port's no-data
// timeout, an edit of 3 digits (0 to 999 seconds, 15 built in); a device's
// time-out and a target time-out, edits of 0 to 4 hours (14400 seconds).
// Each is set through its own setter, saved, and read by a fresh object.
TEST(SettingsClosure, EveryTimeoutIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  std::vector<int> values(std::begin(kSettingsInts), std::end(kSettingsInts));
  values.insert(values.end(), {998, 14399});
  for (int v : values) {
    const std::string what = std::to_string(v);
    {
      CComPort port;
      port.LoadSettings("COM07");
      port.SetPortNumber(7);
      port.SetTimeoutInterval(v);
      port.SaveSettings();
    }
    notes.Naming("TimeoutInterval");  // the value stored before, read by the load above
    const bool portLegal = v >= 0 && v <= 999;
    CComPort next;
    next.LoadSettings("COM07");
    EXPECT_EQ(next.GetTimeoutInterval(), portLegal ? unsigned(v) : 15u) << what;
    EXPECT_EQ(notes.Naming("TimeoutInterval"), portLegal ? 0 : 1) << what;

    for (auto [section, fallback] : {std::pair{"GPS", 15}, std::pair{"AIS", 300}}) {
      {
        CTimeout timeout;
        timeout.Load(section, fallback);
        timeout.SetTimeoutInterval(v);
      }
      const bool legal = v >= 0 && v <= 14400;
      CTimeout read;
      read.Load(section, fallback);
      EXPECT_EQ(read.GetTimeoutInterval(), legal ? v : fallback) << section << " " << what;
      EXPECT_EQ(notes.Naming("Timeout Interval"), legal ? 0 : 1) << section << " " << what;
      // Taken by the time-out: a device silent since the load is timed out
      // once the interval has passed, never before the load's own instant.
      read.ForceTimeout();
      EXPECT_TRUE(read.CheckTimeout()) << section << " " << what;
      read.MarkData();
      EXPECT_LE(SilenceMs(read.GetLastDataMs()), 60000) << section << " " << what;
      // Setting the default after a refused value stores it.
      if (!legal) {
        read.SetTimeoutInterval(fallback);
        CTimeout again;
        again.Load(section, fallback);
        EXPECT_EQ(notes.Naming("Timeout Interval"), 0) << section << " " << what;
      }
    }
  }
}

// The wreck list's settings: the date search's years are kept as shorts
// (every short comes back; a stored number beyond one is named and gives
// way to 1900 and 2010); the plot settings take every number, as the
// drawing bounds what it does not know; the name search text takes any text
// the settings file can hold and refuses NUL and line breaks by name.
TEST(SettingsClosure, EveryWreckListValueIsTakenOrReplacedByItsDefault) {
  SettingsNotes notes;
  for (int v : kSettingsInts) {
    const std::string what = std::to_string(v);
    const bool isShort = v >= SHRT_MIN && v <= SHRT_MAX;
    {
      CWreckList list;
      if (isShort) {
        list.SetStartYear(short(v));
        list.SetStopYear(short(v));
      }
      list.SetMaximumDepth(v);
      list.SaveSearchOptions();
      list.SetIconMode(v);
      list.SetSymbolSize(SYMBOL_SIZE(v));
      list.SetTextSize(TEXT_SIZE(v));
      list.SetFontWeight(v);
      list.SetLabelMode(LABEL_MODE(v));
      list.SetTextColour(unsigned(v));
    }
    if (!isShort) {
      // Stored by another hand: a short cannot hold it.
      CIniFile ini;
      ini.WriteInt(CWreckList::m_SectionTxt, CWreckList::m_StartYearTxt, v);
      ini.WriteInt(CWreckList::m_SectionTxt, CWreckList::m_StopYearTxt, v);
    }
    notes.Naming(CWreckList::m_StartYearTxt);
    CWreckList next;
    EXPECT_EQ(next.GetStartYear(), isShort ? v : 1900) << what;
    EXPECT_EQ(next.GetStopYear(), isShort ? v : 2010) << what;
    EXPECT_EQ(notes.Naming(CWreckList::m_StartYearTxt), isShort ? 0 : 1) << what;
    EXPECT_EQ(next.GetMaximumDepth(), v) << what;
    EXPECT_EQ(next.GetIconMode(), v) << what;
    EXPECT_EQ(int(next.GetSymbolSize()), v) << what;
    EXPECT_EQ(int(next.GetTextSize()), v) << what;
    EXPECT_EQ(next.GetFontWeight(), v) << what;
    EXPECT_EQ(int(next.GetLabelMode()), v) << what;
    EXPECT_EQ(unsigned(next.GetTextColour()), unsigned(v)) << what;
    // The label as the chart draws it: the label alone or nothing for a
    // mode of none, the sizes and the weight within the font's.
    RecordingDC dc;
    DrawChartLabel(&dc, 100, 100, "Anna", COLORREF(next.GetTextColour()), int(next.GetLabelMode()),
                   int(next.GetTextSize()), next.GetFontWeight(), int(next.GetSymbolSize()), 0);
    EXPECT_EQ(dc.Of(DCOp::TextOut).size(), v >= 1 && v <= 5 ? 1u : 0u) << what;
  }
  std::vector<std::string> names = {"\n",
                                    "\r",
                                    "HMS\r\nAnna",
                                    std::string("HMS\0Anna", 8),
                                    std::string(100000, 'W'),
                                    "\xC2\xAB\xC2\xBB\xC2\xB6\xC5\x81"};
  for (int b = 1; b < 256; ++b) names.push_back("a" + std::string(1, char(b)) + "z");
  for (const std::string& name : names) {
    const std::string what = "name of " + std::to_string(name.size()) + " bytes, byte " +
                             std::to_string(unsigned(uint8_t(name[name.size() > 1 ? 1 : 0])));
    std::string held;
    {
      CWreckList list;
      list.SetName("Kept");
      list.SaveSearchOptions();
      list.SetName(name.c_str());  // a NUL ends the setter's text
      held = list.GetName();
      list.SaveSearchOptions();
    }
    const bool legal = held.find_first_of("\r\n") == std::string::npos;
    EXPECT_EQ(notes.Naming(CWreckList::m_NameTxt), legal ? 0 : 1) << what;
    EXPECT_EQ(CWreckList().GetName(), legal ? held : "Kept") << what;
  }
}

// The tide engine's time menus store "UTC", "Local" or "Port" and "Auto",
// "Off" or "On"; another text reads as the built-in mode and is named.
TEST(SettingsClosure, EveryTideTimeModeIsTakenOrNamed) {
  SettingsNotes notes;
  const std::vector<std::string> texts = {"UTC",
                                          "Local",
                                          "Port",
                                          "Auto",
                                          "Off",
                                          "On",
                                          "",
                                          "utc",
                                          "Local\n",
                                          "On\r",
                                          std::string("Port\0", 5),
                                          "\xC2\xAB"
                                          "UTC"
                                          "\xC2\xBB",
                                          std::string(100000, 'U')};
  for (const std::string& text : texts) {
    for (bool zoneEntry : {true, false}) {
      CSettingsStore store;
      const char* const entry = zoneEntry ? "TimeZoneMode" : "DaylightSavingMode";
      CSettingsStore::WriteString("Tides", "TimeZoneMode", zoneEntry ? text.c_str() : "UTC");
      CSettingsStore::WriteString("Tides", "DaylightSavingMode", zoneEntry ? "Auto" : text.c_str());
      const std::string stored = CSettingsStore::GetString("Tides", entry, "");
      const std::set<std::string> modes = zoneEntry ? std::set<std::string>{"UTC", "Local", "Port"}
                                                    : std::set<std::string>{"Auto", "Off", "On"};
      CTideEngine engine;
      if (zoneEntry) {
        EXPECT_EQ(engine.GetTimeZoneMode(), stored == "Local"  ? TZ_MODE_LOCAL
                                            : stored == "Port" ? TZ_MODE_PORT
                                                               : TZ_MODE_UTC)
            << text.size();
      }
      EXPECT_EQ(notes.Naming(entry), modes.count(stored) ? 0 : 1) << entry << " " << text.size();
    }
  }
}
