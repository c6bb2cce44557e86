#pragma once
// The program's data without windows: the object lists, the open databases'
// names and the lists' sort modes, the devices (both GPS decoders, the gyro,
// AIS, ARPA, the autopilot) with the serial port set and its lock, the own
// vessel, the tide engine and streams, the wreck lists, the passage plan, the
// deviation table and the navigation alarms. The main frame holds one model
// and shows what it holds; code without a frame (tests) makes a model of its
// own.
//
// Threads: every member belongs to the window thread. The port readers and
// the active-waypoint thread share the model's lock (Lock), which the window
// thread takes where it changes the vessel's active waypoint.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/ProgramLists.h"
#include "foundation/SettingsStore.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/Oruk.h"
#include "navigation/comms/ComArray.h"
#include "navigation/objects/AutoPilot.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/NavigationAlarms.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "wrecks/WreckList.h"

class CActiveWaypointSource;
class CPassagePlan;
struct tagGarminPvt;

// What the no-signal box does: raised (when not open), its text refreshed,
// or closed.
enum class NoSignalAction { None = -1, Raise = 0, Refresh = 1, Close = 2 };
// What the device connection status window does: opened (in place of one
// that is open) or closed.
enum class DeviceStatusAction { None = -1, Open = 0, Close = 1 };

// The boxes as the frame shows them: what the data path reads of the windows.
struct ShownBoxes {
  AlarmBoxStates alarms{};
  bool noSignal = false;  // the no-signal box is open
};

// What the frame shows after a line, a record, an update or a tick of the
// model, in this order: the monitors' lines, the connection, the boxes, the
// chart windows following the vessel, the alarms' boxes, the redraw, the
// panes and the console.
struct ModelAnswer {
  // The sentence monitor's new lines, in order.
  std::vector<std::string> monitorLines;
  // An AIS message for the AIS monitor (aisMmsi 0: none).
  std::string aisLine;
  unsigned long aisMmsi = 0;
  bool satellites = false;  // the satellite window, when shown, refreshed
  // The first GPS connected with this fix: the frame's controls take input
  // again, the GPS menu text and buttons show GPS mode on.
  bool connected = false;
  DeviceStatusAction deviceStatus = DeviceStatusAction::None;
  NoSignalAction noSignal = NoSignalAction::None;
  bool deadReckoning = false;  // the dead-reckoning tick started when not running
  // The chart windows follow the vessel: each document changes to a chart
  // that holds it and keeps it on screen.
  bool followVessel = false;
  AlarmAnswers alarms;
  bool redraw = false;    // the chart views redrawn (gathered)
  bool utcPanes = false;  // the status bar's UTC time and date
  // The console's navigation panes: the vessel's values (consoleActive) or
  // cleared.
  bool console = false;
  bool consoleActive = false;
};

// The navigation update's stages that guard themselves: the stage's name is
// told to the hook first (tests inject faults there); a fault is reported
// (event log, category 103, id 300) as trapped in where, with the
// exception's text when it has one, and the next stage runs.
void RunNavigationStage(const std::function<void(const char*)>& hook, const char* stage,
                        const char* where, const std::function<void()>& work);
// Reports one fault of the navigation update to the event log (category
// 103, id 300): the model's stages and the window's update and redraw.
void ReportNavigationFault(const std::string& text);

class CProgramModel {
 public:
  // The model of the process-wide lists (ProgramLists, built on their first
  // use, not before: their place among the statics destroyed at exit stays
  // where the first use puts it), or of lists of the caller's.
  CProgramModel();
  explicit CProgramModel(tagProgramLists& lists);
  CProgramModel(const CProgramModel&) = delete;
  CProgramModel& operator=(const CProgramModel&) = delete;
  ~CProgramModel();

  // The object lists.
  tagProgramLists& Lists() { return m_pLists ? *m_pLists : ProgramLists(); }
  const tagProgramLists& Lists() const { return m_pLists ? *m_pLists : ProgramLists(); }
  CBoundaryList* GetBoundaryList() { return &Lists().boundaries; }
  CEBLList* GetEBLList() { return &Lists().ebls; }
  CWaypointList* GetWaypointList() { return &Lists().waypoints; }
  CRouteList* GetRouteList() { return &Lists().routes; }
  CChartCorrectionList* GetChartCorrectionList() { return &Lists().corrections; }
  CChartNoteList* GetChartNoteList() { return &Lists().notes; }
  CVesselTrack* GetVesselTrack() { return &Lists().track; }

  // The open databases' names ("" none) and the chart number opened last.
  std::string m_strWaypointDB, m_strRouteDB, m_strBoundaryDB, m_strLogDB;
  std::string m_strCurrentChartNumber;
  // Chart, waypoint, route and boundary list sort modes.
  int m_nChartSortMode = 1, m_nWaypointSortMode = 1, m_nRouteSortMode = 1, m_nBoundarySortMode = 1;

  // Settings read at start-up: "Settings"/"Restore Options"; "GPS Startup
  // Mode" (0 ask, 1 never connect, 2 connect without asking); "Log RAW data"
  // for the voyage log opened at start; the vessel's outline mode.
  int m_nRestoreOptions = 0;
  int m_nGpsStartupMode = 0;
  bool m_bLogRawData = false;
  int m_nVesselNavMode = 0;
  // The year the program started in (the tide streams' year).
  int GetCurrentYear() const { return m_nCurrentYear; }

  // The devices, the port set and its lock.
  CGPS& Gps() { return m_gps; }
  CGPS& Gps2() { return m_gps2; }
  COruk& Gyro() { return m_gyro; }
  CAis& Ais() { return m_ais; }
  CARPA& Arpa() { return m_arpa; }
  // The radar's active target as the console's Active Target group shows it
  // (kind 1, a radar target): its name, position, range, bearing, course
  // and speed. False, and shown untouched, while no radar target is active.
  bool GetActiveRadarTarget(CZARNTarget* shown);
  CAutoPilot& AutoPilot() { return m_autoPilot; }
  CComArray& Ports() { return m_ports; }
  std::mutex& Lock() { return m_lock; }
  const CGPS& Gps() const { return m_gps; }
  const CComArray& Ports() const { return m_ports; }
  // The second GPS decodes the lines of its own port.
  bool IsDualGps() const { return m_bDualGps; }
  void SetDualGps(bool on) { m_bDualGps = on; }
  // "AIS Enable Input": other vessels' reports are decoded too.
  bool IsAisEnableInput() const { return m_bAisEnableInput; }
  void SetAisEnableInput(bool on) { m_bAisEnableInput = on; }

  // The own vessel; its log records go to the track sink (none: not logged),
  // and the blinking thread reads its active waypoint through the source.
  CVessel& Vessel() { return m_vessel; }
  const CVessel& Vessel() const { return m_vessel; }
  void SetTrackSink(std::unique_ptr<CVesselLogSink> sink) { m_pTrackSink = std::move(sink); }
  CVesselLogSink* TrackSink() const { return m_pTrackSink.get(); }
  CActiveWaypointSource* WaypointSource() const { return m_pWaypointSource.get(); }

  // Tides, wrecks, the passage plan and the compass deviation table.
  CTideEngine& TideEngine() { return m_tideEngine; }
  CClearance& Clearance() { return m_clearance; }
  CTidalDiamond& TidalDiamonds() { return m_tidalDiamonds; }
  CWreckList& Wrecks() { return m_wrecks; }
  CWreckList& WrecksShown() { return m_wrecksShown; }
  // The current passage plan (null none; not owned).
  CPassagePlan*& PassagePlan() { return m_pPassagePlan; }
  CPassagePlan* GetPassagePlan() const { return m_pPassagePlan; }
  CMagHdgDevnGraph& DeviationTable() { return m_deviation; }

  // The navigation alarms' rules and acknowledgements.
  CNavigationAlarms& Alarms() { return m_alarms; }
  const CNavigationAlarms& Alarms() const { return m_alarms; }

  // --- the data path
  // The port of that number (null when none).
  CComPort* FindPortByNumber(int portNumber) const;
  // The decoder a port's lines go to: the second GPS's for its own port
  // with two GPS on, else the first GPS's.
  CGPS& DecoderForPort(int portNumber);
  // The port whose silence times the first GPS out: the port its sentences
  // came from last, else its own port.
  int GetGpsWatchedPort() const;
  // The first GPS's port changed: its silence is timed on that port again.
  void ResetGpsDataPort() { m_nGpsDataPort = 0; }
  // One received line (with its line end) from the port of that number (0:
  // none known), decoded by decoder (null: the port's). A position sentence
  // or the own vessel's AIS report runs the navigation update.
  ModelAnswer TakeLine(int portNumber, const std::string& line, const ShownBoxes& shown,
                       CGPS* decoder = nullptr);
  // A Garmin receiver's record: made into sentences (LastGarminSentences)
  // for the monitor, and a fix when its fix type gives a position.
  ModelAnswer TakeGarminPvt(const tagGarminPvt& pvt, const ShownBoxes& shown);
  const std::vector<std::string>& LastGarminSentences() const { return m_lastGarminSentences; }
  // A new position (newFix 1) or another datum became known: the
  // connection made, dead reckoning ended and the no-signal box closed by a
  // fix, the autopilot's sentences, the vessel updated, the alarms checked.
  ModelAnswer Update(int newFix, const ShownBoxes& shown);
  // How many updates ran with a new fix.
  int GetNewFixUpdates() const { return m_nNewFixUpdates; }
  // Once a second: every GPS decoder's time-outs with the time-out of its
  // port; the first GPS's fix aging past it is taken as lost.
  ModelAnswer PollGpsTimeouts();
  // The first GPS gave no fix for its time-out, or its port fell silent:
  // the no-signal box and dead reckoning from the last fix.
  ModelAnswer FixLost();
  // GPS Mode turned off: the radar and AIS targets go, the vessel is no
  // longer placed (inactive, invalid, and reset to what it knows without a
  // receiver: its name, outline, colours and anchor alarm stay; set and
  // drift stay in dead reckoning), the first GPS is reset and the EBLs
  // attached to the vessel go. Every alarm box and the no-signal box close,
  // moot without a position; the alarms themselves stay set (an anchor
  // alarm that cannot be watched now is the console's note).
  ModelAnswer GpsModeOff();
  // What needs the sailor's attention for as long as it lasts, for the
  // console's status line ("" nothing): an anchor alarm that is set while
  // the vessel has no position to watch it with, or an anchor alarm or a
  // boundary shown (whose alarm goes by the vessel's position) while the
  // vessel is placed by dead reckoning.
  std::string GetConsoleNote() const;
  // The no-signal box was answered: the warning is over for now.
  void NoSignalAnswered();
  bool IsNoSignalWarningRaised() const { return m_bNoSignalWarning; }
  // The dead-reckoning tick: the vessel placed by dead reckoning, the
  // alarms checked (nothing outside dead reckoning).
  ModelAnswer DeadReckon(const ShownBoxes& shown);
  // The clock of the dead-reckoning tick (tests); the program clock when empty.
  std::function<double()> m_drClockForTest;
  // The user answered the arrival box (yes: go on): the route advances to
  // its next waypoint, or a route at its end (not at a passed
  // perpendicular) and a single waypoint are deactivated. No acknowledges
  // the arrival. True when the active waypoint changed.
  bool AnswerArrival(bool yes, bool perpendicular);
  // The alarm check's answers on the vessel and the boundaries.
  AlarmAnswers RunAlarmCheck(const NavigationAlarmCheck& check, const AlarmBoxStates& boxes);
  // Other vessels' AIS reports came in since the last call (the AIS
  // read-out is due).
  bool TakeAisDisplayDirty();
  // Called as each guarded stage of the update begins (tests inject faults
  // here): "vessel", "autoselect", "keeponscreen", the name of each alarm
  // check (CNavigationAlarms::Checks), "views".
  std::function<void(const char* stage)> m_navStageHookForTest;

 private:
  // The navigation update into an answer begun by a line or a record.
  void UpdateInto(int newFix, const ShownBoxes& shown, ModelAnswer& out);
  // A report the first GPS's decoder was handed whole (the own vessel's AIS
  // report, a Garmin record) runs the update as a sentence's fix does: a
  // new fix when it holds a position, in every mode of the vessel.
  void TakeHandedFix(bool hasPosition, const ShownBoxes& shown, ModelAnswer& out);
  // The alarm checks, each guarded (hooked: named to the stage hook).
  void CheckAlarms(const AlarmBoxStates& boxes, bool hooked, AlarmAnswers& out);
  // A TTM or TLL line on the ARPA port, with "ARPA Enable Input" on, goes to
  // the radar target table; true when the line was one of those.
  bool TakeArpaLine(int portNumber, const std::string& line, ModelAnswer& out);

  tagProgramLists* m_pLists = nullptr;  // null: ProgramLists
  int m_nCurrentYear = 0;
  bool m_bAisEnableInput = true;
  // The port the first GPS's position data came from last (0: none yet).
  int m_nGpsDataPort = 0;
  bool m_bNoSignalWarning = false;
  // The first GPS had a fix when its time-outs were last polled.
  bool m_bGpsFixLive = false;
  int m_nNewFixUpdates = 0;
  bool m_bAisDisplayDirty = false;
  std::vector<std::string> m_lastGarminSentences;
  CNavigationAlarms m_alarms;
  std::unique_ptr<CVesselLogSink> m_pTrackSink;
  std::unique_ptr<CActiveWaypointSource> m_pWaypointSource;
  CMagHdgDevnGraph m_deviation;
  CTideEngine m_tideEngine;
  CClearance m_clearance;
  CTidalDiamond m_tidalDiamonds;
  CVessel m_vessel;
  CComArray m_ports;
  std::mutex m_lock;
  bool m_bDualGps = false;
  // The decoders below write the default settings they miss in one batch
  // (one transaction on the registry, one rewrite of the INI file): opened
  // here, written as the constructor's body starts; opened again by the
  // destructor for what they write as they end.
  std::unique_ptr<CSettingsWriteBatch> m_pDecoderDefaults = std::make_unique<CSettingsWriteBatch>();
  CGPS m_gps;
  CGPS m_gps2;
  COruk m_gyro;
  CAis m_ais;
  CARPA m_arpa;
  CAutoPilot m_autoPilot;
  CWreckList m_wrecks;
  CWreckList m_wrecksShown;
  CPassagePlan* m_pPassagePlan = nullptr;
};
