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

  // A new route of the model's (the next free name) with one point at the
  // position, which follows the cursor; it becomes the current route: 1, or
  // -1 when it could not be added.
  static int StartNewRoute(CProgramModel& model, const tagXY& position);
  // A route (1-based) extended from one of its points: from point 1 before
  // the first point, from any other after the last. A new point at the
  // picked one's position is added under the model's lock and follows the
  // cursor; the route's passage plan goes, its points are renamed in order
  // and it becomes the current route. A failure to add is reported to the
  // user and nothing starts.
  static void StartExtension(CChartToolView& view, int route, int point);

 protected:
  void OnReset() override;
  void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) override;
  bool OnMove(CChartToolView& view, CPoint point, const tagXY& position) override;
  bool OnFinish(CChartToolView& view) override;
  void OnCancel(CChartToolView& view) override;

 private:
  // The sheet on the route finished, and what its answer keeps.
  void EndRouteBuilding(CChartToolView& view);
  // A new route cancelled: kept without its trailing point when it has
  // points enough, else deleted; the database marked modified.
  static void CancelRouteBuilding(CChartToolView& view);
  Mode m_mode;
};
