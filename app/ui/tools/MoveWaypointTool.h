#pragma once
// CMoveWaypointTool: a database waypoint follows the cursor until a click
// drops it; a cancel puts it back.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CMoveWaypointTool : public CChartTool {
 public:
  // A database waypoint (1-based) picked on the chart in the view: the active
  // one is refused; after a yes to the question it jumps to the position
  // (when known) and follows the cursor.
  static void Start(CChartToolView& view, int waypoint, const tagXY* position);

  // The waypoint being moved (1-based; -1: none).
  static int MovingWaypoint();

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;
};
