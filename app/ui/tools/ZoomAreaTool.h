#pragma once
// CZoomAreaTool: zoom into area. The button going down starts the
// chart framework's rubber band, going up zooms to it.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CZoomAreaTool : public CChartTool {
 public:
  // The zoom into area command: ends the tool when it runs, else ends the
  // tool in progress in the view and starts it.
  static void Toggle(CChartToolView& view);

 protected:
  bool HoldsPointer() const override { return false; }
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  void OnMouseUp(CChartToolView& view, CPoint point, bool wasDown) override;
  void OnCancel(CChartToolView& view) override;
};
