#include "widgets/BoundedRectTracker.h"

#include <algorithm>

CBoundedRectTracker::~CBoundedRectTracker() { delete m_band; }

void CBoundedRectTracker::AdjustRect(int, CRect* r) const {
  if (!r) return;
  r->left = std::max(r->left, m_bounds.left);
  r->top = std::max(r->top, m_bounds.top);
  r->right = std::min(r->right, m_bounds.right);
  r->bottom = std::min(r->bottom, m_bounds.bottom);
  r->right = std::max(r->right, m_bounds.left);
  r->bottom = std::max(r->bottom, m_bounds.top);
}

void CBoundedRectTracker::Track(QWidget* over, CPoint from, CPoint to) {
  CRect r(from.x, from.y, to.x, to.y);
  r.NormalizeRect();
  AdjustRect(0, &r);
  m_rect = r;
  if (!over) return;
  if (!m_band || m_band->parentWidget() != over) {
    delete m_band;
    m_band = new QRubberBand(QRubberBand::Rectangle, over);
  }
  m_band->setGeometry(r.left, r.top, r.Width(), r.Height());
  m_band->show();
}

CRect CBoundedRectTracker::End() {
  if (m_band) m_band->hide();
  return m_rect;
}
