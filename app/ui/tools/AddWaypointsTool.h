#pragma once
// CAddWaypointsTool: a new database waypoint follows the cursor until a click
// places it; with several waypoints allowed the next follows, until a double
// click or Escape. A cancel removes the one never placed.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CAddWaypointsTool : public CChartTool {
 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CZARNView& view) override;
  void OnCancel(CZARNView& view) override;
};
