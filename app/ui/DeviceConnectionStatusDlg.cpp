/*
 * Shows a small animated window while an instrument connects. Create builds the controls, renders
 * the frames once and starts the timer; each tick then only swaps a stored pixmap into the label
 * and steps the counter. Cancelling stops the timer, tells the owner and hides the window, but
 * does not delete it.
 */
#include "app/ui/DeviceConnectionStatusDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/ui/MainFrameMessageIds.h"
#include "instruments/Oruk.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"

namespace {

constexpr int kPictureSize = 48;

// Frame n of the animation: a signal beacon whose waves reach n rings out.
QPixmap MakeFrame(int n) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kPictureSize / 2.0, kPictureSize - 8.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 64, 160));
  p.drawEllipse(centre, 4.0, 4.0);
  // Frame n has n + 1 arcs, each a quarter circle centred straight up (Qt counts angles in
  // sixteenths of a degree). Ring 7 has radius 8 + 7 * 4.5 = 39.5, which just fits above the
  // centre at y = 40.
  for (int ring = 0; ring <= n; ++ring) {
    const double r = 8.0 + ring * 4.5;
    p.setPen(QPen(QColor(0, 64 + ring * 20, 160), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
  }
  return pixmap;
}

}  // namespace

CDeviceConnectionStatusModelessDlg::CDeviceConnectionStatusModelessDlg() : CDialog(nullptr) {}

CDeviceConnectionStatusModelessDlg::~CDeviceConnectionStatusModelessDlg() { KillTimer(kTimerId); }

bool CDeviceConnectionStatusModelessDlg::Create(CWnd* owner, int deviceType) {
  m_pOwner = owner;
  m_nDeviceType = deviceType;
  if (owner && owner->GetWidget()) setParent(owner->GetWidget(), Qt::Dialog);
  // Set after setParent, whose flags argument replaces the window flags and would drop this one.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  const std::string device = COruk::GetDeviceName(deviceType);
  setWindowTitle(ToQString(Format("%s Connection Status", device.c_str())));

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  m_picture = new QLabel(this);
  SetControlId(m_picture, 1169);
  m_picture->setFixedSize(kPictureSize, kPictureSize);
  m_message =
      new QLabel(ToQString(Format("Connecting to %s, please wait...", device.c_str())), this);
  SetControlId(m_message, 1150);
  row->addWidget(m_picture);
  row->addWidget(m_message, 1);
  layout->addLayout(row);
  m_cancel = new QPushButton(tr("Cancel"), this);
  SetControlId(m_cancel, IDCANCEL);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

  for (int i = 0; i < kFrameCount; ++i) m_frames[size_t(i)] = MakeFrame(i);
  DrawFrame(0);
  SetTimer(kTimerId, kTickMs);
  return true;
}

// Counters 0 to 7 give frames 0 to 7, then 8 gives 6 and 12 gives 2. The 14 is 2 * (kFrameCount -
// 1), so it and the wrap limit in OnTimer must change with the frame count.
int CDeviceConnectionStatusModelessDlg::FrameForCounter(int counter) {
  return counter < kFrameCount ? counter : 14 - counter;
}

void CDeviceConnectionStatusModelessDlg::OnTimer(uint32_t id) {
  // A tick skipped while busy leaves the counter alone, so the swing resumes where it stopped.
  if (id != kTimerId || m_bBusy) return;
  raise();
  m_bBusy = true;
  // After 12 comes 1, not 0: frame 0 shows only at the start, and a full swing takes 12 ticks, or
  // 2.4 seconds.
  if (m_nCounter > 12) m_nCounter = 1;
  DrawFrame(FrameForCounter(m_nCounter));
  m_bBusy = false;
  ++m_nCounter;
}

void CDeviceConnectionStatusModelessDlg::DrawFrame(int frame) {
  if (frame < 0 || frame >= kFrameCount || !m_picture) return;
  m_picture->setPixmap(m_frames[size_t(frame)]);
  m_nLastFrame = frame;
}

void CDeviceConnectionStatusModelessDlg::OnCancel() {
  KillTimer(kTimerId);
  // Posted, not sent: the owner destroys this window in answer, and hide() below must still run on
  // a live object.
  if (m_pOwner) m_pOwner->PostMessage(framemsg::CloseDeviceStatus(), uintptr_t(m_nDeviceType), 0);
  hide();
}
