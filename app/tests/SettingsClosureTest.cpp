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
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/FrameSettings.h"
#include "dialogs/DatabaseList.h"
#include "platform/core/EventLog.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"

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
    int n = 0;
    for (const std::string& t : m_texts)
      if (t.find('"' + std::string(name) + '"') != std::string::npos) ++n;
    m_texts.clear();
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
