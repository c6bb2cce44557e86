#pragma once
// CMoveRoutePointTool: a route point follows the cursor until a click drops
// it; a cancel puts it back.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CMoveRoutePointTool : public CChartTool {
 public:
  // A route point (1-based route and point) picked on the chart in the view:
  // the active one is refused; after a yes to the question the route's
  // passage plan goes (unless the model shows it) and the point follows the
  // cursor.
  static void Start(CChartToolView& view, int route, int point);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;
};
