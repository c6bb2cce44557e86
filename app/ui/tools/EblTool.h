#pragma once
// CEblTool: a new EBL (from the vessel or fixed) placed point by point; its
// trailing point follows the cursor. A double click, Escape or a cancel end
// it: the trailing point goes (the EBL itself when fewer than two remain).
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CEblTool : public CChartTool {
 public:
  // A new EBL of the model's being edited (the settings' sailing method), from the vessel
  // or fixed, with the points it starts with (two from the vessel, one
  // fixed): 1 and the tool started, -1 out of memory, else failed (a line
  // that could not be made whole goes again).
  static int Start(CProgramModel& model, bool vesselAttached);

 protected:
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CChartToolView& view) override;
  void OnCancel(CChartToolView& view) override;

 private:
  static void EndEblBuilding(tagProgramLists& lists);
};
