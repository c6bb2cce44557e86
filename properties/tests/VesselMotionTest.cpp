// The vector triangle of the vessel pages against a plain east/north sum,
// the pen style table and the choice of the motion page written back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/core/DC.h"
#include "properties/VesselMotion.h"

namespace {
constexpr double kRad = M_PI / 180.0;

// Independent: sum of east/north components, bearing clockwise from north.
void EastNorthSum(double d1, double m1, double d2, double m2, double* dir, double* mag) {
  const double e = m1 * std::sin(d1 * kRad) + m2 * std::sin(d2 * kRad);
  const double n = m1 * std::cos(d1 * kRad) + m2 * std::cos(d2 * kRad);
  *mag = std::hypot(e, n);
  *dir = std::fmod(std::atan2(e, n) / kRad + 360.0, 360.0);
}
}  // namespace

TEST(VesselMotion, GroundAndWaterVectorsAgreeWithComponentSum) {
  double cog = 0, sog = 0;
  ComputeGroundVector(0.0, 6.0, 90 * kRad, 2.0, &cog, &sog);
  EXPECT_NEAR(cog / kRad, 18.4, 0.05);
  EXPECT_NEAR(sog, 6.32, 0.005);
  double course = 0, speed = 0;
  ComputeWaterVector(90 * kRad, 5.0, 0.0, 1.0, &course, &speed);
  EXPECT_NEAR(course / kRad, 101.3, 0.05);
  EXPECT_NEAR(speed, 5.10, 0.005);

  struct Case {
    double a, m, s, d;
  } cases[] = {{0, 6, 90, 2}, {350, 4.5, 200, 1.5}, {123, 7, 123, 3}, {45, 3, 225, 3.5}};
  for (const Case& c : cases) {
    double dir, mag;
    ComputeGroundVector(c.a * kRad, c.m, c.s * kRad, c.d, &cog, &sog);
    EastNorthSum(c.a, c.m, c.s, c.d, &dir, &mag);
    EXPECT_NEAR(sog, mag, 1e-9);
    if (mag > 1e-9) {
      EXPECT_NEAR(std::remainder(cog / kRad - dir, 360.0), 0.0, 1e-6);
    }
    ComputeWaterVector(c.a * kRad, c.m, c.s * kRad, c.d, &course, &speed);
    EastNorthSum(c.a, c.m, c.s + 180, c.d, &dir, &mag);
    EXPECT_NEAR(speed, mag, 1e-9);
    if (mag > 1e-9) {
      EXPECT_NEAR(std::remainder(course / kRad - dir, 360.0), 0.0, 1e-6);
    }
  }
  // An unknown drift counts as no stream.
  ComputeGroundVector(30 * kRad, 5.0, 0.0, DBL_MAX, &cog, &sog);
  EXPECT_NEAR(cog / kRad, 30.0, 1e-9);
  EXPECT_NEAR(sog, 5.0, 1e-9);
}

TEST(VesselMotion, PenStyleTableBothWays) {
  struct Case {
    int style, width, index;
  } cases[] = {{PS_SOLID, 1, 0}, {PS_SOLID, 2, 4}, {PS_SOLID, 3, 5},  {PS_SOLID, 7, 5},
               {PS_DASH, 1, 1},  {PS_DOT, 1, 2},   {PS_DASHDOT, 1, 3}};
  for (const Case& c : cases) {
    tagTrackStyle pen = {c.style, c.width, 0x123456, 9};
    EXPECT_EQ(PenStyleIndex(pen, 2), c.index) << c.style << "/" << c.width;
  }
  tagTrackStyle other = {5, 1, 0, 0};
  EXPECT_EQ(PenStyleIndex(other, 0), 0);
  EXPECT_EQ(PenStyleIndex(other, 2), 2);
  tagTrackStyle pen = {PS_DOT, 1, 0x00FF00, 7};
  ASSERT_TRUE(ApplyPenStyleIndex(4, &pen));
  EXPECT_EQ(pen.penStyle, PS_SOLID);
  EXPECT_EQ(pen.width, 2);
  EXPECT_EQ(pen.colour, 0x00FF00u);
  EXPECT_EQ(pen.reserved, 7);
  EXPECT_FALSE(ApplyPenStyleIndex(6, &pen));
}

TEST(VesselMotion, RoundingAndMotionWriteBackChoice) {
  EXPECT_EQ(RoundDegrees(2.5), 3);
  EXPECT_EQ(RoundDegrees(-2.5), -3);
  EXPECT_EQ(RoundDegrees(2.49), 2);
  struct Case {
    uint8_t dr, drByte, gps;
    enumMotionWriteBack expected;
  } cases[] = {{1, 1, 1, MOTION_WRITE_DR},  {1, 1, 0, MOTION_WRITE_DR},
               {1, 0, 1, MOTION_WRITE_GPS}, {1, 0, 0, MOTION_WRITE_NONE},
               {0, 1, 1, MOTION_WRITE_GPS}, {0, 0, 0, MOTION_WRITE_NONE}};
  for (const Case& c : cases)
    EXPECT_EQ(ChooseMotionWriteBack(c.dr, c.drByte, c.gps), c.expected)
        << int(c.dr) << int(c.drByte) << int(c.gps);
}
