#pragma once
// CVesselTool: the vessel placed, or moved in dead reckoning; it follows the
// cursor until a click sets it. A cancel leaves a placed vessel unset, or
// puts the moved vessel back with its dead reckoning clock running.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CVessel;

class CVesselTool : public CChartTool {
 public:
  enum Mode { kPlace, kMoveDeadReckoning };
  explicit CVesselTool(Mode mode) : m_mode(mode) {}

  // The vessel made active and valid in dead reckoning, then placed by the
  // next click.
  static void StartPlacing(CVessel* vessel);
  // The vessel picked on the chart: in dead reckoning mode, after a yes to
  // the question, its clock stops and it follows the cursor.
  static void StartMoving(CVessel* vessel);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  void OnCancel(CChartToolView& view) override;

 private:
  Mode m_mode;
};
