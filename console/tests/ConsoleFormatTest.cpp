// The console's own texts: status and colour by state, age steps, time to
// go, arrival time, tidal set and steering glyphs.
#include <gtest/gtest.h>

#include <cfloat>

#include "console/ConsoleFormat.h"
#include "foundation/AngleFormat.h"

// The rows fix the order of the tests as well as the texts. The first has both DR flags, a GPS and
// a 3D fix but no vessel, and must still be "Offline". The last has a fix type but no GPS, and
// must be "Offline" with an age label and no reference.
TEST(ConsoleFormat, StatusTextColourAndAgeLabelFollowTheState) {
  struct Case {
    bool vessel, dr, autoDr, gps;
    int fix;
    const char* text;
    COLORREF colour;
    const char* label;
    bool dr_mark, reference;
  } cases[] = {
      {false, true, true, true, 2, "Offline", 0, "", false, false},
      {true, true, true, true, 2, "DR", RGB(0, 0, 255), "DR Mode Age", true, true},
      {true, false, true, true, 2, "No Position", RGB(255, 0, 0), "DR Mode Age", true, true},
      {true, false, false, true, 0, "No Position", RGB(255, 0, 0), "Position Age", false, true},
      {true, false, false, true, 1, "2D Position", RGB(0, 255, 0), "Position Age", false, true},
      {true, false, false, true, 2, "3D Position", RGB(0, 255, 0), "Position Age", false, true},
      // Positions the receiver did not measure (GGA qualities 6 to 8).
      {true, false, false, true, 6, "Estimated Position", RGB(255, 0, 0), "Position Age", false,
       true},
      {true, false, false, true, 7, "Manual Position", RGB(255, 0, 0), "Position Age", false, true},
      {true, false, false, true, 8, "Simulated Position", RGB(255, 0, 0), "Position Age", false,
       true},
      {true, false, true, true, 8, "No Position", RGB(255, 0, 0), "DR Mode Age", true, true},
      {true, false, false, false, 2, "Offline", 0, "Position Age", false, false},
  };
  for (const Case& c : cases) {
    const tagConsoleStatus s = ConsoleStatus(c.vessel, c.dr, c.autoDr, c.gps, c.fix);
    // The text needs no added message, since a mismatch prints it; the later checks add it to tell
    // which row failed.
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.colour, c.colour) << c.text;
    EXPECT_EQ(s.ageLabel, c.label) << c.text;
    EXPECT_EQ(s.drMarking, c.dr_mark) << c.text;
    EXPECT_EQ(s.hasReference, c.reference) << c.text;
  }
}

// 60, 3600 and 86400 sit exactly on the limits, so changing a < to <= would fail here, for example
// with "60.0 secs." for 60.
TEST(ConsoleFormat, AgeStepsAtAMinuteAnHourAndADay) {
  EXPECT_EQ(FormatConsoleAge(4), "4.0 secs.");
  EXPECT_EQ(FormatConsoleAge(59.94), "59.9 secs.");
  EXPECT_EQ(FormatConsoleAge(60), "1.0 mins.");
  EXPECT_EQ(FormatConsoleAge(3599), "60.0 mins.");
  EXPECT_EQ(FormatConsoleAge(3600), "1.0 hours");
  EXPECT_EQ(FormatConsoleAge(86400), "1.0 days");
}

TEST(ConsoleFormat, TimeToGoInWholeMinutes) {
  // A half minute rounds up: 89.5 becomes 90 minutes, which is 1h 30m.
  EXPECT_EQ(FormatTimeToGo(89.5 * 60, "-"), "1h 30m");
  EXPECT_EQ(FormatTimeToGo(1440 * 60, "-"), "1d 0h 0m");
  EXPECT_EQ(FormatTimeToGo(45 * 60, "-"), "0h 45m");
  // 1565 minutes are one day and 125 minutes, so 2h 5m remain.
  EXPECT_EQ(FormatTimeToGo((1440 + 125) * 60, "-"), "1d 2h 5m");
  EXPECT_EQ(FormatTimeToGo(DBL_MAX, "-"), "-");
}

TEST(ConsoleFormat, ArrivalTimeHasDaysAndNoLengthLimit) {
  // 46829.6 seconds are 780.49 minutes, which round to 780, exactly 13 hours.
  EXPECT_EQ(FormatArrivalTime(3600 * 13 + 29.6, 0, "-"), "13:00");
  EXPECT_EQ(FormatArrivalTime(86400 * 2 + 3600 * 5 + 60 * 7, 0, "-"), "2d 05:07");
  // Seconds and milliseconds give 12 characters: nothing is cut.
  EXPECT_EQ(FormatArrivalTime(3600 * 13, 2, "-").substr(0, 12), "13:00:00.000");
  EXPECT_EQ(FormatArrivalTime(DBL_MAX, 0, "-"), "-");
}

TEST(ConsoleFormat, TidalSetRoundsIntoZeroToThreeSixty) {
  // Taken from the same function the code calls, so the test checks the number and not the wording
  // of the suffix.
  const std::string degT = " " + GetBearingModeSuffix(0, 1);
  EXPECT_EQ(FormatTidalSet(359.6, 0, "-"), "000" + degT);
  EXPECT_EQ(FormatTidalSet(45.4, 0, "-"), "045" + degT);
  // -10.2 rounds to -10, and adding 360 brings it to 350.
  EXPECT_EQ(FormatTidalSet(-10.2, 0, "-"), "350" + degT);
  // The value is rounded before it is printed, so the decimal is 0 and not 4. The width of 3
  // counts the point and the decimal too, so "45.0" gets no leading zero.
  EXPECT_EQ(FormatTidalSet(45.4, 1, "-"), "45.0" + degT);
  EXPECT_EQ(FormatTidalSet(DBL_MAX, 0, "-"), "-");
}

TEST(ConsoleFormat, SteerGlyphs) {
  EXPECT_EQ(SteerGlyph('L'), "<< P");
  EXPECT_EQ(SteerGlyph('R'), "S >>");
  EXPECT_EQ(SteerGlyph('S'), ">><<");
  // A zero character is neither 'L' nor 'R', so an unset direction reads as centred.
  EXPECT_EQ(SteerGlyph(0), ">><<");
  // Beside the cross-track error shown: an error that shows as nothing has
  // no side to steer to, whatever its sign; any other keeps its direction.
  const struct {
    char direction;
    // The error as text, because the rule looks for a digit from 1 to 9: "-0.00 NM" has none
    // despite its sign, while the 1 in "10.00 NM" and the 5 in "0.50 km" are enough to keep the
    // direction.
    const char* xte;
    const char* glyph;
  } cases[] = {
      {'L', "0.00 NM", ">><<"},  {'R', "0.00 NM", ">><<"}, {'R', "-0.00 NM", ">><<"},
      {'L', "0 m", ">><<"},      {'L', "0.01 NM", "<< P"}, {'R', "0.01 NM", "S >>"},
      {'R', "10.00 NM", "S >>"}, {'L', "0.50 km", "<< P"},
  };
  // Direction and error text go into the message because several rows expect the same glyph.
  for (const auto& c : cases)
    EXPECT_EQ(SteerGlyphForXte(c.direction, c.xte), c.glyph) << c.direction << " " << c.xte;
}
