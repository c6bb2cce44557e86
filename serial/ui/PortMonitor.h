#pragma once
// A modeless window that shows what one serial port receives, in a
// received-data list with its display modes, and keeps its size and place
// between runs under its title.
//
// Threads: SetData, the adders and the window calls belong to the window
// thread. The port's reader thread calls this monitor's listener, which only
// copies the bytes and queues them to the window thread; detaching (SetData
// with another port or null, or destroying the monitor) removes the listener
// and waits for a running call first.
#include <string>

#include "navigation/comms/ComPort.h"
#include "platform/qt/Dialog.h"

class CAsciiListBox;
class CReceivedLines;

class CPortMonitor : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 26002;
  static constexpr int kListId = 32135;

  explicit CPortMonitor(QWidget* parent = nullptr);
  ~CPortMonitor() override;

  // Makes the window (hidden); with a title it becomes the caption and the
  // window takes its stored placement under the title, still hidden. 0 when
  // the window could not be made.
  int Create(const char* title, unsigned iconId = 0);
  void AddString(const char* text);
  void AddASCII(const char* data, unsigned length);
  void ResetContent();
  void Hide();
  void Toggle();
  // Attaches the monitor to a port (null: detaches only). Mode 1 shows every
  // block read, any other mode every line framed.
  void SetData(ComDef* port, int mode);

  ComDef* GetPort() const { return m_pPort; }
  CAsciiListBox* GetList() const { return m_list; }
  const std::string& GetTitle() const { return m_title; }

 protected:
  void OnCancel() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ResizeListBox();
  void Detach();

  CAsciiListBox* m_list = nullptr;
  CReceivedLines* m_received = nullptr;
  QWidget* m_pParent = nullptr;
  ComDef* m_pPort = nullptr;
  std::string m_title;
};
