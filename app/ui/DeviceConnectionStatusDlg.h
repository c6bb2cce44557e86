#pragma once
// The window shown while the program waits for an instrument to connect: the
// device's name, an eight-frame animation that swings back and forth every
// 200 ms, and Cancel. It stays on top of the other windows. Cancel tells the
// owner through "UWM_CLOSE_DEVICE_CONNECT_STATUS_MODALESS_MSG_BOX" (word:
// the device type) that the user gave up waiting; the owner destroys it.
#include <QPixmap>
#include <array>

#include "platform/qt/Dialog.h"

class QLabel;
class QPushButton;

class CDeviceConnectionStatusModelessDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kTickMs = 200;
  static constexpr int kFrameCount = 8;

  CDeviceConnectionStatusModelessDlg();
  ~CDeviceConnectionStatusModelessDlg() override;

  // Remembers owner and device and builds the window (not yet shown).
  bool Create(CWnd* owner, int deviceType);
  int GetDeviceType() const { return m_nDeviceType; }

  // The frame drawn at a counter value (the counter having been wrapped).
  static int FrameForCounter(int counter);
  // One step of the animation (the timer's work).
  void OnTimer(uint32_t id) override;
  int GetCounter() const { return m_nCounter; }
  int GetLastFrame() const { return m_nLastFrame; }
  // Drawing in progress: ticks meanwhile draw nothing.
  void SetBusyForTest(bool busy) { m_bBusy = busy; }
  void OnCancel() override;

 private:
  void DrawFrame(int frame);

  CWnd* m_pOwner = nullptr;
  int m_nDeviceType = 0;
  int m_nCounter = 0;
  int m_nLastFrame = -1;
  bool m_bBusy = false;
  QLabel* m_message = nullptr;
  QLabel* m_picture = nullptr;
  QPushButton* m_cancel = nullptr;
  std::array<QPixmap, kFrameCount> m_frames;
};
