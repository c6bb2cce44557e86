#pragma once
// The main frame's settings: every value the frame keeps between runs, as
// one record, read from and written to the application profile (sections
// "Settings", "Tides Settings", "Main Window", "Program Options", "Comms
// Settings", "Print Options", "Vessel Properties"; "Console Options" holds
// the console's own). A missing value takes its default; a value outside its
// range is replaced as each field says, and the event log says so once; a
// binary block of another size than its own is ignored. Every value a load
// gives is one its consumers take: a window within the window system's
// coordinates, a port of 1 to 99 (0 none), distances the pages' fields hold,
// a pen of the style list.
#include <cstdint>
#include <string>

#include "foundation/ProgramOptions.h"
#include "georef/ChartPrintOptions.h"
#include "instruments/TrackStyle.h"

// One device's link settings.
struct tagDeviceSettings {
  int32_t port = 1;
  uint8_t checksums = 1;
  uint8_t enable = 1;  // AIS and ARPA: input enabled
  uint8_t label = 1;   // AIS and ARPA: targets labelled
  int32_t outputMode = 0;
  int32_t inputMode = 0;
  int32_t timeout = 0;
};

struct tagFrameSettings {
  // "Settings"
  int32_t restoreOptions = 0;
  std::string installPath;  // the three-character prefix
  std::string waypointDB, routeDB, boundaryDB, logDB;
  int32_t chartSortMode = 1, waypointSortMode = 1, routeSortMode = 1, boundarySortMode = 1;
  double twilightBrightness = 0.6, nightBrightness = 0.3;  // factors
  // "Tides Settings"
  int32_t tidalDiamondDisplayMode = 0;
  // "Main Window"
  int32_t show = 1, x = 0, y = 0, cx = 0, cy = 0;
  int32_t screenWidth = 0, screenHeight = 0;  // for the missing size: two thirds
  // "Program Options"
  tagProgramOptions options;
  // "Comms Settings"
  uint8_t dualGps = 0;
  tagDeviceSettings gps, gps2, gyro, ais, arpa, autopilot;
  uint8_t gpsOutputToAutopilot = 1;
  uint32_t autopilotSentences = 8959;
  // "Print Options"
  tagChartPrintOptions print;
  // "Vessel Properties"
  uint8_t displayVesselName = 0;
  std::string vesselName;
  uint8_t displayProjectedPosition = 1, displayProjectedHeading = 0;
  int32_t predictorDuration = 5, predictorInterval = 0;
  int32_t vesselNavMode = 0;
  int32_t drModeSize = 0, gpsModeSize = 0;
  int32_t drModeColour = 0, gpsModeColour = 0;  // indices into the 29 colours
  uint8_t displayRangeRings = 0, ringLabels = 1, ringGradient = 0, ringLightToDark = 1;
  int32_t ringLabelOrientation = 0;
  double ringMaximum = 10.0, ringInterval = 1.0;
  tagTrackStyle ringPen{2, 1, 0x008000, 0};
  uint8_t displayTrack = 0, recordTrack = 0;
  tagTrackStyle trackPen{0, 1, 0x0000FF, 0};
  int32_t logMode = 0;
  double timeInterval = 60.0;  // seconds
  int32_t courseChange = 1;
  double distance = 1852.0;  // metres
};

// Restore groups of "Settings"/"Restore Options".
enum enumRestoreGroup : int32_t {
  RESTORE_DATABASES = 0x01,
  RESTORE_SORT_MODES = 0x02,
  RESTORE_PALETTE = 0x04,
  RESTORE_TIDES = 0x08,
  RESTORE_PROGRAM_OPTIONS = 0x10,
  RESTORE_CONSOLE = 0x20,
  RESTORE_PRINT = 0x40,
  RESTORE_MAIN_WINDOW = 0x80,
  RESTORE_COMMS = 0x100,
  RESTORE_VESSEL = 0x200,
};

// Reads every value over the record. Values whose default is "the frame's
// current value" take what the record holds. One table of values (section,
// name, stored type, default, member) drives the load, the save and the
// restore groups, so every value saved is read back.
void LoadFrameSettings(tagFrameSettings* s);
// Writes every value. 1 when every write succeeded.
int SaveFrameSettings(const tagFrameSettings& s);
// Writes the groups the bits select from the record of built-in values; the
// console group also writes the console's defaults (with the second GPS
// shown when include2ndGps); the main window group deletes the layout file.
// 1 when every write succeeded.
int WriteDefaultFrameSettings(const tagFrameSettings& defaults, int32_t bits, bool include2ndGps,
                              const std::string& layoutFilePath);

// The 16-byte pen block, field by field, little-endian.
void TrackStyleToBytes(const tagTrackStyle& style, uint8_t out[16]);
tagTrackStyle TrackStyleFromBytes(const uint8_t in[16]);
