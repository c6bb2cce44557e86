/*
 * Turns east and north velocities into speed and course, and an AIS report's accuracy into a fix
 * type.
 */
#include "app/GarminFix.h"

#include <cmath>

namespace {
// One metre per second in knots: 3600 / 1852.
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
constexpr double kTwoPi = 6.283185307179586476925286766559;
}  // namespace

void GarminSpeedCourse(double east, double north, double* knots, double* course) {
  if (east == 0.0 && north == 0.0) {
    *knots = 0.0;
    *course = 0.0;
    return;
  }
  *knots = std::hypot(north, east) * kKnotsPerMetreSecond;
  // East goes first, so due east gives pi/2; due west gives -pi/2, lifted below to 3pi/2.
  double c = std::atan2(east, north);
  if (c < 0.0) c += kTwoPi;
  *course = c;
}

int AisOwnVesselFixType(bool hasPosition, int positionAccuracy) {
  if (!hasPosition) return 1;
  return positionAccuracy >= 2 ? 4 : 2;
}
