// The frame's devices as a part of their own: made with a plain window and a
// program model, no main frame. The port readers post to the window they are
// given and end with the part; the ports a device may choose from, the ARPA
// port chosen and stored at once, and the connect step's hook.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ProgramModel.h"
#include "app/ui/FrameDevices.h"
#include "foundation/SettingsStore.h"
#include "instruments/ui/OrukMonitor.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "navigation/comms/tests/PtyPort.h"
#include "navigation/objects/GarminThread.h"
#include "platform/core/Messages.h"
#include "platform/qt/Wnd.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

using ptytest::MapPort;
using ptytest::PtyDevice;

// The window the part is made with: it counts the port readers' data
// messages.
class CCountingWindow : public QWidget, public CWnd {
 public:
  CCountingWindow() {
    OnMessage(CComsThread::GetDataMessage(), [this](uintptr_t, intptr_t) {
      ++dataMessages;
      return 0;
    });
    OnMessage(m_marker, [this](uintptr_t, intptr_t) {
      ++m_markers;
      return 0;
    });
  }
  QWidget* GetWidget() const override { return const_cast<CCountingWindow*>(this); }
  // Posts a marker and waits for it: messages arrive in the order they were
  // posted, so every message posted before it has been handled.
  bool Flush() {
    const int want = m_markers + 1;
    PostMessage(m_marker, 0, 0);
    return qttest::WaitFor([&] { return m_markers >= want; }, 10000);
  }
  int dataMessages = 0;

 private:
  const uint32_t m_marker = RegisterWindowMessage("ZARN_TEST_DEVICES_MARKER");
  int m_markers = 0;
};

// A Garmin receiver that starts its session and then sends nothing.
class CQuietGarmin : public CGarminTransport {
 public:
  bool Open() override { return true; }
  void Close() override {}
  uint32_t GetPacketSize() override { return 64; }
  int ReadInterrupt(uint8_t*, size_t) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
  }
  int ReadBulk(uint8_t*, size_t) override { return 0; }
  bool Write(const uint8_t*, size_t) override { return true; }
};

struct FrameDevices : ::testing::Test {
  // The machine's own serial devices get numbers from 70 on, out of the
  // way of the test's ports.
  void SetUp() override {
    ptytest::FreshSettings();
    unsigned n = 70;
    for (const std::string& device : serialline::FindSerialDevices()) MapPort(n++, device);
  }
  // Port n on a pseudo-terminal, on (status 1) or Off (0).
  void AddPort(unsigned n, int status) {
    auto dev = std::make_unique<PtyDevice>(testenv::Root() + "tty" + std::to_string(n));
    MapPort(n, dev->Link());
    const std::string section = "COM" + std::to_string(n);
    CSettingsStore::WriteInt(section.c_str(), "Status", status);
    CSettingsStore::WriteInt(section.c_str(), "Port Number", int(n));
    devices.push_back(std::move(dev));
  }
  std::vector<std::unique_ptr<PtyDevice>> devices;
};

}  // namespace

TEST_F(FrameDevices, ReadersPostToTheWindowTheyAreGivenAndEndWithThePart) {
  AddPort(41, 1);
  CProgramModel model;
  model.Ports().CreatePorts();
  ASSERT_NE(model.FindPortByNumber(41), nullptr);
  CCountingWindow window;
  auto part = std::make_unique<CFrameDevices>(&window, model, CFrameDevices::tagHooks{});
  part->CreateMonitors();
  ASSERT_NE(part->GetSentenceMonitor(), nullptr);
  EXPECT_EQ(part->GetSentenceMonitor()->parentWidget(), &window);
  part->StartPorts();
  ASSERT_TRUE(part->StartGarminThread(std::make_unique<CQuietGarmin>()));
  ASSERT_TRUE(part->StartActiveWaypointThread(20));

  ASSERT_TRUE(devices[0]->Send("$GPHDT,12.0,T*0C\r\n"));
  ASSERT_TRUE(qttest::WaitFor([&] { return window.dataMessages > 0; }, 10000));

  // The part goes with its threads running: they are stopped and joined,
  // and nothing more reaches the window it was made with.
  part.reset();
  ASSERT_TRUE(window.Flush());  // what the readers posted before they were joined
  const int before = window.dataMessages;
  // No reader is left: the sentences reach the port and stay there unread.
  const std::string more = "$GPHDT,13.0,T*0D\r\n$GPHDT,14.0,T*0A\r\n";
  ASSERT_TRUE(devices[0]->Send(more));
  ASSERT_TRUE(qttest::WaitFor([&] { return devices[0]->Unread() == more.size(); }, 10000))
      << devices[0]->Unread();
  ASSERT_TRUE(window.Flush());
  EXPECT_EQ(window.dataMessages, before);
}

TEST_F(FrameDevices, PortChoicesArpaPortAndConnectWithoutAFrame) {
  AddPort(41, 1);
  AddPort(42, 0);
  CProgramModel model;
  model.Ports().CreatePorts();
  CCountingWindow window;
  int connecting = 0;
  CFrameDevices part(&window, model, {.connecting = [&] { ++connecting; }});

  // Every port of the set; the device's own port after them when it is not
  // one of them.
  struct Row {
    int devicePort;
    std::vector<int> numbers;
  };
  const Row rows[] = {{0, {41, 42}}, {42, {41, 42}}, {47, {41, 42, 47}}};
  for (const Row& row : rows) {
    std::vector<int> numbers;
    const auto choices = part.GetPortChoices(row.devicePort);
    for (const auto& [number, text] : choices)
      if (number < 70) numbers.push_back(number);
    EXPECT_EQ(numbers, row.numbers) << row.devicePort;
    EXPECT_EQ(choices.back().first == 47, row.devicePort == 47) << row.devicePort;
  }
  EXPECT_EQ(part.GetPortChoices(47).back().second, "COM47");

  // The ARPA on the port that is Off: stored at once and switched on.
  part.SetArpaPort(42);
  EXPECT_EQ(model.Arpa().GetPortNo(), 42);
  EXPECT_EQ(CSettingsStore::GetInt("Comms Settings", "ARPA Port", 0), 42);
  ASSERT_NE(model.FindPortByNumber(42), nullptr);
  EXPECT_EQ(model.FindPortByNumber(42)->GetStatus(), 1);
  // No port chosen: the current port's problem, nothing changed.
  EXPECT_EQ(part.SetArpaPort(0), part.GetDevicePortProblem("ARPA", 42));
  EXPECT_EQ(model.Arpa().GetPortNo(), 42);

  // Connecting runs the frame's hook once and the GPS waits for data.
  part.ConnectGps();
  EXPECT_EQ(connecting, 1);
  EXPECT_TRUE(model.Gps().IsConnecting());
}
