/*
 * Turns console state and numbers into the short texts of the cells. The functions keep no state
 * and can be called in any order. Those given a no-value text return it for DBL_MAX, infinity or
 * NaN before any arithmetic, as llround has no usable result for them. Time to go, arrival time
 * and tidal set are rounded before they are split or wrapped, so a carry reaches the larger unit.
 */
#include "console/ConsoleFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/AngleFormat.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"

tagConsoleStatus ConsoleStatus(bool hasVessel, bool drMode, bool autoDrMode, bool hasGps,
                               int fixType) {
  tagConsoleStatus s;
  if (!hasVessel) {
    s.text = "Offline";
    return s;
  }
  // Tested before the GPS and the fix type, so a 3D fix with drMode on still reads "DR"; drMode
  // also wins over autoDrMode.
  if (drMode || autoDrMode) {
    s.text = drMode ? "DR" : "No Position";
    s.colour = drMode ? RGB(0, 0, 255) : RGB(255, 0, 0);
    s.ageLabel = "DR Mode Age";
    s.drMarking = true;
    s.hasReference = true;
    return s;
  }
  // Set before the GPS test, so a vessel without a decoder keeps this label while hasReference
  // stays false.
  s.ageLabel = "Position Age";
  if (!hasGps) {
    s.text = "Offline";
    return s;
  }
  s.hasReference = true;
  switch (fixType) {
    case 1:
      s.text = "2D Position";
      s.colour = RGB(0, 255, 0);
      break;
    case 2:
      s.text = "3D Position";
      s.colour = RGB(0, 255, 0);
      break;
    // A position the receiver did not measure is no fix.
    case 6:
      s.text = "Estimated Position";
      s.colour = RGB(255, 0, 0);
      break;
    case 7:
      s.text = "Manual Position";
      s.colour = RGB(255, 0, 0);
      break;
    case 8:
      s.text = "Simulated Position";
      s.colour = RGB(255, 0, 0);
      break;
    default:
      s.text = "No Position";
      s.colour = RGB(255, 0, 0);
      break;
  }
  return s;
}

// The unit is chosen from the unrounded age: 3599 is under 3600, so it shows 59.98 minutes as
// "60.0 mins.".
std::string FormatConsoleAge(double a) {
  if (a < 60.0) return Format("%.1lf ", a) + "secs.";
  if (a < 3600.0) return Format("%.1lf ", a / 60.0) + "mins.";
  if (a < 86400.0) return Format("%.1lf ", a / 3600.0) + "hours";
  return Format("%.1lf ", a / 86400.0) + "days";
}

std::string FormatTimeToGo(double seconds, const std::string& noValue) {
  if (seconds == DBL_MAX || !std::isfinite(seconds)) return noValue;
  const long long m = std::llround(seconds / 60.0);
  std::string text;
  if (m / 1440 > 0) text = Format("%dd ", int(m / 1440));
  const long long rest = m % 1440;
  return text + Format("%dh %dm", int(rest / 60), int(rest % 60));
}

std::string FormatArrivalTime(double seconds, int timeCode, const std::string& noValue) {
  if (seconds == DBL_MAX || !std::isfinite(seconds)) return noValue;
  // 86399 seconds is 1439.98 minutes, which rounds to 1440 and gives day 1 at time 0, not an hour
  // 24.
  const long long s = std::llround(seconds / 60.0) * 60;
  std::string text;
  if (s / 86400 > 0) text = Format("%dd ", int(s / 86400));
  return text + FormatTimeValue(double(s % 86400), timeCode);
}

std::string FormatTidalSet(double degrees, int bearingsDP, const std::string& noValue) {
  if (degrees == DBL_MAX || !std::isfinite(degrees)) return noValue;
  // The % operator keeps the sign, so 360 is added before the second %; 359.6 rounds to 360 and
  // wraps to 0.
  const long long whole = (std::llround(degrees) % 360 + 360) % 360;
  const std::string number = bearingsDP == 0 ? Format("%03d", int(whole))
                                             : Format("%0*.*lf", 3, bearingsDP, double(whole));
  return number + " " + GetBearingModeSuffix(0, 1);
}

std::string SteerGlyph(char direction) {
  if (direction == 'L') return "<< P";
  if (direction == 'R') return "S >>";
  return ">><<";
}

std::string SteerGlyphForXte(char direction, const std::string& xteText) {
  // The shown text decides, not the number behind it. Without a digit from 1 to 9, as in an empty
  // text, 'S' leads to the centred glyph.
  const bool none =
      std::none_of(xteText.begin(), xteText.end(), [](char c) { return c >= '1' && c <= '9'; });
  return SteerGlyph(none ? 'S' : direction);
}
