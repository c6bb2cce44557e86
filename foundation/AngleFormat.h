#pragma once
// Every latitude, longitude, bearing and vertical angle the program shows or
// reads as text: FormatAngleEx / FormatAngle turn radians into text for a
// format word, ParseAngle reads text back. The user's preferred styles live in
// the registry key "Angle Format" under the application's key. Texts are
// UTF-8; the degree sign is written as "°" and read both as UTF-8 and as the
// single Windows-1252 byte 0xB0.
//
// Also here: the bearing references (true, magnetic through the application's
// magnetic variation model, compass through the deviation table) and the
// standard bearing and speed texts.
#include <functional>
#include <string>

#include "foundation/Geometry.h"  // tagXY

// A format word: a kind (the word with bits 8-12 cleared) and a style (the
// word with bits 0-4 cleared).
enum enumAngleFormat {
  // kinds
  ANGLE_SIGNED = 1,
  ANGLE_BEARING = 2,
  ANGLE_VERTICAL = 4,
  ANGLE_LATITUDE = 8,
  ANGLE_LONGITUDE = 16,
  ANGLE_UNSIGNED_DEGREES = 17,
  ANGLE_SIGNED_LATITUDE = 18,
  ANGLE_SIGNED_LONGITUDE = 20,
  // styles
  ANGLE_DMS = 256,
  ANGLE_DM = 512,
  ANGLE_DEGREES = 1024,
  ANGLE_GRADS = 2048,
  ANGLE_PREFERRED = 4096,
  // words used across the program
  ANGLE_LATITUDE_DM = 520,
  ANGLE_LONGITUDE_DM = 528,
  ANGLE_LATITUDE_PREFERRED = 4104,
  ANGLE_LONGITUDE_PREFERRED = 4112,
};

std::string FormatAngle(double radians, int format);
std::string FormatAngleEx(double radians, int format, unsigned decimals);
// Reads a typed or stored angle; radians, or kNoValue (NoValue.h) for any
// text outside this grammar or beyond the kind's limits. Nothing is skipped:
// a character the grammar does not name refuses the whole text.
//
//   text     = blank* [lead blank*] numbers [blank* letter] blank*
//   lead     = sign | letter            (never both a lead and a final letter)
//   sign     = "+" | "-"
//   letter   = a hemisphere letter of the field's own kind, either case: N or S
//              for a latitude (kinds 8 and 18), E or W for a longitude (kinds
//              16 and 20), any of the four for the word 0, none for any other
//              kind. N and E (or no letter, or "+") are positive, S, W and "-"
//              negative, in front or at the end alike.
//   numbers  = last | whole sep last | whole sep whole sep last
//              (degrees, then minutes, then seconds)
//   whole    = digit+ [mark]
//   last     = digit+ [mark] | digit+ mark fraction | digit+ fraction [mark]
//   fraction = decimal digit+
//   decimal  = "." ; or "," when the text holds no "."
//   sep      = blank+ after a number without its mark, blank* after one
//   mark     = the number's own unit, written directly after the digits (or
//              between the whole part and the fraction, as the formatters
//              write "30'.500"):
//              after the degrees: the degree sign (UTF-8 "°" or the single
//                Windows-1252 byte 0xB0), "º" (U+00BA) or "˚" (U+02DA);
//              after the minutes: "'", the prime "′" (U+2032) or the
//                typographic apostrophe "’" (U+2019);
//              after the seconds: '"' or the double prime "″" (U+2033)
//   blank    = " " | tab
//
// Grads: one number only, its mark "g" ("100g", "050g.0W"), no other mark.
// Limits: the degrees, and the whole value, at most 90 for a latitude and for
// a vertical angle from the horizon, 180 for a longitude and a vertical angle
// from the zenith, 360 for every other kind (100, 200 and 400 in grads);
// minutes and seconds below 60. A value a hair (1e-7 degrees) beyond its
// limit, as a limit written with many decimals reads, is the limit. A
// vertical angle from the zenith reads as pi/2 minus the angle in the text.
//
// Refused, for example: "41 3O.000N" (a letter for a digit), "071 20.000N" in
// a longitude, "1e9", "41 30 15 45N" (a fourth number), "5-5", "-41 30N" (a
// sign with a letter), "S 41 30 N" (two letters), "12.5 3" (a decimal mark
// before the last number), "50' 30" (the minute mark after the degrees).
// Every text FormatAngleEx writes, in every kind, style and number of
// decimals, is read back to the angle it shows.
double ParseAngle(const char* text, int format);
// Why ParseAngle refuses the text, in words a user can act on, naming what
// is wrong: a letter or character that is no part of an angle ("the letter
// "O" is no part of an angle (a zero is the digit 0)", "a no-break space is
// no part of an angle"), a letter of the other kind, an exponent, a fourth
// number, a sign or mark out of place. Empty when
// the text reads, and when it is written by the grammar and only its value
// lies beyond the kind's limits ("95 N", "41 60.000N"): the caller words
// those with the kind's range.
std::string AngleRefusalReason(const char* text, int format);

// A bearing or direction typed into a field that states 0 to 360 (kinds 2
// and 17): the text of ParseAngle without a sign, optionally followed by the
// letter of the field's reference, as the program shows it beside a bearing:
//
//   bearing = blank* numbers [blank* ["°"] blank* reference] blank*
//
// where reference is the letter of the bearing reference (0 "T", 1 "M",
// 2 "C"; either case) and referenceLetter < 0 takes no letter ("045T",
// "045 °T" and "045°T" read as 45 degrees in a true field). A sign ("-5",
// "+5") is refused: a bearing is never turned into another one. Radians, or
// kNoValue; *why (when given) says what is wrong in words, empty when the
// text is written as a bearing and only its value lies beyond 360.
double ParseBearing(const char* text, int format, int referenceLetter, std::string* why = nullptr);

int GetAngleDecimals(int format);
int ResolveAngleFormat(int format);
int GetAngleStyle(int format);
int GetAngleKind(int format);
void SplitDMS(double radians, int* degrees, int* minutes, double* seconds, int* sign,
              unsigned decimals);
// The size of an angle as sentences carry it, whole degrees x 100 + minutes,
// with the minutes rounded to the decimals that will be printed before the
// degrees are split off (50 deg 59.996' with two decimals is 5100.00, never
// 5060.00). 0 for an angle that is not finite.
double SentenceDegreesMinutes(double radians, unsigned decimals);

// Moves a unit sign that follows the decimals to just before the decimal
// point ("50° 30.500'N" -> "50° 30'.500N").
std::string MoveUnitBeforeDecimalPoint(const std::string& text);
// Deletes every degree sign, minute mark, second mark and 'g'; *grads tells
// whether the text was in grads ('g' present and none of the other three).
std::string StripAngleUnits(const std::string& text, bool* grads);

// The "Angle Format" settings, read afresh on every use.
int GetAnglePreference();      // style bits of "Angle Preference" (default 1024)
int GetLatLonPreference();     // style bits of "Lat/Lon Preference" (default 512)
int GetNorthSouthDefault();    // "North/South" letter for a latitude of 0 (default 'N')
int GetEastWestDefault();      // "East/West" letter for a longitude of 0 (default 'E')
int GetVerticalAngleOrigin();  // 0 horizon, 1 zenith
// Reads a value of the key; a missing key or value writes the default back
// and returns it; a value of another type than a 32-bit number gives 0.
int ReadAngleSetting(const char* name, int defaultValue);
// 1 written, 0 not.
int WriteAngleSetting(const char* name, int value);

// Bearing references: 0 true, 1 magnetic, 2 compass. Degrees throughout.
// DBL_MAX means no value. Magnetic and compass bearings need the variation at
// the position today; when it cannot be computed (position unknown, no model,
// or no declination at the position) the result is DBL_MAX rather than a
// bearing that silently ignores the variation.
//
// The rule for the two directions:
// - Display (true -> shown reference): a bearing that cannot be converted is
//   shown as no value (TrueToDisplayBearing, FormatBearing).
// - Input (typed in the shown reference -> true): a typed bearing that cannot
//   be converted is never turned into "no value" and stored. Pages that take
//   bearings call TryDisplayToTrueBearing and, when it fails, refuse the typed
//   value with a message and keep what was stored before.
double ConvertTrueBearing(double trueBearing, const tagXY* position, int reference);
double TrueToDisplayBearing(double trueBearing, const tagXY* position);
double DisplayToTrueBearing(double bearing, const tagXY* position);
// A bearing typed in the "Bearing Mode" reference as true: true and
// *trueBearing set when it converts; false (*trueBearing untouched) when it
// cannot: no value typed, or a magnetic or compass bearing without the
// variation at the position (for instance while the position is unknown).
bool TryDisplayToTrueBearing(double bearing, const tagXY* position, double* trueBearing);
// The letter of the reference ("T", "M", "C"; empty for another value), with
// the degree sign in front when asked.
std::string GetBearingModeSuffix(int reference, char withDegreeSign);
// The true bearing as shown in the "Bearing Mode" reference with the "Bearings
// DP" decimals ("045", "05.3"), with the suffix flag followed by " °T".
std::string FormatBearing(double trueBearing, const tagXY* position, char withSuffix);
// The speed in the "Speed Units" option, "%.1lf", with the unit flag followed
// by a blank and the unit text.
std::string FormatSpeed(double knots, char withUnit, const double* latitude);

// The compass deviation (degrees) at a magnetic heading that is a multiple of
// 10 (0..360), as the deviation table answers it. The owner of the table
// installs the lookup; without one the deviation is 0. Headings between the
// table's entries take the straight line between the two neighbours.
void SetDeviationLookup(std::function<double(int heading)> lookup);
double GetDeviationAt(int heading);
