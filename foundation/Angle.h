#pragma once
// A small angle value: radians, degrees, sine and cosine kept together. The
// angle edit and display controls take it by value; the two 32-bit values
// travel with it and are not otherwise used here.
#include <cstdint>

class CAngle {
 public:
  CAngle() = default;
  CAngle(const CAngle& other) { Copy(other); }
  CAngle& operator=(const CAngle& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // radians = degrees x 0.017453292519943, then sine and cosine.
  void SetDegrees(double degrees);
  // degrees = radians x 57.2957795131, then sine and cosine.
  void SetRadians(double radians);
  // SetRadians from the source's radians, then the two 32-bit values.
  void Copy(const CAngle& other);

  double m_radians = 0.0;
  double m_degrees = 0.0;
  double m_sine = 0.0;
  double m_cosine = 1.0;
  int32_t m_value1 = 0;
  int32_t m_value2 = 0;
};
