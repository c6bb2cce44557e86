/*
 * Runs a small modal dialog that shows one of two choosers, Off/On or a port number, and provides
 * the calls that open it. With a port attached, a choice is applied to that port at once, and its
 * reader thread is then resumed or suspended to match. Without a port, the dialog just remembers
 * the number for its caller. A separate call edits the output mapping of a whole port set in a
 * matrix dialog and stores it after OK.
 */
#include "serial/ui/Rs232PortNumber.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <vector>

#include "controls/ListSelectBoxDlg.h"
#include "controls/MyButton.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"
#include "serial/SerialMapping.h"
#include "serial/ui/Connect.h"
#include "serial/ui/PortNoComboBox.h"
#include "widgets/MessageBox.h"

// A null port fails without touching *why. The port is closed before its number changes, and it
// keeps the new number even when opening fails. For number 3 on /dev/ttyUSB0 with access denied,
// *why reads "COM03 (/dev/ttyUSB0) could not be opened: Permission denied."; an errno of 0 leaves
// the reason out.
bool ApplyPortNumber(CComPort* port, unsigned portNumber, std::string* why) {
  if (!port) return false;
  port->Close();
  port->SetPortNumber(portNumber);
  if (portNumber == 0) return true;
  port->SetStatus(1);
  errno = 0;
  if (port->Open()) return true;
  // Saved here because SetStatus and the calls after it can change errno.
  const int error = errno;
  port->SetStatus(0);
  if (why) {
    const std::string device = GetComPortDevice(portNumber);
    *why = Format("COM%02u (%s) could not be opened", portNumber,
                  device.empty() ? "no device" : device.c_str());
    if (error) *why += Format(": %s", std::strerror(error));
    *why += ".";
  }
  return false;
}

CRs232PortNumber::CRs232PortNumber(QWidget* parent) : CDialog(parent) {
  SetControlId(this, kTemplateId);
  setWindowTitle(QStringLiteral("RS232 Port"));
  auto* grid = new QGridLayout(this);
  m_heading = new QLabel(QStringLiteral("Status"), this);
  SetControlId(m_heading, kHeadingId);
  m_connect = new CConnect(this);
  m_portNo = new CPortNoComboBox(this, kPortNoId);
  auto* ok = new COk(this);
  grid->addWidget(m_heading, 0, 0);
  grid->addWidget(m_connect, 1, 0);
  grid->addWidget(m_portNo, 1, 0);
  grid->addWidget(ok, 1, 1);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_portNo, &QComboBox::activated, this, [this] { OnSelchangePortNo(); });
  connect(m_connect, &QComboBox::activated, this, [this] { OnSelchangeStatus(); });
}

// Hides one of the two choosers, which share a grid cell. Off/On is shown for an attached port
// unless the mode is 1; the number chooser shows a switched-off port as "OFF", whatever number it
// holds.
bool CRs232PortNumber::OnInitDialog() {
  if (!m_strTitle.empty()) setWindowTitle(ToQString(m_strTitle));
  if (m_pComPort && m_nPortByName != 1) {
    m_heading->setText(QStringLiteral("Status"));
    m_connect->SetCurSel(static_cast<int>(m_pComPort->GetStatus()));
    m_portNo->hide();
    return true;
  }
  m_heading->setText(QStringLiteral("Port No"));
  m_connect->hide();
  if (m_pComPort)
    m_portNo->SetCurSel(m_pComPort->GetStatus() ? m_pComPort->GetPortNumber() : 0);
  else
    m_portNo->SetCurSel(m_nPortNo);
  return true;
}

void CRs232PortNumber::OnSelchangePortNo() {
  const unsigned chosen = m_portNo->GetPortNo();
  if (!m_pComPort) {
    m_nPortNo = chosen;
    return;
  }
  std::string why;
  if (!ApplyPortNumber(m_pComPort, chosen, &why)) {
    m_portNo->SetCurSel(0);
    ErrorMessageBox(why, this, 0x300010);
  }
  // A failed attempt leaves the port off, so the remembered number becomes 0 to match the "OFF"
  // shown.
  m_nPortNo = m_pComPort->GetStatus() ? chosen : 0;
  Control();
}

void CRs232PortNumber::OnSelchangeStatus() {
  if (!m_pComPort) return;
  m_pComPort->SetStatus(static_cast<unsigned>(m_connect->GetCurSel() == 1));
  if (m_connect->GetCurSel() == 1 && !m_pComPort->IsOpen()) {
    // The port could not be opened: back to Off, and say why.
    m_pComPort->SetStatus(0);
    m_connect->SetCurSel(0);
    const unsigned n = m_pComPort->GetPortNumber();
    ErrorMessageBox(Format("COM%02u could not be opened.", n), this, 0x300010);
  }
  Control();
}

void CRs232PortNumber::Control() {
  if (!m_pComsThread || !m_pComPort) return;
  if (m_pComPort->GetStatus())
    m_pComsThread->ResumeThread();
  else
    m_pComsThread->SuspendThread();
}

// Choices take effect while the dialog runs, so a result of 0 does not mean that the port is
// unchanged.
int RS232PortNumber(CComPort* port, CComsThread* thread, int portByName) {
  CRs232PortNumber dlg;
  dlg.SetComPort(port);
  dlg.SetComsThread(thread);
  dlg.SetPortByName(portByName);
  return dlg.DoModal() == IDOK ? 1 : 0;
}

unsigned GetRS232PortNumber(const char* title, unsigned portNumber) {
  CRs232PortNumber dlg;
  if (title) dlg.SetTitle(title);
  dlg.SetPortNo(portNumber);
  return dlg.DoModal() == IDOK ? dlg.GetPortNo() : portNumber;
}

int SetSerialMapping(CComArray* ports) {
  if (!ports || ports->GetSize() == 0) return 0;
  std::vector<std::string> names;
  std::vector<unsigned> numbers;
  for (int i = 0; i < ports->GetSize(); ++i) {
    CComPort* port = ports->GetAt(i);
    names.push_back(port->GetDisplayName());
    numbers.push_back(port->GetPortNumber());
  }
  // A mapping has its bits by port number, the matrix by place in the list; numbers translates
  // between the two. The dialog works on masks, which are converted back and stored only after OK.
  std::vector<uint32_t> masks;
  for (int i = 0; i < ports->GetSize(); ++i)
    masks.push_back(MappingToIndexMask(ports->GetAt(i)->GetMapping(), numbers));
  CListSelectBoxDlg dlg(nullptr, names, names, masks, 0, "Output", "", 1);
  const std::string shared = SharedMappingBits(numbers);
  if (!shared.empty()) {
    // Port numbers n and n + 32 have one mapping bit: say so under the matrix.
    auto* note = new QLabel(ToQString("Ports " + shared + " share one output setting."), &dlg);
    note->setObjectName(QStringLiteral("shared-note"));
    if (dlg.layout()) dlg.layout()->addWidget(note);
  }
  const int result = dlg.DoModal();
  if (result == IDOK)
    for (int i = 0; i < ports->GetSize(); ++i)
      ports->GetAt(i)->SetMapping(static_cast<int>(IndexMaskToMapping(masks[i], numbers)));
  return result == IDOK ? 1 : 0;
}
