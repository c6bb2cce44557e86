#pragma once
// A rubber-band tracker that cannot leave a given rectangle: an overlay
// repainted on each move, used by the chart view's rectangle tool.
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include "platform/core/DC.h"

class CBoundedRectTracker {
 public:
  CBoundedRectTracker() = default;
  ~CBoundedRectTracker();
  void SetBounds(int left, int top, int right, int bottom) {
    m_bounds = CRect(left, top, right, bottom);
  }
  const CRect& GetBounds() const { return m_bounds; }
  // Keeps the rectangle inside the bounds (the handle is not used).
  void AdjustRect(int handle, CRect* rect) const;
  // The rubber band over a widget: Track shows the adjusted rectangle of two
  // corner points; End hides it and returns the last rectangle.
  void Track(QWidget* over, CPoint from, CPoint to);
  CRect End();
  const CRect& GetRect() const { return m_rect; }

 private:
  CRect m_bounds;
  CRect m_rect;
  QPointer<QRubberBand> m_band;
};
