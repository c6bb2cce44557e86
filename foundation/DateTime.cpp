/*
 * Converts between calendar dates, clock times, day-of-year pairs, a day count and a count of
 * seconds whose zero is 2 January 2000 00:00, and writes and reads these as text. Day of year plus
 * year is the middle form: dates become it through a month table, and the day number, weekday and
 * time value are computed from it with the leap days before the year. A format code of 16 stands
 * for the stored setting, which is kept between calls under a mutex and read again when the
 * profile revision moves. The last part waits for a given time while running the application's
 * message pump.
 */
#include "foundation/DateTime.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/UtcOffsetText.h"
#include "platform/core/EventLog.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr double kDay = 86400.0;

const char* const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

// Month lengths of a year. Every conversion builds its own table, so
// conversions for different years on different threads never disturb each other.
struct MonthTable {
  int length[12];
  int before[13];  // days before each month; [12] the days of the year
  int leap;
  explicit MonthTable(int year) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    leap = ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
    before[0] = 0;
    for (int m = 0; m < 12; ++m) {
      length[m] = kLengths[m] + (m == 1 ? leap : 0);
      before[m + 1] = before[m] + length[m];
    }
  }
};

// Leap days before the year on the scale of the formulas (C division).
long long LeapTerm(long long year) {
  // The year itself is left out, because its own 29 February lies inside it and is counted by the
  // day of year: 2000 gives 484, 2001 gives 485.
  long long y1 = year - 1;
  return y1 / 4 - y1 / 100 + y1 / 400;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record and object.

CDateTime::CDateTime() {
  // SetNow replaces only the DateTimeDef part, so Clear is the step that puts m_reserved to zero.
  Clear();
  SetNow();
}

void CDateTime::Clear() {
  // Assigning through the base reference overwrites just the inherited fields, which is why
  // m_reserved needs its own line.
  static_cast<DateTimeDef&>(*this) = DateTimeDef();
  m_reserved = 0;
}

DateTimeDef CDateTime::SetNow() {
  static_cast<DateTimeDef&>(*this) = GetLocalDateTime();
  return *this;
}

DateTimeDef UnixTimeToLocalDateTime(int64_t unixSeconds, int millisecond) {
  DateTimeDef dt;
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  // When the system cannot convert the time, the caller gets a default record, without the derived
  // fields being computed.
  if (!localtime_r(&t, &tm)) return dt;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
  dt.millisecond = millisecond;
  dt.day = tm.tm_mday;
  dt.month = tm.tm_mon + 1;
  dt.year = tm.tm_year + 1900;
  RecalcDateTimeFields(dt);
  return dt;
}

DateTimeDef GetLocalDateTime() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Nanoseconds are cut, not rounded, to milliseconds, so the value stays within 0 to 999 and
  // never has to carry into the second.
  return UnixTimeToLocalDateTime(static_cast<int64_t>(ts.tv_sec),
                                 static_cast<int>(ts.tv_nsec / 1000000));
}

// Derives the remaining fields from day, month, year and the clock parts; call it after changing
// any of those. The order matters: weekday and time value use the day of year, and the time value
// also uses the seconds of the day. An impossible date makes dayOfYear 0, and the other two then
// describe the day before 1 January.
void RecalcDateTimeFields(DateTimeDef& dt) {
  dt.leapYear = SetMonthTablesForYear(dt.year);
  dt.dayOfYear = DateToDayOfYear(dt.day, dt.month, dt.year);
  dt.dayOfWeek = GetDayOfWeek(dt.dayOfYear, dt.year);
  dt.secondsOfDay = TimeToSeconds(dt.hour, dt.minute, dt.second, dt.millisecond);
  dt.timeValue = DayOfYearToTimeValue(dt.dayOfYear, dt.year, dt.secondsOfDay);
}

// ---------------------------------------------------------------------------
// Current time.

double GetCurrentTimeValue() { return GetLocalDateTime().timeValue; }

double GetCurrentUTCTimeValue() {
  // 946771200: 2000-01-02 00:00:00 UTC in seconds since 1970.
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Time value zero is the same instant on the calendar as the constant, so a subtraction is
  // enough and no calendar conversion is needed. The fraction keeps the clock's nanoseconds as far
  // as a double can hold them, where GetCurrentTimeValue has whole milliseconds.
  return static_cast<double>(ts.tv_sec - 946771200) + ts.tv_nsec * 1e-9;
}

// Gives the zone name that applied at the given local time, not the one in force now, so a summer
// date can show the summer name in winter. Values that are not finite, lie beyond 1e11 seconds or
// fall in year 0 or earlier give an empty text.
std::string GetComputerClockName(double localTimeValue) {
  if (!std::isfinite(localTimeValue) || std::fabs(localTimeValue) > 1e11) return std::string();
  int dayOfYear = 0, year = 0, day = 0;
  double seconds = 0;
  TimeValueToDayOfYear(localTimeValue, &dayOfYear, &year, &seconds);
  if (year <= 0) return std::string();
  const int month = DayOfYearToDate(dayOfYear, year, &day);
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // The whole time of day goes in as seconds, up to 86399; mktime carries it into hours and
  // minutes.
  tm.tm_sec = static_cast<int>(seconds);
  // A negative flag lets mktime decide from the zone's rules whether summer time applies.
  tm.tm_isdst = -1;
  tzset();
  if (mktime(&tm) == static_cast<time_t>(-1)) return std::string();
  const std::string abbreviation = tm.tm_zone ? tm.tm_zone : "";
  // Some zones have only a numeric abbreviation such as "+03"; these are written as an offset
  // instead, so 19800 seconds ahead becomes "UTC+05:30".
  const bool named = !abbreviation.empty() && abbreviation[0] != '+' && abbreviation[0] != '-';
  if (named) return abbreviation;
  return FormatUtcOffsetText(std::llround(tm.tm_gmtoff / 60.0));
}

std::string FormatUtcOffsetText(long long aheadMinutes) {
  if (aheadMinutes == 0) return "UTC";
  // The sign is written separately, so the division must work on the magnitude: -570 gives
  // "UTC-09:30", while dividing the negative number would put a second minus before the minutes.
  const long long a = aheadMinutes < 0 ? -aheadMinutes : aheadMinutes;
  return Format("UTC%c%02lld:%02lld", aheadMinutes < 0 ? '-' : '+', a / 60, a % 60);
}

double GetTimeOfDayNow() { return GetLocalDateTime().secondsOfDay; }

int GetDayOfYearNow(int* year) {
  // The clock is read once, so that day and year belong together even when the call falls on
  // midnight at New Year.
  DateTimeDef dt = GetLocalDateTime();
  if (year) *year = dt.year;
  return dt.dayOfYear;
}

// ---------------------------------------------------------------------------
// Conversions.

int SetMonthTablesForYear(int year) { return MonthTable(year).leap; }

int GetDaysInYear(int year) { return 365 + SetMonthTablesForYear(year); }

int GetDaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return MonthTable(year).length[month - 1];
}

// Returns 0 for a month or day that does not exist, which is never a valid result since 1 January
// is 1. For 1 March it gives 61 in 2024 (60 days before March) and 60 in 2023.
int DateToDayOfYear(int day, int month, int year) {
  if (month < 1 || month > 12) return 0;
  MonthTable t(year);
  if (day < 1 || day > t.length[month - 1]) return 0;
  return t.before[month - 1] + day;
}

int DayOfYearToDate(int dayOfYear, int year, int* day) {
  MonthTable t(year);
  int month = 1;
  // Month lengths are taken off until the rest fits: day 61 of 2024 leaves 30 after January and 1
  // after February, so 1 March. Zero or a negative day stays in January unchanged, and day 366 of
  // 2023 comes out as 32 December.
  int rest = dayOfYear;
  // A day beyond the year's end stays in December.
  while (month < 12 && rest > t.length[month - 1]) {
    rest -= t.length[month - 1];
    ++month;
  }
  if (day) *day = rest;
  return month;
}

int DateToDayNumber(int day, int month, int year) {
  return DayOfYearToDayNumber(DateToDayOfYear(day, month, year), year);
}

int DayOfYearToDayNumber(int dayOfYear, int year) {
  long long y = year;
  // The constant puts zero on 2 January 2000, the same day as time value zero: 730000 + 2 + 484 -
  // 730486 = 0. The two scales must keep this common origin.
  return static_cast<int>(365 * y + dayOfYear + LeapTerm(y) - 730486);
}

int GetDayOfWeek(int dayOfYear, int year) {
  long long y = year;
  // The constant is chosen so that the remainder is 0 on a Monday, giving 1 for Monday to 7 for
  // Sunday. 1 January 2000 gives 5, hence 6, a Saturday.
  long long n = 365 * y + dayOfYear + LeapTerm(y) - 730480;
  long long r = n % 7;
  // The C remainder takes the sign of the dividend, so days before the origin need lifting back
  // into 0 to 6.
  if (r < 0) r += 7;
  return static_cast<int>(1 + r);
}

double TimeToSeconds(int hour, int minute, int second, int millisecond) {
  // Each part keeps its own sign, so a negative time needs all its parts negative: -1 hour and -30
  // minutes make -5400. Ranges are not checked.
  return hour * 3600.0 + minute * 60.0 + second + millisecond * 0.001;
}

void SplitSecondsOfDay(double seconds, int* hour, int* minute, int* second, int* millisecond) {
  // fmod keeps the value inside one day, so every conversion below is in range.
  double x = std::isfinite(seconds) ? std::fmod(seconds, kDay) : 0.0;
  // Cutting toward zero gives every part of a negative time the same sign or zero: -1800 splits
  // into 0, -30, 0, 0, as FormatTimeParts and TimeToSeconds expect.
  long long n = static_cast<long long>(x);  // toward zero
  double frac = x - static_cast<double>(n);
  // A tiny allowance, so that 0.123 s, held as 0.12299999..., shows 123 ms.
  int ms = static_cast<int>(frac * 1000.0 + (frac < 0 ? -1e-6 : 1e-6));
  // A fraction within the allowance of a whole second is that second.
  if (ms >= 1000 || ms <= -1000) {
    n += ms > 0 ? 1 : -1;
    ms = 0;
    // A carry that reaches a full day wraps to 0, so hour 24 never comes out.
    if (n >= static_cast<long long>(kDay) || n <= -static_cast<long long>(kDay)) n = 0;
  }
  if (hour) *hour = static_cast<int>(n / 3600);
  if (minute) *minute = static_cast<int>((n % 3600) / 60);
  if (second) *second = static_cast<int>(n % 60);
  if (millisecond) *millisecond = ms;
}

double DayOfYearToTimeValue(int dayOfYear, int year, double secondsOfDay) {
  long long y = year;
  // Days are counted in 64 bits from 2 January 2000: for 1 January 2000 the sum is (484 - 485) + 0
  // + 0 = -1, so its time value is -86400.
  long long days = (LeapTerm(y) - 485) + (y - 2000) * 365 + (dayOfYear - 1);
  return static_cast<double>(days) * kDay + secondsOfDay;
}

int TimeValueToDayOfYear(double timeValue, int* dayOfYear, int* year, double* secondsOfDay) {
  // Beyond about a million years either way there is no calendar to give.
  if (!std::isfinite(timeValue) || std::fabs(timeValue) > 3.0e13) {
    if (dayOfYear) *dayOfYear = 0;
    if (year) *year = 0;
    if (secondsOfDay) *secondsOfDay = 0;
    return 0;
  }
  // First guess with years of 365 days, which leap days can put off by some years; the two loops
  // then settle on the year whose start is at or before the value and whose successor starts after
  // it. 31 December 2004 is day 1825, so the guess is 2005, which starts at day 1826, and the
  // first loop steps back to 2004.
  int y = 2000 - static_cast<int>(-timeValue / (365.0 * kDay));
  while (DayOfYearToTimeValue(1, y, 0) > timeValue) --y;
  while (DayOfYearToTimeValue(1, y + 1, 0) <= timeValue) ++y;
  double r = timeValue - DayOfYearToTimeValue(1, y, 0);
  // Floor division works because r cannot be negative here; time value 0 leaves r = 86400 in 2000
  // and so gives day 2.
  int d = static_cast<int>(r / kDay) + 1;
  if (dayOfYear) *dayOfYear = d;
  if (year) *year = y;
  if (secondsOfDay) *secondsOfDay = r - (d - 1) * kDay;
  return d;
}

// ---------------------------------------------------------------------------
// Texts.

namespace {
// The formats are asked for with every time shown (the status bar's UTC
// time at every fix): each is kept as last read until the profile changes.
struct KeptFormat {
  std::mutex lock;
  bool known = false;
  uint64_t revision = 0;
  int value = 1;
  bool noted = false;  // the refused value below was named in the event log
  int refused = 0;
};

// The stored format when it is one of the table's codes (the time codes with
// or without the no-colons bit), else the default 1; a refused value is named
// once in the event log while it stays stored.
int KeptClockFormat(KeptFormat& kept, const char* entry, bool (*takes)(int)) {
  // The revision is taken before the read: a change while reading makes the
  // next call read again.
  const uint64_t revision = ProfileRevision();
  // Held through the read and the report, so that threads asking together read the setting once
  // and do not log the same value twice.
  std::lock_guard<std::mutex> g(kept.lock);
  if (!kept.known || kept.revision != revision) {
    const int stored = GetProfileInt("Clock", entry, 1);
    kept.value = takes(stored) ? stored : 1;
    // A refused value is logged again only when it differs from the last one named, or when a
    // valid value was read in between. A stored date code of 3 is named once, although other
    // profile changes cause further reads.
    if (kept.value != stored && !(kept.noted && kept.refused == stored)) {
      ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                     Format("The setting \"%s\" of \"Clock\" holds %d, not a format of the "
                            "list; it is not used.",
                            entry, stored));
      kept.noted = true;
      kept.refused = stored;
    } else if (kept.value == stored) {
      kept.noted = false;
    }
    kept.revision = revision;
    kept.known = true;
  }
  return kept.value;
}

// Code 16 must stay out of both lists: it asks for the stored format, and the formatting functions
// resolve it only once, so a stored 16 would give empty texts.
bool IsClockDateFormat(int code) { return code == 0 || code == 1 || code == 2 || code == 4; }
// Clearing the no-colons bit first accepts 0, 1, 2 and 4, 5, 6; negative numbers remain negative
// and are refused.
bool IsClockTimeFormat(int code) { return (code & ~4) >= 0 && (code & ~4) <= 2; }
}  // namespace

// Each getter has its own static record, since the kept value and the logged refusal belong to one
// setting.
int GetClockDateFormat() {
  static KeptFormat kept;
  return KeptClockFormat(kept, "Date", IsClockDateFormat);
}

int GetClockTimeFormat() {
  static KeptFormat kept;
  return KeptClockFormat(kept, "Time", IsClockTimeFormat);
}

std::string FormatDate(int day, int month, int year, int dateCode) {
  if (dateCode == 16) dateCode = GetClockDateFormat();
  switch (dateCode) {
    case 0:
      return Format("%02d/%02d/%d", day, month, year);
    case 1:
      // The month is an index into the name table here, so it must be checked; the numeric formats
      // print whatever they are given.
      if (month < 1 || month > 12) return std::string();
      return Format("%02d %s %d", day, kMonthShort[month - 1], year);
    case 2:
      if (month < 1 || month > 12) return std::string();
      return Format("%02d %s %d", day, kMonthLong[month - 1], year);
    case 4:
      return Format("%02d\\%02d\\%d", month, day, year);
    default:
      return std::string();
  }
}

std::string FormatDayOfYear(int dayOfYear, int year, int dateCode) {
  int day = 0;
  int month = DayOfYearToDate(dayOfYear, year, &day);
  return FormatDate(day, month, year, dateCode);
}

namespace {
void CopyToBuffer(const std::string& s, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return;
  // Longer text is cut to leave room for the terminator, so the buffer always ends in a zero byte.
  size_t n = s.size() < bufferSize - 1 ? s.size() : bufferSize - 1;
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
}
}  // namespace

void FormatDayOfYearToBuffer(int dayOfYear, int year, char* buffer, int dateCode,
                             size_t bufferSize) {
  CopyToBuffer(FormatDayOfYear(dayOfYear, year, dateCode), buffer, bufferSize);
}

std::string FormatTimeParts(int hour, int minute, int second, int millisecond, int timeCode) {
  if (timeCode == 16) timeCode = GetClockTimeFormat();
  // Bit 4 drops the colons and the rest selects the parts shown, so it is read before being masked
  // off: code 5 is format 1 without colons, "123045 ".
  const bool noColons = (timeCode & 4) != 0;
  timeCode &= ~4;
  // One negative part is enough for a single leading minus, because the hour may be 0: 0 hours and
  // -30 minutes in format 0 give "-00:30".
  const bool negative = hour < 0 || minute < 0 || second < 0 || millisecond < 0;
  // Magnitudes in 64 bits: the magnitude of INT_MIN does not fit an int.
  const long long h = std::llabs(static_cast<long long>(hour));
  const long long m = std::llabs(static_cast<long long>(minute));
  const long long s = std::llabs(static_cast<long long>(second));
  const long long ms = std::llabs(static_cast<long long>(millisecond));
  std::string out;
  switch (timeCode) {
    case 0:
      out = noColons ? Format("%02lld%02lld", h, m) : Format("%02lld:%02lld", h, m);
      break;
    case 1:
      out = noColons ? Format("%02lld%02lld%02lld ", h, m, s)
                     : Format("%02lld:%02lld:%02lld ", h, m, s);
      break;
    case 2:
      out = noColons ? Format("%02lld%02lld%02lld.%03lld ", h, m, s, ms)
                     : Format("%02lld:%02lld:%02lld.%03lld ", h, m, s, ms);
      break;
    default:
      return std::string();
  }
  return negative ? "-" + out : out;
}

std::string FormatTimeValue(double seconds, int timeCode) {
  int h = 0, m = 0, s = 0, ms = 0;
  SplitSecondsOfDay(seconds, &h, &m, &s, &ms);
  return FormatTimeParts(h, m, s, ms, timeCode);
}

void FormatTimeValueToBuffer(double seconds, char* buffer, int timeCode, size_t bufferSize) {
  CopyToBuffer(FormatTimeValue(seconds, timeCode), buffer, bufferSize);
}

// Reads what FormatTimeParts writes, with or without colons, and needs at least one number;
// missing parts are 0. On failure it returns 0 and leaves the outputs untouched. Parts are not
// checked against clock ranges.
int ParseTimeText(const char* text, int* hour, int* minute, int* second, int* millisecond) {
  if (!text) return 0;
  // A leading minus (as FormatTimeParts writes it) makes the whole time
  // negative, every part with it, not just the hours.
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (negative) ++text;
  int parts[4] = {0, 0, 0, 0};
  int n;
  // Without a colon the digits are taken in pairs, so "0930" is 9 hours 30 minutes; with one, any
  // run of non-digits separates the parts.
  if (std::strchr(text, ':'))
    n = std::sscanf(text, "%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d", &parts[0], &parts[1], &parts[2],
                    &parts[3]);
  else
    n = std::sscanf(text, "%2d%2d%2d%*[^0-9]%d", &parts[0], &parts[1], &parts[2], &parts[3]);
  if (n < 1) return 0;
  if (negative)
    for (int& part : parts) part = -std::abs(part);
  if (hour) *hour = parts[0];
  if (minute) *minute = parts[1];
  if (second) *second = parts[2];
  if (millisecond) *millisecond = parts[3];
  return 1;
}

double TimeTextToSeconds(const char* text) {
  int h = 0, m = 0, s = 0, ms = 0;
  // Unreadable text counts as 0 seconds, the same as midnight, and CompareTimeTexts therefore
  // treats the two as equal.
  if (!ParseTimeText(text, &h, &m, &s, &ms)) return 0.0;
  return TimeToSeconds(h, m, s, ms);
}

int ParseDateText(int* day, int* month, int* year, const char* text, int dateCode) {
  if (!text) return 0;
  if (dateCode == 16) dateCode = GetClockDateFormat();
  int d = 0;
  int y = 0;
  char word[20] = {0};
  // Day, month word, year; else month word, day, year. The word is read with
  // a bounded width.
  if (std::sscanf(text, "%d%*[^0-9a-zA-Z]%19[0-9a-zA-Z]%*[^0-9]%d", &d, word, &y) != 3) {
    // The first attempt may have filled the word before failing, so it is emptied before the
    // second order is tried.
    word[0] = 0;
    if (std::sscanf(text, "%19[0-9a-zA-Z]%*[^0-9]%d%*[^0-9a-zA-Z]%d", word, &d, &y) != 3) return 0;
  }
  int m = 0;
  if (std::isalpha(static_cast<unsigned char>(word[0]))) {
    for (int i = 0; i < 12; ++i) {
      // Only the first three letters count, in either case, so "Mar" and "March" both match; a
      // shorter word matches no month.
      if (std::strlen(word) >= 3 && text::EqualsNoCase(std::string_view(word, 3), kMonthShort[i])) {
        m = i + 1;
        break;
      }
    }
    if (m == 0) return 0;
  } else {
    m = std::atoi(word);
    // The first pattern reads the first number as the day, but format 4 puts the month first:
    // "03\05\2024" arrives as d = 3, m = 5 and is swapped to 5 March.
    if (dateCode == 4) std::swap(m, d);
  }
  if (m < 1 || m > 12) return 0;
  // Two-digit years belong to this century: 24 becomes 2024 and 99 becomes 2099.
  if (y < 100) y += 2000;
  if (day) *day = d;
  if (month) *month = m;
  if (year) *year = y;
  return 1;
}

int DateTextToDayOfYear(int* dayOfYear, int* year, const char* text, int dateCode) {
  int d = 0, m = 0, y = 0;
  if (!ParseDateText(&d, &m, &y, text, dateCode)) return 0;
  // The parser checks the month but not the day, so "31 Feb 2024" still returns 1 here, with day
  // of year 0.
  if (dayOfYear) *dayOfYear = DateToDayOfYear(d, m, y);
  if (year) *year = y;
  return 1;
}

int CompareDayOfYear(int dayOfYear1, int year1, int dayOfYear2, int year2) {
  if (year1 != year2) return year1 > year2 ? 1 : -1;
  if (dayOfYear1 != dayOfYear2) return dayOfYear1 > dayOfYear2 ? 1 : -1;
  return 0;
}

int CompareDateTexts(const char* text1, const char* text2, int dateCode) {
  int d1 = 0, y1 = 0, d2 = 0, y2 = 0;
  bool ok1 = DateTextToDayOfYear(&d1, &y1, text1, dateCode) != 0;
  bool ok2 = DateTextToDayOfYear(&d2, &y2, text2, dateCode) != 0;
  // A readable date ranks after an unreadable one, and two unreadable dates count as equal.
  if (!ok1 || !ok2) return ok1 == ok2 ? 0 : (ok1 ? 1 : -1);
  return CompareDayOfYear(d1, y1, d2, y2);
}

int CompareTimeTexts(const char* text1, const char* text2) {
  double a = TimeTextToSeconds(text1);
  double b = TimeTextToSeconds(text2);
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

// ---------------------------------------------------------------------------
// Waiting.

void SetMessagePumpFunction(MessagePumpFunction pump) { SetMessagePump(pump); }

void WaitPumpingMessages(double seconds) {
  using Clock = std::chrono::steady_clock;
  // A steady clock keeps the length of the wait independent of changes to the system time.
  const auto start = Clock::now();
  const auto target =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                  std::isfinite(seconds) && seconds > 0 ? seconds : 0.0));
  for (;;) {
    // Fetched and run on each pass before the time is checked, so a changed pump takes effect
    // during the wait and a wait of 0 seconds still pumps once.
    MessagePumpFunction pump = GetMessagePump();
    if (pump && !pump()) break;  // the application is quitting
    auto now = Clock::now();
    if (now >= target) break;
    // With a pump the sleep is cut into 5 ms pieces to keep messages moving; without one the whole
    // remaining time is slept at once.
    auto slice = pump ? std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(5))
                      : target - now;
    std::this_thread::sleep_for(std::min(slice, target - now));
  }
}
