#pragma once
// CAddWaypointsTool: a new database waypoint follows the cursor until a click
// places it; with several waypoints allowed the next follows, until a double
// click or Escape. A cancel removes the one never placed.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CWaypoint;

class CAddWaypointsTool : public CChartTool {
 public:
  // The waypoint added to the model's database follows the cursor until a
  // click places it: the list's answer (1 added, -1 out of memory, else
  // failed); the tool starts only when it was added.
  static int Start(CProgramModel& model, CWaypoint waypoint);

 protected:
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CChartToolView& view) override;
  void OnCancel(CChartToolView& view) override;
};
