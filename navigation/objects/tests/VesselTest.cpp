// The own vessel: dead reckoning, GPS fixes, the corrected heading, the
// navigation figures towards a waypoint or along a route, man overboard,
// range rings and the vector sums of tidal streams. Distances and bearings
// are checked against a rhumb line on the WGS 84 ellipsoid worked out here
// from the isometric latitude and a numerically integrated meridian arc.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NavTestSupport.h"
#include "foundation/AppServices.h"
#include "foundation/NoValue.h"
#include "foundation/ProgramOptions.h"
#include "instruments/Arpa.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/Oruk.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/Vessel.h"
#include "testsupport/ThreadWait.h"

using namespace navtest;

namespace {

constexpr double kWgs84SemiMajor = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
const double kE2 = kF * (2 - kF);
const double kE = std::sqrt(kE2);
constexpr double kPi = 3.14159265358979323846;

double Isometric(double phi) {
  return std::atanh(std::sin(phi)) - kE * std::atanh(kE * std::sin(phi));
}

double MeridianArc(double phi) {
  const int n = 2000;
  const double h = phi / n;
  auto f = [](double p) {
    return kWgs84SemiMajor * (1 - kE2) / std::pow(1 - kE2 * std::sin(p) * std::sin(p), 1.5);
  };
  double s = f(0) + f(phi);
  for (int i = 1; i < n; ++i) s += f(i * h) * (i % 2 ? 4 : 2);
  return s * h / 3;
}

// Rhumb-line distance (metres) and bearing (radians) between two positions.
void Rhumb(const tagXY& from, const tagXY& to, double* distance, double* bearing) {
  const double dLon = to.x - from.x, dPsi = Isometric(to.y) - Isometric(from.y);
  const double b = std::atan2(dLon, dPsi);
  *bearing = b < 0 ? b + 2 * kPi : b;
  if (std::fabs(to.y - from.y) < 1e-12) {
    const double s = std::sin(from.y);
    *distance = std::fabs(dLon) * kWgs84SemiMajor * std::cos(from.y) / std::sqrt(1 - kE2 * s * s);
  } else {
    *distance = std::fabs((MeridianArc(to.y) - MeridianArc(from.y)) / std::cos(b));
  }
}

// Metres along the parallel between two longitudes.
double ParallelDistance(double latDeg, double dLonDeg) {
  const double phi = latDeg * kDeg, s = std::sin(phi);
  return dLonDeg * kDeg * kWgs84SemiMajor * std::cos(phi) / std::sqrt(1 - kE2 * s * s);
}

std::string VesselWithChecksum(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// A fix at the position (degrees), course and speed.
void Fix(COruk& gps, double latDeg, double lonDeg, double cogDeg, double sog) {
  auto ll = [](double v, char pos, char neg, int degWidth) {
    const char hemi = v < 0 ? neg : pos;
    v = std::fabs(v);
    const int d = int(v);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%0*d%07.4f,%c", degWidth, d, (v - d) * 60, hemi);
    return std::string(buf);
  };
  char body[160];
  std::snprintf(body, sizeof body, "GPRMC,120000,A,%s,%s,%.1f,%.1f,120626,,,A",
                ll(latDeg, 'N', 'S', 2).c_str(), ll(lonDeg, 'E', 'W', 3).c_str(), sog, cogDeg);
  ASSERT_GT(gps.Decode(VesselWithChecksum(body).c_str()), 0) << body;
}

class VesselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ProgramOptions.nVesselToActiveWaypointCmpMode = RHUMB_LINE;
    g_ProgramOptions.dXteTolerance = 0.5;
    SetVesselDeviationTable(nullptr);
    SetVesselMagneticModel(nullptr);
  }
  // A table or model a test set lives on its stack: no later test, of this
  // program's other suites too, may reach it.
  void TearDown() override {
    SetVesselDeviationTable(nullptr);
    SetVesselMagneticModel(nullptr);
  }
  // An active vessel at the position, moving over the ground.
  void Place(double latDeg, double lonDeg, double cogDeg, double sog) {
    vessel.SetActive(1);
    vessel.SetPosition(Geo(latDeg, lonDeg));
    vessel.SetCOG(cogDeg * kDeg);
    vessel.SetSOG(sog);
  }
  CVessel vessel;
};

struct RecordingLog : CVesselLogSink {
  void Update(const tagVesselLogRecord& r) override { records.push_back(r); }
  std::vector<tagVesselLogRecord> records;
};

TEST_F(VesselTest, DeadReckoningAdvancesAlongTheGroundTrackForTheElapsedTime) {
  struct Case {
    double cog, sog, hours, expectNm;
  } cases[] = {
      {90, 6, 0.5, 3},   // due east along the parallel
      {45, 8, 1.5, 12},  // diagonal
      {200, 5, 0.2, 1},  // south-south-west
      {90, 0, 1, 0},     // no speed: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cog);
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetCOG(c.cog * kDeg);
    v.SetSOG(c.sog);
    v.SetCourse(c.cog * kDeg);
    v.SetSpeed(c.sog);
    v.SetDRMode(1);
    v.SetDRStartTime(1000.0);
    RecordingLog log;
    v.UpdatePosition(1000.0 + c.hours * 3600, nullptr, nullptr, &log);
    double distance = 0, bearing = 0;
    Rhumb(Geo(50, -4), v.GetPosition(), &distance, &bearing);
    const double lat50 = 50 * kDeg;
    EXPECT_NEAR(distance, c.expectNm * GetNauticalMile(&lat50), 0.05);
    if (c.expectNm > 0) {
      EXPECT_NEAR(bearing, c.cog * kDeg, 1e-7);
    }
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "DR Mode");
    EXPECT_EQ(log.records[0].range, DBL_MAX);  // no destination
  }
  // The DR clock stopped: nothing moves, nothing is logged.
  Place(50, -4, 90, 6);
  vessel.SetDRMode(1);
  vessel.SetDRStartTime(0);
  vessel.SetDRClockRunning(0);
  RecordingLog log;
  vessel.UpdatePosition(3600, nullptr, nullptr, &log);
  EXPECT_EQ(vessel.GetPosition().x, Geo(50, -4).x);
  EXPECT_TRUE(log.records.empty());
}

TEST_F(VesselTest, CorrectedHeadingTakesOffTheInterpolatedDeviationAndAddsTheVariationOnce) {
  CMagHdgDevnGraph table;
  table.SetDeviation(40, 4.0);
  table.SetDeviation(50, 6.0);
  table.SetDeviation(100, 2.0);
  table.SetDeviation(0, 5.0);
  SetVesselDeviationTable(&table);
  struct Case {
    const char* body;
    double expect;
  } cases[] = {
      {"HEHDT,100.0,T", 98.0},       // true heading: the table's entry comes off
      {"HCHDM,45.0,M", 40.0},        // 45 lies between 4 and 6: 5 comes off
      {"HCHDG,45.0,,,3.0,E", 43.0},  // 45 - 5 + 3, the variation once
      {"HCHDG,45.0,,,3.0,W", 37.0},  // 45 - 5 - 3
      {"HCHDG,2.0,,,0.0,E", 358.0},  // across north: 2 - (5 + (0 - 5) * 0.2)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    COruk gyro;
    ASSERT_GT(gyro.Decode(VesselWithChecksum(c.body).c_str()), 0);
    EXPECT_NEAR(vessel.GetCorrectedHeading(&gyro), c.expect, 1e-9);
  }
  COruk none;
  EXPECT_EQ(vessel.GetCorrectedHeading(&none), kNoValue);
  EXPECT_EQ(vessel.GetCorrectedHeading(nullptr), kNoValue);
}

TEST_F(VesselTest, HeadingSourceDecidesTheHeadingAndTheNoHeadingFlag) {
  COruk gps;
  Fix(gps, 50, -4, 30, 5);
  COruk gyro;
  ASSERT_GT(gyro.Decode(VesselWithChecksum("HEHDT,120.0,T").c_str()), 0);
  COruk silent;
  struct Case {
    COruk* source;
    double heading;
    bool noHeading;
    int state;
  } cases[] = {
      {nullptr, kNoValue, true, -1}, {&silent, kNoValue, true, -1}, {&gyro, 120 * kDeg, false, 0}};
  for (const Case& c : cases) {
    vessel.SetActive(1);
    RecordingLog log;
    vessel.UpdatePosition(10, &gps, c.source, &log);
    EXPECT_NEAR(vessel.GetHeading(), c.heading, 1e-9);
    EXPECT_EQ(vessel.GetNoHeading(), c.noHeading);
    EXPECT_EQ(vessel.GetState(0), c.state);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_NEAR(log.records[0].cogDegrees, 30.0, 1e-9);
    EXPECT_EQ(log.records[0].sog, 5.0);
    EXPECT_EQ(log.records[0].text, gps.GetNarrative());
    EXPECT_EQ(log.records[0].name, GetNoValueText());
  }
  EXPECT_NEAR(vessel.GetPosition().y, 50 * kDeg, 1e-9);
  EXPECT_NEAR(vessel.GetPosition().x, -4 * kDeg, 1e-9);
}

// What the vessel does not know reaches the target layer as the one mark:
// no predictor along a course or heading that is not there, and no true
// bearing or course for a radar target reported relative to it. A heading
// source without a heading leaves no heading (never north).
TEST_F(VesselTest, UnknownHeadingCourseAndSpeedReachTheTargetsAsNoValue) {
  enum Feed { kRmc, kGgaVtgWithoutSpeed, kHandedOverWithoutMotion };
  struct Case {
    const char* label;
    Feed feed;
    const char* heading;  // heading sentence; null: no source, "": a silent one
    bool course, speed, hasHeading;
  } cases[] = {
      {"fix and heading", kRmc, "HEHDT,120.0,T", true, true, true},
      {"no heading source", kRmc, nullptr, true, true, false},
      {"silent heading source", kRmc, "", true, true, false},
      {"VTG without speed", kGgaVtgWithoutSpeed, "HEHDT,120.0,T", false, false, true},
      {"handed over without motion", kHandedOverWithoutMotion, nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    COruk gps, gyro;
    switch (c.feed) {
      case kRmc:
        Fix(gps, 50, -4, 30, 5);
        break;
      case kGgaVtgWithoutSpeed:
        ASSERT_GT(
            gps.Decode(VesselWithChecksum("GPGGA,120000,5000.0000,N,00400.0000,W,1,08,0.9,10.0,M,"
                                          "50.0,M,,")
                           .c_str()),
            0);
        ASSERT_GT(gps.Decode(VesselWithChecksum("GPVTG,,T,,M,,N,,K,A").c_str()), 0);
        break;
      case kHandedOverWithoutMotion:
        gps.SetGps(50 * kDeg, -4 * kDeg, 0.0, 3, 0.0, 0.0, 0.0, kNoValue, kNoValue, kNoValue,
                   1000.0);
        break;
    }
    if (c.heading && *c.heading) {
      ASSERT_GT(gyro.Decode(VesselWithChecksum(c.heading).c_str()), 0);
    }
    CVessel v;
    v.SetActive(1);
    RecordingLog log;
    v.UpdatePositionDualGps(10, &gps, nullptr, c.heading ? &gyro : nullptr, &log);
    ASSERT_NEAR(v.GetPosition().y, 50 * kDeg, 1e-9);

    EXPECT_EQ(HasValue(v.GetCOG()), c.course);
    EXPECT_EQ(HasValue(v.GetSOG()), c.speed);
    EXPECT_EQ(HasValue(v.GetHeading()), c.hasHeading);
    EXPECT_EQ(v.GetNoHeading(), !c.hasHeading);
    EXPECT_EQ(HasValue(v.GetPredictedPosition(0)->y), c.course && c.speed);
    EXPECT_EQ(HasValue(v.GetPredictedPosition(1)->y), c.hasHeading && c.speed);
    EXPECT_EQ(HasValue(log.records.at(0).cogDegrees), c.course);

    // A radar target 10 degrees on the bow, steering 20 degrees off the
    // vessel's course: true values only from what the vessel knows.
    CARPA arpa;
    arpa.SetOwnVesselTarget(&v);
    ASSERT_EQ(
        arpa.Update(
            VesselWithChecksum("RATTM,01,2.0,10.0,R,5.0,20.0,R,0.5,3.5,N,,T,,120000.00,A").c_str()),
        1);
    const CTarget* t = arpa.GetTarget(0);
    if (c.hasHeading) {
      EXPECT_NEAR(t->GetBearing(), 130 * kDeg, 1e-9);
      EXPECT_TRUE(HasValue(t->GetPosition().y));
    } else {
      EXPECT_EQ(t->GetBearing(), kNoValue);
      EXPECT_EQ(t->GetPosition().y, kNoValue);
    }
    if (c.course)
      EXPECT_NEAR(t->GetCOG(), 50 * kDeg, 1e-9);
    else
      EXPECT_EQ(t->GetCOG(), kNoValue);
    EXPECT_EQ(t->GetCOGText() == "n/a", !c.course);
  }
}

TEST_F(VesselTest, RangeBearingVmgAndTimeToGoTowardsAWaypoint) {
  CWaypoint wp;
  wp.m_sName = "Buoy";
  wp.m_Position = Geo(50.2, -3.9);
  double range = 0, bearing = 0;
  Rhumb(Geo(50, -4), wp.m_Position, &range, &bearing);
  const double m = 50.1 * kDeg;
  const double mile = GetNauticalMile(&m);
  struct Case {
    double cogDeg, sog;
    bool timeToGo;
  } cases[] = {{bearing / kDeg, 6, true},
               {bearing / kDeg + 60, 6, true},
               {bearing / kDeg + 180, 6, false},
               {bearing / kDeg + 95, 6, false},
               {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cogDeg);
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetCOG(std::fmod(c.cogDeg, 360) * kDeg);
    v.SetSOG(c.sog);
    v.SetActiveWaypoint(&wp);
    v.ComputeNavigation(90000.0);
    EXPECT_EQ(v.GetDestinationType(), VESSEL_DEST_WAYPOINT);
    EXPECT_NEAR(v.GetRange(), range, 0.05);
    EXPECT_NEAR(v.GetBearing(), bearing, 1e-8);
    EXPECT_NEAR(v.GetBearingToDestination(), bearing, 1e-8);
    EXPECT_NEAR(v.GetVMG(), std::cos((c.cogDeg) * kDeg - bearing) * c.sog, 1e-9);
    if (c.timeToGo) {
      const double ttg = range / mile / v.GetVMG() * 3600;
      EXPECT_NEAR(v.GetTimeToGo(), ttg, 0.01);
      EXPECT_NEAR(v.GetETA(), 90000.0 - 86400 + ttg, 0.01);
    } else {
      EXPECT_EQ(v.GetTimeToGo(), DBL_MAX);
      EXPECT_EQ(v.GetETA(), DBL_MAX);
    }
  }
  // Without a speed or a course nothing can be made good.
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(50, -4));
  v.SetCOG(DBL_MAX);
  v.SetSOG(DBL_MAX);
  v.SetActiveWaypoint(&wp);
  v.ComputeNavigation(0);
  EXPECT_EQ(v.GetVMG(), DBL_MAX);
  EXPECT_EQ(v.GetTimeToGo(), DBL_MAX);
  EXPECT_NE(v.GetRange(), DBL_MAX);
  // Letting go of the waypoint clears every figure towards it.
  v.SetActiveWaypoint(nullptr);
  EXPECT_EQ(v.GetBearingOriginToDest(), DBL_MAX);
  v.ComputeNavigation(0);
  EXPECT_EQ(v.GetDestinationType(), VESSEL_DEST_NONE);
  EXPECT_EQ(v.GetRange(), DBL_MAX);
  EXPECT_EQ(v.GetXTE(), DBL_MAX);
}

TEST_F(VesselTest, WhatTheVesselDoesNotKnowIsDblMaxFromTheStart) {
  // The target record's own marks (-1, a range of 0) never show: a new
  // vessel and one reset after a fix give DBL_MAX for each.
  CVessel fresh;
  CVessel reset;
  reset.SetPosition(Geo(50, -4));
  reset.SetHeading(1.0);
  reset.SetCOG(0.5);
  reset.SetSOG(6.0);
  reset.SetBearing(2.0);
  reset.SetRange(900.0);
  reset.Reset(1);
  for (const CVessel* v : {&fresh, &reset}) {
    EXPECT_EQ(v->GetHeading(), DBL_MAX);
    EXPECT_EQ(v->GetCOG(), DBL_MAX);
    EXPECT_EQ(v->GetSOG(), DBL_MAX);
    EXPECT_EQ(v->GetBearing(), DBL_MAX);
    EXPECT_EQ(v->GetRange(), DBL_MAX);
  }
}

TEST_F(VesselTest, CrossTrackErrorAlarmAndSteerDirection) {
  // Leg from the origin 50 N 4 W due north to 50 20 N 4 W; the vessel abeam
  // it at 50 10 N, east (right of the leg) or west of it.
  CWaypoint wp;
  wp.m_Position = Geo(50 + 1 / 3.0, -4);
  wp.m_dArrivalRadius = 0.1;
  struct Case {
    double dLon;             // degrees east of the leg
    double toleranceFactor;  // tolerance as a multiple of |XTE|
    bool alarm;
    char steer;
  } cases[] = {{0.02, 0.5, true, 'L'},
               {0.02, 1 - 1e-12, true, 'L'},
               {0.02, 1 + 1e-9, false, 'L'},
               {-0.03, 2, false, 'R'},
               {-0.03, 0, true, 'R'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dLon);
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetActiveWaypoint(&wp);  // the origin is here
    v.SetPosition(Geo(50 + 1 / 6.0, -4 + c.dLon));
    v.SetCOG(0);
    v.SetSOG(5);
    const double expect = ParallelDistance(50 + 1 / 6.0, c.dLon);
    v.ComputeNavigation(0);
    // The cross-track offset is measured in the plane of the mean latitude.
    EXPECT_NEAR(v.GetXTE(), expect, std::fabs(expect) * 0.005);
    const double m = (wp.m_Position.y + v.GetPosition().y) / 2;
    g_ProgramOptions.dXteTolerance =
        std::fabs(v.GetXTE()) * c.toleranceFactor / GetNauticalMile(&m);
    v.ComputeNavigation(0);
    EXPECT_EQ(v.IsXTEAlarm(), c.alarm);
    EXPECT_EQ(v.GetSteerDirection(), c.steer);
    EXPECT_FALSE(v.IsInArrivalCircle());
    EXPECT_FALSE(v.IsPerpendicularPassed());
  }
}

TEST_F(VesselTest, ArrivalCircleAndPassingTheEndOfTheLeg) {
  CWaypoint wp;
  wp.m_Position = Geo(50.1, -4);
  struct Case {
    double lat, radius;
    bool inCircle, passed;
  } cases[] = {{50.09, 1.0, true, false},  // short of the end, inside
               {50.11, 1.0, true, false},  // past the end but inside: never "passed"
               {50.11, 0.2, false, true},  // past the end outside the circle
               {50.05, 0.2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    wp.m_dArrivalRadius = c.radius;
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetActiveWaypoint(&wp);
    v.SetPosition(Geo(c.lat, -4.001));
    v.ComputeNavigation(0);
    EXPECT_EQ(v.IsInArrivalCircle(), c.inCircle);
    EXPECT_EQ(v.IsPerpendicularPassed(), c.passed);
  }
}

CWaypoint VesselWaypoint(const char* name, double lat, double lon) {
  CWaypoint w;
  w.m_sName = name;
  w.m_Position = Geo(lat, lon);
  return w;
}

int g_alarmsRearmed = 0;

TEST_F(VesselTest, RouteAdvancesToTheWaypointAheadOfTheVessel) {
  SetVesselRouteAlarmsHook([] { ++g_alarmsRearmed; });
  struct Case {
    double lat, lon;
    int activePoint;
  } cases[] = {
      {49.95, -4.0, 1},   // before the first leg: its start
      {50.05, -3.99, 2},  // abeam the first leg
      {50.25, -4.01, 3},  // abeam the second
      {50.45, -4.0, 4},   // abeam the last
  };
  CRoute route;
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) route.AppendWaypoint(VesselWaypoint(names[i], 50.0 + i / 6.0, -4.0));
  route.SetAutoAdvance(true);
  route.SetActive(true);
  route.SetActivePoint(1);
  route.GetActiveWaypoint()->SetActive(true);
  Place(49.95, -4, 0, 5);
  vessel.SetActiveRoute(&route);
  vessel.SetActiveWaypoint(route.GetActiveWaypoint());
  int lastPoint = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    const int before = g_alarmsRearmed;
    vessel.SetPosition(Geo(c.lat, c.lon));
    vessel.ComputeNavigation(0);
    EXPECT_EQ(vessel.GetDestinationType(), VESSEL_DEST_ROUTE);
    EXPECT_EQ(route.GetActivePoint(), c.activePoint);
    EXPECT_EQ(vessel.GetActiveWaypoint(), route.GetActiveWaypoint());
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(route.GetRouteWaypoint(n)->m_Waypoint.IsActive(), n == c.activePoint);
    EXPECT_EQ(g_alarmsRearmed - before, c.activePoint != lastPoint ? 1 : 0);
    lastPoint = c.activePoint;
  }
  // The next update steers along the leg into the new active point: the
  // cross-track error is measured from the previous route point.
  vessel.SetPosition(Geo(50.45, -3.99));
  vessel.ComputeNavigation(0);
  EXPECT_NEAR(vessel.GetXTE(), ParallelDistance(50.45, 0.01), 710 * 0.005);

  // The advance changes the active waypoint under the lock the blinking
  // thread takes: while another thread holds it, the update waits. The
  // holder keeps the lock until the update is seen asleep on it (or is over,
  // having ignored it); then nothing has changed yet, and the change follows
  // once the lock is let go.
  std::mutex lock;
  vessel.SetLock(&lock);
  vessel.SetPosition(Geo(50.05, -3.99));  // back abeam the first leg: point 2
  const int pointBefore = route.GetActivePoint();
  ASSERT_NE(pointBefore, 2);
  std::atomic<pid_t> updater{0};
  std::atomic<bool> updated{false};
  lock.lock();
  std::thread update([&] {
    updater = threadwait::ThisThread();
    vessel.ComputeNavigation(0);
    updated = true;
  });
  while (updater == 0) std::this_thread::yield();
  const bool sawWait =
      threadwait::WaitUntilAsleepOn(updater, &lock, sizeof lock, [&] { return updated.load(); });
  const int pointMeanwhile = route.GetActivePoint();
  lock.unlock();
  update.join();
  EXPECT_TRUE(sawWait);
  EXPECT_EQ(pointMeanwhile, pointBefore);
  EXPECT_EQ(route.GetActivePoint(), 2);
  EXPECT_EQ(vessel.GetActiveWaypoint(), route.GetActiveWaypoint());
  vessel.SetLock(nullptr);

  // Without auto-advance the active point stays.
  CRoute fixed;
  for (int i = 0; i < 4; ++i) fixed.AppendWaypoint(VesselWaypoint(names[i], 50.0 + i / 6.0, -4.0));
  fixed.SetActive(true);
  fixed.SetActivePoint(1);
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(50.25, -4.0));
  v.SetActiveRoute(&fixed);
  v.ComputeNavigation(0);
  EXPECT_EQ(fixed.GetActivePoint(), 1);
  SetVesselRouteAlarmsHook(nullptr);
}

TEST_F(VesselTest, ManOverboardParksTheRouteAndBringsItBack) {
  CRoute route;
  route.AppendWaypoint(VesselWaypoint("A", 50.0, -4.0));
  route.AppendWaypoint(VesselWaypoint("B", 50.2, -4.0));
  route.SetActive(true);
  route.SetActivePoint(2);
  const CWaypoint* b = route.GetActiveWaypoint();
  b->SetActive(true);
  Place(50.05, -4.0, 0, 5);
  vessel.SetActiveRoute(&route);
  vessel.SetActiveWaypoint(b);

  vessel.SetManOverboard(1);
  EXPECT_TRUE(vessel.IsManOverboard());
  EXPECT_FALSE(route.IsActive());
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(vessel.GetActiveWaypoint(), vessel.GetManOverboardMark());
  EXPECT_EQ(vessel.GetManOverboardMark()->m_sName, "MOB");
  vessel.SetPosition(Geo(50.06, -3.99));
  vessel.ComputeNavigation(0);
  EXPECT_EQ(vessel.GetDestinationType(), VESSEL_DEST_MOB);
  double range = 0, bearing = 0;
  Rhumb(Geo(50.06, -3.99), Geo(50.05, -4.0), &range, &bearing);
  EXPECT_NEAR(vessel.GetRange(), range, 0.05);
  // A second press keeps the parked waypoint.
  vessel.SetManOverboard(1);
  vessel.SetManOverboard(0);
  EXPECT_FALSE(vessel.IsManOverboard());
  EXPECT_TRUE(route.IsActive());
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(vessel.GetActiveWaypoint(), b);
  EXPECT_EQ(vessel.GetActiveRoute(), &route);
  EXPECT_NEAR(vessel.GetNavigationOrigin()->y, Geo(50.06, -3.99).y, 1e-12);
  vessel.ComputeNavigation(0);
  EXPECT_EQ(vessel.GetDestinationType(), VESSEL_DEST_ROUTE);
}

TEST_F(VesselTest, RangeRingMarkersLieDueNorthAtEachRing) {
  struct Case {
    double max, interval;
    std::vector<double> rings;
  } cases[] = {{10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}},
               {10.5, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10.5}},
               {3, 0, {3}},
               {3, 3, {3}},
               {0, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetShowRangeRings(1);
    v.SetRangeRingsMaxDistance(c.max);
    v.SetRangeRingsInterval(c.interval);
    ASSERT_EQ(v.ComputeRangeRings(), 1);
    ASSERT_EQ(v.GetRangeRingCount(), int(c.rings.size()));
    const double lat = 50 * kDeg;
    for (size_t i = 0; i < c.rings.size(); ++i) {
      const tagXY* p = v.GetRangeRingMarker(int(i));
      EXPECT_EQ(p->x, -4 * kDeg);
      EXPECT_NEAR(MeridianArc(p->y) - MeridianArc(lat), c.rings[i] * GetNauticalMile(&lat), 0.05);
    }
  }
  // A finer interval than a fiftieth of the maximum, as a settings file or
  // an older version may hold it, is drawn as a fiftieth: 100 NM at 0.001
  // gives rings every 2 NM and one at 100, not 100,000 rings.
  {
    CVessel v;
    v.SetActive(1);
    v.SetPosition(Geo(50, -4));
    v.SetShowRangeRings(1);
    v.SetRangeRingsMaxDistance(100);
    v.SetRangeRingsInterval(0.001);
    ASSERT_EQ(v.ComputeRangeRings(), 1);
    ASSERT_EQ(v.GetRangeRingCount(), 51);
    const double lat = 50 * kDeg;
    for (int i = 0; i < 51; ++i)
      EXPECT_NEAR(MeridianArc(v.GetRangeRingMarker(i)->y) - MeridianArc(lat),
                  std::min(100.0, 2.0 * (i + 1)) * GetNauticalMile(&lat), 0.5);
  }
  // Every pair of stored values: no more than 51 rings, never a fault.
  const double edges[] = {0.0,
                          -0.0,
                          5e-324,
                          1e-300,
                          0.001,
                          1.0,
                          99999.999,
                          1e64,
                          1e300,
                          DBL_MAX,
                          -1.0,
                          -DBL_MAX,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (const double max : edges)
    for (const double interval : edges) {
      SCOPED_TRACE(std::to_string(max) + " at " + std::to_string(interval));
      CVessel v;
      v.SetActive(1);
      v.SetPosition(Geo(50, -4));
      v.SetShowRangeRings(1);
      v.SetRangeRingsMaxDistance(max);
      v.SetRangeRingsInterval(interval);
      ASSERT_EQ(v.ComputeRangeRings(), 1);
      EXPECT_LE(v.GetRangeRingCount(), 51);
      EXPECT_EQ(v.GetRangeRingCount() > 0, max > 0 && std::isfinite(max));
    }
  // The gradient darkens the pen colour ring by ring.
  CVessel v;
  v.SetActive(1);
  v.SetPosition(Geo(50, -4));
  v.SetShowRangeRings(1);
  v.SetRangeRingsMaxDistance(3);
  v.SetRangeRingsInterval(1);
  v.ComputeRangeRings();  // rings at 1, 2, 3 and 3
  tagTrackStyle pen = {0, 1, 0x00C86432, 0};
  v.SetRangeRingsStyle(&pen);
  EXPECT_EQ(v.GetRangeRingColour(2), 0x00C86432u);
  v.SetRangeRingsGradient(1);
  EXPECT_EQ(v.GetRangeRingColour(4), 0x00C86432u);
  EXPECT_EQ(v.GetRangeRingColour(1), 0x0032190Du);  // 200/4, 100/4, 50/4 = 12.5 -> 13
}

TEST(VectorSums, PolarVectorsAddAsEastAndNorthComponents) {
  struct Case {
    double d1, m1, d2, m2, d, m;
  } cases[] = {{0, 0, 90, 2, 90, 2},
               {45, 3, 45, 2, 45, 5},
               {0, 3, 180, 5, 180, 2},
               {270, 5, 90, 2, 270, 3},
               {0, 3, 90, 4, 53.13010235415598, 5},
               {350, 3, 280, 4, 0, 0},
               {10, 2, 200, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d1);
    double d = 0, m = 0;
    AddPolarVectors(c.d1, c.m1, c.d2, c.m2, &d, &m);
    if (c.m == 0) {  // the general case: compare with the components
      const double e = c.m1 * std::sin(c.d1 * kDeg) + c.m2 * std::sin(c.d2 * kDeg);
      const double n = c.m1 * std::cos(c.d1 * kDeg) + c.m2 * std::cos(c.d2 * kDeg);
      EXPECT_NEAR(m, std::hypot(e, n), 1e-9);
      EXPECT_NEAR(d, std::fmod(std::atan2(e, n) / kDeg + 360, 360), 1e-6);
    } else {
      EXPECT_NEAR(d, c.d, 1e-6);
      EXPECT_NEAR(m, c.m, 1e-9);
    }
    double dr = 0, mr = 0;
    AddPolarVectorsRad(c.d1 * kDeg, c.m1, c.d2 * kDeg, c.m2, &dr, &mr);
    EXPECT_NEAR(dr / kDeg, d, 1e-6);
    EXPECT_NEAR(mr, m, 1e-9);
  }
}

TEST(VectorSums, CourseToSteerMakesTheTrackGoodThroughTheStream) {
  struct Case {
    double track, speed, from, rate;
  } cases[] = {{0, 5, 90, 3},      {0, 5, 270, 3}, {90, 6, 30, 2},
               {300, 4, 100, 1.5}, {45, 5, 45, 2}, {45, 5, 225, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    double heading = 0, smg = 0;
    CourseToSteer(c.track, c.speed, c.from, c.rate, &heading, &smg);
    // Water track plus the stream (flowing away from where it comes from)
    // must lie along the track at the speed made good.
    const double e = c.speed * std::sin(heading * kDeg) + c.rate * std::sin((c.from + 180) * kDeg);
    const double n = c.speed * std::cos(heading * kDeg) + c.rate * std::cos((c.from + 180) * kDeg);
    EXPECT_NEAR(std::hypot(e, n), smg, 1e-9);
    const double off = std::remainder(std::atan2(e, n) / kDeg - c.track, 360.0);
    EXPECT_NEAR(off, 0.0, 1e-6);
  }
  double heading = 0, smg = 0;
  CourseToSteer(0, 5, 90, 3, &heading, &smg);
  EXPECT_NEAR(smg, 4.0, 1e-12);  // sqrt(25 - 9)
  EXPECT_NEAR(heading, 36.86989764584402, 1e-9);
  CourseToSteer(0, 5, 0, 2, &heading, &smg);
  EXPECT_NEAR(smg, 3.0, 1e-12);
  CourseToSteer(0, 5, 180, 2, &heading, &smg);
  EXPECT_NEAR(smg, 7.0, 1e-12);
  // A cross stream stronger than the vessel: the track cannot be made.
  CourseToSteer(0, 3, 90, 4, &heading, &smg);
  EXPECT_LE(smg, 0.0);
}

TEST_F(VesselTest, GpsUpdateKeepsTheWaterTrackAgainstTheStream) {
  // Over the ground 6 knots north; the stream sets east at 2 knots; through
  // the water the vessel therefore heads west of north.
  COruk gps;
  Fix(gps, 50, -4, 0, 6);
  const double setDrift[2] = {90 * kDeg, 2};
  vessel.SetTidalSetDrift(setDrift);
  vessel.SetActive(1);
  vessel.UpdatePosition(0, &gps, nullptr, nullptr);
  EXPECT_NEAR(vessel.GetSpeed(), std::sqrt(40.0), 1e-9);
  EXPECT_NEAR(vessel.GetCourse(), 2 * kPi - std::atan(2.0 / 6.0), 1e-9);
  // Copy keeps it, and the copy's assignment back too.
  CVessel copy = vessel;
  EXPECT_EQ(copy.GetSpeed(), vessel.GetSpeed());
  EXPECT_EQ(copy.GetTidalSetDrift()[0], setDrift[0]);
  EXPECT_TRUE(copy.IsActive());
}

}  // namespace
