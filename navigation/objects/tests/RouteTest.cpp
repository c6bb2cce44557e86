// Routes: legs against an independent geodesic computation, point editing,
// drawing with leg labels, picking legs, printing, and the route list's
// numbers and names.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "NavTestSupport.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/ColourPalette.h"
#include "foundation/MagVar.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"

using namespace navtest;

namespace {

struct ReferenceLeg {
  char kind;  // 'G' geodesic, 'R' rhumb line
  double lat1, lon1, lat2, lon2;
  double azimuth, azimuth2;  // azimuth2: geodesic only (forward azimuth at the end)
  double length;
};

std::vector<ReferenceLeg> LoadReferenceLegs() {
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/geodesic_legs.txt");
  std::vector<ReferenceLeg> legs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || (line[0] != 'G' && line[0] != 'R')) continue;
    std::istringstream s(line);
    s.imbue(std::locale::classic());
    ReferenceLeg leg{};
    s >> leg.kind >> leg.lat1 >> leg.lon1 >> leg.lat2 >> leg.lon2 >> leg.azimuth;
    if (leg.kind == 'G') s >> leg.azimuth2;
    s >> leg.length;
    legs.push_back(leg);
  }
  return legs;
}

CWaypoint RoutePoint(const char* name, double lat, double lon) {
  CWaypoint w;
  w.m_sName = name;
  w.m_Position = Geo(lat, lon);
  w.m_nLabelMode = WPT_LABEL_NONE;
  w.m_bShowArrivalCircle = 0;
  return w;
}

// Makes the model a dipole whose declination at 0 N 0 E is the given one
// (degrees), read from a file of that name in the global data folder.
void UseDipoleModel(CMagVar& model, const std::string& name, double declination) {
  const double g10 = -30000.0, h11 = g10 * std::tan(declination * M_PI / 180.0);
  std::string header = Format("   %-10s%7.2f%3d%3d  0%8.2f%8.2f   -1.0  600.0", "DIPOLE", 2000.0, 1,
                              0, 2000.0, 2100.0);
  header.resize(80, ' ');
  std::ofstream(GetGlobalDataFolder() + name, std::ios::binary)
      << header << "\n"
      << Format(" 1 0%10.2f%10.2f%10.2f%10.2f", g10, 0.0, 0.0, 0.0) << "\n"
      << Format(" 1 1%10.2f%10.2f%10.2f%10.2f", 0.0, h11, 0.0, 0.0) << "\n";
  model.SetFileName(name);
  ASSERT_TRUE(model.LoadModels());
}

double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

class RouteTest : public ::testing::Test {
 protected:
  NavFixtureScope scope;
  TestChart chart;
};

}  // namespace

TEST_F(RouteTest, LegsAgreeWithAnIndependentGeodesicComputation) {
  const auto reference = LoadReferenceLegs();
  ASSERT_EQ(reference.size(), 8u);
  for (int method : {GREAT_CIRCLE, RHUMB_LINE}) {
    SCOPED_TRACE(method == GREAT_CIRCLE ? "great circle" : "rhumb line");
    const char kind = method == GREAT_CIRCLE ? 'G' : 'R';
    // The first three legs form one route; the long leg over the date line
    // and the equator a route of its own.
    CRoute route;
    route.SetSailingMethod(method);
    CRoute ocean;
    ocean.SetSailingMethod(method);
    std::vector<ReferenceLeg> legs;
    for (const auto& leg : reference)
      if (leg.kind == kind) legs.push_back(leg);
    ASSERT_EQ(legs.size(), 4u);
    route.AppendWaypoint(RoutePoint("P1", legs[0].lat1, legs[0].lon1));
    for (int i = 0; i < 3; ++i) route.AppendWaypoint(RoutePoint("P", legs[i].lat2, legs[i].lon2));
    ocean.AppendWaypoint(RoutePoint("O1", legs[3].lat1, legs[3].lon1));
    ocean.AppendWaypoint(RoutePoint("O2", legs[3].lat2, legs[3].lon2));

    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const CRouteWaypoint* p = i < 3 ? route.GetRouteWaypoint(i + 1) : ocean.GetRouteWaypoint(1);
      const ReferenceLeg& ref = legs[size_t(i)];
      // Bearings are normal-section azimuths, which part from the geodesic's
      // by a few millionths of a degree on the short legs and by about a
      // hundredth on the 3700 km ocean leg.
      const double metres = i < 3 ? 0.01 : 1.0, degrees = i < 3 ? 1e-5 : 0.02;
      EXPECT_NEAR(p->m_dLegDistance, ref.length, metres);
      EXPECT_LT(AngleDiff(p->m_dBearing, ref.azimuth), degrees) << p->m_dBearing;
      const double reverse = kind == 'G' ? ref.azimuth2 + 180.0 : ref.azimuth + 180.0;
      EXPECT_LT(AngleDiff(p->m_dReverseBearing, reverse), degrees) << p->m_dReverseBearing;
    }
    // The last point's leg values are zero.
    const CRouteWaypoint* last = route.GetRouteWaypoint(4);
    EXPECT_EQ(last->m_dLegDistance, 0.0);
    EXPECT_EQ(last->m_dBearing, 0.0);
    EXPECT_EQ(last->m_dReverseBearing, 0.0);
  }
}

TEST_F(RouteTest, EditingPointsKeepsTheLegsRight) {
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  ASSERT_EQ(route.AppendWaypoint(RoutePoint("B", 50.0, -3.0)), 1);
  ASSERT_EQ(route.AppendWaypoint(RoutePoint("C", 50.5, -2.0)), 1);
  // The new last point has zero leg values; the one before it a real leg.
  EXPECT_GT(route.GetRouteWaypoint(1)->m_dLegDistance, 0.0);
  EXPECT_EQ(route.GetRouteWaypoint(2)->m_dLegDistance, 0.0);

  ASSERT_EQ(route.InsertWaypoint(RoutePoint("A", 49.5, -4.0), 1), 1);
  EXPECT_EQ(route.GetRouteWaypoint(1)->m_Waypoint.m_sName, "A");
  EXPECT_EQ(route.GetRouteWaypoint(1)->m_Waypoint.m_nNumber, 1);
  EXPECT_GT(route.GetRouteWaypoint(1)->m_dLegDistance, 0.0);
  EXPECT_EQ(route.InsertWaypoint(RoutePoint("X", 0, 0), 0), 0);
  EXPECT_EQ(route.InsertWaypoint(RoutePoint("X", 0, 0), 5), 0);

  // Reversal: the opposite order, renumbered, bearings by the reciprocal
  // relation, a zero leg at the new last point.
  std::vector<double> bearings, reverses, lengths;
  for (int i = 1; i <= 2; ++i) {
    bearings.push_back(route.GetRouteWaypoint(i)->m_dBearing);
    reverses.push_back(route.GetRouteWaypoint(i)->m_dReverseBearing);
    lengths.push_back(route.GetRouteWaypoint(i)->m_dLegDistance);
  }
  route.Reverse();
  EXPECT_EQ(route.GetRouteWaypoint(1)->m_Waypoint.m_sName, "C");
  EXPECT_EQ(route.GetRouteWaypoint(3)->m_Waypoint.m_sName, "A");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(route.GetRouteWaypoint(i)->m_Waypoint.m_nNumber, i);
  for (int i = 0; i < 2; ++i) {
    const CRouteWaypoint* p = route.GetRouteWaypoint(2 - i);  // the same leg, sailed the other way
    EXPECT_NEAR(p->m_dBearing, reverses[size_t(i)], 1e-9);
    EXPECT_NEAR(p->m_dReverseBearing, bearings[size_t(i)], 1e-9);
    EXPECT_NEAR(p->m_dLegDistance, lengths[size_t(i)], 1e-6);
  }
  EXPECT_EQ(route.GetRouteWaypoint(3)->m_dLegDistance, 0.0);

  // Deleting the middle point joins its neighbours by one leg.
  ASSERT_EQ(route.DeleteWaypoint(2, true), 1);
  EXPECT_EQ(route.GetCount(), 2);
  CRoute direct;
  direct.SetSailingMethod(RHUMB_LINE);
  direct.AppendWaypoint(RoutePoint("C", 50.5, -2.0));
  direct.AppendWaypoint(RoutePoint("A", 49.5, -4.0));
  EXPECT_NEAR(route.GetRouteWaypoint(1)->m_dLegDistance, direct.GetRouteWaypoint(1)->m_dLegDistance,
              1e-6);
  EXPECT_EQ(route.DeleteWaypoint(3, true), 0);

  // Changing the sailing method recomputes the legs.
  const double rhumb = route.GetRouteWaypoint(1)->m_dLegDistance;
  route.SetSailingMethod(GREAT_CIRCLE);
  EXPECT_LT(route.GetRouteWaypoint(1)->m_dLegDistance, rhumb);
}

TEST_F(RouteTest, DeletingPointsKeepsTheActivePointOnItsWaypoint) {
  CRoute route;
  for (int i = 0; i < 5; ++i)
    route.AppendWaypoint(RoutePoint(("P" + std::to_string(i + 1)).c_str(), 50.0 + 0.1 * i, -3));
  route.SetActivePoint(4);
  route.DeleteWaypoint(2, true);
  ASSERT_NE(route.GetActiveWaypoint(), nullptr);
  EXPECT_EQ(route.GetActiveWaypoint()->m_sName, "P4");
  route.DeleteWaypointRange(3, 4);  // P4 and P5
  EXPECT_EQ(route.GetActiveWaypoint(), nullptr);
  EXPECT_EQ(route.GetCount(), 2);
  route.SetActivePoint(2);
  route.NextActiveWaypoint();
  EXPECT_EQ(route.GetActivePoint(), 2);  // never past the last point
}

TEST_F(RouteTest, CopyTakesPointsAndSettings) {
  CRoute a;
  a.m_sName = "Copy me";
  a.SetColour(RGB(1, 2, 3), false);
  a.SetSailingMethod(GREAT_CIRCLE);
  a.AppendWaypoint(RoutePoint("A", 50, -4));
  a.AppendWaypoint(RoutePoint("B", 50.5, -3));
  CRoute b;
  b.AppendWaypoint(RoutePoint("Old", 10, 10));
  ASSERT_EQ(b.Copy(&a), 1);
  EXPECT_EQ(b.m_sName, "Copy me");
  EXPECT_EQ(b.GetColour(false), RGB(1, 2, 3));
  EXPECT_EQ(b.GetSailingMethod(), GREAT_CIRCLE);
  ASSERT_EQ(b.GetCount(), 2);
  EXPECT_EQ(b.GetRouteWaypoint(2)->m_Waypoint.m_sName, "B");
  EXPECT_DOUBLE_EQ(b.GetRouteWaypoint(1)->m_dLegDistance, a.GetRouteWaypoint(1)->m_dLegDistance);
  // The copy owns its own points.
  a.EditRouteWaypoint(1)->m_Waypoint.m_sName = "Changed";
  EXPECT_EQ(b.GetRouteWaypoint(1)->m_Waypoint.m_sName, "A");
}

TEST_F(RouteTest, WaypointNamesFollowTheRouteName) {
  CRoute route;
  route.m_sName = "Home";
  std::string name;
  route.MakeUniqueWaypointName(name);
  EXPECT_EQ(name, "Home.WP1");
  route.AppendWaypoint(RoutePoint("Home.WP1", 50, -3));
  route.AppendWaypoint(RoutePoint("Home.WP3", 50.1, -3));
  route.AppendWaypoint(RoutePoint("Buoy", 50.2, -3));
  route.MakeUniqueWaypointName(name);
  EXPECT_EQ(name, "Home.WP4");
  route.AppendWaypoint(RoutePoint("Old.WP9", 50.3, -3));
  route.RenumberWaypointNames();
  EXPECT_EQ(route.GetRouteWaypoint(2)->m_Waypoint.m_sName, "Home.WP2");
  EXPECT_EQ(route.GetRouteWaypoint(3)->m_Waypoint.m_sName, "Buoy");
  EXPECT_EQ(route.GetRouteWaypoint(4)->m_Waypoint.m_sName, "Home.WP4");
}

TEST_F(RouteTest, DrawsLegsLabelsAndWaypoints) {
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  route.SetColour(RGB(0, 0, 200), false);
  route.AppendWaypoint(RoutePoint("A", 50.0, -5.0));
  route.AppendWaypoint(RoutePoint("B", 50.0, -3.0));
  route.AppendWaypoint(RoutePoint("C", 50.0, -3.0));  // coincides with B: no label
  route.AppendWaypoint(RoutePoint("D", 50.5, 2.0));   // past the chart's east edge: cut
  RecordingDC dc;
  ASSERT_EQ(route.Draw(&dc, &chart, false), 1);

  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 3u);  // leg 3 only as far as the chart goes
  EXPECT_EQ(lines[0].points[0], chart.Client(50.0, -5.0));
  EXPECT_EQ(lines[0].points[1], chart.Client(50.0, -3.0));
  EXPECT_EQ(lines[0].pen, CPen(PS_SOLID, 1, RGB(0, 0, 200)));
  EXPECT_EQ(lines[1].points[0], lines[1].points[1]);
  EXPECT_EQ(lines[2].points[1].x, chart.Client(50.0, 1.0).x);

  // Leg labels: distance, bearing and sailing method in a white framed box
  // centred on the middle of the leg.
  const auto texts = dc.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 2u);
  const CRouteWaypoint* first = route.GetRouteWaypoint(1);
  const tagXY a = Geo(50.0, -5.0);
  const std::string expected = FormatDistance(first->m_dLegDistance, 1, &a.y) + " " +
                               FormatBearing(first->m_dBearing, &a, 1) + " Rhumb Line";
  EXPECT_EQ(texts[0].text, expected);
  EXPECT_EQ(texts[0].rect.CenterPoint(), chart.Client(50.0, -4.0));
  EXPECT_EQ(texts[0].font.face, "MS San Serif");
  const auto fills = dc.Of(DCOp::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].brush.colour, RGB(255, 255, 255));
  const auto frames = dc.Of(DCOp::Polyline);
  ASSERT_EQ(frames.size(), 2u);
  // The frame lies one pixel outside the fill.
  EXPECT_EQ(frames[0].points[0], CPoint(fills[0].rect.left - 1, fills[0].rect.top - 1));
  EXPECT_EQ(dc.Count(DCOp::Image), 3);  // D lies off the chart
  // The drawing context is left as it was.
  EXPECT_EQ(dc.GetPen(), CPen());
  EXPECT_EQ(dc.GetFont(), CFont());

  // Without leg labels, or hidden.
  route.m_bLegLabels = 0;
  dc.Clear();
  route.Draw(&dc, &chart, false);
  EXPECT_EQ(dc.Count(DCOp::DrawText), 0);
  route.m_bShown = 0;
  dc.Clear();
  EXPECT_EQ(route.Draw(&dc, &chart, false), 1);
  EXPECT_TRUE(dc.Drawing().empty());

  // The active colour while the route is followed.
  route.m_bShown = 1;
  route.SetActive(true);
  dc.Clear();
  route.Draw(&dc, &chart, false);
  EXPECT_EQ(dc.Of(DCOp::Line)[0].pen.colour, RGB(0, 0, 255));
}

// At twilight and night no part of a leg label stays bright: the box is
// filled in the palette's colour and the text paints no background of its
// own (an opaque text would lay the context's white under it).
TEST_F(RouteTest, LegLabelsAtNightDrawNoUnmappedColour) {
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  route.AppendWaypoint(RoutePoint("A", 50.0, -5.0));
  route.AppendWaypoint(RoutePoint("B", 50.0, -3.0));
  for (int palette : {1, 2}) {
    SetColourPalette(palette);
    RecordingDC dc;
    ASSERT_EQ(dc.GetBkMode(), OPAQUE);  // as a view's context starts
    ASSERT_EQ(route.Draw(&dc, &chart, false), 1);
    const auto texts = dc.Of(DCOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT) << palette;
    const auto fills = dc.Of(DCOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush.colour, MapPaletteColour(RGB(255, 255, 255))) << palette;
    EXPECT_NE(fills[0].brush.colour, RGB(255, 255, 255)) << palette;
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);  // left as it was
  }
  ResetColourPalette();
}

// A leg label's text is kept between redraws; it is made again whenever
// anything it is made from has changed: the leg, the sailing method, the
// units and decimals, the bearing reference, the string tables and the
// variation models. Compass bearings follow the deviation table each time.
TEST_F(RouteTest, KeptLegLabelsFollowEverythingTheyAreMadeFrom) {
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  route.AppendWaypoint(RoutePoint("A", 50.0, -5.0));
  route.AppendWaypoint(RoutePoint("B", 50.2, -3.0));
  CMagVar& model = GetAppMagVar();
  const std::string modelFile = model.GetFileName();
  auto drawn = [&] {
    RecordingDC dc;
    EXPECT_EQ(route.Draw(&dc, &chart, false), 1);
    const auto texts = dc.Of(DCOp::DrawText);
    return texts.size() == 1 ? texts[0].text : std::string("(no label)");
  };
  auto fresh = [&] {
    const CRouteWaypoint* first = route.GetRouteWaypoint(1);
    const tagXY& a = first->m_Waypoint.m_Position;
    return FormatDistance(first->m_dLegDistance, 1, &a.y) + " " +
           FormatBearing(first->m_dBearing, &a, 1) + " " +
           GetSailingMethodName(route.GetSailingMethod());
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as added", [] {}},
      {"point moved",
       [&] {
         CRouteWaypoint p = *route.GetRouteWaypoint(2);
         p.m_Waypoint.m_Position = Geo(50.6, -2.5);
         route.SetRouteWaypoint(p, 2);
       }},
      {"great circle", [&] { route.SetSailingMethod(GREAT_CIRCLE); }},
      {"kilometres", [] { g_ProgramOptions.nDistanceUnits = 2; }},
      {"three decimals", [] { g_ProgramOptions.nRangesDP = 3; }},
      {"bearing decimals", [] { g_ProgramOptions.nBearingsDP = 2; }},
      {"magnetic",
       [&] {
         g_ProgramOptions.nBearingMode = 1;
         UseDipoleModel(model, "west.cof", -8.0);
       }},
      {"another variation model", [&] { UseDipoleModel(model, "east.cof", 11.0); }},
      {"unit names replaced",
       [] {
         resources::RegisterStringTable("leg label test", {{63953, "kilometres"}}, true);
       }},
      {"compass, deviation 2",
       [] {
         g_ProgramOptions.nBearingMode = 2;
         SetDeviationLookup([](int) { return 2.0; });
       }},
      {"compass, deviation 7", [] { SetDeviationLookup([](int) { return 7.0; }); }},
      {"no variation model",
       [&] {
         model.SetFileName("no-such-model.cof");
         model.FreeModels();
       }},
  };
  std::string previous;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string expected = fresh();
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(drawn(), expected);   // kept
    EXPECT_NE(expected, previous);  // the step does change the label
    previous = expected;
  }
  resources::UnregisterStringTable("leg label test");
  SetDeviationLookup(nullptr);
  model.SetFileName(modelFile);
  model.LoadModels();
}

TEST_F(RouteTest, OnePointRouteDrawsOnlyItsWaypoint) {
  CRoute route;
  route.AppendWaypoint(RoutePoint("A", 50.0, -5.0));
  RecordingDC dc;
  ASSERT_EQ(route.Draw(&dc, &chart, false), 1);
  EXPECT_EQ(dc.Count(DCOp::Line), 0);
  EXPECT_EQ(dc.Count(DCOp::Image), 1);
  EXPECT_EQ(route.HitTestLeg(chart.Client(50.0, -5.0), &chart, false), -1);
}

TEST_F(RouteTest, GreatCircleRoutesDrawAndPickAlongTheirPaths) {
  CRoute route;
  route.SetSailingMethod(GREAT_CIRCLE);
  route.AppendWaypoint(RoutePoint("A", 49.2, -5.5));
  route.AppendWaypoint(RoutePoint("B", 50.8, 0.5));
  RecordingDC dc;
  ASSERT_EQ(route.Draw(&dc, &chart, false), 1);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines.front().points[0], chart.Client(49.2, -5.5));
  EXPECT_EQ(lines.back().points[1], chart.Client(50.8, 0.5));
  // A point on the path is picked; a point far off it is not.
  EXPECT_EQ(route.HitTestLeg(lines[10].points[0], &chart, false), 1);
  EXPECT_EQ(
      route.HitTestLeg(CPoint(lines[10].points[0].x, lines[10].points[0].y + 40), &chart, false),
      -1);
}

TEST_F(RouteTest, PickingFindsTheFirstLegWithinSixteenPixels) {
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  route.AppendWaypoint(RoutePoint("A", 50.0, -5.0));
  route.AppendWaypoint(RoutePoint("B", 50.0, -3.0));
  route.AppendWaypoint(RoutePoint("C", 49.5, -3.0));
  const CPoint onLeg1 = chart.Client(50.0, -4.0);
  const CPoint onLeg2 = chart.Client(49.75, -3.0);
  struct Case {
    CPoint p;
    int leg;
  } cases[] = {{onLeg1, 1},
               {CPoint(onLeg1.x, onLeg1.y + 15), 1},
               {CPoint(onLeg1.x, onLeg1.y + 18), -1},
               {onLeg2, 2},
               {CPoint(onLeg2.x - 10, onLeg2.y), 2}};
  for (const Case& k : cases)
    EXPECT_EQ(route.HitTestLeg(k.p, &chart, false), k.leg) << k.p.x << "," << k.p.y;
  EXPECT_EQ(route.HitTestLeg(onLeg1, &chart, true), -1);
  chart.m_failLines = true;
  EXPECT_EQ(route.HitTestLeg(onLeg1, &chart, false), -1);
  RecordingDC dc;
  EXPECT_EQ(route.Draw(&dc, &chart, false), -1);
  EXPECT_EQ(dc.Count(DCOp::Image), 0);  // a failing split draws no waypoints
  EXPECT_EQ(dc.GetPen(), CPen());
}

TEST_F(RouteTest, PrintingScalesPenAndLabelsAndRestoresEveryLabelMode) {
  CRouteList list;
  CRoute route;
  route.SetSailingMethod(RHUMB_LINE);
  CWaypoint a = RoutePoint("A", 50.0, -5.0), b = RoutePoint("B", 50.0, -3.0);
  a.m_nLabelMode = WPT_LABEL_NAME;
  b.m_nLabelMode = WPT_LABEL_NONE;
  route.AppendWaypoint(a);
  route.AppendWaypoint(b);
  list.AddRoute(&route);

  chart.m_printing = true;
  chart.m_scaleX = 3.0;
  chart.m_scaleY = 5.0;
  RecordingDC dc(2000, 2000, 300, 300, true);
  ASSERT_EQ(list.Print(&dc, &chart, false, 2), 1);
  EXPECT_EQ(dc.Of(DCOp::Line)[0].pen.width, 4);
  const CFont printFont = dc.Of(DCOp::DrawText)[0].font;
  // Two waypoint labels of two parts each, one leg label.
  EXPECT_EQ(dc.Count(DCOp::DrawText), 5);
  const CRoute* printed = list.GetListItemAt(1);
  EXPECT_EQ(printed->GetRouteWaypoint(1)->m_Waypoint.m_nLabelMode, WPT_LABEL_NAME);
  EXPECT_EQ(printed->GetRouteWaypoint(2)->m_Waypoint.m_nLabelMode, WPT_LABEL_NONE);
  EXPECT_EQ(GetRoutePrintLabelOverride(), 0);
  EXPECT_EQ(GetRoutePenWidth(), 1);
  EXPECT_EQ(GetRouteLabelPointSize(), 90);

  dc.Clear();
  ASSERT_EQ(list.Print(&dc, &chart, false, 1), 1);
  EXPECT_EQ(dc.Count(DCOp::DrawText), 1);  // only the leg label

  // On screen again: the screen pen and font.
  chart.m_printing = false;
  RecordingDC screen;
  list.Draw(&screen, &chart, false);
  EXPECT_EQ(screen.Of(DCOp::Line)[0].pen.width, 1);
  EXPECT_NE(screen.Of(DCOp::DrawText)[0].font, printFont);

  list.m_bDisplay = 0;
  screen.Clear();
  EXPECT_EQ(list.Draw(&screen, &chart, false), 1);
  EXPECT_EQ(list.Print(&screen, &chart, false, 2), 1);
  EXPECT_TRUE(screen.Drawing().empty());
}

TEST_F(RouteTest, RouteListNumbersAndNames) {
  CRouteList list;
  std::string name;
  list.MakeUniqueRouteName(name);
  EXPECT_EQ(name, "R1");
  for (const char* n : {"R1", "R2", "R3"}) {
    CRoute r;
    r.m_sName = n;
    ASSERT_EQ(list.AddRoute(&r), 1);
  }
  list.MakeUniqueRouteName(name);
  EXPECT_EQ(name, "R4");
  list.SetActiveRoute(3);
  list.SetCurrentRoute(2);
  ASSERT_EQ(list.DeleteRoute(1), 1);
  EXPECT_EQ(list.GetListItemAt(list.GetActiveRoute())->m_sName, "R3");
  EXPECT_EQ(list.GetListItemAt(list.GetCurrentRoute())->m_sName, "R2");
  ASSERT_EQ(list.DeleteRoute(2), 1);  // the active route itself
  EXPECT_EQ(list.GetActiveRoute(), -1);
  EXPECT_EQ(list.GetCurrentRoute(), 1);
  EXPECT_EQ(list.DeleteRoute(2), 0);

  // R2 left alone: count + 1 = 2 is taken, so R3.
  list.MakeUniqueRouteName(name);
  EXPECT_EQ(name, "R3");
  CRouteList onlyR3;
  CRoute r3;
  r3.m_sName = "R3";
  onlyR3.AddRoute(&r3);
  onlyR3.MakeUniqueRouteName(name);
  EXPECT_EQ(name, "R2");

  const std::string folder = testenv::MakeDir("routes");
  for (const char* f : {"RDB1.RTE", "RDB2.rte"}) std::ofstream(folder + f) << "x";
  CRouteList::SetFolder(folder);
  list.MakeNewDatabaseName(name);
  EXPECT_EQ(name, "RDB3");
}
