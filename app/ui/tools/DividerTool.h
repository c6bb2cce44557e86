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

 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CZARNView& view) override;

 private:
  Mode m_mode;
};
