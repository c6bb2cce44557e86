#pragma once
// CEblTool: a new EBL (from the vessel or fixed) placed point by point; its
// trailing point follows the cursor. A double click, Escape or a cancel end
// it: the trailing point goes (the EBL itself when fewer than two remain).
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CEblTool : public CChartTool {
 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CZARNView& view) override;
  void OnCancel(CZARNView& view) override;

 private:
  static void EndEblBuilding();
};
