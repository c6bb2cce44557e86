#include "app/FrameSettings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/ConsoleOptions.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kTides = "Tides Settings";
constexpr const char* kMainWindow = "Main Window";
constexpr const char* kOptions = "Program Options";
constexpr const char* kComms = "Comms Settings";
constexpr const char* kPrint = "Print Options";
constexpr const char* kVessel = "Vessel Properties";

int Int(const char* section, const char* name, int missing) {
  return GetProfileInt(section, name, missing);
}
// A value inside [low, high], else the replacement.
int Ranged(const char* section, const char* name, int missing, int low, int high, int otherwise) {
  const int v = GetProfileInt(section, name, missing);
  return v >= low && v <= high ? v : otherwise;
}
uint8_t Bool(const char* section, const char* name, int missing) {
  return GetProfileInt(section, name, missing) != 0 ? 1 : 0;
}
// The block only at exactly its size.
bool Block(const char* section, const char* name, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  return GetProfileBinary(section, name, out) && out->size() == size;
}
double Double(const char* section, const char* name, double missing) {
  std::vector<uint8_t> b;
  if (!Block(section, name, 8, &b)) return missing;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[size_t(i)];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
tagTrackStyle Pen(const char* section, const char* name, const tagTrackStyle& missing) {
  std::vector<uint8_t> b;
  return Block(section, name, 16, &b) ? TrackStyleFromBytes(b.data()) : missing;
}

struct Writer {
  bool ok = true;
  void I(const char* section, const char* name, int v) { ok &= WriteProfileInt(section, name, v); }
  void B(const char* section, const char* name, uint8_t v) {
    ok &= WriteProfileInt(section, name, v ? 1 : 0);
  }
  void S(const char* section, const char* name, const std::string& v) {
    ok &= WriteProfileString(section, name, v.c_str());
  }
  void D(const char* section, const char* name, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    ok &= WriteProfileBinary(section, name, b, 8);
  }
  void P(const char* section, const char* name, const tagTrackStyle& pen) {
    uint8_t b[16];
    TrackStyleToBytes(pen, b);
    ok &= WriteProfileBinary(section, name, b, 16);
  }
};

int Percent(double factor) { return int(factor * 100.0 + (factor >= 0 ? 0.5 : -0.5)); }

void WriteDatabases(Writer& w, const tagFrameSettings& s) {
  w.S(kSettings, "Waypoint DB", s.waypointDB);
  w.S(kSettings, "Route DB", s.routeDB);
  w.S(kSettings, "Boundary DB", s.boundaryDB);
  w.S(kSettings, "Log DB", s.logDB);
}
void WriteSortModes(Writer& w, const tagFrameSettings& s) {
  w.I(kSettings, "Chart Sort Mode", s.chartSortMode);
  w.I(kSettings, "Waypoint Sort Mode", s.waypointSortMode);
  w.I(kSettings, "Route Sort Mode", s.routeSortMode);
  w.I(kSettings, "Boundary Sort Mode", s.boundarySortMode);
}
void WritePalette(Writer& w, const tagFrameSettings& s) {
  w.I(kSettings, "Twilight Palette Brightness", Percent(s.twilightBrightness));
  w.I(kSettings, "Night Palette Brightness", Percent(s.nightBrightness));
}
void WriteMainWindow(Writer& w, const tagFrameSettings& s) {
  w.I(kMainWindow, "Show", s.show);
  w.I(kMainWindow, "X", s.x);
  w.I(kMainWindow, "Y", s.y);
  w.I(kMainWindow, "CX", s.cx);
  w.I(kMainWindow, "CY", s.cy);
}
// allValues false leaves out the three values the restore group skips.
void WriteProgramOptions(Writer& w, const tagProgramOptions& o, bool allValues) {
  w.B(kOptions, "Display Console Bar", o.bDisplayConsoleBar);
  w.B(kOptions, "Display Small Toolbar Icons", o.bSmallToolbarIcons);
  w.B(kOptions, "Display Standard Toolbar", o.bDisplayStandardToolbar);
  w.B(kOptions, "Display Interfacing Toolbar", o.bDisplayInterfacingToolbar);
  w.B(kOptions, "Display Nav Aids Toolbar", o.bDisplayNavAidsToolbar);
  w.B(kOptions, "Display Wrecks Toolbar", o.bDisplayWrecksToolbar);
  w.B(kOptions, "Display Statusbar", o.bDisplayStatusbar);
  if (allValues) w.B(kOptions, "Display Tide Toolbar", o.bDisplayTideToolbar);
  w.I(kOptions, "GPS Startup Mode", o.nGpsStartupMode);
  w.B(kOptions, "Automatically Select Adjoining Charts", o.bAutoSelectAdjoiningCharts);
  w.B(kOptions, "Allow multiple waypoints", o.bAllowMultipleWaypoints);
  if (allValues) w.B(kOptions, "Log RAW data", o.bLogRawData);
  w.B(kOptions, "Auto re-sequence waypoint names", o.bAutoResequenceWaypointNames);
  w.B(kOptions, "Auto re-sequence route waypoint names", o.bAutoResequenceRouteWaypointNames);
  w.B(kOptions, "Auto Scroll Objects", o.bAutoScrollObjects);
  w.I(kOptions, "Ranges DP", o.nRangesDP);
  w.I(kOptions, "Bearings DP", o.nBearingsDP);
  w.I(kOptions, "Waypoint Label Mode", o.nWaypointLabelMode);
  w.I(kOptions, "Route Label Mode", o.nRouteLabelMode);
  w.I(kOptions, "Boundary Label Mode", o.nBoundaryLabelMode);
  w.I(kOptions, "Speed Units", o.nSpeedUnits);
  w.I(kOptions, "Distance Units", o.nDistanceUnits);
  w.I(kOptions, "Bearing Mode", o.nBearingMode);
  w.B(kOptions, "Enable Waypoint Arrival Alarms", o.bWaypointArrivalAlarm);
  w.B(kOptions, "Display Waypoint Arrival Alarm", o.bShowWaypointArrivalAlarm);
  w.D(kOptions, "Waypoint Arrival Radius", o.dWaypointArrivalRadius);
  w.B(kOptions, "Enable XTE Alarms", o.bXteAlarm);
  w.D(kOptions, "XTE Tolerance", o.dXteTolerance);
  w.B(kOptions, "Boundary Alarms Triggered By Predictor", o.bBoundaryAlarmsByPredictor);
  w.I(kOptions, "Vessel To Cursor CMP Mode", o.nVesselToCursorCmpMode);
  w.I(kOptions, "Vessel To Active Waypoint CMP Mode", o.nVesselToActiveWaypointCmpMode);
  w.I(kOptions, "RBL CMP Mode", o.nRblCmpMode);
  w.I(kOptions, "Dividers / Routes CMP Mode", o.nDividersRoutesCmpMode);
  if (allValues) w.B(kOptions, "Display Divider coords", o.bDisplayDividerCoords);
}
void WriteComms(Writer& w, const tagFrameSettings& s, bool secondGps) {
  if (secondGps) w.B(kComms, "Dual GPS", s.dualGps);
  w.I(kComms, "GPS Port", s.gps.port);
  w.B(kComms, "GPS CMP Checksums", s.gps.checksums);
  w.I(kComms, "GPS Output Mode", s.gps.outputMode);
  w.B(kComms, "GPS Output To Autopilot", s.gpsOutputToAutopilot);
  w.I(kComms, "GPS Input Mode", s.gps.inputMode);
  if (secondGps) {
    w.I(kComms, "GPS 2 Port", s.gps2.port);
    w.B(kComms, "GPS 2 CMP Checksums", s.gps2.checksums);
    w.I(kComms, "GPS 2 Output Mode", s.gps2.outputMode);
    w.I(kComms, "GPS 2 Input Mode", s.gps2.inputMode);
  }
  w.I(kComms, "Gyro Port", s.gyro.port);
  w.B(kComms, "Gyro CMP Checksums", s.gyro.checksums);
  w.I(kComms, "AIS Port", s.ais.port);
  w.B(kComms, "AIS Enable Input", s.ais.enable);
  w.B(kComms, "AIS Label Targets", s.ais.label);
  w.I(kComms, "AIS Target Timeout", s.ais.timeout);
  w.I(kComms, "ARPA Port", s.arpa.port);
  w.B(kComms, "ARPA Enable Input", s.arpa.enable);
  w.B(kComms, "ARPA Label Targets", s.arpa.label);
  w.I(kComms, "ARPA Target Timeout", s.arpa.timeout);
  w.I(kComms, "Autopilot Port", s.autopilot.port);
  w.I(kComms, "Autopilot Data Output Mode", s.autopilot.outputMode);
  w.B(kComms, "Autopilot CMP Checksums", s.autopilot.checksums);
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(s.autopilotSentences >> (8 * i));
  w.ok &= WriteProfileBinary(kComms, "Autopilot Sentence Options", b, 4);
}
void WritePrint(Writer& w, const tagChartPrintOptions& p) { w.ok &= SaveChartPrintOptions(p); }
void WriteVessel(Writer& w, const tagFrameSettings& s) {
  w.B(kVessel, "Display Vessel Name", s.displayVesselName);
  w.S(kVessel, "Vessel Name", s.vesselName);
  w.B(kVessel, "Display Projected Vessel Position", s.displayProjectedPosition);
  w.B(kVessel, "Display Projected Vessel Heading", s.displayProjectedHeading);
  w.I(kVessel, "Vessel Predictor Duration", s.predictorDuration);
  w.I(kVessel, "Vessel Predictor Interval", s.predictorInterval);
  w.I(kVessel, "Vessel Nav Mode", s.vesselNavMode);
  w.I(kVessel, "Vessel DR Mode Size", s.drModeSize);
  w.I(kVessel, "Vessel GPS Mode Size", s.gpsModeSize);
  w.I(kVessel, "Vessel DR Mode Colour", s.drModeColour);
  w.I(kVessel, "Vessel GPS Mode Colour", s.gpsModeColour);
  w.B(kVessel, "Display Range Rings", s.displayRangeRings);
  w.B(kVessel, "Display Range Rings Distance Labels", s.ringLabels);
  w.B(kVessel, "Display Range Rings Colour Gradient", s.ringGradient);
  w.B(kVessel, "Light To Dark Gradient", s.ringLightToDark);
  w.I(kVessel, "Range Rings Label Orientation", s.ringLabelOrientation);
  w.D(kVessel, "Range Rings Maximum Distance", s.ringMaximum);
  w.D(kVessel, "Range Rings Interval Distance", s.ringInterval);
  w.P(kVessel, "Range Rings Pen", s.ringPen);
  w.B(kVessel, "Display Vessel Track", s.displayTrack);
  w.B(kVessel, "Record Vessel Track", s.recordTrack);
  w.P(kVessel, "Vessel Track Pen", s.trackPen);
  w.I(kVessel, "Log Mode", s.logMode);
  w.I(kVessel, "Time Interval", int(s.timeInterval / 60.0));
  w.I(kVessel, "Course Change", s.courseChange);
  w.D(kVessel, "Distance", s.distance);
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
  // Settings
  s->restoreOptions = Int(kSettings, "Restore Options", 0);
  s->installPath = Format("%-.3s", GetProfileString(kSettings, "Install Path", "").c_str());
  s->waypointDB = GetProfileString(kSettings, "Waypoint DB", s->waypointDB.c_str());
  s->routeDB = GetProfileString(kSettings, "Route DB", s->routeDB.c_str());
  s->boundaryDB = GetProfileString(kSettings, "Boundary DB", s->boundaryDB.c_str());
  s->logDB = GetProfileString(kSettings, "Log DB", s->logDB.c_str());
  s->chartSortMode = Int(kSettings, "Chart Sort Mode", s->chartSortMode);
  s->waypointSortMode = Int(kSettings, "Waypoint Sort Mode", s->waypointSortMode);
  s->routeSortMode = Int(kSettings, "Route Sort Mode", s->routeSortMode);
  s->boundarySortMode = Int(kSettings, "Boundary Sort Mode", s->boundarySortMode);
  s->twilightBrightness = Ranged(kSettings, "Twilight Palette Brightness", 60, 0, 100, 60) * 0.01;
  s->nightBrightness = Ranged(kSettings, "Night Palette Brightness", 30, 0, 100, 30) * 0.01;
  // Tides Settings
  s->tidalDiamondDisplayMode = Int(kTides, "Tidal Diamond Display Mode", 0);
  // Main Window
  s->show = Int(kMainWindow, "Show", 1);
  s->x = Int(kMainWindow, "X", 0);
  s->y = Int(kMainWindow, "Y", 0);
  s->cx = Int(kMainWindow, "CX", s->screenWidth / 3 * 2);
  s->cy = Int(kMainWindow, "CY", s->screenHeight / 3 * 2);
  // Program Options
  tagProgramOptions& o = s->options;
  o.bDisplayConsoleBar = Bool(kOptions, "Display Console Bar", 1);
  o.bSmallToolbarIcons = Bool(kOptions, "Display Small Toolbar Icons", 0);
  o.bDisplayStandardToolbar = Bool(kOptions, "Display Standard Toolbar", 1);
  o.bDisplayInterfacingToolbar = Bool(kOptions, "Display Interfacing Toolbar", 1);
  o.bDisplayNavAidsToolbar = Bool(kOptions, "Display Nav Aids Toolbar", 1);
  o.bDisplayWrecksToolbar = Bool(kOptions, "Display Wrecks Toolbar", 1);
  o.bDisplayStatusbar = Bool(kOptions, "Display Statusbar", 1);
  o.bDisplayTideToolbar = Bool(kOptions, "Display Tide Toolbar", 1);
  o.nGpsStartupMode = Ranged(kOptions, "GPS Startup Mode", 0, 0, 2, 0);
  o.bAutoSelectAdjoiningCharts = Bool(kOptions, "Automatically Select Adjoining Charts", 1);
  o.bAllowMultipleWaypoints = Bool(kOptions, "Allow multiple waypoints", 1);
  o.bLogRawData = Bool(kOptions, "Log RAW data", 0);
  o.bAutoResequenceWaypointNames = Bool(kOptions, "Auto re-sequence waypoint names", 1);
  o.bAutoResequenceRouteWaypointNames = Bool(kOptions, "Auto re-sequence route waypoint names", 1);
  o.bAutoScrollObjects = Bool(kOptions, "Auto Scroll Objects", 1);
  o.nRangesDP = Ranged(kOptions, "Ranges DP", 2, 2, 3, 2);
  o.nBearingsDP = Ranged(kOptions, "Bearings DP", 0, 0, 1, 0);
  o.nWaypointLabelMode = Ranged(kOptions, "Waypoint Label Mode", 1, 0, 3, 1);
  o.nRouteLabelMode = Ranged(kOptions, "Route Label Mode", 1, 0, 3, 1);
  o.nBoundaryLabelMode = Ranged(kOptions, "Boundary Label Mode", 1, 0, 3, 1);
  o.nSpeedUnits = Ranged(kOptions, "Speed Units", 0, 0, 2, 0);
  o.nDistanceUnits = Ranged(kOptions, "Distance Units", 0, 0, 2, 0);
  // True, magnetic and compass are the only references.
  o.nBearingMode = Ranged(kOptions, "Bearing Mode", 0, 0, 2, 0);
  o.bWaypointArrivalAlarm = Bool(kOptions, "Enable Waypoint Arrival Alarms", 1);
  o.bShowWaypointArrivalAlarm = Bool(kOptions, "Display Waypoint Arrival Alarm", 0);
  o.dWaypointArrivalRadius = Double(kOptions, "Waypoint Arrival Radius", 0.5);
  o.bXteAlarm = Bool(kOptions, "Enable XTE Alarms", 1);
  o.dXteTolerance = Double(kOptions, "XTE Tolerance", 0.5);
  o.bBoundaryAlarmsByPredictor = Bool(kOptions, "Boundary Alarms Triggered By Predictor", 1);
  o.nVesselToCursorCmpMode = Ranged(kOptions, "Vessel To Cursor CMP Mode", 1, 0, 1, 1);
  o.nVesselToActiveWaypointCmpMode =
      Ranged(kOptions, "Vessel To Active Waypoint CMP Mode", 1, 0, 1, 1);
  o.nRblCmpMode = Ranged(kOptions, "RBL CMP Mode", 1, 0, 1, 1);
  o.nDividersRoutesCmpMode = Ranged(kOptions, "Dividers / Routes CMP Mode", 1, 0, 1, 1);
  o.bDisplayDividerCoords = Bool(kOptions, "Display Divider coords", 1);
  // Comms Settings
  s->dualGps = Bool(kComms, "Dual GPS", 0);
  s->gps.port = Int(kComms, "GPS Port", 1);
  s->gps.checksums = Bool(kComms, "GPS CMP Checksums", 1);
  s->gps.outputMode = Ranged(kComms, "GPS Output Mode", 0, 0, 3, 0);
  s->gpsOutputToAutopilot = Bool(kComms, "GPS Output To Autopilot", 1);
  s->gps.inputMode = Ranged(kComms, "GPS Input Mode", 0, 0, 2, 0);
  s->gps2.port = Int(kComms, "GPS 2 Port", 1);
  s->gps2.checksums = Bool(kComms, "GPS 2 CMP Checksums", 1);
  s->gps2.outputMode = Ranged(kComms, "GPS 2 Output Mode", 0, 0, 3, 0);
  s->gps2.inputMode = Ranged(kComms, "GPS 2 Input Mode", 0, 0, 2, 0);
  s->gyro.port = Int(kComms, "Gyro Port", 1);
  s->gyro.checksums = Bool(kComms, "Gyro CMP Checksums", 1);
  s->ais.port = Int(kComms, "AIS Port", 1);
  s->ais.enable = Bool(kComms, "AIS Enable Input", 1);
  s->ais.label = Bool(kComms, "AIS Label Targets", 1);
  s->ais.timeout = Int(kComms, "AIS Target Timeout", 300);
  s->arpa.port = Int(kComms, "ARPA Port", 1);
  s->arpa.enable = Bool(kComms, "ARPA Enable Input", 1);
  s->arpa.label = Bool(kComms, "ARPA Label Targets", 1);
  s->arpa.timeout = Int(kComms, "ARPA Target Timeout", 1);
  s->autopilot.port = Int(kComms, "Autopilot Port", 1);
  s->autopilot.outputMode = Ranged(kComms, "Autopilot Data Output Mode", 0, 0, 2, 0);
  s->autopilot.checksums = Bool(kComms, "Autopilot CMP Checksums", 1);
  {
    std::vector<uint8_t> b;
    s->autopilotSentences =
        Block(kComms, "Autopilot Sentence Options", 4, &b)
            ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
            : 8959u;
  }
  // Print Options
  LoadChartPrintOptions(&s->print);
  // Vessel Properties
  s->displayVesselName = Bool(kVessel, "Display Vessel Name", 0);
  {
    const std::string name = GetProfileString(kVessel, "Vessel Name", "");
    if (!name.empty()) s->vesselName = name;
  }
  s->displayProjectedPosition = Bool(kVessel, "Display Projected Vessel Position", 1);
  s->displayProjectedHeading = Bool(kVessel, "Display Projected Vessel Heading", 0);
  s->predictorDuration = Ranged(kVessel, "Vessel Predictor Duration", 5, 0, 480, 5);
  s->predictorInterval = Ranged(kVessel, "Vessel Predictor Interval", 0, 0, 60, 0);
  {
    const int v = Int(kVessel, "Vessel Nav Mode", s->vesselNavMode);
    if (v == 0 || v == 1) s->vesselNavMode = v;
  }
  s->drModeSize = Ranged(kVessel, "Vessel DR Mode Size", 0, 0, 2, 0);
  s->gpsModeSize = Ranged(kVessel, "Vessel GPS Mode Size", 0, 0, 2, 0);
  s->drModeColour =
      Ranged(kVessel, "Vessel DR Mode Colour", s->drModeColour, 0, 28, s->drModeColour);
  s->gpsModeColour =
      Ranged(kVessel, "Vessel GPS Mode Colour", s->gpsModeColour, 0, 28, s->gpsModeColour);
  s->displayRangeRings = Bool(kVessel, "Display Range Rings", 0);
  s->ringLabels = Bool(kVessel, "Display Range Rings Distance Labels", 1);
  s->ringGradient = Bool(kVessel, "Display Range Rings Colour Gradient", 0);
  s->ringLightToDark = Bool(kVessel, "Light To Dark Gradient", 1);
  s->ringLabelOrientation = Ranged(kVessel, "Range Rings Label Orientation", 0, 0, 7, 0);
  s->ringMaximum = Double(kVessel, "Range Rings Maximum Distance", 10.0);
  s->ringInterval = Double(kVessel, "Range Rings Interval Distance", 1.0);
  s->ringPen = Pen(kVessel, "Range Rings Pen", s->ringPen);
  s->displayTrack = Bool(kVessel, "Display Vessel Track", 0);
  s->recordTrack = Bool(kVessel, "Record Vessel Track", 0);
  s->trackPen = Pen(kVessel, "Vessel Track Pen", s->trackPen);
  {
    const int v = Int(kVessel, "Log Mode", 0);
    if (v >= 0 && v <= 7) s->logMode = v;
  }
  s->timeInterval = Ranged(kVessel, "Time Interval", 1, 1, 999, 1) * 60.0;
  s->courseChange = Ranged(kVessel, "Course Change", 1, 1, 359, 1);
  s->distance = Double(kVessel, "Distance", 1852.0);
}

int SaveFrameSettings(const tagFrameSettings& s) {
  Writer w;
  w.I(kSettings, "Restore Options", s.restoreOptions);
  w.S(kSettings, "Install Path", Format("%-.3s", s.installPath.c_str()));
  WriteDatabases(w, s);
  WriteSortModes(w, s);
  WritePalette(w, s);
  w.I(kTides, "Tidal Diamond Display Mode", s.tidalDiamondDisplayMode);
  WriteMainWindow(w, s);
  WriteProgramOptions(w, s.options, true);
  WriteComms(w, s, true);
  WritePrint(w, s.print);
  WriteVessel(w, s);
  return w.ok ? 1 : 0;
}

int WriteDefaultFrameSettings(const tagFrameSettings& d, int32_t bits, bool include2ndGps,
                              const std::string& layoutFilePath) {
  Writer w;
  if (bits & RESTORE_DATABASES) {
    tagFrameSettings none = d;
    none.waypointDB = none.routeDB = none.boundaryDB = none.logDB = "";
    WriteDatabases(w, none);
  }
  if (bits & RESTORE_SORT_MODES) WriteSortModes(w, d);
  if (bits & RESTORE_PALETTE) WritePalette(w, d);
  if (bits & RESTORE_PROGRAM_OPTIONS) WriteProgramOptions(w, d.options, false);
  if (bits & RESTORE_CONSOLE) w.ok &= SaveConsoleOptions(DefaultConsoleOptions(include2ndGps)) == 1;
  if (bits & RESTORE_PRINT) WritePrint(w, d.print);
  if (bits & RESTORE_MAIN_WINDOW) {
    WriteMainWindow(w, d);
    if (!layoutFilePath.empty()) std::remove(layoutFilePath.c_str());
  }
  if (bits & RESTORE_COMMS) WriteComms(w, d, false);
  if (bits & RESTORE_VESSEL) WriteVessel(w, d);
  return w.ok ? 1 : 0;
}
