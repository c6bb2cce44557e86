#pragma once
// CCommandHost: what the objects that serve the main window with commands
// of their own (the database, object, vessel, palette, tide and wreck
// commands, the GPS export, the program's hooks) use of it besides its
// command and message tables: the program model, the window itself (the
// owner of those objects, the parent of their dialogs and boxes) and the few
// window services they start. The main frame is the host; the commands are
// handed it when they are made.
//
// Threads: user-interface thread only.
#include <functional>

#include "app/ui/CommandRegistrar.h"

class CChartViewHost;
class CChildFrame;
class CComPort;
class CExtToolBar;
class CFrameDevices;
class CMainFrameBars;
class CMDIFrameWnd;
class CProgramModel;
struct ModelAnswer;

// The steps of other windows' code in the program's start-up, each returning
// 1 to go on or the start-up's result: settings, restore options and
// printer; status bar, tool bars and console; chart catalogue, chart media,
// splash and terms; tides; wrecks; the chart windows of the last run and the
// main window's placement. Steps without a hook are skipped.
struct tagStartUpHooks {
  std::function<int()> settings;
  std::function<int()> barsAndConsole;
  std::function<int()> catalogueSplashAndTerms;
  std::function<int()> tides;
  std::function<int()> wrecks;
  std::function<int()> chartWindows;
};

class CCommandHost : public CCommandRegistrar {
 public:
  // The program's data.
  virtual CProgramModel& Model() = 0;
  // The main window.
  virtual CMDIFrameWnd* Window() = 0;
  // The active chart window's frame (null when none is active).
  virtual CChildFrame* GetActiveChartFrame() const = 0;
  // Ends any mouse tool in progress in the active chart view.
  virtual void CancelPendingChartTool() = 0;
  // Every chart view of every chart window redrawn now (after the user's
  // command changed what they show), or through the gathered redraw (what
  // changes without the user's hand).
  virtual void RedrawAllChartViews() = 0;
  virtual void RequestChartRedraw() = 0;
  // A palette chosen (0 day, 1 twilight, 2 night): the charts take it, the
  // tool bars' pictures and the chart objects' pens follow.
  virtual void SetChartsPaletteMode(int mode) = 0;
  virtual int ApplyPaletteToToolBars() = 0;
  virtual void RecreateChartObjectPens() = 0;
  // The port whose number is the first GPS's port number, with its index in
  // the set; null and index -1 when no port has that number.
  virtual CComPort* GetGpsPort(int* index = nullptr) const = 0;
  // The start-up steps, where a command object installs its own.
  virtual tagStartUpHooks& StartUpHooks() = 0;
  // Tool bar slots 0..4: Standard, Interfacing, Nav Aids, Wrecks, Tide; a
  // slot's bar made from its resource (0 on failure); the bars laid out
  // again.
  virtual CExtToolBar* GetToolBar(int slot) const = 0;
  virtual int CreateToolBar(int resourceId, int slot) = 0;
  virtual void ArrangeToolBars() = 0;
  // The Tides menu's texts and checks brought in line with the tide layers.
  virtual void UpdateTidesMenu() = 0;
  // The tool bars laid out again and the console given its height (after a
  // bar was shown or hidden).
  virtual void OnFrameSize() = 0;
  // The tool bars, status panes, console and menu-bar texts.
  virtual CMainFrameBars& Bars() = 0;
  // The serial ports, the worker threads and the monitors.
  virtual CFrameDevices& Devices() = 0;
  // What the chart windows are handed (the route sheet a list opens uses it).
  virtual CChartViewHost& ChartViews() = 0;
  // The route alarms asked again (0) or held acknowledged (1).
  virtual void SetRouteAlarmsAcknowledged(int value) = 0;
  // Dead reckoning or no vessel (the vessel sheet's mode change).
  virtual void SetVesselMode(bool deadReckoning, bool resetSetAndDrift) = 0;
  // Shows what the model answered a command: boxes, panes, console.
  virtual void ShowModelAnswer(const ModelAnswer& answer) = 0;

 protected:
  ~CCommandHost() = default;
};
