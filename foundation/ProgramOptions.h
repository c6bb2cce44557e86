#pragma once
// The program options: the user's program-wide preferences, one process-wide
// record. Start-up gives it the initial values below; the main frame then loads
// the saved values over them from the settings section "Program Options".
// Flags are one byte holding 0 or 1.
#include <cstdint>

struct tagProgramOptions {
  uint8_t bDisplayConsoleBar = 1;                 // "Display Console Bar"
  uint8_t bSmallToolbarIcons = 0;                 // "Display Small Toolbar Icons"
  uint8_t bDisplayStandardToolbar = 1;            // "Display Standard Toolbar"
  uint8_t bDisplayInterfacingToolbar = 1;         // "Display Interfacing Toolbar"
  uint8_t bDisplayNavAidsToolbar = 1;             // "Display Nav Aids Toolbar"
  uint8_t bDisplayWrecksToolbar = 0;              // "Display Wrecks Toolbar" (default 1)
  uint8_t bDisplayTideToolbar = 1;                // "Display Tide Toolbar"
  uint8_t bDisplayStatusbar = 1;                  // "Display Statusbar"
  int32_t nGpsStartupMode = 0;                    // "GPS Startup Mode": 0 ask, 1 never, 2 always
  uint8_t bAutoSelectAdjoiningCharts = 1;         // "Automatically Select Adjoining Charts"
  uint8_t bAllowMultipleWaypoints = 1;            // "Allow multiple waypoints"
  uint8_t bAutoResequenceWaypointNames = 1;       // "Auto re-sequence waypoint names"
  uint8_t bAutoResequenceRouteWaypointNames = 1;  // "Auto re-sequence route waypoint names"
  uint8_t bLogRawData = 0;                        // "Log RAW data"
  uint8_t bAutoScrollObjects = 1;                 // "Auto Scroll Objects"
  int32_t nRangesDP = 2;                          // "Ranges DP": 2 or 3
  int32_t nBearingsDP = 0;                        // "Bearings DP": 0 or 1
  int32_t nWaypointLabelMode = 1;                 // "Waypoint Label Mode"
  int32_t nTidalPortLabelMode = 1;                // not saved
  int32_t nSpareLabelMode = 0;                    // not saved, not read
  int32_t nChartCorrectionLabelMode = 1;          // not saved
  int32_t nChartNoteLabelMode = 1;                // not saved
  int32_t nRouteLabelMode = 1;                    // "Route Label Mode"
  int32_t nBoundaryLabelMode = 1;                 // "Boundary Label Mode"
  int32_t nSpeedUnits = 0;                        // "Speed Units": 0 knots, 1 MPH, 2 KPH
  int32_t nDistanceUnits = 0;                     // "Distance Units": 0 NM, 1 statute miles, 2 km
  int32_t nBearingMode = 1;           // "Bearing Mode": 0 true, 1 magnetic, 2 compass (default 0)
  uint8_t bWaypointArrivalAlarm = 1;  // "Enable Waypoint Arrival Alarms"
  uint8_t bShowWaypointArrivalAlarm = 0;   // "Display Waypoint Arrival Alarm"
  double dWaypointArrivalRadius = 0.5;     // "Waypoint Arrival Radius", NM
  uint8_t bXteAlarm = 1;                   // "Enable XTE Alarms"
  double dXteTolerance = 0.5;              // "XTE Tolerance", NM
  uint8_t bBoundaryAlarmsByPredictor = 0;  // "Boundary Alarms Triggered By Predictor" (default 1)
  int32_t nVesselToCursorCmpMode = 1;      // "Vessel To Cursor CMP Mode" (enumSailingMethod)
  int32_t nVesselToActiveWaypointCmpMode = 1;  // "Vessel To Active Waypoint CMP Mode"
  int32_t nRblCmpMode = 1;                     // "RBL CMP Mode"
  int32_t nDividersRoutesCmpMode = 1;          // "Dividers / Routes CMP Mode"
  uint8_t bDisplayDividerCoords = 1;           // "Display Divider coords"
  uint8_t bShowTidalPorts = 0;                 // not saved
  uint8_t bShowChartCorrections = 1;           // not saved
  uint8_t bShowChartNotes = 1;                 // not saved
};

// Puts the start-up (initial) values into a record.
void SetInitialProgramOptions(tagProgramOptions* options);

// The program's one record, holding the initial values until the settings are
// loaded.
extern tagProgramOptions g_ProgramOptions;

// The navigation sailing method of the main frame (enumSailingMethod): rhumb
// line from start-up on. Route following, the arrival circle and the vessel's
// local computations use it.
extern int g_nSailingMethod;
