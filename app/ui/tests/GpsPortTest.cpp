// The GPS port as the user sets it and lives with it, through pseudo-terminals:
// a port added from the start-up question offered as the GPS port, the
// choice kept over a restart and named by the question, the port chosen on
// the Devices page, the silence of that port seen second by second until
// "No Position", a device that takes no data while the autopilot writes,
// and a line that makes the data path throw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <set>

#include "app/ui/MainFrame.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/tests/NavFrameFixture.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "instruments/ui/DeviceSettings.h"
#include "instruments/ui/OrukMonitor.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "platform/qt/PropertySheet.h"
#include "serial/ui/Rs232Setup.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

using namespace navframe;

namespace {

const char* const kFixes[] = {
    "$GPRMC,101500.00,A,5045.8040,N,00117.7660,W,5.2,045.0,131226,,,A*42\r\n"
    "$GPGGA,101500.00,5045.8040,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,*41\r\n",
    "$GPRMC,101501.00,A,5045.8050,N,00117.7650,W,5.2,045.0,131226,,,A*41\r\n"
    "$GPGGA,101501.00,5045.8050,N,00117.7650,W,1,08,0.9,12.0,M,47.3,M,,*42\r\n",
};

void GpsPortClick(QWidget* window, int id) {
  auto* button = window->findChild<QPushButton*>(QString::number(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

void Answer(CMessageBox* box, int id) {
  for (int i = 0; i < box->GetButtonCount(); ++i)
    if (box->GetButtonId(i) == id) {
      box->GetButton(i)->click();
      return;
    }
  ADD_FAILURE() << "no button " << id << " in " << box->GetText();
}

std::set<int> ButtonIds(CMessageBox* box) {
  std::set<int> ids;
  for (int i = 0; i < box->GetButtonCount(); ++i) ids.insert(box->GetButtonId(i));
  return ids;
}

// Answers the modal windows of the start-up as they come, by what they are,
// and keeps the texts of the message boxes. (Every look is a timer of its
// own: a timer is not run again inside its own handler, and the windows
// open inside one another.)
class CStartUpDriver {
 public:
  explicit CStartUpDriver(std::function<int(const std::string&)> answer,
                          std::string addedDevice = std::string())
      : m_answer(std::move(answer)), m_device(std::move(addedDevice)) {
    Arm();
  }
  std::vector<std::string> texts;

 private:
  void Arm() {
    QTimer::singleShot(20, &m_context, [this] { Step(); });
  }
  void Step() {
    Arm();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_done.count(modal)) return;
    if (auto* box = qobject_cast<CMessageBox*>(modal)) {
      m_done.insert(modal);
      texts.push_back(box->GetText());
      Answer(box, m_answer(box->GetText()));
    } else if (auto* add = qobject_cast<CAddPortDlg*>(modal)) {
      m_done.insert(modal);
      auto* device =
          add->findChild<CSerialDeviceComboBox*>(QString::number(CAddPortDlg::kDeviceId));
      ASSERT_NE(device, nullptr);
      device->setEditText(QString::fromStdString(m_device));
      m_added = true;
      GpsPortClick(add, IDOK);
    } else if (!m_added && !m_device.empty()) {
      // The port setup (the dialog or the sheet): "Add port" first.
      m_done.insert(modal);
      GpsPortClick(modal, kAddPortButtonId);
      m_done.erase(modal);
    } else {
      m_done.insert(modal);
      GpsPortClick(modal, IDOK);
    }
  }
  std::function<int(const std::string&)> m_answer;
  std::string m_device;
  bool m_added = false;
  std::set<QWidget*> m_done;
  QObject m_context;
};

// The machine's own serial devices get numbers out of the way, so the ports
// of the test are the lowest.
void MapMachineDevicesHigh() {
  unsigned n = 70;
  for (const std::string& device : serialline::FindSerialDevices()) MapPort(n++, device);
}

struct GpsPortFixture : NavFixture {
  void SetUp() override {
    NavFixture::SetUp();
    MapMachineDevicesHigh();
  }
  // The frame as the program makes it for the next start: the settings and
  // the console; no splash, terms or chart windows.
  void Restart() {
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    frame = nullptr;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    frame->resize(1000, 700);
    PrepareStartUp();
  }
  void PrepareStartUp() {
    frame->InstallFrameHooks();
    frame->m_startUpHooks.catalogueSplashAndTerms = {};
    frame->m_startUpHooks.chartWindows = [this] {
      frame->show();
      return 1;
    };
    frame->m_garminTransportForStartUp = [] { return std::unique_ptr<CGarminTransport>(); };
  }
};

}  // namespace

TEST_F(GpsPortFixture, PortAddedAtTheStartUpQuestionBecomesTheGpsPortAndStaysItAfterARestart) {
  // COM01, Off, is the GPS port the settings name; the GPS is on a device
  // that has no port yet.
  AddPort(1, 0);
  PtyDevice gps(testenv::Root() + "gps");
  PrepareStartUp();
  {
    CSettingsStore store;
    CSettingsStore::WriteInt("Comms Settings", "GPS Port", 1);
  }
  CStartUpDriver driver(
      [](const std::string& text) {
        // Comms Setup: yes; the new port for the GPS: yes; connect: not yet.
        return text.rfind("Do you want to connect", 0) == 0 ? IDNO : IDYES;
      },
      gps.Link());
  ASSERT_EQ(frame->StartUp(), 1);
  const std::string com02 = "COM02 (" + gps.Link() + ")";
  ASSERT_EQ(driver.texts.size(), 3u);
  EXPECT_EQ(driver.texts[0], "The GPS port COM01 (" + testenv::Root() +
                                 "tty1) is Off.\n\nDo you want to open Comms Setup now?");
  EXPECT_EQ(driver.texts[1], "Do you want to make " + com02 + " the GPS port?");
  EXPECT_EQ(driver.texts[2], "Do you want to connect to your GPS set on " + com02 + " now?");
  EXPECT_EQ(frame->Model().Gps().GetPortNo(), 2);
  ASSERT_NE(frame->Model().FindPortByNumber(2), nullptr);
  EXPECT_EQ(frame->Model().FindPortByNumber(2)->IsOpen(), 1);

  // The next start: the question names COM02 at once, with no detour.
  ASSERT_NO_FATAL_FAILURE(Restart());
  CStartUpDriver again([](const std::string&) { return IDNO; });
  ASSERT_EQ(frame->StartUp(), 1);
  EXPECT_EQ(frame->Model().Gps().GetPortNo(), 2);
  ASSERT_EQ(again.texts.size(), 1u);
  EXPECT_EQ(again.texts[0], "Do you want to connect to your GPS set on " + com02 + " now?");
}

TEST_F(GpsPortFixture, DevicesPageChoosesTheGpsPortAndASilentGpsIsSeenSecondBySecond) {
  PtyDevice* com01 = AddPort(1);
  PtyDevice* com02 = AddPort(2);
  (void)com01;
  CSettingsStore::WriteInt("COM02", "TimeoutInterval", 2);
  {
    CSettingsStore store;
    CSettingsStore::WriteInt("Comms Settings", "GPS Port", 1);
  }
  g_ProgramOptions.bDisplayConsoleBar = 1;
  PrepareStartUp();
  CStartUpDriver first([](const std::string&) { return IDNO; });
  ASSERT_EQ(frame->StartUp(), 1);
  // The monitors came with the frame, hidden.
  ASSERT_NE(frame->Devices().GetSentenceMonitor(), nullptr);
  EXPECT_FALSE(frame->Devices().GetSentenceMonitor()->isVisible());
  EXPECT_EQ(frame->Model().Gps().GetPortNo(), 1);

  // Tools > Devices: the GPS page lists the ports with their devices; COM02
  // is chosen; Test Port Settings opens the sentence monitor.
  auto* commands = new CVesselCommands(frame);
  (void)commands;
  std::vector<std::string> offered;
  bool monitorShown = false, monitorOwnedBySheet = false, monitorClosedByItsOk = false;
  qttest::OnNextModal([&](QWidget* w) {
    auto* port = w->findChild<QComboBox*>(QString::number(CGpsSettingsSnglPP::kPortId));
    ASSERT_NE(port, nullptr);
    for (int i = 0; i < port->count(); ++i) offered.push_back(port->itemText(i).toStdString());
    const int at = port->findData(2);
    ASSERT_GE(at, 0);
    port->setCurrentIndex(at);
    emit port->activated(at);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    qttest::SaveScreenshot(w, "zarn-devices-gps-port");
    QWidget* gpsPage = w->findChild<QWidget*>(QString::number(7023));
    ASSERT_NE(gpsPage, nullptr);
    GpsPortClick(gpsPage, 5374);
    monitorShown =
        qttest::WaitFor([&] { return frame->Devices().GetSentenceMonitor()->isVisible(); }, 10000);
    // The monitor belongs to the sheet while it is open, and its OK takes a
    // click as the window system gives it, although the sheet is modal.
    COrukMonitor* monitor = frame->Devices().GetSentenceMonitor();
    monitorOwnedBySheet = monitor->parentWidget() == w && monitor->isWindow();
    auto* ok = monitor->findChild<QPushButton*>("1");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(monitor->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      ok->mapTo(monitor, ok->rect().center()));
    monitorClosedByItsOk = qttest::WaitFor([&] { return !monitor->isVisible(); }, 10000);
    GpsPortClick(w, IDOK);
  });
  ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_DEVICES));
  ASSERT_GE(offered.size(), 2u);
  EXPECT_EQ(offered[0], "COM01 (" + testenv::Root() + "tty1)");
  EXPECT_EQ(offered[1], "COM02 (" + testenv::Root() + "tty2)");
  EXPECT_TRUE(monitorShown);
  EXPECT_TRUE(monitorOwnedBySheet);
  EXPECT_TRUE(monitorClosedByItsOk);
  // Back with the frame once the sheet has closed.
  EXPECT_EQ(frame->Devices().GetSentenceMonitor()->parentWidget(), frame);
  EXPECT_EQ(frame->Model().Gps().GetPortNo(), 2);
  EXPECT_EQ(frame->Model().GetGpsWatchedPort(), 2);

  // The next start asks about COM02; connecting there, fixes arrive.
  ASSERT_NO_FATAL_FAILURE(Restart());
  CStartUpDriver second([](const std::string&) { return IDYES; });
  ASSERT_EQ(frame->StartUp(), 1);
  ASSERT_EQ(second.texts.size(), 1u);
  EXPECT_EQ(second.texts[0],
            "Do you want to connect to your GPS set on COM02 (" + testenv::Root() + "tty2) now?");
  g_ProgramOptions.bDisplayConsoleBar = 1;
  frame->Bars().CreateFrameBars();
  CConsoleDlgBar* console = frame->Bars().GetConsoleBar();
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(console->IsCreated());
  ASSERT_TRUE(frame->Model().Gps().IsConnecting());
  // From here time steps by hand, a second at a time.
  ptytest::ManualClock clock;
  for (const char* fix : kFixes) ASSERT_TRUE(com02->Send(fix));
  ASSERT_TRUE(qttest::WaitFor([&] { return frame->Model().GetNewFixUpdates() >= 2; }, 10000));
  ASSERT_TRUE(frame->Model().Gps().IsActive());
  EXPECT_EQ(frame->Model().GetGpsWatchedPort(), 2);

  // Silence: the age counts on each second, then "No Position", the box
  // and dead reckoning.
  // Each second the reader looks at the silent port (its time-out message
  // is taken) and the clock timer's work is done.
  CComPort* port = frame->Model().FindPortByNumber(2);
  ASSERT_NE(port, nullptr);
  std::vector<std::string> ages;
  for (int second = 0; second < 10; ++second) {
    ASSERT_TRUE(Delivered(port));
    ClockTick(frame);
    const std::string age = console->GetAgeText();
    if (console->GetStatusText() == "No Position") break;
    if (ages.empty() || ages.back() != age) ages.push_back(age);
    clock.Advance(1000);
  }
  ASSERT_TRUE(qttest::WaitFor([&] { return console->GetStatusText() == "No Position"; }, 20000));
  std::vector<double> seconds;
  for (const std::string& age : ages) {
    double s = 0;
    if (std::sscanf(age.c_str(), "Position Age: %lf secs.", &s) == 1) seconds.push_back(s);
  }
  ASSERT_GE(seconds.size(), 3u) << testing::PrintToString(ages);
  for (size_t i = 1; i < seconds.size(); ++i) {
    EXPECT_GT(seconds[i], seconds[i - 1]) << testing::PrintToString(ages);
    EXPECT_LE(seconds[i] - seconds[i - 1], 1.5) << testing::PrintToString(ages);
  }
  // The fix is lost as soon as it is older than the port's 2 s time-out:
  // the last age shown before is the second before.
  EXPECT_GE(seconds.back(), 1.0) << testing::PrintToString(ages);
  EXPECT_LE(seconds.back(), 2.05) << testing::PrintToString(ages);
  EXPECT_TRUE(frame->Model().Vessel().IsAutoDRMode());
  EXPECT_EQ(console->GetStatusColour(), RGB(255, 0, 0));
  CMessageBox* box = frame->Boxes().GetBox(MB_NO_GPS_WARNING);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetText(),
            "No GPS signal is being received\nDo you want to keep trying?\n\nNo turns GPS mode "
            "off, releases the active route and clears the AIS and radar targets.");
  EXPECT_EQ(ButtonIds(box), (std::set<int>{IDYES, IDNO}));
  qttest::SaveScreenshot(frame, "zarn-console-gps-silent");

  // The fixes return: the box goes by itself, and so does dead reckoning.
  ASSERT_TRUE(com02->Send(kFixes[0]));
  ASSERT_TRUE(
      qttest::WaitFor([&] { return frame->Boxes().GetBox(MB_NO_GPS_WARNING) == nullptr; }, 10000));
  EXPECT_FALSE(frame->Model().IsNoSignalWarningRaised());
  EXPECT_FALSE(frame->Model().Vessel().IsAutoDRMode());
}

TEST_F(GpsPortFixture, NoSignalBoxYesKeepsTheGpsOnNoSwitchesItOff) {
  AddPort(3);
  frame->Model().Gps().SetPortNo(3);
  new CVesselCommands(frame);
  frame->Devices().StartPorts();
  CComPort* port = frame->Model().FindPortByNumber(3);
  ASSERT_NE(port, nullptr);
  const uintptr_t word = MAKEWPARAM(3, CComsThread::GetTimeoutMessage());
  for (int answer : {IDYES, IDNO}) {
    frame->Model().Vessel().SetActive(1);
    frame->Model().Gps().SetActive(true);
    // A ship in sight: No clears it, as the box says.
    frame->Model().Ais().Decode("!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42", 1);
    ASSERT_EQ(frame->Model().Ais().GetNoTargets(), 1);
    frame->OnSerialTimeout(word, reinterpret_cast<intptr_t>(port));
    CMessageBox* box = frame->Boxes().GetBox(MB_NO_GPS_WARNING);
    ASSERT_NE(box, nullptr) << answer;
    Answer(box, answer);
    ASSERT_TRUE(qttest::WaitFor([&] { return frame->Boxes().GetBox(MB_NO_GPS_WARNING) == nullptr; },
                                10000));
    EXPECT_FALSE(frame->Model().IsNoSignalWarningRaised());
    EXPECT_EQ(frame->Model().Gps().IsActive(), answer == IDYES) << answer;
    EXPECT_EQ(frame->Model().Ais().GetNoTargets(), answer == IDYES ? 1 : 0) << answer;
    frame->Model().Vessel().SetAutoDRMode(0);
  }
}

TEST_F(GpsPortFixture, AStalledDeviceNeverHoldsTheWindowWhileTheAutopilotWrites) {
  PtyDevice* dev = AddPort(4);
  frame->Model().Gps().SetPortNo(4);
  frame->Model().Vessel().SetActive(1);
  frame->Devices().StartPorts();
  CComPort* port = frame->Model().FindPortByNumber(4);
  ASSERT_NE(port, nullptr);
  CAutoPilot* autopilot = &frame->Model().AutoPilot();
  autopilot->SetOutputMode(1);  // on the GPS port
  autopilot->SetOutputInterval(0);
  // The device takes nothing more: its line is full.
  const std::string filler(4096, 'x');
  fcntl(dev->Slave(), F_SETFL, fcntl(dev->Slave(), F_GETFL) | O_NONBLOCK);
  // Until it takes nothing for a while: the driver moves what was written
  // on behind the writes.
  for (int quiet = 0; quiet < 10;) {
    if (write(dev->Slave(), filler.data(), filler.size()) > 0) {
      quiet = 0;
    } else {
      ++quiet;
      usleep(20000);
    }
  }
  double longest = 0;
  for (int i = 0; i < 25; ++i) {
    // The receiver's fix of each second.
    std::string fix =
        Format("$GPGGA,1015%02d.00,5045.8040,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,", i);
    COruk::AddCheckSum(fix);
    const auto start = std::chrono::steady_clock::now();
    frame->DispatchLine(fix, &frame->Model().Gps());
    longest = std::max(
        longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  // How long a line holds the window is the benchmark's business; shown
  // here for a look, never checked against the clock.
  std::printf("longest hold of the window by a line with autopilot output: %.2f ms\n", longest);
  // The port says once that its device takes no data, and goes on.
  ASSERT_TRUE(port->FlushWrites(CComPort::kWriteStallMs + 3000));
  EXPECT_NE(port->GetWriteNote().find("takes no data"), std::string::npos) << port->GetWriteNote();
  EXPECT_GT(port->GetDroppedByteCount(), 0u);
  int said = 0;
  for (const EventLogReport& r : reports) said += r.text.find("takes no data") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(frame->Model().GetNewFixUpdates(), 25);
}

TEST_F(GpsPortFixture, ALineThatThrowsIsReportedWithItsPortAndSkipped) {
  PtyDevice* dev = AddPort(5);
  frame->Model().Gps().SetPortNo(5);
  frame->Devices().StartPorts();
  int calls = 0;
  frame->m_updateConsole = [&](bool) {
    if (++calls == 1) throw std::runtime_error("console gone");
  };
  const std::string first = "$GPGGA,101500.00,5045.8040,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,*41";
  // The console shows the lines that came together once, after the last.
  ASSERT_TRUE(dev->Send(first + "\r\n"));
  ASSERT_TRUE(qttest::WaitFor([&] { return calls >= 1; }, 10000));
  ASSERT_TRUE(dev->Send(kFixes[1]));
  ASSERT_TRUE(qttest::WaitFor([&] { return calls >= 2; }, 10000));
  const std::string expected =
      "CMainFrame::OnSerialData() COM05: console gone; line skipped: " + first;
  int found = 0;
  for (const EventLogReport& r : reports) {
    if (r.text != expected) continue;
    ++found;
    EXPECT_EQ(r.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(r.eventId, 300u);
  }
  EXPECT_EQ(found, 1);
  frame->m_updateConsole = {};
}
