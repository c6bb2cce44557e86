/*
 * Lays a chart view out in a grid with its scroll bars, corner box and optional bars, and turns
 * scroll bar actions into the view's scroll codes. The grid has two columns and four rows: top
 * bar, view with the vertical scroll bar, horizontal scroll bar with the corner box, bottom bar.
 * Nothing here scrolls by itself: the view gets the code and the requested position. Code that
 * shows or hides a scroll bar must then call UpdateSizeBox and RecalcLayout.
 */
#include "chartframework/ui/ChartViewPane.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QVBoxLayout>

#include "chartframework/ui/MapolinResources.h"
#include "chartframework/ui/MapolinView.h"

namespace {

// A scroll bar request of Qt as the view's scroll code.
int ScrollCode(int action, int* code) {
  // On 0 the code is left unset, so a caller must test the result before reading it.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      *code = SB_LINELEFT;
      return 1;
    case QAbstractSlider::SliderSingleStepAdd:
      *code = SB_LINERIGHT;
      return 1;
    case QAbstractSlider::SliderPageStepSub:
      *code = SB_PAGELEFT;
      return 1;
    case QAbstractSlider::SliderPageStepAdd:
      *code = SB_PAGERIGHT;
      return 1;
    case QAbstractSlider::SliderToMinimum:
      *code = SB_LEFT;
      return 1;
    case QAbstractSlider::SliderToMaximum:
      *code = SB_RIGHT;
      return 1;
    case QAbstractSlider::SliderMove:
      *code = SB_THUMBTRACK;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

CChartViewPane::CChartViewPane(QWidget* parent) : QWidget(parent) {
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(0);
  m_hbar = new QScrollBar(Qt::Horizontal, this);
  m_vbar = new QScrollBar(Qt::Vertical, this);
  SetControlId(m_hbar, int(AFX_IDW_HSCROLL_FIRST));
  SetControlId(m_vbar, int(AFX_IDW_VSCROLL_FIRST));
  m_sizeBox = new QWidget(this);
  m_sizeBox->setObjectName("sizeBox");
  auto* boxLayout = new QVBoxLayout(m_sizeBox);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  m_grip = new QSizeGrip(m_sizeBox);
  boxLayout->addWidget(m_grip, 0, Qt::AlignRight | Qt::AlignBottom);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m_sizeBox->setFixedSize(extent, extent);
  m_grid->addWidget(m_vbar, 1, 1);
  m_grid->addWidget(m_hbar, 2, 0);
  m_grid->addWidget(m_sizeBox, 2, 1);
  // Only the view's cell stretches, so all spare room goes to the view.
  m_grid->setRowStretch(1, 1);
  m_grid->setColumnStretch(0, 1);
  m_hbar->hide();
  m_vbar->hide();
  m_sizeBox->hide();
}

void CChartViewPane::SetView(QWidget* view) {
  m_grid->addWidget(view, 1, 0);
  if (auto* v = qobject_cast<CMapolinView*>(view)) {
    connect(m_hbar, &QAbstractSlider::actionTriggered, v, [this, v](int action) {
      int code;
      // Qt emits actionTriggered before value() changes, so sliderPosition() is read: a step of 10
      // from 100 gives 110 here while value() is still 100.
      if (ScrollCode(action, &code)) v->OnHScroll(code, m_hbar->sliderPosition());
    });
    connect(m_vbar, &QAbstractSlider::actionTriggered, v, [this, v](int action) {
      int code;
      if (ScrollCode(action, &code)) v->OnVScroll(code, m_vbar->sliderPosition());
    });
    // The 0 is only a filler, not a position to scroll to.
    connect(m_hbar, &QAbstractSlider::sliderReleased, v, [v] { v->OnHScroll(SB_ENDSCROLL, 0); });
    connect(m_vbar, &QAbstractSlider::sliderReleased, v, [v] { v->OnVScroll(SB_ENDSCROLL, 0); });
  }
}

void CChartViewPane::PlaceBar(QWidget* bar, bool top) {
  m_grid->addWidget(bar, top ? 0 : 3, 0, 1, 2);
  RecalcLayout();
}

QWidget* CChartViewPane::GetScrollBar(int which) const {
  switch (which) {
    case 0:
      return m_hbar;
    case 1:
      return m_vbar;
    case 8:
      return m_sizeBox;
    default:
      return nullptr;
  }
}

void CChartViewPane::UpdateSizeBox() {
  // isHidden() tells what was asked for even while the window itself is not shown yet; isVisible()
  // would then be false for both bars.
  m_sizeBox->setVisible(!m_hbar->isHidden() && !m_vbar->isHidden());
}

void CChartViewPane::SetMaximised(bool maximised) { m_grip->setVisible(!maximised); }

bool CChartViewPane::IsSizeGrip() const { return !m_grip->isHidden(); }

void CChartViewPane::RecalcLayout() {
  // Without the invalidation, activate() does nothing when Qt holds the layout to be up to date.
  m_grid->invalidate();
  m_grid->activate();
}
