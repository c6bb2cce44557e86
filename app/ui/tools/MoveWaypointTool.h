#pragma once
// CMoveWaypointTool: a database waypoint follows the cursor until a click
// drops it; a cancel puts it back.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CMoveWaypointTool : public CChartTool {
 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CZARNView& view) override;
};
