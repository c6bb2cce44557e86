#pragma once
// The port setup: one port's line settings in a row of choosers over a
// received-data list of what the port receives, as a property page of the
// "Set Up COM Ports" sheet (CRS232PP) or as the one-port dialog
// (CRS232SetupDlg). Every change is applied at once: the port is closed, the
// value stored and saved in the port's section, and the port opened again.
//
// Threads: everything here belongs to the window thread. The port's reader
// thread calls the form's listener, which copies the bytes and queues them to
// the list; unhooking removes the listener and waits for a running call.
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "serial/MonitorLines.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/PropertySheet.h"

class CAsciiListBox;
class CBaudRateComboBox;
class CComArray;
class CComPort;
class CConnect;
class CDataBitsComboBox;
class CEditInt;
class COnOffComboBox;
class CParityComboBox;
class CPortNoComboBox;
class CReceivedLines;
class CStopBitsComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The terminating-character chooser: entry i is character code i, "NULL"
// "SOH" ... "US" "Space", then "!" to "~" themselves.
class CTermCharComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CTermCharComboBox(QWidget* parent = nullptr, int id = 0);
  // Fills (emptying first) and selects the code (none above 126).
  void SetCurSel(int code);
  int GetChar() const { return currentIndex(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The device of a port: an editable list of the serial devices present
// (ListSerialDeviceChoices) that also takes any typed path, a
// pseudo-terminal's for example.
class CSerialDeviceComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CSerialDeviceComboBox(QWidget* parent = nullptr, int id = 0);
  // Lists the devices present and shows path (typed paths included).
  void Fill(const std::string& path);
  // The path chosen or typed ("" when none): an entry's text stands for
  // its path.
  std::string GetPath() const;

 signals:
  // Enter pressed in the field (the key goes no further, so it does not
  // also press the window's default button).
  void PathEntered();

 protected:
  // The combo box has the focus and hands keys to its line edit itself, so
  // both see Enter first.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Enable mask bits.
constexpr int RS232_BAUD = 0x02, RS232_PARITY = 0x04, RS232_DATABITS = 0x08, RS232_STOPBITS = 0x10,
              RS232_TERMCHAR = 0x20, RS232_TIMETAG = 0x40;

// The controls and the behaviour shared by the page and the dialog.
class CRS232Form : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kModeGroupId = 26605, kListId = 26604, kHeadingId = 26622;
  static constexpr int kStatusId = 32288, kPortNoId = 26612, kBaudId = 26600, kDataBitsId = 26601,
                       kParityId = 26609, kStopBitsId = 26616, kTermOnOffId = 26617,
                       kTermCharId = 26619, kTimeTagId = 26620, kTimeoutId = 26613;
  static constexpr int kDeviceId = 26623, kDeviceNoteId = 26625;

  CRS232Form(QWidget* parent, bool isPage);
  ~CRS232Form() override;

  void Setup(CComPort* port, int portNumberMode, int enableMask);
  // The other ports, whose devices the device field does not take.
  void SetPortSet(CComArray* ports) { m_pPorts = ports; }
  // Fills the choosers from the port and applies the enable rule.
  void Initialise();
  void EnableControls();
  // The monitor: the list receives the port's lines while hooked.
  void Hook();
  void Unhook();
  bool IsHooked() const { return m_hooked; }
  // The mode caption follows the list's display mode.
  void OnTimer();

  void OnSelchangeStatus();
  void OnSelchangePortNo();
  void OnSelchangeBaud();
  void OnSelchangeDataBits();
  void OnSelchangeParity();
  void OnSelchangeStopBits();
  void OnSelchangeTermChar();
  void OnSelchangeTermOnOff();
  void OnSelchangeTimeTag();
  void OnKillfocusTimeout();
  // The device chosen or typed: stored as the device of the port's number;
  // the port is opened on it when it is on, and goes off with the reason
  // shown beside the device when it cannot be.
  void OnDeviceChosen();

  CAsciiListBox* GetList() const { return m_list; }
  // The reason the port is off or cannot read ("" when none).
  std::string GetDeviceNote() const;
  // Called after the device of the port changed (the page renames its tab).
  void SetDeviceChangedHandler(std::function<void()> handler) {
    m_onDeviceChanged = std::move(handler);
  }

 private:
  // Applies one line setting: reader paused, port closed, set, opened.
  template <class F>
  void Reopen(F set);
  // After the port went on or off: enable rule, reader resumed or list emptied.
  void AfterStatusChange();
  // What the reader thread received: with a terminating character one list
  // line per received line, else the blocks as they came.
  void ShowReceived(const std::string& piece);
  void FlushPendingLine();
  void ShowDeviceNote(const std::string& note);
  // The status chooser and the note follow the port: a device gone, a
  // device that takes no data.
  void ShowPortState();
  std::string PortStateNote() const;

  bool m_isPage;
  std::string m_lastStateNote;
  CComPort* m_pPort = nullptr;
  CComArray* m_pPorts = nullptr;
  int m_nPortNumberMode = 0;
  int m_nEnableMask = 0;
  int m_nLastMode = -1;
  bool m_hooked = false;
  QTimer m_timer;

  QGroupBox* m_modeGroup;
  CAsciiListBox* m_list;
  CReceivedLines* m_received = nullptr;
  CMonitorLines m_lines;
  int m_nQuietTicks = 0;
  std::function<void()> m_onDeviceChanged;
  CSerialDeviceComboBox* m_device;
  QLabel* m_deviceNote;
  QLabel* m_heading;
  CConnect* m_status;
  CPortNoComboBox* m_portNo;
  CBaudRateComboBox* m_baud;
  CDataBitsComboBox* m_dataBits;
  CParityComboBox* m_parity;
  CStopBitsComboBox* m_stopBits;
  COnOffComboBox* m_termOnOff;
  CTermCharComboBox* m_termChar;
  COnOffComboBox* m_timeTag;
  CEditInt* m_timeout;
};

class CRS232PP : public CPropertyPage {
  Q_OBJECT
 public:
  explicit CRS232PP(const std::string& title = std::string());
  ~CRS232PP() override;
  void SetPage(int index, CComPort* port, int portNumberMode);
  void SetEnableMask(int mask) { m_nEnableMask = mask; }
  int GetEnableMask() const { return m_nEnableMask; }
  // The set the port belongs to (the device field takes no other port's).
  void SetPortSet(CComArray* ports) { m_pPorts = ports; }
  CRS232Form* GetForm() const { return m_form; }
  // The port's display name, else its section name, with the port's
  // device beside it: "COM01 (ttyUSB0)".
  static std::string PageTitle(CComPort* port);

  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;

 private:
  CRS232Form* m_form;
  int m_nIndex = 0;
  CComPort* m_pPort = nullptr;
  CComArray* m_pPorts = nullptr;
  int m_nPortNumberMode = 0;
  int m_nEnableMask = 0x9F;
};

class CRS232SetupDlg : public CDialog {
  Q_OBJECT
 public:
  CRS232SetupDlg(QWidget* parent = nullptr);
  ~CRS232SetupDlg() override;
  void SetPort(CComPort* port, int portNumberMode) {
    m_pPort = port;
    m_nPortNumberMode = portNumberMode;
  }
  void SetEnableMask(int mask) { m_nEnableMask = mask; }
  int GetEnableMask() const { return m_nEnableMask; }
  // With the port set, the dialog offers "Add port"; a port added ends the
  // dialog (WasPortAdded then says so).
  void SetPortSet(CComArray* ports) { m_pPorts = ports; }
  bool WasPortAdded() const { return m_bPortAdded; }
  CRS232Form* GetForm() const { return m_form; }
  // Runs the dialog; the monitor is unhooked however it closed.
  int DoModal() override;

 protected:
  bool OnInitDialog() override;

 private:
  CRS232Form* m_form;
  QPushButton* m_addPort;
  CComArray* m_pPorts = nullptr;
  bool m_bPortAdded = false;
  CComPort* m_pPort = nullptr;
  int m_nPortNumberMode = 0;
  int m_nEnableMask = 0x1F;
};

// "Add port": the user picks or types a device; it becomes a port of the
// set under the number it is mapped to, or under the lowest free number, and
// is switched on. Returns the new port's index, -1 when cancelled. A device
// that already is a port of the set is refused with a message.
class CAddPortDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kDeviceId = 26623;
  explicit CAddPortDlg(CComArray* ports, QWidget* parent = nullptr);
  int GetAddedIndex() const { return m_nAdded; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CComArray* m_pPorts;
  CSerialDeviceComboBox* m_device;
  int m_nAdded = -1;
};
int AddSerialPort(CComArray* ports, QWidget* parent = nullptr);
// The button text and id of "Add port" in the sheet and the dialog.
constexpr int kAddPortButtonId = 26624;

// No ports: 0, nothing shown. One port: the dialog; several: the sheet with
// one page per port (at most 99). 1 whatever closed it. Both offer "Add
// port"; a port added to the one-port dialog goes on in the sheet, on the
// new port's page. portAdded, when given, is told the index of every port
// added, with the window on top.
int RS232Setup(CComArray* ports, int enableMask, int portNumberMode,
               std::function<void(int index, CWnd* parent)> portAdded = {});
