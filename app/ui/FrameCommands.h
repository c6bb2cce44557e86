#pragma once
// The main frame's commands over the user's databases: waypoint, route and
// boundary databases created, opened, saved, closed, deleted, viewed,
// imported and exported, the log commands, and the Waypoints, Routes,
// Boundaries and Logs menus kept in step with what is open.
//
// The object registers its handlers with the frame's command chain when it
// is made and lives as the frame's child. Menus are changed by command id:
// the View item and the "Add ..." popup are inserted into the menu that
// holds the kind's New Database item and removed again on close.
//
// Threads: window thread only; changes of the vessel's active waypoint and
// route take the frame's lock.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MDIFrameWnd.h"

class CCommandHost;
class CComPort;
class CProgramModel;
class CPassagePlan;
class CPrinterSettings;
class QMenu;

// Command ids of the log menu.
constexpr unsigned ID_LOG_VIEW = 32830;
constexpr unsigned ID_LOG_NEW = 32831;
constexpr unsigned ID_LOG_OPEN = 32832;
constexpr unsigned ID_LOG_CLOSE = 32900;
constexpr unsigned ID_LOG_DELETE = 32835;
constexpr unsigned ID_LOG_EXPORT = 32883;
constexpr unsigned ID_WAYPOINT_BY_MOUSE = 32895;
constexpr unsigned ID_WAYPOINT_BY_KEYBOARD = 32896;
constexpr unsigned ID_ROUTE_BY_MOUSE_ITEM = 32821;
constexpr unsigned ID_ROUTE_BY_KEYBOARD = 32822;
constexpr unsigned ID_ROUTE_FROM_WAYPOINTS = 32823;
constexpr unsigned ID_BOUNDARY_BY_MOUSE_ITEM = 32788;
constexpr unsigned ID_BOUNDARY_BY_KEYBOARD = 32789;
// Tool bar commands that add an object, and the upload to the receiver.
constexpr unsigned ID_NEW_WAYPOINT = 32899;
constexpr unsigned ID_NEW_ROUTE = 32867;
constexpr unsigned ID_NEW_BOUNDARY = 32868;
constexpr unsigned ID_NEW_LOG_ENTRY = 32869;
constexpr unsigned ID_WAYPOINTS_TO_GPS = 32877;

class CFrameCommands : public QObject {
  Q_OBJECT
 public:
  // One database kind as the commands see it.
  struct Kind;
  explicit CFrameCommands(CCommandHost* host);
  ~CFrameCommands() override;

  // The Waypoints, Routes, Boundaries and Logs menus as the resource holds
  // them (no database open).
  static std::vector<CMenuItem> DatabaseMenus();

  // The GPS port for the list dialogs and the upload (null: none).
  void SetGpsPortProvider(std::function<CComPort*()> provider) { m_gpsPort = std::move(provider); }
  // Where the frame keeps its current passage plan; commands that replace
  // or empty the route database set it to null.
  void SetPassagePlanSlot(CPassagePlan** slot) { m_passagePlan = slot; }

  // Menu state. open: a database of the kind is open.
  void UpdateDatabaseMenu(int kind, bool open);
  void UpdateWaypointMenu(bool open) { UpdateDatabaseMenu(0, open); }
  void UpdateRouteMenu(bool open) { UpdateDatabaseMenu(1, open); }
  void UpdateBoundaryMenu(bool open) { UpdateDatabaseMenu(2, open); }
  void UpdateLogMenu(bool open);
  void EnableRouteSaveItem(bool enable);
  void EnableBoundarySaveItem(bool enable);
  // Brings all four menus in line with the open databases again (after the
  // menu bar was rebuilt).
  void ApplyMenus();

  // The commands (kind: enumDatabaseKind; FrameDatabaseCommands.cpp and
  // FrameLogCommands.cpp).
  void NewDatabase(int kind);
  void OpenDatabase(int kind);
  void CloseDatabase(int kind);
  void SaveDatabase(int kind);
  void SaveDatabaseAs(int kind);
  void DeleteDatabases(int kind);
  void ViewDatabase(int kind);
  void ExportDatabase(int kind);
  void ImportDatabase(int kind);
  void NewLog();
  void OpenLog();
  void CloseLog();
  void DeleteLogs();
  void ExportLog();
  void ViewLog();
  // Adding objects to the open databases (FrameObjectCommands.cpp).
  void AddWaypointByMouse();
  void AddWaypointByKeyboard();
  void AddRouteByKeyboard();
  void AddBoundaryByKeyboard();
  void CreateRouteFromWaypoints();
  void NewWaypoint();
  void NewRoute();
  void NewBoundary();
  void NewLogEntry();
  // Sends every waypoint of the open database to the receiver.
  void ExportWaypointsToGps();

 protected:
  // A menu bar filled anew (another window's menu, a window opened or
  // closed) gets the open databases' items again once it is complete.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_bMenusPending = false;
  Kind& K(int kind);
  CPrinterSettings* Printer();
  void Register();
  QMenu* MenuHolding(unsigned id) const;
  void CancelPendingChartTool();
  int AskSave(int kind);
  void Release(int kind, const std::string& newName);
  std::string Folder(int kind) const;
  void ClearPassagePlan();
  void RegisterObjectCommands();
  // A fresh default name of a new database of the kind.
  std::string MakeDatabaseName(int kind) const;
  // Asks for the name of a new database until it is free or the user agrees
  // to replace the file of that name (which is then deleted): 1, 0 when the
  // user cancelled, -13 when the file could not be deleted.
  int AskNewDatabaseName(int kind, std::string& name);
  // Before an object is added with no database of its kind open: opens one
  // or creates one by name. False when none is open afterwards.
  bool EnsureDatabaseOpen(int kind);
  // Writes the database just made (empty) as its file; a failure is reported.
  void WriteNewDatabase(int kind);
  // The active chart window holds a chart.
  bool HasValidChart() const;

  // The main window's services, and the window (the parent of the dialogs
  // and boxes, the owner of the menus).
  CCommandHost& m_host;
  CMDIFrameWnd* m_frame;
  // The program's data (the frame's model).
  CProgramModel& m_model;
  std::function<CComPort*()> m_gpsPort;
  CPassagePlan** m_passagePlan = nullptr;
  std::unique_ptr<CPrinterSettings> m_printer;
  std::vector<std::unique_ptr<Kind>> m_kinds;
};

// The program's menu around a window's own popups: File first, then the
// window's popups with the database commands merged into the popups of the
// same name, then Help. The main frame passes no popups of its own.
std::vector<CMenuItem> BuildProgramMenu(std::vector<CMenuItem> windowPopups);

// The View menu's own items: Toolbars (each bar and the button size), Status
// Bar and Console.
constexpr unsigned kViewLargeButtons = 32873;
constexpr unsigned kViewStatusBar = 59393;
constexpr unsigned kViewConsole = 32856;
std::vector<CMenuItem> FrameViewMenuItems();
// Puts them at the head of the menu's View popup (a separator before the
// popup's own items), or adds the popup before Window and Help.
void MergeViewMenu(std::vector<CMenuItem>& menu);
