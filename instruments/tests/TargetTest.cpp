/*
 * Checks CTarget's texts, predictions, timing and copying against fixed strings and against
 * geodesy computed here by other means. The curvature radii feed the meridian arc, and the arc
 * with the isometric latitude gives a rhumb-line destination, which Separation compares with the
 * class's answer in metres. Angles are in radians, and a tagXY holds longitude in x and latitude
 * in y. The fixture replaces the monotonic clock with a counter, so the tests move time by hand.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/AngleFormat.h"
#include "foundation/Geodesy.h"
#include "instruments/Target.h"
#include "instruments/Timeout.h"
#include "platform/core/Clock.h"
#include "platform/core/Profile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// WGS 84, computed here without the library's series.
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
const double kE2 = kF * (2.0 - kF);
const double kE = std::sqrt(kE2);

// Radius of curvature of the meridian and the prime vertical.
double M(double phi) {
  return kA * (1 - kE2) / std::pow(1 - kE2 * std::sin(phi) * std::sin(phi), 1.5);
}
double N(double phi) { return kA / std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi)); }

// Meridian arc from the equator by Simpson's rule.
double MeridianArc(double phi) {
  // Simpson's rule needs an even number of intervals. A southern latitude makes h negative, so the
  // arc comes out negative and the same code serves both hemispheres.
  const int n = 2000;
  const double h = phi / n;
  double s = M(0) + M(phi);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * M(i * h);
  return s * h / 3.0;
}

// Isometric latitude.
double Psi(double phi) { return std::atanh(std::sin(phi)) - kE * std::atanh(kE * std::sin(phi)); }

// Rhumb-line destination: the meridian arc grows by d cos(bearing); the
// longitude follows from the isometric latitudes.
tagXY RhumbDestination(double lat, double lon, double distance, double bearing) {
  const double target = MeridianArc(lat) + distance * std::cos(bearing);
  double phi = lat;
  // Newton's method: M is the derivative of MeridianArc, so each step divides the metres still
  // missing by metres per radian.
  for (int i = 0; i < 50; ++i) phi += (target - MeridianArc(phi)) / M(phi);
  double dLon;
  // Due east or west the general formula would multiply a huge tangent by a difference near zero,
  // so the distance is divided by the radius of the parallel instead. The 90 degree heading below
  // takes this branch.
  if (std::fabs(std::cos(bearing)) < 1e-9)
    dLon = distance * std::sin(bearing) / (N(lat) * std::cos(lat));
  else
    dLon = std::tan(bearing) * (Psi(phi) - Psi(lat));
  return {lon + dLon, phi};
}

// Metres between two nearby positions.
double Separation(const tagXY& a, const tagXY& b) {
  const double lat = 0.5 * (a.y + b.y);
  const double north = (a.y - b.y) * M(lat);
  const double east = (a.x - b.x) * N(lat) * std::cos(lat);
  return std::hypot(north, east);
}

// Restarts the fake clock at the same reading for each test. The counter is static because the
// clock lambda captures nothing and so can't reach an instance member.
class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ms = 7'000'000;
    monoclock::SetSourceForTest([] { return s_ms; });
    SetRegistryKey("Test Company");
  }
  void TearDown() override { monoclock::ResetSource(); }
  static void Advance(int64_t ms) { s_ms += ms; }
  static inline int64_t s_ms = 0;
};

TEST_F(TargetTest, SpeedAndAngleTexts) {
  CTarget t;
  EXPECT_EQ(t.GetSOGText(), "n/a");
  // The limits lie a tenth apart: 102.1 is still a number, 102.2 reads as above the scale and
  // 102.3 as no value. 7.25 is exact in binary, so the expected 007.2 pins how a tie rounds at one
  // decimal.
  struct SpeedCase {
    double knots;
    const char* text;
  } speeds[] = {{102.1, "102.1"}, {102.2, "> 102"}, {102.3, "n/a"},  {7.25, "007.2"},
                {0.0, "000.0"},   {-1.0, "n/a"},    {12.0, "012.0"}, {kNoValue, "n/a"}};
  for (const SpeedCase& c : speeds) {
    t.SetSOG(c.knots);
    EXPECT_EQ(t.GetSOGText(), c.text) << c.knots;
    EXPECT_EQ(t.GetSOG(), c.knots);
  }
  // A full circle is shown as 360.0, not folded to zero, and negative angles are refused, not
  // wrapped. One radian is 57.296 degrees, hence 057.3.
  struct AngleCase {
    double radians;
    const char* text;
  } angles[] = {{2 * kPi, "360.0\xC2\xB0"},
                {2 * kPi + 0.001, "n/a"},
                {0.0, "000.0\xC2\xB0"},
                {kPi / 4, "045.0\xC2\xB0"},
                {-1.0, "n/a"},
                {-0.5, "n/a"},
                {1.0, "057.3\xC2\xB0"},
                {kNoValue, "n/a"}};
  for (const AngleCase& c : angles) {
    t.SetCOG(c.radians);
    EXPECT_EQ(t.GetCOGText(), c.text) << c.radians;
    t.SetHeading(c.radians);
    EXPECT_EQ(t.GetHeadingText(), c.text) << c.radians;
  }
  const char* accuracy[] = {"Off", "Low", "High"};
  for (int i = 0; i < 3; ++i) {
    t.SetAccuracy(i);
    EXPECT_EQ(t.GetAccuracyText(), accuracy[i]);
  }
  t.SetAccuracy(5);
  EXPECT_EQ(t.GetAccuracyText(), "");

  t.SetLatitude(50.5 * kRad);
  t.SetLongitude(-1.25 * kRad);
  // The user's preferred style, by default degrees and decimal minutes, to
  // three decimals of a minute as every position on screen.
  EXPECT_EQ(t.GetLatitudeText(), "50\xC2\xB0 30'.000N");
  EXPECT_EQ(t.GetLongitudeText(), "001\xC2\xB0 15'.000W");
  EXPECT_NEAR(t.GetPosition().y, 50.5 * kRad, 1e-15);
  // DBL_MAX is the mark for a coordinate that isn't known.
  t.SetLatitude(DBL_MAX);
  EXPECT_EQ(t.GetLatitudeText(), "n/a");
}

// The position texts follow the preferred style when shown: no setting is
// read while positions arrive, and a changed preference shows at once.
TEST_F(TargetTest, PositionTextsFollowThePreferenceWhenShown) {
  CTarget t;
  t.SetLatitude(50.5 * kRad);
  t.SetLongitude(-1.25 * kRad);
  ASSERT_EQ(t.GetLatitudeText(), "50\xC2\xB0 30'.000N");
  // No setter runs between the reads, so a text cached when the position arrived would fail here.
  ASSERT_EQ(WriteAngleSetting("Lat/Lon Preference", ANGLE_DEGREES), 1);
  EXPECT_EQ(t.GetLatitudeText(), FormatAngleEx(50.5 * kRad, ANGLE_LATITUDE | ANGLE_DEGREES, 5));
  EXPECT_EQ(t.GetLongitudeText(), FormatAngleEx(-1.25 * kRad, ANGLE_LONGITUDE | ANGLE_DEGREES, 5));
  EXPECT_NE(t.GetLatitudeText(), "50\xC2\xB0 30'.000N");
  ASSERT_EQ(WriteAngleSetting("Lat/Lon Preference", ANGLE_DM), 1);
  EXPECT_EQ(t.GetLatitudeText(), "50\xC2\xB0 30'.000N");
}

// The count covers marks strictly inside the duration: 10 by 2 gives 2, 4, 6 and 8, without one at
// the end, and 10 by 3 gives 3, 6 and 9. A zero interval must give no marks.
TEST_F(TargetTest, PredictorIntervalCounts) {
  struct Case {
    int duration, interval, count;
  } cases[] = {{10, 2, 4}, {10, 3, 3}, {10, 10, 0}, {10, 0, 0}, {0, 2, 0}, {5, 4, 1}, {6, 7, 0}};
  for (const Case& c : cases) {
    CTarget t;
    t.SetPredictorDuration(c.duration);
    t.SetPredictorInterval(c.interval);
    t.CalcPredictorIntervals();
    EXPECT_EQ(t.GetPredictorIntervalCount(), c.count) << c.duration << "/" << c.interval;
  }
}

TEST_F(TargetTest, PredictionsFollowTheRhumbLineWithinOneMetreAtTenMiles) {
  struct Case {
    double latDeg, lonDeg, cogDeg, headingDeg;
  } cases[] = {{50.0, -1.5, 45.0, 90.0},
               {-33.9, 151.2, 200.0, 135.0},
               {0.0, 179.9, 300.0, 0.0},
               {71.0, 25.0, 10.0, 350.0}};
  for (const Case& c : cases) {
    CTarget t;
    t.SetLatitude(c.latDeg * kRad);
    t.SetLongitude(c.lonDeg * kRad);
    t.SetCOG(c.cogDeg * kRad);
    t.SetHeading(c.headingDeg * kRad);
    t.SetSOG(10.0);
    t.SetPredictorDuration(60);  // ten nautical miles
    t.UpdatePredictedPositions();
    const double lat = c.latDeg * kRad;
    // The prediction is expected to use the local mile, not 1852 metres. At the equator a minute
    // of latitude is about 1843 metres, so ten miles differ by some 91 metres, far beyond the
    // one-metre limit.
    const double mile = M(lat) * kPi / (180.0 * 60.0);  // one minute of latitude here
    const tagXY cog = RhumbDestination(lat, c.lonDeg * kRad, 10 * mile, c.cogDeg * kRad);
    const tagXY hdg = RhumbDestination(lat, c.lonDeg * kRad, 10 * mile, c.headingDeg * kRad);
    EXPECT_LT(Separation(t.GetPredictor(0).position, cog), 1.0) << c.latDeg << " " << c.cogDeg;
    EXPECT_LT(Separation(t.GetPredictor(1).position, hdg), 1.0) << c.latDeg << " " << c.headingDeg;

    // Range and bearing back to the prediction from the start.
    CTarget r;
    r.SetRangeBearingFromPosition({c.lonDeg * kRad, lat}, t.GetPredictor(0).position);
    EXPECT_NEAR(r.GetRange(), 10 * mile, 1.0);
    EXPECT_NEAR(r.GetBearing(), c.cogDeg * kRad, 1e-4);
  }
}

TEST_F(TargetTest, NoPredictionWithoutSpeedCourseOrPosition) {
  CTarget t;
  t.SetLatitude(0.8);
  t.SetLongitude(0.1);
  t.SetCOG(1.0);
  for (double sog : {kNoValue, -1.0, 0.0}) {
    t.SetSOG(sog);
    t.UpdatePredictedPositions();
    EXPECT_EQ(t.GetPredictor(0).position.x, DBL_MAX);
    EXPECT_EQ(t.GetPredictor(0).position.y, DBL_MAX);
  }
  t.SetSOG(5.0);
  t.UpdatePredictedPositions();
  EXPECT_NE(t.GetPredictor(0).position.y, DBL_MAX);
  EXPECT_EQ(t.GetPredictor(1).position.y, DBL_MAX);  // no heading
  // A good prediction already exists at this point, so this shows that losing the position clears
  // it rather than leaving the old one.
  t.SetLatitude(DBL_MAX);
  t.UpdatePredictedPositions();
  EXPECT_EQ(t.GetPredictor(0).position.y, DBL_MAX);
}

TEST_F(TargetTest, PositionFromRangeAndBearing) {
  CTarget t;
  const tagXY own = {0.0, 0.0};
  t.SetRange(1852.0 * 3);
  t.SetBearing(0.0);
  t.SetPositionFromRangeBearing(own);
  EXPECT_NEAR(t.GetPosition().x, 0.0, 1e-12);
  // Due north from the equator the arc to the new latitude must equal the range, 5556 metres,
  // which tests the result without a second rhumb-line solution.
  EXPECT_NEAR(MeridianArc(t.GetPosition().y), 1852.0 * 3, 0.01);
  EXPECT_NE(t.GetLatitudeText(), "n/a");
  t.SetRange(0.0);
  t.SetPositionFromRangeBearing(own);
  EXPECT_EQ(t.GetPosition().y, DBL_MAX);
  EXPECT_EQ(t.GetLatitudeText(), "n/a");

  CTarget u;
  u.SetRangeBearingFromPosition(own, {DBL_MAX, 0.1});
  EXPECT_EQ(u.GetBearing(), kNoValue);
  EXPECT_EQ(u.GetRange(), kNoValue);
}

TEST_F(TargetTest, AgeTimeOutAndReset) {
  CTarget t;
  EXPECT_EQ(t.GetAgeText(), "(0) 9999 Secs");  // never updated
  EXPECT_TRUE(t.IsTimedOut(300));
  t.SetMessageCount(3);
  t.MarkUpdated();
  EXPECT_FALSE(t.IsTimedOut(300));
  // The clock counts milliseconds, the limit seconds. After 42,400 the age shows as 42; the next
  // step brings the total to exactly 300,000, which is still in time, and one millisecond more is
  // late.
  Advance(42'400);
  EXPECT_EQ(t.GetAgeText(), "(3)   42 Secs");
  Advance(300'000 - 42'400);
  EXPECT_FALSE(t.IsTimedOut(300));
  Advance(1);
  EXPECT_TRUE(t.IsTimedOut(300));
  Advance(20'000'000);
  EXPECT_EQ(t.GetAgeText(), "(3) 9999 Secs");

  t.SetName("FERRY");
  t.SetExtraText("kept");
  t.SetLatitude(0.5);
  t.SetSOG(3.0);
  t.SetShowName(1);
  t.SetColour(0x123456);
  t.SetTargetNumber(4);
  // Reset drops what was reported about the vessel but keeps the colour, the name display and the
  // extra text. Its argument becomes the age shown, and the target counts as timed out.
  t.Reset(600);
  EXPECT_EQ(t.GetName(), "n/a");
  EXPECT_EQ(t.GetExtraText(), "kept");
  EXPECT_EQ(t.GetSOG(), kNoValue);
  EXPECT_EQ(t.GetSOGText(), "n/a");
  EXPECT_EQ(t.GetPosition().y, DBL_MAX);
  EXPECT_EQ(t.GetCPA(), DBL_MAX);
  EXPECT_EQ(t.GetTargetNumber(), -1);
  EXPECT_EQ(t.GetMessageCount(), 0);
  EXPECT_EQ(t.GetShowName(), 1);
  EXPECT_EQ(t.GetColour(), 0x123456u);
  EXPECT_TRUE(t.GetTimedOut());
  EXPECT_EQ(t.GetAgeText(), "(0)  600 Secs");
}

TEST_F(TargetTest, CopyCarriesTheRecordAndRecountsMarks) {
  CTarget a;
  a.SetName("ALPHA");
  a.SetLatitude(0.2);
  a.SetLongitude(0.3);
  a.SetCOG(1.0);
  a.SetSOG(8.0);
  a.SetPredictorDuration(10);
  a.SetPredictorInterval(3);
  a.SetSymbolSize(2);
  a.MarkUpdated();
  CTarget b(a);
  EXPECT_EQ(b.GetName(), "ALPHA");
  EXPECT_EQ(b.GetCOGText(), a.GetCOGText());
  EXPECT_EQ(b.GetLatitudeText(), a.GetLatitudeText());
  EXPECT_EQ(b.GetPosition().x, 0.3);
  // CalcPredictorIntervals was never called on the source, so the 3 marks found here show that
  // copying works them out from duration and interval.
  EXPECT_EQ(b.GetPredictorIntervalCount(), 3);
  EXPECT_EQ(b.GetSymbolSize(), 2);
  EXPECT_FALSE(b.GetTimedOut());
  CTarget c;
  c = a;
  EXPECT_EQ(c.GetSOGText(), "008.0");
}

}  // namespace
