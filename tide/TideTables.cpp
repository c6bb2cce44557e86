#include "tide/TideTables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "foundation/AngleFormat.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "tide/LocalZone.h"
#include "tide/PortClock.h"
#include "tide/TideEngine.h"

namespace tidetables {

namespace {

const char* const kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Draws text in one line, vertically centred, with a font derived from the
// page font.
void Text(CDC* dc, const std::string& text, const CRect& r, unsigned align, double heightFactor = 1,
          int weight = -1) {
  const CFont page = dc->GetFont();
  CFont f = page;
  f.height = static_cast<int>(page.height * heightFactor);
  if (weight >= 0) f.weight = weight;
  const bool changed = !(f == page);
  if (changed) dc->SelectFont(f);
  dc->DrawText(text, r, align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  if (changed) dc->SelectFont(page);
}

// The moon symbol: 1 New (filled), 2 First Quarter (right half filled),
// 3 Full (open), 4 Last Quarter (left half filled); centred in its own cell r.
void MoonSymbol(CDC* dc, int phase, const CRect& r) {
  if (phase < 1 || phase > 4) return;
  const int d = std::max(2, std::min(r.Height() * 3 / 5, r.Width() * 4 / 5));
  const int left = r.left + (r.Width() - d) / 2, top = r.top + (r.Height() - d) / 2;
  const CRect box(left, top, left + d, top + d);
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, std::max(1, d / 12), RGB(0, 0, 0)));
  const CBrush oldBrush =
      dc->SelectBrush(phase == 1 ? CBrush(RGB(0, 0, 0)) : CBrush(RGB(255, 255, 255)));
  dc->Ellipse(box);
  if (phase == 2 || phase == 4) {
    // Half a disc: the arc on one side closed by the vertical diameter.
    std::vector<CPoint> half;
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rad = d / 2.0;
    const double sign = phase == 2 ? 1 : -1;
    for (int k = 0; k <= 16; ++k) {
      const double a = -1.5707963267948966 + 3.141592653589793 * k / 16;
      half.emplace_back(static_cast<int>(cx + sign * rad * std::cos(a)),
                        static_cast<int>(cy + rad * std::sin(a)));
    }
    dc->SelectBrush(CBrush(RGB(0, 0, 0)));
    dc->Polygon(half);
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
}

// The columns of a month, in thousandths of its width: the day number, the
// weekday, the moon symbol, then four events, each a time and a height
// right-aligned in boxes of their own with a gap before the next event.
struct MonthColumns {
  CRect dayNumber, weekday, moon;
  CRect time[4], height[4];
};

MonthColumns ColumnsOf(const CRect& row) {
  const int w = row.Width();
  auto at = [&](int from, int to) {
    return CRect(row.left + w * from / 1000, row.top, row.left + w * to / 1000, row.bottom);
  };
  MonthColumns c;
  c.dayNumber = at(0, 85);
  c.weekday = at(110, 190);
  c.moon = at(195, 255);
  for (int i = 0; i < 4; ++i) {
    const int left = 260 + i * 185;
    c.time[i] = at(left, left + 95);
    c.height[i] = at(left + 95, left + 170);
  }
  return c;
}

void DrawDay(CDC* dc, const CRect& row, int day, int month, int year, CTideEngine* engine,
             const CTidalPort* port) {
  const MonthColumns c = ColumnsOf(row);
  Text(dc, Format("%d", day), c.dayNumber, DT_RIGHT, 1.25, 600);
  const int dayOfYear = DateToDayOfYear(day, month, year);
  Text(dc, WeekdayText(GetDayOfWeek(dayOfYear, year)), c.weekday, DT_LEFT);
  if (engine) MoonSymbol(dc, engine->GetMoonPhase(day, month, year), c.moon);
  int i = 0;
  for (const HiLowDef& ev : DayEvents(port, day, month, year)) {
    int d = 0, y = 0;
    double seconds = 0;
    TimeValueToDayOfYear(ev.time, &d, &y, &seconds);
    Text(dc, FormatTimeValue(seconds, 4), c.time[i], DT_RIGHT);
    Text(dc, HeightText(ev.height), c.height[i], DT_RIGHT);
    ++i;
  }
}

void DrawMonth(CDC* dc, const CRect& column, int month, int year, CTideEngine* engine,
               const CTidalPort* port) {
  // The month's name and the column headings each have a line of their own.
  const int headingHeight = column.Height() * 9 / 147;
  const CRect heading(column.left, column.top, column.right, column.top + headingHeight);
  const int upper = heading.Height() * 11 / 20;
  Text(dc, kMonthNames[month - 1],
       CRect(heading.left, heading.top, heading.right, heading.top + upper), DT_CENTER, 1.2, 600);
  const CRect sub(heading.left, heading.top + upper, heading.right, heading.bottom);
  const MonthColumns c = ColumnsOf(sub);
  for (int i = 0; i < 4; ++i) {
    Text(dc, "Time", c.time[i], DT_RIGHT);
    Text(dc, "m", c.height[i], DT_RIGHT);
  }
  // A rule under the heading and a thin one between the months.
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  dc->MoveTo(column.left + column.Width() / 50, heading.bottom);
  dc->LineTo(column.right - column.Width() / 50, heading.bottom);
  dc->SelectPen(oldPen);
  // One row a day, 1 to the last day of the month.
  const CRect days(column.left, heading.bottom, column.right, column.bottom);
  const int rowHeight = days.Height() / 31;
  const int last = GetDaysInMonth(month, year);
  for (int day = 1; day <= last; ++day) {
    const CRect row(days.left, days.top + (day - 1) * rowHeight, days.right,
                    days.top + day * rowHeight);
    DrawDay(dc, row, day, month, year, engine, port);
  }
}

}  // namespace

std::string HeightText(double metres) {
  std::string text = Format("%.1f", metres);
  if (text == "-0.0") text = "0.0";  // a height that rounds to nothing has no sign
  return text;
}

const char* WeekdayText(int dayOfWeek) {
  static const char* const names[7] = {"M", "TU", "W", "TH", "F", "SA", "SU"};
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? names[dayOfWeek - 1] : "";
}

std::string ZoneHeading(double portZone) {
  const std::string zone = TideZoneOffsetText(portZone);
  return "Times: " + zone + (zone == "UTC" ? "" : " (local standard time)");
}

std::string PageZoneHeading(const std::string& country, double portZone, int page, int year) {
  if (page < 1 || page > kPages) return ZoneHeading(portZone);
  CPortClock clock;
  clock.Load(country, portZone, year);
  if (!clock.IsKnown()) return ZoneHeading(portZone) + "; " + kSummerTimeNotKnown;
  // A day keeps the clock in force at its noon (the change comes in the
  // small hours).
  auto shiftOn = [&](int day, int month) {
    return clock.ShiftAt(DayOfYearToTimeValue(DateToDayOfYear(day, month, year), year, 43200));
  };
  auto addText = [&](int shift) {
    const int minutes = std::abs(shift) / 60;
    const std::string amount =
        minutes % 60 == 0 ? Format("%d h", minutes / 60) : Format("%d min", minutes);
    return Format("%s %s for %s (", shift > 0 ? "add" : "subtract", amount.c_str(),
                  clock.ShiftName(shift)) +
           TideZoneOffsetText(portZone - shift) + ")";
  };
  static const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The page's days off standard time as runs of days: first and last day.
  struct Run {
    int firstDay, firstMonth, lastDay, lastMonth, shift;
  };
  std::vector<Run> runs;
  const int first = 4 * page - 3;
  int prevShift = 0;
  for (int month = first; month < first + 4; ++month)
    for (int day = 1; day <= GetDaysInMonth(month, year); ++day) {
      const int shift = shiftOn(day, month);
      if (shift != 0) {
        if (shift == prevShift && !runs.empty()) {
          runs.back().lastDay = day;
          runs.back().lastMonth = month;
        } else {
          runs.push_back({day, month, day, month, shift});
        }
      }
      prevShift = shift;
    }
  std::string text = ZoneHeading(portZone);
  if (runs.empty()) return text;
  // A port on UTC is said to be on standard time when it keeps summer time.
  if (text == "Times: UTC") text += " (local standard time)";
  const int lastMonth = first + 3;
  for (const Run& r : runs) {
    const bool fromStart = r.firstDay == 1 && r.firstMonth == first;
    const bool toEnd = r.lastMonth == lastMonth && r.lastDay == GetDaysInMonth(lastMonth, year);
    text += "; " + addText(r.shift);
    if (!fromStart) text += Format(" from %d %s", r.firstDay, kShort[r.firstMonth - 1]);
    if (!toEnd) text += Format(" to %d %s", r.lastDay, kShort[r.lastMonth - 1]);
  }
  return text;
}

std::vector<HiLowDef> DayEvents(const CTidalPort* port, int day, int month, int year) {
  std::vector<HiLowDef> out;
  if (!port) return out;
  const double start = DayOfYearToTimeValue(DateToDayOfYear(day, month, year), year, 0);
  for (const HiLowDef& e : port->GetHiLows()) {
    if (e.time >= start + 86400) break;
    if (e.time >= start) out.push_back(e);
    if (out.size() == 4) break;
  }
  return out;
}

void DrawPage(CDC* dc, const CRect& rect, int page, CTideEngine* engine, const CTidalPort* port,
              int year) {
  if (!port || page < 1 || page > kPages) return;
  // The page font shrinks when a time does not fit its box (never grows,
  // and never below 7 points).
  const CFont pageFont = dc->GetFont();
  {
    const int timeBox = (rect.Width() * 189 / 205) / 4 * 95 / 1000;
    const int needed = dc->GetTextExtent("0000").cx;
    const int smallest = -(kMinimumPointSize * dc->GetDeviceCaps(LOGPIXELSY) + 36) / 72;
    if (needed > 0 && timeBox > 2 && needed > timeBox - 2) {
      CFont f = pageFont;
      f.height = std::min(smallest, pageFont.height * (timeBox - 2) / needed);
      dc->SelectFont(f);
    }
  }
  CRect r = rect;
  const int W = r.Width();
  r.left += W * 8 / 205;
  r.right -= W * 8 / 205;
  r.top += W * 4 / 139;
  r.bottom -= W * 4 / 139;
  const int H = r.Height();
  const CRect header(r.left, r.top, r.right, r.top + H * 8 / 139);
  const CRect footer(r.left, r.bottom - H * 9 / 139, r.right, r.bottom);
  const CRect content(r.left, header.bottom, r.right, footer.top);

  // Header: title and location.
  const int titleHeight = header.Height() * 2 / 3;
  Text(dc, Upper(port->m_country + " \xE2\x80\x94 " + port->m_name),
       CRect(header.left, header.top, header.right, header.top + titleHeight), DT_CENTER, 2, 600);
  Text(dc,
       Format("LAT %s  LONG %s", FormatAngleEx(port->m_latitude, ANGLE_LATITUDE_DM, 0).c_str(),
              FormatAngleEx(port->m_longitude, ANGLE_LONGITUDE_DM, 0).c_str()),
       CRect(header.left, header.top + titleHeight, header.right, header.bottom), DT_CENTER, 1.2,
       600);

  // Table heading: zone, description, year.
  const CRect heading(content.left, content.top, content.right,
                      content.top + content.Height() * 4 / 147);
  const int q = heading.Width() / 4;
  const CRect zone(heading.left, heading.top, heading.left + q, heading.bottom);
  // The zone's text may run on towards the centred description; it is made
  // smaller (never under the smallest page font) rather than run into it.
  const std::string description = "TIMES AND HEIGHTS OF HIGH AND LOW WATERS";
  const std::string zoneText = PageZoneHeading(port->m_country, port->m_zone, page, year);
  {
    const int room =
        heading.Width() / 2 - dc->GetTextExtent(description).cx / 2 - dc->GetTextExtent("MM").cx;
    CFont bold = dc->GetFont();
    bold.weight = 700;
    const CFont previous = dc->SelectFont(bold);
    const int wide = dc->GetTextExtent(zoneText).cx;
    dc->SelectFont(previous);
    const int smallestHeight = -(kMinimumPointSize * dc->GetDeviceCaps(LOGPIXELSY) + 36) / 72;
    const double smallest =
        previous.height < 0 ? std::min(1.0, double(smallestHeight) / previous.height) : 1.0;
    const double factor =
        wide > std::max(room, q) ? std::max(smallest, double(std::max(room, q)) / wide) : 1.0;
    Text(dc, zoneText, CRect(zone.left, zone.top, zone.left + std::max(room, q), zone.bottom),
         DT_LEFT, factor, 700);
  }
  Text(dc, description, CRect(heading.left + q, heading.top, heading.left + 3 * q, heading.bottom),
       DT_CENTER);
  const CRect yearBox(heading.left + 3 * q, heading.top, heading.right, heading.bottom);
  const int yq = yearBox.Width() / 4;
  Text(dc, "YEAR", CRect(yearBox.left, yearBox.top, yearBox.left + 3 * yq, yearBox.bottom),
       DT_RIGHT);
  Text(dc, Format(" %d", year),
       CRect(yearBox.left + 3 * yq, yearBox.top, yearBox.right, yearBox.bottom), DT_CENTER, 1, 700);

  // Month columns.
  const CRect months(content.left, heading.bottom, content.right, content.bottom);
  const int cw = months.Width() / 4;
  for (int i = 0; i < 4; ++i)
    DrawMonth(dc,
              CRect(months.left + i * cw, months.top, months.left + (i + 1) * cw, months.bottom),
              4 * page - 3 + i, year, engine, port);

  // Footer: the page number.
  Text(dc, Format("%d", page),
       CRect(footer.left, footer.top + footer.Height() / 3, footer.right, footer.bottom),
       DT_CENTER);
  dc->SelectFont(pageFont);
}

}  // namespace tidetables
