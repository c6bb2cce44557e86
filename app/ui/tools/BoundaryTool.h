#pragma once
// CBoundaryTool: the marks of a new boundary placed one click each; the
// trailing mark follows the cursor. A double click, Escape or a cancel end
// it: the trailing mark goes (the boundary itself when fewer than three
// remain).
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CBoundaryTool : public CChartTool {
 public:
  // A new boundary of the model's (the next free name) with one mark at the
  // position, which follows the cursor: 1, or -1 when it could not be added.
  static int Start(CProgramModel& model, const tagXY& position);

 protected:
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CChartToolView& view) override;
  void OnCancel(CChartToolView& view) override;

 private:
  static void EndBoundaryBuilding(tagProgramLists& lists);
};
