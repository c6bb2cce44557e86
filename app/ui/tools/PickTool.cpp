#include "app/ui/tools/PickTool.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenuIds.h"
#include "app/ui/ChartToolView.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/tools/BoundaryMarkTool.h"
#include "app/ui/tools/DividerTool.h"
#include "app/ui/tools/DragTool.h"
#include "app/ui/tools/MoveRoutePointTool.h"
#include "app/ui/tools/MoveWaypointTool.h"
#include "app/ui/tools/VesselTool.h"

void CPickTool::OnMouseDown(CChartToolView& view, CPoint point, const tagXY*) {
  CZARNDoc* doc = view.GetDocument();
  CChartViewHost& host = Host(view);
  CProgramModel& model = host.Model();
  int index1 = -1, index2 = -1;
  const int type = host.Menus().GetObjectsAtPoint(view, &point, &index1, &index2, true);
  if (type == CHART_OBJECT_CANCELLED) return;
  if (type != CHART_OBJECT_NONE && HoldsCapture(view)) LetGoPointer(view);
  tagXY position{DBL_MAX, DBL_MAX};
  const bool converts = doc->ClientToGeo(point, &position, false) == 1;
  switch (type) {
    case CHART_OBJECT_DIVIDER_END:
      CDividerTool::StartMovingEnd(view, index1, index2);
      return;
    case CHART_OBJECT_WAYPOINT:
      CMoveWaypointTool::Start(view, index1, converts ? &position : nullptr);
      return;
    case CHART_OBJECT_ROUTE_POINT:
      CMoveRoutePointTool::Start(view, index1, index2);
      return;
    case CHART_OBJECT_AIS_TARGET:
      model.Ais().SetActiveTargetIndex(index1);
      RedrawViews(view);
      host.ActiveTargetChanged();
      return;
    case CHART_OBJECT_ARPA_TARGET:
      model.Arpa().SetActiveTargetIndex(index1);
      RedrawViews(view);
      host.ActiveTargetChanged();
      return;
    case CHART_OBJECT_VESSEL:
      CVesselTool::StartMoving(&model.Vessel());
      return;
    case CHART_OBJECT_BOUNDARY_MARK:
      CBoundaryMarkTool::Start(view, index1, index2, converts ? &position : nullptr);
      return;
    case CHART_OBJECT_TIDAL_PORT:
      model.TideEngine().SelectPort(index1);
      return;
    case CHART_OBJECT_WRECK:  // --- a found wreck becomes the current wreck
      host.SelectFoundWreck(index1);
      return;
    // --- context menus: diamonds, corrections and notes open their windows
    case CHART_OBJECT_TIDAL_DIAMOND:
      if (index1 >= 0 && size_t(index1) < model.TidalDiamonds().Records().size())
        host.Menus().ShowTidalDiamondDisplay(model.TidalDiamonds().Records()[size_t(index1)]);
      return;
    case CHART_OBJECT_CORRECTION:
    case CHART_OBJECT_NOTE:
      host.Menus().OpenChartItem(view, type, index1, false);
      return;
    case CHART_OBJECT_NONE:
      break;
    default:
      return;
  }

  // Nothing under the cursor: drag the chart, or beyond its edge switch to
  // the adjoining chart. The on-chart test has a position of its own: off
  // the chart it gives no value, and the adjoining chart is looked for at
  // the clicked position.
  tagXY onChart{DBL_MAX, DBL_MAX};
  if (doc->ClientToGeo(point, &onChart, true) == 1) {
    if (doc->GetVesselViewMode() == VESSEL_VIEW_VESSEL_FIXED) return;
    CDragTool::Start(view, point);
    return;
  }
  if (converts) view.SwitchToAdjoiningChart(position);
}

void CPickTool::OnDoubleClick(CChartToolView& view, CPoint point) {
  // --- context menus: a double click on a chart note marks it viewed
  OpenChartItemAt(view, point, false);
}

void CPickTool::OnEscape(CChartToolView& view, CPoint point) {
  // The correction or note under the cursor shows its text (a note with an
  // attachment opens it), and the list counts as viewed.
  OpenChartItemAt(view, point, true);
}

void CPickTool::OpenChartItemAt(CChartToolView& view, CPoint point, bool withCorrections) {
  const auto opens = [withCorrections](int type) {
    return type == CHART_OBJECT_NOTE || (withCorrections && type == CHART_OBJECT_CORRECTION);
  };
  // The choice among several objects is offered only when one of them opens.
  const std::vector<tagSelectedChartObj> found =
      CollectChartObjectsAtPoint(view.GetDocument(), point, true);
  if (std::none_of(found.begin(), found.end(),
                   [&](const tagSelectedChartObj& c) { return opens(c.type); }))
    return;
  int index1 = -1, index2 = -1;
  const int type = Host(view).Menus().GetObjectsAtPoint(view, &point, &index1, &index2, true);
  if (!opens(type)) return;
  if (HoldsCapture(view)) LetGoPointer(view);
  Host(view).Menus().OpenChartItem(view, type, index1, true);
}
