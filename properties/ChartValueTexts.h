#pragma once
// The texts of the chart properties: scale, datum, depth units and the
// edition and print dates (catalogue dates "dd/mm/yyyy").
#include <string>

// "1:25000"; "not given" for a scale of 0 (a chart that says none).
std::string FormatChartScale(unsigned scale);
// "WGS84" for datum 1, "not given" for kChartCodeNotGiven, else "Unknown".
// placedDatum, the datum the chart was placed by (from its keys), stands
// over the code where given.
std::string FormatChartDatum(int datum, const std::string& placedDatum = "");
// "Feet", "Metres", "Fathoms", "not given" (kChartCodeNotGiven), "Unknown".
std::string FormatChartDepthUnits(int unit);
// The year of a date ("1998"); notAvailable for a text shorter than 8.
std::string FormatChartEditionDate(const std::string& date, const std::string& notAvailable);
// Month name and year ("March 2004"); a month number outside 1..12 stays as
// its two characters; notAvailable for a text shorter than 8.
std::string FormatChartPrintDate(const std::string& date, const std::string& notAvailable);
