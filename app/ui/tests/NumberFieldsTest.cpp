// Number fields refuse on OK what is no number of their kind and range,
// naming the field, and the dialog stays open with nothing taken.
//
// The walk starts the program on its demo data, runs every command of its
// menus and tool bars and the chart window's right-click menus on a waypoint
// and on the chart, and in every dialog and property sheet page that opens,
// and in every dialog that their buttons open in turn, types into each field
// that takes a number or an angle what no such field takes ("abc", "1e9",
// "-5", a value past its range, a whole number longer than the field's
// digits, "41 3O.000N", "-5" in a bearing), presses OK and checks that the
// dialog stays open and a box names the field as its label reads and says
// what is wrong; a text the field takes must stay in it as typed. Every
// angle field is also emptied key by key: refused naming the field, or
// holding no value, never the angle of a text typed on the way. It finds the dialogs and the fields
// itself (every checked field that takes text), so a field or dialog added later is walked without
// a new row here. The focused tests below check what the objects keep.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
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
#include "foundation/NoValue.h"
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

constexpr double kNumberFieldsDeg = 0.017453292519943295;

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

// A text no field of a kind takes, and the words its refusal must hold
// besides the field's name.
struct Refused {
  std::string text;
  std::vector<std::string> words;
};

// What no field of this kind takes: the texts to type.
std::vector<Refused> RefusedTexts(CValueEdit* field, std::string* noRange) {
  std::vector<Refused> texts = {{"abc", {}}};
  if (auto* real = qobject_cast<CEditReal*>(field)) {
    texts.insert(texts.end(), {{"1e9", {}}, {"41 3O.000N", {}}, {"999999999", {}}});
    if (real->GetLower() >= 0) texts.push_back({"-5", {}});
    if (real->GetUpper() == DBL_MAX)
      *noRange = "no largest value";
    else
      texts.push_back({Trim0(real->GetUpper() + 1), {}});
    if (real->GetLower() > -DBL_MAX && real->GetLower() != 0)
      texts.push_back({Trim0(real->GetLower() - 1), {}});
  } else if (auto* whole = qobject_cast<CEditInt*>(field)) {
    texts.insert(texts.end(), {{"1e9", {}}, {"41 3O.000N", {}}, {"999999999", {}}, {"2.5", {}}});
    if (whole->GetLower() >= 0) texts.push_back({"-5", {}});
    if (whole->GetUpper() == INT32_MAX) *noRange = "no largest value";
    texts.push_back({std::to_string(static_cast<long long>(whole->GetUpper()) + 1), {}});
    // Longer than the field's digits: taken whole and refused, never cut.
    texts.push_back({std::to_string(static_cast<long long>(whole->GetUpper())) + "0", {}});
    texts.push_back({"1234567890", {}});
    if (whole->GetLower() > 0) texts.push_back({std::to_string(whole->GetLower() - 1), {}});
  } else if (auto* angle = qobject_cast<CEditAngle*>(field)) {
    // A letter for a digit, an exponent, a fourth number: no angle, and the
    // refusal says which.
    texts.insert(texts.end(), {{"41 3O.000N", {"\"O\""}},
                               {"1e9", {"exponent"}},
                               {"41 30 15 45", {"fourth number", "\"45\""}}});
    switch (GetAngleKind(angle->GetFormat())) {
      case ANGLE_LATITUDE:
      case ANGLE_SIGNED_LATITUDE:
        // Written as a latitude but beyond it: the range says what is wrong.
        texts.insert(texts.end(), {{"95 00.000N", {"90S and 90N"}},
                                   {"41 60.000N", {"below 60"}},
                                   {"071 20.000W", {"\"W\"", "longitude"}}});
        break;
      case ANGLE_LONGITUDE:
      case ANGLE_SIGNED_LONGITUDE:
        texts.insert(texts.end(), {{"190 W", {"180W and 180E"}},
                                   {"071 60.000W", {"below 60"}},
                                   {"41 30.000N", {"\"N\"", "latitude"}}});
        break;
      case ANGLE_BEARING:
      case ANGLE_UNSIGNED_DEGREES:
        // A sign is no part of a bearing: never 005 nor 355.
        texts.insert(texts.end(), {{"361", {}}, {"-5", {"no sign", "0 to 360"}}});
        break;
      default:
        texts.push_back({"361", {}});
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
// buttons of the dialog are followed into the dialogs they open, which are
// walked the same way; in the end the window is cancelled. Message boxes
// are left to BoxAnswers.
//
// Which buttons are followed: every enabled push button of the dialog (of
// each page of a sheet), after the first row of each of its lists is chosen
// so that a button that acts on a row can act, except
//   - the buttons that end the dialog or answer it: those of its button
//     box and of a question box, OK, Cancel, Yes, No, Help, Apply, and the
//     checkable ones, which are a setting rather than an action;
//   - a button whose text begins with a word that changes data for good
//     (deletes, clears, resets, reverses, installs, imports, exports,
//     activates, accepts) or needs a device (a GPS, a port, a printer);
// and a dialog's buttons are followed only the first time a dialog of its
// title is walked, at most three dialogs deep.
class DialogWalker {
 public:
  explicit DialogWalker(BoxAnswers* boxes) : m_boxes(boxes) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(10);
  }
  std::vector<Walked> walked;
  std::set<std::string> dialogs;
  // Each dialog reached from another: "outer > inner".
  std::set<std::string> nested;
  // Each button pressed or left: "dialog / button: pressed|left".
  std::vector<std::string> buttons;

 private:
  void Tick() {
    // A menu a button pops up takes nothing: it is closed.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || qobject_cast<CMyMessageBox*>(modal)) return;
    if (std::find(m_stack.begin(), m_stack.end(), modal) != m_stack.end()) return;
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog && !m_seen.count(dialog)) {
      m_seen.insert(dialog);
      QObject::connect(dialog, &QObject::destroyed, [this, dialog] { m_seen.erase(dialog); });
      m_stack.push_back(dialog);
      Walk(dialog);
      m_stack.pop_back();
    }
    if (!modal || !modal->isVisible()) return;
    if (dialog)
      dialog->reject();
    else
      modal->close();
  }

  std::string Title(QDialog* dialog) const {
    std::string t = dialog->windowTitle().toStdString();
    return t.empty() ? dialog->metaObject()->className() : t;
  }

  // Ticks the boxes that leave fields closed (dead reckoning, range rings,
  // track conditions...), answering Yes to what they ask, so that those
  // fields take text too; the dialog is cancelled in the end. (Choices
  // between modes are made one by one as the fields are walked.)
  void OpenFields(QWidget* within) {
    m_boxes->yes = true;
    for (QCheckBox* box : within->findChildren<QCheckBox*>())
      if (box->isEnabled() && !box->isChecked()) box->click();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    m_boxes->yes = false;
  }

  void Walk(QDialog* dialog) {
    std::vector<std::pair<int, QWidget*>> pages;  // each page of a sheet, or the dialog
    auto* sheet = qobject_cast<CPropertySheet*>(dialog);
    if (sheet) {
      for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->SetActivePage(i)) pages.push_back({i, sheet->GetPage(i)});
    } else {
      pages.push_back({0, dialog});
    }
    std::string title = Title(dialog);
    if (m_stack.size() > 1) {
      const std::string outer = Title(qobject_cast<QDialog*>(m_stack[m_stack.size() - 2]));
      nested.insert(outer + " > " + title);
    }
    dialogs.insert(title);
    for (auto [index, page] : pages) {
      if (sheet && !sheet->SetActivePage(index)) continue;
      std::set<QWidget*> done;
      auto walkOpenFields = [&] {
        for (QWidget* f : CheckedFields(page))
          if (dialog->isVisible() && done.insert(f).second) WalkField(dialog, title, f);
      };
      OpenFields(page);
      walkOpenFields();
      // Then each choice that opens fields of its own (manual tides...).
      for (QRadioButton* choice : page->findChildren<QRadioButton*>()) {
        if (!dialog->isVisible()) return;
        if (!choice->isVisible() || !choice->isEnabled() || choice->isChecked()) continue;
        m_boxes->yes = true;
        choice->click();
        ASSERT_TRUE(qttest::DeliverPostedEvents());
        m_boxes->yes = false;
        walkOpenFields();
      }
    }
    if (m_stack.size() > 3 || qobject_cast<QMessageBox*>(dialog) ||
        !m_followed.insert(title).second)
      return;
    for (auto [index, page] : pages) {
      if (sheet && !sheet->SetActivePage(index)) continue;
      FollowButtons(dialog, title, page);
    }
  }

  static bool EndsOrChanges(QPushButton* button) {
    if (button->isCheckable() || qobject_cast<QDialogButtonBox*>(button->parentWidget()))
      return true;
    const int id = button->objectName().toInt();
    if (id == IDOK || id == IDCANCEL || id == IDHELP || id == 0x3021) return true;
    QString text = button->text().remove('&').replace('\n', ' ').trimmed().toLower();
    static const char* const kWords[] = {
        // ends or confirms the dialog
        "ok", "cancel", "close", "finish", "accept", "decline", "help", "apply", "done", "yes",
        "no",
        // changes data for good
        "delete", "remove", "clear", "reset", "restore", "reverse", "install", "import", "export",
        "activate", "purge", "erase", "merge",
        // needs a device
        "send", "receive", "upload", "download", "transfer", "connect", "test", "start", "stop",
        "print"};
    for (const char* w : kWords)
      if (text == w || text.startsWith(QString(w) + " ")) return true;
    return false;
  }

  void FollowButtons(QDialog* dialog, const std::string& title, QWidget* page) {
    for (QAbstractItemView* list : page->findChildren<QAbstractItemView*>()) {
      if (!list->isEnabled() || !list->model() || list->model()->rowCount() == 0) continue;
      const QModelIndex first = list->model()->index(0, 0);
      list->setCurrentIndex(first);
      if (list->selectionModel())
        list->selectionModel()->select(
            first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    QList<QPointer<QPushButton>> all;
    for (QPushButton* button : page->findChildren<QPushButton*>()) all.push_back(button);
    for (const QPointer<QPushButton>& button : all) {
      if (!dialog->isVisible()) return;
      if (!button || !button->isVisible() || !button->isEnabled()) continue;
      const std::string name = button->text().remove('&').replace('\n', ' ').toStdString();
      if (EndsOrChanges(button)) {
        buttons.push_back(title + " / " + name + ": left");
        continue;
      }
      buttons.push_back(title + " / " + name + ": pressed");
      // A timer is not run again while its own tick runs: the dialog the
      // button opens is walked from a timer of its own.
      QTimer inner;
      QObject::connect(&inner, &QTimer::timeout, [this] { Tick(); });
      inner.start(10);
      button->click();
      ASSERT_TRUE(qttest::DeliverPostedEvents());
    }
  }

  void WalkField(QDialog* dialog, const std::string& title, QWidget* widget) {
    QPushButton* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
    auto* field = dynamic_cast<CValueEdit*>(widget);
    if (!field || field->IsDisplayOnly() || !field->isEnabled()) return;
    std::string noRange;
    const std::vector<Refused> texts = RefusedTexts(field, &noRange);
    const std::string name = field->FieldName();
    // The box names the field as its label reads.
    const std::string label = field->LabelledName();
    if (!noRange.empty()) walked.push_back({title, name, "", "states " + noRange});
    if (name.rfind("Field ", 0) == 0) walked.push_back({title, name, "", "has no name"});
    if (!label.empty() && name.find(label) == std::string::npos)
      walked.push_back({title, name, "", "is named otherwise than its label \"" + label + "\""});
    const QString before = field->text();
    const bool enteredBefore = field->m_bEntered;
    auto* angle = qobject_cast<CEditAngle*>(field);
    // Each text, and for an angle field the field emptied key by key ("" in
    // the list), is refused naming the field or kept as typed.
    std::vector<Refused> tried = texts;
    if (angle) tried.push_back({"", {"no value entered"}});
    for (const Refused& r : tried) {
      if (r.text.empty()) {
        field->setText(before.isEmpty() ? "045" : before);
        field->setFocus();
        field->end(false);
        while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
      } else {
        TypeOver(field, r.text);
      }
      Walked w{title, name, r.text.empty() ? "(emptied key by key)" : r.text, ""};
      if (field->IsEntryAccepted()) {
        // Taken: then it must be what was typed, whole.
        if (field->GetText() != r.text) {
          w.fault = "the field holds \"" + field->GetText() + "\" for what was typed";
          walked.push_back(w);
        } else if (angle && r.text.empty() && HasValue(angle->GetAngle())) {
          w.fault = "the emptied field holds the angle of a text typed on the way";
          walked.push_back(w);
        }
        continue;
      }
      if (!ok) {
        w.fault = "no OK button";
        walked.push_back(w);
        break;
      }
      const size_t boxes = m_boxes->texts.size();
      ok->click();
      qttest::WaitFor([&] { return m_boxes->texts.size() > boxes || !dialog->isVisible(); }, 10000);
      if (!dialog->isVisible()) {
        w.fault = "the dialog closed";
        walked.push_back(w);
        return;
      }
      const std::string box = m_boxes->texts.size() == boxes ? "" : m_boxes->texts.back();
      if (box.empty())
        w.fault = "no box";
      else if (box.find(name) == std::string::npos)
        w.fault = "the box does not name the field: " + box;
      else if (box.find("enter") == std::string::npos &&
               box.find("lies between") == std::string::npos)
        w.fault = "the box does not say what the field takes: " + box;
      for (const std::string& word : r.words)
        if (w.fault.empty() && box.find(word) == std::string::npos)
          w.fault = "the box does not say \"" + word + "\": " + box;
      walked.push_back(w);
    }
    // The field as it was: its text, and untouched if the user had not typed
    // into it (a field that opened empty stays an untouched empty field, not
    // one the user emptied, which the next field's OK would refuse first).
    field->setText(before);
    field->m_bEntered = enteredBefore;
  }

  BoxAnswers* m_boxes;
  QTimer m_timer;
  std::vector<QWidget*> m_stack;  // the dialogs being walked, outermost first
  std::set<QDialog*> m_seen;
  std::set<std::string> m_followed;  // titles whose buttons were followed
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
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  // What the refused fields would have changed: the databases' values and
  // the options. (The menus' own commands may mark a database changed.)
  // Objects are kept by name: the commands that draw a new route add one.
  auto values = [] {
    std::map<std::string, double> v = {
        {"options arrival radius", g_ProgramOptions.dWaypointArrivalRadius},
        {"options XTE tolerance", g_ProgramOptions.dXteTolerance}};
    for (int i = 1; i <= ProgramLists().waypoints.GetCount(); ++i) {
      const CWaypoint* w = ProgramLists().waypoints.GetListItemAt(i);
      v["waypoint " + w->m_sName] = w->m_dArrivalRadius;
    }
    for (int i = 1; i <= ProgramLists().routes.GetCount(); ++i) {
      const CRoute* r = ProgramLists().routes.GetListItemAt(i);
      v["route " + r->m_sName] = r->m_dDeviationTolerance;
    }
    return v;
  };
  const std::map<std::string, double> before = values();
  BoxAnswers boxes;
  DialogWalker walker(&boxes);
  std::vector<std::pair<unsigned, std::string>> commands;
  for (QAction* top : frame->menuBar()->actions())
    if (top->menu()) MenuCommands(top->menu(), &commands);
  ASSERT_FALSE(commands.empty());
  // Then the tool bars' commands that no menu holds (the Tide bar's
  // Clearance...).
  std::set<unsigned> inMenus;
  for (const auto& c : commands) inMenus.insert(c.first);
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) {
      const unsigned id = a->property("commandId").toUInt();
      if (id && !a->isSeparator() && inMenus.insert(id).second)
        commands.push_back({id, a->text().remove('&').toStdString()});
    }
  std::vector<std::string> ran;
  for (const auto& [id, text] : commands) {
    // The commands that end the program or its windows are no dialog.
    if (text.find("Exit") != std::string::npos || text.find("Close") != std::string::npos) continue;
    if (qttest::SendCommand(frame, id)) ran.push_back(text);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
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
      ASSERT_TRUE(qttest::DeliverPostedEvents());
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
        ASSERT_TRUE(qttest::DeliverPostedEvents());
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
  for (const std::string& d : ran) report << "command: " << d << "\n";
  for (const std::string& d : walker.nested) report << "nested: " << d << "\n";
  for (const std::string& b : walker.buttons) report << "button: " << b << "\n";
  // Nothing refused was taken.
  const std::map<std::string, double> after = values();
  for (const auto& [what, value] : before)
    if (after.count(what)) {
      EXPECT_EQ(after.at(what), value) << what;
    }
  // The walk reached the sheets and dialogs that take numbers.
  EXPECT_GE(walker.dialogs.size(), 10u);
  EXPECT_GE(fields.size(), 10u);
  EXPECT_FALSE(walker.nested.empty()) << "no dialog was opened from another";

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
      p.m_Position = {-71.4 * kNumberFieldsDeg, (41.4 + 0.1 * i) * kNumberFieldsDeg};
      route.AppendWaypoint(p);
    }
    route.UpdateLegs();
    routes.AddRoute(&route);
    // The sheet writes its copy back and counts it itself.
    CObjectEdit<CRoute> edit = routes.Edit(1);
    edit.Unchanged();
    CRoute* r = edit.get();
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
      qttest::WaitFor([&] { return !boxes.texts.empty(); }, 10000);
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
    w.m_Position = {-71.0 * kNumberFieldsDeg, 41.0 * kNumberFieldsDeg};
    w.m_dArrivalRadius = 0.5;
    uint8_t changed = 0, moved = 0;
    bool stayedOpen = false;
    OnSheet([&](CPropertySheet* sheet) {
      TypeOver(Field<CEditReal>(sheet, IDC_WPT_RADIUS), c.text);
      PressOk(sheet);
      qttest::WaitFor([&] { return !boxes.texts.empty() || !sheet->isVisible(); }, 10000);
      stayedOpen = sheet->isVisible();
      if (stayedOpen) PressCancel(sheet);
    });
    const int rc = DisplayWaypointProperties(&w, &changed, &moved);
    EXPECT_EQ(rc, c.taken ? IDOK : IDCANCEL) << c.text;
    EXPECT_EQ(stayedOpen, !c.taken) << c.text;
    EXPECT_EQ(w.m_dArrivalRadius, c.radius) << c.text;
    if (!c.taken) {
      ASSERT_EQ(boxes.texts.size(), 1u) << c.text;
      // Named as its label reads.
      EXPECT_NE(boxes.texts[0].find("Trigger arrival alarm at:"), std::string::npos)
          << boxes.texts[0];
    }
  }
}

TEST(NumberFields, WreckSearchRadiusThatIsNoRadiusIsRefusedNotSearchedWhole) {
  for (const char* text : {"abc", "", "0", "1e9"}) {
    BoxAnswers boxes;
    CWreckList source, result;
    result.SetLatitude(50.0 * kNumberFieldsDeg);
    result.SetLongitude(1.0 * kNumberFieldsDeg);
    result.SetRadius(5.0);
    CWreckSearchByPositionDlg dlg;
    dlg.SetData(&source, &result);
    bool stayedOpen = false;
    qttest::OnNextModal([&](QWidget* w) {
      TypeOver(Field<CEditReal>(w, 1175), text);
      PressOk(w);
      qttest::WaitFor([&] { return !boxes.texts.empty() || !w->isVisible(); }, 10000);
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
  vessel.SetPosition({-71.0 * kNumberFieldsDeg, 41.0 * kNumberFieldsDeg});
  vessel.SetDRMode(1);
  vessel.SetCourse(90 * kNumberFieldsDeg);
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
    qttest::WaitFor([&] { return !boxes.texts.empty(); }, 10000);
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
