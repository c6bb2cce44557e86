/*
 * Turns port settings into list selections and back, for choosers that build their lists on
 * demand. The first SetCurSel call fills the list, guarded by m_filled, and each call then selects
 * the entry for its value. The getters read the selected text or index back, so the order of the
 * entries is part of the conversion.
 */
#include "serial/ui/PortNoComboBox.h"

#include <cstdlib>
#include <vector>

#include "navigation/comms/ComPort.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"

CSerialComboBox::CSerialComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

void CSerialComboBox::Fill(const char* const* entries, int count) {
  if (m_filled) return;
  clear();
  for (int i = 0; i < count; ++i) addItem(QString::fromLatin1(entries[i]));
  m_filled = true;
}

// atoi reads "OFF" as 0, which is how the port number chooser returns 0 for off.
int CSerialComboBox::SelectedNumber() const {
  if (currentIndex() < 0) return 0;
  return std::atoi(currentText().toLatin1().constData());
}

void CBaudRateComboBox::SetCurSel(int baudRate) {
  static const char* const kRates[] = {"300",   "1200",  "2400",  "4800",  "9600",
                                       "19200", "38400", "57600", "115200"};
  Fill(kRates, 9);
  setCurrentIndex(0);
  const int at = findText(QString::number(baudRate));
  if (at >= 0) setCurrentIndex(at);
}

void CDataBitsComboBox::SetCurSel(int dataBits) {
  static const char* const kBits[] = {"5", "6", "7", "8"};
  Fill(kBits, 4);
  // The index is the value less 5: 8 data bits select index 3, and 9 selects nothing.
  setCurrentIndex(dataBits >= 5 && dataBits <= 8 ? dataBits - 5 : -1);
}

void CParityComboBox::SetCurSel(int parity) {
  static const char* const kParity[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};
  Fill(kParity, 5);
  setCurrentIndex(parity >= 0 && parity <= 4 ? parity : -1);
}

void CStopBitsComboBox::SetCurSel(int stopBits) {
  static const char* const kBits[] = {"1", "2"};
  Fill(kBits, 2);
  setCurrentIndex(stopBits >= 1 && stopBits <= 2 ? stopBits - 1 : -1);
}

void CPortNoComboBox::SetCurSel(unsigned portNumber) {
  if (!m_filled) {
    clear();
    addItem(QStringLiteral("OFF"));
    std::vector<unsigned> ports;
    EnumerateComPorts(ports);
    for (unsigned n : ports) addItem(ToQString(Format("%d", n)));
    m_filled = true;
  }
  setCurrentIndex(0);
  if (portNumber == 0) return;
  const int at = findText(QString::number(portNumber));
  if (at >= 0) setCurrentIndex(at);
}
