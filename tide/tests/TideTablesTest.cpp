// Tide tables pages drawn on a recording context: the months of each page,
// a day's events, leap February's rows, at most four events a day, the zone
// box, the moon symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "foundation/DateTime.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"
#include "tide/TideTables.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {

constexpr int kTideTablesYear = 2024;

void SetZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

class TideTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables follow the port's own zone rules whatever the computer's
    // zone; the tests choose it to show that.
    SetZone("UTC");
    WriteStreamYear(kTideTablesYear, {Port("0001", "DOVER")});
    engine.SetYear(kTideTablesYear);
    port = engine.GetCurrentPort();
    ASSERT_NE(port, nullptr);
  }
  std::vector<DCRecord> Draw(int page) {
    RecordingDC dc(CDC::Device{2480, 3508, 300, 300});
    CFont f = dc.GetFont();
    f.face = tidetables::kDefaultFont;
    f.height = -33;
    dc.SelectFont(f);
    tidetables::DrawPage(&dc, CRect(0, 0, 2480, 3508), page, &engine, port, kTideTablesYear);
    return dc.Records();
  }
  static std::vector<std::string> Texts(const std::vector<DCRecord>& r) {
    std::vector<std::string> t;
    for (const DCRecord& d : r)
      if (d.op == DCOp::DrawText) t.push_back(d.text);
    return t;
  }
  static bool Has(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  CTideEngine engine;
  const CTidalPort* port = nullptr;
};

}  // namespace

TEST_F(TideTablesTest, PagesHoldFourMonthsEach) {
  const char* months[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                            "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  for (int page = 1; page <= 3; ++page) {
    const auto t = Texts(Draw(page));
    for (int m = 0; m < 12; ++m) EXPECT_EQ(Has(t, months[m]), m / 4 == page - 1) << page << m;
    EXPECT_TRUE(Has(t, "ENGLAND \xE2\x80\x94 DOVER"));
    // Dover keeps British summer time, on a computer on UTC too.
    const std::string zone =
        tidetables::PageZoneHeading(port->m_country, port->m_zone, page, kTideTablesYear);
    EXPECT_EQ(
        zone.rfind("Times: UTC (local standard time); add 1 h for summer time (UTC+01:00)", 0), 0u)
        << zone;
    EXPECT_TRUE(Has(t, zone));
    EXPECT_TRUE(Has(t, " 2024"));
    EXPECT_TRUE(Has(t, Format("%d", page)));
  }
  EXPECT_TRUE(Draw(0).empty());
  EXPECT_TRUE(Draw(4).empty());
}

// The heading says which clock the times are on, with the sign as a reader
// of UTC offsets expects it: a port whose clocks are behind UTC reads
// "UTC-..." (its zone is the hours added to its time to give UTC). Standard
// time is said so: "(local)" alone left the reader to guess whether summer
// time was allowed for.
TEST(TideTablesZone, HeadingGivesTheZoneWithItsSign) {
  const struct {
    double zone;  // seconds, UTC = port time + zone
    const char* heading;
  } cases[] = {
      {0, "Times: UTC"},
      {5 * 3600, "Times: UTC-05:00 (local standard time)"},
      {-3600, "Times: UTC+01:00 (local standard time)"},
      {-(5 * 3600 + 1800), "Times: UTC+05:30 (local standard time)"},
      {9 * 3600 + 1800, "Times: UTC-09:30 (local standard time)"},
  };
  for (const auto& c : cases) EXPECT_EQ(tidetables::ZoneHeading(c.zone), c.heading) << c.zone;
}

TEST_F(TideTablesTest, DaysShowTheirEventsInRows) {
  const auto records = Draw(1);
  // Every event of 5 March printed as hhmm and "%.1f".
  const auto events = tidetables::DayEvents(port, 5, 3, kTideTablesYear);
  ASSERT_GE(events.size(), 3u);
  const auto t = Texts(records);
  for (const HiLowDef& e : events) {
    int d = 0, y = 0;
    double s = 0;
    TimeValueToDayOfYear(e.time, &d, &y, &s);
    EXPECT_TRUE(Has(t, FormatTimeValue(s, 4)));
    EXPECT_TRUE(Has(t, Format("%.1f", e.height)));
  }
  // A day a row: leap February's 29 days one under the other, in one column.
  // Day numbers are drawn bold.
  std::vector<CRect> days;
  for (const DCRecord& r : records)
    if (r.op == DCOp::DrawText && r.font.weight == 600 && !r.text.empty() &&
        std::all_of(r.text.begin(), r.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      days.push_back(r.rect);
  // 31 + 29 + 31 + 30 day numbers on page 1.
  ASSERT_EQ(days.size(), 121u);
  const CRect day1 = days[31], day2 = days[32], day29 = days[31 + 28];
  const int rowHeight = day2.top - day1.top;
  EXPECT_GT(rowHeight, 0);
  EXPECT_EQ(day29.top, day1.top + 28 * rowHeight);
  EXPECT_EQ(day29.left, day1.left);
  EXPECT_GT(day1.left, days[0].left);  // February is the second column
}

TEST_F(TideTablesTest, TimesHeightsAndTheMoonHaveColumnsOfTheirOwn) {
  // A day with four events and a moon phase: every time, height, weekday
  // and the symbol in boxes that do not overlap, left to right.
  CTidalPort* p = engine.GetPorts()[0];
  int moonDay = 0, moonMonth = 0;
  for (int m = 1; m <= 4 && !moonDay; ++m)
    for (int d = 1; d <= 28 && !moonDay; ++d)
      if (engine.GetMoonPhase(d, m, kTideTablesYear) >= 1 &&
          engine.GetMoonPhase(d, m, kTideTablesYear) <= 4) {
        moonDay = d;
        moonMonth = m;
      }
  ASSERT_NE(moonDay, 0);
  const double start = DayOfYearToTimeValue(DateToDayOfYear(moonDay, moonMonth, kTideTablesYear),
                                            kTideTablesYear, 0);
  std::vector<HiLowDef> four;
  for (int i = 0; i < 4; ++i)
    four.push_back({start + 3600 * (1 + 5 * i), i % 2 ? -0.04 : 11.26, i % 2 ? 'L' : 'H'});
  CTidalPortTestAccess::SetEvents(p, four);
  RecordingDC dc(CDC::Device{3508, 2480, 300, 300});  // A4 across at 300 dpi
  CFont f = dc.GetFont();
  f.face = tidetables::kDefaultFont;
  f.height = -33;
  dc.SelectFont(f);
  tidetables::DrawPage(&dc, CRect(0, 0, 3508, 2480), 1, &engine, p, kTideTablesYear);
  // The day's row: the texts at the height of its bold day number.
  const std::string dayText = Format("%d", moonDay);
  std::vector<DCRecord> row;
  int rowTop = -1;
  int column = 0;
  for (const DCRecord& r : dc.Records())
    if (r.op == DCOp::DrawText && r.font.weight == 600 && r.text == dayText &&
        column++ == moonMonth - 1)
      rowTop = r.rect.top;
  ASSERT_NE(rowTop, -1);
  CRect moon(0, 0, 0, 0);
  for (const DCRecord& r : dc.Records()) {
    if (r.op == DCOp::DrawText && r.rect.top == rowTop) row.push_back(r);
    if (r.op == DCOp::Ellipse && r.rect.top >= rowTop && r.rect.bottom <= rowTop + 200 &&
        moon.Width() == 0)
      moon = r.rect;
  }
  std::vector<DCRecord> mine;
  const int left = [&] {
    for (const DCRecord& r : row)
      if (r.text == dayText && r.font.weight == 600) return r.rect.left;
    return 0;
  }();
  for (const DCRecord& r : row)
    if (r.rect.left >= left && r.rect.left < left + 3508 / 4 - 50) mine.push_back(r);
  std::sort(mine.begin(), mine.end(),
            [](const DCRecord& a, const DCRecord& b) { return a.rect.left < b.rect.left; });
  // The day's ten texts come first; the next month's column follows.
  ASSERT_GE(mine.size(), 10u);
  mine.resize(10);
  std::vector<std::string> texts;
  for (const DCRecord& r : mine) texts.push_back(r.text);
  EXPECT_EQ(texts[0], dayText);
  EXPECT_EQ(texts[2], "0100");
  EXPECT_EQ(texts[3], "11.3");
  EXPECT_EQ(texts[5], "0.0");  // -0.04 m has no sign
  for (size_t i = 1; i < mine.size(); ++i)
    EXPECT_LE(mine[i - 1].rect.right, mine[i].rect.left) << texts[i - 1] << " / " << texts[i];
  // The moon symbol between the weekday and the first time.
  ASSERT_GT(moon.Width(), 0);
  EXPECT_GE(moon.left, mine[1].rect.right);
  EXPECT_LE(moon.right, mine[2].rect.left);
  EXPECT_EQ(tidetables::HeightText(-0.04), "0.0");
  EXPECT_EQ(tidetables::HeightText(-0.06), "-0.1");
}

TEST_F(TideTablesTest, AtMostFourEventsADayAndTheZoneBox) {
  // A port whose events come close together: five in a day are cut to four.
  CTidalPort* p = engine.GetPorts()[0];
  const double start = DayOfYearToTimeValue(10, kTideTablesYear, 0);
  std::vector<HiLowDef> five;
  for (int i = 0; i < 5; ++i)
    five.push_back({start + 3600 * (1 + 4 * i), 1.0 + i, i % 2 ? 'L' : 'H'});
  five.push_back({start + 86400 + 60, 9.9, 'H'});
  CTidalPortTestAccess::SetEvents(p, five);
  EXPECT_EQ(tidetables::DayEvents(p, 10, 1, kTideTablesYear).size(), 4u);
  int d = 0;
  const int m = DayOfYearToDate(10, kTideTablesYear, &d);
  for (const HiLowDef& e : tidetables::DayEvents(p, d, m, kTideTablesYear))
    EXPECT_LT(e.time, start + 86400);
  RecordingDC dc(CDC::Device{2480, 3508, 300, 300});
  tidetables::DrawPage(&dc, CRect(0, 0, 2480, 3508), 1, &engine, p, kTideTablesYear);
  const auto t = dc.Texts();
  EXPECT_TRUE(Has(t, "0100"));
  EXPECT_TRUE(Has(t, "1300"));
  EXPECT_FALSE(Has(t, "1700"));  // the fifth event
  EXPECT_FALSE(Has(t, "5.0"));
  EXPECT_STREQ(tidetables::WeekdayText(1), "M");
  EXPECT_STREQ(tidetables::WeekdayText(7), "SU");
}

// Each page names the standard time its times are in and, for its days on
// summer time, what to add and when, by the port's own rules (those of its
// country's zone of its standard time) wherever the computer is; a port
// whose rules are not known says so on every page; a change that is not
// summer time is a clock change. 2024: New York changes on 10 March and 3
// November, London and Dublin on 31 March and 27 October, Auckland on 7
// April and 29 September, Lord Howe Island on 7 April and 6 October.
TEST(TideTablesZone, EachPageNamesTheClockOfItsDays) {
  const std::string notKnown = std::string("; ") + tidetables::kSummerTimeNotKnown;
  const struct {
    const char* country;
    double zone;
    int page;
    std::string heading;
  } cases[] = {
      {"USA", 5 * 3600, 1,
       "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) from 10 Mar"},
      {"USA", 5 * 3600, 2,
       "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00)"},
      {"USA", 5 * 3600, 3,
       "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) to 2 Nov"},
      {"England", 0, 1,
       "Times: UTC (local standard time); add 1 h for summer time (UTC+01:00) from 31 Mar"},
      {"England", 0, 3,
       "Times: UTC (local standard time); add 1 h for summer time (UTC+01:00) to 26 Oct"},
      {"Ireland", 0, 2, "Times: UTC (local standard time); add 1 h for summer time (UTC+01:00)"},
      // A southern summer: the end of one and the start of the next.
      {"New Zealand", -12 * 3600, 1,
       "Times: UTC+12:00 (local standard time); add 1 h for summer time (UTC+13:00) to 6 Apr"},
      {"New Zealand", -12 * 3600, 2, "Times: UTC+12:00 (local standard time)"},
      {"New Zealand", -12 * 3600, 3,
       "Times: UTC+12:00 (local standard time); add 1 h for summer time (UTC+13:00) from 29 Sep"},
      // Lord Howe Island alone keeps UTC+10:30, and half an hour of summer.
      {"Australia", -10.5 * 3600, 1,
       "Times: UTC+10:30 (local standard time); add 30 min for summer time (UTC+11:00) to 6 Apr"},
      {"Australia", -10.5 * 3600, 3,
       "Times: UTC+10:30 (local standard time); add 30 min for summer time (UTC+11:00) from 6 "
       "Oct"},
      // Morocco goes back an hour for Ramadan (10 March to 13 April 2024),
      // and a port on UTC there is an hour behind the clock all year else:
      // neither is summer time.
      {"Morocco", -3600, 1,
       "Times: UTC+01:00 (local standard time); subtract 1 h for clock change (UTC) from 10 Mar "
       "to 13 Apr"},
      {"Morocco", -3600, 2, "Times: UTC+01:00 (local standard time)"},
      {"Morocco", 0, 1,
       "Times: UTC (local standard time); add 1 h for clock change (UTC+01:00) to 9 Mar; add 1 h "
       "for clock change (UTC+01:00) from 14 Apr"},
      // Zones without summer time.
      {"Japan", -9 * 3600, 2, "Times: UTC+09:00 (local standard time)"},
      {"Iceland", 0, 2, "Times: UTC"},
      // Not known: a country of several rules at that time, a zone that is
      // not the country's, a country not in the table.
      {"USA", 7 * 3600, 2, "Times: UTC-07:00 (local standard time)" + notKnown},
      {"Australia", -10 * 3600, 1, "Times: UTC+10:00 (local standard time)" + notKnown},
      {"England", 5 * 3600, 2, "Times: UTC-05:00 (local standard time)" + notKnown},
      {"Atlantis", 0, 3, "Times: UTC" + notKnown},
  };
  for (const char* tz : {"UTC", "Europe/London", "America/New_York", "Australia/Sydney"}) {
    SetZone(tz);
    for (const auto& c : cases)
      EXPECT_EQ(tidetables::PageZoneHeading(c.country, c.zone, c.page, kTideTablesYear), c.heading)
          << tz << ": " << c.country << " page " << c.page;
  }
  SetZone("UTC");
}

// In summer too the times stay on standard time (a day runs from midnight
// standard time); the heading says what to add.
TEST_F(TideTablesTest, SummerPagesKeepStandardTimeAndSayWhatToAdd) {
  SetZone("Europe/London");
  CTidalPort* p = engine.GetPorts()[0];
  p->m_country = "USA";
  p->m_zone = 5 * 3600;
  auto at = [](int day, int month, double hours) {
    return DayOfYearToTimeValue(DateToDayOfYear(day, month, kTideTablesYear), kTideTablesYear,
                                hours * 3600);
  };
  // Standard times: 10 March 01:30 (before the change at 02:00) and 02:30
  // (after it), 15 July 12:00 and 23:30 (00:30 on the 16th by the summer
  // clock, but printed on the 15th), 15 January 12:00.
  CTidalPortTestAccess::SetEvents(p, {{at(15, 1, 12), 1.1, 'H'},
                                      {at(10, 3, 1.5), 1.2, 'H'},
                                      {at(10, 3, 2.5), 1.3, 'L'},
                                      {at(15, 7, 12), 1.4, 'H'},
                                      {at(15, 7, 23.5), 1.5, 'L'}});
  struct Case {
    int day, month;
    std::vector<double> clockHours;
  };
  for (const Case& c :
       {Case{15, 1, {12}}, Case{10, 3, {1.5, 2.5}}, Case{15, 7, {12, 23.5}}, Case{16, 7, {}}}) {
    std::vector<double> hours;
    for (const HiLowDef& e : tidetables::DayEvents(p, c.day, c.month, kTideTablesYear))
      hours.push_back((e.time - at(c.day, c.month, 0)) / 3600);
    EXPECT_EQ(hours, c.clockHours) << c.day << "/" << c.month;
  }
  RecordingDC dc(CDC::Device{3508, 2480, 300, 300});
  tidetables::DrawPage(&dc, CRect(0, 0, 3508, 2480), 2, &engine, p, kTideTablesYear);
  const auto t = dc.Texts();
  EXPECT_TRUE(
      Has(t, "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00)"));
  EXPECT_TRUE(Has(t, "1200"));
  EXPECT_TRUE(Has(t, "2330"));
  EXPECT_FALSE(Has(t, "1300"));
  EXPECT_FALSE(Has(t, "0030"));
}
