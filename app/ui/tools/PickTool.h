#pragma once
// CPickTool: no tool running (state 0). A click picks the object under the
// cursor (several: the user chooses) and starts what the object's click
// starts: the tool that moves it, or its window; on nothing the chart is
// dragged, beyond its edge the adjoining chart is loaded. A double click on
// a chart note, and Escape on a chart correction or note, open it and count
// its list as viewed.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CPickTool : public CChartTool {
 protected:
  bool HoldsPointer() const override { return false; }
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  void OnDoubleClick(CChartToolView& view, CPoint point) override;
  void OnEscape(CChartToolView& view, CPoint point) override;

 private:
  // The chart note (withCorrections: or correction) under the client point
  // opened, its list counted as viewed; nothing when there is none.
  static void OpenChartItemAt(CChartToolView& view, CPoint point, bool withCorrections);
};
