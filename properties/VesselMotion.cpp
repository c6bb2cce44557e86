#include "properties/VesselMotion.h"

#include <cfloat>
#include <cmath>

#include "navigation/objects/Vessel.h"
#include "platform/core/DC.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kDegToRad = kPi / 180.0;
double Known(double v) { return v == DBL_MAX ? 0.0 : v; }
}  // namespace

void ComputeGroundVector(double course, double speed, double set, double drift, double* cog,
                         double* sog) {
  double dir = 0.0, mag = 0.0;
  AddPolarVectors(Known(course) * kRadToDeg, Known(speed), Known(set) * kRadToDeg, Known(drift),
                  &dir, &mag);
  *cog = dir * kDegToRad;
  *sog = mag;
}

void ComputeWaterVector(double cog, double sog, double set, double drift, double* course,
                        double* speed) {
  double dir = 0.0, mag = 0.0;
  const double reversed = std::fmod(Known(set) * kRadToDeg + 180.0 + 360.0, 360.0);
  AddPolarVectors(Known(cog) * kRadToDeg, Known(sog), reversed, Known(drift), &dir, &mag);
  *course = dir * kDegToRad;
  *speed = mag;
}

int PenStyleIndex(const tagTrackStyle& pen, int startIndex) {
  switch (pen.penStyle) {
    case PS_SOLID:
      return pen.width == 1 ? 0 : pen.width == 2 ? 4 : 5;
    case PS_DASH:
      return 1;
    case PS_DOT:
      return 2;
    case PS_DASHDOT:
      return 3;
    default:
      return startIndex;
  }
}

bool ApplyPenStyleIndex(int index, tagTrackStyle* pen) {
  static const int kStyles[6] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_SOLID, PS_SOLID};
  static const int kWidths[6] = {1, 1, 1, 1, 2, 3};
  if (index < 0 || index > 5 || !pen) return false;
  pen->penStyle = kStyles[index];
  pen->width = kWidths[index];
  return true;
}

int RoundDegrees(double degrees) {
  return static_cast<int>(degrees < 0 ? std::ceil(degrees - 0.5) : std::floor(degrees + 0.5));
}

enumMotionWriteBack ChooseMotionWriteBack(uint8_t drPageChanged, uint8_t drByte,
                                          uint8_t gpsPageChanged) {
  if (drPageChanged && drByte) return MOTION_WRITE_DR;
  if (gpsPageChanged) return MOTION_WRITE_GPS;
  return MOTION_WRITE_NONE;
}
