/*
 * Shows progress in three ways: a bare bar control, a modeless window driven by its owner's SetPos
 * calls, and a modal window that drives the work itself from a timer. Both windows keep position
 * and maximum as doubles and convert them with BarValue to the fixed 0..1000 range of their bars.
 * In the modeless window cancelling only sets a flag and calls the handler, and the owner has to
 * stop and call DestroyWindow; in the modal one it ends the event loop that Run is waiting in.
 */
#include "controls/ProgressBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/ControlsStrings.h"
#include "platform/qt/Dialog.h"

namespace {

// The bars work in thousandths of the range so that fractional maxima and
// positions (the callers pass doubles) move the bar smoothly.
constexpr int kSteps = 1000;

// Rounds the fraction pos / max to thousandths: 1 of 3 gives 333, and 5 of 3 is capped at 1000.
// The test is written as a negation so that a NaN maximum, like zero or a negative one, gives 0
// before the division.
int BarValue(double pos, double max) {
  if (!(max > 0)) return 0;
  const double f = std::clamp(pos / max, 0.0, 1.0);
  return static_cast<int>(std::lround(f * kSteps));
}

}  // namespace

// ---------------------------------------------------------------------------
// CMyProgressBar

CMyProgressBar::CMyProgressBar(QWidget* parent, int id) : QProgressBar(parent) {
  if (id) SetControlId(this, id);
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

int CMyProgressBar::SetPos(int pos) {
  const int old = value();
  setValue(std::clamp(pos, minimum(), maximum()));
  return old;
}

int CMyProgressBar::StepIt() {
  const int old = value();
  int next = old + m_step;
  // Wraps by the overshoot, counting the minimum as the first position after the maximum: in
  // 0..100 with step 10, 95 goes to 105 and then to 4. The clamp below catches negative steps and
  // steps longer than the range.
  if (next > maximum()) next = minimum() + (next - maximum() - 1);
  setValue(std::clamp(next, minimum(), maximum()));
  return old;
}

void CMyProgressBar::SetBarColour(uint32_t colour) {
  if (colour == 0xFFFFFFFFu) {
    setStyleSheet(QString());
    return;
  }
  // A COLORREF holds red in its lowest byte, so 0x0000FF becomes rgb(255,0,0).
  setStyleSheet(QString("QProgressBar::chunk { background-color: rgb(%1,%2,%3); }")
                    .arg(colour & 0xFF)
                    .arg((colour >> 8) & 0xFF)
                    .arg((colour >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------
// CModelessProgressBar

CModelessProgressBar::CModelessProgressBar(QWidget* parent) : QDialog(parent) {
  setModal(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CModelessProgressBar::~CModelessProgressBar() = default;

int CModelessProgressBar::Create(QWidget* parent, const std::string& title, double maximum,
                                 int flags) {
  if (m_created) return 0;
  // The flags are passed on because setParent with the parent alone resets them, which would embed
  // the dialog in the parent instead of keeping it a window.
  if (parent && parent != parentWidget()) setParent(parent, windowFlags() | Qt::Dialog);
  setWindowTitle(ToQString(title));
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(ToQString(title), this);
  m_text->setObjectName("text");
  m_text->setMinimumWidth(280);
  layout->addWidget(m_text);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("bar");
  m_bar->setRange(0, kSteps);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  layout->addWidget(m_bar);
  if (flags & PROGRESS_CANCEL) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_CANCEL)), this);
    SetControlId(m_cancel, IDCANCEL);
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
  }
  m_max = maximum;
  m_created = true;
  return 1;
}

void CModelessProgressBar::SetMax(double maximum) {
  m_max = maximum;
  // Only the bar is recalculated; m_pos keeps its value even above the new maximum. With position
  // 80 and the maximum lowered from 100 to 50 the bar is full while GetPos still returns 80.
  // Before Create there is no bar, and the maximum is merely stored.
  if (m_bar) m_bar->setValue(BarValue(m_pos, m_max));
}

void CModelessProgressBar::SetPos(double pos, const char* text) {
  if (!m_created) return;
  // std::clamp needs an upper bound not below the lower one, so a maximum of zero or less pins the
  // position to 0.
  m_pos = std::clamp(pos, 0.0, m_max > 0 ? m_max : 0.0);
  m_bar->setValue(BarValue(m_pos, m_max));
  if (text && *text) m_text->setText(QString::fromUtf8(text));
  // Once cancelled, a hidden window is not brought back by progress the owner still reports.
  if (!isVisible() && !m_cancelled) show();
  repaint();
  // Lets the window paint (and the Cancel button be pressed) while the owner
  // works; input to other windows is not dispatched from here.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QCoreApplication::sendPostedEvents(this);
}

std::string CModelessProgressBar::GetText() const {
  return m_text ? FromQString(m_text->text()) : std::string();
}

void CModelessProgressBar::CenterWindow() {
  // The size must be settled first, because the move below uses width and height to find the top
  // left corner.
  adjustSize();
  QRect area;
  if (QWidget* p = parentWidget())
    area = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
  else if (QScreen* s = screen())
    area = s->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void CModelessProgressBar::DestroyWindow() {
  hide();
  // SetPos returns at once while this is false, so a late progress report cannot show the window
  // again.
  m_created = false;
}

void CModelessProgressBar::Cancel() {
  if (m_cancelled) return;
  // Set before the handler runs, so a handler that calls Cancel again returns at the check above
  // and the handler is called once.
  m_cancelled = true;
  if (m_text) m_text->setText(ToQString(controls::LoadControlsString(controls::IDS_CANCELLING)));
  if (m_cancel) m_cancel->setEnabled(false);
  if (m_onCancel) m_onCancel();
}

void CModelessProgressBar::reject() {
  // Escape cancels when cancelling is offered; the window stays until its
  // owner destroys it.
  if (m_cancel) Cancel();
}

void CModelessProgressBar::closeEvent(QCloseEvent* event) {
  if (m_cancel) Cancel();
  // Ignoring the event keeps the window up even when there is no Cancel button and the close box
  // has no effect.
  event->ignore();
}

// ---------------------------------------------------------------------------
// CProgressDlg

CProgressDlg::CProgressDlg(QWidget* parent, const std::string& title, double maximum,
                           bool cancelAllowed)
    : QDialog(parent), m_max(maximum), m_cancelAllowed(cancelAllowed) {
  setWindowTitle(ToQString(title));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(ToQString(title), this);
  m_text->setObjectName("text");
  m_text->setMinimumWidth(280);
  layout->addWidget(m_text);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("bar");
  m_bar->setRange(0, kSteps);
  m_bar->setTextVisible(false);
  layout->addWidget(m_bar);
  if (cancelAllowed) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_CANCEL)), this);
    SetControlId(m_cancel, IDCANCEL);
    connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
  }
}

int CProgressDlg::Run(const Step& step) {
  m_cancelled = false;
  bool finished = false;
  QTimer timer;
  // A zero interval fires whenever the event loop has nothing else to do, so painting and the
  // Cancel button get their turn between steps. Each step should therefore be short.
  timer.setInterval(0);
  connect(&timer, &QTimer::timeout, this, [&] {
    if (m_cancelled || finished) return;
    // An empty step counts as finished work, and Run then returns IDOK.
    if (!step || !step(*this)) {
      finished = true;
      timer.stop();
      done(IDOK);
    }
  });
  timer.start();
  const int result = exec();
  timer.stop();
  // The flag outranks the dialog's result: a step that pumps events can be cancelled midway and
  // still return false, which calls done(IDOK) after the cancel.
  if (m_cancelled) return IDCANCEL;
  return result == IDOK ? IDOK : IDCANCEL;
}

void CProgressDlg::SetPos(double pos, const char* text) {
  m_pos = std::clamp(pos, 0.0, m_max > 0 ? m_max : 0.0);
  m_bar->setValue(BarValue(m_pos, m_max));
  if (text && *text) m_text->setText(QString::fromUtf8(text));
}

void CProgressDlg::SetMax(double maximum) {
  m_max = maximum;
  m_bar->setValue(BarValue(m_pos, m_max));
}

// The Cancel button, Escape and the close box all arrive here. When cancelling is not allowed the
// base class is not called, so the dialog stays open until the work is done.
void CProgressDlg::reject() {
  if (!m_cancelAllowed) return;
  m_cancelled = true;
  done(IDCANCEL);
}
