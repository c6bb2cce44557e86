#pragma once
// The modeless "connecting" box: a message naming the device, its port and
// the serial device behind the port, and an animated picture that swings
// back and forth every 200 ms; it stays on top of the other windows until
// the owner destroys it or the user presses Cancel, which posts the
// registered close message to the owner with the user id as word parameter.
// The serial library and the main program (its GPS, with the device type as
// user id) share this one class.
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

class QLabel;
class CMyButton;

class CDeviceConnectionStatusModelessDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 26001;
  static constexpr int kMessageId = 32241;
  static constexpr int kPictureId = 32089;
  static constexpr unsigned kUsbPort = 0xFFFFFFFFu;

  // "UWM_CLOSE_DEVICE_CONNECT_STATUS_MODALESS_MSG_BOX-{...}".
  static uint32_t CloseMessage();
  // The message text for a device on a port (kUsbPort: USB), with the
  // serial device behind the port when there is one:
  // "Connecting to GPS on COM: 1 (ttyUSB0), please wait...".
  static std::string MessageText(const std::string& device, unsigned portNumber,
                                 const std::string& devicePath = std::string());
  // One animation step: the frame to draw for the counter, which moves on.
  static int NextFrame(int* counter);

  CDeviceConnectionStatusModelessDlg();
  // Stores the arguments and shows the box modeless; 0 when it failed. The
  // serial device is the one the port number maps to.
  int Create(CWnd* parent, unsigned portNumber, const char* deviceName, unsigned userId);

  unsigned GetUserId() const { return m_nUserId; }
  int GetFrameCounter() const { return m_nFrame; }
  // The frame last drawn (-1 before the first).
  int GetShownFrame() const { return m_nShown; }
  // Draws frame n into the picture; -1 when there is no such frame.
  int UpdateBitmap(int n);
  // The animation timer's id (0 when none runs).
  uint32_t GetTimerId() const { return m_nTimer; }
  // One animation step, for the kept timer only and not while a frame is
  // being drawn.
  void OnTimer(uint32_t id) override;
  void SetBusyForTest(bool busy) { m_bBusy = busy; }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;

 private:
  QLabel* m_message;
  QLabel* m_picture;
  CMyButton* m_cancel;
  std::string m_strDevice;
  unsigned m_nPort = 0;
  unsigned m_nUserId = 0;
  CWnd* m_pParent = nullptr;
  uint32_t m_nTimer = 0;
  int m_nFrame = 0;
  int m_nShown = -1;
  bool m_bBusy = false;
  std::vector<QPixmap> m_frames;
};
