/*
 * Supplies a view's default behaviour, so that a subclass need only override OnDraw: painting and
 * OnPrint both end there, and OnInitialUpdate goes through OnUpdate to a repaint.
 */
#include "platform/qt/View.h"

#include <QPainter>

#include "platform/qt/Document.h"
#include "platform/qt/QtDC.h"

CView::CView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The opaque-paint attribute keeps Qt from erasing the background, so the whole area must be
  // filled here.
  painter.fillRect(rect(), Qt::white);
  CQtDC dc(&painter);
  OnDraw(&dc);
}

void CView::OnDraw(CDC*) {}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, intptr_t, void*) { update(); }

void CView::OnActivateView(bool, CView*, CView*) {}

bool CView::OnPreparePrinting(CPrintInfo*) { return true; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
// With m_nMaxPage at 0xFFFF, page 1 goes ahead and page 2 clears m_bContinuePrinting.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // Without page count the first page is the only one.
  if (info && info->m_nMaxPage == 0xFFFF && info->m_nCurPage > 1) info->m_bContinuePrinting = false;
}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
