// Display zones: UTC, the computer's zone (from the C library's rules, TZ set
// by the tests) and the port's zone, with daylight saving Off, On and Auto.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/SettingsStore.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {

void TideZoneSetZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

double At(const CTideEngine& e, int day, double hours) {
  int doy = 0, year = 0;
  TimeValueToDayOfYear(e.GetPeriodStart(), &doy, &year);
  return DayOfYearToTimeValue(day, year, hours * 3600);
}

}  // namespace

TEST(TideZone, LocalAutoTakesTheOffsetOfTheMomentConverted) {
  TideZoneSetZone("Europe/London");
  CTideEngine e;
  e.SetTimeZoneMode(TZ_MODE_LOCAL);
  e.SetDaylightSavingMode(DST_MODE_AUTO);
  ASSERT_EQ(e.GetDaylightSavingMode(), DST_MODE_AUTO);
  const double january = At(e, 15, 12);
  const double july = At(e, 196, 12);
  e.SetTimeUTC(january);
  EXPECT_EQ(e.GetLocalBias(), 0);
  EXPECT_EQ(e.GetTimeZoneText(), "GMT");
  EXPECT_EQ(e.GetTimeDisplay(), january);
  e.SetTimeUTC(july);
  EXPECT_EQ(e.GetLocalBias(), -3600);
  EXPECT_EQ(e.GetTimeZoneText(), "BST");
  EXPECT_EQ(e.GetTimeDisplay(), july + 3600);
  // Every time converted with its own offset, whatever the current time.
  EXPECT_EQ(e.UTCToDisplay(january), january);
  EXPECT_EQ(e.UTCToDisplay(july), july + 3600);
  EXPECT_EQ(e.DisplayToUTC(july + 3600), july);
  EXPECT_EQ(e.DisplayToUTC(january), january);
  e.SetTimeDisplay(july + 7200);
  EXPECT_EQ(e.GetTimeUTC(), july + 3600);
}

TEST(TideZone, LocalOffAndOnUseTheStandardAndDaylightForms) {
  TideZoneSetZone("Europe/London");
  CTideEngine e;
  e.SetTimeZoneMode(TZ_MODE_LOCAL);
  e.SetDaylightSavingMode(DST_MODE_OFF);
  e.SetTimeUTC(At(e, 196, 12));
  EXPECT_EQ(e.GetLocalBias(), 0);
  EXPECT_EQ(e.GetTimeZoneText(), "GMT");
  e.SetDaylightSavingMode(DST_MODE_ON);
  e.SetTimeUTC(At(e, 15, 12));
  EXPECT_EQ(e.GetLocalBias(), -3600);
  EXPECT_EQ(e.GetTimeZoneText(), "BST");
  EXPECT_EQ(e.UTCToDisplay(At(e, 15, 12)), At(e, 15, 13));
  // A zone west of Greenwich without daylight saving.
  TideZoneSetZone("America/Phoenix");
  e.SetDaylightSavingMode(DST_MODE_AUTO);
  EXPECT_EQ(e.GetLocalBias(), 7 * 3600);
  EXPECT_EQ(e.GetTimeZoneText(), "MST");
}

TEST(TideZone, PortZoneWithDaylightSaving) {
  auto p = Port("0001");
  p.zone = -100;
  const int year = 2010;
  Write("Ports", year, Ports({p, Port("0002")}));
  CTideEngine e;
  e.SetYear(year);
  e.SetTimeZoneMode(TZ_MODE_PORT);
  e.SetDaylightSavingMode(DST_MODE_ON);
  const double noon = DayOfYearToTimeValue(100, year, 12 * 3600);
  e.SetTimeUTC(noon);
  EXPECT_EQ(e.GetTimeDisplay(), DayOfYearToTimeValue(100, year, 14 * 3600));
  EXPECT_EQ(e.GetTimeZoneText(), "UTC+02:00 (with 1 hr DST)");
  EXPECT_EQ(e.DisplayToUTC(e.GetTimeDisplay()), noon);
  e.SetDaylightSavingMode(DST_MODE_OFF);
  e.SelectPort(0);
  EXPECT_EQ(e.GetTimeZoneText(), "UTC+01:00");
  e.SelectPort(1);
  EXPECT_EQ(e.GetTimeZoneText(), "UTC");
  EXPECT_EQ(e.UTCToDisplay(noon), noon);
}

// Port mode with Auto keeps each port's clock by its own zone rules,
// whatever the computer's zone: Newport (USA, UTC-05:00) on summer time in
// July, Lord Howe Island half an hour ahead in its summer, Morocco an hour
// back for Ramadan (a clock change, not summer time), and a port whose
// rules are not known on its standard time, saying so.
TEST(TideZone, PortAutoKeepsThePortsOwnClock) {
  const int year = 2026;
  struct Place {
    const char* number;
    const char* country;
    int zone;  // as the port file holds it
  } places[] = {{"0001", "USA", 500},
                {"0002", "Australia", -1030},
                {"0003", "Morocco", -100},
                {"0004", "Australia", -1000}};
  std::vector<tidewriter::PortRecord> ports;
  for (const Place& place : places) {
    auto p = Port(place.number);
    p.country = place.country;
    p.zone = place.zone;
    ports.push_back(p);
  }
  Write("Ports", year, Ports(ports));
  const auto utc = [year](int day, int month, double hours) {
    return DayOfYearToTimeValue(DateToDayOfYear(day, month, year), year, hours * 3600);
  };
  const struct {
    int port;
    double utc;      // the moment
    double display;  // the port's clock then
    std::string text;
  } cases[] = {
      {0, utc(15, 7, 12), utc(15, 7, 8), "UTC-04:00 (summer time)"},
      {0, utc(15, 1, 12), utc(15, 1, 7), "UTC-05:00"},
      {1, utc(15, 1, 12), utc(15, 1, 23), "UTC+11:00 (summer time)"},
      {1, utc(15, 7, 12), utc(15, 7, 22.5), "UTC+10:30"},
      {2, utc(1, 3, 12), utc(1, 3, 12), "UTC (clock change)"},
      {2, utc(15, 7, 12), utc(15, 7, 13), "UTC+01:00"},
      {3, utc(15, 1, 12), utc(15, 1, 22), "UTC+10:00 (summer time not known)"},
  };
  for (const char* tz : {"UTC", "America/New_York", "Australia/Sydney"}) {
    TideZoneSetZone(tz);
    CTideEngine e;
    e.SetYear(year);
    e.SetTimeZoneMode(TZ_MODE_PORT);
    e.SetDaylightSavingMode(DST_MODE_AUTO);
    ASSERT_EQ(e.GetDaylightSavingMode(), DST_MODE_AUTO);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tz) + " " + c.text);
      ASSERT_NE(e.SelectPort(c.port), nullptr);
      e.SetTimeUTC(c.utc);
      EXPECT_EQ(e.GetTimeDisplay(), c.display);
      EXPECT_EQ(e.GetTimeZoneText(), c.text);
      EXPECT_EQ(e.DisplayToUTC(c.display), c.utc);
    }
    // Across Newport's spring change (8 March, 02:00 standard time): each
    // moment with its own clock, both ways.
    ASSERT_NE(e.SelectPort(0), nullptr);
    for (double hours : {6.0, 6.5, 7.0, 7.5, 8.0}) {
      SCOPED_TRACE(hours);
      const double moment = utc(8, 3, hours);
      const double shown = e.UTCToDisplay(moment);
      EXPECT_EQ(shown, moment - 5 * 3600 + (hours >= 7 ? 3600 : 0));
      EXPECT_EQ(e.DisplayToUTC(shown), moment);
    }
  }
  TideZoneSetZone("UTC");
}

TEST(TideZone, ModesRestrictDaylightSaving) {
  struct {
    int from, dst, to, expect;
  } cases[] = {
      {TZ_MODE_LOCAL, DST_MODE_AUTO, TZ_MODE_PORT, DST_MODE_AUTO},
      {TZ_MODE_PORT, DST_MODE_AUTO, TZ_MODE_UTC, DST_MODE_OFF},
      {TZ_MODE_LOCAL, DST_MODE_ON, TZ_MODE_PORT, DST_MODE_ON},
      {TZ_MODE_LOCAL, DST_MODE_ON, TZ_MODE_UTC, DST_MODE_OFF},
      {TZ_MODE_PORT, DST_MODE_ON, TZ_MODE_UTC, DST_MODE_OFF},
      {TZ_MODE_PORT, DST_MODE_ON, TZ_MODE_LOCAL, DST_MODE_ON},
  };
  for (const auto& c : cases) {
    CTideEngine e;
    e.SetTimeZoneMode(c.from);
    e.SetDaylightSavingMode(c.dst);
    e.SetTimeZoneMode(c.to);
    EXPECT_EQ(e.GetDaylightSavingMode(), c.expect) << c.from << " " << c.dst << " " << c.to;
  }
  CTideEngine e;
  e.SetDaylightSavingMode(DST_MODE_ON);  // UTC mode: Off whatever is asked
  EXPECT_EQ(e.GetDaylightSavingMode(), DST_MODE_OFF);
  EXPECT_EQ(e.GetTimeZoneText(), "UTC");
}

TEST(TideZone, TimesStayWithinTheYear) {
  CTideEngine e;
  e.SetTimeDisplay(e.GetPeriodStart() - 3600);
  EXPECT_EQ(e.GetTimeUTC(), e.GetPeriodStart());
  e.SetTimeUTC(e.GetPeriodEnd() + 86400);
  EXPECT_EQ(e.GetTimeUTC(), e.GetPeriodEnd());
  // The engine starts on the UTC clock.
  CTideEngine now;
  EXPECT_NEAR(now.GetTimeUTC(), GetCurrentUTCTimeValue(), 5);
}

TEST(TideZone, SettingsAreReadAndSaved) {
  {
    CTideEngine e;
    EXPECT_EQ(e.GetTimeZoneMode(), TZ_MODE_UTC);  // defaults
    EXPECT_FALSE(e.GetDisplayPorts());
    e.SetTimeZoneMode(TZ_MODE_LOCAL);
    e.SetDaylightSavingMode(DST_MODE_ON);
    e.SaveTimeZoneSettings();
    e.ToggleDisplayPorts();
  }
  CTideEngine e;
  EXPECT_EQ(e.GetTimeZoneMode(), TZ_MODE_LOCAL);
  EXPECT_EQ(e.GetDaylightSavingMode(), DST_MODE_ON);
  EXPECT_TRUE(e.GetDisplayPorts());
  CSettingsStore store;
  CSettingsStore::WriteString("Tides", "DaylightSavingMode", "Sometimes");
  CTideEngine other;
  EXPECT_EQ(other.GetDaylightSavingMode(), DST_MODE_AUTO);  // any other text
  CSettingsStore::WriteString("Tides", "TimeZoneMode", "Nowhere");
  CTideEngine third;
  EXPECT_EQ(third.GetTimeZoneMode(), TZ_MODE_UTC);
  EXPECT_EQ(third.GetDaylightSavingMode(), DST_MODE_OFF);
}

// The clocks over a stretch of time, found to the second the law changes
// them, and the length of the day a clock shows: 23 hours when it goes
// forward, 25 when it goes back, 23 1/2 and 24 1/2 at Lord Howe Island; in
// Local mode the computer's own changes (London: 29 March and 25 October
// 2026, 01:00 UTC).
TEST(TideZone, ClocksChangeAtTheMomentTheRulesSay) {
  const int year = 2026;
  std::vector<tidewriter::PortRecord> ports;
  for (auto [country, zone] : {std::pair<const char*, int>{"USA", 500}, {"Australia", -1030}}) {
    auto p = Port(country);
    p.country = country;
    p.zone = zone;
    ports.push_back(p);
  }
  Write("Ports", year, Ports(ports));
  const auto utc = [year](int day, int month, double hours) {
    return DayOfYearToTimeValue(DateToDayOfYear(day, month, year), year, hours * 3600);
  };
  TideZoneSetZone("Europe/London");
  const struct {
    int zone, port;
    int day, month;
    double change;  // UTC hours of the change on the day before or of it
    int changeDay;
    int before, after;  // offsets, minutes
    double hours;       // the day's length
  } cases[] = {
      {TZ_MODE_PORT, 0, 8, 3, 7, 8, -300, -240, 23},
      {TZ_MODE_PORT, 0, 1, 11, 6, 1, -240, -300, 25},
      {TZ_MODE_PORT, 1, 4, 10, 15.5, 3, 630, 660, 23.5},
      {TZ_MODE_PORT, 1, 5, 4, 15, 4, 660, 630, 24.5},
      {TZ_MODE_LOCAL, 0, 29, 3, 1, 29, 0, 60, 23},
      {TZ_MODE_LOCAL, 0, 25, 10, 1, 25, 60, 0, 25},
  };
  CTideEngine e;
  e.SetYear(year);
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d %02d/%02d", c.zone, c.day, c.month));
    e.SetTimeZoneMode(c.zone);
    e.SetDaylightSavingMode(DST_MODE_AUTO);
    ASSERT_NE(e.SelectPort(c.port), nullptr);
    double from = 0, to = 0;
    e.DayShown(DateToDayOfYear(c.day, c.month, year), year, &from, &to);
    EXPECT_EQ(from, utc(c.day, c.month, 0) - c.before * 60);
    EXPECT_EQ(to - from, c.hours * 3600);
    const std::vector<TideClockSpanDef> spans = e.ClocksBetween(from, to);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].from, from);
    EXPECT_EQ(spans[0].to, utc(c.changeDay, c.month, c.change));
    EXPECT_EQ(spans[1].from, spans[0].to);
    EXPECT_EQ(spans[1].to, to);
    EXPECT_EQ(spans[0].clock.offset, c.before * 60);
    EXPECT_EQ(spans[1].clock.offset, c.after * 60);
    // The moment before the change is on the old clock, the change's own on
    // the new one, and the day's last second still on the day.
    EXPECT_EQ(e.ClockAt(spans[0].to - 1).offset, c.before * 60);
    EXPECT_EQ(e.ClockAt(spans[0].to).offset, c.after * 60);
    EXPECT_EQ(e.UTCToDisplay(to - 1), utc(c.day, c.month, 24) - 1);
    EXPECT_EQ(e.UTCToDisplay(to), utc(c.day, c.month, 24));
  }
  // A day without a change is one stretch of 24 hours.
  e.SetTimeZoneMode(TZ_MODE_PORT);
  ASSERT_NE(e.SelectPort(0), nullptr);
  double from = 0, to = 0;
  e.DayShown(DateToDayOfYear(15, 7, year), year, &from, &to);
  EXPECT_EQ(from, utc(15, 7, 4));
  EXPECT_EQ(to, utc(16, 7, 4));
  EXPECT_EQ(e.ClocksBetween(from, to).size(), 1u);
  EXPECT_EQ(e.ClocksText(from, to), "UTC-04:00 (summer time)");
  TideZoneSetZone("UTC");
}
