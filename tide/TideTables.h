#pragma once
// The yearly tide tables of a port: three pages of four months, each month
// a column with a row a day: its number, weekday, moon phase symbol and up
// to four high and low waters, each a time "hhmm" and a height "%.1f" in
// columns of their own, in the port's standard time; each page's heading
// names that zone and, for the days the port keeps summer time, what to add
// for it, or that its summer time is not known (see PageZoneHeading). Drawn
// on any drawing context (printer, preview, or a recording one in tests).
#include <string>
#include <vector>

#include "platform/core/DC.h"

class CTideEngine;
class CTidalPort;
struct HiLowDef;

namespace tidetables {

constexpr int kPages = 3;
// The page font's face and size (points); the moon symbols are drawn.
constexpr const char* kDefaultFont = "Liberation Sans Narrow";
constexpr int kDefaultPointSize = 8;
// The page font is never made smaller than this to fit.
constexpr int kMinimumPointSize = 7;

// The events printed for a day (at most four, in list order): those of the
// port's list with start <= time < start + 86400, start = 00:00 of the day
// in the port's standard time.
std::vector<HiLowDef> DayEvents(const CTidalPort* port, int day, int month, int year);

// What a page says of a port whose summer time is not known.
constexpr const char* kSummerTimeNotKnown =
    "summer time not known for this port: check local rules";

// The heading of a page's times: the port's standard time and, for the
// days of the page on summer time, what to add and from and to which day
// ("Times: UTC-05:00 (local standard time); add 1 h for summer time
// (UTC-04:00) from 10 Mar"); a change of the clock that is not summer time
// is called a clock change. The rules are the port's own (CPortClock),
// whatever the computer's zone; where they are not known every page says
// so (kSummerTimeNotKnown).
std::string PageZoneHeading(const std::string& country, double portZone, int page, int year);

// Draws page 1..3 into rect with the DC's selected font as the page font.
// Without a port nothing is drawn.
void DrawPage(CDC* dc, const CRect& rect, int page, CTideEngine* engine, const CTidalPort* port,
              int year);

// The tables' heading of times on the port's standard time: the zone with
// its sign, said to be standard time ("Times: UTC-05:00 (local standard
// time)"), or "Times: UTC" for a port on UTC.
std::string ZoneHeading(double portZone);

// A height as printed: "%.1f" metres, "0.0" for one that rounds to zero.
std::string HeightText(double metres);

// Weekday letters of the tables: "M", "TU", "W", "TH", "F", "SA", "SU".
const char* WeekdayText(int dayOfWeek);

}  // namespace tidetables
