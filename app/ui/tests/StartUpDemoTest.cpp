// The program's first start on an empty home: the installed data folder
// serves as the chart medium, the demo folio is installed, the demo
// databases are copied and opened, and the demo chart of Narragansett Bay
// opens maximised in the one chart window, on the passage of the demo route,
// titled with the chart; the next start restores the window as it was.
#include <gtest/gtest.h>

#include <QDialog>

#include <memory>
#include <string>

#include "app/StartupGlobals.h"
#include "app/demo/DemoData.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// The program's start-up on a new frame, the splash clicked away and the
// terms accepted when they show.
struct Start {
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;

  void Run() {
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    InstallProgramHooks(frame);
    frame->InstallFrameHooks();
    auto armed = std::make_shared<bool>(true);
    qttest::OnNextModal([this, armed](QWidget* splash) {
      if (!*armed) return;
      qttest::OnNextModal([this, armed](QWidget* terms) {
        if (!*armed) return;
        termsShown = true;
        static_cast<QDialog*>(terms)->accept();
      });
      splash->close();
    });
    result = frame->StartUp();
    *armed = false;
    // The main window as large as on a 1280 x 1024 screen (the start-up
    // placed it where the settings said).
    frame->resize(1280, 900);
    qttest::ProcessEvents(100);
  }
  void End() {
    InstallProgramHooks(nullptr);
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    frame = nullptr;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  // The caption of the main window: with the chart window maximised it
  // carries the chart window's title.
  std::string Caption() const { return frame->windowTitle().toStdString(); }

  int result = 0;
  bool termsShown = false;
};

}  // namespace

TEST(StartUpDemo, FirstStartOnAnEmptyHomeShowsTheDemoChart) {
  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);  // never ask to connect
  Start first;
  ASSERT_NO_FATAL_FAILURE(first.Run());
  CMainFrame* frame = first.frame;
  ASSERT_EQ(first.result, 1);
  EXPECT_TRUE(first.termsShown);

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
  ASSERT_GT(CMainFrame::GetRouteList()->GetCount(), 0);

  // The demo layout opens the chart window maximised on the passage: every
  // point of the demo route lies in the window.
  CZARNView* view = docs[0]->GetChartView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetParentFrame()->isMaximized());
  CRoute* route = CMainFrame::GetRouteList()->GetListItemAt(1);
  for (int n = 1; n <= route->GetCount(); ++n) {
    CPoint p;
    ASSERT_EQ(docs[0]->GeoToClient(route->GetRouteWaypoint(n)->m_Waypoint.m_Position, &p, false),
              1);
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < view->width() && p.y < view->height())
        << n << ": " << p.x << "," << p.y << " in " << view->width() << "x" << view->height();
  }
  // The title names the chart, its scale and datum from the start.
  const std::string title = CChildFrame::BuildWindowTitle(docs[0]);
  EXPECT_EQ(title, "9001 - Narragansett Bay (demonstration)    Scale: 1:" + std::to_string(scale) +
                       "    Datum: WGS84");
  EXPECT_EQ(view->GetParentFrame()->windowTitle().toStdString(), title);
  EXPECT_NE(first.Caption().find(title), std::string::npos) << first.Caption();
  const int zoom = int(docs[0]->GetZoomLevel());
  qttest::SaveScreenshot(frame, "zarn-started-demo");

  // Closing writes the layout; the next start restores it, title and all.
  frame->close();
  qttest::ProcessEvents(20);
  first.End();
  Start second;
  ASSERT_NO_FATAL_FAILURE(second.Run());
  ASSERT_EQ(second.result, 1);
  const std::vector<CZARNDoc*> again = second.frame->GetChartDocuments();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(int(again[0]->GetZoomLevel()), zoom);
  EXPECT_EQ(again[0]->GetChartView()->GetParentFrame()->windowTitle().toStdString(), title);
  EXPECT_NE(second.Caption().find(title), std::string::npos) << second.Caption();
  second.End();
}
