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
#include "serial/ui/ReceivedLines.h"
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

// Waits until the reader has framed a line holding text (the lines before it
// are taken from the port on the way) and has ended the pass that framed it:
// every listener call for it is over by then.
bool ReaderHasFramed(PtyReader& reader, const std::string& text) {
  std::string line;
  auto framed = [&] {
    while (reader.port.GetNextLine(line, '\n') > 0)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  if (!qttest::WaitFor(framed, 10000)) return false;
  const uint64_t passes = reader.thread.GetPassCount();
  return qttest::WaitFor([&] { return reader.thread.GetPassCount() > passes; }, 10000);
}

// The queue between the port's reader and the monitor's list.
CReceivedLines* ReceivedOf(CPortMonitor& monitor) {
  for (QObject* child : monitor.children())
    if (auto* received = dynamic_cast<CReceivedLines*>(child)) return received;
  return nullptr;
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
      10000));
  EXPECT_FALSE(HasLine(monA.GetList(), "$GPGGA,B*00"));
  EXPECT_FALSE(HasLine(monB.GetList(), "$GPGGA,A*00"));

  // Raw mode in hexadecimal: every block read, byte by byte.
  monA.GetList()->SetMode(RDM_HEX);
  monA.SetData(&a.port, 1);
  ASSERT_TRUE(a.dev.Send("AB"));
  ASSERT_TRUE(qttest::WaitFor(
      [&] { return HasLine(monA.GetList(), "\u00AB$41\u00BB\u00AB$42\u00BB"); }, 10000));
  qttest::SaveScreenshot(&monA, "PortMonitor");

  // Detached from A: nothing more arrives there; B is unaffected.
  monA.SetData(nullptr, 0);
  EXPECT_EQ(a.thread.m_nCallbacks.load(), 0u);
  EXPECT_FALSE(a.port.HasListeners());
  EXPECT_TRUE(b.port.HasListeners());
  const int before = monA.GetList()->GetCount();
  ASSERT_TRUE(a.dev.Send("$GPGGA,late*00\r\n"));
  // The reader frames the line and ends the pass that read it: a listener
  // still attached would have queued it by then, and the queue would hold it
  // or have handed it to the list.
  ASSERT_TRUE(ReaderHasFramed(a, "late"));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CReceivedLines* received = ReceivedOf(monA);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->Pending(), 0u);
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
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_TRUE(a.dev.Send("$2*00\r\n$3*00\r\n"));
  EXPECT_TRUE(ReaderHasFramed(a, "$3*00"));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

TEST_F(PortMonitorTest, ClosingKeepsThePlacementUnderTheTitle) {
  CPortMonitor mon;
  mon.Create("NMEA/GPS Monitor");
  mon.resize(420, 260);
  mon.show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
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
