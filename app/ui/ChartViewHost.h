#pragma once
// CChartViewHost: what a chart window (its document, child frame and view),
// the view's menus and the chart tools use of the program besides the chart
// they show: the program model (its lists, the vessel, the devices, the tides
// and wrecks, the passage plan and the lock), the redraw of every chart view,
// the open chart documents and the few window services they start. The main
// frame is the host; each chart window is handed its host when the chart
// window template makes it (MakeChartTemplate) and keeps it, and the tools
// and the menus take the host of the view they work in.
//
// Threads: user-interface thread only.
#include <string>
#include <vector>

class CChartMenuBox;
class CChartToolBox;
class CProgramModel;
class CZARNDoc;
struct CMenuItem;
struct tagChartPrintOptions;
struct tagXY;

class CChartViewHost {
 public:
  // --- the program's data
  virtual CProgramModel& Model() = 0;
  // The open chart documents, in opening order.
  virtual std::vector<CZARNDoc*> GetChartDocuments() const = 0;

  // --- redraws
  // Every chart view of every chart window redrawn now (each view's kept
  // pictures stand for whatever did not change).
  virtual void RedrawAllChartViews() = 0;
  // What changes without the user's hand (a fix moving the chart) asks for
  // the chart views to be redrawn: the redraws asked for within a short time
  // become one.
  virtual void RequestChartRedraw() = 0;

  // --- what the chart windows start in the program's other windows
  // A chart window loaded a chart: it becomes the current chart, and the
  // zoom and depth unit panes follow.
  virtual void ChartLoaded(const std::string& number) = 0;
  // A chart window's zoom level changed: the zoom pane follows.
  virtual void UpdateZoomPane() = 0;
  // The cursor's position over a chart (null: off the chart): the console's
  // cursor range and bearing follow.
  virtual void UpdateCursorData(const tagXY* position) = 0;
  // The AIS targets' pane follows the active AIS target.
  virtual void UpdateAisTargetPane() = 0;
  // An AIS or radar target was picked as the active one: the console's
  // target groups follow.
  virtual void ActiveTargetChanged() = 0;
  // The route alarms (cross track, projected cross track, arrival) asked
  // again (0) or held acknowledged (1).
  virtual void SetRouteAlarmsAcknowledged(int value) = 0;
  // Dead reckoning or no vessel, as the vessel sheet left it (the vessel
  // commands' mode change).
  virtual void SetVesselMode(bool deadReckoning, bool resetSetAndDrift) = 0;
  // The tide windows of the current port: the tide curve window, the high
  // and low water window (each shown, or hidden when visible), the tide
  // tables' print preview.
  virtual void ToggleTideCurveWindow() = 0;
  virtual void ToggleHighLowWaterWindow() = 0;
  virtual void ShowTideTables() = 0;
  // The menu a chart window shows while it is active: its own popups with the
  // program's (files, databases, tides, wrecks, palette and charts), as the
  // program's commands make them.
  virtual std::vector<CMenuItem> ChartWindowMenu() = 0;
  // The mouse tools the views hand their events to and the chart window's
  // commands and menus start.
  virtual CChartToolBox& Tools() = 0;
  // The right-click menus of the chart views, which the views and the tools
  // reach with the view they work in.
  virtual CChartMenuBox& Menus() = 0;
  // The boundary database changed by a sheet: its Save command is offered.
  virtual void EnableBoundarySaveItem() = 0;
  // The position the find-position command last centred on (no value:
  // none yet), kept for the next time it asks.
  virtual tagXY GetFindPosition() const = 0;
  virtual void SetFindPosition(const tagXY& position) = 0;
  // The options every chart print starts from and keeps.
  virtual tagChartPrintOptions* GetPrintOptions() = 0;
  // The chart objects' pens and brushes made anew for the palette's colours.
  virtual void RecreateChartObjectPens() = 0;
  // --- wrecks
  // A wreck found (0-based index among those shown) becomes the current wreck.
  virtual void SelectFoundWreck(int index) = 0;
  // The wreck loader over the search area the model's shown wrecks hold
  // (their centre and radius): the wrecks within it are shown.
  virtual void LoadWrecksInSearchArea() = 0;
  // The wrecks shown changed: the wreck bars follow.
  virtual void WrecksShownChanged() = 0;

 protected:
  ~CChartViewHost() = default;
};
