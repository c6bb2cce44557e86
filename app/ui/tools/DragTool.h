#pragma once
// CDragTool: the chart dragged by a click on nothing; the view moves the
// chart as the cursor moves, the button going up ends the drag.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CDragTool : public CChartTool {
 protected:
  void OnMouseUp(CZARNView& view, CPoint point, bool wasDown) override;
};
