#pragma once
// CDividerTool: the ends of a new divider placed one click each, or one end
// of a divider moved; the selected end follows the cursor. A cancel removes
// the new divider, or puts the moved end back.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CDividerTool : public CChartTool {
 public:
  enum Mode { kNewDivider, kMoveEnd };
  explicit CDividerTool(Mode mode) : m_mode(mode) {}

  // A new divider of the view's chart (the settings' sailing method and
  // coordinates display) whose ends the next clicks place.
  static void StartNew(CChartToolView& view);
  // One end (0 or 1) of a divider (1-based) of the view's chart, picked on
  // the chart: it follows the cursor until a click drops it.
  static void StartMovingEnd(CChartToolView& view, int divider, int end);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;

 private:
  Mode m_mode;
};
