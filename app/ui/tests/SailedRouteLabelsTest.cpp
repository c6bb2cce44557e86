// The labels of the route being sailed against a crowd of named targets at
// 1:1: marks that give way (wreck flags) take the free places beside the
// route's labels, so that the route's leg figures and point names stand on
// a background over them, and 200 named targets stand along the legs. Every
// label of the route is drawn, on screen and in a full drawing; the
// targets' names give way to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "app/ui/tests/LabelledWreck.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/LabelPlacer.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"

namespace {

constexpr int kSailedChartWidth = 2000;
constexpr int kSailedChartHeight = 1400;
constexpr int kSailedViewWidth = 960;
constexpr int kSailedViewHeight = 540;

// The geographic position of a pixel of the view, the view being centred
// on the chart.
tagXY SailedViewAt(int x, int y) {
  return charttest::MercatorGeoOfPixel(kSailedChartWidth / 2 - kSailedViewWidth / 2 + x,
                                       kSailedChartHeight / 2 - kSailedViewHeight / 2 + y);
}

bool SailedOverlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The labels of the picture last placed whose objects are among those.
std::vector<CLabelPlacer::Placed> LabelsOf(const CLabelPlacer& placer,
                                           const std::vector<CRect>& objects) {
  std::vector<CLabelPlacer::Placed> found;
  for (const CLabelPlacer::Placed& p : placer.Drawn())
    if (std::find(objects.begin(), objects.end(), p.object) != objects.end()) found.push_back(p);
  return found;
}

// A point of the route being sailed where the view shows that pixel.
struct SailedPoint {
  const char* name;
  int x, y;
};
const std::vector<SailedPoint> kSailedPoints = {{"Castle Hill", 160, 140},
                                                {"Fort Adams", 340, 230},
                                                {"Rose Island", 520, 160},
                                                {"Gould Island", 700, 300},
                                                {"Prudence South", 840, 420}};

// Adds the route through those points and sails it.
void SailTheRoute(const std::vector<SailedPoint>& points) {
  CRoute route;
  route.m_sName = "Newport Approach";
  for (const SailedPoint& p : points) {
    CWaypoint w;
    w.m_sName = p.name;
    w.m_Position = SailedViewAt(p.x, p.y);
    route.AppendWaypoint(w);
  }
  CRouteList* routes = &ProgramLists().routes;
  ASSERT_EQ(routes->AddRoute(&route), 1);
  routes->SetActiveRoute(1);
  routes->RunStateOf(1).SetActive(true);
  ASSERT_TRUE(routes->GetListItemAt(1)->IsActive());
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

// Named targets where the view shows these pixels, MMSI 366100000 on.
void AddNamedTargets(CAis* ais, const std::vector<CPoint>& at) {
  ais->SetLabelTargets(true);
  for (size_t t = 0; t < at.size(); ++t) {
    const long mmsi = 366100000 + long(t);
    const tagXY p = SailedViewAt(at[t].x, at[t].y);
    ais->Decode(
        aislines::PositionReport(mmsi, p.x, p.y, double(t * 37 % 360), double(t * 37 % 360), 0.5)
            .c_str(),
        1);
    for (const std::string& line : aislines::StaticReport(mmsi, "VESSEL " + std::to_string(t),
                                                          "WDC" + std::to_string(t), "NEWPORT", 0))
      ais->Decode(line.c_str(), 1);
  }
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

// Draws the view on screen (over its kept pictures) or whole into a
// recording: the placer then holds that picture's labels.
void DrawTheView(CZARNView* view, bool screen) {
  if (screen) {
    view->repaint();
    return;
  }
  RecordingDC recorded(kSailedViewWidth, kSailedViewHeight, 96, 96, false);
  ASSERT_EQ(view->Draw(&recorded), 1);
}

void StopSailing() {
  CRouteList* routes = &ProgramLists().routes;
  routes->RunStateOf(1).SetActive(false);
  routes->SetActiveRoute(-1);
  routes->DeleteAllListItems();
}

}  // namespace

TEST_F(ChartWindowFixture, TheSailedRoutesLabelsAreDrawnBeforeTheTargetsNames) {
  CZARNDoc* doc =
      OpenBusyChart(kSailedChartWidth, kSailedChartHeight, kSailedViewWidth, kSailedViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  const CLabelPlacer& placer = view->GetLabelPlacer();
  const std::vector<SailedPoint>& points = kSailedPoints;
  ASSERT_NO_FATAL_FAILURE(SailTheRoute(points));

  // The route alone: every label it hands in is drawn (its five names and
  // four leg labels), and their objects tell its labels from the others.
  view->repaint();
  std::vector<CRect> objects;
  for (const CLabelPlacer::Placed& p : placer.Drawn()) objects.push_back(p.object);
  ASSERT_EQ(objects.size(), 9u);

  // A wreck flag under each label of the route that stands on a free place,
  // until each of them stands on a background (or a flag can move it no
  // more).
  CWreckList* wrecks = &frame->Model().WrecksShown();
  int id = 1;
  for (int round = 0; round < 24; ++round) {
    bool added = false;
    for (const CLabelPlacer::Placed& p : LabelsOf(placer, objects)) {
      if (p.background) continue;
      const CPoint c = p.box.CenterPoint();
      wrecks->Add(MakeLabelledWreck(id, "W" + std::to_string(id), SailedViewAt(c.x, c.y)));
      ++id;
      added = true;
    }
    if (!added) break;
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    view->repaint();
  }
  std::vector<CRect> routeBoxes;
  size_t behind = 0;
  for (const CLabelPlacer::Placed& p : LabelsOf(placer, objects)) {
    routeBoxes.push_back(p.box);
    behind += p.background ? 1 : 0;
  }
  ASSERT_EQ(routeBoxes.size(), objects.size());
  std::printf("%d wrecks, %zu of the route's %zu labels on a background\n", id - 1, behind,
              objects.size());
  EXPECT_GE(behind, 5u);

  // 200 named targets, most of them along the legs a little to either side
  // (their names stand on the legs), none of them on a place the route's
  // labels took.
  CAis* ais = &frame->Model().Ais();
  auto clearOfTheRoutesLabels = [&](int x, int y) {
    const CRect symbol(x - 14, y - 14, x + 15, y + 15);
    return std::none_of(routeBoxes.begin(), routeBoxes.end(),
                        [&](const CRect& box) { return SailedOverlap(symbol, box); });
  };
  std::vector<CPoint> at;
  for (size_t leg = 0; leg + 1 < points.size(); ++leg)
    for (int step = 1; step < 40; ++step) {
      const int side = step % 2 ? 1 : -1;
      const int x = points[leg].x + (points[leg + 1].x - points[leg].x) * step / 40;
      const int y = points[leg].y + (points[leg + 1].y - points[leg].y) * step / 40 - side * 22;
      if (clearOfTheRoutesLabels(x, y)) at.emplace_back(x, y);
    }
  for (int t = 0; at.size() < 200; ++t) {
    const int x = 30 + (t * 389) % (kSailedViewWidth - 60);
    const int y = 30 + (t * 211) % (kSailedViewHeight - 60);
    if (clearOfTheRoutesLabels(x, y)) at.emplace_back(x, y);
  }
  at.resize(200);
  ASSERT_NO_FATAL_FAILURE(AddNamedTargets(ais, at));
  ASSERT_EQ(ais->GetNoTargets(), 200);

  // On screen (over the kept pictures) and in a full drawing: every label
  // of the route is drawn, clear of every other label, and the targets'
  // names are there too where they find room.
  for (const bool screen : {true, false}) {
    SCOPED_TRACE(screen ? "on screen" : "a full drawing");
    ASSERT_NO_FATAL_FAILURE(DrawTheView(view, screen));
    const std::vector<CLabelPlacer::Placed> drawn = LabelsOf(placer, objects);
    EXPECT_EQ(drawn.size(), objects.size()) << placer.LeftOut() << " labels left out";
    for (const CRect& object : objects)
      EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                              [&](const CLabelPlacer::Placed& p) { return p.object == object; }))
          << "no label beside (" << object.left << "," << object.top << ")";
    size_t others = 0;
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      if (std::find(objects.begin(), objects.end(), p.object) != objects.end()) continue;
      ++others;
      for (const CLabelPlacer::Placed& r : drawn)
        EXPECT_FALSE(SailedOverlap(p.box, r.box)) << "a label over one of the route's";
    }
    EXPECT_GE(others, 80u);
    std::printf("%s: %zu of the route's labels, %zu others, %zu left out\n",
                screen ? "screen" : "full drawing", drawn.size(), others, placer.LeftOut());
  }
  qttest::SaveScreenshot(view, "zarn-sailed-route-labels");

  wrecks->RemoveAll();
  StopSailing();
}

// 200 targets round the middles of a route's long legs: no place beside a
// leg's middle is clear of their symbols. The
// route's leg figures and point names are drawn all the same, those with no
// other place on a background over targets; the targets' names give way to
// them.
TEST_F(ChartWindowFixture, TheSailedRoutesLabelsStandOverACrowdOfTargets) {
  CZARNDoc* doc =
      OpenBusyChart(kSailedChartWidth, kSailedChartHeight, kSailedViewWidth, kSailedViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  const CLabelPlacer& placer = view->GetLabelPlacer();
  ASSERT_NO_FATAL_FAILURE(SailTheRoute({{"Castle Hill", 100, 120},
                                        {"Fort Adams", 420, 300},
                                        {"Rose Island", 760, 140},
                                        {"Gould Island", 880, 460}}));
  view->repaint();
  std::vector<CRect> objects;
  for (const CLabelPlacer::Placed& p : placer.Drawn()) objects.push_back(p.object);
  ASSERT_EQ(objects.size(), 7u);

  // Round each leg's middle 65 targets, 36 pixels apart across and 20 down;
  // the last five in the corners.
  std::vector<CPoint> at;
  const CPoint middles[] = {{260, 210}, {590, 220}, {820, 300}};
  for (const CPoint& m : middles)
    for (int dy = -40; dy <= 40; dy += 20)
      for (int dx = -216; dx <= 216; dx += 36) at.emplace_back(m.x + dx, m.y + dy);
  for (const CPoint& c :
       {CPoint(40, 40), CPoint(920, 40), CPoint(40, 500), CPoint(920, 500), CPoint(480, 500)})
    at.push_back(c);
  CAis* ais = &frame->Model().Ais();
  ASSERT_NO_FATAL_FAILURE(AddNamedTargets(ais, at));
  ASSERT_EQ(ais->GetNoTargets(), 200);

  std::vector<CRect> targets;
  for (const bool screen : {true, false}) {
    SCOPED_TRACE(screen ? "on screen" : "a full drawing");
    ASSERT_NO_FATAL_FAILURE(DrawTheView(view, screen));
    targets.clear();
    for (const CLabelPlacer::Ranked& r : placer.RankedSymbols())
      if (r.importance == SYMBOL_TARGET) targets.push_back(r.box);
    ASSERT_EQ(targets.size(), 200u);
    const std::vector<CLabelPlacer::Placed> drawn = LabelsOf(placer, objects);
    EXPECT_EQ(drawn.size(), objects.size()) << placer.LeftOut() << " labels left out";
    size_t overTargets = 0;
    for (const CLabelPlacer::Placed& r : drawn) {
      const bool over = std::any_of(targets.begin(), targets.end(), [&](const CRect& t) {
        return SailedOverlap(t, r.box) && !SailedOverlap(t, r.object);
      });
      if (over) {
        EXPECT_TRUE(r.background) << "a label of the route over a target, not on a background";
        ++overTargets;
      }
    }
    EXPECT_GE(overTargets, 1u);
    // The targets' names stand clear of the route's labels and of every
    // other target.
    size_t names = 0;
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      if (std::find(objects.begin(), objects.end(), p.object) != objects.end()) continue;
      ++names;
      for (const CLabelPlacer::Placed& r : drawn)
        EXPECT_FALSE(SailedOverlap(p.box, r.box)) << "a name over one of the route's labels";
      for (const CRect& t : targets)
        EXPECT_TRUE(!SailedOverlap(p.box, t) || SailedOverlap(p.object, t))
            << "a name over a target";
    }
    std::printf("%s: %zu of the route's labels, %zu over targets, %zu other names, %zu left out\n",
                screen ? "screen" : "full drawing", drawn.size(), overTargets, names,
                placer.LeftOut());
  }
  qttest::SaveScreenshot(view, "zarn-sailed-route-over-targets");
  StopSailing();
}
