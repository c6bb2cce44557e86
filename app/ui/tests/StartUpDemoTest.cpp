// The program's first start on an empty home: the installed data folder
// serves as the chart medium, the demo folio is installed, the demo
// databases are copied and opened, and the demo chart of Narragansett Bay
// opens maximised in the one chart window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <map>
#include <set>

#include "app/StartupGlobals.h"
#include "app/demo/DemoData.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/ZARNApp.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

TEST(StartUpDemo, FirstStartOnAnEmptyHomeShowsTheDemoChart) {
  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);  // never ask to connect
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  frame->resize(1200, 800);
  // The menu and the command objects as the program makes them.
  MakeFrameCommands(frame);
  frame->show();
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();

  // The splash is clicked away, then the terms are accepted.
  bool termsShown = false;
  qttest::OnNextModal([&](QWidget* splash) {
    qttest::OnNextModal([&](QWidget* terms) {
      termsShown = true;
      static_cast<QDialog*>(terms)->accept();
    });
    splash->close();
  });
  ASSERT_EQ(frame->StartUp(), 1);
  EXPECT_TRUE(termsShown);

  ASSERT_NE(g_pChartCatalogue, nullptr);
  unsigned scale = 0;
  EXPECT_TRUE(g_pChartCatalogue->FindChart("9001", &scale));
  const std::vector<CZARNDoc*> docs = frame->GetChartDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(docs[0]->IsValidChartLoaded());
  EXPECT_EQ(docs[0]->GetNumber(), "9001");
  EXPECT_EQ(frame->m_strCurrentChartNumber, "9001");
  EXPECT_EQ(frame->m_strWaypointDB, kDemoDatabaseName);
  EXPECT_EQ(frame->m_strRouteDB, kDemoDatabaseName);
  EXPECT_GT(CMainFrame::GetWaypointList()->GetCount(), 0);
  EXPECT_GT(CMainFrame::GetRouteList()->GetCount(), 0);
  qttest::ProcessEvents(100);
  qttest::SaveScreenshot(frame, "zarn-started-demo");

  // The open demo databases show in their menus at once: the View item and
  // the "Add ..." popup, each once; no menu holds an item twice.
  const std::string viewItem = "View \"" + std::string(kDemoDatabaseName) + "\" Database";
  std::map<std::string, std::vector<std::string>> menus;
  for (QAction* top : frame->menuBar()->actions()) {
    if (!top->menu()) continue;
    emit top->menu()->aboutToShow();
    std::vector<std::string>& items = menus[top->text().toStdString()];
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator()) items.push_back(a->text().toStdString());
    std::set<std::string> seen;
    for (const std::string& item : items)
      EXPECT_TRUE(seen.insert(item).second) << top->text().toStdString() << ": " << item;
  }
  const auto holds = [&](const char* menu, const std::string& item) {
    const std::vector<std::string>& items = menus[menu];
    return std::count(items.begin(), items.end(), item);
  };
  EXPECT_EQ(holds("&Waypoints", viewItem), 1);
  EXPECT_EQ(holds("&Routes", viewItem), 1);
  EXPECT_EQ(holds("&Waypoints", "Add Waypoint"), 1);
  EXPECT_EQ(holds("&Routes", "Add Route"), 1);
  EXPECT_EQ(holds("&Boundaries", "Add Boundary"), 0);  // no boundary database open

  InstallProgramHooks(nullptr);
  tmpl->CloseAllDocuments();
  delete frame;
  tmpl.reset();
  InstallBrandingResources(nullptr);
  FreeStartupGlobals();
}
