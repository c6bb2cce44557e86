#pragma once
// CAnchorRadiusTool: the anchor alarm radius is the distance from the vessel
// to the cursor until a click sets it; a cancel restores the alarm.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CAnchorRadiusTool : public CChartTool {
 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CZARNView& view) override;
};
