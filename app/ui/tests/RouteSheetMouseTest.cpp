// A route drawn by mouse and ended opens its sheet, and the sheet answers
// the mouse: the chart view's hold on the pointer ends before it opens. The
// mouse events go through the window system (QTest on the windows), so a
// pointer still held by the chart view would take the clicks meant for the
// sheet, as on a desktop. Cancel on the sheet of a new route asks before the
// route goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/ui/ChartTools.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/DialogIds.h"
#include "platform/qt/Wnd.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace {

using namespace chartmouse;

// A point of a widget in its window's coordinates.
QPoint InWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }

void WindowMove(QWidget* w, QPoint at) {
  QTest::mouseMove(w->window()->windowHandle(), InWindow(w, at));
}
void WindowClick(QWidget* w, QPoint at) {
  QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, at));
}
void WindowDoubleClick(QWidget* w, QPoint at) {
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, at));
}

// Runs action on the next modal window that is not `previous`.
void OnNextOtherModal(QPointer<QWidget> previous, std::function<void(QWidget*)> action) {
  qttest::OnNextModal([previous, action](QWidget* modal) {
    if (modal == previous.data() && modal->isVisible()) {
      OnNextOtherModal(previous, action);
      return;
    }
    action(modal);
  });
}

// What happened while the sheet and the question were open.
struct Seen {
  bool sheet = false;
  QWidget* grabberAtSheet = reinterpret_cast<QWidget*>(1);
  std::string sheetTitle;
  bool question = false;
  std::string questionText;
};

std::string AllLabels(QWidget* w) {
  std::string s;
  for (QLabel* l : w->findChildren<QLabel*>()) s += l->text().toStdString() + "\n";
  return s;
}

struct RouteSheetMouse : ChartWindowFixture {
  void SetUp() override {
    ChartWindowFixture::SetUp();
    frame->InstallFrameHooks();  // the real Route Properties sheet
    frame->SetMenu(BuildProgramMenu(MergePaletteChartMenus({})));
    ProgramLists().routes.SetName("Sheet");
    new CFrameCommands(frame);
    doc = OpenForTools("GB 903");
    ASSERT_NE(doc, nullptr);
    view = View(doc);
    g_ProgramOptions.bAutoScrollObjects = 0;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  }
  void TearDown() override {
    if (view) view->CancelTool();
    SetRoutePropertiesHandler(nullptr);
    ProgramLists().routes.DeleteAllListItems();
    ProgramLists().routes.SetName("");
    ProgramLists().routes.SetModified(false);
    ChartWindowFixture::TearDown();
  }

  // Draws a two-leg route by mouse and ends it with a double click; the
  // pointer is held by the chart view while the tool runs.
  void DrawRoute() {
    ASSERT_TRUE(qttest::SendCommand(frame, ID_ROUTE_BY_MOUSE));
    WindowMove(view, At(doc, 300, 300));
    EXPECT_EQ(QWidget::mouseGrabber(), view) << "the tool holds the pointer while it runs";
    WindowClick(view, At(doc, 300, 300));
    WindowMove(view, At(doc, 400, 320));
    WindowClick(view, At(doc, 400, 320));
    WindowMove(view, At(doc, 500, 380));
    WindowDoubleClick(view, At(doc, 500, 380));
  }

  // Answers the sheet with its button `sheetButton` clicked by mouse, and a
  // question that follows with `questionButton` (0: none expected).
  void AnswerSheet(int sheetButton, int questionButton) {
    seen = Seen{};
    qttest::OnNextModal([this, sheetButton, questionButton](QWidget* sheet) {
      seen.sheet = true;
      seen.grabberAtSheet = QWidget::mouseGrabber();
      seen.sheetTitle = sheet->windowTitle().toStdString();
      if (sheetButton == IDOK) qttest::SaveScreenshot(sheet, "zarn-route-sheet-after-drawing");
      QPushButton* button = FindControl<QPushButton>(sheet, sheetButton);
      ASSERT_NE(button, nullptr);
      if (questionButton)
        OnNextOtherModal(sheet, [this, questionButton](QWidget* box) {
          seen.question = true;
          seen.questionText = AllLabels(box);
          qttest::SaveScreenshot(box, "zarn-route-sheet-cancel-question");
          if (QPushButton* b = FindControl<QPushButton>(box, questionButton))
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              b->mapTo(box, b->rect().center()));
        });
      // A real click on the button, through the sheet's window.
      QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, {},
                        button->mapTo(sheet, button->rect().center()));
      // A sheet the click did not reach is closed, so the test goes on.
      QTimer::singleShot(300, sheet, [sheet] {
        if (sheet->isVisible()) sheet->close();
      });
    });
  }

  CZARNDoc* doc = nullptr;
  CZARNView* view = nullptr;
  Seen seen;
};

}  // namespace

TEST_F(RouteSheetMouse, TheSheetOfARouteJustDrawnTakesClicksAndCancelAsks) {
  CRouteList* routes = &ProgramLists().routes;

  // OK clicked with the mouse: the route stays, with its two points.
  AnswerSheet(IDOK, 0);
  DrawRoute();
  ASSERT_TRUE(
      qttest::WaitFor([&] { return seen.sheet && !QApplication::activeModalWidget(); }, 10000));
  EXPECT_EQ(seen.grabberAtSheet, nullptr) << "the pointer is let go before the sheet opens";
  EXPECT_EQ(seen.sheetTitle.rfind("Route Properties - ", 0), 0u) << seen.sheetTitle;
  EXPECT_FALSE(seen.question);
  ASSERT_EQ(routes->GetCount(), 1);
  EXPECT_EQ(routes->GetListItemAt(1)->GetCount(), 3);
  EXPECT_EQ(GetChartToolState(), CHART_TOOL_NONE);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // Cancel asks; No keeps the route as drawn.
  AnswerSheet(IDCANCEL, IDNO);
  DrawRoute();
  ASSERT_TRUE(
      qttest::WaitFor([&] { return seen.question && !QApplication::activeModalWidget(); }, 10000));
  EXPECT_EQ(seen.grabberAtSheet, nullptr);
  EXPECT_NE(seen.questionText.find("you have just drawn"), std::string::npos) << seen.questionText;
  ASSERT_EQ(routes->GetCount(), 2);
  EXPECT_EQ(routes->GetListItemAt(2)->GetCount(), 3);

  // Cancel and Yes: the new route goes, the earlier ones stay.
  AnswerSheet(IDCANCEL, IDYES);
  DrawRoute();
  ASSERT_TRUE(
      qttest::WaitFor([&] { return seen.question && !QApplication::activeModalWidget(); }, 10000));
  EXPECT_EQ(routes->GetCount(), 2);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(RouteSheetMouse, ABoxOpenedDuringAToolLetsThePointerGo) {
  // A box opened while a tool holds the pointer (here a plain question
  // while the route is being drawn) gets the pointer.
  ASSERT_TRUE(qttest::SendCommand(frame, ID_ROUTE_BY_MOUSE));
  WindowMove(view, At(doc, 300, 300));
  ASSERT_EQ(QWidget::mouseGrabber(), view);
  QWidget* grabber = reinterpret_cast<QWidget*>(1);
  qttest::OnNextModal([&](QWidget* box) {
    grabber = QWidget::mouseGrabber();
    if (QPushButton* b = FindControl<QPushButton>(box, IDYES))
      QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, b->mapTo(box, b->rect().center()));
  });
  EXPECT_EQ(AppYesNoBox("Go on?", nullptr, 0), IDYES);
  EXPECT_EQ(grabber, nullptr);
  // The tool goes on and takes the pointer again on the next move.
  EXPECT_EQ(GetChartToolState(), CHART_TOOL_NEW_ROUTE);
  WindowMove(view, At(doc, 320, 300));
  EXPECT_EQ(QWidget::mouseGrabber(), view);
}
