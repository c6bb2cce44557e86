#pragma once
// CChartFrame: what a chart view asks of the frame that holds it. The
// frames (CMapolinChildFrm, CMapolinSDIFrm and the main program's chart
// frame) implement it and hand themselves to their view when they take it
// in (CMapolinView::SetChartFrame); the view talks upward only through this
// interface, so it never needs to know which frame it sits in. The chart
// bars place themselves through it as well.
class CMapolinStatusBar;
class QWidget;

class CChartFrame {
 public:
  virtual ~CChartFrame() = default;

  // The status bar showing the cursor position and the rendering indicator.
  virtual CMapolinStatusBar* GetMapolinStatusBar() const = 0;
  // 0 horizontal scroll bar, 1 vertical scroll bar, 8 size box, else null.
  virtual QWidget* GetScrollBar(int which) const = 0;
  // Shows the size box only when both scroll bars show and lays the frame
  // out again around the view.
  virtual void UpdateScrollLayout() = 0;
  // Renews the frame's title after a chart was loaded.
  virtual void UpdateChartTitle() = 0;
  // 1 for a multiple-document child frame, 0 for a single-document frame.
  virtual int IsMultiDocFrame() const = 0;
  // Puts one of the chart bars into the frame: above the view (top) or
  // below it.
  virtual void PlaceChartBar(QWidget* bar, bool top) = 0;
  // The frame window itself (closed when its chart cannot be drawn).
  virtual QWidget* GetFrameWidget() const = 0;
};
