#pragma once
// CBoundaryMarkTool: a boundary mark follows the cursor until a click drops
// it; a cancel puts it back.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CBoundaryMarkTool : public CChartTool {
 public:
  // A mark (1-based boundary and mark) picked on the chart in the view: after
  // a yes to the question it jumps to the position (when known) and follows
  // the cursor.
  static void Start(CChartToolView& view, int boundary, int mark, const tagXY* position);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;
};
