// The alarm boxes beside the main window: a sailor reads every open box at
// once, so a box raised while others are open is placed clear of them, on
// the screen; and the frame's keys work while a box has the focus.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/NavFrameFixture.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Waypoint.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

using namespace navframe;

// The cross-track alarm, the anchor alarm (centred on the screen) and the
// no-signal warning, raised one after the other as a vessel drags its anchor
// off track with the receiver gone quiet: no box covers any part of
// another, and each is wholly on the screen.
TEST_F(NavFixture, ThreeAlarmBoxesOpenClearOfEachOther) {
  frame->show();
  CVessel* v = frame->GetVessel();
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
  frame->CheckNavigationAlarm("xte");
  qttest::ProcessEvents(50);
  // The anchor dropped here and the vessel 1.1 km away from it.
  v->SetAnchorAlarm(100.0);
  v->SetPosition({-4 * kDeg + 0.001, (50 + 1 / 6.0 + 0.01) * kDeg});
  frame->CheckNavigationAlarm("anchor");
  qttest::ProcessEvents(50);
  frame->ShowNoSignalWarning(NoSignalAction::Raise);
  qttest::ProcessEvents(50);

  struct Open {
    const char* name;
    CMessageBox* box;
  };
  const std::vector<Open> boxes = {{"XTE", frame->GetBox(MB_XTE_ALARM)},
                                   {"anchor", frame->GetBox(MB_ANCHOR_ALARM)},
                                   {"no signal", frame->GetBox(MB_NO_GPS_WARNING)}};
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

  frame->ShowNoSignalWarning(NoSignalAction::Close);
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
  frame->ShowNoSignalWarning(NoSignalAction::Raise);
  CMessageBox* box = frame->GetBox(MB_NO_GPS_WARNING);
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  ASSERT_TRUE(qttest::WaitFor([&] { return QApplication::activeWindow() == box; }, 2000));
  QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
  qttest::ProcessEvents(20);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(box->isVisible()) << "the key is the frame's, not the box's";
  frame->ShowNoSignalWarning(NoSignalAction::Close);
  delete key;
}
