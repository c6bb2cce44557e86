#include "app/ui/tools/WreckAreaTool.h"

#include <cfloat>

#include "app/StartupGlobals.h"
#include "app/ui/ChartTools.h"
#include "app/ui/MainFrame.h"
#include "app/ui/WreckCommands.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "controls/MyMessageBox.h"
#include "foundation/DateTime.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/LoadWrecks.h"

namespace {

constexpr double kMetresToNauticalMiles = 0.000539956803;

// The circle's current end at a client point and its position, with its
// distance and bearing from the centre.
void SetCurrentEnd(CZARNView::tagWreckSearchCircle& circle, CPoint point, const tagXY& position) {
  CZARNView::tagWreckSearchPoint& current = circle.current;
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
void SearchCircle(CMainFrame* frame, const CZARNView::tagWreckSearchCircle& circle) {
  CWreckList* found = frame->GetWrecksShown();
  found->SetLatitude(circle.centre.position.y);
  found->SetLongitude(circle.centre.position.x);
  found->SetRadius(circle.current.distance * kMetresToNauticalMiles);
  CLoadWrecks loader(frame);
  loader.SetData(frame->GetWreckList(), found);
  loader.SetSearchAreaOnly(true);
  loader.DoModal();
  if (found->GetSize() > kMaxWrecksShown) {
    DoMessageBox("Too many wrecks found",
                 Format("%d found with Search\n\nPerformance of the software will be effected\n\n"
                        " please refine the search\nto reduce the number of wreck to less tahn "
                        "%d\n",
                        found->GetSize(), kMaxWrecksShown),
                 nullptr, MB_ICONEXCLAMATION);
    found->RemoveAll();
  }
  if (CWreckCommands* wrecks = CWreckCommands::Of(frame)) wrecks->UpdateWreckBars();
}

}  // namespace

void CWreckAreaTool::Start(CZARNView* view) {
  SetChartToolState(CHART_TOOL_WRECK_AREA_CENTRE);
  if (view) view->SetCursorMode(CURSOR_ZOOM_RECT);
}

void CWreckAreaTool::OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) {
  if (m_mode != kCentre) {
    CChartTool::OnMouseDown(view, point, position);
    return;
  }
  if (position) {
    if (CMainFrame* frame = GetMainFrame()) {
      frame->GetWrecksShown()->SetLatitude(position->y);
      frame->GetWrecksShown()->SetLongitude(position->x);
    }
    SetChartToolState(CHART_TOOL_WRECK_AREA_RADIUS);
    CZARNView::tagWreckSearchCircle& circle = view.WreckSearchCircle();
    circle.centre = CZARNView::tagWreckSearchPoint{*position, point, 0, 0};
    circle.current = circle.centre;
    circle.shown = true;
  }
  UpdateAllChartViews(0);
}

bool CWreckAreaTool::OnMove(CZARNView& view, CPoint point, const tagXY& position) {
  // The radius follows the cursor; the circle is drawn by the view.
  if (m_mode != kRadius) return false;
  SetCurrentEnd(view.WreckSearchCircle(), point, position);
  UpdateAllChartViews(0);
  return false;
}

void CWreckAreaTool::OnMouseUp(CZARNView& view, CPoint, bool) {
  if (m_mode != kRadius) return;
  // The search reaches the last point the cursor was seen at.
  CZARNView::tagWreckSearchCircle& circle = view.WreckSearchCircle();
  circle.shown = false;
  CZARNDoc* doc = view.GetDocument();
  CMainFrame* frame = GetMainFrame();
  tagXY position;
  const CPoint last = view.LastPoint();
  if (doc && frame && doc->ClientToGeo(last, &position, false) == 1) {
    SetCurrentEnd(circle, last, position);
    SearchCircle(frame, circle);
  }
  EndTool();
}

void CWreckAreaTool::OnCancel(CZARNView& view) {
  // The circle shows in the view that took the centre, which need not be
  // this one.
  bool wasShown = view.WreckSearchCircle().shown;
  view.WreckSearchCircle().shown = false;
  if (CMainFrame* frame = GetMainFrame())
    for (CZARNDoc* doc : frame->GetChartDocuments())
      for (CView* other : doc->GetViews())
        if (auto* chart = dynamic_cast<CZARNView*>(other)) {
          wasShown = wasShown || chart->WreckSearchCircle().shown;
          chart->WreckSearchCircle().shown = false;
        }
  if (wasShown) UpdateAllChartViews(0);
}
