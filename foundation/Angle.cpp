#include "foundation/Angle.h"

#include <cmath>

void CAngle::SetDegrees(double degrees) {
  m_degrees = degrees;
  m_radians = degrees * 0.017453292519943;
  m_sine = std::sin(m_radians);
  m_cosine = std::cos(m_radians);
}

void CAngle::SetRadians(double radians) {
  m_radians = radians;
  m_degrees = radians * 57.2957795131;
  m_sine = std::sin(radians);
  m_cosine = std::cos(radians);
}

void CAngle::Copy(const CAngle& other) {
  SetRadians(other.m_radians);
  m_value1 = other.m_value1;
  m_value2 = other.m_value2;
}
