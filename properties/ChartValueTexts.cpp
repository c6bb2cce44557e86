/*
 * Turns a chart's raw values into display text. A missing scale, datum or unit code reads as one
 * fixed phrase, while a date under eight characters gives the caller's own wording. Dates are read
 * by position, month at offset 3 and year from offset 6.
 */
#include "properties/ChartValueTexts.h"

#include <cstdlib>

#include "foundation/ChartCatalogue.h"
#include "platform/core/Text.h"

namespace {
constexpr const char* kNotGiven = "not given";
}

std::string FormatChartScale(unsigned scale) {
  return scale == 0 ? kNotGiven : Format("1:%d", int(scale));
}

std::string FormatChartDatum(int datum, const std::string& placedDatum) {
  // A non-empty placed datum wins over the code, even a code that is not given.
  if (!placedDatum.empty()) return placedDatum;
  if (datum == kChartCodeNotGiven) return kNotGiven;
  return datum == 1 ? "WGS84" : "Unknown";
}

std::string FormatChartDepthUnits(int unit) {
  switch (unit) {
    case kChartCodeNotGiven:
      return kNotGiven;
    case 0:
      return "Feet";
    case 1:
      return "Metres";
    case 2:
      return "Fathoms";
    default:
      return "Unknown";
  }
}

std::string FormatChartEditionDate(const std::string& date, const std::string& notAvailable) {
  if (date.size() < 8) return notAvailable;
  // "15/03/2004" gives "2004"; "15/03/04" gives "04" padded to width four with leading blanks.
  return Format("%4.4s", date.c_str() + 6);
}

std::string FormatChartPrintDate(const std::string& date, const std::string& notAvailable) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  if (date.size() < 8) return notAvailable;
  std::string month = Format("%2.2s", date.c_str() + 3);
  const bool digits =
      month.size() == 2 && month[0] >= '0' && month[0] <= '9' && month[1] >= '0' && month[1] <= '9';
  const int m = digits ? std::atoi(month.c_str()) : 0;
  // Anything but 01 to 12 keeps its raw two characters: "15/13/2004" gives "13 2004".
  if (m >= 1 && m <= 12) month = kMonths[m - 1];
  return Format("%s %4.4s", month.c_str(), date.c_str() + 6);
}
