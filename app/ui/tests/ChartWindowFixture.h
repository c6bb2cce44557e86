#pragma once
// A main frame with chart windows over synthesized Mercator charts entered
// in a catalogue of their own: the fixture of the chart window and mouse
// tool tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/StartupGlobals.h"
#include "app/ui/ChartToolState.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/ProgramFrame.h"
#include "chartframework/ChartLookup.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/ChartWriter.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ExtToolBar.h"

struct ChartWindowFixture : ::testing::Test {
  void SetUp() override {
    keyMisses = CZARNView::GetKeyMisses();
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    g_ProgramOptions.nBearingMode = 0;  // true bearings: no magnetic model needed
    frame->resize(1000, 760);
    frame->show();
    catalogue = std::make_unique<CGTIFFChartCatalogue>(dir + "Folio.CAT", true);
  }
  void TearDown() override {
    // No kept picture stood for a drawing that had changed.
    EXPECT_EQ(CZARNView::GetKeyMisses(), keyMisses);
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    catalogue.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }

  // A Mercator chart of w x h pixels (50 m each) entered in the catalogue
  // (depth unit 0 feet, 1 metres).
  void AddChart(const std::string& number, unsigned scale, int datum = 1, int w = 800, int h = 600,
                int depthUnit = 1) {
    CGTIFFChartCatalogueEntry e;
    e.m_number = number;
    e.m_name = "Chart " + number;
    e.m_scale = scale;
    for (auto [px, py] : {std::pair{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}) {
      const tagXY g = charttest::MercatorGeoOfPixel(px, py);
      GeoPixPtDef v;
      v.x = px;
      v.y = py;
      v.X = g.x;
      v.Y = g.y;
      e.m_vertexes.push_back(v);
    }
    catalogue->InsertEntry(e, false);
    std::string path;
    ASSERT_EQ(GetCatalogueChartFile(catalogue.get(), number, &path), 1);
    std::filesystem::create_directories(path.substr(0, path.find_last_of('/')));
    chartwriter::ChartSpec spec = charttest::MercatorChart(w, h);
    chartwriter::CatalogueFacts facts;
    facts.number = number;
    facts.title = "Chart " + number;
    facts.datum = datum;
    facts.depthUnit = depthUnit;
    facts.scale = int(scale);
    facts.printDate = "21062004";
    spec.keys.push_back(
        chartwriter::AsciiKey(ChartCatalogueGeoKey, chartwriter::CatalogueRecord(facts)));
    ASSERT_TRUE(chartwriter::WriteChart(path, spec));
  }
  // A new chart window showing that chart.
  CZARNDoc* Open(const std::string& number, unsigned scale = 25000, int datum = 1, int w = 800,
                 int h = 600) {
    AddChart(number, scale, datum, w, h);
    auto* doc = dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr));
    if (!doc) return nullptr;
    if (auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive())) child->showMaximized();
    if (!qttest::DeliverPostedEvents()) return nullptr;
    if (doc->LoadChartByNumber(catalogue.get(), number, scale, true, false) != 1) return nullptr;
    if (!qttest::DeliverPostedEvents()) return nullptr;
    return doc;
  }
  CChildFrame* Child(CZARNDoc* doc) {
    return dynamic_cast<CChildFrame*>(doc->GetFirstView()->GetParentFrame());
  }
  CZARNView* View(CZARNDoc* doc) { return doc->GetChartView(); }
  // The busy picture's chart "GB 701" (w x h pixels) at zoom 9 in a view of
  // viewW x viewH centred on it, the program's waypoints and routes removed.
  // Null when it cannot open.
  CZARNDoc* OpenBusyChart(int w, int h, int viewW, int viewH) {
    CZARNDoc* doc = Open("GB 701", 25000, 1, w, h);
    if (!doc) return nullptr;
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().routes.DeleteAllListItems();
    View(doc)->setFixedSize(viewW, viewH);
    if (!qttest::DeliverPostedEvents()) return nullptr;
    doc->Zoom(ZOOM_LEVEL_9);
    CPoint centre(w / 2, h / 2);
    doc->SetCentre(&centre);
    return doc;
  }
  // Opens the chart for the mouse tools: its view has the focus, no tool
  // runs and the program's object lists are empty. Null when it cannot open.
  CZARNDoc* OpenForTools(const std::string& number) {
    CZARNDoc* opened = Open(number);
    if (!opened) return nullptr;
    CZARNView* v = View(opened);
    v->activateWindow();
    v->setFocus();
    if (!qttest::DeliverPostedEvents()) return nullptr;
    SetChartToolState(CHART_TOOL_NONE);
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().routes.DeleteAllListItems();
    ProgramLists().boundaries.RemoveAll();
    ProgramLists().ebls.RemoveAll();
    return opened;
  }

  std::string dir = testenv::MakeDir("folio");
  std::unique_ptr<CGTIFFChartCatalogue> catalogue;
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  int keyMisses = 0;
};

// Positions and mouse events on the test charts.
namespace chartmouse {

inline tagXY Geo(double px, double py) { return charttest::MercatorGeoOfPixel(px, py); }

// The client point of a chart pixel.
inline QPoint At(CZARNDoc* doc, double px, double py) {
  CPoint c;
  doc->GeoToClient(Geo(px, py), &c, false);
  return QPoint(c.x, c.y);
}

inline void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
inline void Release(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline void Move(QWidget* w, QPoint at, bool held = false) {
  Send(w, QEvent::MouseMove, at, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
}
inline void Click(QWidget* w, QPoint at) {
  Press(w, at);
  Release(w, at);
}
inline void RightClick(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  Send(w, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

}  // namespace chartmouse

// The program's own ways to a command: its menus and tool bars as the frame
// builds them, and keys.
namespace chartcommands {

// The menu bar item (at any depth) that carries the command.
inline QAction* MenuAction(CMainFrame* frame, unsigned id) {
  std::function<QAction*(QMenu*)> search = [&](QMenu* menu) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->menu()) {
        if (QAction* found = search(a->menu())) return found;
      } else if (!a->isSeparator() && a->property("commandId").toUInt() == id) {
        return a;
      }
    }
    return nullptr;
  };
  for (QAction* top : frame->menuBar()->actions())
    if (top->menu())
      if (QAction* found = search(top->menu())) return found;
  return nullptr;
}

// The button of a tool bar (slot 0: Standard) that carries the command.
inline QAction* ToolBarAction(CMainFrame* frame, unsigned id, int slot = 0) {
  CExtToolBar* bar = frame->GetToolBar(slot);
  if (!bar) return nullptr;
  for (QAction* a : bar->actions())
    if (!a->isSeparator() && a->property("commandId").toUInt() == id) return a;
  return nullptr;
}

// Chooses the item or button as the user would: it must be there and
// enabled by the command state.
inline void Choose(CMainFrame* frame, QAction* action, const std::string& what) {
  ASSERT_NE(action, nullptr) << what;
  frame->UpdateCommandUI();
  ASSERT_TRUE(action->isEnabled()) << what;
  action->trigger();
  ASSERT_TRUE(qttest::DeliverPostedEvents()) << what;
}

inline void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

}  // namespace chartcommands
