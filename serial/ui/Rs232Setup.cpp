/*
 * Shows the settings of serial ports and applies changes to the port as the user makes them, with
 * the received data in a list above. One form does this work, placed either in a dialog for a
 * single port or in a sheet with a page per port. Its owner calls Setup, Initialise and Hook in
 * that order, and Unhook when done. While hooked, a queue carries data from the reader thread to
 * the window thread, which frames it into lines, and a timer keeps status and note in step with
 * the port. Ports can also be added from either window.
 */
#include "serial/ui/Rs232Setup.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "controls/AsciiListBox.h"
#include "controls/ColourPickerComboEx.h"
#include "controls/EditReal.h"
#include "controls/MyButton.h"
#include "controls/MyPropertySheet.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"
#include "serial/SerialDevices.h"
#include "serial/ui/Connect.h"
#include "serial/ui/PortNoComboBox.h"
#include "serial/ui/ReceivedLines.h"
#include "serial/ui/Rs232PortNumber.h"
#include "widgets/MessageBox.h"

// ---------------------------------------------------------------------------
// The terminating-character chooser

CTermCharComboBox::CTermCharComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

// The entry index is the character code: 33 names for 0 to 32, then the printable characters 33 to
// 126, so 13 selects "CR" and 65 selects "A". Inserting or dropping an entry would shift the codes
// after it. A code outside 0 to 126 clears the selection.
void CTermCharComboBox::SetCurSel(int code) {
  static const char* const kNames[33] = {
      "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BELL", "BS",  "TAB", "LF",
      "VT",   "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2",  "DC3", "DC4", "NAK",
      "SYN",  "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",   "RS",  "US",  "Space"};
  clear();
  for (int i = 0; i < 33; ++i) addItem(QString::fromLatin1(kNames[i]));
  for (int c = 33; c <= 126; ++c) addItem(QString(QChar(c)));
  setCurrentIndex(code >= 0 && code < count() ? code : -1);
}

// Typing a character selects its own code instead of searching the names: Enter arrives as code 13
// and selects "CR". setCurrentIndex does not emit activated, so it is emitted here, when the
// selection has changed, for the form to store the character. Keys without text and codes above
// 126 go to the base class.
void CTermCharComboBox::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.size() == 1 && text[0].unicode() < 127 && text[0].unicode() < count()) {
    const int before = currentIndex();
    setCurrentIndex(text[0].unicode());
    if (currentIndex() != before) emit activated(currentIndex());
    return;
  }
  QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The device chooser

CSerialDeviceComboBox::CSerialDeviceComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(24);
  lineEdit()->installEventFilter(this);
}

// Enter in the line edit is reported as PathEntered and swallowed, so it reaches neither the line
// edit nor the dialog's default button.
bool CSerialDeviceComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit PathEntered();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void CSerialDeviceComboBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit PathEntered();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// Lists the devices afresh with their paths as item data, then shows the path itself in the edit
// field, even when it is not in the list. Signals are blocked so that refilling does not look like
// a choice.
void CSerialDeviceComboBox::Fill(const std::string& path) {
  const QSignalBlocker quiet(this);
  clear();
  for (const tagSerialDeviceChoice& c : ListSerialDeviceChoices())
    addItem(ToQString(SerialDeviceChoiceText(c)), ToQString(c.path));
  const int at = findData(ToQString(path));
  setCurrentIndex(at);
  setEditText(ToQString(path));
}

// A text equal to an entry yields the path stored with it; other text counts as a typed path, with
// outer blanks removed.
std::string CSerialDeviceComboBox::GetPath() const {
  const QString text = currentText().trimmed();
  const int at = findText(text);
  if (at >= 0) return FromQString(itemData(at).toString());
  return FromQString(text);
}

// ---------------------------------------------------------------------------
// The form

CRS232Form::CRS232Form(QWidget* parent, bool isPage) : QWidget(parent), m_isPage(isPage) {
  auto* outer = new QVBoxLayout(this);
  m_modeGroup = new QGroupBox(QStringLiteral("Mode"), this);
  SetControlId(m_modeGroup, kModeGroupId);
  auto* modeLayout = new QVBoxLayout(m_modeGroup);
  m_list = new CAsciiListBox(m_modeGroup, kListId);
  m_received = new CReceivedLines(this, [this](const std::string& piece) { ShowReceived(piece); });
  modeLayout->addWidget(m_list);
  outer->addWidget(m_modeGroup, 1);

  auto* settings = new QGroupBox(QStringLiteral("RS232 Port Settings"), this);
  auto* grid = new QGridLayout(settings);
  m_heading = new QLabel(QStringLiteral("Status"), settings);
  SetControlId(m_heading, kHeadingId);
  m_status = new CConnect(settings, kStatusId);
  m_portNo = new CPortNoComboBox(settings, kPortNoId);
  m_baud = new CBaudRateComboBox(settings, kBaudId);
  m_dataBits = new CDataBitsComboBox(settings, kDataBitsId);
  m_parity = new CParityComboBox(settings, kParityId);
  m_stopBits = new CStopBitsComboBox(settings, kStopBitsId);
  m_termOnOff = new COnOffComboBox(settings, kTermOnOffId);
  m_termChar = new CTermCharComboBox(settings, kTermCharId);
  m_timeTag = new COnOffComboBox(settings, kTimeTagId);
  m_timeout = new CEditInt(settings, kTimeoutId);
  const char* headings[] = {nullptr,      "Baud\nRate", "Data\nBits", "Parity",
                            "Stop\nBits", "Term\nChar", "Time\nTag",  "Timeout\nInterval"};
  grid->addWidget(m_heading, 0, 0);
  for (int c = 1; c < 8; ++c)
    grid->addWidget(new QLabel(QString::fromLatin1(headings[c]), settings), 0, c);
  // The two choosers of this cell overlap, as do the two terminator choosers of column 5;
  // Initialise and EnableControls show one of each.
  grid->addWidget(m_status, 1, 0);
  grid->addWidget(m_portNo, 1, 0);
  grid->addWidget(m_baud, 1, 1);
  grid->addWidget(m_dataBits, 1, 2);
  grid->addWidget(m_parity, 1, 3);
  grid->addWidget(m_stopBits, 1, 4);
  grid->addWidget(m_termOnOff, 1, 5);
  grid->addWidget(m_termChar, 1, 5);
  grid->addWidget(m_timeTag, 1, 6);
  grid->addWidget(m_timeout, 1, 7);
  // The device behind the port's number.
  grid->addWidget(new QLabel(QStringLiteral("Device"), settings), 2, 0);
  m_device = new CSerialDeviceComboBox(settings, kDeviceId);
  grid->addWidget(m_device, 2, 1, 1, 7);
  m_deviceNote = new QLabel(settings);
  SetControlId(m_deviceNote, kDeviceNoteId);
  m_deviceNote->setWordWrap(true);
  m_deviceNote->setStyleSheet(QStringLiteral("color: #b00000;"));
  m_deviceNote->hide();
  grid->addWidget(m_deviceNote, 3, 0, 1, 8);
  outer->addWidget(settings);

  // The templates' initial lists, replaced at the first selection.
  m_baud->addItems({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  m_parity->addItems({"NONE", "ODD", "EVEN", "MARK", "SPACE"});
  m_dataBits->addItems({"5", "6", "7", "8"});
  m_stopBits->addItems({"1", "2"});

  // activated comes from the user's choices and not from setCurrentIndex, so filling the form in
  // Initialise does not write back to the port.
  connect(m_status, &QComboBox::activated, this, [this] { OnSelchangeStatus(); });
  connect(m_portNo, &QComboBox::activated, this, [this] { OnSelchangePortNo(); });
  connect(m_baud, &QComboBox::activated, this, [this] { OnSelchangeBaud(); });
  connect(m_dataBits, &QComboBox::activated, this, [this] { OnSelchangeDataBits(); });
  connect(m_parity, &QComboBox::activated, this, [this] { OnSelchangeParity(); });
  connect(m_stopBits, &QComboBox::activated, this, [this] { OnSelchangeStopBits(); });
  connect(m_termChar, &QComboBox::activated, this, [this] { OnSelchangeTermChar(); });
  connect(m_termOnOff, &QComboBox::activated, this, [this] { OnSelchangeTermOnOff(); });
  connect(m_timeTag, &QComboBox::activated, this, [this] { OnSelchangeTimeTag(); });
  connect(m_timeout, &QLineEdit::editingFinished, this, [this] { OnKillfocusTimeout(); });
  connect(m_device, &QComboBox::activated, this, [this] { OnDeviceChosen(); });
  connect(m_device, &CSerialDeviceComboBox::PathEntered, this, [this] { OnDeviceChosen(); });
  // Leaving the field counts as choosing too, so one entry can call OnDeviceChosen twice; it
  // returns early when nothing changed.
  connect(m_device->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnDeviceChosen(); });
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// Unhook drains the queue into the list a last time, so it has to run while the list and m_lines
// still exist.
CRS232Form::~CRS232Form() { Unhook(); }

// Stores what Initialise and Hook work from. Not to be called while hooked, because Unhook takes
// the listener off the port stored at that moment.
void CRS232Form::Setup(CComPort* port, int portNumberMode, int enableMask) {
  m_pPort = port;
  m_nPortNumberMode = portNumberMode;
  m_nEnableMask = enableMask;
}

void CRS232Form::Initialise() {
  if (!m_pPort) return;
  if (m_nPortNumberMode == 1) {
    m_heading->setText(QStringLiteral("Port No"));
    m_portNo->SetCurSel(m_pPort->GetStatus() ? m_pPort->GetPortNumber() : 0);
    m_status->hide();
  } else {
    m_heading->setText(QStringLiteral("Status"));
    m_status->SetCurSel(static_cast<int>(m_pPort->GetStatus()));
    m_portNo->hide();
  }
  m_baud->SetCurSel(static_cast<int>(m_pPort->GetBaudRate()));
  m_parity->SetCurSel(m_pPort->GetParity());
  m_dataBits->SetCurSel(m_pPort->GetDataBits());
  m_stopBits->SetCurSel(static_cast<int>(m_pPort->GetStopBits()));
  m_termChar->SetCurSel(m_pPort->GetTermChar());
  m_timeTag->SetOn(m_pPort->GetTimeTag() != 0);
  m_termOnOff->SetOn(m_pPort->GetTermChar() != 0);
  m_timeout->SetLength(3);
  m_timeout->SetRange(1, 999);
  m_timeout->SetInteger(static_cast<int>(m_pPort->GetTimeoutInterval()));
  const std::string device = GetSerialDevice(m_pPort->GetPortNumber());
  m_device->Fill(device);
  // A device that is not there, or that takes no data, says so at once.
  m_lastStateNote.clear();
  ShowPortState();
  EnableControls();
  m_list->SetWidth(128);
  if (!m_isPage) {
    m_list->SetAutoScroll(true);
    m_list->SetNumberLines(0);
  }
}

// Baud rate, parity, data bits and stop bits are usable when the port is on and their bit is in
// the enable mask; the time tag also needs a terminating character. With the port off, a page
// disables the Off/On terminator and the timeout as well, while the dialog leaves them as they
// are.
void CRS232Form::EnableControls() {
  if (!m_pPort) return;
  const bool on = m_pPort->GetStatus() != 0;
  // The terminator is a character or Off/On, whether the port is on or off.
  const bool asChar = m_nEnableMask & RS232_TERMCHAR;
  m_termChar->setVisible(asChar);
  m_termOnOff->setVisible(!asChar);
  if (!on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_baud, m_parity, m_dataBits, m_stopBits,
                                                      m_termChar, m_timeTag})
      w->setEnabled(false);
    if (m_isPage) {
      m_termOnOff->setEnabled(false);
      m_timeout->setEnabled(false);
    }
    return;
  }
  m_baud->setEnabled(m_nEnableMask & RS232_BAUD);
  m_parity->setEnabled(m_nEnableMask & RS232_PARITY);
  m_dataBits->setEnabled(m_nEnableMask & RS232_DATABITS);
  m_stopBits->setEnabled(m_nEnableMask & RS232_STOPBITS);
  m_termChar->setEnabled(asChar);
  m_termOnOff->setEnabled(!asChar);
  m_timeTag->setEnabled(m_pPort->GetTermChar() != 0 && (m_nEnableMask & RS232_TIMETAG));
  if (m_isPage) m_timeout->setEnabled(true);
}

// Starts the flow from the port to the list; m_hooked makes a second call do nothing. The form's
// own address is the key under which Unhook removes the listener.
void CRS232Form::Hook() {
  if (!m_pPort || m_hooked) return;
  m_timer.start(250);
  if (CComsThread* thread = m_pPort->GetThread()) thread->m_nCallbacks = 1;
  // The reader thread only copies into the queue; the window thread shows it.
  m_pPort->AddListener(this, CComPort::kLineListener, m_received->Listener());
  m_received->Start();
  m_hooked = true;
}

// The listener is removed before Stop, whose last drain then shows what was queued. In the other
// order, pieces could arrive after that drain and wait in the queue until the next Hook. Repeated
// calls do nothing, thanks to m_hooked.
void CRS232Form::Unhook() {
  if (!m_pPort || !m_hooked) return;
  if (CComsThread* thread = m_pPort->GetThread()) thread->m_nCallbacks = 0;
  m_pPort->RemoveListeners(this);
  m_received->Stop();
  m_timer.stop();
  m_hooked = false;
}

// Runs every 250 ms while hooked. ShowReceived sets the tick count back to 0, so the fourth tick
// in a row without data shows the unfinished line. The group title is set when the list's display
// mode differs from the one seen at the last tick.
void CRS232Form::OnTimer() {
  // A line without its end is shown once nothing more came for a second.
  if (++m_nQuietTicks >= 4 && !m_lines.Pending().empty()) FlushPendingLine();
  ShowPortState();
  const int mode = m_list->GetMode();
  if (mode == m_nLastMode) return;
  static const char* const kCaptions[] = {"Mode : NORMAL", "Mode : ASCII", "Mode : DECIMAL",
                                          "Mode : HEXIDECIMAL"};
  if (mode >= 0 && mode <= 3) m_modeGroup->setTitle(QString::fromLatin1(kCaptions[mode]));
  m_nLastMode = mode;
}

// Changes one setting with the reader suspended and the port closed, then opens the port again
// with the new value. The reader resumes if it was running before, even after a failed opening. A
// port that was off reports no failure.
template <class F>
void CRS232Form::Reopen(F set) {
  if (!m_pPort) return;
  CComsThread* thread = m_pPort->GetThread();
  const bool running = thread && thread->IsEnabled();
  if (running) thread->SuspendThread();
  m_pPort->Close();
  set();
  errno = 0;
  const bool wasOn = m_pPort->GetStatus() != 0;
  if (!m_pPort->Open() && wasOn) {
    // The device refuses the settings (or has gone): say so. The port stays
    // switched on, so that choosing a setting the device takes opens it again.
    const int error = errno;
    std::string why =
        Format("COM%02u cannot be opened with these settings", m_pPort->GetPortNumber());
    if (error) why += Format(": %s", std::strerror(error));
    ErrorMessageBox(why + ".", nullptr, 0x300010);
  }
  if (running) thread->ResumeThread();
}

// Brings controls, reader and list in line with the port's status; the port must not be null. Off
// clears the list and drops the unfinished line, so old data does not run into what comes after
// the next switch-on. On blocks the window thread for 10 ms before resuming the reader.
void CRS232Form::AfterStatusChange() {
  EnableControls();
  if (m_pPort->GetStatus()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (CComsThread* thread = m_pPort->GetThread()) thread->ResumeThread();
  } else {
    m_list->ResetContent();
    m_lines.Reset();
  }
}

// The queue's sink, on the window thread. Pieces follow the reads and not the lines, so m_lines
// collects them: a piece may complete no line, one or several, and the rest stays pending until
// more comes or FlushPendingLine takes it.
void CRS232Form::ShowReceived(const std::string& piece) {
  m_nQuietTicks = 0;
  if (!m_pPort || m_pPort->GetTermChar() == 0) {
    // No terminating character: the blocks as they were read.
    m_list->AddString(piece.data(), static_cast<unsigned>(piece.size()));
    return;
  }
  std::vector<std::string> lines;
  m_lines.Add(piece.data(), piece.size(), &lines);
  for (const std::string& line : lines)
    m_list->AddString(line.data(), static_cast<unsigned>(line.size()));
}

void CRS232Form::FlushPendingLine() {
  std::vector<std::string> lines;
  if (!m_lines.TakePending(&lines)) return;
  for (const std::string& line : lines)
    m_list->AddString(line.data(), static_cast<unsigned>(line.size()));
}

// Describes the port's present state; the port must not be null. A missing device is named whether
// the port is on or off. A closed port whose device exists, or that has no device, gives an empty
// text, and an open port gives its own write note.
std::string CRS232Form::PortStateNote() const {
  const std::string device = GetSerialDevice(m_pPort->GetPortNumber());
  if (!m_pPort->IsOpen()) {
    if (device.empty() || serialline::DeviceExists(device)) return std::string();
    // A device that went away while the port was on: the port is not
    // reading, and opens again when the device is back.
    if (m_pPort->GetStatus() != 0)
      return Format("Off: %s; the port opens again when it is back.",
                    DescribeDeviceProblem(device, 0).c_str());
    return DescribeDeviceProblem(device, 0) + ".";
  }
  return m_pPort->GetWriteNote();
}

// The chooser goes to Off while a switched-on port is not open, although the port's stored status
// stays on.
void CRS232Form::ShowPortState() {
  if (!m_pPort) return;
  // The status shows what the port does: "On" only while it is open.
  if (m_nPortNumberMode != 1) {
    const int shown = m_pPort->GetStatus() != 0 && m_pPort->IsOpen() ? 1 : 0;
    if (m_status->GetCurSel() != shown) m_status->SetCurSel(shown);
  }
  // A note of the user's own step stays until the port's state changes.
  const std::string note = PortStateNote();
  if (note == m_lastStateNote) return;
  m_lastStateNote = note;
  ShowDeviceNote(note);
}

void CRS232Form::ShowDeviceNote(const std::string& note) {
  m_deviceNote->setText(ToQString(note));
  m_deviceNote->setVisible(!note.empty());
}

std::string CRS232Form::GetDeviceNote() const {
  return m_deviceNote->isHidden() ? std::string() : FromQString(m_deviceNote->text());
}

// Checks the path, moves the port to it and opens it again if it was on. A refused path puts the
// stored device back and leaves the port untouched. If the new device does not open, the port is
// switched off but keeps the new device, and the note gives the reason.
void CRS232Form::OnDeviceChosen() {
  if (!m_pPort) return;
  const unsigned number = m_pPort->GetPortNumber();
  const std::string path = m_device->GetPath();
  if (number == 0) return;
  if (!path.empty()) m_device->setEditText(ToQString(path));
  const std::string before = GetSerialDevice(number);
  const bool wasOn = m_pPort->GetStatus() != 0;
  // The same path goes on only if the port is on but not open, which lets the user retry by
  // entering it again.
  if (path == before && (!wasOn || m_pPort->IsOpen())) return;
  // An emptied field puts the stored device back: a port number keeps its
  // device until another is chosen.
  if (path.empty()) {
    m_device->Fill(before);
    return;
  }
  if (!IsSerialDevicePath(path)) {
    m_device->Fill(before);
    ShowDeviceNote(NoDevicePathText(path));
    return;
  }
  // Two ports on one device would lock each other out.
  for (int i = 0; m_pPorts && i < m_pPorts->GetSize(); ++i) {
    CComPort* other = m_pPorts->GetAt(i);
    if (other == m_pPort || GetSerialDevice(other->GetPortNumber()) != path) continue;
    m_device->Fill(before);
    ShowDeviceNote(
        Format("%s is the device of COM%02u already.", path.c_str(), other->GetPortNumber()));
    return;
  }
  CComsThread* thread = m_pPort->GetThread();
  const bool running = thread && thread->IsEnabled();
  // The reader is suspended and the port closed before the number gets its new device, so nothing
  // reads during the change.
  if (running) thread->SuspendThread();
  m_pPort->Close();
  SetSerialDevice(number, path);
  // Takes the new device and saves the port's settings.
  m_pPort->SetPortNumber(number);
  std::string note;
  if (wasOn) {
    errno = 0;
    if (!m_pPort->Open()) {
      const int error = errno;
      m_pPort->SetStatus(0);
      note = Format("Off: %s.", DescribeDeviceProblem(path, error).c_str());
    }
  } else if (!serialline::DeviceExists(path)) {
    note = DescribeDeviceProblem(path, 0) + ".";
  }
  // The start of a line from the old device must not join data from the new one.
  m_lines.Reset();
  ShowDeviceNote(note);
  if (m_nPortNumberMode == 1)
    m_portNo->SetCurSel(m_pPort->GetStatus() ? static_cast<int>(number) : 0);
  else
    m_status->SetCurSel(static_cast<int>(m_pPort->GetStatus()));
  if (running && m_pPort->GetStatus()) thread->ResumeThread();
  AfterStatusChange();
  if (m_onDeviceChanged) m_onDeviceChanged();
}

// IsOpen decides whether switching on worked: a port that did not open is switched off again, and
// the failure appears both in the note and in a message box. errno is cleared before SetStatus and
// copied soon after, as the second SetStatus may change it.
void CRS232Form::OnSelchangeStatus() {
  if (!m_pPort) return;
  const int on = m_status->GetCurSel() == 1;
  errno = 0;
  m_pPort->SetStatus(static_cast<unsigned>(on));
  if (on && !m_pPort->IsOpen()) {
    // The device could not be opened: the port stays off, and the user is told.
    const int error = errno;
    m_pPort->SetStatus(0);
    m_status->SetCurSel(0);
    const std::string device = GetSerialDevice(m_pPort->GetPortNumber());
    const std::string problem = DescribeDeviceProblem(device, error);
    ShowDeviceNote(Format("Off: %s.", problem.c_str()));
    ErrorMessageBox(
        Format("COM%02u could not be opened: %s.", m_pPort->GetPortNumber(), problem.c_str()),
        nullptr, 0x300010);
  } else {
    ShowDeviceNote(std::string());
  }
  AfterStatusChange();
}

// On failure the chooser shows "OFF" while the port keeps the number it was given. The device
// field then shows that number's device and stays enabled, so another device can be chosen for it.
void CRS232Form::OnSelchangePortNo() {
  if (!m_pPort) return;
  std::string why;
  if (!ApplyPortNumber(m_pPort, m_portNo->GetPortNo(), &why)) {
    m_portNo->SetCurSel(0);
    ErrorMessageBox(why, nullptr, 0x300010);
  }
  // The device field follows the number.
  m_device->Fill(GetSerialDevice(m_pPort->GetPortNumber()));
  m_device->setEnabled(m_pPort->GetPortNumber() != 0);
  AfterStatusChange();
  if (m_onDeviceChanged) m_onDeviceChanged();
}

void CRS232Form::OnSelchangeBaud() {
  Reopen([this] { m_pPort->SetBaudRate(m_baud->GetBaudRate()); });
}
void CRS232Form::OnSelchangeDataBits() {
  Reopen([this] { m_pPort->SetDataBits(m_dataBits->GetDataBits()); });
}
void CRS232Form::OnSelchangeParity() {
  Reopen([this] { m_pPort->SetParity(m_parity->GetParity()); });
}
void CRS232Form::OnSelchangeStopBits() {
  Reopen([this] { m_pPort->SetStopBits(m_stopBits->GetStopBits()); });
}

// The character is set without reopening the port. Code 0 means no terminator and disables the
// time tag chooser.
void CRS232Form::OnSelchangeTermChar() {
  if (!m_pPort || m_termChar->GetChar() < 0) return;
  m_pPort->SetTermChar(static_cast<unsigned char>(m_termChar->GetChar()));
  m_timeTag->setEnabled(m_termChar->GetChar() != 0 && (m_nEnableMask & RS232_TIMETAG));
}

// On stands for the line feed, code 10; Off stores 0, no terminator.
void CRS232Form::OnSelchangeTermOnOff() {
  if (!m_pPort) return;
  const unsigned char term = m_termOnOff->IsOn() ? 10 : 0;
  m_pPort->SetTermChar(term);
  m_timeTag->setEnabled(term != 0 && (m_nEnableMask & RS232_TIMETAG));
}

void CRS232Form::OnSelchangeTimeTag() {
  if (m_pPort) m_pPort->SetTimeTag(m_timeTag->IsOn() ? 1 : 0);
}

void CRS232Form::OnKillfocusTimeout() {
  if (m_pPort && m_timeout->IsValid()) m_pPort->SetTimeoutInterval(m_timeout->GetInteger());
}

// ---------------------------------------------------------------------------
// The page and the dialog

CRS232PP::CRS232PP(const std::string& title) : CPropertyPage(title) {
  setObjectName(QStringLiteral("CRS232PP"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_form = new CRS232Form(this, true);
  layout->addWidget(m_form);
  // The tab names the port's device.
  m_form->SetDeviceChangedHandler([this] {
    if (!GetSheet()) return;
    QTabWidget* tabs = GetSheet()->GetTabControl();
    const int at = tabs->indexOf(this);
    if (at >= 0) tabs->setTabText(at, ToQString(PageTitle(m_pPort)));
  });
}

// Unhooks while the form, a child widget deleted later, is still whole.
CRS232PP::~CRS232PP() { m_form->Unhook(); }

std::string CRS232PP::PageTitle(CComPort* port) {
  if (!port) return std::string();
  // GetDisplayName falls back to the section name.
  std::string title = port->GetDisplayName();
  const std::string device = GetSerialDevice(port->GetPortNumber());
  if (!device.empty()) title += " (" + SerialDeviceLabel(device) + ")";
  return title;
}

void CRS232PP::SetPage(int index, CComPort* port, int portNumberMode) {
  m_nIndex = index;
  m_pPort = port;
  m_nPortNumberMode = portNumberMode;
}

bool CRS232PP::OnInitDialog() {
  m_form->Setup(m_pPort, m_nPortNumberMode, m_nEnableMask);
  m_form->SetPortSet(m_pPorts);
  m_form->Initialise();
  return true;
}

// A page can become active before it was initialised, and Hook needs the port that Setup stores.
// Hooking here and unhooking in OnKillActive means that a page the user has left no longer queues
// its port's data.
bool CRS232PP::OnSetActive() {
  if (!IsInitialised()) OnInitDialog();
  m_form->Hook();
  return true;
}

bool CRS232PP::OnKillActive() {
  m_form->Unhook();
  return true;
}

CRS232SetupDlg::CRS232SetupDlg(QWidget* parent) : CDialog(parent) {
  SetControlId(this, 26005);
  setWindowTitle(QStringLiteral("RS232 Setup"));
  auto* layout = new QVBoxLayout(this);
  m_form = new CRS232Form(this, false);
  layout->addWidget(m_form);
  auto* buttons = new QHBoxLayout();
  m_addPort = new QPushButton(QStringLiteral("Add port"), this);
  SetControlId(m_addPort, kAddPortButtonId);
  m_addPort->setAutoDefault(false);
  m_addPort->hide();
  buttons->addWidget(m_addPort);
  buttons->addStretch(1);
  auto* ok = new COk(this);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_addPort, &QPushButton::clicked, this, [this] {
    // A cancelled or failed addition keeps the dialog open. After a successful one it closes, and
    // m_bPortAdded tells RS232Setup to go on with the sheet.
    if (AddSerialPort(m_pPorts, this) < 0) return;
    m_bPortAdded = true;
    EndDialog(IDOK);
  });
  resize(728, 380);
}

CRS232SetupDlg::~CRS232SetupDlg() { m_form->Unhook(); }

bool CRS232SetupDlg::OnInitDialog() {
  // The caption names the port and its device: "RS232 Setup - COM01 (ttyUSB0)".
  if (m_pPort) setWindowTitle(ToQString("RS232 Setup - " + CRS232PP::PageTitle(m_pPort)));
  m_addPort->setVisible(m_pPorts != nullptr);
  m_form->Setup(m_pPort, m_nPortNumberMode, m_nEnableMask);
  m_form->SetPortSet(m_pPorts);
  m_form->Initialise();
  m_form->Hook();
  return true;
}

// Unhooks as soon as the dialog closes, so data is no longer queued for it while the object lives
// on.
int CRS232SetupDlg::DoModal() {
  const int result = CDialog::DoModal();
  m_form->Unhook();
  return result;
}

// Returns 0 without ports and otherwise 1, however the dialog or sheet was closed, since changes
// have gone to the port already. One port gets the plain dialog; if a port is added there, the
// call goes on with the sheet.
int RS232Setup(CComArray* ports, int enableMask, int portNumberMode,
               std::function<void(int index, CWnd* parent)> portAdded) {
  if (!ports || ports->GetSize() == 0) return 0;
  int startPage = 0;
  if (ports->GetSize() == 1) {
    CRS232SetupDlg dlg;
    dlg.SetEnableMask(enableMask);
    dlg.SetPort(ports->GetAt(0), portNumberMode);
    dlg.SetPortSet(ports);
    dlg.DoModal();
    if (!dlg.WasPortAdded()) return 1;
    // A second port: on in the sheet, on the new port's page.
    startPage = ports->GetSize() - 1;
    if (portAdded) portAdded(startPage, nullptr);
  }
  CMyPropertySheet sheet("Set Up COM Ports", MPS_OK | MPS_CANCEL, nullptr, startPage);
  // Owns the pages; the sheet gets bare pointers. Declared after the sheet, the vector is
  // destroyed first, and a destroyed child widget takes itself off its parent, so no page is
  // deleted twice.
  std::vector<std::unique_ptr<CRS232PP>> pages;
  const auto addPage = [&](int i) {
    auto page = std::make_unique<CRS232PP>(CRS232PP::PageTitle(ports->GetAt(i)));
    page->SetPage(i, ports->GetAt(i), portNumberMode);
    page->SetEnableMask(enableMask);
    page->SetPortSet(ports);
    sheet.AddPage(page.get());
    pages.push_back(std::move(page));
  };
  // Pages are added in port order, so a page's index is its port's index; startPage and
  // SetActivePage rely on this.
  for (int i = 0; i < ports->GetSize() && i < 99; ++i) addPage(i);
  if (auto* box = sheet.findChild<QDialogButtonBox*>()) {
    QPushButton* add = box->addButton(QStringLiteral("Add port"), QDialogButtonBox::ActionRole);
    SetControlId(add, kAddPortButtonId);
    add->setAutoDefault(false);
    QObject::connect(add, &QPushButton::clicked, &sheet, [&] {
      const int before = ports->GetSize();
      const int index = AddSerialPort(ports, &sheet);
      if (index < 0) return;
      // With 99 pages already there, a new port at index 99 gets none, and the test against the
      // page count keeps that index from SetActivePage.
      if (ports->GetSize() > before && static_cast<int>(pages.size()) < 99) addPage(index);
      if (index < sheet.GetPageCount()) sheet.SetActivePage(index);
      if (portAdded && ports->GetSize() > before) portAdded(index, &sheet);
    });
  }
  sheet.DoModal();
  return 1;
}

// ---------------------------------------------------------------------------
// Adding a port

CAddPortDlg::CAddPortDlg(CComArray* ports, QWidget* parent) : CDialog(parent), m_pPorts(ports) {
  setWindowTitle(QStringLiteral("Add port"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("Device (choose one, or type the path of any serial device or "
                                "pseudo-terminal):"),
                 this));
  m_device = new CSerialDeviceComboBox(this, kDeviceId);
  layout->addWidget(m_device);
  AddOkCancel(layout);
  connect(m_device, &CSerialDeviceComboBox::PathEntered, this, [this] { PressOK(); });
}

// Offers the first listed device that PortNumberForDevice gives a number for, so that OK alone
// adds it; if there is none, the field starts empty.
bool CAddPortDlg::OnInitDialog() {
  // The first device that is not a port yet.
  std::string first;
  for (const tagSerialDeviceChoice& c : ListSerialDeviceChoices()) {
    unsigned clash = 0;
    std::vector<unsigned> inUse;
    for (int i = 0; m_pPorts && i < m_pPorts->GetSize(); ++i)
      inUse.push_back(m_pPorts->GetAt(i)->GetPortNumber());
    if (PortNumberForDevice(c.path, inUse, &clash) != 0) {
      first = c.path;
      break;
    }
  }
  m_device->Fill(first);
  return true;
}

// Returning early keeps the dialog open for another try. A number of 0 has two causes: clash names
// the port that has the device already, and a clash of 0 means that no number is free.
void CAddPortDlg::OnOK() {
  if (!m_pPorts) return;
  const std::string path = m_device->GetPath();
  if (path.empty()) {
    ErrorMessageBox("Choose or type a device.", this, 0x300010);
    return;
  }
  if (!IsSerialDevicePath(path)) {
    ErrorMessageBox(NoDevicePathText(path), this, 0x300010);
    return;
  }
  std::vector<unsigned> inUse;
  for (int i = 0; i < m_pPorts->GetSize(); ++i)
    inUse.push_back(m_pPorts->GetAt(i)->GetPortNumber());
  unsigned clash = 0;
  const unsigned number = PortNumberForDevice(path, inUse, &clash);
  if (number == 0) {
    ErrorMessageBox(clash ? Format("%s is COM%02u already.", path.c_str(), clash)
                          : std::string("Every port number from 1 to 99 is in use."),
                    this, 0x300010);
    return;
  }
  // AddPort is given the number alone, so the device and the settings are stored first. For number
  // 7 the section is "COM07".
  SetSerialDevice(number, path);
  // Switched on: the port opens when it can (its reader starts with it), and
  // its page says why when not.
  {
    CSettingsStore store;
    const std::string section = Format("COM%02u", number);
    CSettingsStore::WriteInt(section.c_str(), "Port Number", static_cast<int>(number));
    CSettingsStore::WriteInt(section.c_str(), "Status", 1);
  }
  errno = 0;
  const int index = m_pPorts->AddPort(number);
  const int error = errno;
  if (index < 0) return;
  CComPort* port = m_pPorts->GetAt(index);
  m_nAdded = index;
  // A port that does not open is still added, but stored as off, and the dialog ends with OK all
  // the same.
  if (!port->IsOpen()) {
    port->SetStatus(0);  // stored as off
    ErrorMessageBox(
        Format("COM%02u is Off: %s.", number, DescribeDeviceProblem(path, error).c_str()), this,
        0x300010);
  }
  EndDialog(IDOK);
}

int AddSerialPort(CComArray* ports, QWidget* parent) {
  if (!ports) return -1;
  CAddPortDlg dlg(ports, parent);
  return dlg.DoModal() == IDOK ? dlg.GetAddedIndex() : -1;
}
