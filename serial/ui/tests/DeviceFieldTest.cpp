// The device of a port in its page, over pseudo-terminals: a typed path is
// stored, opened and kept over a restart, the monitor shows one sentence a
// line whatever the read blocks, a path that does not exist leaves the port
// Off with the reason and changes nothing else, and "Add port" gives a new
// device a port number of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <thread>

#include "controls/AsciiListBox.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/tests/PtyPort.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "serial/SerialDevices.h"
#include "serial/ui/ReceivedLines.h"
#include "serial/ui/Rs232Setup.h"
#include "serial/ui/tests/TestModal.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

using ptytest::MapPort;
using ptytest::PtyDevice;

namespace {

template <class T>
T* Find(QWidget* w, int id) {
  return w->findChild<T*>(QString::number(id));
}

// Types a path into the device field and leaves it (or presses Enter), as
// the user does.
void TypeDevice(QWidget* page, const std::string& path, bool enter = false) {
  auto* device = Find<QComboBox>(page, CRS232Form::kDeviceId);
  ASSERT_NE(device, nullptr);
  device->setEditText(QString::fromStdString(path));
  if (enter) {
    // The key goes to the focus widget: the combo box, which passes it on.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(device, &press);
  } else {
    emit device->lineEdit()->editingFinished();
  }
}

std::vector<std::string> Lines(CAsciiListBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetText(i));
  return out;
}

// The page (or the one-port dialog) of port number n in the setup window.
QWidget* PageOf(QWidget* setup, unsigned n, QTabWidget** tabsOut = nullptr, int* at = nullptr) {
  auto* tabs = setup->findChild<QTabWidget*>();
  if (tabsOut) *tabsOut = tabs;
  if (!tabs) return setup;
  const QString prefix = QString::asprintf("COM%02u", n);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i).startsWith(prefix)) {
      tabs->setCurrentIndex(i);
      if (at) *at = i;
      return tabs->widget(i);
    }
  return nullptr;
}

// Waits until the port's reader has taken everything sent to the device and
// has ended the pass that read it: what it framed has gone to the listeners.
bool ReaderTookAll(const PtyDevice& device, CComPort* port) {
  if (!qttest::WaitFor([&] { return device.Unread() == 0; }, 10000)) return false;
  const uint64_t passes = port->GetThread()->GetPassCount();
  return qttest::WaitFor([&] { return port->GetThread()->GetPassCount() > passes; }, 10000);
}

// Waits until the page has shown everything the device was sent: the reader
// has taken it and the page's queue has handed it to the list.
void WaitUntilShown(const PtyDevice& device, CComPort* port, QWidget* page) {
  ASSERT_TRUE(ReaderTookAll(device, port)) << device.Unread();
  CReceivedLines* received = nullptr;
  for (QObject* child : page->findChildren<QObject*>())
    if (auto* r = dynamic_cast<CReceivedLines*>(child)) received = r;
  ASSERT_NE(received, nullptr);
  ASSERT_TRUE(qttest::WaitFor([&] { return received->Pending() == 0; }, 10000));
}

class DeviceFieldTest : public ::testing::Test {
 public:
  void SetUp() override { ptytest::FreshSettings(); }
  void TearDown() override { serialtest::EndTest(); }
  // Port n on a pseudo-terminal, On.
  std::unique_ptr<PtyDevice> Port(unsigned n, const std::string& name) {
    auto dev = std::make_unique<PtyDevice>(testenv::Root() + name);
    MapPort(n, dev->Link());
    const std::string section = Format("COM%02u", n);
    CSettingsStore::WriteInt(section.c_str(), "Status", 1);
    CSettingsStore::WriteInt(section.c_str(), "Port Number", static_cast<int>(n));
    return dev;
  }
};

}  // namespace

TEST_F(DeviceFieldTest, TypedPathIsStoredOpenedKeptAndShowsOneSentenceALine) {
  auto first = Port(1, "ttyFirst");
  auto old = Port(2, "ttyOld");
  PtyDevice socat(testenv::Root() + "ttyV0");  // a pty as socat makes one
  const std::string gga = "$GPGGA,101500.00,5045.8040,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,*41";
  const std::string rmc = "$GPRMC,101500.00,A,5045.8040,N,00117.7660,W,0.0,0.0,131226,,,A*55";
  {
    CComArray ports;
    std::mutex lock;
    CQueueMessageTarget target;
    ports.StartThreads(&target, &lock);
    CComPort* com2 = nullptr;
    for (int i = 0; i < ports.GetSize(); ++i)
      if (ports.GetAt(i)->GetPortNumber() == 2) com2 = ports.GetAt(i);
    ASSERT_NE(com2, nullptr);
    bool ran = false;
    serialtest::OnNextModal([&](QWidget* w) {
      ran = true;
      QTabWidget* tabs = nullptr;
      int at = -1;
      QWidget* page = PageOf(w, 2, &tabs, &at);
      ASSERT_NE(page, nullptr);
      ASSERT_NE(tabs, nullptr);
      EXPECT_EQ(tabs->tabText(at).toStdString(), "COM02 (" + old->Link() + ")");
      TypeDevice(page, socat.Link());
      // Stored, opened, named in the tab.
      CSettingsStore store;
      EXPECT_EQ(CSettingsStore::GetString("Serial Devices", "COM2", ""), socat.Link());
      EXPECT_EQ(com2->IsOpen(), 1);
      EXPECT_EQ(com2->GetDevicePath(), socat.Link());
      EXPECT_EQ(tabs->tabText(at).toStdString(), "COM02 (" + socat.Link() + ")");
      EXPECT_EQ(Find<QLabel>(page, CRS232Form::kDeviceNoteId)->isHidden(), true);
      // Two sentences in one write: two lines; one sentence in two writes:
      // one line.
      auto* list = Find<CAsciiListBox>(page, CRS232Form::kListId);
      ASSERT_TRUE(socat.Send(gga + "\r\n" + rmc + "\r\n"));
      EXPECT_TRUE(qttest::WaitFor([&] { return list->GetCount() >= 2; }, 10000));
      ASSERT_TRUE(socat.Send(gga.substr(0, 30)));
      ASSERT_TRUE(ReaderTookAll(socat, com2));  // the first half in a read of its own
      ASSERT_TRUE(socat.Send(gga.substr(30) + "\r\n"));
      EXPECT_TRUE(qttest::WaitFor([&] { return list->GetCount() >= 3; }, 10000));
      ASSERT_NO_FATAL_FAILURE(WaitUntilShown(socat, com2, page));
      EXPECT_EQ(Lines(list), (std::vector<std::string>{gga, rmc, gga}));
      qttest::SaveScreenshot(w, "DeviceFieldLines");
      // With the terminating character off, the blocks as they came.
      auto* term = Find<QComboBox>(page, CRS232Form::kTermOnOffId);
      term->setCurrentIndex(0);
      emit term->activated(0);
      ASSERT_EQ(com2->GetTermChar(), 0);
      list->ResetContent();
      ASSERT_TRUE(socat.Send(gga + "\r\n" + rmc + "\r\n"));
      EXPECT_TRUE(qttest::WaitFor([&] { return list->GetCount() >= 1; }, 10000));
      ASSERT_NO_FATAL_FAILURE(WaitUntilShown(socat, com2, page));
      // One block, wrapped at the list's width of 128 characters.
      const std::vector<std::string> raw = Lines(list);
      ASSERT_EQ(raw.size(), 2u);
      EXPECT_EQ(raw[0].size(), 128u);
      EXPECT_EQ(raw[0] + raw[1], gga + "<CR><LF>" + rmc);
      term->setCurrentIndex(1);
      emit term->activated(1);
      static_cast<QDialog*>(w)->reject();
    });
    RS232Setup(&ports, 0x9F, 0);
    ASSERT_TRUE(ran);
    ports.StopThreads();
  }
  // A restart: the port comes back on the typed device, open.
  CComArray again;
  again.CreatePorts();
  CComPort* com2 = nullptr;
  for (int i = 0; i < again.GetSize(); ++i)
    if (again.GetAt(i)->GetPortNumber() == 2) com2 = again.GetAt(i);
  ASSERT_NE(com2, nullptr);
  EXPECT_EQ(com2->GetDevicePath(), socat.Link());
  EXPECT_EQ(com2->IsOpen(), 1);
}

TEST_F(DeviceFieldTest, PathThatDoesNotExistLeavesThePortOffWithTheReason) {
  auto first = Port(1, "ttyA");
  auto second = Port(3, "ttyB");
  CSettingsStore::WriteInt("COM03", "Baud Rate", 4800);
  CComArray ports;
  std::mutex lock;
  CQueueMessageTarget target;
  ports.StartThreads(&target, &lock);
  CComPort* com3 = nullptr;
  for (int i = 0; i < ports.GetSize(); ++i)
    if (ports.GetAt(i)->GetPortNumber() == 3) com3 = ports.GetAt(i);
  ASSERT_NE(com3, nullptr);
  ASSERT_EQ(com3->IsOpen(), 1);
  const std::string missing = testenv::Root() + "nowhere/ttyUSB7";
  std::string note, status, tab;
  serialtest::OnNextModal([&](QWidget* w) {
    QTabWidget* tabs = nullptr;
    int at = -1;
    QWidget* page = PageOf(w, 3, &tabs, &at);
    ASSERT_NE(page, nullptr);
    // Another port's device is refused: the two would lock each other out.
    TypeDevice(page, first->Link());
    EXPECT_EQ(Find<QLabel>(page, CRS232Form::kDeviceNoteId)->text().toStdString(),
              first->Link() + " is the device of COM01 already.");
    EXPECT_EQ(com3->IsOpen(), 1);
    EXPECT_EQ(GetSerialDevice(3), second->Link());
    // Enter applies the path and leaves the window open.
    TypeDevice(page, missing, true);
    // The port goes off, then the note says so.
    qttest::WaitFor(
        [&] { return Find<QLabel>(page, CRS232Form::kDeviceNoteId)->text().startsWith("Off: "); },
        10000);
    EXPECT_TRUE(w->isVisible());
    note = Find<QLabel>(page, CRS232Form::kDeviceNoteId)->text().toStdString();
    status = Find<QComboBox>(page, CRS232Form::kStatusId)->currentText().toStdString();
    tab = tabs ? tabs->tabText(at).toStdString() : "";
    // The other choosers go off with the port.
    EXPECT_FALSE(Find<QWidget>(page, CRS232Form::kBaudId)->isEnabled());
    // The device field stays usable, to put a right path in.
    EXPECT_TRUE(Find<QWidget>(page, CRS232Form::kDeviceId)->isEnabled());
    qttest::SaveScreenshot(w, "DeviceFieldMissing");
    static_cast<QDialog*>(w)->reject();
  });
  RS232Setup(&ports, 0x9F, 0);
  EXPECT_EQ(note, "Off: " + missing + " does not exist.");
  EXPECT_EQ(status, "Off");
  EXPECT_EQ(tab, "COM03 (" + missing + ")");
  EXPECT_EQ(com3->GetStatus(), 0u);
  EXPECT_EQ(com3->IsOpen(), 0);
  CSettingsStore store;
  // The path is kept, the port stored Off; the rest as it was.
  EXPECT_EQ(CSettingsStore::GetString("Serial Devices", "COM3", ""), missing);
  EXPECT_EQ(CSettingsStore::GetInt("COM03", "Status", 9), 0);
  EXPECT_EQ(CSettingsStore::GetInt("COM03", "Baud Rate", 0), 4800);
  EXPECT_EQ(CSettingsStore::GetString("Serial Devices", "COM1", ""), first->Link());
  EXPECT_EQ(CSettingsStore::GetInt("COM01", "Status", 9), 1);
  for (int i = 0; i < ports.GetSize(); ++i)
    if (ports.GetAt(i)->GetPortNumber() == 1) {
      EXPECT_EQ(ports.GetAt(i)->IsOpen(), 1);
    }
  ports.StopThreads();
}

// A path no device can have (a control character, more than the system's
// longest path) is refused in words on the page: the port keeps its device.
TEST_F(DeviceFieldTest, APathNoDeviceCanHaveIsRefusedInWords) {
  auto first = Port(1, "ttyA");
  CComArray ports;
  std::mutex lock;
  CQueueMessageTarget target;
  ports.StartThreads(&target, &lock);
  std::vector<std::string> notes;
  serialtest::OnNextModal([&](QWidget* w) {
    QWidget* page = PageOf(w, 1, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    for (const std::string& path : {std::string("/dev/tty\tS0"), std::string("/dev/tty\x1BS0"),
                                    "/" + std::string(5000, 'd')}) {
      TypeDevice(page, path);
      notes.push_back(Find<QLabel>(page, CRS232Form::kDeviceNoteId)->text().toStdString());
      EXPECT_EQ(GetSerialDevice(1), first->Link());
    }
    qttest::SaveScreenshot(w, "DeviceFieldNoPath");
    static_cast<QDialog*>(w)->reject();
  });
  RS232Setup(&ports, 0x9F, 0);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "A device path cannot hold a line break or another control character.",
                       "A device path cannot hold a line break or another control character.",
                       "A device path is at most 4095 bytes long."}));
  EXPECT_EQ(GetSerialDevice(1), first->Link());
  ports.StopThreads();
}

TEST_F(DeviceFieldTest, AddPortGivesADeviceItsNumberAndGoesOnInTheSheet) {
  auto first = Port(1, "ttyOne");
  // Every other number has a device that is not there, so that the set holds
  // COM01 alone (the machine's own serial devices get no number); COM05's
  // device comes later.
  const std::string late = testenv::Root() + "ttyLate";
  for (unsigned n = 2; n <= 99; ++n)
    MapPort(n, n == 5 ? late : testenv::Root() + "absent" + std::to_string(n));
  CComArray ports;
  std::mutex lock;
  CQueueMessageTarget target;
  ports.StartThreads(&target, &lock);
  ASSERT_EQ(ports.GetSize(), 1);
  PtyDevice added(late);
  const unsigned expected = 5;  // the number the device is mapped to
  const std::string title = Format("COM%02u", expected);
  const int before = ports.GetSize();
  std::string refused, tab;
  bool sheetShown = false;
  // "Add port" in the setup window, a typed path, OK.
  serialtest::OnNextModal([&](QWidget* w) {
    serialtest::OnModal([](QWidget* m) { return qobject_cast<CAddPortDlg*>(m) != nullptr; },
                        [&](QWidget* dlg) {
                          TypeDevice(dlg, added.Link());
                          Find<QPushButton>(dlg, IDOK)->click();
                        });
    Find<QPushButton>(w, kAddPortButtonId)->click();
    // The setup goes on in the sheet, on the new port's page.
    serialtest::OnModal(
        [](QWidget* m) { return m->findChild<QTabWidget*>() != nullptr; },
        [&](QWidget* sheet) {
          sheetShown = true;
          auto* tabs = sheet->findChild<QTabWidget*>();
          tab = tabs->tabText(tabs->currentIndex()).toStdString();
          // The same device once more is refused.
          serialtest::OnModal(
              [](QWidget* m) { return qobject_cast<CAddPortDlg*>(m) != nullptr; },
              [&](QWidget* dlg) {
                serialtest::OnModal(
                    [](QWidget* m) { return qobject_cast<CMessageBox*>(m) != nullptr; },
                    [&](QWidget* box) {
                      refused = static_cast<CMessageBox*>(box)->GetText();
                      static_cast<QDialog*>(box)->reject();
                      static_cast<QDialog*>(dlg)->reject();
                    });
                TypeDevice(dlg, added.Link());
                Find<QPushButton>(dlg, IDOK)->click();
              });
          Find<QPushButton>(sheet, kAddPortButtonId)->click();
          qttest::SaveScreenshot(sheet, "DeviceFieldAdded");
          static_cast<QDialog*>(sheet)->reject();
        });
  });
  // One port: the dialog, then the sheet.
  RS232Setup(&ports, 0x9F, 0);
  ASSERT_EQ(ports.GetSize(), before + 1);
  CComPort* port = ports.GetAt(before);
  EXPECT_EQ(port->GetPortNumber(), expected);
  EXPECT_EQ(port->IsOpen(), 1);
  EXPECT_EQ(port->GetStatus(), 1u);
  EXPECT_EQ(GetSerialDevice(expected), added.Link());
  EXPECT_EQ(tab, title + " (" + added.Link() + ")");
  EXPECT_EQ(refused, added.Link() + " is " + title + " already.");
  EXPECT_TRUE(sheetShown);
  // Its reader runs: what the device sends is read.
  ASSERT_TRUE(added.Send("$GPHDT,12.0,T*0C\r\n"));
  EXPECT_TRUE(ptytest::WaitUntil([&] { return port->GetLineQueueCount() > 0; }, 10000));
  ports.StopThreads();
}
