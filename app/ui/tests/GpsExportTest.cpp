// Export Database To GPS from the main frame to a receiver on a
// pseudo-terminal: the upload sentences arrive in order, the progress window
// tells each step, and the receiver's own lines that arrive meanwhile wait
// in their port and are all handled once the transfer is over.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/GpsExport.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/ProgramFrame.h"
#include "controls/ListCtrl.h"
#include "controls/ProgressBar.h"
#include "dialogs/ui/RteListDlg.h"
#include "dialogs/ui/SortedList.h"
#include "dialogs/ui/WptListDlg.h"
#include "dialogs/ui/tests/DialogTestSupport.h"
#include "dialogs/ui/tests/FakeGpsReceiver.h"
#include "foundation/AppServices.h"
#include "foundation/DateTime.h"
#include "navigation/comms/tests/PtyPort.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/SessionEnd.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

using ptytest::MapPort;
using ptytest::PtyDevice;

namespace {

// What the pump sees while the transfer waits.
struct PumpWatch {
  std::function<void()> onPump;
};
PumpWatch* g_watch = nullptr;

bool Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (g_watch && g_watch->onPump) g_watch->onPump();
  return true;
}

// Records the uploads as the navigation layer writes them.
struct Recorder : CGpsUploadPort {
  std::string bytes;
  int Write(const char* data, unsigned length) override {
    bytes.append(data, length);
    return int(length);
  }
  int Read(char*, unsigned) override { return 0; }
};

// The receiver's fixes: a short track of RMC sentences, one fix each.
std::string Checksummed(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}
std::string Fixes(int first, int count) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,1200%02d,A,4130.%03d,N,07120.000,W,5.0,90.0,120626,,,A",
                  i, 100 + i);
    out += Checksummed(body);
  }
  return out;
}

// Reads what the port sent up to and with the marker (as long as a hang
// allows). The marker went out after the export had returned, so anything
// the export sent comes before it.
std::string ReceiveThrough(PtyDevice* dev, const std::string& marker) {
  std::string got;
  while (got.find(marker) == std::string::npos) {
    const std::string more = dev->Receive(1, 10000);
    if (more.empty()) break;
    got += more;
  }
  return got;
}

struct ExportFixture : ::testing::Test {
  void SetUp() override {
    ptytest::FreshSettings();
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    frame->SetMenu(CFrameCommands::DatabaseMenus());
    new CFrameCommands(frame);
    frame->resize(900, 600);
    frame->show();
    CWaypointList* list = &ProgramLists().waypoints;
    list->DeleteAllListItems();
    list->SetName("Bay");
    const char* names[] = {"Castle Hill", "Dumpling", "Rose Island"};
    for (int i = 0; i < 3; ++i) {
      CWaypoint w;
      w.m_sName = names[i];
      w.m_Position = {-71.35 * M_PI / 180 + 0.001 * i, 41.48 * M_PI / 180};
      list->Add(&w);
    }
    SetMessagePumpFunction(&Pump);
  }
  void TearDown() override {
    SetMessagePumpFunction(nullptr);
    g_watch = nullptr;
    frame->Devices().StopPorts();
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().waypoints.SetName("");
    ProgramLists().waypoints.SetModified(false);
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  PtyDevice* AddPort(unsigned n) {
    device = std::make_unique<PtyDevice>(testenv::Root() + "gps" + std::to_string(n));
    MapPort(n, device->Link());
    char section[8];
    std::snprintf(section, sizeof section, "COM%02u", n);
    CSettingsStore::WriteInt(section, "Status", 1);
    CSettingsStore::WriteInt(section, "Port Number", int(n));
    return device.get();
  }
  static CModelessProgressBar* Bar() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* bar = dynamic_cast<CModelessProgressBar*>(w); bar && bar->isVisible()) return bar;
    return nullptr;
  }

  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  std::unique_ptr<PtyDevice> device;
};

}  // namespace

TEST_F(ExportFixture, UploadsEveryWaypointAndHandlesTheLinesThatCameMeanwhileAfterwards) {
  PtyDevice* dev = AddPort(51);
  frame->Model().Gps().SetPortNo(51);
  frame->Devices().StartPorts();
  CComPort* port = frame->GetGpsPort();
  ASSERT_NE(port, nullptr);
  // Fixes the receiver sent just before the command: their messages are
  // still waiting when the transfer starts.
  ASSERT_TRUE(dev->Send(Fixes(0, 4)));
  const unsigned sent = unsigned(Fixes(0, 4).size());
  ASSERT_TRUE(ptytest::WaitUntil([&] { return port->GetLineQueueCount() >= sent - 8; }, 10000))
      << port->GetLineQueueCount();
  const int before = frame->Model().GetNewFixUpdates();

  std::vector<std::string> texts;
  std::string title;
  int fixesDuring = 0;
  bool sentMore = false, inputReachedFrame = false, inputSent = false;
  struct Spy : QObject {
    bool* seen;
    explicit Spy(bool* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) *seen = true;
      return false;
    }
  } spy(&inputReachedFrame);
  frame->installEventFilter(&spy);
  PumpWatch watch;
  watch.onPump = [&] {
    CModelessProgressBar* bar = Bar();
    if (!bar) return;
    title = bar->windowTitle().toStdString();
    const std::string text = bar->GetText();
    if (texts.empty() || texts.back() != text) texts.push_back(text);
    fixesDuring = std::max(fixesDuring, frame->Model().GetNewFixUpdates() - before);
    if (!sentMore && texts.size() >= 2) {
      // More fixes while the waypoints go out.
      sentMore = true;
      dev->Send(Fixes(10, 6));
    }
    if (!inputSent) {
      inputSent = true;
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(frame, &press);
    }
  };
  g_watch = &watch;
  ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINTS_TO_GPS));
  g_watch = nullptr;
  frame->removeEventFilter(&spy);

  // The sentences, as the navigation layer makes them for waypoints 1..3.
  Recorder expected;
  CGPS gps;
  for (int i = 1; i <= 3; ++i) {
    CWaypoint w(*ProgramLists().waypoints.GetListItemAt(i));
    gps.UploadWaypoint(&expected, &w, i, 0);
  }
  ASSERT_NE(expected.bytes.find("$GPWPL,"), std::string::npos);
  EXPECT_EQ(dev->Receive(expected.bytes.size(), 10000), expected.bytes);

  EXPECT_EQ(title, "Exporting Waypoints Please Wait...");
  EXPECT_EQ(texts, (std::vector<std::string>{"Initialising GPS for waypoint transfer...",
                                             "Exporting Waypoint: 00001 Castle Hill.",
                                             "Exporting Waypoint: 00002 Dumpling.",
                                             "Exporting Waypoint: 00003 Rose Island."}));
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_TRUE(sentMore);
  EXPECT_EQ(fixesDuring, 0);  // held off
  EXPECT_FALSE(inputReachedFrame);
  // Afterwards every fix is handled, none lost and none twice: a fix sent
  // after them all is handled as the eleventh.
  EXPECT_TRUE(
      qttest::WaitFor([&] { return frame->Model().GetNewFixUpdates() - before >= 10; }, 10000));
  ASSERT_TRUE(dev->Send(Fixes(16, 1)));
  EXPECT_TRUE(
      qttest::WaitFor([&] { return frame->Model().GetNewFixUpdates() - before >= 11; }, 10000));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(frame->Model().GetNewFixUpdates() - before, 11);
  EXPECT_EQ(port->GetLineQueueCount(), 0u);
}

// The transfer's window can be cancelled, by its Cancel button (which takes
// the click while the program's other windows take none) and by the end of
// the session: the waypoint being sent goes out whole, no more follow, no
// box says anything failed, and the window and the session's hold on the
// program go.
TEST_F(ExportFixture, TheTransferIsCancelledByItsButtonOrTheSessionsEnd) {
  PtyDevice* dev = AddPort(53);
  frame->Model().Gps().SetPortNo(53);
  frame->Devices().StartPorts();
  ASSERT_NE(frame->GetGpsPort(), nullptr);
  const struct {
    const char* how;
    std::function<void(CModelessProgressBar*)> cancel;
  } ways[] = {
      {"Cancel button",
       [](CModelessProgressBar* bar) {
         QPushButton* button = bar->GetCancelButton();
         ASSERT_NE(button, nullptr);
         ASSERT_TRUE(button->isVisible());
         qttest::ClickWithMouse(button);
       }},
      // What the session's end does first with every window and loop.
      {"session end", [](CModelessProgressBar*) { CSessionEndNotifier::EndPopupsAndModalLoops(); }},
  };
  Recorder first;
  CGPS gps;
  CWaypoint w(*ProgramLists().waypoints.GetListItemAt(1));
  gps.UploadWaypoint(&first, &w, 1, 0);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    bool cancelled = false, running = false;
    PumpWatch watch;
    watch.onPump = [&] {
      CModelessProgressBar* bar = Bar();
      running = running || CSessionEndTask::Running() == 1;
      if (cancelled || !bar || bar->GetText() != "Exporting Waypoint: 00002 Dumpling.") return;
      cancelled = true;
      way.cancel(bar);
    };
    g_watch = &watch;
    bool boxShown = false;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        boxShown = true;
        box->close();
      }
    });
    boxes.start(5);
    EXPECT_EQ(ExportWaypointsToGps(frame, &ProgramLists().waypoints), GPS_UPLOAD_CANCELLED);
    boxes.stop();
    g_watch = nullptr;
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(running);
    EXPECT_EQ(CSessionEndTask::Running(), 0);
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(Bar(), nullptr);
    // The first waypoint whole, and nothing after it: a line the frame's
    // GPS port sends now, behind whatever the export queued there, follows
    // it directly.
    const std::string marker = std::string("$PZRNT,") + way.how + "\r\n";
    ASSERT_EQ(frame->GetGpsPort()->Write(marker.data(), unsigned(marker.size())),
              int(marker.size()));
    EXPECT_EQ(ReceiveThrough(dev, marker), first.bytes + marker);
  }
}

TEST_F(ExportFixture, NoPortOrNoWaypointsSendsNothing) {
  // No port of the GPS's number: said so.
  frame->Model().Gps().SetPortNo(77);
  std::string text;
  qttest::OnNextModal([&](QWidget* box) {
    if (auto* label = FindControl<QLabel>(box, 1150)) text = label->text().toStdString();
    FindControl<QPushButton>(box, IDOK)->click();
  });
  ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINTS_TO_GPS));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(text,
            "There is a communications problem with the GPS.\nPlease check your interface cable "
            "and port settings, before trying again.");
  // The GPS's port switched Off: said so, and nothing sent through it.
  PtyDevice* dev = AddPort(52);
  CSettingsStore::WriteInt("COM52", "Status", 0);
  frame->Model().Gps().SetPortNo(52);
  frame->Devices().StartPorts();
  ASSERT_NE(frame->GetGpsPort(), nullptr);
  ASSERT_EQ(frame->GetGpsPort()->GetStatus(), 0u);
  text.clear();
  qttest::OnNextModal([&](QWidget* box) {
    if (auto* label = FindControl<QLabel>(box, 1150)) text = label->text().toStdString();
    FindControl<QPushButton>(box, IDOK)->click();
  });
  ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINTS_TO_GPS));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_NE(text.find("is Off"), std::string::npos) << text;
  EXPECT_NE(text.find("No waypoints were sent"), std::string::npos) << text;
  EXPECT_EQ(frame->GetGpsPort()->GetStatus(), 0u);
  // An export that opened the port anyway would have sent through it and,
  // as every export does, waited for the port's writer before closing it
  // again: what it sent is in the line by now. The port is closed and
  // carries nothing, so the marker goes into its side of the line directly
  // and comes after all of that. (No line end: a line the port never opened
  // is not raw.)
  const std::string marker = "$PZRNT,OFF";
  ASSERT_EQ(write(dev->Slave(), marker.data(), marker.size()), ssize_t(marker.size()));
  EXPECT_EQ(ReceiveThrough(dev, marker), marker);
  // No waypoints: nothing at all, not even a box.
  ProgramLists().waypoints.DeleteAllListItems();
  EXPECT_EQ(ExportWaypointsToGps(frame, &ProgramLists().waypoints), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every Export To GPS follows one rule, the menu's Export Database To GPS,
// the waypoint list's and the route list's alike: a GPS port switched Off,
// or a GPS input that takes no uploads (the AIS receiver's own-ship reports,
// the Garmin USB receiver), is refused in words before any progress shows,
// and nothing goes out; with sentences on a port that is on, the waypoints
// (and the route) go out.
TEST_F(ExportFixture, EveryExportPathRefusesInWordsOrSends) {
  PtyDevice* dev = AddPort(54);
  CGPS& gps = frame->Model().Gps();
  gps.SetPortNo(54);
  gps.SetOutputMode(GPS_OUTPUT_ORUK_0183);
  frame->Devices().StartPorts();
  CComPort* port = frame->GetGpsPort();
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(port->IsOpen(), 1);
  CRouteList routes;
  {
    CRoute route;
    route.m_sName = "Harbour";
    for (int i = 1; i <= 2; ++i) {
      CWaypoint w;
      w.m_sName = Format("Harbour.WP%d", i);
      w.m_Position = {-71.33 * M_PI / 180, (41.47 + 0.01 * i) * M_PI / 180};
      route.AppendWaypoint(w);
    }
    routes.AddRoute(&route);
  }
  int sort = 1;
  const struct {
    const char* name;
    std::function<void()> run;
    int waypoints;  // $GPWPL sentences sent
    int routes;     // $GPRTE sentences sent
    const char* offWords;
  } paths[] = {
      {"Export Database To GPS",
       [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINTS_TO_GPS)); }, 3, 0,
       "No waypoints were sent. Switch the port on in Tools > Comms Setup and export again."},
      {"waypoint list",
       [&] {
         Opened<CWptListDlg> dlg;
         dlg.SetData(&ProgramLists().waypoints, &routes, nullptr, &gps, port, &sort, nullptr);
         ASSERT_TRUE(dlg.Open());
         for (int r = 0; r < 3; ++r) SetListItemSelectedState(dlg.List()->List(), r, true);
         dlg.OnExportToGps();
       },
       3, 0, "No waypoints were sent. Switch the port on in Tools > Comms Setup and export again."},
      {"route list",
       [&] {
         Opened<CRteListDlg> dlg;
         dlg.SetData(&routes, nullptr, &ProgramLists().waypoints, nullptr, nullptr, &gps, port,
                     &sort, nullptr);
         ASSERT_TRUE(dlg.Open());
         SetListItemSelectedState(dlg.List()->List(), 0, true);
         dlg.OnExportToGps();
       },
       2, 1, "No route was sent. Switch the port on in Tools > Comms Setup and export again."},
  };
  const struct {
    const char* name;
    enumGpsInputMode input;
    unsigned status;
    const char* words;  // null: sent
  } cases[] = {
      {"port Off", GPS_INPUT_SENTENCES, 0, "The GPS port COM54 ("},
      {"AIS input", GPS_INPUT_AIS, 1, "Nothing was sent: the GPS input is the AIS receiver."},
      {"Garmin input", GPS_INPUT_GARMIN_USB, 1,
       "Nothing was sent: the GPS input is the Garmin USB receiver."},
      {"sentences", GPS_INPUT_SENTENCES, 1, nullptr},
  };
  int round = 0;
  for (const auto& path : paths) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(path.name) + ", " + c.name);
      gps.SetGpsInputMode(c.input);
      port->SetStatus(c.status);
      ASSERT_EQ(port->IsOpen(), c.status == 1 ? 1 : 0);
      // Every box that shows is read and closed; a progress window seen
      // meanwhile is noted.
      std::vector<std::string> boxes;
      bool progress = false;
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        progress = progress || Bar() != nullptr;
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        if (auto* label = FindControl<QLabel>(box, 1150))
          boxes.push_back(label->text().toStdString());
        if (&path == &paths[0]) qttest::SaveScreenshot(box, Format("gps_export_refused_%d", round));
        box->close();
      });
      watch.start(5);
      PumpWatch pumps;
      pumps.onPump = [&] { progress = progress || Bar() != nullptr; };
      g_watch = &pumps;
      path.run();
      g_watch = nullptr;
      watch.stop();
      // What the export sent is in front of a marker sent after it: through
      // the port when it is on, straight into the port's side of the line
      // when it is Off (an export that opened it anyway would have waited
      // for the port's writer before closing it again).
      const std::string marker = Format("$PZRNT,%d\r\n", ++round);
      if (c.status == 1) {
        ASSERT_EQ(port->Write(marker.data(), unsigned(marker.size())), int(marker.size()));
        ASSERT_TRUE(port->FlushWrites(10000));
      } else {
        ASSERT_EQ(write(dev->Slave(), marker.data(), marker.size()), ssize_t(marker.size()));
      }
      const std::string got = ReceiveThrough(dev, marker);
      ASSERT_NE(got.find(marker), std::string::npos) << got;
      const auto count = [&got](const char* what) {
        int n = 0;
        for (size_t at = got.find(what); at != std::string::npos; at = got.find(what, at + 1)) ++n;
        return n;
      };
      if (c.words) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.words), std::string::npos) << boxes[0];
        if (c.status == 0) {
          EXPECT_NE(boxes[0].find(path.offWords), std::string::npos) << boxes[0];
        }
        EXPECT_FALSE(progress);
        EXPECT_EQ(got, marker);
      } else {
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_TRUE(progress);
        EXPECT_EQ(count("$GPWPL,"), path.waypoints) << got;
        EXPECT_EQ(count("$GPRTE,"), path.routes) << got;
      }
      // The port as the user left it.
      EXPECT_EQ(port->GetStatus(), c.status);
    }
  }
  gps.SetGpsInputMode(GPS_INPUT_SENTENCES);
}

// Export Database To GPS to a Magellan receiver that answers every sentence
// at once, on the GPS port that an AIS receiver shares, with the port's
// reader running as the program runs it: every waypoint goes out
// acknowledged, no box says anything failed, and the AIS lines that came
// meanwhile are all handled once the transfer is over.
TEST_F(ExportFixture, MagellanExportBesideAisTrafficSendsEveryWaypoint) {
  const std::string link = testenv::Root() + "gps-magellan-ais";
  FakeGpsReceiver receiver(link);
  MapPort(55, link);
  CSettingsStore::WriteInt("COM55", "Status", 1);
  CSettingsStore::WriteInt("COM55", "Port Number", 55);
  CWaypointList* list = &ProgramLists().waypoints;
  for (int i = 4; i <= 13; ++i) {
    CWaypoint w;
    w.m_sName = Format("Mark %d", i);
    w.m_Position = {(-71.35 + i / 600.0) * M_PI / 180, (41.45 + i / 600.0) * M_PI / 180};
    list->Add(&w);
  }
  ASSERT_EQ(list->GetCount(), 13);
  CGPS& gps = frame->Model().Gps();
  gps.SetPortNo(55);
  gps.SetOutputMode(GPS_OUTPUT_MAGELLAN);
  // The receiver answers at once: these limits only guard against a hang.
  gps.SetHandshakeTimes(10.0, 30.0, 10.0);
  frame->Devices().StartPorts();
  CComPort* port = frame->GetGpsPort();
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(port->IsOpen(), 1);
  const int targetsBefore = frame->Model().Ais().GetNoTargets();
  receiver.Traffic("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n");

  bool shot = false;
  std::vector<std::string> boxes;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      if (auto* label = FindControl<QLabel>(box, 1150))
        boxes.push_back(label->text().toStdString());
      box->close();
    }
  });
  watch.start(5);
  PumpWatch pumps;
  pumps.onPump = [&] {
    CModelessProgressBar* bar = Bar();
    if (shot || !bar || bar->GetText() != "Exporting Waypoint: 00013 Mark 13.") return;
    shot = true;
    qttest::SaveScreenshot(bar, "magellan_export_beside_ais");
  };
  g_watch = &pumps;
  ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINTS_TO_GPS));
  g_watch = nullptr;
  watch.stop();
  receiver.Traffic("");

  EXPECT_TRUE(shot);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  std::vector<std::string> wpl;
  for (const std::string& l : receiver.Lines())
    if (l.rfind("$PMGNWPL,", 0) == 0) wpl.push_back(l);
  ASSERT_EQ(wpl.size(), 13u) << receiver.Capture();
  EXPECT_NE(wpl.back().find("MARK 1"), std::string::npos) << wpl.back();
  // Once the transfer is over the frame handles what came meanwhile: the
  // AIS receiver's vessel is a target, and the port's queue empties.
  EXPECT_TRUE(qttest::WaitFor(
      [&] {
        return frame->Model().Ais().GetNoTargets() > targetsBefore &&
               port->GetLineQueueCount() == 0;
      },
      10000));
}
