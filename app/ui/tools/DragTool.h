#pragma once
// CDragTool: the chart dragged by a click on nothing. While the button is
// held the chart follows the cursor (not in vessel-fixed mode), the button
// going up ends the drag.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CDragTool : public CChartTool {
 public:
  // The button went down on nothing at a client point of the view: the drag
  // starts there, with the pointer held.
  static void Start(CChartToolView& view, CPoint point);

 protected:
  void OnReset() override;
  bool OnDrag(CChartToolView& view, CPoint point, bool buttonDown) override;
  void OnMouseUp(CChartToolView& view, CPoint point, bool wasDown) override;
};
