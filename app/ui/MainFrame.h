#pragma once
// The program's main window: the status bar with its panes, the window icon
// from the branding object, the clock, target and dead-reckoning timers, the
// chart windows' layout written at close, and the answer to a second start.
// It holds the program's model (the lists, devices, vessel, ports and
// alarms: CProgramModel), hands every received line and Garmin record to the
// model's data path and shows what the model answers: the monitors, the
// connection and signal boxes, the chart windows following the vessel, the
// navigation alarms in its modeless boxes, the panes and the console.
//
// Threads: every member belongs to the window thread. The port readers, the
// Garmin thread and the active-waypoint thread only post messages to the
// frame; the port readers and the active-waypoint thread share the model's
// lock (GetLock), which the window thread takes where it changes the
// vessel's active waypoint. All three are stopped and joined before the
// lock and the objects they reach go away.
#include <QRect>
#include <QTimer>
#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/WindowLayout.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/CommandHost.h"
#include "app/ui/FrameAlarmBoxes.h"
#include "app/ui/FrameDevices.h"
#include "app/ui/MainFrameBars.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "console/ui/ConsoleDlgBar.h"
#include "georef/ChartPrintOptions.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/Oruk.h"
#include "navigation/comms/ComArray.h"
#include "navigation/objects/AutoPilot.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/NavigationAlarms.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "platform/core/Registry.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "wrecks/WreckList.h"

class CActiveWaypointSource;
class CActiveWaypointThread;
class CAisMonitor;
class CBoundaryList;
class CChartCorrectionList;
class CChartNoteList;
class CComPort;
class CDocument;
class CEBLList;
class COrukMonitor;
class CSatInfoDlg;
class CMultiDocTemplate;
class CPassagePlan;
class CRouteList;
class CVesselTrack;
class CWaypointList;

class CMainFrame : public CMapolinMDIFrm, public CCommandHost, public CChartViewHost {
  Q_OBJECT
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The frame's command, command-update and message tables, for the objects
  // that serve the frame with commands of their own.
  void RegisterCommand(uint32_t id, std::function<void()> handler) override;
  void RegisterCommandUpdate(uint32_t id, std::function<void(CCmdUI&)> handler) override;
  MessageHandler RegisterMessage(uint32_t msg, MessageHandler handler) override;

  // Window creation: status bar panes, icon, caption. 0, or -1 on failure.
  int OnCreate() override;
  // The timers of the running program, started in the order 3, 5, 6 (4, the
  // dead-reckoning tick, starts with dead reckoning).
  void StartTimers();
  bool IsTimerRunning(int id) const;
  // The clock timer's look at the console: the position age shown again
  // when the last fix is late (a second old or more), so that a silent
  // receiver shows at once; a fix on time shows its own age as it comes.
  void RefreshConsoleAge();
  // The target timer's work, once a second: silent AIS targets deleted, the
  // AIS read-out and the console's AIS pane refreshed, every chart view
  // redrawn, silent radar targets emptied.
  void OnTargetTimer();
  // Live data asks for the chart views to be redrawn: the redraws asked for
  // within a short time become one (at most four a second), and the target
  // timer's redraw takes any that is pending. FlushChartRedraw redraws now
  // when one is pending.
  void RequestChartRedraw() override;
  void FlushChartRedraw();
  bool IsChartRedrawPending() const { return m_bRedrawPending; }

  // The chart window template whose documents the layout file records.
  void SetChartTemplate(CMultiDocTemplate* tmpl) { m_chartTemplate = tmpl; }
  // The layout records of the open chart windows with a loaded chart.
  tagWindowLayout BuildWindowLayout() const;

  // Asks about unsaved databases: the last answer (IDYES, IDNO, IDCANCEL).
  int QueryClose();
  // The program's end: File > Exit, closing the main window and a request
  // to end from outside all come here through close(), which asks about
  // unsaved databases (OnClose) and then ends the program (EndProgram):
  // every alarm, status and no-signal box closed, every other window
  // hidden, the ports closed, and the application's event loop told to
  // end, whatever windows were open.
  void EndProgram();
  // A second start asked this copy to come to the front.
  void BringToFront();
  // Saves the frame's settings at close (installed by the settings code).
  std::function<void()> m_saveSettings;
  // The fatal-error close: no questions about settings, the layout file goes.
  void SetFatalError(bool fatal) { m_bFatalError = fatal; }
  bool HasFatalError() const { return m_bFatalError; }
  // The close at the end of the session (a signal; CSessionEndNotifier::
  // IsEnding answers whether the session is ending): no questions; each
  // database with unsaved changes is written to its recovery copy beside it
  // instead (MainFrameRecovery.cpp).
  //
  // The one rule of a session end, run as soon as the request reaches the
  // window thread and before any open question, sheet or box is closed:
  // every database with unsaved changes goes to its recovery copy as the
  // user left it. Whatever the code that opened a
  // question then does with it closed unanswered (a Cancel, a No, the next
  // question), the changes are kept. Writes once; later calls (the close,
  // its deadline) keep those copies. The number written by this call.
  // A move, a new route or boundary still under the mouse is cancelled
  // first: what is half done is never kept.
  int KeepChangesAtSessionEnd();

  // While the program runs, each database's recovery copy follows its
  // unsaved changes (the clock's tick, once a second), so that a power cut
  // or a crash, which runs nothing of the close, loses at most the last
  // second's edits: written when the list has changes the copy does not
  // hold yet, never while an edit is still under the mouse; removed once
  // the list has none (saved, or closed without saving). The next start
  // offers it back as it offers a session end's.
  void KeepRecoveryCopiesCurrent();

  // Chart windows.
  // The active chart window's frame (null when none is active).
  class CChildFrame* GetActiveChartFrame() const override;
  // The documents of the open chart windows, in opening order.
  std::vector<class CZARNDoc*> GetChartDocuments() const override;
  // Redraws every chart view of every chart document.
  // After a fix: every chart document first changes to a chart that holds
  // the vessel, then re-centres when vessel fixed; every document is visited.
  void FollowVesselInChartWindows();
  // A chart window loaded a chart: it becomes the current chart.
  void OnChartLoaded(const std::string& number);

  // Settings, tool bars, menus and panes.
  // (MainFrameSettings.cpp) The settings of every section: read once at
  // start-up (the saved window rectangle and show command come back), written
  // at close, and the restore groups of "Restore Options" written before
  // loading.
  void LoadSettings(QRect* windowRect, int* showCommand);
  void SaveSettings();
  void WriteDefaultSettings();
  tagChartPrintOptions* GetPrintOptions() override { return &m_printOptions; }
  // The tool bars, status panes, console and menu-bar texts
  // (MainFrameBars.h); the host's calls below go to them.
  CMainFrameBars& Bars() override { return m_bars; }
  class CExtToolBar* GetToolBar(int slot) const override {
    return m_bars.GetToolBar(slot);
  }
  int CreateToolBar(int resourceId, int slot) override {
    return m_bars.CreateToolBar(resourceId, slot);
  }
  void ArrangeToolBars() override { m_bars.ArrangeToolBars(); }
  int ApplyPaletteToToolBars() override { return m_bars.ApplyPaletteToToolBars(); }
  // After a palette change: the charts take the palette and every chart
  // object rebuilds its drawing objects with the palette's colours.
  void SetChartsPaletteMode(int mode) override;
  void RecreateChartObjectPens() override;
  void UpdateCursorData(const tagXY* position) override { m_bars.UpdateCursorData(position); }
  void UpdateAisTargetPane() override { m_bars.UpdateAisTargetPane(); }
  void UpdateTidesMenu() override { m_bars.UpdateTidesMenu(); }
  void UpdateZoomPane() override { m_bars.UpdateZoomPane(); }
  void OnFrameSize() override { m_bars.OnFrameSize(); }

  // The program's data: the lists, the open databases' names and the sort
  // modes.
  CProgramModel& Model() override { return m_model; }
  const CProgramModel& Model() const { return m_model; }
  // What the chart windows, their menus and the chart tools start in the
  // program's windows (CChartViewHost; MainFrameChartViewHost.cpp).
  void RedrawAllChartViews() override;
  void ChartLoaded(const std::string& number) override;
  void ShowTideTables() override;
  std::vector<CMenuItem> ChartWindowMenu() override;
  CChartToolBox& Tools() override;
  CChartMenuBox& Menus() override;
  void EnableBoundarySaveItem() override;
  tagXY GetFindPosition() const override { return tagXY{m_findX, m_findY}; }
  void SetFindPosition(const tagXY& position) override {
    m_findX = position.x;
    m_findY = position.y;
  }
  void SelectFoundWreck(int index) override;
  void LoadWrecksInSearchArea() override;
  void WrecksShownChanged() override;
  void ActiveTargetChanged() override;
  // What the command objects start in the window (CCommandHost).
  CMDIFrameWnd* Window() override { return this; }
  CChartViewHost& ChartViews() override { return *this; }
  // The chart windows' hook when set, else the active chart view's tool.
  void CancelPendingChartTool() override;
  // The position last entered with the find-position command.
  double m_findX = DBL_MAX, m_findY = DBL_MAX;

  // --- start-up
  // The steps of other windows' code (CommandHost.h).
  tagStartUpHooks m_startUpHooks;
  tagStartUpHooks& StartUpHooks() override { return m_startUpHooks; }
  // Runs once after the window is loaded: 1 when the program may run.
  int StartUp();
  // Joins the frame's hooks to this program's chart windows, console,
  // settings and start-up steps (once, before StartUp).
  void InstallFrameHooks();
  // A chart window with the catalogue's chart of the largest scale number,
  // maximised at zoom 9: 1, 0 when the catalogue is empty, -1 out of memory.
  int OpenDefaultChartWindow();
  // The chart windows of the last run (ZARN.CFG), or the default one, then
  // the main window where it was: 1, 0 no chart at all, -1 out of memory.
  int OpenLastChartWindows();
  // The Garmin receiver's transport at start-up (libusb's when it gives null).
  std::function<std::unique_ptr<CGarminTransport>()> m_garminTransportForStartUp = [] {
    return std::unique_ptr<CGarminTransport>();
  };

  // --- serial ports, worker threads and monitors (FrameDevices.h)
  CFrameDevices& Devices() override { return m_devices; }
  // The port whose number is the first GPS's port number (CFrameDevices).
  CComPort* GetGpsPort(int* index = nullptr) const override { return m_devices.GetGpsPort(index); }
  // The frame's end: timers killed, the Garmin thread, the boxes and the
  // status window gone, the port readers and the active-waypoint thread
  // stopped and joined. Runs once (the destructor calls it).
  void OnDestroy();
  // Each step of OnDestroy and of the destruction names itself here (tests).
  static void SetExitTraceForTest(std::function<void(const char*)> trace);

  // --- the data path (handlers of the registered messages)
  intptr_t OnSerialData(uintptr_t wParam, intptr_t lParam);
  intptr_t OnSerialTimeout(uintptr_t wParam, intptr_t lParam);
  intptr_t OnGarminData(uintptr_t wParam, intptr_t lParam);
  // The Garmin record handler's work on one record (CProgramModel::TakeGarminPvt).
  void ProcessGarminPvt(const tagGarminPvt& pvt);
  // A new position (newFix 1) or another datum became known: the model's
  // update, its answer shown.
  void UpdateNavigation(int newFix);
  bool IsSentenceHandlerBusy() const { return m_bSentenceBusy; }
  // One received line (with its line end) through the model's data path,
  // decoded by decoder, its answer shown.
  void DispatchLine(const std::string& line, CGPS* decoder);
  // Once a second (the clock timer): every GPS decoder's time-outs with the
  // time-out of its port. The first GPS's fix aging past it is taken as lost
  // (MainFrameNav.cpp).
  void PollGpsTimeouts();
  // The first GPS gave no fix for its time-out, or its port fell silent:
  // the no-signal box and dead reckoning from the last fix.
  void OnGpsFixLost();

  // --- the chart windows that follow the vessel
  // What a chart document does after a fix: change to a chart that holds
  // the vessel (1 success), and re-centre ahead of the vessel when it is
  // vessel-fixed. The chart windows install these.
  using AutoSelectChartFn = std::function<int(CDocument*, CVessel*)>;
  using KeepVesselOnScreenFn = std::function<void(CDocument*, CVessel*)>;
  void SetChartFollowers(AutoSelectChartFn autoSelect, KeepVesselOnScreenFn keepOnScreen);
  int AutoSelectCharts(CVessel* vessel);
  void KeepVesselOnScreen();

  // --- navigation alarms and warnings
  // The alarm, signal and error boxes and the connection status window.
  CFrameAlarmBoxes& Boxes() { return *m_alarmBoxes; }
  void SetRouteAlarmsAcknowledged(int value) override;
  void DeadReckoningTick();
  // The menu text and tool bar hooks of the GPS mode (set by the menus).
  std::function<void(int)> m_updateGpsMenuText;
  std::function<void()> m_updateGpsButtons;
  // The console's navigation push: active -> the vessel's values, else the
  // panes are cleared (set by the console).
  std::function<void(bool active)> m_updateConsole;
  // Ends any mouse tool in progress in the active chart view (set by the
  // chart windows).
  std::function<void()> m_cancelPendingChartTool;
  // --- vessel modes (MainFrameNav.cpp)
  // Dead reckoning (true: the vessel is placed and steered by dead
  // reckoning) or no vessel (false: the vessel and its bearing lines go,
  // set and drift cleared when resetSetAndDrift).
  void SetVesselMode(bool deadReckoning, bool resetSetAndDrift) override;
  void ShowModelAnswer(const ModelAnswer& answer) override { ShowAnswer(answer, false); }
  // Shows (and raises) or hides the AIS target display window.
  void ShowAisDisplay(bool show);

  // --- tide windows (MainFrameWiring.cpp)
  // Shows the tide curve window (hiding the high and low water window), or
  // hides it when it is visible; the same for the high and low water window.
  void ToggleTideCurveWindow() override;
  void ToggleHighLowWaterWindow() override;

  // The frame's own controls take input (false while connecting).
  void EnableFrameWindow(bool on);
  bool IsFrameWindowEnabled() const { return m_bFrameEnabled; }

 protected:
  bool OnClose() override;

 private:
  void OnClockTimer();
  // Every chart view redrawn; a fault is reported, not passed on.
  void RedrawChartViews();
  void RegisterHandlers();
  // Shows what the model answered (hooked: the guarded stages are named to
  // the model's stage hook).
  void ShowAnswer(const ModelAnswer& answer, bool hooked = true);
  intptr_t OnFatalErrorMessage(uintptr_t wParam);
  void StartDrTimerIfNeeded();
  void InitNavigation();
  // The databases of the last run, each offered its recovery copy when one
  // is beside it (RecoveryCopies.h).
  int OpenLastDatabases();

  CProgramModel m_model;
  // The ports' readers, the worker threads and the monitors (they reach the
  // model: made after it, gone before it).
  CFrameDevices m_devices;
  bool m_bSentenceBusy = false;
  // While the lines of one arrival are taken, the panes and the console wait
  // for the last of them (a GGA and an RMC are one fix): whether anything
  // asked, and what (MainFrameNav.cpp).
  struct tagPanesDue {
    bool gathering = false;
    bool utcPanes = false;
    bool console = false;
    bool consoleActive = false;
  } m_panesDue;
  bool m_bDestroyed = false;
  bool m_bFrameEnabled = true;
  AutoSelectChartFn m_autoSelectChart;
  KeepVesselOnScreenFn m_keepVesselOnScreen;

  CMultiDocTemplate* m_chartTemplate = nullptr;
  QTimer m_clockTimer;   // 3
  QTimer m_drTimer;      // 4
  QTimer m_tideTimer;    // 5
  QTimer m_targetTimer;  // 6
  QTimer m_redrawTimer;  // the live data's redraws, gathered
  bool m_bRedrawPending = false;
  // What a navigation update changes on the chart windows, as they were last
  // drawn by the gathered or the timer's redraw.
  uint64_t m_navigationSceneSum = 0;
  int64_t m_lastTextSweepMs = 0;  // the kept texts' last sweep (monotonic)
  bool m_bFatalError = false;
  bool m_bChangesKept = false;  // the session end's recovery copies are written
  // The recovery copies this run keeps current, per database kind
  // (waypoints, routes, boundaries): the copy's path and the list's
  // revision it holds.
  struct tagKeptRecoveryCopy {
    std::string path;
    uint64_t revision = 0;
  };
  tagKeptRecoveryCopy m_keptRecoveryCopies[3];
  // The copies this run wrote go (a clean close: every change was saved or
  // given up).
  void ForgetRecoveryCopies();
  double m_dCurrentTime;  // the clock's last tick (the date pane's time)
  // The saved main window of the last run, applied at the end of start-up.
  bool m_bRestorePlacement = true;
  QRect m_savedWindowRect;
  int m_nSavedShowCommand = 1;

  // The tool bars, panes and console; the print options.
  CMainFrameBars m_bars{*this, *this, m_model, [this] { return m_dCurrentTime; }};
  tagChartPrintOptions m_printOptions;
  std::unique_ptr<CFrameAlarmBoxes> m_alarmBoxes;
};

// The sum of what a navigation update changes on the chart windows of the
// documents given: a sum that stays the same means nothing moved on screen
// (MainFrameNav.cpp).
uint64_t NavigationSceneSum(const std::vector<class CZARNDoc*>& documents, CProgramModel& model);

// The program's main frame: null while there is none, or when the one frame
// is of another kind (tests make frames of their own).
CMainFrame* GetMainFrame();
// The menu of a chart window as the program shows it (the frame's
// ChartWindowMenu): the chart window's own popups, their Tides and Wrecks
// items and the program's popups merged in (MainFrameChartViewHost.cpp).
std::vector<CMenuItem> BuildChartWindowProgramMenu();
