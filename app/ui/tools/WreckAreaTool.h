#pragma once
// CWreckAreaTool: wreck search by area. A click sets the centre, the radius
// follows the cursor while the button is held and the button going up
// searches the wreck database within the circle; a cancel hides the circle
// without searching. The circle shows in the view that took the centre.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CWreckAreaTool : public CChartTool {
 public:
  enum Mode { kCentre, kRadius };
  explicit CWreckAreaTool(Mode mode) : m_mode(mode) {}

  // The next click in a chart view sets the centre (view: the active chart
  // view, whose cursor shows it; may be null).
  static void Start(CChartToolView* view);

 protected:
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnMouseUp(CChartToolView& view, CPoint point, bool wasDown) override;
  void OnCancel(CChartToolView& view) override;

 private:
  Mode m_mode;
};
