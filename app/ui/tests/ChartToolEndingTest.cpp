// How the chart view's building tools end: a route or boundary being drawn
// by mouse is kept (less the point that followed the cursor) when another
// command, a palette change or the program's close ends the tool; Escape
// ends each tool as the Escape table says. Driven through the menus and tool
// bars as the program builds them, and real key and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <cfloat>
#include <functional>
#include <memory>

#include "app/ui/ChartTools.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "foundation/ColourPalette.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

using namespace chartmouse;
using namespace chartcommands;

bool ChartToolEndingNear(const tagXY& a, const tagXY& b) {
  return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

struct ChartToolEnding : ChartWindowFixture {
  void SetUp() override {
    ChartWindowFixture::SetUp();
    frame->InstallFrameHooks();
    // The program's menus and command objects, as the application makes them.
    frame->SetMenu(BuildProgramMenu(MergePaletteChartMenus({})));
    // Route and boundary databases are open, so their menus carry the
    // "Add ..." popups with By Mouse.
    ProgramLists().routes.SetName("Tools");
    ProgramLists().boundaries.SetName("Tools");
    new CFrameCommands(frame);
    new CVesselCommands(frame);
    doc = OpenForTools("GB 902");
    ASSERT_NE(doc, nullptr);
    view = View(doc);
    ProgramLists().routes.SetModified(false);
    ProgramLists().boundaries.SetModified(false);
    ProgramLists().waypoints.SetModified(false);
    g_ProgramOptions.bAutoScrollObjects = 0;
    g_ProgramOptions.bAllowMultipleWaypoints = 1;
    SetChartObjectChooser(nullptr);
    SetRoutePropertiesHandler(nullptr);
  }
  void TearDown() override {
    if (view) view->CancelTool();
    SetRoutePropertiesHandler(nullptr);
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().routes.DeleteAllListItems();
    ProgramLists().boundaries.RemoveAll();
    ProgramLists().ebls.RemoveAll();
    ProgramLists().routes.SetName("");
    ProgramLists().boundaries.SetName("");
    ProgramLists().corrections.DeleteAllChartListItems();
    ProgramLists().notes.DeleteAllChartListItems();
    ProgramLists().routes.SetModified(false);
    ProgramLists().boundaries.SetModified(false);
    ProgramLists().waypoints.SetModified(false);
    ResetColourPalette();
    ChartWindowFixture::TearDown();
  }

  // Clicks at chart pixels, each after moving there, as a user places the
  // points of a tool; the positions clicked are returned.
  std::vector<tagXY> ClickPoints(int count) {
    std::vector<tagXY> placed;
    for (int i = 0; i < count; ++i) {
      const int px = 150 + 100 * i, py = 200 + 40 * (i % 2);
      Move(view, At(doc, px, py));
      Click(view, At(doc, px, py));
      placed.push_back(Geo(px, py));
    }
    // The trailing point follows the cursor somewhere else.
    Move(view, At(doc, 420, 480));
    return placed;
  }
  const CRoute* OnlyRoute() {
    CRouteList* routes = &ProgramLists().routes;
    return routes->GetCount() == 1 ? routes->GetListItemAt(1) : nullptr;
  }

  CZARNDoc* doc = nullptr;
  CZARNView* view = nullptr;
};

// What ends a tool without finishing it, each through the program's own path.
struct Ender {
  const char* name;
  std::function<void(ChartToolEnding&)> run;
};

const Ender kEnders[] = {
    {"Dividers > New Divider",
     [](ChartToolEnding& t) {
       Choose(t.frame, MenuAction(t.frame, ID_DIVIDER_NEW), "new divider");
     }},
    {"Zoom Area button",
     [](ChartToolEnding& t) {
       Choose(t.frame, ToolBarAction(t.frame, ID_ZOOM_AREA), "zoom area");
     }},
    {"View > Palette > Night",
     [](ChartToolEnding& t) {
       // The palette commands rebuild the chart's note and correction lists
       // at every paint: made only where they are used.
       if (!CPaletteCommands::Of(t.frame)) new CPaletteCommands(t.frame);
       Choose(t.frame, MenuAction(t.frame, ID_PALETTE_NIGHT), "night palette");
       Choose(t.frame, MenuAction(t.frame, ID_PALETTE_DAY), "day palette");
     }},
    {"closing the program, Cancel to the save question",
     [](ChartToolEnding& t) {
       std::string question;
       qttest::OnNextModal([&](QWidget* box) {
         question = qttest::DumpControlTree(box);
         if (auto* modal = qobject_cast<QDialog*>(box))
           modal->reject();
         else
           box->close();
       });
       t.frame->close();
       ASSERT_TRUE(qttest::DeliverPostedEvents());
       EXPECT_TRUE(t.frame->isVisible());
       EXPECT_NE(question.find("Save changes to"), std::string::npos) << question;
     }},
};

}  // namespace

TEST_F(ChartToolEnding, ARouteBeingDrawnIsKeptByEveryCommandThatEndsTheTool) {
  for (const Ender& ender : kEnders) {
    // Short routes: one click leaves a placed point and the trailing one,
    // too few to keep; two clicks keep a two-point route.
    for (int clicks : {1, 2, 4}) {
      SCOPED_TRACE(std::string(ender.name) + ", clicks " + std::to_string(clicks));
      ProgramLists().routes.DeleteAllListItems();
      ProgramLists().routes.SetModified(false);
      Choose(frame, MenuAction(frame, ID_ROUTE_BY_MOUSE), "route by mouse");
      ASSERT_EQ(GetChartToolState(), CHART_TOOL_NEW_ROUTE);
      const std::vector<tagXY> placed = ClickPoints(clicks);
      ASSERT_NE(OnlyRoute(), nullptr);
      ASSERT_EQ(OnlyRoute()->GetCount(), clicks + 1);
      ProgramLists().routes.SetModified(false);  // what the end of the tool does is seen

      ender.run(*this);

      EXPECT_NE(GetChartToolState(), CHART_TOOL_NEW_ROUTE);
      EXPECT_EQ(ProgramLists().routes.GetCurrentRoute(), -1);
      EXPECT_TRUE(ProgramLists().routes.IsModified());
      if (clicks < 2) {
        EXPECT_EQ(ProgramLists().routes.GetCount(), 0);
        continue;
      }
      const CRoute* route = OnlyRoute();
      ASSERT_NE(route, nullptr);
      ASSERT_EQ(route->GetCount(), clicks);
      for (int n = 1; n <= clicks; ++n)
        EXPECT_TRUE(ChartToolEndingNear(route->GetRouteWaypoint(n)->m_Waypoint.m_Position,
                                        placed[size_t(n - 1)]))
            << n;
      if (GetChartToolState() != CHART_TOOL_NONE) view->CancelTool();
    }
  }
  qttest::SaveScreenshot(frame, "zarn-route-kept-after-commands");
}

TEST_F(ChartToolEnding, ABoundaryBeingDrawnKeepsThreeMarksOrGoes) {
  for (int clicks : {1, 2, 3, 5}) {
    SCOPED_TRACE(clicks);
    ProgramLists().boundaries.RemoveAll();
    Choose(frame, MenuAction(frame, ID_BOUNDARY_BY_MOUSE), "boundary by mouse");
    ASSERT_EQ(GetChartToolState(), CHART_TOOL_NEW_BOUNDARY);
    const std::vector<tagXY> placed = ClickPoints(clicks);
    ProgramLists().boundaries.SetModified(false);
    Choose(frame, MenuAction(frame, ID_DIVIDER_NEW), "new divider");
    EXPECT_EQ(GetChartToolState(), CHART_TOOL_NEW_DIVIDER);
    view->CancelTool();
    EXPECT_TRUE(ProgramLists().boundaries.IsModified());
    CBoundaryList* boundaries = &ProgramLists().boundaries;
    if (clicks < 3) {
      EXPECT_EQ(boundaries->GetCount(), 0);
      continue;
    }
    ASSERT_EQ(boundaries->GetCount(), 1);
    const CBoundary* boundary = boundaries->GetBoundary(1);
    ASSERT_EQ(boundary->GetCount(), clicks);
    for (int n = 1; n <= clicks; ++n)
      EXPECT_TRUE(ChartToolEndingNear(boundary->GetMark(n)->m_Position, placed[size_t(n - 1)]))
          << n;
  }
}

TEST_F(ChartToolEnding, EscapeEndsEachBuildingToolAsItsTableSays) {
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(Geo(400, 300));
  int sheets = 0;
  int sheetAnswer = IDOK;
  SetRoutePropertiesHandler([&](CRoute*, int, bool* changed) {
    ++sheets;
    *changed = false;
    return sheetAnswer;
  });

  struct Case {
    const char* what;
    std::function<void()> start;
    int clicks;
    // What is left after Escape: the number of objects and, of the last one,
    // its points; the number of property sheets opened.
    std::function<int()> objects;
    std::function<int()> points;
    int wantObjects, wantPoints, wantSheets;
    int sheetAnswer = IDOK;
  };
  CEBLList* ebls = &ProgramLists().ebls;
  CRouteList* routes = &ProgramLists().routes;
  CBoundaryList* boundaries = &ProgramLists().boundaries;
  CWaypointList* waypoints = &ProgramLists().waypoints;
  auto command = [this](unsigned id) {
    return [this, id] { ASSERT_TRUE(qttest::SendCommand(frame, id)) << id; };
  };
  auto eblCount = [=] { return ebls->GetCount(); };
  auto eblPoints = [=] { return ebls->GetCount() ? ebls->GetPointCount(ebls->GetCount()) : 0; };
  auto routeCount = [=] { return routes->GetCount(); };
  auto routePoints = [=] {
    return routes->GetCount() ? routes->GetListItemAt(routes->GetCount())->GetCount() : 0;
  };
  auto boundaryCount = [=] { return boundaries->GetCount(); };
  auto boundaryMarks = [=] {
    return boundaries->GetCount() ? boundaries->GetBoundary(boundaries->GetCount())->GetCount() : 0;
  };
  auto waypointCount = [=] { return waypoints->GetCount(); };
  auto none = [] { return 0; };
  const Case cases[] = {
      // 6: created with the vessel and a trailing point.
      {"EBL from the vessel, no click", command(ID_EBL_NEW_FROM_VESSEL), 0, eblCount, eblPoints, 0,
       0, 0},
      {"EBL from the vessel, one click", command(ID_EBL_NEW_FROM_VESSEL), 1, eblCount, eblPoints, 1,
       2, 0},
      // 7: created with a trailing point.
      {"fixed EBL, one click", command(ID_EBL_NEW_FIXED), 1, eblCount, eblPoints, 0, 0, 0},
      {"fixed EBL, three clicks", command(ID_EBL_NEW_FIXED), 3, eblCount, eblPoints, 1, 3, 0},
      // 8: three marks or fewer with the trailing one: the boundary goes.
      {"boundary, two clicks", command(ID_BOUNDARY_BY_MOUSE), 2, boundaryCount, boundaryMarks, 0, 0,
       0},
      {"boundary, three clicks", command(ID_BOUNDARY_BY_MOUSE), 3, boundaryCount, boundaryMarks, 1,
       3, 0},
      // 10: the waypoint following the cursor goes.
      {"waypoints, two clicks", command(ID_WAYPOINT_BY_MOUSE), 2, waypointCount, none, 2, 0, 0},
      // 11: the sheet opens for two points or more; a cancelled sheet drops the route.
      {"route, one click", command(ID_ROUTE_BY_MOUSE), 1, routeCount, routePoints, 0, 0, 0},
      {"route, two clicks, sheet OK", command(ID_ROUTE_BY_MOUSE), 2, routeCount, routePoints, 1, 2,
       1},
      {"route, three clicks, sheet cancelled", command(ID_ROUTE_BY_MOUSE), 3, routeCount,
       routePoints, 0, 0, 1, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->CancelTool();
    ebls->RemoveAll();
    routes->DeleteAllListItems();
    boundaries->RemoveAll();
    waypoints->DeleteAllListItems();
    sheets = 0;
    sheetAnswer = c.sheetAnswer;
    c.start();
    ASSERT_NE(GetChartToolState(), CHART_TOOL_NONE);
    ClickPoints(c.clicks);
    // A cancelled sheet of a new route asks before the route goes.
    if (c.sheetAnswer == IDCANCEL) qttest::PressOnNextModal(IDYES);
    Key(view, Qt::Key_Escape);
    EXPECT_EQ(GetChartToolState(), CHART_TOOL_NONE);
    EXPECT_EQ(c.objects(), c.wantObjects);
    EXPECT_EQ(c.points(), c.wantPoints);
    EXPECT_EQ(sheets, c.wantSheets);
  }

  // Adding one waypoint at a time: Escape leaves the tool running.
  g_ProgramOptions.bAllowMultipleWaypoints = 0;
  view->CancelTool();
  waypoints->DeleteAllListItems();
  ASSERT_TRUE(qttest::SendCommand(frame, ID_WAYPOINT_BY_MOUSE));
  Key(view, Qt::Key_Escape);
  EXPECT_EQ(GetChartToolState(), CHART_TOOL_ADD_WAYPOINTS);
  EXPECT_EQ(waypoints->GetCount(), 1);
  view->CancelTool();
  EXPECT_EQ(waypoints->GetCount(), 0);
}

// A chart correction at chart pixel (300, 250) and a note at (600, 250),
// neither viewed, notes shown; the lists are picked from but not drawn (the
// test frame has no symbol pictures for them). The destructor puts the
// options back.
struct NoteAndCorrection {
  NoteAndCorrection() {
    CChartNoteList* notes = &ProgramLists().notes;
    CChartCorrectionList* corrections = &ProgramLists().corrections;
    notes->SetChartListDisplay(0);
    corrections->SetChartListDisplay(0);
    CChartCorrection correction;
    correction.m_sLabelText = "Correction 7";
    correction.m_sFullText = "Light altered.";
    tagXY where = Geo(300, 250);
    SetChartItemPosition(&correction, &where);
    EXPECT_EQ(corrections->AddCorrection(&correction), 1);
    CChartCorrectionList::SetViewedFlag(0);
    CChartNote note;
    note.m_sLabelText = "Note 3";
    note.m_sFullText = "Depths less than charted.";
    tagXY at = Geo(600, 250);
    SetChartItemPosition(&note, &at);
    EXPECT_EQ(ProgramLists().notes.AddNote(&note), 1);
    CChartNoteList::SetViewedFlag(0);
    g_ProgramOptions.bShowChartNotes = 1;
    SetChartObjectChooser([](const std::vector<std::string>&) { return 0; });
  }
  ~NoteAndCorrection() {
    g_ProgramOptions.bShowChartNotes = shown;
    ProgramLists().notes.SetChartListDisplay(1);
    ProgramLists().corrections.SetChartListDisplay(1);
  }
  // The title of the window a gesture opens ("" for none); it is closed.
  static std::string TitleOpenedBy(const std::function<void()>& gesture) {
    auto title = std::make_shared<std::string>();
    auto armed = std::make_shared<bool>(true);
    qttest::OnNextModal([title, armed](QWidget* w) {
      if (!*armed) return;
      *title = w->windowTitle().toStdString();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    gesture();
    EXPECT_TRUE(qttest::DeliverPostedEvents());
    *armed = false;
    return *title;
  }
  const uint8_t shown = g_ProgramOptions.bShowChartNotes;
};

TEST_F(ChartToolEnding, EscapeOverANoteOrACorrectionShowsItsText) {
  const NoteAndCorrection items;
  struct Case {
    const char* what;
    QPoint point;
    std::string title;  // "" when nothing opens
  };
  const Case cases[] = {
      {"empty chart", At(doc, 450, 450), ""},
      {"note", At(doc, 600, 250), "Note 3"},
      {"correction", At(doc, 300, 250), "Correction 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NoteAndCorrection::TitleOpenedBy([&] {
                Move(view, c.point);
                Key(view, Qt::Key_Escape);
              }),
              c.title);
  }
  // Each list counts as viewed once Escape showed one of its texts.
  EXPECT_EQ(CChartNoteList::GetViewedFlag(), 1);
  EXPECT_EQ(CChartCorrectionList::GetViewedFlag(), 1);
}

// An EBL ended the usual way, a click and then a double click where it ends,
// has the two points clicked: the double click's own press adds no leg of
// no length.
TEST_F(ChartToolEnding, AnEblEndedByADoubleClickHasNoZeroLengthLeg) {
  CEBLList* ebls = &ProgramLists().ebls;
  ebls->RemoveAll();
  Choose(frame, MenuAction(frame, ID_EBL_NEW_FIXED), "new fixed EBL");
  ASSERT_EQ(GetChartToolState(), CHART_TOOL_EBL_FIXED);
  const QPoint a = At(doc, 200, 200), b = At(doc, 450, 200);
  Move(view, a);
  Click(view, a);
  Move(view, b);
  Press(view, b);
  Release(view, b);
  Send(view, QEvent::MouseButtonDblClick, b, Qt::LeftButton, Qt::LeftButton);
  Release(view, b);
  EXPECT_EQ(GetChartToolState(), CHART_TOOL_NONE);
  ASSERT_EQ(ebls->GetCount(), 1);
  ASSERT_EQ(ebls->GetPointCount(1), 2);
  tagEBLPoint first, last;
  ASSERT_EQ(ebls->GetPoint(&first, 1, 1), 1);
  ASSERT_EQ(ebls->GetPoint(&last, 2, 1), 1);
  EXPECT_TRUE(ChartToolEndingNear(first.position, Geo(200, 200)));
  EXPECT_TRUE(ChartToolEndingNear(last.position, Geo(450, 200)));
}

// With no tool running a double click opens a chart note (not a correction)
// and counts the notes as viewed; with a tool running it finishes the tool
// and opens nothing.
TEST_F(ChartToolEnding, ADoubleClickOpensOnlyANoteAndOnlyWithNoTool) {
  const NoteAndCorrection items;
  const auto doubleClickAt = [this](QPoint at) {
    return [this, at] {
      Move(view, at);
      view->OnLButtonDblClk(MK_LBUTTON, CPoint(at.x(), at.y()));
    };
  };
  struct Case {
    const char* what;
    QPoint point;
    std::string title;
  };
  const Case cases[] = {
      {"empty chart", At(doc, 450, 450), ""},
      {"correction", At(doc, 300, 250), ""},
      {"note", At(doc, 600, 250), "Note 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NoteAndCorrection::TitleOpenedBy(doubleClickAt(c.point)), c.title);
  }
  EXPECT_EQ(CChartNoteList::GetViewedFlag(), 1);
  EXPECT_EQ(CChartCorrectionList::GetViewedFlag(), 0);

  // A boundary being drawn: the double click over the note ends it.
  CChartNoteList::SetViewedFlag(0);
  Choose(frame, MenuAction(frame, ID_BOUNDARY_BY_MOUSE), "boundary by mouse");
  ASSERT_EQ(GetChartToolState(), CHART_TOOL_NEW_BOUNDARY);
  EXPECT_EQ(NoteAndCorrection::TitleOpenedBy(doubleClickAt(At(doc, 600, 250))), "");
  EXPECT_EQ(GetChartToolState(), CHART_TOOL_NONE);
  EXPECT_EQ(CChartNoteList::GetViewedFlag(), 0);
}
