#pragma once
// CAnchorRadiusTool: the anchor alarm radius is the distance from the vessel
// to the cursor until a click sets it; a cancel restores the alarm.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CVessel;

class CAnchorRadiusTool : public CChartTool {
 public:
  // The radius follows the cursor from now on; the vessel's alarm as it is
  // is kept for a cancel.
  static void Start(CVessel* vessel);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;
};
