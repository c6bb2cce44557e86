/*
 * Chooses how many decimals a displayed latitude or longitude gets from its angle style, and
 * formats the angle with them.
 */
#include "foundation/PositionText.h"

#include "foundation/AngleFormat.h"

int GetPositionDisplayDecimals(int format) {
  format = ResolveAngleFormat(format);
  const int kind = GetAngleKind(format);
  // Kinds 8 and 16 take the fixed decimals below.
  if (kind != 8 && kind != 16) return GetAngleDecimals(format);
  switch (GetAngleStyle(format)) {
    case ANGLE_DMS:
      return 1;
    case ANGLE_DM:
      return 3;
    case ANGLE_DEGREES:
    case ANGLE_GRADS:
      return 5;
    default:
      return 0;
  }
}

std::string FormatPositionAngle(double radians, int format) {
  return FormatAngleEx(radians, format, unsigned(GetPositionDisplayDecimals(format)));
}
