// The frame's vessel, GPS, bearing line, device and options commands, run
// through the command chain with their boxes and sheets answered by the
// test; the vessel modes; the menus they add.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <fstream>

#include "app/FrameBars.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "console/ConsoleOptions.h"
#include "console/ui/ConsoleDlgBar.h"
#include "instruments/ui/SatInfoDlg.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "serial/ui/Rs232Setup.h"
#include "widgets/ExtToolBar.h"

namespace {

struct VesselFixture : ChartWindowFixture {
  void SetUp() override {
    savedOptions = g_ProgramOptions;
    ChartWindowFixture::SetUp();
    frame->SetMenu(BuildProgramMenu({}));
    commands = new CVesselCommands(frame);
    frame->Model().m_drClockForTest = [] { return 800000000.0; };
    ClearLists();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  void TearDown() override {
    ClearLists();
    ChartWindowFixture::TearDown();
    g_ProgramOptions = savedOptions;
  }
  static void ClearLists() {
    ProgramLists().ebls.RemoveAll();
    ProgramLists().waypoints.SetActiveWaypoint(-1);
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().routes.SetActiveRoute(-1);
    ProgramLists().routes.DeleteAllListItems();
  }
  CVessel* Vessel() { return &frame->Model().Vessel(); }
  CConsoleDlgBar* Console() { return frame->Bars().GetConsoleBar(); }
  static CEBLList* Ebls() { return &ProgramLists().ebls; }
  // A bearing line laid directly in the list (attached to the vessel or not).
  static void AddEbl(bool attached) {
    CEBLList* ebls = Ebls();
    ASSERT_EQ(ebls->AddNew(), 1);
    const int n = ebls->GetCount();
    ebls->SetEditing(0, n);
    ebls->SetVesselAttached(attached ? 1 : 0, n);
    tagEBLPoint p;
    p.position = {-0.02, 0.87};
    ebls->AddPoint(&p, n);
    p.position = {-0.01, 0.871};
    ebls->AddPoint(&p, n);
  }
  // A vessel placed by dead reckoning at a known position.
  void PlaceVesselByDeadReckoning() {
    Vessel()->SetPosition({-0.0175, 0.8727});
    Vessel()->SetSpeed(5.0);
    Vessel()->SetCourse(1.0);
    frame->SetVesselMode(true, false);
  }
  bool Enabled(uint32_t id) { return qttest::QueryCommand(frame, id).m_enabled; }
  bool Checked(uint32_t id) { return qttest::QueryCommand(frame, id).m_checked; }
  // Runs the command with the next modal window answered by the action.
  void RunAnswering(uint32_t id, std::function<void(QWidget*)> answer) {
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (answered) {
        // An answer that failed leaves no window behind to wait on.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
        return;
      }
      answered = true;
      answer(modal);
    });
    poll.start();
    ASSERT_TRUE(qttest::SendCommand(frame, id)) << id;
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_TRUE(answered) << "no window for " << id;
  }
  static std::string MenuText(QMenu* menu) {
    std::string out;
    for (QAction* a : menu->actions())
      out += a->isSeparator() ? std::string("----\n") : a->text().toStdString() + "\n";
    return out;
  }
  // The picture of an open popup, its items (with their state) added to
  // the control tree, which holds no actions.
  void SaveMenu(QMenu* menu, const std::string& name) {
    frame->UpdateCommandUI(menu);
    menu->popup(frame->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const std::string picture = qttest::SaveScreenshot(menu, name);
    EXPECT_NE(picture, "");
    std::ofstream out(qttest::OutputDir() + name + ".txt", std::ios::app);
    for (QAction* a : menu->actions())
      out << "  " << a->property("commandId").toUInt() << " QAction text=\""
          << (a->isSeparator() ? std::string("----") : a->text().toStdString())
          << "\" enabled=" << a->isEnabled() << " checked=" << (a->isChecked() ? 1 : 0) << "\n";
    menu->hide();
  }
  QMenu* TopMenu(const std::string& title) {
    for (QAction* a : frame->menuBar()->actions())
      if (a->menu() && a->text().toStdString() == title) return a->menu();
    return nullptr;
  }

  tagProgramOptions savedOptions;
  CVesselCommands* commands = nullptr;
};

}  // namespace

TEST_F(VesselFixture, DeadReckoningOffInTheSheetRemovesTheVesselItsLinesAndClearsTheConsole) {
  ASSERT_TRUE(Console() && Console()->IsCreated());
  PlaceVesselByDeadReckoning();
  ASSERT_TRUE(Vessel()->IsActive());
  ASSERT_TRUE(Vessel()->IsDRMode());
  AddEbl(true);
  AddEbl(false);
  AddEbl(true);
  // A followed route and an active database waypoint.
  CWaypoint wp;
  wp.m_sName = "WP1";
  wp.m_Position = {-0.01, 0.873};
  CWaypointList* wpts = &ProgramLists().waypoints;
  ASSERT_EQ(wpts->Add(&wp), 1);
  wpts->SetActiveWaypoint(1);
  CRoute route;
  route.AppendWaypoint(wp);
  wp.m_Position = {-0.005, 0.874};
  route.AppendWaypoint(wp);
  CRouteList* rtes = &ProgramLists().routes;
  ASSERT_EQ(rtes->AddRoute(&route), 1);
  const CRouteRunState followed = rtes->RunStateOf(1);
  followed.Activate(2);
  rtes->SetActiveRoute(1);
  Vessel()->SetActiveRoute(followed);
  Vessel()->SetActiveWaypoint(followed->GetActiveWaypoint());
  // The console shows the vessel and a cursor.
  const tagXY cursor{-0.01, 0.872};
  frame->UpdateCursorData(&cursor);
  Console()->UpdateNavigationData(nullptr, Vessel(), &frame->Model().TidalDiamonds());
  const std::string none = Console()->GetNoValueText();
  ASSERT_NE(Console()->GetValueText(CONSOLE_VESSEL, 0), none);
  ASSERT_NE(Console()->GetValueText(CONSOLE_VESSEL_CURSOR, 2), none);

  RunAnswering(ID_VESSEL_PROPERTIES, [](QWidget* sheet) {
    sheet->findChild<QTabWidget*>()->setCurrentIndex(1);  // DR Mode
    auto* enable = FindControl<QCheckBox>(sheet, 1070);
    EXPECT_TRUE(enable && enable->isChecked());
    if (enable) enable->click();
    FindControl<QPushButton>(sheet, IDOK)->click();
  });

  EXPECT_FALSE(Vessel()->IsActive());
  EXPECT_FALSE(Vessel()->IsValid());
  EXPECT_FALSE(Vessel()->IsDRMode());
  ASSERT_EQ(Ebls()->GetCount(), 1);
  EXPECT_EQ(Ebls()->GetAt(1)->m_bVesselAttached, 0);
  EXPECT_EQ(rtes->GetActiveRoute(), -1);
  EXPECT_FALSE(followed->IsActive());
  EXPECT_EQ(followed->GetActivePoint(), -1);
  EXPECT_FALSE(followed->GetRouteWaypoint(2)->m_Waypoint.IsActive());
  EXPECT_EQ(wpts->GetActiveWaypoint(), nullptr);
  EXPECT_FALSE(wpts->GetListItemAt(1)->IsActive());
  EXPECT_EQ(Vessel()->GetActiveWaypoint(), nullptr);
  EXPECT_EQ(Vessel()->GetActiveRoute(), nullptr);
  for (auto [group, bit] : {std::pair{CONSOLE_VESSEL, 0},
                            {CONSOLE_VESSEL, 1},
                            {CONSOLE_VESSEL_CURSOR, 0},
                            {CONSOLE_VESSEL_CURSOR, 2},
                            {CONSOLE_ACTIVE_WAYPOINT, 0},
                            {CONSOLE_AIS_TARGET, 0}})
    EXPECT_EQ(Console()->GetValueText(group, bit), none) << group << " " << bit;
  EXPECT_EQ(Console()->GetStatusText(), "Offline");
}

TEST_F(VesselFixture, DeadReckoningOnTakesThePositionAsTheFixAndLeavesGpsMode) {
  // In GPS mode with a fix.
  frame->Model().Gps().SetActive(true);
  frame->Bars().UpdateGpsMenuText(true);
  frame->Bars().UpdateGpsButtons();
  Vessel()->SetPosition({-0.0175, 0.8727});
  Vessel()->SetActive(1);
  ASSERT_TRUE(Checked(ID_TOOLS_GPS_MODE));

  frame->SetVesselMode(true, false);

  EXPECT_TRUE(Vessel()->IsActive());
  EXPECT_TRUE(Vessel()->IsValid());
  EXPECT_TRUE(Vessel()->IsDRMode());
  EXPECT_EQ(Vessel()->GetDRStartTime(), 800000000.0);
  EXPECT_EQ(Vessel()->GetDRPosition()->x, -0.0175);
  EXPECT_EQ(Vessel()->GetDRPosition()->y, 0.8727);
  EXPECT_FALSE(frame->Model().Gps().IsActive());
  EXPECT_FALSE(frame->Bars().IsGpsModeShown());
  EXPECT_FALSE(Checked(ID_TOOLS_GPS_MODE));
  EXPECT_EQ(qttest::QueryCommand(frame, ID_TOOLS_GPS_MODE).m_text, "GPS Mode - OFF");
  for (QAction* a : frame->ActionsOf(ID_TOOLS_GPS_MODE))
    EXPECT_EQ(a->text().toStdString(), "GPS Mode - OFF");
  if (CExtToolBar* bar = frame->GetToolBar(TOOLBAR_INTERFACING)) {
    EXPECT_TRUE(bar->IsButtonVisible(ID_GPS_TURN_ON));
    EXPECT_FALSE(bar->IsButtonVisible(ID_GPS_TURN_OFF));
  }
  EXPECT_TRUE(frame->IsTimerRunning(4));
  EXPECT_EQ(Console()->GetStatusText(), "DR");
  EXPECT_NE(Console()->GetValueText(CONSOLE_VESSEL, 0), Console()->GetNoValueText());
}

TEST_F(VesselFixture, GpsOnAndOffInTheWrongModeDoNothing) {
  PlaceVesselByDeadReckoning();
  AddEbl(true);
  // Off while GPS mode is off: the dead-reckoned vessel and its line stay.
  ASSERT_TRUE(qttest::SendCommand(frame, ID_GPS_TURN_OFF));
  EXPECT_TRUE(Vessel()->IsActive());
  EXPECT_TRUE(Vessel()->IsDRMode());
  EXPECT_EQ(Ebls()->GetCount(), 1);
  EXPECT_FALSE(frame->Model().Gps().IsConnecting());

  // On while GPS mode is on: no second connection.
  frame->Model().Gps().SetActive(true);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_GPS_TURN_ON));
  EXPECT_FALSE(frame->Model().Gps().IsConnecting());
  EXPECT_TRUE(frame->IsFrameWindowEnabled());
  EXPECT_TRUE(Vessel()->IsDRMode());
}

TEST_F(VesselFixture, GpsModeOffDropsTheVesselTargetsAndLinesKeepingDeadReckoningSetAndDrift) {
  frame->Model().Gps().SetActive(true);
  frame->Bars().UpdateGpsMenuText(true);
  frame->Bars().UpdateGpsButtons();
  Vessel()->SetPosition({-0.0175, 0.8727});
  Vessel()->SetActive(1);
  Vessel()->SetValid(1);
  const double setDrift[2] = {1.5, 2.0};
  Vessel()->SetTidalSetDrift(setDrift);
  AddEbl(true);
  AddEbl(false);
  ASSERT_NE(frame->Model().Ais().Decode(
                aislines::PositionReport(232000001, -0.017, 0.873, 45.0, 45.0, 8.0).c_str(), 1),
            0u);
  ASSERT_EQ(frame->Model().Ais().GetNoTargets(), 1);
  frame->Model().Ais().SetActiveTargetIndex(0);
  ASSERT_EQ(frame->Model().Ais().GetActiveTargetIndex(), 0);

  ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_GPS_MODE));  // on: turns it off

  EXPECT_FALSE(frame->Model().Gps().IsActive());
  EXPECT_FALSE(Vessel()->IsActive());
  EXPECT_FALSE(Vessel()->IsValid());
  EXPECT_EQ(Vessel()->GetPosition().x, DBL_MAX);
  EXPECT_EQ(Vessel()->GetTidalSetDrift()[0], 0.0);  // not in dead reckoning: cleared
  ASSERT_EQ(Ebls()->GetCount(), 1);
  EXPECT_EQ(Ebls()->GetAt(1)->m_bVesselAttached, 0);
  EXPECT_EQ(frame->Model().Ais().GetActiveTargetIndex(), -1);
  EXPECT_EQ(frame->Model().Ais().GetNoTargets(), 0);
  EXPECT_FALSE(frame->Bars().IsGpsModeShown());
  if (CExtToolBar* bar = frame->GetToolBar(TOOLBAR_INTERFACING)) {
    EXPECT_TRUE(bar->IsButtonVisible(ID_GPS_TURN_ON));
    EXPECT_FALSE(bar->IsButtonVisible(ID_GPS_TURN_OFF));
  }
  EXPECT_EQ(Console()->GetStatusText(), "Offline");

  // Set and drift entered for dead reckoning survive GPS mode off.
  frame->Model().Gps().SetActive(true);
  Vessel()->SetActive(1);
  Vessel()->SetTidalSetDrift(setDrift);
  Vessel()->SetDRMode(1);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_GPS_TURN_OFF));
  EXPECT_EQ(Vessel()->GetTidalSetDrift()[0], 1.5);
  EXPECT_EQ(Vessel()->GetTidalSetDrift()[1], 2.0);
}

// GPS Mode off clears what the receiver gave, never what the user gave the
// vessel: its name, outline, colours and anchor alarm are there after GPS
// Mode off and on again. The boxes that have nothing to watch without a
// position close with it; an anchor alarm that cannot be watched says so in
// the console.
TEST_F(VesselFixture, GpsModeOffAndOnKeepsTheUsersVesselAndClosesMootBoxes) {
  struct Case {
    const char* what;
    std::vector<int> alarms;  // alarm boxes open when GPS Mode goes off
    bool noSignal;            // the no-signal box open
    bool anchor;              // an anchor alarm set
  };
  const Case cases[] = {
      {"nothing open", {}, false, false},
      {"cross-track box", {NAV_ALARM_XTE}, false, false},
      {"anchor box", {NAV_ALARM_ANCHOR}, false, true},
      {"anchor alarm set, no box", {}, false, true},
      {"no-signal box", {}, true, false},
      {"every box",
       {NAV_ALARM_XTE, NAV_ALARM_PROJECTED_XTE, NAV_ALARM_VESSEL_BOUNDARY,
        NAV_ALARM_PROJECTED_BOUNDARY, NAV_ALARM_ANCHOR},
       true,
       true},
  };
  const tagXY at{-0.0175, 0.8727};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame->Model().Gps().SetActive(true);
    frame->Bars().UpdateGpsMenuText(true);
    Vessel()->SetPosition(at);
    Vessel()->SetActive(1);
    Vessel()->SetValid(1);
    Vessel()->SetCOG(1.0);
    Vessel()->SetSOG(6.0);
    Vessel()->SetName("ZARN");
    Vessel()->SetModeColour(RGB(10, 20, 30), 1);
    Vessel()->SetModeColour(RGB(40, 50, 60), 0);
    Vessel()->SetModeSize(27, 1);
    Vessel()->SetModeShape(2, 1);
    Vessel()->SetAnchorAlarm(c.anchor ? 75.0 : DBL_MAX);
    AlarmAnswers raise;
    for (int alarm : c.alarms) {
      AlarmBoxAnswer box;
      box.alarm = alarm;
      box.action = AlarmBoxAction::Raise;
      box.caption = "Alarm";
      box.text = "Watch out";
      raise.push_back(box);
    }
    frame->Boxes().ShowAlarms(raise);
    if (c.noSignal) frame->Boxes().ShowNoSignalWarning(NoSignalAction::Raise);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    for (int alarm : c.alarms) ASSERT_TRUE(frame->Boxes().Shown().alarms[size_t(alarm)].open);
    ASSERT_EQ(frame->Boxes().Shown().noSignal, c.noSignal);

    ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_GPS_MODE));  // on: turns it off
    ASSERT_TRUE(qttest::DeliverPostedEvents());

    EXPECT_FALSE(frame->Model().Gps().IsActive());
    EXPECT_EQ(Vessel()->GetPosition().x, DBL_MAX);  // what the receiver gave goes
    EXPECT_EQ(Vessel()->GetSOG(), DBL_MAX);
    const ShownBoxes shown = frame->Boxes().Shown();
    for (int alarm = 0; alarm < NAV_ALARM_COUNT; ++alarm)
      EXPECT_FALSE(shown.alarms[size_t(alarm)].open) << alarm;
    EXPECT_FALSE(shown.noSignal);
    EXPECT_EQ(Console()->GetStatusText(), "Offline");
    const std::string note = c.anchor ? "Anchor alarm not watched: no position" : std::string();
    EXPECT_EQ(Console()->GetAgeText(), note);
    // The receiver talks on: each line's update clears the console's panes,
    // and the note stays through them, whole.
    for (int n = 0; n < 3; ++n) {
      frame->ShowModelAnswer(frame->Model().TakeLine(
          0, "$GPGGA,101500.00,5045.8040,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,*41\r\n",
          frame->Boxes().Shown()));
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      EXPECT_EQ(Console()->GetAgeText(), note) << n;
    }
    EXPECT_EQ(Console()->GetStatusText(), "Offline");
    if (c.anchor) {
      QWidget* panel = Console()->GetPanel();
      auto* age = panel->findChild<QLabel*>("1173");
      auto* header = panel->findChild<QWidget*>("1160");
      ASSERT_TRUE(age && header);
      EXPECT_TRUE(age->isVisible());
      EXPECT_LE(age->heightForWidth(age->width()), age->height());
      EXPECT_TRUE(header->geometry().contains(age->geometry()))
          << qttest::SaveScreenshot(panel, "console-anchor-not-watched");
      // No word is wider than the cell.
      const QFontMetrics metrics(age->font());
      for (const QString& word : age->text().split(' '))
        EXPECT_LE(metrics.horizontalAdvance(word), age->width()) << word.toStdString();
      // Nothing below it is covered: the next group starts under the header.
      for (QWidget* w : panel->findChildren<QWidget*>())
        if (w != header && w != age && w->isVisible() && w->parentWidget() == panel &&
            w->objectName() != QString::number(kConsoleStatusCellId)) {
          EXPECT_FALSE(w->geometry().intersects(age->geometry())) << w->objectName().toStdString();
        }
      qttest::SaveScreenshot(panel, "console-anchor-not-watched");
    }

    // On again: the connection starts, and is given up.
    ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_GPS_MODE));
    EXPECT_TRUE(frame->Model().Gps().IsConnecting());
    frame->Boxes().ShowDeviceStatus(DeviceStatusAction::Close, 0);
    frame->Model().Gps().SetConnecting(0);
    frame->EnableFrameWindow(true);

    EXPECT_EQ(Vessel()->GetName(), "ZARN");
    EXPECT_EQ(Vessel()->GetModeColour(1), RGB(10, 20, 30));
    EXPECT_EQ(Vessel()->GetModeColour(0), RGB(40, 50, 60));
    EXPECT_EQ(Vessel()->GetModeSize(1), 27);
    EXPECT_EQ(Vessel()->GetModeShape(1), 2);
    if (c.anchor) {
      EXPECT_EQ(Vessel()->GetAnchorAlarmRadius(), 75.0);
      EXPECT_EQ(Vessel()->GetAnchorPosition().x, at.x);
      EXPECT_EQ(Vessel()->GetAnchorPosition().y, at.y);
    } else {
      EXPECT_EQ(Vessel()->GetAnchorAlarmRadius(), DBL_MAX);
    }
  }
  Vessel()->SetAnchorAlarm(DBL_MAX);
  Vessel()->SetName("n/a");
}

TEST_F(VesselFixture, GpsModeOnLeavesDeadReckoningAndConnects) {
  PlaceVesselByDeadReckoning();
  AddEbl(true);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_GPS_MODE));  // off: turns it on
  EXPECT_FALSE(Vessel()->IsActive());
  EXPECT_FALSE(Vessel()->IsDRMode());
  EXPECT_EQ(Ebls()->GetCount(), 0);
  EXPECT_TRUE(frame->Model().Gps().IsConnecting());
  EXPECT_FALSE(frame->IsFrameWindowEnabled());
  // The connection is given up again.
  frame->Boxes().ShowDeviceStatus(DeviceStatusAction::Close, 0);
  frame->Model().Gps().SetConnecting(0);
  frame->EnableFrameWindow(true);
}

TEST_F(VesselFixture, BearingLineCommandsAndTheirStates) {
  // Without a chart window no line can be laid; clearing follows the count.
  struct Row {
    int count;
    bool clearLast, clearAll;
  };
  for (const Row& r : {Row{0, false, false}, Row{1, true, false}, Row{2, true, true}}) {
    Ebls()->RemoveAll();
    for (int i = 0; i < r.count; ++i) AddEbl(false);
    EXPECT_FALSE(Enabled(ID_EBL_NEW_FIXED)) << r.count;
    EXPECT_EQ(Enabled(ID_EBL_CLEAR_LAST), r.clearLast) << r.count;
    EXPECT_EQ(Enabled(ID_EBL_CLEAR_ALL), r.clearAll) << r.count;
  }
  // Clear Last takes the newest, Clear All the rest.
  Ebls()->RemoveAll();
  AddEbl(false);
  AddEbl(true);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_EBL_CLEAR_LAST));
  ASSERT_EQ(Ebls()->GetCount(), 1);
  EXPECT_EQ(Ebls()->GetAt(1)->m_bVesselAttached, 0);
  EXPECT_FALSE(Enabled(ID_EBL_CLEAR_ALL));
  ASSERT_TRUE(qttest::SendCommand(frame, ID_EBL_CLEAR_LAST));
  EXPECT_EQ(Ebls()->GetCount(), 0);
  EXPECT_FALSE(Enabled(ID_EBL_CLEAR_LAST));
  AddEbl(false);
  AddEbl(false);
  AddEbl(false);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_EBL_CLEAR_ALL));
  EXPECT_EQ(Ebls()->GetCount(), 0);

  // With a chart: a new line follows the mouse from the vessel (tool 6) or
  // from a fixed point (tool 7), with the options' sailing method.
  ASSERT_NE(Open("2000"), nullptr);
  PlaceVesselByDeadReckoning();
  g_ProgramOptions.nRblCmpMode = 0;
  struct NewRow {
    uint32_t id;
    int attached, points, tool;
  };
  for (const NewRow& r :
       {NewRow{ID_EBL_NEW_FROM_VESSEL, 1, 2, 6}, NewRow{ID_EBL_NEW_FIXED, 0, 1, 7}}) {
    Ebls()->RemoveAll();
    SetChartToolState(CHART_TOOL_NONE);
    ASSERT_TRUE(qttest::SendCommand(frame, r.id)) << r.id;
    ASSERT_EQ(Ebls()->GetCount(), 1) << r.id;
    const CEBL* ebl = Ebls()->GetAt(1);
    EXPECT_EQ(ebl->m_bVesselAttached, r.attached) << r.id;
    EXPECT_EQ(ebl->m_bEditing, 1) << r.id;
    EXPECT_EQ(ebl->GetPointCount(), r.points) << r.id;
    EXPECT_EQ(ebl->m_nSailingMethod, 0) << r.id;
    EXPECT_EQ(GetChartToolState(), r.tool) << r.id;
  }
  // A new line while one is being laid ends the first: only one remains.
  ASSERT_TRUE(qttest::SendCommand(frame, ID_EBL_NEW_FIXED));
  EXPECT_EQ(Ebls()->GetCount(), 1);
  EXPECT_EQ(GetChartToolState(), 7);
  // Clearing the last line ends the tool laying it.
  ASSERT_TRUE(qttest::SendCommand(frame, ID_EBL_CLEAR_LAST));
  EXPECT_EQ(Ebls()->GetCount(), 0);
  EXPECT_EQ(GetChartToolState(), 0);
}

TEST_F(VesselFixture, ShortCutsActAsTheirMenuItems) {
  auto press = [&](QKeySequence key) {
    for (QShortcut* s : frame->findChildren<QShortcut*>())
      if (s->key() == key) {
        emit s->activated();
        return true;
      }
    return false;
  };
  // F9 without a chart window: the item is disabled, nothing happens.
  ASSERT_TRUE(press(QKeySequence(Qt::Key_F9)));
  EXPECT_EQ(Ebls()->GetCount(), 0);
  ASSERT_NE(Open("2001"), nullptr);
  ASSERT_TRUE(press(QKeySequence(Qt::Key_F9)));
  EXPECT_EQ(Ebls()->GetCount(), 1);
  EXPECT_EQ(GetChartToolState(), 7);
  SetChartToolState(CHART_TOOL_NONE);
  const QList<QShortcut*> shortcuts = frame->findChildren<QShortcut*>();
  for (auto key : {Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_I,
                   QKeyCombination(Qt::Key_F8)})
    EXPECT_TRUE(std::any_of(shortcuts.begin(), shortcuts.end(), [&](QShortcut* s) {
      return s->key() == QKeySequence(key);
    })) << QKeySequence(key).toString().toStdString();
}

TEST_F(VesselFixture, ManOverboardNeedsAnActiveVesselAndAsksBeforeClearing) {
  EXPECT_FALSE(Enabled(ID_MAN_OVERBOARD));
  EXPECT_FALSE(qttest::SendCommand(frame, ID_MAN_OVERBOARD));
  commands->OnManOverboard();  // even when reached directly
  EXPECT_FALSE(Vessel()->IsManOverboard());

  PlaceVesselByDeadReckoning();
  ASSERT_TRUE(Enabled(ID_MAN_OVERBOARD));
  ASSERT_TRUE(qttest::SendCommand(frame, ID_MAN_OVERBOARD));
  EXPECT_TRUE(Vessel()->IsManOverboard());
  EXPECT_TRUE(Checked(ID_MAN_OVERBOARD));
  EXPECT_EQ(Vessel()->GetActiveWaypoint(), Vessel()->GetManOverboardMark());
  EXPECT_EQ(Vessel()->GetManOverboardMark()->m_Position.x, -0.0175);

  std::string asked;
  auto answer = [&](int button) {
    return [&asked, button](QWidget* box) {
      if (auto* text = FindControl<QLabel>(box, 1150)) asked = text->text().toStdString();
      FindControl<QPushButton>(box, button)->click();
    };
  };
  RunAnswering(ID_MAN_OVERBOARD, answer(IDNO));
  EXPECT_EQ(asked, "Are you sure you want to clear the Man Overboard condition?");
  EXPECT_TRUE(Vessel()->IsManOverboard());
  RunAnswering(ID_MAN_OVERBOARD, answer(IDYES));
  EXPECT_FALSE(Vessel()->IsManOverboard());
  EXPECT_FALSE(Checked(ID_MAN_OVERBOARD));
  EXPECT_EQ(Vessel()->GetActiveWaypoint(), nullptr);
}

TEST_F(VesselFixture, ProgramOptionsOkWithAChangeSetsRawLogging) {
  g_ProgramOptions.bLogRawData = 0;
  CVesselTrack* track = &ProgramLists().track;
  track->SetRawLogging(false);
  auto toggleRaw = [](int button) {
    return [button](QWidget* sheet) {
      auto* raw = FindControl<QCheckBox>(sheet, 1004);
      EXPECT_NE(raw, nullptr);
      if (raw) raw->click();
      FindControl<QPushButton>(sheet, button)->click();
    };
  };
  RunAnswering(ID_TOOLS_PROGRAM_OPTIONS, toggleRaw(IDCANCEL));
  EXPECT_EQ(g_ProgramOptions.bLogRawData, 0);
  EXPECT_FALSE(track->GetRawLogging());
  RunAnswering(ID_TOOLS_PROGRAM_OPTIONS, toggleRaw(IDOK));
  EXPECT_EQ(g_ProgramOptions.bLogRawData, 1);
  EXPECT_TRUE(track->GetRawLogging());
  track->SetRawLogging(false);
}

TEST_F(VesselFixture, ConsoleOptionsWithoutTheConsoleWindowAreKeptForIt) {
  CConsoleDlgBar* console = Console();
  ASSERT_TRUE(console->IsCreated());
  ASSERT_TRUE(qttest::SendCommand(frame, 32856));  // the console goes (its switches saved)
  ASSERT_FALSE(console->IsCreated());
  tagConsoleOptions stored;
  LoadConsoleOptions(&stored);
  const int32_t before = stored.vesselMask;
  ASSERT_NE(before & 1, 0);
  RunAnswering(ID_TOOLS_CONSOLE_OPTIONS, [](QWidget* sheet) {
    // The vessel page's Position.
    QWidget* page = sheet->findChild<QTabWidget*>()->widget(0);
    auto* position = page ? FindControl<QCheckBox>(page, 8092) : nullptr;
    EXPECT_TRUE(position && position->isChecked());
    if (position) position->click();
    FindControl<QPushButton>(sheet, IDOK)->click();
  });
  ASSERT_TRUE(qttest::SendCommand(frame, 32856));  // made again from the settings
  ASSERT_TRUE(console->IsCreated());
  EXPECT_EQ(console->GetOptions()->vesselMask, before & ~1);
}

TEST_F(VesselFixture, ThePageButtonTurnsTheConsolePageThroughTheFrame) {
  frame->resize(1000, 260);  // too short for one page
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CConsoleDlgBar* console = Console();
  ASSERT_TRUE(console->IsVisible());
  frame->OnFrameSize();
  if (console->GetPageCount() < 2) GTEST_SKIP() << "the console fits on one page";
  const int page = console->GetCurrentPage();
  ASSERT_TRUE(qttest::SendCommand(frame, ID_CONSOLE_NEXT_PAGE));
  EXPECT_EQ(console->GetCurrentPage(), page % console->GetPageCount() + 1);
  console->GetPageButton()->click();
  EXPECT_EQ(console->GetCurrentPage(),
            (page % console->GetPageCount() + 1) % console->GetPageCount() + 1);
}

TEST_F(VesselFixture, SatelliteWindowDisablesTheFrameUntilClosedAndOpensAgain) {
  ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_SATELLITE_INFO));
  CSatInfoDlg* window = commands->GetSatInfoWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(frame->Devices().GetSatInfoWindow(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(frame->isEnabled());
  FindControl<QPushButton>(window, IDOK)->click();  // Close
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_TRUE(frame->IsFrameWindowEnabled());
  ASSERT_TRUE(qttest::SendCommand(frame, ID_TOOLS_SATELLITE_INFO));
  EXPECT_EQ(commands->GetSatInfoWindow(), window);
  EXPECT_TRUE(window->isVisible());
  // Left open: the frame goes with it still open.
}

TEST_F(VesselFixture, DevicesSheetOpensOnTheFrameDevices) {
  RunAnswering(ID_TOOLS_DEVICES,
               [](QWidget* sheet) { FindControl<QPushButton>(sheet, IDCANCEL)->click(); });
  // No ports: the set-up first offers to add one; cancelled, nothing changes.
  ASSERT_EQ(frame->Model().Ports().GetSize(), 0);
  bool offered = false;
  qttest::OnNextModal([&](QWidget* w) {
    offered = qobject_cast<CAddPortDlg*>(w) != nullptr;
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_TRUE(qttest::SendCommand(frame, ID_TOOLS_COMMS_SETUP));
  EXPECT_TRUE(offered);
  EXPECT_EQ(frame->Model().Ports().GetSize(), 0);
}

TEST_F(VesselFixture, AisDisplayShowsAndHides) {
  frame->Model().Ais().SetEnable(true);
  frame->ShowAisDisplay(true);
  auto* window = dynamic_cast<QWidget*>(frame->Model().Ais().GetAlphaAis());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  frame->ShowAisDisplay(false);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(dynamic_cast<QWidget*>(frame->Model().Ais().GetAlphaAis()), window);
}

TEST_F(VesselFixture, MenusWithAndWithoutAChartWindow) {
  QMenu* tools = TopMenu("T&ools");
  ASSERT_NE(tools, nullptr);
  const std::string toolsText = MenuText(tools);
  EXPECT_EQ(toolsText,
            "GPS Mode - OFF\n----\n&Devices\tCtrl+D\n&Comms Setup\n&Satellite Info\tCtrl+I\n"
            "----\n&Program Options\nC&onsole Options\n");
  ASSERT_NE(TopMenu("Ve&ssel"), nullptr);
  ASSERT_NE(TopMenu("&EBL"), nullptr);
  // Before Help, after the database menus.
  const QList<QAction*> top = frame->menuBar()->actions();
  EXPECT_EQ(top.back()->text().toStdString(), "&Help");
  EXPECT_EQ(top[top.size() - 2]->text().toStdString(), "T&ools");
  SaveMenu(tools, "vessel_commands_tools_menu");

  // A chart window's menu: the EBL items once, Vessel Properties under its
  // own items, the Tools items.
  ASSERT_NE(Open("2002"), nullptr);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  QMenu* ebl = TopMenu("&EBL");
  ASSERT_NE(ebl, nullptr);
  EXPECT_EQ(MenuText(ebl),
            "New - From &Vessel\tF8\nNew - &Fixed\tF9\n----\nClear &Last\nClear &All\n");
  QMenu* vessel = TopMenu("Ve&ssel");
  ASSERT_NE(vessel, nullptr);
  EXPECT_EQ(vessel->actions().back()->text().toStdString(), "Vessel &Properties\tCtrl+V");
  ASSERT_NE(TopMenu("T&ools"), nullptr);
  EXPECT_EQ(MenuText(TopMenu("T&ools")), toolsText);
  AddEbl(false);
  SaveMenu(ebl, "vessel_commands_ebl_menu");
  SaveMenu(vessel, "vessel_commands_vessel_menu");
  EXPECT_NE(qttest::SaveScreenshot(frame, "vessel_commands_chart_window"), "");
}
