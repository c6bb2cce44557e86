// The layers that stay put (waypoints, routes, boundaries, notes...) are kept
// as one picture with the chart under them. Whatever changes what they would
// draw - an object changed in place by whoever holds it, the palette, the
// part shown, an object's display option, an EBL drawn between them - shows
// on the next paint with no one telling the window, and that paint equals
// one drawn without any kept picture. What moves (targets, the vessel) is
// drawn over the kept picture without making it again.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/ui/ChartViewMenus.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/BusyChartScene.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ColourPalette.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Clock.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// The geographic position of a chart pixel of the test charts.
tagXY At(double x, double y) { return charttest::MercatorGeoOfPixel(x, y); }

QImage Paint(CZARNView* view) {
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The same window drawn layer by layer, nothing kept.
QImage PaintInFull(CZARNView* view) {
  CZARNView::SetKeepLayerPictures(false);
  const QImage image = Paint(view);
  CZARNView::SetKeepLayerPictures(true);
  return image;
}

// What the window itself shows of the view (its own pixels, not a picture
// drawn for the test).
QImage Shown(CZARNView* view) {
  const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
  return view->window()
      ->screen()
      ->grabWindow(view->window()->winId(), at.x(), at.y(), view->width(), view->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

void AddTarget(CMainFrame* frame, unsigned long mmsi, const tagXY& p, int course) {
  frame->Model().Ais().Decode(aislines::PositionReport(mmsi, p.x, p.y, course, course, 9.5).c_str(),
                              1);
}

class StillLayersPicture : public ChartWindowFixture {
 protected:
  void SetUp() override {
    ChartWindowFixture::SetUp();
    CZARNView::SetKeepLayerPictures(true);
  }
  void TearDown() override {
    CZARNView::SetKeepLayerPictures(true);
    ChartWindowFixture::TearDown();
  }

  // The blink tests' window: a 640 x 400 view of chart number on a route of
  // three points (with an AIS target beside them when asked) that the vessel
  // follows; the active waypoint, its symbol's box and the picture of each
  // blink phase drawn in full, nothing kept. False when it cannot be made.
  struct BlinkScene {
    CZARNDoc* doc = nullptr;
    CZARNView* view = nullptr;
    const CWaypoint* active = nullptr;
    QRect box;
    QImage full[2];
  };
  // The vessel tests' window: the busy chart's 640 x 400 view at 1:1 with
  // its objects, the vessel placed among them in the mode given (the view
  // following it in Vessel Fixed); one chart pixel in degrees. False when it
  // cannot be made.
  struct BusyScene {
    CZARNDoc* doc = nullptr;
    CZARNView* view = nullptr;
    CVessel* vessel = nullptr;
    tagXY own{};
    double pixel = 0;
  };
  bool OpenBusyScene(int vesselMode, bool fixedSize, BusyScene* scene) {
    constexpr int kChartWidth = 2000, kChartHeight = 1400, kViewWidth = 640, kViewHeight = 400;
    scene->doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
    if (!scene->doc) return false;
    scene->view = View(scene->doc);
    if (fixedSize) scene->view->setFixedSize(kViewWidth, kViewHeight);
    const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
    busychart::AddObjects(frame, size);
    scene->vessel = &frame->Model().Vessel();
    scene->doc->SetVesselViewMode(vesselMode);
    scene->own = busychart::Spread(size, 500, 1000);
    scene->vessel->SetPosition(scene->own);
    if (vesselMode == VESSEL_VIEW_VESSEL_FIXED) {
      scene->doc->KeepVesselOnScreen(scene->vessel);
      // (Its gathered redraw drawn now, not at a moment of its own.)
      frame->FlushChartRedraw();
    } else {
      scene->view->UpdateDisplay(true);
    }
    if (!qttest::DeliverPostedEvents()) return false;
    scene->pixel = At(1, 0).x - At(0, 0).x;
    return true;
  }

  bool OpenBlinkScene(const char* number, bool withTarget, BlinkScene* scene) {
    scene->doc = Open(number, 25000, 1, 2000, 1400);
    if (!scene->doc) return false;
    CZARNView* view = scene->view = View(scene->doc);
    view->setFixedSize(640, 400);
    if (!qttest::DeliverPostedEvents()) return false;
    CPoint centre(1000, 700);
    scene->doc->SetCentre(&centre);
    ProgramLists().waypoints.DeleteAllListItems();
    ProgramLists().routes.DeleteAllListItems();
    CRoute route;
    for (int k = 0; k < 3; ++k) {
      CWaypoint p;
      p.m_sName = "B" + std::to_string(k);
      p.m_Position = At(900 + k * 100, 700 - k * 30);
      route.AppendWaypoint(p);
    }
    ProgramLists().routes.AddRoute(&route);
    if (withTarget) AddTarget(frame, 232000001, At(940, 690), 80);
    CVessel* vessel = &frame->Model().Vessel();
    vessel->SetActive(1);
    vessel->SetValid(1);
    vessel->SetPosition(At(880, 720));
    CChartViewMenus(*view).ActivateRoute(1);
    scene->active = vessel->GetActiveWaypoint();
    if (!scene->active || scene->active->m_sName != "B0") return false;
    CPoint symbol;
    if (scene->doc->GeoToClient(scene->active->m_Position, &symbol, true) != 1) return false;
    scene->box = QRect(symbol.x - 9, symbol.y - 9, 18, 18);
    for (int phase : {1, 0}) {
      scene->active->m_nFlashPhase = uint8_t(phase);
      scene->full[phase] = PaintInFull(view);
    }
    return scene->full[0] != scene->full[1];
  }
};

}  // namespace

TEST_F(StillLayersPicture, ShowsEveryChangeOnTheNextPaintAndOnlyThen) {
  CZARNDoc* doc = Open("S1", 25000, 1, 2000, 1400);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  view->setFixedSize(640, 400);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  CPoint centre(1000, 700);
  doc->SetCentre(&centre);

  CWaypointList* waypoints = &ProgramLists().waypoints;
  for (int i = 0; i < 6; ++i) {
    CWaypoint wpt;
    wpt.m_sName = "W" + std::to_string(i + 1);
    wpt.m_Position = At(800 + i * 70, 600 + (i % 3) * 60);
    waypoints->Add(&wpt);
  }
  CRoute route;
  for (int k = 0; k < 4; ++k) {
    CWaypoint p;
    p.m_sName = "R" + std::to_string(k);
    p.m_Position = At(820 + k * 100, 780 - k * 40);
    route.AppendWaypoint(p);
  }
  ProgramLists().routes.AddRoute(&route);
  AddTarget(frame, 232000001, At(900, 650), 45);
  AddTarget(frame, 232000002, At(1100, 760), 200);
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(At(1000, 700));

  // (The first paint in full loads what drawing loads once, string tables
  // among them, whose generation the route labels' texts follow.)
  const QImage full = PaintInFull(view);
  QImage previous = Paint(view);
  ASSERT_EQ(previous, full);

  struct Change {
    const char* what;
    std::function<void()> make;
    // The kept picture is drawn again (what a waypoint's label shows is part
    // of it).
    bool rebuilds;
    bool looksDifferent = true;
  };
  const Change changes[] = {
      {"nothing", [] {}, false, false},
      {"a target moves", [&] { AddTarget(frame, 232000001, At(930, 640), 60); }, false},
      {"the vessel moves", [&] { vessel->SetPosition(At(1020, 690)); }, false},
      {"a waypoint moved in place", [&] { waypoints->Edit(1)->m_Position = At(860, 560); }, true},
      {"a waypoint renamed in place", [&] { waypoints->Edit(2)->m_sName = "RENAMED"; }, true},
      {"a waypoint's label shows its position",
       [&] { waypoints->Edit(3)->m_nLabelMode = WPT_LABEL_NAME_POSITION; }, true},
      {"a waypoint hidden", [&] { waypoints->Edit(4)->m_bShown = 0; }, true},
      // Drawn as before until it flashes.
      {"a waypoint made active", [&] { waypoints->SetActiveWaypoint(6); }, true, false},
      // Drawn over the kept picture, as a target is.
      {"the active waypoint flashes",
       [&] {
         const CWaypoint* active = waypoints->GetActiveWaypoint();
         ASSERT_NE(active, nullptr);
         active->m_nFlashPhase = active->m_nFlashPhase == 1 ? 0 : 1;
       },
       false},
      {"a route added",
       [&] {
         CRoute more;
         for (int k = 0; k < 3; ++k) {
           CWaypoint p;
           p.m_sName = "Q" + std::to_string(k);
           p.m_Position = At(850 + k * 90, 640 + k * 30);
           more.AppendWaypoint(p);
         }
         ProgramLists().routes.AddRoute(&more);
       },
       true},
      {"a waypoint removed", [&] { waypoints->RemoveAt(5); }, true},
      {"the night palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT)); },
       true},
      {"the day palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY)); }, true},
      // At 1:1 the kept picture moves with the chart (not drawn again).
      {"scrolled",
       [&] {
         CPoint moved(1031, 689);
         doc->SetCentre(&moved);
       },
       false},
      // An EBL is drawn between the still layers: the picture then keeps
      // only those below it.
      {"an EBL laid",
       [&] {
         CEBLList* ebls = &ProgramLists().ebls;
         ASSERT_EQ(ebls->AddNew(), 1);
         tagEBLPoint a, b;
         a.position = At(880, 610);
         b.position = At(1090, 700);
         ASSERT_EQ(ebls->AddPoint(&a, ebls->GetCount()), 1);
         ASSERT_EQ(ebls->AddPoint(&b, ebls->GetCount()), 1);
       },
       true},
      {"a waypoint moved under the EBL", [&] { waypoints->Edit(1)->m_Position = At(960, 650); },
       false},
      {"a target moves with the EBL laid", [&] { AddTarget(frame, 232000002, At(1080, 750), 210); },
       false},
      {"the EBL removed", [&] { ProgramLists().ebls.RemoveAll(); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const int builds = view->GetLayerPictureBuilds();
    const int uses = view->GetLayerPictureUses();
    const int reusesBefore = view->GetFrameReuses();
    c.make();
    const QImage kept = Paint(view);
    EXPECT_EQ(view->GetLayerPictureBuilds(), builds + (c.rebuilds ? 1 : 0));
    // Only the first change (none) follows a kept paint rather than one in
    // full: its picture stands.
    const bool reused = view->GetFrameReuses() > reusesBefore;
    EXPECT_EQ(reused, &c == &changes[0]);
    if (!c.rebuilds) {
      EXPECT_EQ(view->GetLayerPictureUses(), uses + (reused ? 0 : 1));
    }
    // Painted again with nothing changed, the picture stands as it is (but
    // for an EBL, which is drawn among the still layers on every paint).
    const int reuses = view->GetFrameReuses();
    EXPECT_EQ(Paint(view), kept);
    const bool eblLaid = ProgramLists().ebls.GetCount() > 0;
    EXPECT_EQ(view->GetFrameReuses(), reuses + (eblLaid ? 0 : 1));
    if (c.looksDifferent)
      EXPECT_NE(kept, previous);
    else
      EXPECT_EQ(kept, previous);
    EXPECT_EQ(kept, PaintInFull(view));
    previous = kept;
  }
  EXPECT_EQ(GetColourPalette(), 0);
}

// A paint that is not the window's own (a picture of the window drawn into
// another context) draws every layer and leaves the kept picture alone.
TEST_F(StillLayersPicture, IsKeptOnlyByTheWindowsOwnPaints) {
  CZARNDoc* doc = Open("S2", 25000, 1, 2000, 1400);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  view->setFixedSize(480, 320);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CPoint centre(1000, 700);
  doc->SetCentre(&centre);
  CWaypoint wpt;
  wpt.m_sName = "ALONE";
  wpt.m_Position = At(1000, 700);
  ProgramLists().waypoints.Add(&wpt);

  const QImage first = Paint(view);
  const int builds = view->GetLayerPictureBuilds();
  EXPECT_GE(builds, 1);
  // Off: drawn in full, and the kept picture is neither used nor made.
  const int uses = view->GetLayerPictureUses();
  EXPECT_EQ(PaintInFull(view), first);
  EXPECT_EQ(view->GetLayerPictureBuilds(), builds);
  EXPECT_EQ(view->GetLayerPictureUses(), uses);
  // On again: the picture kept before still stands.
  EXPECT_EQ(Paint(view), first);
  EXPECT_EQ(view->GetLayerPictureBuilds(), builds);
  EXPECT_EQ(view->GetLayerPictureUses(), uses + 1);
}

// A busy window where only targets and the vessel move: each paint mends the
// last picture where something moved (the targets' labels push the
// waypoints' ones about), and the mended picture equals one drawn in full.
TEST_F(StillLayersPicture, MendedPictureEqualsOneDrawnInFull) {
  constexpr int kChartWidth = 2000, kChartHeight = 1400, kViewWidth = 960, kViewHeight = 540;
  // The targets' clock, moved on for them to time out.
  int64_t nowMs = 1000000;
  monoclock::SetSourceForTest([&nowMs] { return nowMs; });
  struct ClockBack {
    ~ClockBack() { monoclock::ResetSource(); }
  } clockBack;
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  busychart::AddObjects(frame, size);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CAis* ais = &frame->Model().Ais();
  CVessel* vessel = &frame->Model().Vessel();
  auto move = [&](int target, double dx, double dy, int course) {
    const tagXY p = busychart::Spread(size, target * 5 + 3, 1000);
    const double pixel = At(1, 0).x - At(0, 0).x;
    AddTarget(frame, 232000000 + target, tagXY{p.x + dx * pixel, p.y - dy * pixel}, course);
  };
  struct Step {
    const char* what;
    std::function<void()> make;
  };
  const Step steps[] = {
      {"one target a pixel on", [&] { move(17, 1, 0, 45); }},
      {"one target ten pixels on", [&] { move(40, 10, 4, 90); }},
      {"one target turned", [&] { move(41, 0, 0, 200); }},
      {"twenty targets on",
       [&] {
         for (int t = 0; t < 200; t += 10) move(t, 3 + t % 7, t % 5, (t * 37) % 360);
       }},
      {"a new target", [&] { AddTarget(frame, 232900001, At(1000, 700), 10); }},
      {"a target named",
       [&] {
         for (const std::string& line :
              aislines::StaticReport(232000050, "NAMED NOW", "CALL", "", 1))
           ais->Decode(line.c_str(), 1);
       }},
      {"another target chosen", [&] { ais->SetActiveTargetIndex(30); }},
      {"the vessel on", [&] { vessel->SetPosition(busychart::Spread(size, 501, 1000)); }},
      {"a target onto another's label",
       [&] {
         // Target 18's label stands under its symbol: target 17 goes there.
         const tagXY p = busychart::Spread(size, 18 * 5 + 3, 1000);
         const double pixel = At(1, 0).x - At(0, 0).x;
         AddTarget(frame, 232000017, tagXY{p.x, p.y - 16 * pixel}, 90);
       }},
      {"every target on",
       [&] {
         for (int t = 0; t < 200; ++t) move(t, 6, 2, (t * 37 + 20) % 360);
       }},
      {"three targets timed out, the others heard where they were",
       [&] {
         nowMs += 3600 * 1000;
         for (int t = 0; t < 200; ++t)
           if (t != 5 && t != 60 && t != 130) move(t, 6, 2, (t * 37 + 20) % 360);
         const int heard = ais->GetNoTargets();
         ais->TargetTimeout();
         // (The new target, not heard again, times out too.)
         EXPECT_EQ(ais->GetNoTargets(), heard - 4);
       }},
      {"every target gone", [&] { ais->Free(); }},
  };
  PaintInFull(view);  // what drawing loads once (string tables...) is loaded
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Paint(view);  // kept: the next paint mends this one
    const int partials = view->GetPartialRepaints();
    s.make();
    const QImage mended = Paint(view);
    EXPECT_EQ(view->GetPartialRepaints(), partials + 1);
    const QImage full = PaintInFull(view);
    ASSERT_EQ(mended.size(), full.size());
    int differing = 0;
    for (int y = 0; y < full.height(); ++y)
      for (int x = 0; x < full.width(); ++x) differing += mended.pixel(x, y) != full.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// The active waypoint's blink, as its thread makes it (the phase flipped
// under the frame's lock, the update posted to the frame): each blink mends
// the last picture within the waypoint's symbol only, the kept picture is
// not made again, and the picture equals one drawn in full in both phases.
TEST_F(StillLayersPicture, ActiveWaypointBlinkMendsOnlyItsSymbol) {
  BlinkScene scene;
  ASSERT_TRUE(OpenBlinkScene("S3", true, &scene));
  CZARNView* view = scene.view;
  const CWaypoint* active = scene.active;
  const QRect box = scene.box;
  const QImage* full = scene.full;
  QImage previous = Paint(view);
  ASSERT_EQ(previous, full[0]);
  const int builds = view->GetLayerPictureBuilds();
  for (int blink = 1; blink <= 4; ++blink) {
    SCOPED_TRACE(blink);
    const int partials = view->GetPartialRepaints();
    {
      std::lock_guard<std::mutex> lock(frame->Model().Lock());
      active->m_nFlashPhase = active->m_nFlashPhase == 1 ? 0 : 1;
    }
    frame->PostMessage(CActiveWaypointThread::GetUpdateMessage(), 0, 0);
    // The mend is made when the gathered redraw falls due.
    ASSERT_TRUE(qttest::WaitFor([&] { return view->GetPartialRepaints() > partials; }, 20000));
    const QImage now = Paint(view);
    EXPECT_EQ(view->GetLayerPictureBuilds(), builds);
    EXPECT_GT(view->GetPartialRepaints(), partials);
    EXPECT_EQ(now, full[blink % 2]);
    // Only the symbol's pixels changed.
    int changed = 0, outside = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if (now.pixel(x, y) != previous.pixel(x, y)) {
          ++changed;
          outside += !box.contains(x, y);
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);
    previous = now;
  }
}

// The window is sent what a blink mended and nothing more: each blink's
// paint covers the waypoint's symbol only, and the window then shows what a
// picture drawn in full shows.
TEST_F(StillLayersPicture, ABlinkSendsTheWindowItsSymbolOnly) {
  BlinkScene scene;
  ASSERT_TRUE(OpenBlinkScene("S4", false, &scene));
  CZARNView* view = scene.view;
  const CWaypoint* active = scene.active;
  const QRect box = scene.box;
  const QImage* full = scene.full;
  const auto shown = [&] { return Shown(view); };
  view->UpdateDisplay(true);
  ASSERT_EQ(shown(), full[0]);
  for (int blink = 1; blink <= 4; ++blink) {
    SCOPED_TRACE(blink);
    const int64_t sent = view->GetPixelsSent();
    {
      std::lock_guard<std::mutex> lock(frame->Model().Lock());
      active->m_nFlashPhase = active->m_nFlashPhase == 1 ? 0 : 1;
    }
    frame->PostMessage(CActiveWaypointThread::GetUpdateMessage(), 0, 0);
    ASSERT_TRUE(qttest::WaitFor([&] { return view->GetPixelsSent() > sent; }, 10000));
    // The symbol's box (324 pixels), where every paint used to send the
    // whole view (256,000).
    EXPECT_TRUE(box.contains(view->GetLastPaintRegion().boundingRect()));
    EXPECT_LE(view->GetPixelsSent() - sent, box.width() * box.height());
    EXPECT_EQ(shown(), full[blink % 2]);
  }
}

// Many targets moving at once are mended as one box round them all, but the
// window is sent only what changed: each target's old and new place, not
// the box (the pixels between them are as they were), and the window then
// shows what a picture drawn in full shows.
TEST_F(StillLayersPicture, ScatteredMovesSendTheWindowTheirOwnSmallParts) {
  constexpr int kChartWidth = 2000, kChartHeight = 1400, kViewWidth = 640, kViewHeight = 400;
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  view->setFixedSize(kViewWidth, kViewHeight);
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  busychart::AddObjects(frame, size);
  const auto shown = [&] { return Shown(view); };
  auto move = [&](int target, double dx, int course) {
    const tagXY p = busychart::Spread(size, target * 5 + 3, 1000);
    const double pixel = At(1, 0).x - At(0, 0).x;
    AddTarget(frame, 232000000 + target, tagXY{p.x + dx * pixel, p.y}, course);
  };
  // Counts the pixels where the window differs from a picture drawn in full.
  const auto differing = [&] {
    const QImage now = shown(), full = PaintInFull(view);
    if (now.size() != full.size()) return int64_t(-1);
    int64_t n = 0;
    for (int y = 0; y < full.height(); ++y)
      for (int x = 0; x < full.width(); ++x) n += now.pixel(x, y) != full.pixel(x, y);
    return n;
  };
  view->UpdateDisplay(true);
  ASSERT_EQ(differing(), 0);
  const struct {
    const char* what;
    int every;  // every n-th target of 200 moves
  } cases[] = {{"twenty-five targets", 8}, {"fifty targets", 4}};
  double dx = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dx += 4;
    // The picture drawn in full for the comparison is not the window's: the
    // window's own paint keeps its picture again.
    view->UpdateDisplay(true);
    const int partials = view->GetPartialRepaints();
    const int64_t sent = view->GetPixelsSent();
    for (int t = 0; t < 200; t += c.every) move(t, dx, (t * 37) % 360);
    view->UpdateDisplay(true);
    ASSERT_TRUE(qttest::WaitFor([&] { return view->GetPixelsSent() > sent; }));
    EXPECT_EQ(view->GetPartialRepaints(), partials + 1);
    const QRegion region = view->GetLastPaintRegion();
    const QRect box = region.boundingRect();
    // Scattered over the view: the box is most of it, the parts a small
    // share of that.
    EXPECT_GT(int64_t(box.width()) * box.height(), int64_t(kViewWidth) * kViewHeight / 2);
    EXPECT_LT((view->GetPixelsSent() - sent) * 2, int64_t(box.width()) * box.height())
        << "sent " << view->GetPixelsSent() - sent << " of a box " << box.width() << "x"
        << box.height();
    EXPECT_EQ(differing(), 0);
  }
}

// A chart window covered whole by another draws nothing and sends nothing
// while the one over it is drawn again; uncovered, it shows what a picture
// drawn in full shows.
TEST_F(StillLayersPicture, ACoveredWindowDrawsNothingUntilItIsUncovered) {
  CZARNDoc* under = Open("S5");
  ASSERT_NE(under, nullptr);
  CZARNDoc* over = Open("S6");
  ASSERT_NE(over, nullptr);
  CZARNView* hidden = View(under);
  CZARNView* shown = View(over);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_TRUE(hidden->isVisible());
  ASSERT_TRUE(hidden->visibleRegion().isEmpty()) << "the second window covers the first";
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const int drawn = hidden->GetRepaintCount(), shownDrawn = shown->GetRepaintCount();
    const int64_t sent = hidden->GetPixelsSent();
    vessel->SetPosition(At(380 + step * 20, 300));
    hidden->UpdateDisplay(false);
    shown->UpdateDisplay(false);
    // The window over it drew: the covered one had its turn before that.
    ASSERT_TRUE(qttest::WaitFor([&] { return shown->GetRepaintCount() > shownDrawn; }, 20000));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_EQ(hidden->GetRepaintCount(), drawn);
    EXPECT_EQ(hidden->GetPixelsSent(), sent);
  }
  // Uncovered, it draws its picture as it is now.
  Child(under)->showMaximized();
  frame->GetMDIArea()->setActiveSubWindow(Child(under));
  ASSERT_TRUE(qttest::WaitFor([&] { return !hidden->visibleRegion().isEmpty(); }, 20000));
  const int64_t sent = hidden->GetPixelsSent();
  ASSERT_TRUE(qttest::WaitFor([&] { return hidden->GetPixelsSent() > sent; }, 20000));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(Shown(hidden), PaintInFull(hidden));
}

// How far a picture is from another: the pixels that differ, and of those
// the ones where neither picture has the other's colour at any of the eight
// neighbours (a line drawn a pixel aside is matched; a symbol missing,
// added or coloured otherwise is not).
struct Likeness {
  int differing = 0;
  int unmatched = 0;
};
Likeness Compare(const QImage& a, const QImage& b) {
  Likeness l;
  const auto near = [](const QImage& in, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (in.valid(x + dx, y + dy) && in.pixel(x + dx, y + dy) == colour) return true;
    return false;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++l.differing;
      if (!near(b, x, y, a.pixel(x, y)) && !near(a, x, y, b.pixel(x, y))) ++l.unmatched;
    }
  return l;
}

// Vessel Fixed at 1:1: each fix moves the chart by a few pixels. The kept
// picture moves with it (neither it nor the chart's picture is drawn
// again, only the strips uncovered), the last picture too (mended where
// something changed: the strips, the vessel, a target that moved, the
// labels that moved), and the paint equals one drawn in full
// whichever way the chart moved: pixel for pixel but for lines that leave
// the window, which the painter's clipping at the window's edge may draw a
// pixel aside of where it drew them from the place before (a few pixels in
// a thousand at most). A waypoint changed as the chart moves has the
// picture drawn again.
TEST_F(StillLayersPicture, VesselFixedMovesTheKeptPictureAndEqualsOneDrawnInFull) {
  BusyScene scene;
  ASSERT_TRUE(OpenBusyScene(VESSEL_VIEW_VESSEL_FIXED, false, &scene));
  auto [doc, view, vessel, own, pixel] = scene;
  struct Step {
    const char* what;
    int dx, dy;  // chart pixels the vessel moves
    bool changeWaypoint;
    int target = -1;  // a target that moves too (a pixel east)
  };
  const Step steps[] = {
      {"three pixels east", 3, 0, false},
      {"two pixels north", 0, -2, false},
      {"south-west", -4, 5, false},
      {"a pixel north-east", 1, -1, false},
      {"north-west", -2, -3, false},
      {"a waypoint renamed as it moves", 2, 1, true},
      {"on after the rebuild", 1, 2, false},
      {"a pixel west", -1, 0, false},
      {"a pixel south", 0, 1, false},
      {"seventeen pixels west", -17, 0, false},
      {"seventeen pixels east", 17, 0, false},
      {"seventeen pixels north", 0, -17, false},
      {"seventeen pixels south", 0, 17, false},
      {"two pixels east, a target moving", 2, 0, false, 20},
      {"two pixels south, another target moving", 0, 2, false, 60},
      {"seventeen pixels north-west, a target moving", -17, -17, false, 20},
  };
  CAis* ais = &frame->Model().Ais();
  PaintInFull(view);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Paint(view);  // kept: the next paint moves it
    const int builds = view->GetLayerPictureBuilds();
    const int chartBuilds = view->GetChartPictureBuilds();
    const int partials = view->GetPartialRepaints();
    own = tagXY{own.x + s.dx * pixel, own.y - s.dy * pixel};
    vessel->SetPosition(own);
    if (s.changeWaypoint) ProgramLists().waypoints.Edit(4)->m_sName = "RENAMED";
    if (s.target >= 0) {
      CAisTarget* target = ais->GetpTarget(s.target);
      ASSERT_NE(target, nullptr);
      const tagXY p = target->GetPosition();
      AddTarget(frame, target->GetMMSI(), tagXY{p.x + pixel, p.y}, 90);
    }
    doc->KeepVesselOnScreen(vessel);
    const QImage moved = Paint(view);
    if (s.changeWaypoint) {
      EXPECT_EQ(view->GetLayerPictureBuilds(), builds + 1);
    } else {
      EXPECT_EQ(view->GetLayerPictureBuilds(), builds);
      EXPECT_EQ(view->GetChartPictureBuilds(), chartBuilds);
      // The last picture moved too, and was mended where something changed.
      EXPECT_EQ(view->GetPartialRepaints(), partials + 1);
    }
    const QImage full = PaintInFull(view);
    ASSERT_EQ(moved.size(), full.size());
    const Likeness likeness = Compare(moved, full);
    EXPECT_LE(likeness.differing, full.width() * full.height() / 2000);
    EXPECT_EQ(likeness.unmatched, 0);
  }
}

// Chart Fixed: each fix that moves the vessel a few pixels, nothing else
// moving, sends the window the vessel's old and new place only (with the
// labels it pushed aside), not the view, and the window then shows what a
// picture drawn in full shows.
TEST_F(StillLayersPicture, AFixWithNothingElseMovingSendsTheWindowABoundedPart) {
  BusyScene scene;
  ASSERT_TRUE(OpenBusyScene(VESSEL_VIEW_CHART_FIXED, false, &scene));
  auto [doc, view, vessel, own, pixel] = scene;
  for (int fix = 1; fix <= 4; ++fix) {
    SCOPED_TRACE(fix);
    CPoint at;
    ASSERT_EQ(doc->GeoToClient(own, &at, true), 1);
    own = tagXY{own.x + 2 * pixel, own.y - 1 * pixel};
    vessel->SetPosition(own);
    const int64_t sent = view->GetPixelsSent();
    view->UpdateDisplay(true);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    // The vessel's symbol and label where it was and is: well within a box
    // of 240 x 240 round it (the view is 640 x 400).
    const QRect box(at.x - 120, at.y - 120, 240, 240);
    const QRegion region = view->GetLastPaintRegion();
    EXPECT_FALSE(region.isEmpty());
    EXPECT_TRUE(box.contains(region.boundingRect()))
        << region.boundingRect().x() << "," << region.boundingRect().y() << " "
        << region.boundingRect().width() << "x" << region.boundingRect().height();
    EXPECT_LE(view->GetPixelsSent() - sent, int64_t(box.width()) * box.height());
  }
  // (A picture drawn for the test draws the window's picture again: taken
  // once the fixes are done.)
  EXPECT_EQ(Shown(view), PaintInFull(view));
}

// Vessel Fixed at 1:1, the window itself: a fix that moves the chart by less
// than half the window has the window's own pixels moved with it, and the
// window is sent only what changed (the strip uncovered, the vessel, the
// targets that moved, the labels placed elsewhere), fix after fix; a move by
// half the window or more sends all of it. Either way the window then shows
// what a picture drawn in full shows (but for lines clipped at the window's
// edge, as above).
TEST_F(StillLayersPicture, VesselFixedScrollsTheWindowAndSendsOnlyWhatChanged) {
  constexpr int kViewWidth = 640, kViewHeight = 400;
  BusyScene scene;
  ASSERT_TRUE(OpenBusyScene(VESSEL_VIEW_VESSEL_FIXED, true, &scene));
  auto [doc, view, vessel, own, pixel] = scene;
  const int64_t area = int64_t(kViewWidth) * kViewHeight;
  struct Step {
    const char* what;
    int dx, dy;          // chart pixels the vessel moves at each of two fixes
    int target = -1;     // a target that moves a pixel east at each fix too
    bool child = false;  // a widget of the view's own shown over it
  };
  const Step steps[] = {
      {"a pixel east", 1, 0},
      {"a pixel west", -1, 0},
      {"a pixel north", 0, -1},
      {"a pixel south", 0, 1},
      {"two pixels east", 2, 0},
      {"two pixels west", -2, 0},
      {"two pixels north", 0, -2},
      {"two pixels south", 0, 2},
      {"seventeen pixels east", 17, 0},
      {"seventeen pixels west", -17, 0},
      {"seventeen pixels north", 0, -17},
      {"seventeen pixels south", 0, 17},
      {"two pixels south-east, a target moving", 2, 2, 20},
      {"seventeen pixels north-west, a target moving", -17, -17, 60},
      {"two pixels east, a child widget shown over the view", 2, 0, -1, true},
      {"half the window east", kViewWidth / 2, 0},
      {"half the window south", 0, kViewHeight / 2},
  };
  CAis* ais = &frame->Model().Ais();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const bool scrolls =
        !s.child && std::abs(s.dx) * 2 < kViewWidth && std::abs(s.dy) * 2 < kViewHeight;
    // (Scrolling would move the child's pixels with the chart.)
    std::unique_ptr<QWidget> child;
    if (s.child) {
      child = std::make_unique<QWidget>(view);
      child->setGeometry(100, 100, 50, 30);
      child->show();
    }
    // The window up to date, with the pictures the next fix moves kept.
    view->UpdateDisplay(true);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    for (int fix = 1; fix <= 2; ++fix) {
      SCOPED_TRACE(fix);
      const int64_t sent = view->GetPixelsSent();
      const int windowScrolls = view->GetWindowScrolls();
      own = tagXY{own.x + s.dx * pixel, own.y - s.dy * pixel};
      vessel->SetPosition(own);
      if (s.target >= 0) {
        CAisTarget* target = ais->GetpTarget(s.target);
        ASSERT_NE(target, nullptr);
        const tagXY p = target->GetPosition();
        AddTarget(frame, target->GetMMSI(), tagXY{p.x + pixel, p.y}, 90);
      }
      // The fix moves the chart and asks the frame for its gathered redraw,
      // drawn now as the gather's timer would. (A redraw of the window's own
      // beside it would leave the gather to fire at a moment of its own,
      // in a later fix.)
      doc->KeepVesselOnScreen(vessel);
      ASSERT_TRUE(frame->IsChartRedrawPending());
      frame->FlushChartRedraw();
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      if (scrolls) {
        EXPECT_EQ(view->GetWindowScrolls(), windowScrolls + 1);
        // The strip, the vessel and the labels round it: well under half
        // the window (it used to be sent whole).
        EXPECT_LT(view->GetPixelsSent() - sent, area / 2);
        EXPECT_GT(view->GetPixelsSent() - sent, 0);
      } else {
        EXPECT_EQ(view->GetWindowScrolls(), windowScrolls);
        EXPECT_EQ(view->GetPixelsSent() - sent, area);
      }
    }
    child.reset();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const QImage shown = Shown(view);
    // (The picture the window was sent, drawn for the test from what it
    // keeps: nothing changed since.)
    const QImage kept = Paint(view);
    const QImage full = PaintInFull(view);
    ASSERT_EQ(shown.size(), full.size());
    // The window shows its picture exactly ...
    EXPECT_TRUE(shown == kept);
    // ... and that picture the one drawn in full.
    const Likeness likeness = Compare(shown, full);
    EXPECT_LE(likeness.differing, full.width() * full.height() / 2000);
    EXPECT_EQ(likeness.unmatched, 0);
  }
}
