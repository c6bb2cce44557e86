#pragma once
// CWreckAreaTool: wreck search by area. A click sets the centre, the radius
// follows the cursor while the button is held and the button going up
// searches; a cancel hides the circle without searching.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CWreckAreaTool : public CChartTool {
 public:
  enum Mode { kCentre, kRadius };
  explicit CWreckAreaTool(Mode mode) : m_mode(mode) {}

 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  void OnMouseUp(CZARNView& view, CPoint point, bool wasDown) override;
  void OnCancel(CZARNView& view) override;

 private:
  Mode m_mode;
};
