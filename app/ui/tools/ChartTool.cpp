/*
 * Keeps track of which chart view has the pointer captured for the tool in progress, and gives the
 * tools their common services: ending, redrawing, the move question and access to host, model and
 * lists. HoldPointer decides at each move whether to take the pointer or let it go. TakePointer
 * and LetGoPointer keep three things in step: the view's capture, g_pointerHolder and the
 * application's event filter. The filter calls ReleasePointer when a modal window opens.
 */
#include "app/ui/tools/ChartTool.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include "app/model/ProgramLists.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartToolView.h"
#include "app/ui/ChartViewHost.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/qt/View.h"
#include "widgets/MessageBox.h"

namespace {

// The chart view whose tool holds the pointer.
CChartToolView* g_pointerHolder = nullptr;

// Installed on the application while a tool holds the pointer: a modal
// window blocks the program's other windows as it opens, and the pointer is
// let go then, before the modal window takes input.
class CToolCaptureGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    // Letting go removes this very filter while it runs, which Qt allows. Further blocked windows
    // then find no holder, and nothing happens.
    if (event->type() == QEvent::WindowBlocked) CChartTool::ReleasePointer();
    return false;
  }
};

// The guard is a child of the application and QPointer turns null once it is deleted, so callers
// must test the result, which is null without an application.
QObject* ToolCaptureGuard() {
  static QPointer<QObject> guard;
  if (!guard && qApp) guard = new CToolCaptureGuard(qApp);
  return guard;
}

}  // namespace

bool CChartTool::HoldPointer(CChartToolView& view, CPoint point) {
  CView* window = view.Window();
  if (!HoldsPointer()) {
    if (HoldsCapture(view)) {
      LetGoPointer(view);
      window->update();
      return false;
    }
    return true;
  }
  if (!HoldsCapture(view)) {
    TakePointer(view);
    window->update();
    return true;
  }
  // The range is half-open: in a view 800 wide, x = 799 is inside and x = 800 lets the pointer go.
  // Captured moves can carry points outside the view, even negative ones.
  if (point.x >= 0 && point.y >= 0 && point.x < window->width() && point.y < window->height())
    return true;
  LetGoPointer(view);
  window->update();
  return false;
}

void CChartTool::Cancel(CChartToolView& view) {
  OnCancel(view);
  if (HoldsCapture(view)) LetGoPointer(view);
}

void CChartTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY*) { EndTool(view); }

bool CChartTool::EndTool(CChartToolView& view) {
  SetChartToolState(CHART_TOOL_NONE);
  RedrawViews(view);
  return true;
}

CChartViewHost& CChartTool::Host(CChartToolView& view) { return view.Host(); }

CProgramModel& CChartTool::Model(CChartToolView& view) { return view.Host().Model(); }

tagProgramLists& CChartTool::Lists(CChartToolView& view) { return view.Host().Model().Lists(); }

void CChartTool::RedrawViews(CChartToolView& view) { view.Host().RedrawAllChartViews(); }

bool CChartTool::AskToMove(const char* question) {
  // Answering the box moves the cursor, so its position is read beforehand; otherwise the object
  // would jump to wherever the button was clicked.
  const QPoint cursor = QCursor::pos();
  if (AppYesNoBox(question, nullptr, MB_ICONQUESTION) != IDYES) return false;
  QCursor::setPos(cursor);
  return true;
}

void CChartTool::RefuseActiveWaypoint() {
  AppMessageBox("An active waypoint cannot be moved.\nYou must de-activate it first.", nullptr,
                MB_ICONEXCLAMATION);
}

void CChartTool::TakePointer(CChartToolView& view) {
  if (g_pointerHolder && g_pointerHolder != &view) ReleasePointer();
  view.SetPointerCapture(true);
  g_pointerHolder = &view;
  if (QObject* guard = ToolCaptureGuard()) qApp->installEventFilter(guard);
}

void CChartTool::LetGoPointer(CChartToolView& view) {
  view.SetPointerCapture(false);
  // A view that is not the recorded holder loses only its own capture; the other view's record and
  // the filter stay.
  if (g_pointerHolder != &view) return;
  g_pointerHolder = nullptr;
  if (QObject* guard = ToolCaptureGuard()) qApp->removeEventFilter(guard);
}

void CChartTool::ReleasePointer() {
  if (CChartToolView* view = g_pointerHolder) {
    LetGoPointer(*view);
    view->Window()->update();
  }
}

CChartToolView* CChartTool::PointerHolder() { return g_pointerHolder; }

bool CChartTool::HoldsCapture(const CChartToolView& view) { return view.HasPointerCapture(); }

void CChartToolView::LetGoPointer() {
  if (HasPointerCapture()) CChartTool::LetGoPointer(*this);
}

void CChartToolView::StartRouteExtension(int route, int point) {
  Host().Tools().StartRouteExtension(*this, route, point);
}
