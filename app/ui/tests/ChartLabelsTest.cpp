// The chart's labels over a busy picture: the redraw pixel test's chart at
// its zoom with a route named as the demo's (its points close together, so
// that waypoint names and leg labels compete) and 50 AIS targets, some named,
// some among the route's points. Drawn in the day and the Night palette, no
// two labels overlap and no label covers a waypoint, target or the own
// vessel other than the one it labels.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ColourPalette.h"
#include "foundation/LabelPlacer.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr int kChartWidth = 2000;
constexpr int kChartHeight = 1400;
constexpr int kViewWidth = 960;
constexpr int kViewHeight = 540;

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const CRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The geographic position of a pixel of the view, the view being centred
// on the chart.
tagXY At(int x, int y) {
  return charttest::MercatorGeoOfPixel(kChartWidth / 2 - kViewWidth / 2 + x,
                                       kChartHeight / 2 - kViewHeight / 2 + y);
}

void AddScene(CMainFrame* frame) {
  // The demo's route, its points 40 to 70 pixels apart.
  const struct {
    const char* name;
    int x, y;
  } points[] = {{"Rocky Point", 420, 180}, {"Warwick Neck", 470, 215}, {"Prudence West", 430, 260},
                {"North Point", 490, 290}, {"Hog Island", 450, 335},   {"Bristol Harbor", 510, 360},
                {"Mount Hope", 470, 400}};
  CRoute route;
  route.m_sName = "Narragansett Bay";
  for (const auto& p : points) {
    CWaypoint w;
    w.m_sName = p.name;
    w.m_Position = At(p.x, p.y);
    route.AppendWaypoint(w);
  }
  CMainFrame::GetRouteList()->AddRoute(&route);
  // 50 targets: every fifth among the route's points, the rest spread over
  // the view; every third named.
  CAis* ais = frame->GetAis();
  ais->SetLabelTargets(true);
  const char* names[] = {"SEA HAWK", "ATLANTIC DAWN", "OCEAN STATE", "BAY QUEEN", "BLOCK ISLAND"};
  for (int t = 0; t < 50; ++t) {
    const long mmsi = 366000000 + t;
    const int x = t % 5 == 0 ? 430 + (t * 13) % 80 : 40 + (t * 389) % (kViewWidth - 80);
    const int y = t % 5 == 0 ? 190 + (t * 29) % 220 : 40 + (t * 211) % (kViewHeight - 80);
    const tagXY p = At(x, y);
    ais->Decode(
        aislines::PositionReport(mmsi, p.x, p.y, (t * 37) % 360, (t * 37) % 360, 9.5).c_str(), 1);
    if (t % 3 == 0)
      for (const std::string& line : aislines::StaticReport(
               mmsi, names[t / 3 % 5], "WDC" + std::to_string(t), "PROVIDENCE", t % 10))
        ais->Decode(line.c_str(), 1);
  }
  CVessel* vessel = frame->GetVessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(At(455, 240));
}

// Every label drawn is clear of the others and of every symbol but its own.
void ExpectLabelsClear(const CLabelPlacer& placer, const char* palette) {
  SCOPED_TRACE(palette);
  const std::vector<CLabelPlacer::Placed>& drawn = placer.Drawn();
  // The route's seven names, its six leg labels and the targets' labels:
  // most of them find a place.
  EXPECT_GE(drawn.size(), 50u) << placer.LeftOut() << " left out";
  for (size_t i = 0; i < drawn.size(); ++i) {
    for (size_t j = i + 1; j < drawn.size(); ++j)
      EXPECT_FALSE(Overlap(drawn[i].box, drawn[j].box))
          << Text(drawn[i].box) << " over " << Text(drawn[j].box);
    for (const CRect& symbol : placer.KeepClearSymbols()) {
      if (Overlap(symbol, drawn[i].object)) continue;  // its own symbol
      EXPECT_FALSE(Overlap(drawn[i].box, symbol))
          << "label " << Text(drawn[i].box) << " over symbol " << Text(symbol);
    }
  }
}

}  // namespace

TEST_F(ChartWindowFixture, LabelsStandClearOfEachOtherAndOfTheSymbolsDayAndNight) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  qttest::ProcessEvents(20);
  ASSERT_EQ(frame->GetAis()->GetNoTargets(), 50);

  view->repaint();
  ExpectLabelsClear(view->GetLabelPlacer(), "day");
  // The symbols were all handed in: the route's seven points, 50 targets
  // and the vessel.
  EXPECT_GE(view->GetLabelPlacer().KeepClearSymbols().size(), 58u);
  qttest::SaveScreenshot(view, "zarn-labels-day");

  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT));
  qttest::ProcessEvents(20);
  ASSERT_EQ(GetColourPalette(), 2);
  view->repaint();
  ExpectLabelsClear(view->GetLabelPlacer(), "night");
  qttest::SaveScreenshot(view, "zarn-labels-night");
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  qttest::ProcessEvents(20);
}
