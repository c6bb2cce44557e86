/*
 * Ties one view to its document and the main frame, and tracks the window's normal rectangle.
 * Attach links the view to the frame and adds it to the document; the destructor takes it out
 * again, which may delete the document with its last view. Move, resize and state events feed
 * RememberNormal, whose rectangle GetWindowPlacement reports while the window is maximised or
 * minimised.
 */
#include "platform/qt/MDIChildWnd.h"

#include <QEvent>
#include <QMdiArea>

#include "platform/qt/Document.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/View.h"

CMDIChildWnd::CMDIChildWnd() : m_menu(new std::vector<CMenuItem>) {
  setAttribute(Qt::WA_DeleteOnClose);
}

CMDIChildWnd::~CMDIChildWnd() {
  // The view (our widget) goes with the frame; detach it from the document
  // first so that the document can close when this was its last view.
  if (m_pView) {
    CView* v = m_pView;
    m_pView = nullptr;
    v->m_pFrame = nullptr;
    if (CMDIFrameWnd* main = CMDIFrameWnd::Instance()) main->OnViewDestroyed(v);
    if (v->GetDocument()) v->GetDocument()->RemoveView(v);
  }
  delete m_menu;
}

void CMDIChildWnd::Attach(CDocument* document, CView* view) {
  m_pDocument = document;
  m_pView = view;
  view->m_pFrame = this;
  setWidget(WrapView(view));
  if (document) document->AddView(view);
}

QWidget* CMDIChildWnd::WrapView(CView* view) { return view; }

CDocument* CMDIChildWnd::GetActiveDocument() const {
  // Asked through the view, whose pointer a dying document clears, so this gives null once the
  // document is gone.
  return m_pView ? m_pView->GetDocument() : nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return CMDIFrameWnd::Instance(); }

void CMDIChildWnd::OnUpdateFrameTitle() {
  if (CDocument* d = GetActiveDocument()) SetWindowText(d->GetTitle());
}

void CMDIChildWnd::RememberNormal() {
  // Other states are left out, or the maximised size would overwrite the rectangle to go back to.
  if (!isMaximized() && !isMinimized() && isVisible()) {
    m_normal = geometry();
    m_haveNormal = true;
  }
}

void CMDIChildWnd::moveEvent(QMoveEvent* e) {
  QMdiSubWindow::moveEvent(e);
  RememberNormal();
}

void CMDIChildWnd::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  RememberNormal();
}

void CMDIChildWnd::changeEvent(QEvent* e) {
  QMdiSubWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) RememberNormal();
}

bool CMDIChildWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  if (!p) return false;
  *p = WINDOWPLACEMENT();
  QRect r = m_haveNormal ? m_normal : geometry();
  // Right and bottom lie one past the last pixel: x 10 and width 200 give 210, where
  // QRect::right() would give 209.
  p->rcNormalPosition = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
  if (isMinimized())
    p->showCmd = SW_SHOWMINIMIZED;
  else if (isMaximized())
    p->showCmd = SW_SHOWMAXIMIZED;
  else if (!isVisible())
    p->showCmd = SW_HIDE;
  else
    p->showCmd = SW_SHOWNORMAL;
  return true;
}

bool CMDIChildWnd::SetWindowPlacement(const WINDOWPLACEMENT& p) {
  CRect r = p.rcNormalPosition;
  r.NormalizeRect();
  // Back to normal first, so the geometry set below is that of the normal state.
  if (isMaximized() || isMinimized()) showNormal();
  if (r.Width() > 0 && r.Height() > 0) {
    setGeometry(QRect(r.left, r.top, r.Width(), r.Height()));
    // Stored here as well, because RememberNormal skips a hidden window.
    m_normal = geometry();
    m_haveNormal = true;
  }
  switch (p.showCmd) {
    case SW_HIDE:
      hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      showMaximized();
      break;
    default:
      show();
      break;
  }
  return true;
}

void CMDIChildWnd::MDIActivate() {
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void CMDIChildWnd::MDIMaximize() { showMaximized(); }
void CMDIChildWnd::MDIRestore() { showNormal(); }

void CMDIChildWnd::SetMenu(std::vector<CMenuItem> menu) {
  *m_menu = std::move(menu);
  // The vector is replaced in place and keeps its address, so RefreshMenu must force the rebuild
  // that ShowActiveMenu would skip.
  if (CMDIFrameWnd* main = GetMDIFrame()) main->RefreshMenu();
}

const std::vector<CMenuItem>& CMDIChildWnd::GetMenu() const { return *m_menu; }
