// The port monitor over pseudo-terminals: lines written to the device appear
// in the monitor of that port, detaching stops them, and the window keeps its
// placement under its title.
#include "serial/ui/PortMonitor.h"

#include <gtest/gtest.h>

#include <mutex>

#include "controls/AsciiListBox.h"
#include "controls/WindowPlacement.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/tests/PtyPort.h"
#include "testsupport/qt/QtTestSupport.h"

using ptytest::MapPort;
using ptytest::PtyDevice;

namespace {

// A port on a pseudo-terminal with its reader thread running.
struct PtyReader {
  PtyReader(unsigned n, const char* name) : dev(testenv::Root() + name) {
    MapPort(n, dev.Link());
    char section[8];
    snprintf(section, sizeof section, "COM%02u", n);
    CSettingsStore::WriteInt(section, "Status", 1);
    CSettingsStore::WriteInt(section, "Port Number", static_cast<int>(n));
    port.LoadPortSettings(n);
    thread.SetPort(&port);
    thread.SetLock(&lock);
    port.SetThread(&thread);
    thread.CreateThread();
    thread.ResumeThread();
  }
  ~PtyReader() {
    thread.Stop();
    port.SetThread(nullptr);
  }
  PtyDevice dev;
  CComPort port;
  std::mutex lock;
  CComsThread thread;
};

bool HasLine(CAsciiListBox* list, const std::string& text) {
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetText(i) == text) return true;
  return false;
}

}  // namespace

class PortMonitorTest : public ::testing::Test {
 public:
  void SetUp() override { ptytest::FreshSettings(); }
};

TEST_F(PortMonitorTest, TwoMonitorsShowTheirOwnPortAndDetachCleanly) {
  PtyReader a(3, "ttyA"), b(4, "ttyB");
  CPortMonitor monA, monB;
  ASSERT_EQ(monA.Create("COM 3 Monitor"), 1);
  ASSERT_EQ(monB.Create("COM 4 Monitor"), 1);
  EXPECT_TRUE(monA.isHidden());
  monA.SetData(&a.port, 0);
  monB.SetData(&b.port, 0);
  EXPECT_EQ(a.thread.m_nCallbacks.load(), 1u);
  monA.show();
  ASSERT_TRUE(a.dev.Send("$GPGGA,A*00\r\n"));
  ASSERT_TRUE(b.dev.Send("$GPGGA,B*00\r\n"));
  ASSERT_TRUE(qttest::WaitFor(
      [&] {
        return HasLine(monA.GetList(), "$GPGGA,A*00") && HasLine(monB.GetList(), "$GPGGA,B*00");
      },
      3000));
  EXPECT_FALSE(HasLine(monA.GetList(), "$GPGGA,B*00"));
  EXPECT_FALSE(HasLine(monB.GetList(), "$GPGGA,A*00"));

  // Raw mode in hexadecimal: every block read, byte by byte.
  monA.GetList()->SetMode(RDM_HEX);
  monA.SetData(&a.port, 1);
  ASSERT_TRUE(a.dev.Send("AB"));
  ASSERT_TRUE(qttest::WaitFor(
      [&] { return HasLine(monA.GetList(), "\u00AB$41\u00BB\u00AB$42\u00BB"); }, 3000));
  qttest::SaveScreenshot(&monA, "PortMonitor");

  // Detached from A: nothing more arrives there; B is unaffected.
  monA.SetData(nullptr, 0);
  EXPECT_EQ(a.thread.m_nCallbacks.load(), 0u);
  EXPECT_FALSE(a.port.HasListeners());
  EXPECT_TRUE(b.port.HasListeners());
  const int before = monA.GetList()->GetCount();
  ASSERT_TRUE(a.dev.Send("$GPGGA,late*00\r\n"));
  qttest::ProcessEvents(400);
  EXPECT_EQ(monA.GetList()->GetCount(), before);

  // Toggle twice leaves the window as it was; Hide hides.
  monA.Toggle();
  EXPECT_TRUE(monA.isHidden());
  monA.Toggle();
  EXPECT_TRUE(monA.isVisible());
  monA.Hide();
  EXPECT_TRUE(monA.isHidden());
}

TEST_F(PortMonitorTest, MonitorDestroyedWhileAttachedLetsTheReaderRunOn) {
  PtyReader a(5, "ttyC");
  {
    CPortMonitor mon;
    mon.Create("Doomed");
    mon.SetData(&a.port, 0);
    ASSERT_TRUE(a.dev.Send("$1*00\r\n"));
    // Destroyed with lines possibly queued: the queued calls are dropped.
  }
  EXPECT_FALSE(a.port.HasListeners());
  ASSERT_TRUE(a.dev.Send("$2*00\r\n$3*00\r\n"));
  qttest::ProcessEvents(300);
  std::string line;
  EXPECT_TRUE(qttest::WaitFor([&] { return a.port.GetNextLine(line, '\n') > 0; }, 2000));
}

TEST_F(PortMonitorTest, ClosingKeepsThePlacementUnderTheTitle) {
  CPortMonitor mon;
  mon.Create("NMEA/GPS Monitor");
  mon.resize(420, 260);
  mon.show();
  qttest::ProcessEvents(20);
  mon.close();
  EXPECT_TRUE(mon.isHidden());
  WindowPlacementDef p;
  ASSERT_TRUE(ParseWindowPlacement(
      CSettingsStore::GetString("NMEA_GPS Monitor", "Window Position", ""), &p));
  EXPECT_EQ(p.showCmd, 5u);
  EXPECT_EQ(p.right - p.left, 420);
  EXPECT_EQ(p.bottom - p.top, 260);

  CPortMonitor again;
  again.Create("NMEA/GPS Monitor");
  EXPECT_TRUE(again.isHidden());
  EXPECT_EQ(again.size(), QSize(420, 260));
}
