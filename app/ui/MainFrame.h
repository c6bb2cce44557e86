#pragma once
// The program's main window: the status bar with its panes, the window icon
// from the branding object, the clock and target timers, the chart windows'
// layout written at close, and the answer to a second start.
#include <QTimer>
#include <array>
#include <cfloat>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/WindowLayout.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"
#include "instruments/Oruk.h"
#include "navigation/comms/ComArray.h"
#include "navigation/objects/AutoPilot.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "wrecks/WreckList.h"

class CActiveWaypointThread;
class CBoundaryList;
class CChartCorrectionList;
class CChartNoteList;
class CComPort;
class CEBLList;
class CGarminThread;
class CMessageBox;
class CMultiDocTemplate;
class CPassagePlan;
class CRouteList;
class CVesselTrack;
class CWaypointList;

// The vessel-to-cursor range and bearing pushed to the console; DBL_MAX is
// no value.
struct tagCursorRangeBearing {
  double range = DBL_MAX;
  double trueBearing = DBL_MAX;
  double magneticBearing = DBL_MAX;
  double compassBearing = DBL_MAX;
};

// The modeless alarm and warning boxes of the frame, by index.
enum enumModelessBox {
  MB_XTE_ALARM = 0,
  MB_PROJECTED_XTE_ALARM = 1,
  MB_WPT_ARRIVAL_ALARM = 2,
  MB_VESSEL_BNDRY_ALARM = 4,
  MB_PROJECTED_BNDRY_ALARM = 5,
  MB_ANCHOR_ALARM = 6,
  MB_KEEP_TRYING_GPS = 7,
  MB_NO_GPS_WARNING = 8,
  MB_COMMPORT_OPEN_ERROR = 12,
  MB_COMMPORT_WRITE_ERROR = 13,
  MB_FATAL_ERROR = 14,
  MB_COUNT = 15
};

// Status bar panes after the message pane.
enum enumStatusPane {
  PANE_WARNINGS = 1,
  PANE_DEPTH_UNITS = 2,
  PANE_UTC_TIME = 3,
  PANE_UTC_DATE = 4,
  PANE_DATE = 5
};

class CMainFrame : public CMapolinMDIFrm {
  Q_OBJECT
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Window creation: status bar panes, icon, caption. 0, or -1 on failure.
  int OnCreate() override;
  // The timers of the running program, started in the order 3, 5, 6 (4, the
  // dead-reckoning tick, starts with dead reckoning).
  void StartTimers();
  bool IsTimerRunning(int id) const;

  // The chart window template whose documents the layout file records.
  void SetChartTemplate(CMultiDocTemplate* tmpl) { m_chartTemplate = tmpl; }
  // The layout records of the open chart windows with a loaded chart.
  tagWindowLayout BuildWindowLayout() const;

  // Asks about unsaved databases: the last answer (IDYES, IDNO, IDCANCEL).
  int QueryClose();
  // A second start asked this copy to come to the front.
  void BringToFront();
  // The fatal-error close: no questions about settings, the layout file goes.
  void SetFatalError(bool fatal) { m_bFatalError = fatal; }
  bool HasFatalError() const { return m_bFatalError; }

  // Pane 5: the local date "%d/%m/%Y", or the pane's name while the time is unset.
  void UpdateDatePane();
  double GetCurrentTime() const { return m_dCurrentTime; }

  // Chart windows.
  // The active chart window's frame (null when none is active).
  class CChildFrame* GetActiveChartFrame() const;
  // The documents of the open chart windows, in opening order.
  std::vector<class CZARNDoc*> GetChartDocuments() const;
  // Redraws every chart view of every chart document.
  // After a fix: every chart document first changes to a chart that holds
  // the vessel, then re-centres when vessel fixed; every document is visited.
  void FollowVesselInChartWindows();
  // A chart window loaded a chart: it becomes the current chart.
  void OnChartLoaded(const std::string& number);

  // The program-wide object lists, built before the application object and
  // destroyed once at process exit.
  static CBoundaryList* GetBoundaryList();
  static CEBLList* GetEBLList();
  static CWaypointList* GetWaypointList();
  static CRouteList* GetRouteList();
  static CChartCorrectionList* GetChartCorrectionList();
  static CChartNoteList* GetChartNoteList();
  static CVesselTrack* GetVesselTrack();

  // The frame's own objects.
  CTideEngine* GetTideEngine() { return &m_tideEngine; }
  CClearance* GetClearance() { return &m_clearance; }
  CTidalDiamond* GetTidalDiamonds() { return &m_tidalDiamonds; }
  CVessel* GetVessel() { return &m_vessel; }
  CComArray* GetPortSet() { return &m_ports; }
  std::mutex* GetLock() { return &m_lock; }
  CGPS* GetGps() { return &m_gps; }
  CGPS* GetGps2() { return &m_gps2; }
  bool IsDualGps() const { return m_bDualGps; }
  COruk* GetGyro() { return &m_gyro; }
  CAis* GetAis() { return &m_ais; }
  CARPA* GetArpa() { return &m_arpa; }
  CAutoPilot* GetAutoPilot() { return &m_autoPilot; }
  CGarminThread* GetGarminThread() const { return m_pGarminThread; }
  CActiveWaypointThread* GetActiveWaypointThread() const { return m_pActiveWptThread; }
  CWreckList* GetWreckList() { return &m_wrecks; }
  CWreckList* GetWrecksShown() { return &m_wrecksShown; }
  CPassagePlan* GetPassagePlan() const { return m_pPassagePlan; }
  const tagCursorRangeBearing& GetCursorData() const { return m_cursorData; }
  int GetCurrentYear() const { return m_nCurrentYear; }
  int GetVesselNavMode() const { return m_nVesselNavMode; }
  // Settings, tool bars, menus and panes.
  // (MainFrameSettings.cpp) The settings of every section: read once at
  // start-up (the saved window rectangle and show command come back), written
  // at close, and the restore groups of "Restore Options" written before
  // loading.
  void LoadSettings(QRect* windowRect, int* showCommand);
  void SaveSettings();
  void WriteDefaultSettings();
  struct tagChartPrintOptions* GetPrintOptions();
  // (MainFrameBars.cpp) Registers the view, help and console commands and
  // makes the tool bars, status bar and console the options ask for; called
  // once from OnCreate. CreateFrameBars brings the bars in line with the
  // options again (after the settings are loaded).
  void InitFrameBars();
  void CreateFrameBars();
  // Tool bar slots 0..4: Standard, Interfacing, Nav Aids, Wrecks, Tide.
  class CExtToolBar* GetToolBar(int slot) const;
  int CreateToolBar(int resourceId, int slot);
  void DestroyToolBar(int slot);
  void DockToolBarBeside(class CExtToolBar* bar, class CExtToolBar* leftBar);
  void ArrangeToolBars();
  int GetToolBarRowsHeight() const;
  int ApplyPaletteToToolBars();
  // After a palette change: the charts take the palette and every chart
  // object rebuilds its drawing objects with the palette's colours.
  void SetChartsPaletteMode(int mode);
  void RecreateChartObjectPens();
  // A floating tool bar was closed by the user: its shown flag is cleared.
  void OnToolBarClosed(int resourceId);
  // The console and what the frame pushes into it.
  class CConsoleDlgBar* GetConsoleBar() const;
  void ToggleConsole();
  void UpdateCursorData(const tagXY* position);
  const tagXY& GetCursorPosition() const { return m_cursorPosition; }
  void UpdateAisTargetPane();
  void UpdateActiveTargetPane();
  // Interfacing bar: one of "Turn GPS On" / "Turn GPS Off" shown.
  void UpdateGpsButtons();
  void UpdateGpsMenuText(bool gpsModeOn);
  bool IsGpsModeShown() const { return m_bGpsModeShown; }
  void UpdateTidesMenu();
  void UpdateZoomPane();
  void UpdateDepthUnitsPane();
  void UpdateUtcPanes();
  void RedrawMenuBar();
  void CancelChartViewMode();
  // Lays the tool bars out again and gives the console its height.
  void OnFrameSize();

  // The open databases' names ("" none) and the chart number opened last.
  std::string m_strWaypointDB, m_strRouteDB, m_strBoundaryDB, m_strLogDB;
  std::string m_strCurrentChartNumber;
  // The position last entered with the find-position command.
  double m_findX = DBL_MAX, m_findY = DBL_MAX;
  // Chart, waypoint, route and boundary list sort modes.
  int m_nChartSortMode = 1, m_nWaypointSortMode = 1, m_nRouteSortMode = 1, m_nBoundarySortMode = 1;
  // The "Settings"/"Restore Options" value read at start-up.
  int m_nRestoreOptions = 0;

 protected:
  bool OnClose() override;

 private:
  void OnClockTimer();
  void OnTargetTimer();
  void OnTideTimer();

  CMultiDocTemplate* m_chartTemplate = nullptr;
  QTimer m_clockTimer;   // 3
  QTimer m_drTimer;      // 4
  QTimer m_tideTimer;    // 5
  QTimer m_targetTimer;  // 6
  bool m_bFatalError = false;
  double m_dCurrentTime;

  // Settings, tool bars, menus and panes (state).
  class CFrameBarsState* m_pBars = nullptr;       // owned by the frame (QObject child)
  class CConsoleDlgBar* m_pConsoleBar = nullptr;  // likewise
  tagXY m_cursorPosition{DBL_MAX, DBL_MAX};
  bool m_bGpsModeShown = false;
  class CFrameBarsState* BarsState();
  void ToggleToolBar(int slot);
  void OnDisplayLargeButtons();
  void OnToggleStatusBar();
  int m_nCurrentYear = 0;
  int m_nVesselNavMode = 0;
  CTideEngine m_tideEngine;
  CClearance m_clearance;
  CTidalDiamond m_tidalDiamonds;
  CVessel m_vessel;
  CComArray m_ports;
  std::mutex m_lock;
  bool m_bDualGps = false;
  CGPS m_gps;
  CGPS m_gps2;
  COruk m_gyro;
  CAis m_ais;
  CARPA m_arpa;
  CAutoPilot m_autoPilot;
  CGarminThread* m_pGarminThread = nullptr;
  CWreckList m_wrecks;
  CWreckList m_wrecksShown;
  CPassagePlan* m_pPassagePlan = nullptr;
  tagCursorRangeBearing m_cursorData;
  std::array<std::unique_ptr<CMessageBox>, MB_COUNT> m_boxes;
  CActiveWaypointThread* m_pActiveWptThread = nullptr;
};

// Redraws every chart view of every chart window (rebuilding its picture
// when redraw is set). 0.
int UpdateAllChartViews(int redraw);
