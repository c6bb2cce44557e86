#pragma once
// CPickTool: no tool running (state 0). A click picks the object under the
// cursor (several: the user chooses) and starts what the object's click
// starts; on nothing the chart is dragged, beyond its edge the adjoining
// chart is loaded.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CPickTool : public CChartTool {
 protected:
  bool HoldsPointer() const override { return false; }
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
};
