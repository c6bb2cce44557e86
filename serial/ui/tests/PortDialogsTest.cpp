// The port number dialog, the mapping matrix and the connection status box,
// with ports on pseudo-terminals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "controls/ListSelectBoxDlg.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/tests/PtyPort.h"
#include "platform/qt/Wnd.h"
#include "serial/ui/Connect.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "serial/ui/PortNoComboBox.h"
#include "serial/ui/Rs232PortNumber.h"
#include "serial/ui/tests/TestModal.h"
#include "testsupport/qt/QtTestSupport.h"

using ptytest::MapPort;
using ptytest::PtyDevice;

namespace {

// The dialogs' controls carry their numeric id as object name, so the id in decimal text is the
// key. findChild searches the whole subtree and gives null when no child has both that name and
// type T.
template <class T>
T* PortDialogsFind(QWidget* w, int id) {
  return w->findChild<T*>(QString::number(id));
}

// Chooses the entry with the text as the user does.
void Choose(QComboBox* box, const QString& text) {
  const int at = box->findText(text);
  // A fatal assertion returns from this helper alone; the calling test goes on with the box
  // unchanged.
  ASSERT_GE(at, 0) << text.toStdString();
  box->setCurrentIndex(at);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // signal is sent by hand to reach the dialog's handler.
  emit box->activated(at);
}

class PortDialogsTest : public ::testing::Test {
 public:
  void SetUp() override { ptytest::FreshSettings(); }
  void TearDown() override { serialtest::EndTest(); }
};

}  // namespace

TEST_F(PortDialogsTest, PortNumberDialogSwitchesThePortAndItsThread) {
  PtyDevice dev(testenv::Root() + "ttyP");
  MapPort(7, dev.Link());
  MapPort(9, "/dev/null");  // present, but no serial line
  CComPort port;
  port.LoadPortSettings(7);
  std::mutex lock;
  CComsThread thread;
  thread.SetPort(&port);
  thread.SetLock(&lock);
  port.SetThread(&thread);
  ASSERT_TRUE(thread.CreateThread());

  std::string shot;
  // Registered before RS232PortNumber is called, because that call blocks in the modal dialog and
  // the handler has to run inside it.
  serialtest::OnNextModal([&](QWidget* dlg) {
    auto* portNo = PortDialogsFind<CPortNoComboBox>(dlg, 26612);
    ASSERT_TRUE(portNo);
    EXPECT_EQ(PortDialogsFind<QLabel>(dlg, 26622)->text(), "Port No");
    EXPECT_EQ(portNo->currentText(), "OFF");
    // A choice takes effect at once: the port is open and its thread enabled while the dialog is
    // still up, before OK.
    Choose(portNo, "7");
    EXPECT_EQ(port.GetStatus(), 1u);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(thread.IsEnabled());
    shot = qttest::SaveScreenshot(dlg, "Rs232PortNumber");
    // A number whose device cannot be opened: back to OFF, with the reason.
    serialtest::OnNextBox([](QWidget* box) {
      EXPECT_NE(qttest::DumpControlTree(box).find("could not be opened"), std::string::npos);
      qttest::SaveScreenshot(box, "Rs232PortNumber-OpenFailed");
      static_cast<QDialog*>(box)->reject();
    });
    // The message box opens inside this call, so its handler has to be registered first. By the
    // time Choose returns, the box is closed and the list is back on OFF.
    Choose(portNo, "9");
    EXPECT_EQ(portNo->currentText(), "OFF");
    EXPECT_EQ(port.GetStatus(), 0u);
    EXPECT_FALSE(thread.IsEnabled());
    // After the failed number the same dialog must still be able to open a good port. Ending on
    // OFF makes 0 the status that is saved.
    Choose(portNo, "7");
    Choose(portNo, "OFF");
    EXPECT_EQ(port.GetStatus(), 0u);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(thread.IsEnabled());
    PortDialogsFind<QPushButton>(dlg, 1)->click();
  });
  EXPECT_EQ(RS232PortNumber(&port, &thread, 1), 1);
  EXPECT_FALSE(shot.empty());
  // Saved in the port's section.
  CSettingsStore store;
  // The section name pads the port number to two digits. The default of -1 tells a missing entry
  // from a stored 0.
  EXPECT_EQ(CSettingsStore::GetInt("COM07", "Status", -1), 0);
  // The thread uses the port and the lock, so it is stopped before the port lets go of it and
  // before these locals are destroyed.
  thread.Stop();
  port.SetThread(nullptr);
}

TEST_F(PortDialogsTest, StatusModeAndTheStandAloneNumberChoice) {
  PtyDevice dev(testenv::Root() + "ttyS");
  MapPort(3, dev.Link());
  CComPort port;
  port.LoadPortSettings(3);
  port.SetPortNumber(3);
  serialtest::OnNextModal([&](QWidget* dlg) {
    EXPECT_EQ(PortDialogsFind<QLabel>(dlg, 26622)->text(), "Status");
    auto* status = PortDialogsFind<CConnect>(dlg, 32288);
    EXPECT_TRUE(PortDialogsFind<CPortNoComboBox>(dlg, 26612)->isHidden());
    EXPECT_EQ(status->currentText(), "Off");
    Choose(status, "On");
    EXPECT_TRUE(port.IsOpen());
    qttest::SaveScreenshot(dlg, "Rs232PortNumber-Status");
    static_cast<QDialog*>(dlg)->reject();
  });
  // The last argument picks the control: 1 in the test above offers the number list, 0 hides that
  // list and offers On/Off instead. This mode also works with a null thread.
  EXPECT_EQ(RS232PortNumber(&port, nullptr, 0), 0);
  EXPECT_EQ(port.GetStatus(), 1u);  // applied at once; Cancel takes nothing back

  // Without a port: the chosen number after OK, the given one after Cancel.
  struct Case {
    bool ok;
    unsigned expected;
  } cases[] = {{true, 3}, {false, 12}};
  // Both runs start from 12 and choose 3, so the result depends on nothing but how the dialog
  // ends: 3 after OK, 12 after Cancel.
  for (const Case& c : cases) {
    serialtest::OnNextModal([&](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle(), "GPS Port");
      Choose(PortDialogsFind<CPortNoComboBox>(dlg, 26612), "3");
      if (c.ok)
        PortDialogsFind<QPushButton>(dlg, 1)->click();
      else
        static_cast<QDialog*>(dlg)->reject();
    });
    EXPECT_EQ(GetRS232PortNumber("GPS Port", 12), c.expected);
  }
}

TEST_F(PortDialogsTest, MappingDialogEditsMasksOverPortNumbers) {
  PtyDevice d1(testenv::Root() + "ttyM1"), d2(testenv::Root() + "ttyM2"),
      d3(testenv::Root() + "ttyM3");
  MapPort(1, d1.Link());
  MapPort(2, d2.Link());
  MapPort(33, d3.Link());
  CComArray ports;
  ports.CreatePorts();  // the machine's own serial devices may add ports
  // Extra ports can shift the positions in the array, so the three test ports are looked up by
  // number. The matrix below is addressed by these indexes, not by port numbers.
  int i1 = -1, i2 = -1, i33 = -1;
  for (int i = 0; i < ports.GetSize(); ++i) {
    const unsigned n = ports.GetAt(i)->GetPortNumber();
    if (n == 1) i1 = i;
    if (n == 2) i2 = i;
    if (n == 33) i33 = i;
  }
  ASSERT_TRUE(i1 >= 0 && i2 >= 0 && i33 >= 0);
  // The bit position is the target's port number: 0x4 is bit 2, hence COM2.
  ports.GetAt(i1)->SetMapping(0x4);  // COM1 -> COM2
  serialtest::OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<CListSelectBoxDlg*>(w);
    EXPECT_TRUE(dlg->GetCheck(i1, i2));
    EXPECT_FALSE(dlg->GetCheck(i1, i33));
    auto* note = dlg->findChild<QLabel*>("shared-note");
    ASSERT_TRUE(note);
    // Ports 1 and 33 share bit 1 of the 32-bit mask (33 - 32 = 1), so a mask cannot tell them
    // apart; the dialog has to say so.
    EXPECT_TRUE(note->text().contains("COM01 and COM33"));
    dlg->SetCheck(i2, i33, true);  // COM2 -> COM33
    qttest::SaveScreenshot(dlg, "SerialMapping");
    PortDialogsFind<QPushButton>(dlg, 1)->click();
  });
  EXPECT_EQ(SetSerialMapping(&ports), 1);
  EXPECT_EQ(ports.GetAt(i1)->GetMapping(), 0x4u);
  EXPECT_EQ(ports.GetAt(i2)->GetMapping(), 0x2u);  // bit 1 of port 33
  CSettingsStore store;
  EXPECT_EQ(CSettingsStore::GetInt("COM02", "Mapping", 0), 2);
  CComArray none;
  // An empty array and a null one both give 0, and no handler is registered because no dialog is
  // expected.
  EXPECT_EQ(SetSerialMapping(&none), 0);
  EXPECT_EQ(SetSerialMapping(nullptr), 0);
}

namespace {
// Owner window for the status box. It notes the wParam of the close message and then passes the
// message on to CWnd; closedWith stays -1 until that message arrives.
struct Owner : public QWidget, public CWnd {
  QWidget* GetWidget() const override { return const_cast<Owner*>(this); }
  intptr_t WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    if (msg == CDeviceConnectionStatusModelessDlg::CloseMessage())
      closedWith = static_cast<int>(wParam);
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  int closedWith = -1;
};
}  // namespace

TEST_F(PortDialogsTest, ConnectionStatusBoxAnimatesAndReportsCancel) {
  EXPECT_EQ(CDeviceConnectionStatusModelessDlg::MessageText("Garmin GPS", 3),
            "Connecting to Garmin GPS on COM: 3, please wait...");
  // The port value 0xFFFFFFFF selects the USB wording, which names no COM number.
  EXPECT_EQ(CDeviceConnectionStatusModelessDlg::MessageText("Garmin GPS", 0xFFFFFFFF),
            "Connecting Garmin GPS to USB Please Wait ......");
  // The counter carries the animation's position from call to call. Frames climb from 0 to 7, fall
  // to 1 and climb again, so 0 shows once at the start and the swing then repeats every 12 calls.
  // 22 calls reach past the second peak.
  int counter = 0;
  std::vector<int> frames;
  for (int i = 0; i < 22; ++i)
    frames.push_back(CDeviceConnectionStatusModelessDlg::NextFrame(&counter));
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4,
                                     3, 2, 1, 2, 3, 4, 5, 6, 7, 6, 5};
  EXPECT_EQ(frames, expected);

  Owner owner;
  auto* box = new CDeviceConnectionStatusModelessDlg;
  ASSERT_EQ(box->Create(&owner, 3, "Garmin GPS", 42), 1);
  EXPECT_EQ(box->windowTitle(), "Garmin GPS Connection Status");
  EXPECT_EQ(PortDialogsFind<QLabel>(box, 32241)->text(),
            "Connecting to Garmin GPS on COM: 3, please wait...");
  ASSERT_TRUE(qttest::WaitFor([&] { return box->GetShownFrame() >= 2; }, 10000));
  qttest::SaveScreenshot(box, "DeviceConnectionStatus");
  // Frames run from 0 to 7, so 8 is the first index out of range.
  EXPECT_EQ(box->UpdateBitmap(8), -1);
  PortDialogsFind<QPushButton>(box, 2)->click();
  // 42 is the last argument given to Create; it comes back as the wParam of the close message,
  // which lets an owner tell its boxes apart.
  EXPECT_TRUE(qttest::WaitFor([&] { return owner.closedWith == 42; }, 10000));
  EXPECT_TRUE(box->isHidden());
  // Cancel hides the box without deleting it, so the test still owns it and frees it before the
  // owner goes out of scope.
  delete box;
}
