// Angle, position, date and time texts through their parsers, and the
// parsed values back through the formatters.
#include <cmath>
#include <cstdlib>

#include "foundation/AngleFormat.h"
#include "foundation/DateTime.h"
#include "foundation/NoValue.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  if (size < 1) return 0;
  static const int formats[] = {ANGLE_LATITUDE_DM,
                                ANGLE_LONGITUDE_DM,
                                ANGLE_LATITUDE_PREFERRED,
                                ANGLE_LONGITUDE_PREFERRED,
                                ANGLE_DMS | 8,
                                ANGLE_DEGREES,
                                ANGLE_GRADS,
                                ANGLE_DM | 16};
  int format = formats[data[0] % 8];
  std::string text = fuzzsupport::AsText(data + 1, size - 1);
  double angle = ParseAngle(text.c_str(), format);
  // An angle read is a finite value within a full turn (from the zenith a
  // vertical angle may reach -pi/2); anything else is "no value".
  if (HasValue(angle) && !(std::fabs(angle) <= 2 * 3.14159265358979323846 + 1e-9)) std::abort();
  FormatAngle(angle, format);
  int h = 0, m = 0, s = 0, ms = 0;
  ParseTimeText(text.c_str(), &h, &m, &s, &ms);
  double seconds = TimeTextToSeconds(text.c_str());
  FormatTimeValue(seconds, 1 + data[0] % 4);
  int day = 0, month = 0, year = 0, dayOfYear = 0;
  ParseDateText(&day, &month, &year, text.c_str(), 1 + data[0] % 6);
  DateTextToDayOfYear(&dayOfYear, &year, text.c_str(), 1 + data[0] % 6);
  return 0;
}
