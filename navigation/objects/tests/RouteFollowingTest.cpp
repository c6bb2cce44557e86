// Route following: which leg the vessel is on and which point it heads for,
// over a table of positions round two routes, and along whole passages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "NavTestSupport.h"
#include "navigation/objects/Route.h"

using namespace navtest;

namespace {

CWaypoint RouteFollowingPoint(double lat, double lon) {
  CWaypoint w;
  w.m_Position = Geo(lat, lon);
  return w;
}

// Four points in line along the meridian of 4 W, ten minutes of latitude
// (ten nautical miles) apart: 50 00 N, 50 10 N, 50 20 N, 50 30 N.
void MakeStraightRoute(CRoute& route) {
  for (int i = 0; i < 4; ++i) route.AppendWaypoint(RouteFollowingPoint(50.0 + i / 6.0, -4.0));
  route.SetAutoAdvance(true);
}

// A zig-zag with sharp turns: north, back south-east, north again. From most
// of its second leg a vessel is still abeam the first.
void MakeZigZagRoute(CRoute& route) {
  route.AppendWaypoint(RouteFollowingPoint(50.0, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.2, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.05, -3.8));
  route.AppendWaypoint(RouteFollowingPoint(50.25, -3.8));
  route.SetAutoAdvance(true);
}

// The point the vessel's update makes active after following.
int Follow(CRoute& route, double lat, double lon) {
  const tagXY p = Geo(lat, lon);
  double along = 0, cross = 0, toGo = 0;
  route.FollowRoute(&p, &along, &cross, &toGo);
  return route.GetFollowingWaypointNumber();
}

class RouteFollowingTest : public ::testing::Test {
 protected:
  NavFixtureScope scope;
};

}  // namespace

TEST_F(RouteFollowingTest, StraightRouteLegsAgreeWithAnIndependentGeodesicComputation) {
  // The "S" lines of the reference data: GeodSolve's lengths and azimuths of
  // the three legs (along a meridian, so rhumb line and great circle agree).
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/geodesic_legs.txt");
  std::vector<std::vector<double>> legs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != 'S') continue;
    std::istringstream s(line.substr(1));
    s.imbue(std::locale::classic());
    std::vector<double> v(7);
    for (double& x : v) s >> x;
    legs.push_back(v);
  }
  ASSERT_EQ(legs.size(), 3u);
  for (int method : {RHUMB_LINE, GREAT_CIRCLE}) {
    CRoute route;
    MakeStraightRoute(route);
    route.SetSailingMethod(method);
    for (int i = 0; i < 3; ++i) {
      const CRouteWaypoint* p = route.GetRouteWaypoint(i + 1);
      EXPECT_NEAR(p->m_dLegDistance, legs[size_t(i)][6], 0.01) << method << " leg " << i + 1;
      EXPECT_NEAR(std::remainder(p->m_dBearing - legs[size_t(i)][4], 360.0), 0.0, 1e-9);
      EXPECT_NEAR(std::remainder(p->m_dReverseBearing - legs[size_t(i)][5] - 180.0, 360.0), 0.0,
                  1e-9);
    }
  }
}

TEST_F(RouteFollowingTest, ScenarioTable) {
  struct Case {
    const char* what;
    bool zigzag;
    double lat, lon;
    int state, leg, active;
  } cases[] = {
      {"before the first leg", false, 49.0 + 55 / 60.0, -4.0, LEG_STATE_BEFORE_START, 0, 1},
      {"abeam leg 1, off to the east", false, 50.0 + 5 / 60.0, -3.99, LEG_STATE_ABEAM, 0, 2},
      {"midway along leg 2", false, 50.25, -4.0, LEG_STATE_ABEAM, 1, 3},
      {"abeam leg 3, off to the west", false, 50.0 + 25 / 60.0, -4.01, LEG_STATE_ABEAM, 2, 4},
      {"past the end of the last leg", false, 50.0 + 35 / 60.0, -4.0, LEG_STATE_PAST_END, 2, 4},
      {"zig-zag: on leg 1 inside the first turn", true, 50.17, -3.995, LEG_STATE_ABEAM, 0, 2},
      {"zig-zag: on leg 2, still abeam leg 1", true, 50.125, -3.9, LEG_STATE_ABEAM, 1, 3},
      {"zig-zag: outside the first turn", true, 50.25, -4.0, LEG_STATE_ROUNDING, 0, 2},
      {"zig-zag: on the last leg", true, 50.2, -3.8, LEG_STATE_ABEAM, 2, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CRoute route;
    k.zigzag ? MakeZigZagRoute(route) : MakeStraightRoute(route);
    const int active = Follow(route, k.lat, k.lon);
    EXPECT_EQ(route.GetLegState(), k.state);
    EXPECT_EQ(route.GetCurrentLeg(), k.leg);
    EXPECT_EQ(active, k.active);
    // A second update at the same place changes nothing.
    EXPECT_EQ(Follow(route, k.lat, k.lon), k.active);
    EXPECT_EQ(route.GetCurrentLeg(), k.leg);
  }
}

TEST_F(RouteFollowingTest, AbeamValuesAreThoseOfTheCurrentLeg) {
  CRoute route;
  MakeStraightRoute(route);
  // One nautical mile east of the middle of leg 2.
  const double lat = 50.25;
  const tagXY p{-4.0 * kDeg + 1852.0 / (6378137.0 * std::cos(lat * kDeg)), lat * kDeg};
  double along = 0, cross = 0, toGo = 0;
  ASSERT_EQ(route.FollowRoute(&p, &along, &cross, &toGo), 1);
  const double leg = route.GetRouteWaypoint(2)->m_dLegDistance;
  EXPECT_NEAR(along, leg / 2, 30.0);
  EXPECT_NEAR(toGo, leg / 2, 30.0);
  EXPECT_NEAR(cross, 1852.0, 15.0);  // positive: to starboard of a northward leg
}

TEST_F(RouteFollowingTest, TheLaterOfTwoEquallyNearLegsIsTaken) {
  // Out and back twice: legs 1 and 3 are the same leg; on its line both
  // are exactly as near, and the later one wins.
  CRoute route;
  route.AppendWaypoint(RouteFollowingPoint(50.0, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.2, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.0, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.2, -4.0));
  const tagXY p = Geo(50.1, -4.0);
  int code = 0;
  EXPECT_EQ(route.FindNearestLeg(&p, &code), 2);
  EXPECT_EQ(code, 3);
}

TEST_F(RouteFollowingTest, GoingBackAndForthMovesTheActivePointWithTheVessel) {
  CRoute route;
  MakeStraightRoute(route);
  const double m = 1 / 60.0;
  struct Step {
    double lat;
    int active;
    int state;
  } steps[] = {
      {50.0 + 5 * m, 2, LEG_STATE_ABEAM},
      {50.0 + 15 * m, 3, LEG_STATE_ABEAM},
      {50.0 + 25 * m, 4, LEG_STATE_ABEAM},
      {50.0 + 35 * m, 4, LEG_STATE_PAST_END},
      // back from past the end to abeam the last leg: state 2 is left at once
      {50.0 + 28 * m, 4, LEG_STATE_ABEAM},
      {50.0 + 15 * m, 3, LEG_STATE_ABEAM},
      {50.0 + 5 * m, 2, LEG_STATE_ABEAM},
      {50.0 - 5 * m, 1, LEG_STATE_BEFORE_START},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.lat);
    EXPECT_EQ(Follow(route, s.lat, -4.001), s.active);
    EXPECT_EQ(route.GetLegState(), s.state);
  }
}

TEST_F(RouteFollowingTest, SailingTheRouteNeverTurnsBackOrLeavesTheLegs) {
  for (bool zigzag : {false, true}) {
    SCOPED_TRACE(zigzag ? "zig-zag" : "straight");
    CRoute route;
    zigzag ? MakeZigZagRoute(route) : MakeStraightRoute(route);
    int last = 0;
    // Along each leg in small steps, a little to one side of the track.
    for (int leg = 1; leg <= 3; ++leg) {
      const tagXY a = route.GetRouteWaypoint(leg)->m_Waypoint.m_Position;
      const tagXY b = route.GetRouteWaypoint(leg + 1)->m_Waypoint.m_Position;
      for (int step = 1; step < 40; ++step) {
        const double f = step / 40.0;
        const tagXY p{a.x + (b.x - a.x) * f + 0.0002, a.y + (b.y - a.y) * f};
        double along = 0, cross = 0, toGo = 0;
        const int current = route.FollowRoute(&p, &along, &cross, &toGo);
        ASSERT_GE(current, 0);
        ASSERT_LE(current, route.GetCount() - 2);
        const int active = route.GetFollowingWaypointNumber();
        EXPECT_GE(active, last) << "leg " << leg << " step " << step;
        EXPECT_GT(active, leg) << "leg " << leg << " step "
                               << step;  // never the point already left
        last = active;
      }
    }
    EXPECT_EQ(last, 4);
  }
}

TEST_F(RouteFollowingTest, RepeatedUpdatesBesideTwoLegsStayPut) {
  // A position exactly between the first two legs of a symmetric V, abeam
  // both: repeated updates keep one leg and never walk below the first.
  CRoute route;
  route.AppendWaypoint(RouteFollowingPoint(50.0, -4.2));
  route.AppendWaypoint(RouteFollowingPoint(50.2, -4.0));
  route.AppendWaypoint(RouteFollowingPoint(50.0, -3.8));
  route.AppendWaypoint(RouteFollowingPoint(50.2, -3.6));
  route.SetAutoAdvance(true);
  const tagXY p = Geo(50.15, -4.0);
  int first = -2;
  for (int i = 0; i < 10; ++i) {
    double along = 0, cross = 0, toGo = 0;
    const int current = route.FollowRoute(&p, &along, &cross, &toGo);
    ASSERT_GE(current, 0);
    ASSERT_LE(current, 2);
    if (first == -2) first = current;
    EXPECT_EQ(current, first);
    EXPECT_EQ(route.GetFollowingWaypointNumber(), 2 + (current == 1 ? 1 : 0)) << current;
  }
}

TEST_F(RouteFollowingTest, ShortRoutesAndResets) {
  CRoute one;
  one.AppendWaypoint(RouteFollowingPoint(50, -4));
  const tagXY p = Geo(50.1, -4);
  double a = 0, c = 0, g = 0;
  EXPECT_EQ(one.FollowRoute(&p, &a, &c, &g), 0);
  EXPECT_EQ(one.GetLegState(), LEG_STATE_NONE);
  EXPECT_EQ(one.GetFollowingWaypointNumber(), -1);

  CRoute route;
  MakeStraightRoute(route);
  EXPECT_EQ(Follow(route, 50.25, -4.0), 3);
  route.SetAutoAdvance(true);
  EXPECT_EQ(route.GetLegState(), LEG_STATE_NONE);
  EXPECT_EQ(route.GetCurrentLeg(), -1);
  EXPECT_EQ(route.GetNeighbourDirection(), -1);
  // Editing the points starts the following afresh, on the new legs.
  EXPECT_EQ(Follow(route, 50.0 + 25 / 60.0, -4.0), 4);
  route.DeleteWaypoint(4, true);
  route.DeleteWaypoint(3, true);
  EXPECT_EQ(Follow(route, 50.0 + 25 / 60.0, -4.0), 2);
  EXPECT_EQ(route.GetLegState(), LEG_STATE_PAST_END);
}
