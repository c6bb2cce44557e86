/*
 * Shows a connection attempt as a text and a picture moved by a timer. Create stores its arguments
 * first, because OnInitDialog builds the title and message from them before it starts the timer.
 * Each accepted OnTimer call asks NextFrame for a frame number and hands it to UpdateBitmap.
 * m_nTimer ties these together: OnInitDialog sets it, OnTimer compares against it, and OnCancel
 * clears it before telling the parent.
 */
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "controls/MyButton.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"
#include "serial/SerialDevices.h"

namespace {

// Registered when the library loads.
const uint32_t g_closeMessage = RegisterWindowMessage(
    "UWM_CLOSE_DEVICE_CONNECT_STATUS_MODALESS_MSG_BOX-{B374F94F-33BB-4A9F-ABF3-38FE97A07215}");

// Eight 20 x 20 frames on a transparent ground: a computer on the left, a
// device on the right, and a pulse running along the cable between them.
std::vector<QPixmap> MakeFrames() {
  std::vector<QPixmap> frames;
  for (int n = 0; n < 8; ++n) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 120, 200));
    p.drawRect(1, 4, 5, 8);     // computer
    p.drawRect(15, 6, 4, 6);    // device
    p.drawLine(6, 14, 15, 14);  // cable
    p.drawLine(3, 12, 3, 14);
    p.drawLine(17, 12, 17, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 170, 0));
    // The pulse centre runs from x = 6.5 in frame 0 to 14.5 in frame 7, in seven steps of 8/7
    // pixel.
    p.drawEllipse(QPointF(6.5 + n * 8.0 / 7.0, 14), 2, 2);
    frames.push_back(pixmap);
  }
  return frames;
}

}  // namespace

uint32_t CDeviceConnectionStatusModelessDlg::CloseMessage() { return g_closeMessage; }

std::string CDeviceConnectionStatusModelessDlg::MessageText(const std::string& device,
                                                            unsigned portNumber,
                                                            const std::string& devicePath) {
  if (portNumber == kUsbPort) return "Connecting " + device + " to USB Please Wait ......";
  std::string port = Format("%d", static_cast<int>(portNumber));
  if (!devicePath.empty()) port += " (" + SerialDeviceLabel(devicePath) + ")";
  return "Connecting to " + device + " on COM: " + port + ", please wait...";
}

int CDeviceConnectionStatusModelessDlg::NextFrame(int* counter) {
  // Starting from 0 the counter gives frames 0 to 7, then 14 - counter leads back: 8 gives 6, 12
  // gives 2. At 13 it restarts at 1, not 0, so frame 0 is drawn only once and the swing repeats
  // every 12 steps, 2.4 s at 200 ms.
  if (*counter > 12) *counter = 1;
  const int frame = *counter < 8 ? *counter : 14 - *counter;
  ++*counter;
  return frame;
}

CDeviceConnectionStatusModelessDlg::CDeviceConnectionStatusModelessDlg() : CDialog(nullptr) {
  SetControlId(this, kTemplateId);
  setWindowTitle(QStringLiteral("Device Connection Status"));
  auto* grid = new QGridLayout(this);
  m_picture = new QLabel(this);
  SetControlId(m_picture, kPictureId);
  m_picture->setFixedSize(40, 40);
  m_message = new QLabel(QStringLiteral("Connecting To Device on Com: 1, please wait..."), this);
  SetControlId(m_message, kMessageId);
  m_message->setWordWrap(true);
  m_cancel = new CCancel(this);
  grid->addWidget(m_picture, 0, 0);
  grid->addWidget(m_message, 0, 1);
  grid->addWidget(m_cancel, 1, 1, Qt::AlignRight);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

int CDeviceConnectionStatusModelessDlg::Create(CWnd* parent, unsigned portNumber,
                                               const char* deviceName, unsigned userId) {
  // OnCancel posts through this pointer later, so the parent must still exist then.
  m_pParent = parent;
  m_nPort = portNumber;
  m_strDevice = deviceName ? deviceName : "";
  m_nUserId = userId;
  // The one-argument setParent would drop the window flags and embed the box in the parent as a
  // child. Changing the parent or the flags also hides a widget, so show() has to come after both.
  if (parent && parent->GetWidget()) setParent(parent->GetWidget(), windowFlags() | Qt::Dialog);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  if (!OnInitDialog()) return 0;
  show();
  return 1;
}

bool CDeviceConnectionStatusModelessDlg::OnInitDialog() {
  setWindowTitle(ToQString(Format("%s Connection Status", m_strDevice.c_str())));
  m_frames = MakeFrames();
  if (m_frames.empty()) return false;
  m_message->setText(ToQString(MessageText(
      m_strDevice, m_nPort, m_nPort == kUsbPort ? std::string() : GetSerialDevice(m_nPort))));
  m_nTimer = SetTimer(1, 200);
  return true;
}

int CDeviceConnectionStatusModelessDlg::UpdateBitmap(int n) {
  // A number out of range leaves the picture and m_nShown as they were.
  if (n < 0 || n >= static_cast<int>(m_frames.size())) return -1;
  // Stretched to the picture; the transparent parts show the dialog.
  m_picture->setPixmap(m_frames[static_cast<size_t>(n)].scaled(
      m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  m_nShown = n;
  return 0;
}

void CDeviceConnectionStatusModelessDlg::OnTimer(uint32_t id) {
  // After a cancel m_nTimer is 0, so an id of 0 would match it; the first test rejects that.
  if (id == 0 || id != m_nTimer || m_bBusy) return;
  raise();
  m_bBusy = true;
  UpdateBitmap(NextFrame(&m_nFrame));
  m_bBusy = false;
}

void CDeviceConnectionStatusModelessDlg::OnCancel() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  // The user id lets a parent with several boxes tell which one was cancelled.
  if (m_pParent) m_pParent->PostMessage(g_closeMessage, m_nUserId, 0);
  CDialog::OnCancel();
}
