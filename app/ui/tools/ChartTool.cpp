#include "app/ui/tools/ChartTool.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include "app/ui/MainFrame.h"
#include "app/ui/ZARNView.h"
#include "app/ui/tools/AddWaypointsTool.h"
#include "app/ui/tools/AnchorRadiusTool.h"
#include "app/ui/tools/BoundaryMarkTool.h"
#include "app/ui/tools/BoundaryTool.h"
#include "app/ui/tools/DividerTool.h"
#include "app/ui/tools/DragTool.h"
#include "app/ui/tools/EblTool.h"
#include "app/ui/tools/MoveRoutePointTool.h"
#include "app/ui/tools/MoveWaypointTool.h"
#include "app/ui/tools/PickTool.h"
#include "app/ui/tools/RouteTool.h"
#include "app/ui/tools/VesselTool.h"
#include "app/ui/tools/WreckAreaTool.h"
#include "app/ui/tools/ZoomAreaTool.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "widgets/MessageBox.h"

namespace {

// The chart view whose tool holds the pointer.
CZARNView* g_pointerHolder = nullptr;

// Installed on the application while a tool holds the pointer: a modal
// window blocks the program's other windows as it opens, and the pointer is
// let go then, before the modal window takes input.
class CToolCaptureGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) CChartTool::ReleasePointer();
    return false;
  }
};

QObject* ToolCaptureGuard() {
  static QPointer<QObject> guard;
  if (!guard && qApp) guard = new CToolCaptureGuard(qApp);
  return guard;
}

}  // namespace

void CChartTool::Begin() { ReleasePointer(); }

bool CChartTool::HoldPointer(CZARNView& view, CPoint point) {
  if (!HoldsPointer()) {
    if (view.HoldsCapture()) {
      LetGoPointer(view);
      view.update();
      return false;
    }
    return true;
  }
  if (!view.HoldsCapture()) {
    TakePointer(view);
    view.update();
    return true;
  }
  if (point.x >= 0 && point.y >= 0 && point.x < view.width() && point.y < view.height())
    return true;
  LetGoPointer(view);
  view.update();
  return false;
}

void CChartTool::Cancel(CZARNView& view) {
  OnCancel(view);
  if (view.HoldsCapture()) LetGoPointer(view);
}

void CChartTool::OnMouseDown(CZARNView&, CPoint, const tagXY*) { EndTool(); }

bool CChartTool::EndTool() {
  SetChartToolState(CHART_TOOL_NONE);
  UpdateAllChartViews(0);
  return true;
}

bool CChartTool::AskToMove(const char* question) {
  const QPoint cursor = QCursor::pos();
  if (AppYesNoBox(question, nullptr, MB_ICONQUESTION) != IDYES) return false;
  QCursor::setPos(cursor);
  return true;
}

void CChartTool::RefuseActiveWaypoint() {
  AppMessageBox("An active waypoint cannot be moved.\nYou must de-activate it first.", nullptr,
                MB_ICONEXCLAMATION);
}

void CChartTool::TakePointer(CZARNView& view) {
  if (g_pointerHolder && g_pointerHolder != &view) ReleasePointer();
  view.SetCapture();
  view.grabMouse();
  g_pointerHolder = &view;
  if (QObject* guard = ToolCaptureGuard()) qApp->installEventFilter(guard);
}

void CChartTool::LetGoPointer(CZARNView& view) {
  view.ReleaseCapture();
  view.releaseMouse();
  if (g_pointerHolder != &view) return;
  g_pointerHolder = nullptr;
  if (QObject* guard = ToolCaptureGuard()) qApp->removeEventFilter(guard);
}

void CChartTool::ReleasePointer() {
  if (CZARNView* view = g_pointerHolder) {
    LetGoPointer(*view);
    view->update();
  }
}

CZARNView* CChartTool::PointerHolder() { return g_pointerHolder; }

CChartTool& ChartToolFor(enumChartToolState state) {
  static CPickTool pick;
  static CZoomAreaTool zoomArea;
  static CDragTool drag;
  static CDividerTool newDivider(CDividerTool::kNewDivider);
  static CDividerTool moveDividerEnd(CDividerTool::kMoveEnd);
  static CEblTool ebl;
  static CBoundaryTool boundary;
  static CBoundaryMarkTool boundaryMark;
  static CAddWaypointsTool addWaypoints;
  static CRouteTool newRoute(CRouteTool::kNewRoute);
  static CMoveWaypointTool moveWaypoint;
  static CRouteTool extendBefore(CRouteTool::kExtendBefore);
  static CRouteTool extendAfter(CRouteTool::kExtendAfter);
  static CMoveRoutePointTool moveRoutePoint;
  static CVesselTool placeVessel(CVesselTool::kPlace);
  static CVesselTool moveVessel(CVesselTool::kMoveDeadReckoning);
  static CAnchorRadiusTool anchorRadius;
  static CWreckAreaTool wreckCentre(CWreckAreaTool::kCentre);
  static CWreckAreaTool wreckRadius(CWreckAreaTool::kRadius);
  static CChartTool unused;
  static const struct {
    enumChartToolState state;
    CChartTool* tool;
  } kTools[] = {
      {CHART_TOOL_NONE, &pick},
      {CHART_TOOL_ZOOM_AREA, &zoomArea},
      {CHART_TOOL_DRAG, &drag},
      {CHART_TOOL_NEW_DIVIDER, &newDivider},
      {CHART_TOOL_MOVE_DIVIDER_END, &moveDividerEnd},
      {CHART_TOOL_EBL_FROM_VESSEL, &ebl},
      {CHART_TOOL_EBL_FIXED, &ebl},
      {CHART_TOOL_NEW_BOUNDARY, &boundary},
      {CHART_TOOL_MOVE_BOUNDARY_MARK, &boundaryMark},
      {CHART_TOOL_ADD_WAYPOINTS, &addWaypoints},
      {CHART_TOOL_NEW_ROUTE, &newRoute},
      {CHART_TOOL_MOVE_WAYPOINT, &moveWaypoint},
      {CHART_TOOL_EXTEND_ROUTE_BEFORE, &extendBefore},
      {CHART_TOOL_EXTEND_ROUTE_AFTER, &extendAfter},
      {CHART_TOOL_MOVE_ROUTE_POINT, &moveRoutePoint},
      {CHART_TOOL_PLACE_VESSEL, &placeVessel},
      {CHART_TOOL_MOVE_VESSEL, &moveVessel},
      {CHART_TOOL_ANCHOR_RADIUS, &anchorRadius},
      {CHART_TOOL_WRECK_AREA_CENTRE, &wreckCentre},
      {CHART_TOOL_WRECK_AREA_RADIUS, &wreckRadius},
  };
  for (const auto& entry : kTools)
    if (entry.state == state) return *entry.tool;
  return unused;
}
