#pragma once
// The choosers of the port setup: baud rate, data bits, parity, stop bits
// and the port number. Each fills itself once, at its first selection call
// (emptying what was there), and selects and reads by the port's values.
#include <QComboBox>

class CSerialComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CSerialComboBox(QWidget* parent = nullptr, int id = 0);
  bool IsFilled() const { return m_filled; }

 protected:
  void Fill(const char* const* entries, int count);
  // The number the selected text reads as (0 when none is selected).
  int SelectedNumber() const;
  bool m_filled = false;
};

class CBaudRateComboBox : public CSerialComboBox {
  Q_OBJECT
 public:
  using CSerialComboBox::CSerialComboBox;
  // "300" first, then the entry of the rate (stays on "300" when none is).
  void SetCurSel(int baudRate);
  int GetBaudRate() const { return SelectedNumber(); }
};

class CDataBitsComboBox : public CSerialComboBox {
  Q_OBJECT
 public:
  using CSerialComboBox::CSerialComboBox;
  void SetCurSel(int dataBits);  // outside 5..8: no selection
  int GetDataBits() const { return currentIndex() + 5; }
};

class CParityComboBox : public CSerialComboBox {
  Q_OBJECT
 public:
  using CSerialComboBox::CSerialComboBox;
  void SetCurSel(int parity);  // NONE ODD EVEN MARK SPACE
  int GetParity() const { return currentIndex(); }
};

class CStopBitsComboBox : public CSerialComboBox {
  Q_OBJECT
 public:
  using CSerialComboBox::CSerialComboBox;
  void SetCurSel(int stopBits);
  int GetStopBits() const { return currentIndex() + 1; }
};

// "OFF", then every port number present, ascending.
class CPortNoComboBox : public CSerialComboBox {
  Q_OBJECT
 public:
  using CSerialComboBox::CSerialComboBox;
  // Fills when not yet filled, selects "OFF", then the entry of the number.
  void SetCurSel(unsigned portNumber);
  unsigned GetPortNo() const { return static_cast<unsigned>(SelectedNumber()); }
};
