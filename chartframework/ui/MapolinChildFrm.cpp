/*
 * Hosts a chart view in a pane inside an MDI child window and provides the base of the MDI main
 * frame. WrapView ties view and frame together, and the destructor unties them. Size and state
 * changes run down through OnSize to the pane and the view, while the view's scroll bar changes
 * come back through UpdateScrollLayout.
 */
#include "chartframework/ui/MapolinChildFrm.h"

#include <QEvent>
#include <QStatusBar>

#include "chartframework/ui/ChartViewPane.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinStatusBar.h"
#include "chartframework/ui/MapolinToolBar.h"
#include "chartframework/ui/MapolinView.h"

// ---------------------------------------------------------------------------
// CMapolinChildFrm

CMapolinChildFrm::CMapolinChildFrm() {
  // The pane comes first because both bars are created as its children; PlaceChartBar is what puts
  // a bar into the grid.
  m_pane = new CChartViewPane(this);
  m_toolBar = new CMapolinToolBar(m_pane);
  m_statusBar = new CMapolinStatusBar(m_pane);
}

CMapolinChildFrm::~CMapolinChildFrm() {
  // The view outlives this part of the frame by a moment.
  if (CMapolinView* view = GetView()) view->SetChartFrame(nullptr);
}

QWidget* CMapolinChildFrm::WrapView(CView* view) {
  m_pane->SetView(view);
  // Any other kind of view is still laid out, but is not given this frame.
  if (auto* chartView = qobject_cast<CMapolinView*>(view)) chartView->SetChartFrame(this);
  return m_pane;
}

void CMapolinChildFrm::RecalcLayout() { m_pane->RecalcLayout(); }

void CMapolinChildFrm::UpdateWindowTitle() {
  SetWindowText("CMapolinChildFrm::SetWindowText() TBA");
}

QWidget* CMapolinChildFrm::GetScrollBar(int which) const { return m_pane->GetScrollBar(which); }

void CMapolinChildFrm::UpdateScrollLayout() {
  // The corner box is settled first, so the layout already counts it.
  m_pane->UpdateSizeBox();
  RecalcLayout();
}

void CMapolinChildFrm::PlaceChartBar(QWidget* bar, bool top) {
  // The pane has its own size box.
  if (auto* status = qobject_cast<QStatusBar*>(bar)) status->setSizeGripEnabled(false);
  m_pane->PlaceBar(bar, top);
}

CMapolinDoc* CMapolinChildFrm::GetDocument() const {
  return dynamic_cast<CMapolinDoc*>(GetActiveDocument());
}

CMapolinView* CMapolinChildFrm::GetView() const {
  return qobject_cast<CMapolinView*>(GetActiveView());
}

void CMapolinChildFrm::resizeEvent(QResizeEvent* e) {
  CMDIChildWnd::resizeEvent(e);
  OnSize();
}

void CMapolinChildFrm::changeEvent(QEvent* e) {
  CMDIChildWnd::changeEvent(e);
  // The base class handles the event first; then maximising or restoring updates the size grip.
  if (e->type() == QEvent::WindowStateChange) OnSize();
}

void CMapolinChildFrm::OnSize() {
  m_maximised = isMaximized();
  m_pane->SetMaximised(m_maximised);
  if (CMapolinView* view = GetView()) {
    view->UpdateScrollBars();
    view->update();
  }
}

// ---------------------------------------------------------------------------
// CMapolinMDIFrm

CMapolinMDIFrm::CMapolinMDIFrm() = default;

// Adds the flag to the present state, so other window state flags are kept.
void CMapolinMDIFrm::PreCreateWindow() { setWindowState(windowState() | Qt::WindowMaximized); }

CMapolinDoc* CMapolinMDIFrm::GetDocument() const {
  return dynamic_cast<CMapolinDoc*>(GetActiveDocument());
}

CMapolinView* CMapolinMDIFrm::GetView() const {
  return qobject_cast<CMapolinView*>(GetActiveView());
}
