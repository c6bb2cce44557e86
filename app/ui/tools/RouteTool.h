#pragma once
// CRouteTool: a new route drawn point by point, or a route extended before
// its first or after its last point; the trailing point follows the cursor.
// A double click or Escape finishes it and opens the route properties
// sheet; a cancel keeps a new route's placed points if enough, and removes
// an extension's.
//
// Threads: user-interface thread only.
#include "app/ui/tools/ChartTool.h"

class CRouteTool : public CChartTool {
 public:
  enum Mode { kNewRoute, kExtendBefore, kExtendAfter };
  explicit CRouteTool(Mode mode) : m_mode(mode) {}

 protected:
  void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CZARNView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CZARNView& view) override;
  void OnCancel(CZARNView& view) override;

 private:
  // The sheet on the route finished, and what its answer keeps.
  void EndRouteBuilding(CZARNView& view);
  // A new route cancelled: kept without its trailing point when it has
  // points enough, else deleted; the database marked modified.
  static void CancelRouteBuilding(CZARNView& view);
  Mode m_mode;
};
