#pragma once
// The one-port dialog that switches a port on and off or changes its port
// number, and the exported calls of the serial library around it. Changes
// are applied to the port (and saved) while the dialog runs.
#include <string>

#include "platform/qt/Dialog.h"

class CComArray;
class CComPort;
class CComsThread;
class CConnect;
class CPortNoComboBox;
class QLabel;

class CRs232PortNumber : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 26003;
  static constexpr int kHeadingId = 26622;
  static constexpr int kPortNoId = 26612;

  explicit CRs232PortNumber(QWidget* parent = nullptr);

  void SetTitle(const std::string& title) { m_strTitle = title; }
  void SetPortNo(unsigned portNumber) { m_nPortNo = portNumber; }
  void SetComPort(CComPort* port) { m_pComPort = port; }
  void SetComsThread(CComsThread* thread) { m_pComsThread = thread; }
  void SetPortByName(int byName) { m_nPortByName = byName; }
  unsigned GetPortNo() const { return m_nPortNo; }

  void OnSelchangePortNo();
  void OnSelchangeStatus();

 protected:
  bool OnInitDialog() override;

 private:
  // The reader thread runs while the port is on and waits while it is off.
  void Control();

  QLabel* m_heading;
  CConnect* m_connect;
  CPortNoComboBox* m_portNo;
  std::string m_strTitle;
  CComPort* m_pComPort = nullptr;
  CComsThread* m_pComsThread = nullptr;
  unsigned m_nPortNo = 0;
  int m_nPortByName = 0;
};

// Closes the port, gives it the number (0: off) and, for a number, switches
// it on and opens it. False, with the port off and the reason in *why, when
// it could not be opened.
bool ApplyPortNumber(CComPort* port, unsigned portNumber, std::string* why);

// 1 when the dialog ended with OK, else 0.
int RS232PortNumber(CComPort* port, CComsThread* thread, int portByName);
// The chosen number after OK, else the number given.
unsigned GetRS232PortNumber(const char* title, unsigned portNumber);
// The output matrix of the ports; the dialog's result (1 for OK), 0 without
// ports.
int SetSerialMapping(CComArray* ports);
