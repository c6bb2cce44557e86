// The waypoint database list: sorting, commands on the clicked row while
// sorted, removal with renumbering, activation, printing and the export to a
// scripted receiver over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <cfloat>

#include "controls/ListCtrl.h"
#include "dialogs/ui/DialogHooks.h"
#include "dialogs/ui/SortedList.h"
#include "dialogs/ui/WptListDlg.h"
#include "dialogs/ui/tests/DialogTestSupport.h"
#include "dialogs/ui/tests/FakeGpsReceiver.h"
#include "dialogs/ui/tests/TransferCancel.h"
#include "foundation/ProgramOptions.h"
#include "navigation/comms/ComPort.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"
#include "platform/qt/Printing.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr double kWptListDlgRad = 3.14159265358979323846 / 180.0;

void WptListDlgFill(CWaypointList& list, int n) {
  list.SetName("Solent");
  for (int i = 1; i <= n; ++i) {
    CWaypoint w;
    w.m_sName = Format("WP%d", i);
    w.m_Position = {(-1.0 - i / 60.0) * kWptListDlgRad,
                    (50.5 + ((i * 7) % 5 - 2) / 60.0) * kWptListDlgRad};
    list.Add(&w);
  }
}

std::string RowName(CWptListDlg& dlg, int row) { return dlg.List()->List()->GetItemText(row, 1); }

struct HookScope {
  std::vector<std::string> opened;
  HookScope() {
    tagPropertySheetHooks hooks;
    hooks.waypoint = [this](CWaypoint* w, char* changed, char*) {
      opened.push_back(w->m_sName);
      *changed = 0;
      return IDCANCEL;
    };
    SetPropertySheetHooks(hooks);
  }
  ~HookScope() { SetPropertySheetHooks({}); }
};

}  // namespace

TEST(WptListDlg, SortedByNameDescendingCommandsActOnTheClickedRow) {
  HookScope hooks;
  CWaypointList db;
  WptListDlgFill(db, 12);
  CRouteList routes;
  CVessel vessel;
  int sort = -2;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, &routes, &vessel, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  EXPECT_EQ(RowName(dlg, 0), "WP12");
  EXPECT_EQ(RowName(dlg, 11), "WP1");
  EXPECT_EQ(dlg.List()->List()->GetItemText(0, 0), "00012");
  EXPECT_EQ(dlg.List()->List()->GetSortArrowDirection(), -1);
  // No GPS port: Export To GPS disabled.
  EXPECT_FALSE(dlg.findChild<QPushButton*>("355")->isEnabled());
  qttest::SaveScreenshot(&dlg, "waypoint_list");
  ClearAllListItemStates(dlg.List()->List());
  SetListItemSelectedState(dlg.List()->List(), 2, true);
  dlg.OnProperties();
  EXPECT_EQ(hooks.opened, (std::vector<std::string>{"WP10"}));
  // Numbers: WP3 before WP12.
  dlg.List()->List()->columnClicked(1);
  EXPECT_EQ(RowName(dlg, 2), "WP3");
  EXPECT_EQ(RowName(dlg, 11), "WP12");
  // Latitude: the southern one first.
  dlg.List()->List()->columnClicked(2);
  EXPECT_LT(db.GetListItemAt(int(dlg.List()->Data(0)) + 1)->m_Position.y,
            db.GetListItemAt(int(dlg.List()->Data(11)) + 1)->m_Position.y);
  dlg.List()->List()->columnClicked(2);
  EXPECT_EQ(dlg.List()->Sort().Get(), -3);
  dlg.close();
  EXPECT_EQ(sort, -3);  // the user's choice goes back
}

TEST(WptListDlg, RemoveRenumbersResequencesAndSelectsTheRowAbove) {
  g_ProgramOptions.bAutoResequenceWaypointNames = 1;
  CWaypointList db;
  WptListDlgFill(db, 7);
  db.SetModified(false);
  int sort = 1;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, nullptr, nullptr, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  ClearAllListItemStates(dlg.List()->List());
  SetListItemSelectedState(dlg.List()->List(), 1, true);
  SetListItemSelectedState(dlg.List()->List(), 4, true);
  qttest::PressOnNextModal(IDYES);
  dlg.OnRemove();
  ASSERT_EQ(db.GetCount(), 5);
  EXPECT_TRUE(db.IsModified());
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(dlg.List()->List()->GetItemText(r, 0), Format("%05d", r + 1));
    EXPECT_EQ(RowName(dlg, r), Format("WP%d", r + 1));  // WP3 became WP2
  }
  EXPECT_EQ(dlg.List()->SelectedRows(), (std::vector<int>{0}));
}

TEST(WptListDlg, ActivateTakesOverFromTheFollowedRoute) {
  CWaypointList db;
  WptListDlgFill(db, 3);
  CRouteList routes;
  CRoute route;
  route.m_sName = "R1";
  route.AppendWaypoint(*db.GetListItemAt(1));
  route.AppendWaypoint(*db.GetListItemAt(2));
  routes.AddRoute(&route);
  const CRouteRunState followed = routes.RunStateOf(1);
  followed.Activate(1);
  routes.SetActiveRoute(1);
  CVessel vessel;
  vessel.SetActive(1);
  vessel.SetActiveRoute(followed);
  int sort = 1;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, &routes, &vessel, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  ClearAllListItemStates(dlg.List()->List());
  SetListItemSelectedState(dlg.List()->List(), 2, true);
  db.SetModified(false);
  routes.SetModified(false);
  dlg.OnActivate();
  EXPECT_EQ(routes.GetActiveRoute(), -1);
  EXPECT_FALSE(followed->IsActive());
  EXPECT_FALSE(followed->GetRouteWaypoint(1)->m_Waypoint.IsActive());
  EXPECT_EQ(vessel.GetActiveRoute(), nullptr);
  EXPECT_EQ(vessel.GetActiveWaypoint(), db.GetListItemAt(3));
  EXPECT_TRUE(db.GetListItemAt(3)->IsActive());
  EXPECT_EQ(dlg.findChild<QPushButton*>("1069")->text().toStdString(), "De-activate");
  dlg.OnActivate();
  EXPECT_EQ(vessel.GetActiveWaypoint(), nullptr);
  EXPECT_FALSE(db.GetListItemAt(3)->IsActive());
  // The files hold no activation: nothing to save.
  EXPECT_FALSE(db.IsModified());
  EXPECT_FALSE(routes.IsModified());
}

// A waypoint that lacks its latitude is refused with a word, and the route
// being followed stays followed.
TEST(WptListDlg, AWaypointWithoutAPositionIsNotActivated) {
  CWaypointList db;
  WptListDlgFill(db, 2);
  db.Edit(2)->m_Position.y = DBL_MAX;
  CRouteList routes;
  CRoute route;
  route.m_sName = "R1";
  route.AppendWaypoint(*db.GetListItemAt(1));
  routes.AddRoute(&route);
  const CRouteRunState followed = routes.RunStateOf(1);
  followed.SetActive(true);
  followed.SetActivePoint(1);
  routes.SetActiveRoute(1);
  CVessel vessel;
  vessel.SetActive(1);
  vessel.SetActiveRoute(followed);
  vessel.SetActiveWaypoint(followed->GetActiveWaypoint());
  int sort = 1;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, &routes, &vessel, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  ClearAllListItemStates(dlg.List()->List());
  SetListItemSelectedState(dlg.List()->List(), 1, true);
  std::string said;
  qttest::OnNextModal([&](QWidget* w) {
    if (auto* text = w->findChild<QLabel*>("1150")) said = text->text().toStdString();
    w->close();
  });
  dlg.OnActivate();
  EXPECT_EQ(said, "Cannot activate waypoint - \"WP2\". It has no position.");
  EXPECT_EQ(db.GetActiveNumber(), -1);
  EXPECT_FALSE(db.GetListItemAt(2)->IsActive());
  EXPECT_EQ(routes.GetActiveRoute(), 1);
  EXPECT_EQ(vessel.GetActiveRoute(), followed);
  EXPECT_EQ(vessel.GetActiveWaypoint(), &followed->GetRouteWaypoint(1)->m_Waypoint);
}

TEST(WptListDlg, PrintsTheDatabaseInDatabaseOrder) {
  CWaypointList db;
  WptListDlgFill(db, 4);
  int sort = -1;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, nullptr, nullptr, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  const std::string pdf = qttest::OutputDir() + "waypoint_list.pdf";
  auto printer = MakePdfPrinter(pdf);
  dlg.OnPrint(printer.get());
  FILE* f = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  pclose(f);
  const size_t a = text.find("WP1"), b = text.find("WP4");
  ASSERT_NE(a, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_NE(text.find("Waypoint Database Solent"), std::string::npos);
}

TEST(WptListDlg, ExportToAScriptedReceiver) {
  const std::string link = testenv::Root() + "gps-pty";
  FakeGpsReceiver receiver(link);
  ptytest::MapPort(5, link);
  ptytest::SwitchPortOn(5);
  CComPort port;
  port.LoadPortSettings(5);
  CGPS gps;
  gps.SetOutputMode(GPS_OUTPUT_MAGELLAN);
  // Generous waits: a loaded machine must not make a slow answer a failure.
  gps.SetHandshakeTimes(2.0, 10.0, 5.0);
  CWaypointList db;
  WptListDlgFill(db, 3);
  int sort = 1;
  {
    Opened<CWptListDlg> dlg;
    dlg.SetData(&db, nullptr, nullptr, &gps, &port, &sort, nullptr);
    ASSERT_TRUE(dlg.Open());
    for (int r = 0; r < 3; ++r) SetListItemSelectedState(dlg.List()->List(), r, true);
    dlg.OnExportToGps();
  }
  // The port was on, and is left so.
  EXPECT_EQ(port.IsOpen(), 1);
  EXPECT_EQ(port.GetStatus(), 1u);
  // Handshake on, the three waypoints, handshake off, in that order (the
  // receiver library repeats each handshake sentence and ends with "$$").
  std::string order;
  for (const std::string& l : receiver.Lines()) {
    const char k = l.rfind("$PMGNCMD,HANDON", 0) == 0    ? 'N'
                   : l.rfind("$PMGNCMD,HANDOFF", 0) == 0 ? 'F'
                   : l.rfind("$PMGNWPL", 0) == 0         ? 'W'
                                                         : '-';
    if (order.empty() || order.back() != k || k == 'W') order += k;
  }
  EXPECT_EQ(order, "NWWWF-") << receiver.Capture();
  // gpsbabel reads the capture back as Magellan data.
  const std::string capture = testenv::Root() + "capture.txt";
  {
    FILE* f = fopen(capture.c_str(), "wb");
    const std::string all = receiver.Capture();
    fwrite(all.data(), 1, all.size(), f);
    fclose(f);
  }
  FILE* p = popen(("gpsbabel -i magellan -f '" + capture + "' -o unicsv -F - 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string csv;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) csv.append(buf, n);
  pclose(p);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(csv.find(Format("WP%d", i)), std::string::npos) << csv;
  EXPECT_NE(csv.find("50.5"), std::string::npos) << csv;

  // A failed second waypoint: the error box, the port as it was, HANDOFF sent.
  FakeGpsReceiver failing(link + "2");
  ptytest::MapPort(6, link + "2");
  ptytest::SwitchPortOn(6);
  CComPort port2;
  port2.LoadPortSettings(6);
  failing.FailAt("$PMGNWPL", 2);
  gps.SetHandshakeTimes(2.0, 10.0, 1.0);  // the wrong answer is waited out
  {
    Opened<CWptListDlg> dlg;
    dlg.SetData(&db, nullptr, nullptr, &gps, &port2, &sort, nullptr);
    ASSERT_TRUE(dlg.Open());
    for (int r = 0; r < 3; ++r) SetListItemSelectedState(dlg.List()->List(), r, true);
    bool boxShown = false;
    qttest::OnNextModal([&](QWidget* w) {
      boxShown = true;
      static_cast<QWidget*>(w)->close();
    });
    dlg.OnExportToGps();
    EXPECT_TRUE(boxShown);
  }
  EXPECT_EQ(port2.IsOpen(), 1);
  EXPECT_EQ(port2.GetStatus(), 1u);
  const auto lines = failing.Lines();
  int wpl = 0;
  for (const auto& l : lines) wpl += l.rfind("$PMGNWPL", 0) == 0 ? 1 : 0;
  EXPECT_EQ(wpl, 2);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 16), "$PMGNCMD,HANDOFF");
}

TEST(WptListDlg, AddFromAnEmptyDatabaseSortsInAndSelectsTheNewRow) {
  tagPropertySheetHooks hooks;
  hooks.waypoint = [](CWaypoint* w, char* changed, char*) {
    w->m_Position = {-1.0 * kWptListDlgRad, 49.0 * kWptListDlgRad};
    *changed = 1;
    return IDOK;
  };
  SetPropertySheetHooks(hooks);
  CWaypointList db;
  db.SetModified(false);
  int sort = 3;  // latitude ascending
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, nullptr, nullptr, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());
  for (int id : {352, 1069, 198, 353, 355})
    EXPECT_FALSE(dlg.findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
  dlg.OnAdd();
  hooks.waypoint = [](CWaypoint* w, char* changed, char*) {
    w->m_Position = {-1.0 * kWptListDlgRad, 48.0 * kWptListDlgRad};
    *changed = 1;
    return IDOK;
  };
  SetPropertySheetHooks(hooks);
  dlg.OnAdd();
  SetPropertySheetHooks({});
  ASSERT_EQ(db.GetCount(), 2);
  EXPECT_EQ(db.GetListItemAt(2)->m_sName, "WP2");
  EXPECT_TRUE(db.IsModified());
  // The southern new one sorts first and is the one selected.
  EXPECT_EQ(RowName(dlg, 0), "WP2");
  EXPECT_EQ(dlg.List()->SelectedRows(), (std::vector<int>{0}));
  EXPECT_TRUE(dlg.findChild<QPushButton*>("353")->isEnabled());
  EXPECT_FALSE(dlg.findChild<QPushButton*>("355")->isEnabled());  // still no port
}

// The export's window can be cancelled, by its Cancel button and by the end
// of the session: the waypoint being sent goes out whole, no more follow,
// the receiver is told the transfer ends, no box says anything failed, and
// the window and the session's hold on the program go, the port stays on. A
// receiver that never answers is cancelled in the wait for its answer.
TEST(WptListDlg, TheExportIsCancelledByItsButtonOrTheSessionsEnd) {
  using namespace transfertest;
  CWaypointList db;
  WptListDlgFill(db, 3);
  int sort = 1;
  int round = 0;
  for (const bool silent : {false, true}) {
    for (const tagCancelWay& way : CancelWays()) {
      SCOPED_TRACE(std::string(way.how) + (silent ? ", silent receiver" : ""));
      ++round;
      CCancelRig rig("cancel-gps" + std::to_string(round), 20 + unsigned(round));
      rig.receiver.Silence(silent);
      bool cancelled = false, held = false;
      CPumpWatch watch([&](CModelessProgressBar* bar) {
        held = held || CSessionEndTask::Running() == 1;
        if (cancelled || !bar) return;
        // The second waypoint about to go; the silent receiver has the
        // handshake and is waited for.
        const bool now = silent ? Order(rig.receiver.Lines()) == "N"
                                : bar->GetText() == "Exporting Waypoint: 00002 WP2.";
        if (!now) return;
        cancelled = true;
        way.cancel(bar);
      });
      CBoxCatcher boxes;
      {
        Opened<CWptListDlg> dlg;
        dlg.SetData(&db, nullptr, nullptr, &rig.gps, &rig.port, &sort, nullptr);
        ASSERT_TRUE(dlg.Open());
        for (int r = 0; r < 3; ++r) SetListItemSelectedState(dlg.List()->List(), r, true);
        dlg.OnExportToGps();
      }
      EXPECT_TRUE(cancelled);
      EXPECT_TRUE(held);
      EXPECT_EQ(CSessionEndTask::Running(), 0);
      EXPECT_EQ(Bar(), nullptr);
      EXPECT_EQ(boxes.Shown(), std::vector<std::string>{});
      EXPECT_EQ(rig.port.IsOpen(), 1);
      // The silent receiver never took the handshake, so it is not ended.
      // Whatever the export sent is in front of the marker sent after it.
      std::vector<std::string> lines = rig.LinesThroughMarker();
      ASSERT_FALSE(lines.empty()) << rig.receiver.Capture();
      EXPECT_EQ(lines.back(), CCancelRig::kMarker) << rig.receiver.Capture();
      lines.pop_back();
      EXPECT_EQ(Order(lines), silent ? "N" : "NWF-") << rig.receiver.Capture();
    }
  }
}
