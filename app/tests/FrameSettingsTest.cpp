// The main frame's settings on a real settings database: missing defaults,
// range edges, blocks of the wrong size, a full round trip and the restore
// groups.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "app/FrameSettings.h"
#include "console/ConsoleOptions.h"
#include "foundation/ProgramOptions.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "testsupport/TestEnv.h"

namespace {

void WriteBytes(const char* section, const char* name, size_t size) {
  std::vector<uint8_t> b(size, 0x11);
  WriteProfileBinary(section, name, b.data(), unsigned(size));
}

// Every value stored under the application's profile: "section/name" ->
// type and bytes.
using StoredValues = std::map<std::string, std::pair<DWORD, std::string>>;
StoredValues StoredProfile() {
  StoredValues out;
  HKEY app = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(nullptr).c_str(), 0, KEY_READ, &app) !=
      ERROR_SUCCESS)
    return out;
  std::string section;
  for (DWORD k = 0; RegEnumKey(app, k, &section) == ERROR_SUCCESS; ++k) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(app, section.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    std::string name;
    DWORD type = REG_NONE;
    for (DWORD v = 0; RegEnumValue(key, v, &name, &type) == ERROR_SUCCESS; ++v) {
      DWORD size = 0;
      RegQueryValueEx(key, name.c_str(), nullptr, nullptr, &size);
      std::string bytes(size, '\0');
      RegQueryValueEx(key, name.c_str(), &type, bytes.data(), &size);
      out[section + "/" + name] = {type, bytes};
    }
    RegCloseKey(key);
  }
  RegCloseKey(app);
  return out;
}

// A record of values other than the built-in ones.
tagFrameSettings SampleSettings() {
  tagFrameSettings s;
  s.restoreOptions = 0x42;
  s.installPath = "E:/";
  s.waypointDB = "Wpts";
  s.routeDB = "Routes";
  s.boundaryDB = "Bounds";
  s.logDB = "Log";
  s.chartSortMode = 2;
  s.waypointSortMode = 3;
  s.routeSortMode = 4;
  s.boundarySortMode = 5;
  s.twilightBrightness = 0.45;
  s.nightBrightness = 0.2;
  s.tidalDiamondDisplayMode = 5;
  s.show = 3;
  s.x = 10;
  s.y = 20;
  s.cx = 800;
  s.cy = 600;
  s.options.bDisplayConsoleBar = 0;
  s.options.bSmallToolbarIcons = 1;
  s.options.bDisplayTideToolbar = 0;
  s.options.nGpsStartupMode = 2;
  s.options.bLogRawData = 1;
  s.options.nRangesDP = 3;
  s.options.nBearingsDP = 1;
  s.options.nWaypointLabelMode = 3;
  s.options.nSpeedUnits = 2;
  s.options.nDistanceUnits = 1;
  s.options.nBearingMode = 2;
  s.options.dWaypointArrivalRadius = 0.25;
  s.options.dXteTolerance = 0.125;
  s.options.bBoundaryAlarmsByPredictor = 0;
  s.options.nRblCmpMode = 0;
  s.options.bDisplayDividerCoords = 0;
  s.dualGps = 1;
  s.gps = {4, 0, 1, 1, 3, 1, 0};
  s.gps2 = {5, 0, 1, 1, 2, 2, 0};
  s.gyro.port = 6;
  s.ais = {7, 1, 0, 0, 0, 0, 120};
  s.arpa = {8, 1, 0, 1, 0, 0, 45};
  s.autopilot = {9, 0, 1, 1, 2, 0, 0};
  s.gpsOutputToAutopilot = 0;
  s.autopilotSentences = 0x1234;
  s.print.labelMode = 2;
  s.print.routes = 1;
  s.print.tidalStreams = 1;
  s.displayVesselName = 1;
  s.vesselName = "Skylark";
  s.displayProjectedPosition = 0;
  s.displayProjectedHeading = 1;
  s.predictorDuration = 30;
  s.predictorInterval = 6;
  s.vesselNavMode = 1;
  s.drModeSize = 2;
  s.gpsModeSize = 1;
  s.drModeColour = 4;
  s.gpsModeColour = 27;
  s.displayRangeRings = 1;
  s.ringLabels = 0;
  s.ringGradient = 1;
  s.ringLightToDark = 0;
  s.ringLabelOrientation = 7;
  s.ringMaximum = 5.5;
  s.ringInterval = 0.5;
  s.ringPen = {1, 2, 0xABCDEF, 0};
  s.displayTrack = 1;
  s.recordTrack = 1;
  s.trackPen = {3, 4, 0x654321, 0};
  s.logMode = 6;
  s.timeInterval = 600;
  s.courseChange = 15;
  s.distance = 100.0;
  return s;
}

// The sample with every other stored member changed as well: every value it
// stores differs from what a record of built-in values stores.
tagFrameSettings EveryValueChanged() {
  tagFrameSettings s = SampleSettings();
  tagProgramOptions& o = s.options;
  o.bDisplayStandardToolbar = 0;
  o.bDisplayInterfacingToolbar = 0;
  o.bDisplayNavAidsToolbar = 0;
  o.bDisplayWrecksToolbar = 1;
  o.bDisplayStatusbar = 0;
  o.bAutoSelectAdjoiningCharts = 0;
  o.bAllowMultipleWaypoints = 0;
  o.bAutoResequenceWaypointNames = 0;
  o.bAutoResequenceRouteWaypointNames = 0;
  o.bAutoScrollObjects = 0;
  o.nRouteLabelMode = 2;
  o.nBoundaryLabelMode = 0;
  o.bWaypointArrivalAlarm = 0;
  o.bShowWaypointArrivalAlarm = 1;
  o.bXteAlarm = 0;
  o.bBoundaryAlarmsByPredictor = 1;
  o.nVesselToCursorCmpMode = 0;
  o.nVesselToActiveWaypointCmpMode = 0;
  o.nDividersRoutesCmpMode = 0;
  s.gyro.checksums = 0;
  s.arpa.label = 0;
  for (const ChartPrintOptionFlag& flag : kChartPrintOptionFlags) s.print.*flag.field = 1;
  return s;
}

}  // namespace

TEST(FrameSettings, FreshProfileGivesTheMissingDefaults) {
  tagFrameSettings s;
  s.waypointDB = "Current";
  s.options.bBoundaryAlarmsByPredictor = 0;
  s.options.bDisplayWrecksToolbar = 0;
  s.options.nBearingMode = 1;
  s.screenWidth = 1600;
  s.screenHeight = 1000;
  s.vesselName = "ZARN";
  s.trackPen = {1, 3, 0x123456, 0};
  LoadFrameSettings(&s);
  EXPECT_EQ(s.options.bBoundaryAlarmsByPredictor, 1);
  EXPECT_EQ(s.options.bDisplayWrecksToolbar, 1);
  EXPECT_EQ(s.options.nBearingMode, 0);
  EXPECT_EQ(s.options.bDisplayConsoleBar, 1);
  EXPECT_EQ(s.options.nRangesDP, 2);
  EXPECT_DOUBLE_EQ(s.options.dWaypointArrivalRadius, 0.5);
  EXPECT_EQ(s.waypointDB, "Current");
  EXPECT_EQ(s.vesselName, "ZARN");
  EXPECT_EQ(s.trackPen.width, 3);
  EXPECT_EQ(s.cx, 1066);
  EXPECT_EQ(s.cy, 666);
  EXPECT_EQ(s.show, 1);
  EXPECT_DOUBLE_EQ(s.twilightBrightness, 0.6);
  EXPECT_DOUBLE_EQ(s.nightBrightness, 0.3);
  EXPECT_EQ(s.ais.timeout, 300);
  EXPECT_EQ(s.arpa.timeout, 30);
  EXPECT_EQ(s.autopilotSentences, 8959u);
  EXPECT_DOUBLE_EQ(s.timeInterval, 60.0);
  EXPECT_DOUBLE_EQ(s.distance, 1852.0);
  EXPECT_EQ(s.predictorDuration, 5);
}

TEST(FrameSettings, ValuesOutsideTheirRangeAreReplaced) {
  struct Case {
    const char* section;
    const char* name;
    int stored;
  } cases[] = {
      {"Program Options", "Ranges DP", 4},
      {"Program Options", "Bearings DP", 2},
      {"Program Options", "Speed Units", 3},
      {"Program Options", "Bearing Mode", 3},
      {"Comms Settings", "GPS Input Mode", 3},
      {"Comms Settings", "GPS 2 Input Mode", -1},
      {"Vessel Properties", "Vessel Predictor Duration", 481},
      {"Vessel Properties", "Time Interval", 0},
      {"Vessel Properties", "Course Change", 360},
      {"Settings", "Twilight Palette Brightness", 150},
  };
  for (const Case& c : cases) WriteProfileInt(c.section, c.name, c.stored);
  WriteProfileInt("Vessel Properties", "Log Mode", 8);
  WriteProfileInt("Vessel Properties", "Vessel Nav Mode", 2);
  WriteProfileString("Settings", "Install Path", "D:\\Program Files\\Charts");
  tagFrameSettings s;
  s.logMode = 5;
  s.vesselNavMode = 1;
  LoadFrameSettings(&s);
  EXPECT_EQ(s.options.nRangesDP, 2);
  EXPECT_EQ(s.options.nBearingsDP, 0);
  EXPECT_EQ(s.options.nSpeedUnits, 0);
  EXPECT_EQ(s.options.nBearingMode, 0);
  EXPECT_EQ(s.gps.inputMode, 0);
  EXPECT_EQ(s.gps2.inputMode, 0);
  EXPECT_EQ(s.predictorDuration, 5);
  EXPECT_DOUBLE_EQ(s.timeInterval, 60.0);
  EXPECT_EQ(s.courseChange, 1);
  EXPECT_DOUBLE_EQ(s.twilightBrightness, 0.6);
  EXPECT_EQ(s.logMode, 5);
  EXPECT_EQ(s.vesselNavMode, 1);
  EXPECT_EQ(s.installPath, "D:\\");
  // The edges themselves are taken.
  WriteProfileInt("Program Options", "Bearing Mode", 2);
  WriteProfileInt("Vessel Properties", "Vessel Predictor Duration", 480);
  WriteProfileInt("Comms Settings", "GPS Input Mode", 2);
  WriteProfileInt("Vessel Properties", "Time Interval", 999);
  LoadFrameSettings(&s);
  EXPECT_EQ(s.options.nBearingMode, 2);
  EXPECT_EQ(s.predictorDuration, 480);
  EXPECT_EQ(s.gps.inputMode, 2);
  EXPECT_DOUBLE_EQ(s.timeInterval, 999 * 60.0);
}

TEST(FrameSettings, BlocksOfAnotherSizeAreIgnored) {
  WriteBytes("Program Options", "Waypoint Arrival Radius", 4);
  WriteBytes("Vessel Properties", "Range Rings Pen", 12);
  WriteBytes("Vessel Properties", "Vessel Track Pen", 20);
  WriteBytes("Comms Settings", "Autopilot Sentence Options", 8);
  WriteBytes("Vessel Properties", "Distance", 9);
  tagFrameSettings s;
  const tagTrackStyle ring = s.ringPen;
  LoadFrameSettings(&s);
  EXPECT_DOUBLE_EQ(s.options.dWaypointArrivalRadius, 0.5);
  EXPECT_EQ(s.ringPen.colour, ring.colour);
  EXPECT_EQ(s.ringPen.width, ring.width);
  EXPECT_EQ(s.autopilotSentences, 8959u);
  EXPECT_DOUBLE_EQ(s.distance, 1852.0);
}

TEST(FrameSettings, PenBlockIsFourLittleEndianFields) {
  const tagTrackStyle pen{2, 3, 0x00A0B0C0, 7};
  uint8_t b[16];
  TrackStyleToBytes(pen, b);
  const uint8_t expected[16] = {2, 0, 0, 0, 3, 0, 0, 0, 0xC0, 0xB0, 0xA0, 0, 7, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b, expected, 16), 0);
  const tagTrackStyle back = TrackStyleFromBytes(b);
  EXPECT_EQ(back.penStyle, 2);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.colour, 0x00A0B0C0u);
  EXPECT_EQ(back.reserved, 7);
}

TEST(FrameSettings, SaveThenLoadKeepsEveryValue) {
  const tagFrameSettings s = SampleSettings();
  ASSERT_EQ(SaveFrameSettings(s), 1);
  tagFrameSettings b;
  LoadFrameSettings(&b);
  EXPECT_EQ(b.restoreOptions, 0x42);
  EXPECT_EQ(b.installPath, "E:/");
  EXPECT_EQ(b.waypointDB + b.routeDB + b.boundaryDB + b.logDB, "WptsRoutesBoundsLog");
  EXPECT_EQ(
      b.chartSortMode * 1000 + b.waypointSortMode * 100 + b.routeSortMode * 10 + b.boundarySortMode,
      2345);
  EXPECT_DOUBLE_EQ(b.twilightBrightness, 0.45);
  EXPECT_DOUBLE_EQ(b.nightBrightness, 0.2);
  EXPECT_EQ(b.tidalDiamondDisplayMode, 5);
  EXPECT_EQ(b.show, 3);
  EXPECT_EQ(b.x + b.y, 30);
  EXPECT_EQ(b.cx, 800);
  EXPECT_EQ(b.cy, 600);
  EXPECT_EQ(std::memcmp(&b.options.bDisplayConsoleBar, &s.options.bDisplayConsoleBar, 8), 0);
  EXPECT_EQ(b.options.nGpsStartupMode, 2);
  EXPECT_EQ(b.options.bLogRawData, 1);
  EXPECT_EQ(b.options.nRangesDP, 3);
  EXPECT_EQ(b.options.nBearingsDP, 1);
  EXPECT_EQ(b.options.nWaypointLabelMode, 3);
  EXPECT_EQ(b.options.nSpeedUnits, 2);
  EXPECT_EQ(b.options.nDistanceUnits, 1);
  EXPECT_EQ(b.options.nBearingMode, 2);
  EXPECT_DOUBLE_EQ(b.options.dWaypointArrivalRadius, 0.25);
  EXPECT_DOUBLE_EQ(b.options.dXteTolerance, 0.125);
  EXPECT_EQ(b.options.bBoundaryAlarmsByPredictor, 0);
  EXPECT_EQ(b.options.nRblCmpMode, 0);
  EXPECT_EQ(b.options.bDisplayDividerCoords, 0);
  EXPECT_EQ(b.dualGps, 1);
  EXPECT_EQ(b.gps.port, 4);
  EXPECT_EQ(b.gps.checksums, 0);
  EXPECT_EQ(b.gps.outputMode, 3);
  EXPECT_EQ(b.gps.inputMode, 1);
  EXPECT_EQ(b.gps2.port, 5);
  EXPECT_EQ(b.gps2.outputMode, 2);
  EXPECT_EQ(b.gps2.inputMode, 2);
  EXPECT_EQ(b.gyro.port, 6);
  EXPECT_EQ(b.ais.port, 7);
  EXPECT_EQ(b.ais.enable, 0);
  EXPECT_EQ(b.ais.label, 0);
  EXPECT_EQ(b.ais.timeout, 120);
  EXPECT_EQ(b.arpa.timeout, 45);
  EXPECT_EQ(b.autopilot.port, 9);
  EXPECT_EQ(b.autopilot.outputMode, 2);
  EXPECT_EQ(b.autopilot.checksums, 0);
  EXPECT_EQ(b.gpsOutputToAutopilot, 0);
  EXPECT_EQ(b.autopilotSentences, 0x1234u);
  EXPECT_EQ(b.print.labelMode, 2);
  EXPECT_EQ(b.print.routes, 1);
  EXPECT_EQ(b.print.tidalStreams, 1);
  EXPECT_EQ(b.print.waypoints, 0);
  EXPECT_EQ(b.displayVesselName, 1);
  EXPECT_EQ(b.vesselName, "Skylark");
  EXPECT_EQ(b.displayProjectedPosition, 0);
  EXPECT_EQ(b.displayProjectedHeading, 1);
  EXPECT_EQ(b.predictorDuration, 30);
  EXPECT_EQ(b.predictorInterval, 6);
  EXPECT_EQ(b.vesselNavMode, 1);
  EXPECT_EQ(b.drModeSize, 2);
  EXPECT_EQ(b.gpsModeSize, 1);
  EXPECT_EQ(b.drModeColour, 4);
  EXPECT_EQ(b.gpsModeColour, 27);
  EXPECT_EQ(b.displayRangeRings, 1);
  EXPECT_EQ(b.ringLabels, 0);
  EXPECT_EQ(b.ringGradient, 1);
  EXPECT_EQ(b.ringLightToDark, 0);
  EXPECT_EQ(b.ringLabelOrientation, 7);
  EXPECT_DOUBLE_EQ(b.ringMaximum, 5.5);
  EXPECT_DOUBLE_EQ(b.ringInterval, 0.5);
  EXPECT_EQ(b.ringPen.colour, 0xABCDEFu);
  EXPECT_EQ(b.displayTrack, 1);
  EXPECT_EQ(b.recordTrack, 1);
  EXPECT_EQ(b.trackPen.penStyle, 3);
  EXPECT_EQ(b.trackPen.colour, 0x654321u);
  EXPECT_EQ(b.logMode, 6);
  EXPECT_DOUBLE_EQ(b.timeInterval, 600);
  EXPECT_EQ(b.courseChange, 15);
  EXPECT_DOUBLE_EQ(b.distance, 100.0);
}

TEST(FrameSettings, EachRestoreBitWritesExactlyItsGroup) {
  struct Case {
    int bit;
    const char* written;  // a value of the group
    const char* section;
    const char* notWritten;  // in another section
    const char* otherSection;
  } cases[] = {
      {0x01, "Waypoint DB", "Settings", "Chart Sort Mode", "Settings"},
      {0x02, "Chart Sort Mode", "Settings", "Waypoint DB", "Settings"},
      {0x04, "Night Palette Brightness", "Settings", "Chart Sort Mode", "Settings"},
      {0x10, "Bearing Mode", "Program Options", "Label Mode", "Print Options"},
      {0x20, "Vessel Position", "Console Options", "Bearing Mode", "Program Options"},
      {0x40, "Label Mode", "Print Options", "X", "Main Window"},
      {0x80, "X", "Main Window", "GPS Port", "Comms Settings"},
      {0x100, "GPS Port", "Comms Settings", "Log Mode", "Vessel Properties"},
      {0x200, "Log Mode", "Vessel Properties", "GPS Port", "Comms Settings"},
  };
  tagFrameSettings d;
  d.waypointDB = "Old";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    // Mark both values, then restore.
    const bool text = c.bit == 0x01;
    if (text)
      WriteProfileString(c.section, c.written, "marked");
    else
      WriteProfileInt(c.section, c.written, -77);
    WriteProfileInt(c.otherSection, c.notWritten, -77);
    ASSERT_EQ(WriteDefaultFrameSettings(d, c.bit, false, ""), 1);
    if (text)
      EXPECT_EQ(GetProfileString(c.section, c.written, "marked"), "");
    else
      EXPECT_NE(GetProfileInt(c.section, c.written, -77), -77);
    EXPECT_EQ(GetProfileInt(c.otherSection, c.notWritten, -77), -77);
    EXPECT_EQ(GetProfileString(c.otherSection, c.notWritten, "none"), "none");
  }
  // The program options group leaves three values alone; the comms group
  // the second GPS.
  WriteProfileInt("Program Options", "Log RAW data", -5);
  WriteProfileInt("Comms Settings", "GPS 2 Port", -5);
  WriteProfileInt("Comms Settings", "Dual GPS", -5);
  WriteDefaultFrameSettings(d, 0x10 | 0x100, false, "");
  EXPECT_EQ(GetProfileInt("Program Options", "Log RAW data", 0), -5);
  EXPECT_EQ(GetProfileInt("Comms Settings", "GPS 2 Port", 0), -5);
  EXPECT_EQ(GetProfileInt("Comms Settings", "Dual GPS", 0), -5);
  // The tides group hides the tidal diamonds again.
  WriteProfileInt("Tides Settings", "Tidal Diamond Display Mode", -5);
  WriteDefaultFrameSettings(d, 0x08, false, "");
  EXPECT_EQ(GetProfileInt("Tides Settings", "Tidal Diamond Display Mode", -5), 0);
}

TEST(FrameSettings, MainWindowRestoreDeletesTheLayoutFile) {
  const std::string path = testenv::MakeDir("prog") + "ZARN.CFG";
  testenv::WriteFileBytes(path, "layout");
  tagFrameSettings d;
  ASSERT_EQ(WriteDefaultFrameSettings(d, 0x40, false, path), 1);
  EXPECT_EQ(testenv::ReadFileBytes(path), "layout");
  ASSERT_EQ(WriteDefaultFrameSettings(d, 0x80, false, path), 1);
  EXPECT_EQ(testenv::ReadFileBytes(path), "");
}

// Every value the save writes is read back by the load: a record changed in
// every stored value, saved, loaded into a fresh record and saved again
// stores the same values, type and bytes.
TEST(FrameSettings, EveryValueSavedIsReadBack) {
  ASSERT_EQ(SaveFrameSettings(tagFrameSettings{}), 1);
  const StoredValues builtIn = StoredProfile();
  testenv::NewFolders();
  ASSERT_EQ(SaveFrameSettings(EveryValueChanged()), 1);
  const StoredValues saved = StoredProfile();
  ASSERT_GT(saved.size(), 100u);
  for (const auto& [key, value] : builtIn) {
    ASSERT_TRUE(saved.count(key)) << key;
    EXPECT_NE(saved.at(key), value) << key << " keeps its built-in value in the test record";
  }
  tagFrameSettings loaded;
  LoadFrameSettings(&loaded);
  testenv::NewFolders();
  ASSERT_EQ(SaveFrameSettings(loaded), 1);
  const StoredValues again = StoredProfile();
  EXPECT_EQ(again.size(), saved.size());
  for (const auto& [key, value] : saved) {
    ASSERT_TRUE(again.count(key)) << key;
    EXPECT_EQ(again.at(key), value) << key << " is not read back as saved";
  }
}

namespace {

// The restore group that writes a stored value ("section/name"), 0 for the
// values no group restores.
int RestoreGroupOf(const std::string& key) {
  const std::string section = key.substr(0, key.find('/'));
  const std::string name = key.substr(key.find('/') + 1);
  if (section == "Settings") {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, " DB") == 0) return 0x01;
    if (name.find("Sort Mode") != std::string::npos) return 0x02;
    if (name.find("Palette Brightness") != std::string::npos) return 0x04;
    return 0;  // "Restore Options", "Install Path"
  }
  if (section == "Tides Settings") return 0x08;
  if (section == "Program Options")
    return name == "Display Tide Toolbar" || name == "Log RAW data" ||
                   name == "Display Divider coords"
               ? 0
               : 0x10;
  if (section == "Console Options") return 0x20;
  if (section == "Print Options") return 0x40;
  if (section == "Main Window") return 0x80;
  // The second GPS stays as it is.
  if (section == "Comms Settings")
    return name.rfind("GPS 2 ", 0) == 0 || name == "Dual GPS" ? 0 : 0x100;
  if (section == "Vessel Properties") return 0x200;
  return -1;
}

}  // namespace

// Restore Defaults, one ticked group at a time over settings that differ
// from the built-in values everywhere: every value of the ticked group (and
// only of that group) changes, to what a restore of every group writes.
TEST(FrameSettings, RestoreDefaultsTableOverEveryGroup) {
  tagFrameSettings defaults;
  SetInitialProgramOptions(&defaults.options);
  const auto changedEverywhere = [] {
    ASSERT_EQ(SaveFrameSettings(EveryValueChanged()), 1);
    tagConsoleOptions console = DefaultConsoleOptions(false);
    console.alignment = 0x1000 + 0x4000 - console.alignment;  // the other side
    int count = 0;
    const tagConsoleSwitch* switches = ConsoleSwitches(&count);
    for (int i = 0; i < count; ++i) console.*(switches[i].mask) ^= 1 << switches[i].bit;
    console.secondGpsMask ^= 1;
    console.aisTargetMask ^= 1;
    ASSERT_EQ(SaveConsoleOptions(console), 1);
  };
  // What restoring every group writes.
  testenv::NewFolders();
  changedEverywhere();
  ASSERT_EQ(WriteDefaultFrameSettings(defaults, 0x3FF, false, ""), 1);
  const StoredValues restoredAll = StoredProfile();

  const struct {
    int bit;
    const char* entry;
  } groups[] = {{0x01, "Database Files"},  {0x02, "List Sort Modes"},    {0x04, "Palette Settings"},
                {0x08, "Tides Settings"},  {0x10, "Program Options"},    {0x20, "Console Options"},
                {0x40, "Print Options"},   {0x80, "Application Layout"}, {0x100, "Device Settings"},
                {0x200, "Vessel Settings"}};
  std::map<int, int> changedPerGroup;
  for (const auto& group : groups) {
    SCOPED_TRACE(group.entry);
    testenv::NewFolders();
    changedEverywhere();
    const std::string layout = testenv::MakeDir("prog") + "ZARN.CFG";
    testenv::WriteFileBytes(layout, std::string(92, '\0'));
    const StoredValues before = StoredProfile();
    ASSERT_EQ(WriteDefaultFrameSettings(defaults, group.bit, false, layout), 1);
    const StoredValues after = StoredProfile();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [key, value] : after) {
      const int owner = RestoreGroupOf(key);
      ASSERT_NE(owner, -1) << key << " belongs to no known section";
      ASSERT_TRUE(before.count(key)) << key;
      if (owner == group.bit) {
        EXPECT_NE(value, before.at(key)) << key << " is not restored";
        EXPECT_EQ(value, restoredAll.at(key)) << key;
        ++changedPerGroup[group.bit];
      } else {
        EXPECT_EQ(value, before.at(key)) << key << " is changed by another group";
      }
    }
    EXPECT_EQ(std::filesystem::exists(layout), group.bit != 0x80);
  }
  for (const auto& group : groups) EXPECT_GT(changedPerGroup[group.bit], 0) << group.entry;
}
