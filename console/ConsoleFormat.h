#pragma once
// The texts of the console's cells that are the console's own: the
// navigation status with its colour, the age of the position, time to go,
// arrival time, tidal set and the steering glyphs.
#include <string>

#include "platform/core/Colour.h"

// What the status cell shows and in which colour (before the palette).
struct tagConsoleStatus {
  std::string text;
  COLORREF colour = 0;
  std::string ageLabel;  // "" when the age cell stays empty
  bool drMarking = false;
  bool hasReference = false;  // an age is shown
};
// The state the status comes from: vessel present, its dead-reckoning and
// automatic dead-reckoning flags, a GPS decoder present and its fix type
// (0 none, 1 two-dimensional, 2 three-dimensional; 6 estimated, 7 manual
// input and 8 simulator for a position the receiver did not measure).
tagConsoleStatus ConsoleStatus(bool hasVessel, bool drMode, bool autoDrMode, bool hasGps,
                               int fixType);

// The vessel's speed cell while dead reckoning has no speed to run on (the
// receiver gave no course or speed and none could be made good): the
// estimate stands where the last fix was, which is no stopped vessel.
constexpr const char* kNoDeadReckoningSpeedText = "DR has no speed";

// "4.0 secs.", "1.0 mins.", "1.0 hours", "1.0 days".
std::string FormatConsoleAge(double seconds);
// Time to go in seconds as "1d 2h 5m" or "0h 45m" (whole minutes, halves
// away from zero); no-value text for DBL_MAX.
std::string FormatTimeToGo(double seconds, const std::string& noValue);
// Arrival time (seconds of the day plus time to go) as "[%dd ]<time of day>"
// in the clock's time format, to the whole minute.
std::string FormatArrivalTime(double seconds, int timeCode, const std::string& noValue);
// The set in degrees true, whole degrees (halves away from zero) modulo 360,
// "%03d" or with the "Bearings DP" decimals, then " °T".
std::string FormatTidalSet(double degrees, int bearingsDP, const std::string& noValue);
// 'L' "<< P", 'R' "S >>", anything else ">><<".
std::string SteerGlyph(char direction);
// The steering glyph beside the cross-track error as the console shows it
// (xteText): centred (">><<") while that error shows as no distance at all
// ("0.00 NM": the side of so small an error is no guide), else by the
// direction as SteerGlyph.
std::string SteerGlyphForXte(char direction, const std::string& xteText);
