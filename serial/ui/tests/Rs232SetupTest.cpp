// The port setup over pseudo-terminals: the enable rule, the line settings
// reaching the device (read back with stty from coreutils), the monitor list,
// and the setup entry with no, one and three ports.
#include "serial/ui/Rs232Setup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "controls/AsciiListBox.h"
#include "controls/EditReal.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "navigation/comms/tests/PtyPort.h"
#include "serial/ui/Connect.h"
#include "serial/ui/PortNoComboBox.h"
#include "serial/ui/tests/TestModal.h"
#include "testsupport/qt/QtTestSupport.h"

using ptytest::MapPort;
using ptytest::PtyDevice;

namespace {

// Looks a control up by its id as object name. T may be plain QWidget where a check needs just the
// enabled or hidden state, whatever the control's real class.
template <class T>
T* Rs232SetupFind(QWidget* w, int id) {
  return w->findChild<T*>(QString::number(id));
}

void Rs232SetupChoose(QComboBox* box, const QString& text) {
  const int at = box->findText(text);
  ASSERT_GE(at, 0) << text.toStdString();
  box->setCurrentIndex(at);
  // The form reacts to a choice by the user, and setCurrentIndex alone does not emit activated.
  emit box->activated(at);
}

// What stty reports for the device.
std::string Stty(const std::string& device) {
  std::string out;
  // Error output is merged into the text, so when stty fails its message shows up in the failing
  // assertion.
  FILE* pipe = popen(("stty -F " + device + " -a 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[1024];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return " " + out;
}

// The flags the port applies for its stored settings, in stty's words. A
// pseudo-terminal keeps the speed and the stop bits but the kernel's pty
// driver forces cs8 and clears parenb, so character size and parity are
// read from the termios the port hands to tcsetattr.
std::string AppliedFlags(CComPort& port) {
  serialline::LineSettings ls;
  ls.baudRate = port.GetBaudRate();
  ls.parity = port.GetParity();
  ls.dataBits = port.GetDataBits();
  ls.stopBits = port.GetStopBits();
  struct termios tio {};
  // Settings that cannot be turned into a termios give an empty string, which matches none of the
  // expected flag texts.
  if (!serialline::MakeTermios(ls, &tio)) return "";
  std::string out;
  // The character size is a field of several bits, so it is masked out and compared as a whole;
  // testing single bits would confuse the sizes.
  const tcflag_t size = tio.c_cflag & CSIZE;
  out += size == CS5 ? " cs5" : size == CS6 ? " cs6" : size == CS7 ? " cs7" : " cs8";
  out += (tio.c_cflag & PARENB) ? " parenb" : " -parenb";
  out += (tio.c_cflag & PARODD) ? " parodd" : " -parodd";
  // CMSPAR turns the parity bit into a fixed one: together with PARODD it is mark parity, without
  // PARODD it is space parity.
  out += (tio.c_cflag & CMSPAR) ? " cmspar" : " -cmspar";
  out += (tio.c_cflag & CSTOPB) ? " cstopb" : " -cstopb";
  return out + " ";
}

// Finds the flag as a whole word, bounded by a space, a newline, a semicolon or either end of the
// text. In "-cstopb" the character before "cstopb" is '-', so a cleared flag does not count as
// set, and the search goes on one character further.
bool Has(const std::string& stty, const char* flag) {
  const std::string s = stty;
  const std::string f = flag;
  for (size_t at = s.find(f); at != std::string::npos; at = s.find(f, at + 1)) {
    const char before = at ? s[at - 1] : ' ';
    const char after = at + f.size() < s.size() ? s[at + f.size()] : ' ';
    if ((before == ' ' || before == '\n' || before == ';') &&
        (after == ' ' || after == '\n' || after == ';'))
      return true;
  }
  return false;
}

bool Rs232SetupHasLine(CAsciiListBox* list, const std::string& text) {
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetText(i) == text) return true;
  return false;
}

// A port on a pseudo-terminal with its (disabled) reader thread.
struct Rs232SetupPtyReader {
  // The settings are written before LoadPortSettings reads them, and the thread gets its port and
  // lock before it is created. With on false the port stays closed and the thread is not resumed,
  // which leaves a port object to test forms on.
  Rs232SetupPtyReader(unsigned n, const char* name, bool on) : dev(testenv::Root() + name) {
    MapPort(n, dev.Link());
    char section[8];
    snprintf(section, sizeof section, "COM%02u", n);
    CSettingsStore::WriteInt(section, "Status", on ? 1 : 0);
    CSettingsStore::WriteInt(section, "Port Number", static_cast<int>(n));
    port.LoadPortSettings(n);
    if (on) port.Open();
    thread.SetPort(&port);
    thread.SetLock(&lock);
    port.SetThread(&thread);
    thread.CreateThread();
    if (on) thread.ResumeThread();
  }
  // Stopping comes first, while the port and lock still exist. The members are then destroyed in
  // reverse order, so the pseudo-terminal outlives the port and thread that use it.
  ~Rs232SetupPtyReader() {
    thread.Stop();
    port.SetThread(nullptr);
  }
  PtyDevice dev;
  CComPort port;
  std::mutex lock;
  CComsThread thread;
};

class Rs232SetupTest : public ::testing::Test {
 public:
  void SetUp() override { ptytest::FreshSettings(); }
  void TearDown() override { serialtest::EndTest(); }
};

}  // namespace

TEST_F(Rs232SetupTest, EnableRuleFollowsMaskStatusAndTerminator) {
  Rs232SetupPtyReader r(2, "ttyE", false);
  // The rows are read best in pairs. 0x9F and 0xFF differ in bits 0x60: with them the terminator
  // list replaces the on/off box and the time tag is enabled. 0x03 lacks bits 0x9C of 0x9F and
  // loses parity, data bits and stop bits. Both rows with the port off disable the line settings,
  // but the timeout is disabled for 0xFF as a page and stays enabled for 0x1F outside one.
  struct Case {
    int mask;
    bool on;
    bool page;
    // baud, parity, data, stop, char shown, on/off shown, time tag, timeout
    bool baud, parity, data, stop, charShown, onOffShown, timeTag, timeout;
  } cases[] = {
      {0x9F, true, true, true, true, true, true, false, true, false, true},
      {0xFF, true, true, true, true, true, true, true, false, true, true},
      {0x1F, true, false, true, true, true, true, false, true, false, true},
      {0x03, true, true, true, false, false, false, false, true, false, true},
      {0xFF, false, true, false, false, false, false, true, false, false, false},
      {0x1F, false, false, false, false, false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    r.port.SetStatus(c.on ? 1 : 0);
    CRS232Form form(nullptr, c.page);
    form.Setup(&r.port, 0, c.mask);
    form.Initialise();
    // Names the row in a failure message; the mask is printed in decimal, so 0x9F reads "mask 159
    // on".
    const std::string at = "mask " + std::to_string(c.mask) + (c.on ? " on" : " off");
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kBaudId)->isEnabled(), c.baud) << at;
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kParityId)->isEnabled(), c.parity) << at;
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kDataBitsId)->isEnabled(), c.data) << at;
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kStopBitsId)->isEnabled(), c.stop) << at;
    // Which terminator control shows is compared for the rows with the port on. The form itself is
    // not shown, so isVisible would be false for its children; isHidden reports the state set on
    // the control itself.
    if (c.on) {
      EXPECT_EQ(!Rs232SetupFind<QWidget>(&form, CRS232Form::kTermCharId)->isHidden(), c.charShown)
          << at;
      EXPECT_EQ(!Rs232SetupFind<QWidget>(&form, CRS232Form::kTermOnOffId)->isHidden(), c.onOffShown)
          << at;
    }
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kTimeTagId)->isEnabled(), c.timeTag) << at;
    EXPECT_EQ(Rs232SetupFind<QWidget>(&form, CRS232Form::kTimeoutId)->isEnabled(), c.timeout) << at;
  }
  // With a terminator switched off the time tag cannot be used.
  r.port.SetStatus(1);
  CRS232Form form(nullptr, true);
  form.Setup(&r.port, 0, 0xFF);
  form.Initialise();
  // "NULL" stores terminator 0, which counts as switched off, and the time tag is disabled at
  // once. "CR" stores 13 and enables it again without a new Initialise.
  Rs232SetupChoose(Rs232SetupFind<QComboBox>(&form, CRS232Form::kTermCharId), "NULL");
  EXPECT_EQ(r.port.GetTermChar(), 0);
  EXPECT_FALSE(Rs232SetupFind<QWidget>(&form, CRS232Form::kTimeTagId)->isEnabled());
  Rs232SetupChoose(Rs232SetupFind<QComboBox>(&form, CRS232Form::kTermCharId), "CR");
  EXPECT_EQ(r.port.GetTermChar(), 13);
  EXPECT_TRUE(Rs232SetupFind<QWidget>(&form, CRS232Form::kTimeTagId)->isEnabled());
  // Stored values outside the lists.
  r.port.SetDataBits(9);
  r.port.SetBaudRate(1234);
  CRS232Form odd(nullptr, true);
  odd.Setup(&r.port, 0, 0x9F);
  odd.Initialise();
  // The two lists treat an unlisted value differently: 9 data bits leaves nothing selected, while
  // 1234 baud falls back to the entry "300".
  EXPECT_EQ(Rs232SetupFind<QComboBox>(&odd, CRS232Form::kDataBitsId)->currentIndex(), -1);
  EXPECT_EQ(Rs232SetupFind<QComboBox>(&odd, CRS232Form::kBaudId)->currentText(), "300");
}

TEST_F(Rs232SetupTest, LineSettingsReachTheDeviceAndLinesTheMonitor) {
  Rs232SetupPtyReader r(1, "ttyU", true);
  ASSERT_TRUE(r.port.IsOpen());
  // Set inside the handler and checked after DoModal, which proves that the handler ran and that
  // the window was a CRS232SetupDlg.
  CRS232SetupDlg* seen = nullptr;
  serialtest::OnNextModal([&](QWidget* w) {
    seen = qobject_cast<CRS232SetupDlg*>(w);
    ASSERT_TRUE(seen);
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kBaudId), "4800");
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kStopBitsId), "2");
    ASSERT_TRUE(r.port.IsOpen());
    // Read while the dialog is still open: choices go to the open device straight away, not on OK.
    const std::string stty = Stty(r.dev.Link());
    EXPECT_TRUE(Has(stty, "speed 4800 baud")) << stty;
    EXPECT_TRUE(Has(stty, "cstopb")) << stty;
    // The timeout takes 1..999 only.
    auto* timeout = Rs232SetupFind<CEditInt>(w, CRS232Form::kTimeoutId);
    // setText does not emit editingFinished, so it is sent by hand. 0 is out of range and leaves
    // the port's 15 seconds-field value untouched; 30 is in range and is stored.
    timeout->setText("0");
    emit timeout->editingFinished();
    EXPECT_EQ(r.port.GetTimeoutInterval(), 15u);
    timeout->setText("30");
    emit timeout->editingFinished();
    EXPECT_EQ(r.port.GetTimeoutInterval(), 30u);

    // Lines written to the device appear in the monitor list.
    auto* list = Rs232SetupFind<CAsciiListBox>(w, CRS232Form::kListId);
    ASSERT_TRUE(r.dev.Send("$GPGLL,5045.80,N,00117.76,W*00\r\n"));
    // The line travels from the reader thread to the list by way of the window's events, so the
    // test has to wait for it. The list shows it without its CR LF.
    EXPECT_TRUE(qttest::WaitFor(
        [&] { return Rs232SetupHasLine(list, "$GPGLL,5045.80,N,00117.76,W*00"); }, 10000));
    list->OnCommand(CAsciiListBox::kDecimalCmd);
    EXPECT_TRUE(qttest::WaitFor(
        [&] {
          return Rs232SetupFind<QGroupBox>(w, CRS232Form::kModeGroupId)->title() ==
                 "Mode : DECIMAL";
        },
        10000));
    qttest::SaveScreenshot(w, "Rs232SetupDlg");
    // Switching the port off empties the list; on opens it again.
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kStatusId), "Off");
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(r.port.IsOpen());
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kStatusId), "On");
    EXPECT_TRUE(r.port.IsOpen());

    // Linux pseudo-terminals refuse 7 data bits and parity (EINVAL): the
    // user is told, and the port applies exactly what was chosen.
    std::string refused;
    // Registered before the choice that provokes the box, because the box opens inside that
    // choice. One handler serves one box, so the parity choices below register their own.
    serialtest::OnNextBox([&](QWidget* box) {
      refused = qttest::DumpControlTree(box);
      static_cast<QDialog*>(box)->reject();
    });
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kDataBitsId), "7");
    EXPECT_NE(refused.find("cannot be opened with these settings"), std::string::npos) << refused;
    serialtest::OnNextBox([](QWidget* box) { static_cast<QDialog*>(box)->reject(); });
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kParityId), "EVEN");
    // The refused settings stay on the port: cs7 from the data bits choice, cstopb from the 2 stop
    // bits chosen earlier, and parenb with parodd clear for even parity.
    EXPECT_EQ(AppliedFlags(r.port), " cs7 parenb -parodd -cmspar cstopb ");
    serialtest::OnNextBox([](QWidget* box) { static_cast<QDialog*>(box)->reject(); });
    Rs232SetupChoose(Rs232SetupFind<QComboBox>(w, CRS232Form::kParityId), "MARK");
    // MARK adds parodd and cmspar to parenb; the size and stop bits carry over from the earlier
    // choices.
    EXPECT_EQ(AppliedFlags(r.port), " cs7 parenb parodd cmspar cstopb ");
    Rs232SetupFind<QPushButton>(w, 1)->click();
  });
  CComArray none;
  // The modal handler above is still waiting for its dialog, so these two calls have to return 0
  // without opening one.
  EXPECT_EQ(RS232Setup(&none, 0x9F, 0), 0);
  EXPECT_EQ(RS232Setup(nullptr, 0x9F, 0), 0);
  // One port: the dialog. (CComArray makes its own ports; the dialog is run
  // here on the test's port the way RS232Setup runs it.)
  CRS232SetupDlg dlg;
  dlg.SetEnableMask(0x9F);
  dlg.SetPort(&r.port, 0);
  dlg.DoModal();
  EXPECT_TRUE(seen);
  // Closing the dialog must take its monitor off the port, or the reader would go on calling a
  // listener whose dialog is finished.
  EXPECT_FALSE(r.port.HasListeners());
  CSettingsStore store;
  // The last choices are stored, including the ones the device refused: 7 data bits and parity 3,
  // which is MARK. The defaults of 0 differ from the expected values, so a missing entry would
  // fail.
  EXPECT_EQ(CSettingsStore::GetInt("COM01", "Baud Rate", 0), 4800);
  EXPECT_EQ(CSettingsStore::GetInt("COM01", "Data Bits", 0), 7);
  EXPECT_EQ(CSettingsStore::GetInt("COM01", "Parity", 0), 3);
  EXPECT_EQ(CSettingsStore::GetInt("COM01", "Stop Bits", 0), 2);
}

TEST_F(Rs232SetupTest, SheetOfThreePortsMovesTheHookAndCancelUnhooks) {
  PtyDevice d1(testenv::Root() + "ttyX1"), d2(testenv::Root() + "ttyX2"),
      d3(testenv::Root() + "ttyX3");
  MapPort(11, d1.Link());
  MapPort(12, d2.Link());
  MapPort(13, d3.Link());
  // The mapping and these entries have to exist before the array makes its ports, since the test
  // does not set those ports up itself.
  for (const char* s : {"COM11", "COM12", "COM13"}) CSettingsStore::WriteInt(s, "Status", 1);
  CSettingsStore::WriteInt("COM11", "Port Number", 11);
  CSettingsStore::WriteInt("COM12", "Port Number", 12);
  CSettingsStore::WriteInt("COM13", "Port Number", 13);
  CComArray ports;
  std::mutex lock;
  CQueueMessageTarget target;
  ports.StartThreads(&target, &lock);
  // Holds positions in the array, because the machine's own devices may add ports around the
  // three. The sheet's tabs follow the array's order, so the same index picks the tab.
  std::vector<int> mine;
  for (int i = 0; i < ports.GetSize(); ++i)
    if (ports.GetAt(i)->GetPortNumber() >= 11 && ports.GetAt(i)->GetPortNumber() <= 13)
      mine.push_back(i);
  ASSERT_EQ(mine.size(), 3u);
  serialtest::OnNextModal([&](QWidget* w) {
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(w->windowTitle(), "Set Up COM Ports");
    EXPECT_EQ(tabs->tabText(mine[0]).toStdString(), "COM11 (" + d1.Link() + ")");
    // Selecting a tab moves the listener: the new page's port gets one and the port of the page
    // left behind has none.
    tabs->setCurrentIndex(mine[1]);
    EXPECT_TRUE(ports.GetAt(mine[1])->HasListeners());
    EXPECT_FALSE(ports.GetAt(mine[0])->HasListeners());
    // Pages of the same kind repeat the same control ids, so the search starts at the current
    // page; from the sheet it could return another page's list.
    auto* list =
        tabs->currentWidget()->findChild<CAsciiListBox*>(QString::number(CRS232Form::kListId));
    ASSERT_TRUE(d2.Send("$GPVTG,054.7,T,034.4,M*00\r\n"));
    EXPECT_TRUE(qttest::WaitFor(
        [&] { return Rs232SetupHasLine(list, "$GPVTG,054.7,T,034.4,M*00"); }, 10000));
    qttest::SaveScreenshot(w, "Rs232SetupSheet");
    // Cancel with the page hooked, then more lines.
    static_cast<QDialog*>(w)->reject();
  });
  // The result is 1 although the sheet was rejected; the empty and null arrays above give 0.
  EXPECT_EQ(RS232Setup(&ports, 0x9F, 1), 1);
  for (int i : mine) EXPECT_FALSE(ports.GetAt(i)->HasListeners());
  // What comes after reaches no listener: the reader takes it and ends its
  // pass with the sheet gone.
  ASSERT_TRUE(d2.Send("$GPVTG,after*00\r\n"));
  CComsThread* reader = ports.GetAt(mine[1])->GetThread();
  ASSERT_NE(reader, nullptr);
  // Nothing unread means that the reader has taken the bytes, but the pass that took them may
  // still be running. Once the pass count has grown, that pass is over and a listener still
  // attached would have been called.
  ASSERT_TRUE(qttest::WaitFor([&] { return d2.Unread() == 0; }, 10000)) << d2.Unread();
  const uint64_t passes = reader->GetPassCount();
  ASSERT_TRUE(qttest::WaitFor([&] { return reader->GetPassCount() > passes; }, 10000));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // The lock and target were declared after the array and are destroyed before it, so the threads
  // that use them have to end here.
  ports.StopThreads();
}

TEST_F(Rs232SetupTest, OnePortDialogNamesItsPortAndAGoneDeviceShowsOff) {
  Rs232SetupPtyReader r(8, "ttyGone", true);
  ASSERT_EQ(r.port.IsOpen(), 1);
  // Filled in while the dialog is open and compared after DoModal, when its controls need no
  // longer be looked at.
  std::string title, noteAfter;
  int statusBefore = -1, statusAfter = -1;
  std::string refused;
  CRS232SetupDlg dlg;
  dlg.SetEnableMask(0x9F);
  dlg.SetPort(&r.port, 0);
  serialtest::OnNextModal([&](QWidget* w) {
    title = w->windowTitle().toStdString();
    auto* status = Rs232SetupFind<CConnect>(w, CRS232Form::kStatusId);
    ASSERT_TRUE(status);
    statusBefore = status->currentIndex();
    // The device goes away: the reader finds the line hung up.
    r.dev.Destroy();
    // Two steps on two threads: the reader first marks the device as lost, then the dialog follows
    // on the window thread and turns its status to Off. The outcome is judged by statusAfter
    // below.
    qttest::WaitFor([&] { return r.port.IsDeviceLost(); }, 10000);
    qttest::WaitFor([&] { return status->currentIndex() == 0; }, 10000);
    statusAfter = status->currentIndex();
    noteAfter = Rs232SetupFind<QLabel>(w, CRS232Form::kDeviceNoteId)->text().toStdString();
    qttest::SaveScreenshot(w, "Rs232SetupDeviceGone");
    // Switching it on while the device is away is refused, named as the
    // other port texts name it.
    serialtest::OnNextBox([&](QWidget* box) {
      refused = qttest::DumpControlTree(box);
      if (auto* ok = box->findChild<QPushButton*>()) ok->click();
    });
    // The port number is still mapped to the vanished device, so opening fails and the box handler
    // registered above takes the message.
    Rs232SetupChoose(status, "On");
    // Runs what the choice has left in the event queue before the dialog is accepted.
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    static_cast<QDialog*>(w)->accept();
  });
  dlg.DoModal();
  EXPECT_EQ(title, "RS232 Setup - COM08 (" + r.dev.Link() + ")");
  EXPECT_EQ(statusBefore, 1);
  // Index 0 is Off and 1 is On, so the box went from On to Off without a choice by the user.
  EXPECT_EQ(statusAfter, 0);
  EXPECT_EQ(noteAfter,
            "Off: " + r.dev.Link() + " does not exist; the port opens again when it is back.");
  EXPECT_NE(refused.find("COM08 could not be opened"), std::string::npos) << refused;
}
