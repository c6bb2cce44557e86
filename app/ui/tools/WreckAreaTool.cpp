#include "app/ui/tools/WreckAreaTool.h"

#include "app/model/ProgramModel.h"
#include "app/ui/ChartToolView.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChartWrecks.h"
#include "app/ui/ZARNDoc.h"
#include "chartframework/ui/MapolinView.h"
#include "foundation/Geodesy.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"

namespace {

constexpr double kMetresToNauticalMiles = 0.000539956803;

// The circle's current end at a client point and its position, with its
// distance and bearing from the centre.
void SetCurrentEnd(CChartToolView::tagWreckSearchCircle& circle, CPoint point,
                   const tagXY& position) {
  CChartToolView::tagWreckSearchPoint& current = circle.current;
  const tagXY& centre = circle.centre.position;
  current.point = point;
  current.position = position;
  CGeodesy geodesy;
  geodesy.SetEllipsoid(0);
  geodesy.GreatCircleRangeBearing(centre.y, centre.x, position.y, position.x, &current.distance,
                                  &current.bearing, nullptr);
}

// The found wrecks within the circle, searched in the wreck database; too
// many are dropped with a warning.
void SearchCircle(CChartViewHost& host, const CChartToolView::tagWreckSearchCircle& circle) {
  CWreckList* found = &host.Model().WrecksShown();
  found->SetLatitude(circle.centre.position.y);
  found->SetLongitude(circle.centre.position.x);
  found->SetRadius(circle.current.distance * kMetresToNauticalMiles);
  host.LoadWrecksInSearchArea();
  if (found->GetSize() > kMaxWrecksShown) {
    DoMessageBox("Too many wrecks found",
                 Format("%d wrecks found with the search\n\nThe performance of the software will "
                        "be affected\n\nPlease refine the search\nto reduce the number of wrecks "
                        "to %d or fewer\n",
                        found->GetSize(), kMaxWrecksShown),
                 nullptr, MB_ICONEXCLAMATION);
    found->RemoveAll();
  }
  host.WrecksShownChanged();
}

}  // namespace

void CWreckAreaTool::Start(CChartToolView* view) {
  SetChartToolState(CHART_TOOL_WRECK_AREA_CENTRE);
  if (view) view->SetCursorMode(CURSOR_ZOOM_RECT);
}

void CWreckAreaTool::OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position) {
  if (m_mode != kCentre) {
    CChartTool::OnMouseDown(view, point, position);
    return;
  }
  if (position) {
    CWreckList& shown = Model(view).WrecksShown();
    shown.SetLatitude(position->y);
    shown.SetLongitude(position->x);
    SetChartToolState(CHART_TOOL_WRECK_AREA_RADIUS);
    CChartToolView::tagWreckSearchCircle& circle = view.WreckSearchCircle();
    circle.centre = CChartToolView::tagWreckSearchPoint{*position, point, 0, 0};
    circle.current = circle.centre;
    circle.shown = true;
  }
  RedrawViews(view);
}

bool CWreckAreaTool::OnMove(CChartToolView& view, CPoint point, const tagXY& position) {
  // The radius follows the cursor; the circle is drawn by the view.
  if (m_mode != kRadius) return false;
  SetCurrentEnd(view.WreckSearchCircle(), point, position);
  RedrawViews(view);
  return false;
}

void CWreckAreaTool::OnMouseUp(CChartToolView& view, CPoint, bool) {
  if (m_mode != kRadius) return;
  // The search reaches the last point the cursor was seen at.
  CChartToolView::tagWreckSearchCircle& circle = view.WreckSearchCircle();
  circle.shown = false;
  CZARNDoc* doc = view.GetDocument();
  tagXY position;
  const CPoint last = view.LastPoint();
  if (doc && doc->ClientToGeo(last, &position, false) == 1) {
    SetCurrentEnd(circle, last, position);
    SearchCircle(Host(view), circle);
  }
  EndTool(view);
}

void CWreckAreaTool::OnCancel(CChartToolView& view) {
  // The circle shows in the view that took the centre, which need not be
  // this one.
  bool wasShown = view.WreckSearchCircle().shown;
  view.WreckSearchCircle().shown = false;
  for (CZARNDoc* doc : Host(view).GetChartDocuments())
    for (CView* other : doc->GetViews())
      if (auto* chart = dynamic_cast<CChartToolView*>(other)) {
        wasShown = wasShown || chart->WreckSearchCircle().shown;
        chart->WreckSearchCircle().shown = false;
      }
  if (wasShown) RedrawViews(view);
}
