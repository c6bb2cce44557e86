#pragma once
// CChartToolView: what the chart views' mouse tools (app/ui/tools) use of the
// view they work in, and nothing more: what the menus use (ChartMenuView.h),
// which the tools hand on to the menus, and besides it the tool's end, the
// pointer's capture, the last point the cursor was seen at, the divider end
// placed off the chart, the chart scrolled to a point or changed for the
// adjoining one, the wreck search circle the view draws and the framework's
// zoom into area. The chart view (CZARNView) is one.
//
// The menus' pointer and route extension are the tools' own business: this
// class answers them (tools/ChartTool.cpp).
//
// Threads: user-interface thread only.
#include "app/ui/ChartMenuView.h"

class CChartToolView : public CChartMenuView {
 public:
  // One end of the wreck search circle: a position and its client point;
  // the current end also keeps its distance (metres) and bearing from the
  // centre.
  struct tagWreckSearchPoint {
    tagXY position{0, 0};
    CPoint point;
    double distance = 0;
    double bearing = 0;
  };
  struct tagWreckSearchCircle {
    bool shown = false;
    tagWreckSearchPoint centre;
    tagWreckSearchPoint current;
  };

  // Ends the mouse tool in progress; tool state and cursor mode 0.
  virtual void CancelTool() = 0;
  // The pointer taken (held) or let go with the framework's capture flag,
  // and whether the flag is set (the framework's own pan and rubber band set
  // it too).
  virtual void SetPointerCapture(bool held) = 0;
  virtual bool HasPointerCapture() const = 0;
  // The last client point the button went down or the cursor moved at.
  virtual CPoint LastPoint() const = 0;
  // Where the divider end being placed goes when a click is off the chart.
  virtual tagXY& DividerEndPosition() = 0;
  // The chart centred on a chart pixel (scaled), the scroll bars with it,
  // redrawn at once; a scroll this causes does not move the chart again.
  virtual void ScrollChartTo(CPoint centre) = 0;
  // Beyond the chart's edge: the chart holding the position is loaded (the
  // nearest scale, or the user's choice), centred on it.
  virtual void SwitchToAdjoiningChart(const tagXY& position) = 0;
  // The circle the area search tool drags in this view.
  virtual tagWreckSearchCircle& WreckSearchCircle() = 0;
  // The framework's left button: draws the zoom rubber band (on) or pans
  // (off). The button down at a client point begins the rubber band; up, the
  // chart is zoomed into it and the button pans again.
  virtual void SetZoomAreaMode(bool on) = 0;
  virtual void ZoomAreaButton(CPoint point, bool down) = 0;

  // The menus' (ChartMenuView.h): a tool holding the pointer in this view
  // lets it go; the route extended by mouse with the host's tools.
  void LetGoPointer() final;
  void StartRouteExtension(int route, int point) final;

 protected:
  ~CChartToolView() = default;
};
