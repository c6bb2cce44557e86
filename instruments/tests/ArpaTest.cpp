#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/Geodesy.h"
#include "foundation/SettingsStore.h"
#include "instruments/Arpa.h"
#include "platform/core/Clock.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr double kDegToRad = 0.017453292519943;

class ArpaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ms = 11'000'000;
    monoclock::SetSourceForTest([] { return s_ms; });
    SetRegistryKey("Test Company");
    CSettingsStore store;
    CSettingsStore::WriteInt("ARPA", "Compute Checksums", 1);
  }
  void TearDown() override {
    CSettingsStore::WriteInt("ARPA", "Compute Checksums", 1);
    monoclock::ResetSource();
  }
  static void Advance(int64_t ms) { s_ms += ms; }
  static inline int64_t s_ms = 0;
};

// "$" + body + "*hh".
std::string Nmea(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X", x);
}

CTarget OwnVessel(double latDeg, double lonDeg, double headingDeg, double cogDeg) {
  CTarget own;
  own.SetLatitude(latDeg * kDegToRad);
  own.SetLongitude(lonDeg * kDegToRad);
  own.SetHeading(headingDeg < 0 ? kNoValue : headingDeg * kDegToRad);
  own.SetCOG(cogDeg < 0 ? kNoValue : cogDeg * kDegToRad);
  return own;
}

TEST_F(ArpaTest, TrackedTargetTable) {
  CARPA arpa;
  arpa.SetColours(1, 2, 3, 4, 5);
  CTarget own = OwnVessel(50.0, -1.0, 90.0, 80.0);
  arpa.SetOwnVesselTarget(&own);

  struct Case {
    const char* label;
    std::string sentence;
    int result;
    int slot;
    const char* name;
    double rangeMetres;
    double bearingDeg;  // -1 none
    double courseDeg;   // -1 none
    double speedKnots;
    uint8_t tracking;
    uint32_t colour;
  };
  // Ranges follow the nautical mile at the own vessel's latitude, whatever
  // latitude a test before this one left.
  const double ownLatitude = 50.0 * kDegToRad;
  const double mile = GetNauticalMile(&ownLatitude);
  const Case cases[] = {
      {"true bearing, nautical miles, empty name",
       Nmea("RATTM,05,1.5,13.6,T,7.5,247.3,T,0.2,3.5,N,,T,,154125.00,A"), 1, 4, "Target #05",
       1.5 * mile, 13.6, 247.3, 7.5, 1, 1},
      {"relative bearing and course, kilometres",
       Nmea("RATTM,11,2.0,10.0,R,18.52,20.0,R,0.5,3.5,K,FERRY,T,,154125.00,A"), 1, 10, "FERRY",
       2000.0, 100.0, 100.0, 18520.0 / mile, 1, 1},
      {"statute miles and miles an hour",
       Nmea("RATTM,12,2.0,10.0,T,11.5,20.0,T,0.5,3.5,S,LAUNCH,T,,154125.00,A"), 1, 11, "LAUNCH",
       2.0 * 1609.344, 10.0, 20.0, 11.5 * 1609.344 / mile, 1, 1},
      {"lost target", Nmea("RATTM,07,1.0,45.0,T,0.0,0.0,T,0.0,0.0,N,GHOST,L,,154125.00,A"), 1, 6,
       "GHOST", mile, 45.0, 0.0, 0.0, 0, 5},
      {"number 0", Nmea("RATTM,00,1.0,45.0,T,0.0,0.0,T,0.0,0.0,N,X,T,,154125.00,A"), 0, -1, nullptr,
       0, 0, 0, 0, 0, 0},
      {"number 101", Nmea("RATTM,101,1.0,45.0,T,0.0,0.0,T,0.0,0.0,N,X,T,,154125.00,A"), 0, -1,
       nullptr, 0, 0, 0, 0, 0, 0},
      {"other sentence", Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 0,
       -1, nullptr, 0, 0, 0, 0, 0, 0},
      {"bad checksum", "$RATTM,09,1.5,13.6,T,7.5,247.3,T,0.2,3.5,N,,T,,154125.00,A*00", 0, -1,
       nullptr, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(arpa.Update(c.sentence.c_str()), c.result);
    if (c.slot < 0) continue;
    CTarget* t = arpa.GetTarget(c.slot);
    EXPECT_EQ(t->GetTargetNumber(), c.slot + 1);
    EXPECT_EQ(t->GetName(), c.name);
    // The nautical mile follows the latitude last used.
    EXPECT_NEAR(t->GetRange(), c.rangeMetres, c.rangeMetres * 2e-3);
    EXPECT_NEAR(t->GetBearing(), c.bearingDeg * kDegToRad, 1e-9);
    EXPECT_NEAR(t->GetCOG(), c.courseDeg * kDegToRad, 1e-9);
    EXPECT_NEAR(t->GetSOG(), c.speedKnots, 0.02);
    EXPECT_EQ(t->GetTracking(), c.tracking);
    EXPECT_EQ(t->GetColour(), c.colour);
    EXPECT_NE(t->GetPosition().y, DBL_MAX);
  }
  EXPECT_EQ(arpa.GetHighestTargetIndex(), 12);
  // The position lies on the bearing at the range.
  CTarget* t = arpa.GetTarget(4);
  EXPECT_GT(t->GetPosition().y, own.GetPosition().y);
  EXPECT_EQ(arpa.GetTarget(100), nullptr);
  EXPECT_EQ(arpa.GetTarget(-1), nullptr);
}

TEST_F(ArpaTest, TargetLatitudeLongitude) {
  CARPA arpa;
  CTarget own = OwnVessel(56.0, 18.9, 0.0, 0.0);
  arpa.SetOwnVesselTarget(&own);
  EXPECT_EQ(arpa.Update("$RATLL,01,5603.370,N,01859.976,E,ALPHA,015200.36,T,R*27"), 1);
  CTarget* t = arpa.GetTarget(0);
  EXPECT_EQ(t->GetName(), "ALPHA");
  EXPECT_NEAR(t->GetPosition().y, (56 + 3.370 / 60) * kDegToRad, 1e-12);
  EXPECT_NEAR(t->GetPosition().x, (18 + 59.976 / 60) * kDegToRad, 1e-12);
  EXPECT_GT(t->GetRange(), 0.0);
  EXPECT_EQ(t->GetTracking(), 1);

  EXPECT_EQ(arpa.Update(Nmea("RATLL,12,5603.370,N,01859.976,E,,015200.36,T,").c_str()), 1);
  EXPECT_EQ(arpa.GetTarget(11)->GetName(), "T#12");
  EXPECT_EQ(arpa.GetHighestTargetIndex(), 12);
}

TEST_F(ArpaTest, NoOwnVesselReference) {
  CARPA arpa;
  ASSERT_EQ(arpa.GetOwnVesselTarget(), nullptr);
  EXPECT_EQ(arpa.Update(Nmea("RATTM,03,2.0,10.0,R,5.0,20.0,R,0.5,3.5,N,,T,,154125.00,A").c_str()),
            1);
  CTarget* t = arpa.GetTarget(2);
  EXPECT_EQ(t->GetBearing(), kNoValue);
  EXPECT_EQ(t->GetCOG(), kNoValue);
  EXPECT_EQ(t->GetPosition().x, DBL_MAX);
  EXPECT_EQ(t->GetPredictor(0).position.x, DBL_MAX);
  EXPECT_EQ(arpa.Update("$RATLL,01,5603.370,N,01859.976,E,ALPHA,015200.36,T,R*27"), 1);
  EXPECT_EQ(arpa.GetTarget(0)->GetRange(), kNoValue);

  // An own vessel without heading or course: relative values give none.
  CTarget own = OwnVessel(50.0, -1.0, -1, -1);
  arpa.SetOwnVesselTarget(&own);
  EXPECT_EQ(arpa.Update(Nmea("RATTM,03,2.0,10.0,R,5.0,20.0,R,0.5,3.5,N,,T,,154125.00,A").c_str()),
            1);
  EXPECT_EQ(arpa.GetTarget(2)->GetBearing(), kNoValue);
  EXPECT_EQ(arpa.GetTarget(2)->GetPosition().x, DBL_MAX);
}

TEST_F(ArpaTest, SelectionColoursAndTimeouts) {
  CARPA arpa;
  // Several turns of the antenna unless the settings say otherwise; this
  // table keeps a target five minutes.
  EXPECT_EQ(arpa.GetTargetTimeout().GetTimeoutInterval(), 30);
  arpa.GetTargetTimeout().SetTimeoutInterval(300);
  arpa.SetColours(1, 2, 3, 4, 5);
  EXPECT_FALSE(arpa.UpdateTargetTimeouts());  // never held a target
  CTarget own = OwnVessel(50.0, -1.0, 0.0, 0.0);
  arpa.SetOwnVesselTarget(&own);
  arpa.Update(Nmea("RATTM,01,1.0,10.0,T,5.0,20.0,T,0.5,3.5,N,,T,,154125.00,A").c_str());
  Advance(100'000);
  arpa.Update(Nmea("RATTM,02,1.0,10.0,T,5.0,20.0,T,0.5,3.5,N,,T,,154125.00,A").c_str());

  arpa.SetActiveTargetIndex(0);
  EXPECT_EQ(arpa.GetTarget(0)->GetColour(), 3u);
  EXPECT_EQ(arpa.GetTarget(0)->GetSecondColour(), 4u);
  arpa.SetActiveTargetIndex(1);
  EXPECT_EQ(arpa.GetTarget(0)->GetColour(), 1u);
  EXPECT_EQ(arpa.GetTarget(0)->GetSecondColour(), 2u);
  EXPECT_EQ(arpa.GetTarget(1)->GetColour(), 3u);
  arpa.SetActiveTargetIndex(100);  // no such slot
  EXPECT_EQ(arpa.GetActiveTargetIndex(), 1);

  // Another target lost keeps the selection; the selected one lost clears it.
  arpa.Update(Nmea("RATTM,01,1.0,10.0,T,5.0,20.0,T,0.5,3.5,N,,L,,154125.00,A").c_str());
  EXPECT_EQ(arpa.GetActiveTargetIndex(), 1);
  EXPECT_EQ(arpa.GetTarget(0)->GetColour(), 5u);

  // Target 1 falls silent first; the selected target 2 later.
  Advance(300'000 - 100'000 + 1);
  arpa.GetTarget(0)->SetColour(0);
  EXPECT_FALSE(arpa.UpdateTargetTimeouts());  // target 1 was refreshed by its L report
  Advance(100'000);
  EXPECT_TRUE(arpa.UpdateTargetTimeouts());
  EXPECT_EQ(arpa.GetTarget(0)->GetTargetNumber(), -1);
  EXPECT_EQ(arpa.GetTarget(1)->GetTargetNumber(), -1);
  EXPECT_EQ(arpa.GetActiveTargetIndex(), -1);
  // Nothing left to expire.
  EXPECT_FALSE(arpa.UpdateTargetTimeouts());

  // Copies keep the table.
  arpa.Update(Nmea("RATTM,04,1.0,10.0,T,5.0,20.0,T,0.5,3.5,N,KEEP,T,,154125.00,A").c_str());
  CARPA copy(arpa);
  EXPECT_EQ(copy.GetTarget(3)->GetName(), "KEEP");
  EXPECT_EQ(copy.GetHighestTargetIndex(), 4);
  arpa.ResetTargets();
  EXPECT_EQ(arpa.GetTarget(3)->GetTargetNumber(), -1);
  EXPECT_EQ(copy.GetTarget(3)->GetTargetNumber(), 4);
}

TEST_F(ArpaTest, ChecksumCheckingFollowsTheDeviceSetting) {
  CARPA arpa;
  const char* bad = "$RATTM,09,1.5,13.6,T,7.5,247.3,T,0.2,3.5,N,,T,,154125.00,A*00";
  EXPECT_EQ(arpa.Update(bad), 0);
  // The checksum rules of every sentence: none, or a line run on, is
  // refused; digits of either case pass.
  EXPECT_EQ(arpa.Update("$RATTM,09,1.5,13.6,T,7.5,247.3,T,0.2,3.5,N,,T,,154125.00,A"), 0);
  EXPECT_EQ(arpa.Update("$RATLL,01,5603.370,N,01859.976,E,ALPHA,015200.36,T,R*27$RATLL,02"), 0);
  EXPECT_EQ(arpa.GetTarget(0)->GetTargetNumber(), -1);
  EXPECT_EQ(arpa.Update("$RATTM,11,11.4,13.6,R,0.0,247.3,M,0.0,0.0,K,FERRY,L,,154125.00,A*5b"), 1);
  arpa.SetComputeChecksums(false);
  EXPECT_EQ(arpa.Update(bad), 1);
  EXPECT_EQ(arpa.GetTarget(8)->GetName(), "Target #09");
}

// Positions are checked as an AIS report's are: a TLL beyond 90 degrees of
// latitude or 180 of longitude, or a TTM taken off an own position beyond
// them, leaves the target in the table with no position, range, bearing or
// predicted position, never the values of its last good report.
TEST_F(ArpaTest, PositionsBeyondTheGlobeAreNoPositions) {
  CARPA arpa;
  CTarget own = OwnVessel(50.0, -1.0, 90.0, 80.0);
  arpa.SetOwnVesselTarget(&own);
  const std::string tll = Nmea("RATLL,07,5001.000,N,00100.000,W,BUOY,154125.00,T,");
  const std::string ttm = Nmea("RATTM,07,1.0,045.0,T,5.0,020.0,T,0.5,3.5,N,BUOY,T,,154125.00,A");
  struct Case {
    const char* what;
    std::string sentence;
    double ownLat, ownLon;
    bool placed;  // a position
    bool ranged;  // a range and a bearing from the own vessel
  } cases[] = {
      {"TLL 50 01 N 1 W", tll, 50.0, -1.0, true, true},
      {"TLL 95 N", Nmea("RATLL,07,9500.000,N,00100.000,W,BUOY,154125.00,T,"), 50.0, -1.0, false,
       false},
      {"TLL 95 S", Nmea("RATLL,07,9500.000,S,00100.000,W,BUOY,154125.00,T,"), 50.0, -1.0, false,
       false},
      {"TLL 190 W", Nmea("RATLL,07,5000.000,N,19000.000,W,BUOY,154125.00,T,"), 50.0, -1.0, false,
       false},
      {"TLL 180 30 E", Nmea("RATLL,07,5000.000,N,18030.000,E,BUOY,154125.00,T,"), 50.0, -1.0, false,
       false},
      {"TLL 180 W", Nmea("RATLL,07,5000.000,N,18000.000,W,BUOY,154125.00,T,"), 50.0, -1.0, true,
       true},
      {"TLL, own vessel at 95 N", tll, 95.0, -1.0, true, false},
      {"TTM", ttm, 50.0, -1.0, true, true},
      {"TTM, own vessel at 95 N", ttm, 95.0, -1.0, false, true},
      {"TTM, own vessel at 200 E", ttm, 50.0, 200.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target first has a position, a course and a speed of its own.
    own = OwnVessel(50.0, -1.0, 90.0, 80.0);
    ASSERT_EQ(arpa.Update(ttm.c_str()), 1);
    ASSERT_TRUE(HasValue(arpa.GetTarget(6)->GetPredictor(0).position));
    own = OwnVessel(c.ownLat, c.ownLon, 90.0, 80.0);
    ASSERT_EQ(arpa.Update(c.sentence.c_str()), 1);
    const CTarget* t = arpa.GetTarget(6);
    EXPECT_EQ(t->GetTargetNumber(), 7);
    EXPECT_EQ(HasValue(t->GetPosition().y), c.placed);
    EXPECT_EQ(HasValue(t->GetPosition().x), c.placed);
    EXPECT_EQ(HasValue(t->GetPredictor(0).position), c.placed);
    EXPECT_EQ(t->GetLatitudeText() != "n/a", c.placed);
    EXPECT_EQ(HasValue(t->GetRange()), c.ranged);
    EXPECT_EQ(HasValue(t->GetBearing()), c.ranged);
  }
}

// A TLL whose latitude is far off the globe gives the target no position,
// and a TTM without a bearing no position either (no bearing of 0).
TEST_F(ArpaTest, UnusableFieldsGiveNoPosition) {
  CARPA arpa;
  arpa.SetComputeChecksums(false);
  ASSERT_EQ(arpa.Update("$RATLL,03,23344044444444,N,01859.976,E,ALPHA,015200.36,T,R"), 1);
  EXPECT_EQ(arpa.GetTarget(2)->GetPosition().y, DBL_MAX);
  EXPECT_EQ(arpa.GetTarget(2)->GetLatitudeText(), "n/a");
  CTarget own;
  own.SetLatitude(0.9);
  own.SetLongitude(0.01);
  own.SetHeading(0.5);
  arpa.SetOwnVesselTarget(&own);
  ASSERT_EQ(arpa.Update("$RATTM,04,1.5,,T,7.5,247.3,T,0.2,3.5,N,,T,,154125.00,A"), 1);
  EXPECT_EQ(arpa.GetTarget(3)->GetBearing(), kNoValue);
  EXPECT_EQ(arpa.GetTarget(3)->GetPosition().y, DBL_MAX);
  // Empty speed, course and closest approach, in knots and in kilometres
  // (where the others are converted): no value, never a made-up one.
  for (const char* line : {"$RATTM,05,1.5,13.6,R,,,R,,,N,,T,,154125.00,A",
                           "$RATTM,05,1.5,13.6,R,,,R,,,K,,T,,154125.00,A"}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(arpa.Update(line), 1);
    const CTarget* t = arpa.GetTarget(4);
    EXPECT_EQ(t->GetSOG(), kNoValue);
    EXPECT_EQ(t->GetCOG(), kNoValue);
    EXPECT_EQ(t->GetCPA(), kNoValue);
    EXPECT_EQ(t->GetTCPA(), kNoValue);
    EXPECT_NEAR(t->GetBearing(), std::fmod(0.5 + 13.6 * kDegToRad, 2 * M_PI), 1e-9);
  }
  arpa.SetOwnVesselTarget(nullptr);
}

}  // namespace
