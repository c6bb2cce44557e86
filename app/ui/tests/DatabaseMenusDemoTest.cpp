// The demo databases in the program's menus: the start-up opens them and
// shows them in the Waypoints and Routes menus; closed and opened again
// from those menus they show on the demo chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/StartupGlobals.h"
#include "app/demo/DemoData.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/SettingsStore.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

QMenu* MenuOf(CMainFrame* frame, unsigned id) {
  for (QAction* top : frame->menuBar()->actions())
    if (QMenu* m = top->menu())
      for (QAction* a : m->actions())
        if (a->property("commandId").toUInt() == id) return m;
  return nullptr;
}

// The View item's text, "" when the menu has none.
std::string ViewItem(CMainFrame* frame, unsigned newId, unsigned viewId) {
  QMenu* menu = MenuOf(frame, newId);
  if (!menu) return "?";
  for (QAction* a : menu->actions())
    if (a->property("commandId").toUInt() == viewId) return a->text().toStdString();
  return "";
}

// Opens the database of that name through the kind's Open command.
void OpenFromMenu(CMainFrame* frame, unsigned openId, const std::string& name) {
  qttest::OnNextModal([name](QWidget* w) {
    auto* list = FindControl<QListWidget>(w, 1168);
    ASSERT_NE(list, nullptr);
    auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    list->setCurrentItem(found[0]);
    FindControl<QPushButton>(w, IDOK)->click();
  });
  ASSERT_TRUE(qttest::SendCommand(frame, openId));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

}  // namespace

TEST(DatabaseMenusDemo, DemoDatabasesOpenFromTheMenusAndShowOnTheDemoChart) {
  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  frame->SetMenu(BuildProgramMenu({}));
  new CFrameCommands(frame);
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();
  qttest::OnNextModal([&](QWidget* splash) {
    qttest::OnNextModal([&](QWidget* terms) { static_cast<QDialog*>(terms)->accept(); });
    splash->close();
  });
  ASSERT_EQ(frame->StartUp(), 1);
  const std::string view = "View \"" + std::string(kDemoDatabaseName) + "\" Database";
  // The start-up's databases are in their menus.
  EXPECT_EQ(ViewItem(frame, 32889, 32888), view);
  EXPECT_EQ(ViewItem(frame, 32815, 32814), view);
  EXPECT_EQ(ViewItem(frame, ID_LOG_NEW, ID_LOG_VIEW), "");

  // Closed and opened again from the menus.
  for (unsigned id : {32891u, 32817u}) ASSERT_TRUE(qttest::SendCommand(frame, id));
  EXPECT_EQ(ViewItem(frame, 32889, 32888), "");
  EXPECT_EQ(ViewItem(frame, 32815, 32814), "");
  EXPECT_EQ(ProgramLists().waypoints.GetCount(), 0);
  OpenFromMenu(frame, 32890, kDemoDatabaseName);
  OpenFromMenu(frame, 32816, kDemoDatabaseName);
  EXPECT_EQ(frame->Model().m_strWaypointDB, kDemoDatabaseName);
  EXPECT_EQ(frame->Model().m_strRouteDB, kDemoDatabaseName);
  EXPECT_EQ(ProgramLists().waypoints.GetCount(), 13);
  EXPECT_GT(ProgramLists().routes.GetCount(), 0);
  EXPECT_EQ(ViewItem(frame, 32889, 32888), view);
  EXPECT_EQ(ViewItem(frame, 32815, 32814), view);
  ASSERT_EQ(frame->GetChartDocuments().size(), 1u);
  EXPECT_TRUE(frame->GetChartDocuments()[0]->IsValidChartLoaded());
  // The chart window shows the passage: centred on a waypoint up the bay.
  CChildFrame* child = frame->GetActiveChartFrame();
  ASSERT_NE(child, nullptr);
  frame->resize(1200, 800);
  const CWaypoint* middle = ProgramLists().waypoints.GetListItemAt(7);
  ASSERT_NE(middle, nullptr);
  child->GetChartView()->CentreOnPosition(&middle->m_Position);
  frame->RedrawAllChartViews();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(frame, "DatabaseMenusDemoChart");
  QMenu* routes = MenuOf(frame, 32815);
  routes->popup(frame->mapToGlobal(QPoint(120, 30)));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(routes, "DatabaseMenusDemoRoutesMenu");
  routes->hide();

  InstallProgramHooks(nullptr);
  tmpl->CloseAllDocuments();
  delete frame;
  tmpl.reset();
  InstallBrandingResources(nullptr);
  FreeStartupGlobals();
}
