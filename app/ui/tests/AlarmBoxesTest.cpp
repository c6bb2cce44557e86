// The alarm boxes beside the main window: a sailor reads every open box at
// once, so a box raised while others are open is placed clear of them, on
// the screen; the frame's keys work while a box has the focus; and every
// dialog the menus open stands above the boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/tests/NavFrameFixture.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/DialogIds.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/ui/TideTablesPrintPreviewDlg.h"
#include "widgets/MessageBox.h"

using namespace navframe;

// The cross-track alarm, the anchor alarm (centred on the screen) and the
// no-signal warning, raised one after the other as a vessel drags its anchor
// off track with the receiver gone quiet: no box covers any part of
// another, and each is wholly on the screen.
TEST_F(NavFixture, ThreeAlarmBoxesOpenClearOfEachOther) {
  frame->show();
  CVessel* v = &frame->Model().Vessel();
  v->SetActive(1);
  // Well east of a leg due north: the cross-track alarm.
  CWaypoint wp;
  wp.m_sName = "North Buoy";
  wp.m_Position = {-4 * kDeg, (50 + 1 / 3.0) * kDeg};
  v->SetPosition({-4 * kDeg, 50 * kDeg});
  v->SetActiveWaypoint(&wp);
  g_ProgramOptions.dXteTolerance = 0.2;
  v->SetPosition({-4 * kDeg + 0.001, (50 + 1 / 6.0) * kDeg});
  v->SetCOG(0);
  v->SetSOG(5);
  v->ComputeNavigation(0);
  frame->Boxes().CheckNavigationAlarm("xte");
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // The anchor dropped here and the vessel 1.1 km away from it.
  v->SetAnchorAlarm(100.0);
  v->SetPosition({-4 * kDeg + 0.001, (50 + 1 / 6.0 + 0.01) * kDeg});
  frame->Boxes().CheckNavigationAlarm("anchor");
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Raise);
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  struct Open {
    const char* name;
    CMessageBox* box;
  };
  const std::vector<Open> boxes = {{"XTE", frame->Boxes().GetBox(MB_XTE_ALARM)},
                                   {"anchor", frame->Boxes().GetBox(MB_ANCHOR_ALARM)},
                                   {"no signal", frame->Boxes().GetBox(MB_NO_GPS_WARNING)}};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Open& a : boxes) {
    ASSERT_NE(a.box, nullptr) << a.name;
    EXPECT_TRUE(a.box->isVisible()) << a.name;
    EXPECT_TRUE(screen.contains(a.box->frameGeometry())) << a.name;
    qttest::SaveScreenshot(a.box, std::string("zarn-alarm-box-") + a.name);
  }
  // The screen as the sailor sees it, for a look.
  QPixmap seen(screen.size());
  seen.fill(Qt::darkGray);
  {
    QPainter painter(&seen);
    for (const Open& a : boxes)
      if (a.box) painter.drawPixmap(a.box->geometry().topLeft() - screen.topLeft(), a.box->grab());
  }
  QLabel picture;
  picture.setPixmap(seen);
  picture.resize(seen.size());
  qttest::SaveScreenshot(&picture, "zarn-alarm-boxes-on-screen");
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].box->frameGeometry().intersects(boxes[j].box->frameGeometry()))
          << boxes[i].name << " and " << boxes[j].name;

  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Close);
  v->SetAnchorAlarm(0);
  v->SetActiveWaypoint(nullptr);
}

// A box has the focus (it was just raised, or clicked): the frame's shortcut
// keys still reach the frame, as they would with the frame focused.
TEST_F(NavFixture, TheFramesShortcutKeysWorkWhileAnAlarmBoxHasTheFocus) {
  frame->show();
  // A key of the frame's own, as its commands install theirs.
  int pressed = 0;
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), frame);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, [&] { ++pressed; });
  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Raise);
  CMessageBox* box = frame->Boxes().GetBox(MB_NO_GPS_WARNING);
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  ASSERT_TRUE(qttest::WaitFor([&] { return QApplication::activeWindow() == box; }, 10000));
  QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
  // QTest's release of Ctrl still carries Ctrl, and the application keeps
  // that as the keys held down: without a plain release the tests after
  // this one would click and select rows with Ctrl held.
  QTest::keyRelease(box, Qt::Key_Control);
  EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(box->isVisible()) << "the key is the frame's, not the box's";
  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Close);
  delete key;
}

namespace {

// The program's windows in the order they were put on top (shown, or
// raised), the last on top: the order an X server stacks them in when no
// window manager reorders them. A click lands on the uppermost window at
// its point.
class CStackingRecord : public QObject {
 public:
  // The windows already shown come first, the owned ones (boxes, dialogs)
  // above their owners.
  CStackingRecord() {
    std::vector<QPointer<QWidget>> owned;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      const bool hasOwner = w->windowHandle() && w->windowHandle()->transientParent();
      (hasOwner ? owned : m_order).emplace_back(w);
    }
    m_order.insert(m_order.end(), owned.begin(), owned.end());
    qApp->installEventFilter(this);
  }
  ~CStackingRecord() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::ZOrderChange) && o->isWidgetType() &&
        static_cast<QWidget*>(o)->isWindow()) {
      auto* w = static_cast<QWidget*>(o);
      std::erase_if(m_order, [w](const QPointer<QWidget>& p) { return !p || p == w; });
      m_order.emplace_back(w);
    }
    return false;
  }
  QWidget* WindowAt(const QPoint& global) const {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
      if (*it && (*it)->isVisible() && (*it)->frameGeometry().contains(global)) return *it;
    return nullptr;
  }
  // The screen as the sailor sees it, for a look.
  void SaveScreen(const std::string& name) const {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPixmap seen(screen.size());
    seen.fill(Qt::darkGray);
    {
      QPainter painter(&seen);
      for (const QPointer<QWidget>& w : m_order)
        if (w && w->isVisible())
          painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
    }
    QLabel picture;
    picture.setPixmap(seen);
    picture.resize(seen.size());
    qttest::SaveScreenshot(&picture, name);
  }

 private:
  std::vector<QPointer<QWidget>> m_order;
};

QAbstractButton* AlarmBoxesButtonOf(QWidget* dialog, int id) {
  if (auto* box = qobject_cast<CMessageBox*>(dialog)) {
    for (int i = 0; i < box->GetButtonCount(); ++i)
      if (box->GetButtonId(i) == id) return box->GetButton(i);
    return nullptr;
  }
  return dialog->findChild<QAbstractButton*>(QString::number(id));
}

// Clicks the button where it shows on the screen, as the window system
// delivers a click there: to the window on top at that point.
void ClickWhereItShows(const CStackingRecord& stack, QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  // A check box takes the click on its box, at its left.
  const QPoint inside = qobject_cast<QCheckBox*>(button)
                            ? QPoint(qMin(8, button->width() / 2), button->height() / 2)
                            : button->rect().center();
  const QPoint at = button->mapToGlobal(inside);
  QWidget* top = stack.WindowAt(at);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->windowHandle(), nullptr);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, top->mapFromGlobal(at));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

struct DialogSeen {
  std::string title;
  bool messageBox = false;
  bool closed = false;
};

// A dialog has just opened over the anchor box: the no-signal warning is
// raised while it is open; the dialog keeps the keys, and with either box
// put over any of its buttons (a box can be anywhere on the screen) the
// dialog stays on top there. Then the button `id` is clicked where it
// shows, which must close the dialog.
void CheckDialogAboveBoxes(CMainFrame* frame, const CStackingRecord& stack, QWidget* w,
                           const std::string& name, int id, DialogSeen& seen,
                           const std::function<void(QWidget*)>& before = {}) {
  QPointer<QWidget> dialog(w);
  seen.title = w->windowTitle().toStdString();
  seen.messageBox = qobject_cast<CMessageBox*>(w) != nullptr;
  ASSERT_TRUE(qttest::DeliverPostedEvents());  // the frame's turn to order its boxes
  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Raise);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CMessageBox* anchor = frame->Boxes().GetBox(MB_ANCHOR_ALARM);
  CMessageBox* noSignal = frame->Boxes().GetBox(MB_NO_GPS_WARNING);
  EXPECT_NE(anchor, nullptr) << name;
  EXPECT_NE(noSignal, nullptr) << name;
  EXPECT_EQ(QApplication::activeWindow(), w) << name << ": the keys go to the dialog";
  for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->window() != w) continue;
    const QPoint at = button->mapToGlobal(button->rect().center());
    for (CMessageBox* box : {anchor, noSignal}) {
      if (!box) continue;
      box->move(at - box->rect().center());
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      EXPECT_EQ(stack.WindowAt(at), w)
          << name << ": \"" << button->text().toStdString() << "\" covered by \""
          << box->windowTitle().toStdString() << "\"";
    }
  }
  stack.SaveScreen("zarn-dialog-over-alarms-" + name);
  if (before) before(w);
  ClickWhereItShows(stack, AlarmBoxesButtonOf(w, id));
  seen.closed = qttest::WaitFor([&] { return !dialog || !dialog->isVisible(); }, 10000);
  if (!seen.closed && dialog) {
    // Closed here, so that the test goes on.
    if (auto* d = qobject_cast<QDialog*>(dialog.data())) d->reject();
  }
  frame->Boxes().ShowNoSignalWarning(NoSignalAction::Close);
}

}  // namespace

// With the anchor box open, each kind of dialog the menus open stands
// above it: a database name box, a question, a sheet, the tide tables'
// licence and Restore Defaults (a dialog over a sheet). Each button of each
// dialog shows and takes a click, with the boxes put over it; a box raised
// while a dialog is open goes below it.
TEST_F(NavFixture, EveryDialogTheMenusOpenStandsAboveTheAlarmBoxes) {
  frame->SetMenu(BuildProgramMenu({}));
  new CFrameCommands(frame);
  new CVesselCommands(frame);
  InstallProgramHooks(frame);
  frame->show();
  CVessel* v = &frame->Model().Vessel();
  v->SetActive(1);
  // The anchor dropped here and the vessel 1.1 km away from it: the anchor
  // box, centred on the screen, as the dialogs are.
  v->SetPosition({-4 * kDeg, 50 * kDeg});
  v->SetAnchorAlarm(100.0);
  v->SetPosition({-4 * kDeg, (50 + 0.01) * kDeg});
  frame->Boxes().CheckNavigationAlarm("anchor");
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_NE(frame->Boxes().GetBox(MB_ANCHOR_ALARM), nullptr);
  CStackingRecord stack;

  struct Case {
    const char* name;
    std::function<void()> open;  // as the menus do
    int close;                   // the button that closes the dialog
    std::function<void(QWidget*)> before = {};
    const char* title = "";
  };
  DialogSeen inner;
  const Case cases[] = {
      {"database-name",
       [&] { qttest::SendCommand(frame, 32782); },
       IDCANCEL,
       {},
       "New Boundary Database"},
      {"question",
       [&] {
         ProgramLists().boundaries.SetName("Bay");
         frame->Model().m_strBoundaryDB = "Bay";
         ProgramLists().boundaries.SetModified(true);
         qttest::SendCommand(frame, 32782);
         ProgramLists().boundaries.SetModified(false);
       },
       IDCANCEL},
      {"device-settings",
       [&] { qttest::SendCommand(frame, ID_TOOLS_DEVICES); },
       IDCANCEL,
       {},
       "Device Settings"},
      {"tide-licence",
       [&] {
         CTideTablesPrintPreviewDlg dlg(&frame->Model().TideEngine(), frame);
         dlg.DoModal();
       },
       IDCANCEL,
       [&](QWidget* w) {
         // "I Agree" takes its click too: Preview and Print show.
         ClickWhereItShows(stack, AlarmBoxesButtonOf(w, 19721));
         EXPECT_TRUE(AlarmBoxesButtonOf(w, 19721)->isChecked());
         EXPECT_TRUE(AlarmBoxesButtonOf(w, ID_FILE_PRINT_PREVIEW)->isVisible());
       },
       "Tide Tables Print Preview"},
      {"restore-defaults", [&] { qttest::SendCommand(frame, ID_TOOLS_PROGRAM_OPTIONS); }, IDCANCEL,
       [&](QWidget* sheet) {
         qttest::OnNextModal([&](QWidget* w) {
           CheckDialogAboveBoxes(frame, stack, w, "restore-defaults-select", IDCANCEL, inner);
         });
         ClickWhereItShows(stack, AlarmBoxesButtonOf(sheet, 1006));
         EXPECT_TRUE(inner.closed) << "Restore Defaults";
         // Back in the sheet: it is on top again.
         ASSERT_TRUE(qttest::DeliverPostedEvents());
         const QPoint at = AlarmBoxesButtonOf(sheet, IDCANCEL)->mapToGlobal(QPoint(2, 2));
         if (CMessageBox* box = frame->Boxes().GetBox(MB_ANCHOR_ALARM)) box->move(at);
         EXPECT_EQ(stack.WindowAt(at), sheet);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogSeen seen;
    bool opened = false;
    qttest::OnNextModal([&](QWidget* w) {
      opened = true;
      CheckDialogAboveBoxes(frame, stack, w, c.name, c.close, seen, c.before);
    });
    c.open();
    qttest::CancelPendingModalActions();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(seen.closed) << "the dialog's button took the click";
    if (*c.title) {
      EXPECT_EQ(seen.title, c.title);
    }
    EXPECT_EQ(seen.messageBox, std::string(c.name) == "question");
    // The anchor box stays open through it all, back with the frame.
    CMessageBox* anchor = frame->Boxes().GetBox(MB_ANCHOR_ALARM);
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->isVisible());
    EXPECT_EQ(anchor->windowHandle()->transientParent(), frame->windowHandle());
  }
  v->SetAnchorAlarm(0);
  InstallProgramHooks(nullptr);
}
