// Number fields refuse on OK what is no number of their kind and range,
// naming the field, and the dialog stays open with nothing taken.
//
// The walk starts the program on its demo data, runs every command of its
// menus and the chart window's right-click menus on a waypoint and on the
// chart, and in every dialog and property sheet page that opens types into
// each field that takes a number or an angle what no such field takes
// ("abc", "1e9", "-5", a value past its range, "41 3O.000N"), presses OK
// and checks that the dialog stays open and a box names the field. It finds
// the fields itself (every checked field that takes text), so a field added
// later is walked without a new row here. The focused tests below check what
// the objects keep.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/ChartMenus.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/tests/ProgramFrame.h"
#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "controls/MyMessageBox.h"
#include "foundation/ProgramOptions.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/Oruk.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/Waypoint.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/qt/CheckedField.h"
#include "platform/qt/PropertySheet.h"
#include "properties/ui/RouteProperties.h"
#include "properties/ui/VesselProperties.h"
#include "properties/ui/WaypointProperties.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/ChildProgram.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/WreckSearchDlg.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

// Answers the program's message boxes while it lives, keeping their texts:
// No, else Cancel, else OK, so that a question changes nothing.
class BoxAnswers {
 public:
  // shot: the name of a picture of the first box and the window under it.
  explicit BoxAnswers(std::string shot = std::string()) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, shot] {
      auto* box = qobject_cast<CMyMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (texts.empty() && !shot.empty()) {
        if (QWidget* under = box->parentWidget() ? box->parentWidget()->window() : nullptr)
          qttest::SaveScreenshot(under, shot + "Sheet");
        qttest::SaveScreenshot(box, shot);
      }
      texts.push_back(box->GetTextLabel()->text().toStdString());
      for (int id : yes ? std::vector<int>{IDYES, IDOK} : std::vector<int>{IDNO, IDCANCEL, IDOK})
        if (QPushButton* b = box->GetButton(id); b && b->isVisible()) {
          b->click();
          return;
        }
      static_cast<QDialog*>(box)->reject();
    });
    m_timer.start(5);
  }
  std::vector<std::string> texts;
  // Questions are answered Yes (else No, Cancel, OK).
  bool yes = false;

 private:
  QTimer m_timer;
};

// Types the text into the field as the keyboard does, over what it holds.
void TypeOver(QLineEdit* field, const std::string& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QString::fromStdString(text));
}

std::string Trim0(double v) {
  std::string t = std::to_string(v);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

// What no field of this kind takes: the texts to type.
std::vector<std::string> RefusedTexts(CValueEdit* field, std::string* noRange) {
  std::vector<std::string> texts = {"abc"};
  if (auto* real = qobject_cast<CEditReal*>(field)) {
    texts.insert(texts.end(), {"1e9", "41 3O.000N", "999999999"});
    if (real->GetLower() >= 0) texts.push_back("-5");
    if (real->GetUpper() == DBL_MAX)
      *noRange = "no largest value";
    else
      texts.push_back(Trim0(real->GetUpper() + 1));
    if (real->GetLower() > -DBL_MAX && real->GetLower() != 0)
      texts.push_back(Trim0(real->GetLower() - 1));
  } else if (auto* whole = qobject_cast<CEditInt*>(field)) {
    texts.insert(texts.end(), {"1e9", "41 3O.000N", "999999999", "2.5"});
    if (whole->GetLower() >= 0) texts.push_back("-5");
    if (whole->GetUpper() == INT32_MAX) *noRange = "no largest value";
    texts.push_back(std::to_string(static_cast<long long>(whole->GetUpper()) + 1));
    if (whole->GetLower() > 0) texts.push_back(std::to_string(whole->GetLower() - 1));
  } else if (auto* angle = qobject_cast<CEditAngle*>(field)) {
    // A letter for a digit, an exponent, a fourth number: no angle.
    texts.insert(texts.end(), {"41 3O.000N", "1e9", "41 30 15 45"});
    switch (GetAngleKind(angle->GetFormat())) {
      case ANGLE_LATITUDE:
      case ANGLE_SIGNED_LATITUDE:
        texts.insert(texts.end(), {"95 00.000N", "41 60.000N"});
        break;
      case ANGLE_LONGITUDE:
      case ANGLE_SIGNED_LONGITUDE:
        texts.insert(texts.end(), {"190 W", "071 60.000W"});
        break;
      default:
        texts.push_back("361");
        break;
    }
  }
  return texts;
}

// One field typed into and refused, or what went wrong.
struct Walked {
  std::string dialog, field, text, fault;
};

// Walks every modal window that opens while it lives: each dialog's checked
// fields get what they must refuse, OK is pressed each time; then the
// window is cancelled. Message boxes are left to BoxAnswers.
class DialogWalker {
 public:
  explicit DialogWalker(BoxAnswers* boxes) : m_boxes(boxes) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(10);
  }
  std::vector<Walked> walked;
  std::set<std::string> dialogs;

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (m_busy || !modal || !modal->isVisible() || qobject_cast<CMyMessageBox*>(modal)) return;
    auto* dialog = qobject_cast<QDialog*>(modal);
    m_busy = true;
    if (dialog && !m_seen.count(dialog)) {
      m_seen.insert(dialog);
      Walk(dialog);
    }
    if (dialog)
      dialog->reject();
    else
      modal->close();
    m_busy = false;
  }

  std::string Title(QDialog* dialog) const {
    std::string t = dialog->windowTitle().toStdString();
    return t.empty() ? dialog->metaObject()->className() : t;
  }

  // Ticks the boxes that leave fields closed (dead reckoning, range rings,
  // track conditions...), answering Yes to what they ask, so that those
  // fields take text too; the dialog is cancelled in the end.
  void OpenFields(QWidget* within) {
    m_boxes->yes = true;
    for (QCheckBox* box : within->findChildren<QCheckBox*>())
      if (box->isEnabled() && !box->isChecked()) box->click();
    qttest::ProcessEvents(10);
    m_boxes->yes = false;
  }

  void Walk(QDialog* dialog) {
    QPushButton* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
    std::vector<std::pair<QWidget*, QWidget*>> fields;  // page (or dialog), field
    if (auto* sheet = qobject_cast<CPropertySheet*>(dialog)) {
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (!sheet->SetActivePage(i)) continue;
        OpenFields(sheet->GetPage(i));
        for (QWidget* f : CheckedFields(sheet->GetPage(i)))
          fields.push_back({sheet->GetPage(i), f});
      }
    } else {
      OpenFields(dialog);
      for (QWidget* f : CheckedFields(dialog)) fields.push_back({dialog, f});
    }
    const std::string title = Title(dialog);
    dialogs.insert(title);
    for (auto [page, widget] : fields) {
      auto* field = dynamic_cast<CValueEdit*>(widget);
      if (!field || field->IsDisplayOnly() || !field->isEnabled()) continue;
      std::string noRange;
      const std::vector<std::string> texts = RefusedTexts(field, &noRange);
      const std::string name = field->FieldName();
      const std::string where = title + " / " + name;
      if (!noRange.empty()) walked.push_back({title, name, "", "states " + noRange});
      if (name.rfind("Field ", 0) == 0) walked.push_back({title, name, "", "has no name"});
      const QString before = field->text();
      for (const std::string& text : texts) {
        TypeOver(field, text);
        // The keyboard itself stopped the text (a field of so many digits):
        // nothing to refuse.
        if (field->IsEntryAccepted()) continue;
        Walked w{title, name, text, ""};
        if (!ok) {
          w.fault = "no OK button";
          walked.push_back(w);
          break;
        }
        const size_t boxes = m_boxes->texts.size();
        ok->click();
        qttest::WaitFor([&] { return m_boxes->texts.size() > boxes || !dialog->isVisible(); });
        if (!dialog->isVisible()) {
          w.fault = "the dialog closed";
          walked.push_back(w);
          return;
        }
        if (m_boxes->texts.size() == boxes)
          w.fault = "no box";
        else if (m_boxes->texts.back().find(name) == std::string::npos)
          w.fault = "the box does not name the field: " + m_boxes->texts.back();
        else if (m_boxes->texts.back().find("enter") == std::string::npos &&
                 m_boxes->texts.back().find("lies between") == std::string::npos)
          w.fault = "the box does not say what the field takes: " + m_boxes->texts.back();
        walked.push_back(w);
      }
      field->setText(before);
      (void)where;
      (void)page;
    }
  }

  BoxAnswers* m_boxes;
  QTimer m_timer;
  bool m_busy = false;
  std::set<QDialog*> m_seen;
};

// Every command item of the menu bar, at any depth.
void MenuCommands(QMenu* menu, std::vector<std::pair<unsigned, std::string>>* out) {
  for (QAction* a : menu->actions()) {
    if (a->menu())
      MenuCommands(a->menu(), out);
    else if (!a->isSeparator() && a->property("commandId").toUInt())
      out->push_back({a->property("commandId").toUInt(), a->text().remove('&').toStdString()});
  }
}

// Every command of a chart right-click menu.
void ChartMenuCommands(const std::vector<tagChartMenuItem>& items, std::vector<int>* out) {
  for (const tagChartMenuItem& item : items) {
    if (!item.submenu.empty())
      ChartMenuCommands(item.submenu, out);
    else if (!item.separator && item.enabled && item.id)
      out->push_back(item.id);
  }
}

void RightClickAt(QWidget* view, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::RightButton,
                  type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
}

}  // namespace

// The walk runs every command of the program, and what they leave behind
// (palettes, options, open windows) must not reach the tests after it: it
// runs in a process of its own, this test program started again.
constexpr const char* kWalkChild = "ZARN_NUMBER_WALK_CHILD";

TEST(NumberFieldsWalk, EveryDialogOfTheMenusAndChartMenusRefusesWhatItsFieldsCannotTake) {
  if (std::getenv(kWalkChild)) GTEST_SKIP() << "the child runs the walk itself";
  const std::string out = testenv::Folder("walk") + "child.txt";
  std::vector<std::string> env = qttest::EnvironmentWithout({"QT_QPA_PLATFORM=", "GTEST_"});
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back(std::string(kWalkChild) + "=1");
  // A guard against a hang only: the walk takes seconds.
  const qttest::tagChildRun run =
      qttest::RunThisProgram("NumberFieldsWalkChild.*", env, out, 600000);
  const std::string& log = run.output;
  ASSERT_TRUE(run.ended) << "the walk did not end:\n" << log;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}

TEST(NumberFieldsWalkChild, Walk) {
  if (!std::getenv(kWalkChild)) GTEST_SKIP() << "started by NumberFieldsWalk only";
  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  // The menus and commands as the application object makes them.
  MakeFrameCommands(frame);
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();
  qttest::OnNextModal([&](QWidget* splash) {
    qttest::OnNextModal([&](QWidget* terms) { static_cast<QDialog*>(terms)->accept(); });
    splash->close();
  });
  ASSERT_EQ(frame->StartUp(), 1);
  qttest::ProcessEvents(50);

  // What the refused fields would have changed: the databases' values and
  // the options. (The menus' own commands may mark a database changed.)
  auto values = [] {
    std::vector<double> v = {g_ProgramOptions.dWaypointArrivalRadius,
                             g_ProgramOptions.dXteTolerance};
    for (int i = 1; i <= ProgramLists().waypoints.GetCount(); ++i)
      v.push_back(ProgramLists().waypoints.GetListItemAt(i)->m_dArrivalRadius);
    for (int i = 1; i <= ProgramLists().routes.GetCount(); ++i)
      v.push_back(ProgramLists().routes.GetListItemAt(i)->m_dDeviationTolerance);
    return v;
  };
  const std::vector<double> before = values();
  BoxAnswers boxes;
  DialogWalker walker(&boxes);
  std::vector<std::pair<unsigned, std::string>> commands;
  for (QAction* top : frame->menuBar()->actions())
    if (top->menu()) MenuCommands(top->menu(), &commands);
  ASSERT_FALSE(commands.empty());
  std::vector<std::string> ran;
  for (const auto& [id, text] : commands) {
    // The commands that end the program or its windows are no dialog.
    if (text.find("Exit") != std::string::npos || text.find("Close") != std::string::npos) continue;
    if (qttest::SendCommand(frame, id)) ran.push_back(text);
    qttest::ProcessEvents(10);
  }

  // The chart window's menus: on a waypoint of the demo passage, brought to
  // the middle of the window, and on an empty corner of the chart.
  SetChartObjectChooser([](const std::vector<std::string>&) { return 0; });
  if (CChildFrame* child = frame->GetActiveChartFrame()) {
    CZARNView* view = child->GetChartView();
    const CWaypoint* middle = ProgramLists().waypoints.GetListItemAt(7);
    ASSERT_NE(middle, nullptr);
    for (QPoint at : {QPoint(-1, -1), QPoint(12, 12)}) {
      child->GetChartView()->CentreOnPosition(&middle->m_Position);
      qttest::ProcessEvents(20);
      const QPoint click = at.x() < 0 ? view->rect().center() : at;
      std::vector<tagChartMenuItem> offered;
      SetChartMenuTracker([&](const std::vector<tagChartMenuItem>& items, QMenu*) {
        offered = items;
        return 0;
      });
      RightClickAt(view, click);
      std::vector<int> ids;
      ChartMenuCommands(offered, &ids);
      for (int id : ids) {
        SetChartMenuTracker([id](const std::vector<tagChartMenuItem>&, QMenu*) { return id; });
        RightClickAt(view, click);
        qttest::ProcessEvents(10);
      }
      SetChartMenuTracker(nullptr);
    }
  }
  SetChartObjectChooser(nullptr);

  std::ofstream report(qttest::OutputDir().empty() ? "/dev/null"
                                                   : qttest::OutputDir() + "/NumberFieldsWalk.txt");
  std::set<std::string> fields;
  for (const Walked& w : walker.walked) {
    fields.insert(w.dialog + " / " + w.field);
    report << w.dialog << " / " << w.field << " / \"" << w.text
           << "\": " << (w.fault.empty() ? "refused" : w.fault) << "\n";
    EXPECT_TRUE(w.fault.empty()) << w.dialog << " / " << w.field << " / \"" << w.text
                                 << "\": " << w.fault;
  }
  for (const std::string& d : walker.dialogs) report << "dialog: " << d << "\n";
  // Nothing refused was taken.
  EXPECT_EQ(values(), before);
  // The walk reached the sheets and dialogs that take numbers.
  EXPECT_GE(walker.dialogs.size(), 10u);
  EXPECT_GE(fields.size(), 10u);

  InstallProgramHooks(nullptr);
  tmpl->CloseAllDocuments();
  delete frame;
  tmpl.reset();
  InstallBrandingResources(nullptr);
  FreeStartupGlobals();
}

// ---------------------------------------------------------------------------
// What the objects keep when a field is refused.

namespace {

// Runs the script on the next modal property sheet.
void OnSheet(std::function<void(CPropertySheet*)> script) {
  qttest::OnNextModal([script](QWidget* w) {
    auto* sheet = qobject_cast<CPropertySheet*>(w);
    ASSERT_NE(sheet, nullptr);
    script(sheet);
  });
}

void PressOk(QWidget* dialog) { dialog->findChild<QPushButton*>(QString::number(IDOK))->click(); }
void PressCancel(QWidget* dialog) {
  dialog->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
}

template <class T>
T* Field(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString::number(id));
}

}  // namespace

TEST(NumberFields, RouteToleranceThatIsNoNumberIsRefusedAndTheRouteKeepsItsTolerance) {
  for (const char* text : {"abc", "", "-5", "1e9", "101"}) {
    BoxAnswers boxes(std::string(text) == "abc" ? "RouteToleranceRefused" : "");
    CRouteList routes;
    CWaypointList waypoints;
    CVessel vessel;
    CRoute route;
    route.m_sName = "R1";
    route.m_dDeviationTolerance = 0.25;
    for (int i = 1; i <= 2; ++i) {
      CWaypoint p;
      p.m_sName = "R1.WP" + std::to_string(i);
      p.m_Position = {-71.4 * kDeg, (41.4 + 0.1 * i) * kDeg};
      route.AppendWaypoint(p);
    }
    route.UpdateLegs();
    routes.AddRoute(&route);
    CRoute* r = routes.GetListItemAt(1);
    CPassagePlan* plan = nullptr;
    uint8_t changed = 0;
    bool stayedOpen = false;
    OnSheet([&](CPropertySheet* sheet) {
      auto* tolerance = Field<CEditReal>(sheet, IDC_RTE_TOLERANCE);
      ASSERT_NE(tolerance, nullptr);
      TypeOver(tolerance, text);
      // Away from the page and back: the page's own leaving takes nothing.
      sheet->SetActivePage(1);
      sheet->SetActivePage(0);
      PressOk(sheet);
      qttest::WaitFor([&] { return !boxes.texts.empty(); });
      stayedOpen = sheet->isVisible() && sheet->GetActiveIndex() == 0;
      PressCancel(sheet);
    });
    const int rc = DisplayRouteProperties(r, &plan, &waypoints, &vessel, nullptr, nullptr, nullptr,
                                          &changed, nullptr, &routes, 1, nullptr);
    EXPECT_EQ(rc, IDCANCEL) << text;
    EXPECT_TRUE(stayedOpen) << text;
    ASSERT_EQ(boxes.texts.size(), 1u) << text;
    EXPECT_NE(boxes.texts[0].find("Deviation Tolerance"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("from 0 to 100 NM"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(r->m_dDeviationTolerance, 0.25) << text;
  }
}

TEST(NumberFields, ArrivalRadiusRefusesWhatIsNoRadiusAndTakesARadius) {
  struct Case {
    const char* text;
    bool taken;
    double radius;
  };
  for (const Case& c :
       {Case{"abc", false, 0.5}, Case{"-5", false, 0.5}, Case{"1e9", false, 0.5},
        Case{"999999999", false, 0.5}, Case{"", false, 0.5}, Case{"2.5", true, 2.5}}) {
    BoxAnswers boxes;
    CWaypoint w;
    w.m_sName = "WP1";
    w.m_Position = {-71.0 * kDeg, 41.0 * kDeg};
    w.m_dArrivalRadius = 0.5;
    uint8_t changed = 0, moved = 0;
    bool stayedOpen = false;
    OnSheet([&](CPropertySheet* sheet) {
      TypeOver(Field<CEditReal>(sheet, IDC_WPT_RADIUS), c.text);
      PressOk(sheet);
      qttest::WaitFor([&] { return !boxes.texts.empty() || !sheet->isVisible(); });
      stayedOpen = sheet->isVisible();
      if (stayedOpen) PressCancel(sheet);
    });
    const int rc = DisplayWaypointProperties(&w, &changed, &moved);
    EXPECT_EQ(rc, c.taken ? IDOK : IDCANCEL) << c.text;
    EXPECT_EQ(stayedOpen, !c.taken) << c.text;
    EXPECT_EQ(w.m_dArrivalRadius, c.radius) << c.text;
    if (!c.taken) {
      ASSERT_EQ(boxes.texts.size(), 1u) << c.text;
      EXPECT_NE(boxes.texts[0].find("Arrival Radius"), std::string::npos) << boxes.texts[0];
    }
  }
}

TEST(NumberFields, WreckSearchRadiusThatIsNoRadiusIsRefusedNotSearchedWhole) {
  for (const char* text : {"abc", "", "0", "1e9"}) {
    BoxAnswers boxes;
    CWreckList source, result;
    result.SetLatitude(50.0 * kDeg);
    result.SetLongitude(1.0 * kDeg);
    result.SetRadius(5.0);
    CWreckSearchByPositionDlg dlg;
    dlg.SetData(&source, &result);
    bool stayedOpen = false;
    qttest::OnNextModal([&](QWidget* w) {
      TypeOver(Field<CEditReal>(w, 1175), text);
      PressOk(w);
      qttest::WaitFor([&] { return !boxes.texts.empty() || !w->isVisible(); });
      stayedOpen = w->isVisible();
      if (stayedOpen) PressCancel(w);
    });
    dlg.DoModal();
    EXPECT_TRUE(stayedOpen) << text;
    ASSERT_FALSE(boxes.texts.empty()) << text;
    EXPECT_NE(boxes.texts.back().find("Radius"), std::string::npos) << boxes.texts.back();
    EXPECT_EQ(result.GetRadius(), 5.0) << text;
  }
}

TEST(NumberFields, DrDriftTypedAsTextThatIsNoSpeedLeavesTheSogAndIsRefused) {
  BoxAnswers boxes;
  CVessel vessel;
  vessel.SetPosition({-71.0 * kDeg, 41.0 * kDeg});
  vessel.SetDRMode(1);
  vessel.SetCourse(90 * kDeg);
  vessel.SetSpeed(6);
  double setDrift[2] = {0, 0.5};
  vessel.SetTidalSetDrift(setDrift);
  COruk gps;
  CTidalDiamond diamonds;
  CVesselTrack track;
  CMagHdgDevnGraph table;
  int outlineMode = 0;
  uint8_t dr = 0, changed = 0;
  std::string sogBefore, sogAfter, driftShown;
  bool stayedOpen = false;
  OnSheet([&](CPropertySheet* sheet) {
    ASSERT_TRUE(sheet->SetActivePage(1));
    auto* drift = Field<CEditSpeed>(sheet, IDC_DR_DRIFT);
    auto* sog = Field<CEditSpeed>(sheet, IDC_DR_SOG);
    sogBefore = sog->GetText();
    // Key by key, as typed: the "1" alone is a drift for a moment.
    TypeOver(drift, "1e9");
    sogAfter = sog->GetText();
    driftShown = drift->GetText();
    PressOk(sheet);
    qttest::WaitFor([&] { return !boxes.texts.empty(); });
    stayedOpen = sheet->isVisible();
    PressCancel(sheet);
  });
  const int rc = DisplayVesselProperties(&vessel, &gps, &diamonds, &track, &table, &outlineMode,
                                         &dr, &changed, 0, false);
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_EQ(driftShown, "1e9");
  EXPECT_EQ(sogAfter, sogBefore);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Drift"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(vessel.GetTidalSetDrift()[1], 0.5);
  EXPECT_EQ(vessel.GetSpeed(), 6);
}
