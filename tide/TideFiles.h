#pragma once
// The seven yearly tide data files: names, record sizes and layouts, and the
// complemented storage of their text fields. Every file is a bare sequence of
// fixed-size little-endian records; text fields are stored as 255 - byte over
// their whole width, each followed by a plain terminator byte.
//
//   TAF<yy>.DAT      64 bytes  daily angles and factors (TidalFactorDef)
//   MOON<yy>.DAT     80 bytes  the moon phases of a month (MoonPhaseDef)
//   Ports<yy>.DAT   224 bytes  a standard port (read from Part3<yy>.DAT when
//                              there is no Ports<yy>.DAT)
//   TableVI<yy>.DAT  88 bytes  shallow-water mean level by days from springs
//   Seasonal<yy>.DAT 128 bytes seasonal mean level for a range of ports
//   M2<yy>.DAT, S2<yy>.DAT 128 bytes seasonal constituent values
#include <cstddef>
#include <cstdint>
#include <string>

// Angles (degrees) and factors of the four constituents at 00:00 of a day.
struct TidalFactorDef {
  double m2Angle, m2Factor;
  double s2Angle, s2Factor;
  double k1Angle, k1Factor;
  double o1Angle, o1Factor;
};

// One phase time.
struct MoonPhaseTimeDef {
  int32_t year, month, day, hour, minute;
};

// New Moon, First Quarter, Full Moon, Last Quarter, in that order.
struct MoonPhaseDef {
  MoonPhaseTimeDef phase[4];
};

namespace tidefile {

constexpr size_t kTafRecordSize = 64;
constexpr size_t kMoonRecordSize = 80;
constexpr size_t kPortRecordSize = 224;
constexpr size_t kTableVIRecordSize = 88;
constexpr size_t kSeasonalRecordSize = 128;
constexpr size_t kConstituentRecordSize = 128;

// Field offsets and widths of the text fields.
constexpr size_t kPortNumberWidth = 8;
constexpr size_t kPortNameOffset = 9;
constexpr size_t kPortNameWidth = 40;
constexpr size_t kCountryOffset = 50;
constexpr size_t kCountryWidth = 40;
constexpr size_t kPortDoublesOffset = 96;  // longitude, latitude, then Z0 .. F6
constexpr size_t kPortZoneOffset = 216;
constexpr size_t kSecondNumberOffset = 9;  // Seasonal: last number; M2/S2: tag
constexpr size_t kMonthlyOffset = 24;      // 13 doubles

// Kind words of the port file: the name written, and the one also read.
constexpr const char* kPortsKind = "Ports";
constexpr const char* kPart3Kind = "Part3";

// Complements width bytes in place (byte := 255 - byte).
void ComplementBytes(uint8_t* bytes, size_t width);
// The text of a complemented field at bytes (complemented in place first):
// up to the first byte that is 0 after complementing, else the whole width.
// Converted from Windows-1252 to UTF-8.
std::string DecodeTextField(uint8_t* bytes, size_t width);

}  // namespace tidefile

// "<tides folder><kind><yy>.DAT" ("%s%s%02d.%s"); the file is looked for
// without regard to case, the designed name returned when none exists.
std::string GetTideDataFileName(const char* kind, int year);
