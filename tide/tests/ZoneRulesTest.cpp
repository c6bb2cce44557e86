// A place's clock rules read from the time zone database without the
// process's zone: the database's zones against the C library's reading of
// them, zone files zic writes (slim and fat), POSIX rules alone, damaged
// files and names refused, and the zones of the ports' countries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CountryNames.h"
#include "platform/core/FileIO.h"
#include "testsupport/TestEnv.h"
#include "tide/ZoneRules.h"

namespace {

// Seconds since 1970 of a UTC date and time.
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

// The offset the C library gives at a moment under a TZ setting (the
// tests' peer: its own reading of the same files and rules).
int CLibraryOffset(const std::string& tz, int64_t t) {
  setenv("TZ", tz.c_str(), 1);
  tzset();
  const time_t tt = static_cast<time_t>(t);
  struct tm tm {};
  localtime_r(&tt, &tm);
  return static_cast<int>(tm.tm_gmtoff);
}

// Compares with the C library hourly through 2024-2027 and six-hourly from
// 1975 to 2060; returns the number of moments that differ (reported).
int CompareWithCLibrary(const CZoneRules& rules, const std::string& tz) {
  int differ = 0;
  auto check = [&](int64_t t) {
    const int expected = CLibraryOffset(tz, t);
    if (rules.OffsetAt(t) != expected && ++differ <= 5)
      ADD_FAILURE() << tz << " at " << t << ": " << rules.OffsetAt(t) << " against " << expected;
  };
  for (int64_t t = Utc(2024, 1, 1); t < Utc(2028, 1, 1); t += 3600) check(t);
  for (int64_t t = Utc(1975, 1, 1); t < Utc(2060, 1, 1); t += 6 * 3600 + 60) check(t);
  return differ;
}

std::string Zic() {
  for (const char* p : {"/usr/sbin/zic", "/usr/bin/zic", "/sbin/zic"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

}  // namespace

TEST(ZoneRules, DatabaseZonesAgreeWithTheCLibrary) {
  // Northern and southern summers, a summer of half an hour, zones off the
  // hour, changes at negative local hours (Nuuk), summer as the standard
  // (Dublin) and a zone that changes for Ramadan (Casablanca).
  for (const char* zone : {"America/New_York", "Europe/London", "Europe/Dublin", "Pacific/Auckland",
                           "America/Nuuk", "Africa/Casablanca", "Australia/Lord_Howe",
                           "America/St_Johns", "Asia/Tehran", "Pacific/Chatham", "Asia/Tokyo"}) {
    CZoneRules rules;
    std::string error;
    ASSERT_TRUE(rules.Load(zone, &error)) << error;
    EXPECT_EQ(CompareWithCLibrary(rules, zone), 0) << zone;
  }
  // The process's zone plays no part.
  CZoneRules london;
  ASSERT_TRUE(london.Load("Europe/London"));
  for (const char* tz : {"UTC", "America/New_York", "Asia/Tokyo"}) {
    setenv("TZ", tz, 1);
    tzset();
    EXPECT_EQ(london.OffsetAt(Utc(2026, 7, 1, 12)), 3600) << tz;
    EXPECT_EQ(london.OffsetAt(Utc(2026, 1, 1, 12)), 0) << tz;
  }
}

// Zone files zic writes from a source of our own: slim (the closing rule
// carries the later years) and fat (changes listed to 2037), read from a
// database folder named by TZDIR.
TEST(ZoneRules, ReadsTheFilesZicWrites) {
  const std::string zic = Zic();
  if (zic.empty()) GTEST_SKIP() << "zic is not installed";
  const std::string dir = testenv::MakeDir("zones");
  std::ofstream(dir + "test.zi") << "Rule EU 1981 max - Mar lastSun 1:00u 1:00 S\n"
                                    "Rule EU 1996 max - Oct lastSun 1:00u 0 -\n"
                                    "Zone Test/North -2:00 EU -02/-01\n"
                                    "Rule SX 2000 max - Oct Sun>=1 2:00s 1:00 S\n"
                                    "Rule SX 2000 max - Apr Sun>=1 3:00s 0 -\n"
                                    "Zone Test/South 10:30 SX +1030/+1130\n";
  for (const char* form : {"slim", "fat"}) {
    SCOPED_TRACE(form);
    const std::string out = dir + form;
    ASSERT_EQ(std::system((zic + " -b " + form + " -d '" + out + "' '" + dir + "test.zi'").c_str()),
              0);
    setenv("TZDIR", out.c_str(), 1);
    CZoneRules north, south;
    std::string error;
    ASSERT_TRUE(north.Load("Test/North", &error)) << error;
    ASSERT_TRUE(south.Load("Test/South", &error)) << error;
    // Summer at 01:00 UTC, -1:00 of the local day.
    EXPECT_EQ(north.OffsetAt(Utc(2024, 3, 31, 0, 59, 59)), -7200);
    EXPECT_EQ(north.OffsetAt(Utc(2024, 3, 31, 1)), -3600);
    EXPECT_EQ(north.OffsetAt(Utc(2045, 10, 29, 0, 59, 59)), -3600);
    EXPECT_EQ(north.OffsetAt(Utc(2045, 10, 29, 1)), -7200);
    // Southern summer across the new year, half an hour.
    EXPECT_EQ(south.OffsetAt(Utc(2050, 1, 1)), 41400);
    EXPECT_EQ(south.OffsetAt(Utc(2050, 7, 1)), 37800);
    EXPECT_EQ(CompareWithCLibrary(north, out + "/Test/North"), 0);
    EXPECT_EQ(CompareWithCLibrary(south, out + "/Test/South"), 0);
  }
}

// POSIX rules alone: the moments of change, at the second.
TEST(ZoneRules, PosixRules) {
  const struct {
    const char* rule;
    int64_t at;
    int offset;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 6, 59, 59), -18000},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 7), -14400},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 11, 3, 5, 59, 59), -14400},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 11, 3, 6), -18000},
      {"EST5EDT", Utc(2024, 3, 10, 7), -14400},  // no dates: the United States'
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2024, 3, 31, 0, 59, 59), -7200},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2024, 3, 31, 1), -3600},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2024, 10, 27, 0, 59, 59), -3600},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2024, 10, 27, 1), -7200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 1, 1), 46800},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 4, 6, 13, 59, 59), 46800},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 4, 6, 14), 43200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 9, 28, 13, 59, 59), 43200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 9, 28, 14), 46800},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Utc(2024, 12, 31, 23), 46800},
      // Summer as the standard: winter is the "summer" of the rule.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", Utc(2024, 3, 31, 0, 59, 59), 0},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", Utc(2024, 3, 31, 1), 3600},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", Utc(2024, 10, 27, 0, 59, 59), 3600},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", Utc(2024, 10, 27, 1), 0},
      {"JST-9", Utc(2024, 7, 1), 32400},
      {"<+0330>-3:30", Utc(2024, 7, 1), 12600},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2024, 7, 1), 37800},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2024, 1, 1), 39600},
      // Summer all year.
      {"EST5EDT4,0/0,J365/25", Utc(2024, 1, 1), -14400},
      {"EST5EDT4,0/0,J365/25", Utc(2024, 7, 1), -14400},
      {"EST5EDT4,0/0,J365/25", Utc(2024, 12, 31, 23), -14400},
      // Julian days skip 29 February, zero-based days count it.
      {"XST3XDT,J60/0,J300/0", Utc(2024, 3, 1, 2, 59, 59), -10800},
      {"XST3XDT,J60/0,J300/0", Utc(2024, 3, 1, 3), -7200},
      {"XST3XDT,59/0,299/0", Utc(2024, 2, 29, 2, 59, 59), -10800},
      {"XST3XDT,59/0,299/0", Utc(2024, 2, 29, 3), -7200},
      // A time past the day's end: 02:00 of the Monday.
      {"XST3XDT,M3.2.0/26,M11.1.0", Utc(2024, 3, 11, 4, 59, 59), -10800},
      {"XST3XDT,M3.2.0/26,M11.1.0", Utc(2024, 3, 11, 5), -7200},
  };
  for (const auto& c : cases) {
    CZoneRules rules;
    std::string error;
    ASSERT_TRUE(rules.ParseRule(c.rule, &error)) << c.rule << ": " << error;
    EXPECT_EQ(rules.OffsetAt(c.at), c.offset) << c.rule << " at " << c.at;
  }
  for (const char* bad : {"", "EST", "5EST", "<>5", "EST25", "EST5EDT,M13.1.0,M11.1.0",
                          "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,M3.2.0",
                          "EST5EDT,M3.2.0,M11.1.0x", "EST5EDT,J0,J300", "EST5EDT,366,300"}) {
    CZoneRules rules;
    std::string error;
    EXPECT_FALSE(rules.ParseRule(bad, &error)) << bad;
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << bad << ": " << error;
    EXPECT_FALSE(rules.IsLoaded());
  }
}

// A damaged zone file or a name outside the database is refused with a
// reason; nothing is read past the file's end.
TEST(ZoneRules, RefusesDamagedFilesAndNames) {
  std::vector<uint8_t> good;
  ASSERT_TRUE(ReadWholeFile("/usr/share/zoneinfo/America/New_York", &good));
  CZoneRules rules;
  ASSERT_TRUE(rules.ParseFile(good));
  // Every shorter file.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    std::string error;
    EXPECT_FALSE(rules.ParseFile(cut, &error)) << n;
    EXPECT_FALSE(error.empty());
  }
  // Fields of the second (64-bit) header and block.
  auto count = [&](size_t at) {
    return size_t(good[at]) << 24 | size_t(good[at + 1]) << 16 | size_t(good[at + 2]) << 8 |
           good[at + 3];
  };
  ASSERT_GE(good[4], '2');  // version 2 or later: a second header and block
  const size_t v1 =
      44 + count(32) * 5 + count(36) * 6 + count(40) + count(28) * 8 + count(24) + count(20);
  const size_t changes = count(v1 + 32);
  ASSERT_GT(changes, 2u);
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  const size_t times = v1 + 44, indices = times + changes * 8;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } damaged[] = {
      {"magic", patched(0, {'T', 'Z', 'i', 'x'})},
      {"second magic", patched(v1, {'X'})},
      {"no types", patched(v1 + 36, {0, 0, 0, 0})},
      {"huge change count", patched(v1 + 32, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"huge character count", patched(v1 + 40, {0x7F, 0xFF, 0xFF, 0xFF})},
      {"type out of range", patched(indices + 1, {0xFF})},
      {"changes out of order", patched(times + 8, {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
      {"offset out of range", patched(indices + changes, {0x7F, 0xFF, 0xFF, 0xFF})},
      {"closing rule", patched(good.size() - 5, {'?'})},
  };
  for (const auto& d : damaged) {
    std::string error;
    EXPECT_FALSE(rules.ParseFile(d.bytes, &error)) << d.what;
    EXPECT_NE(error.find("Not a time zone file"), std::string::npos) << d.what << ": " << error;
  }
  for (const char* name : {"", "/etc/localtime", "../../etc/passwd", "America/../../etc/passwd",
                           "America//New_York", "America/", "America/New York"}) {
    std::string error;
    EXPECT_FALSE(rules.Load(name, &error)) << name;
    EXPECT_NE(error.find("is not the name of a time zone"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(rules.Load("Atlantis/Nowhere", &error));
  EXPECT_NE(error.find("Atlantis/Nowhere is not in the time zone database"), std::string::npos)
      << error;
  EXPECT_FALSE(rules.IsLoaded());
}

// A port's zone by its country and standard time, only where the country's
// zones of that time keep one rule.
TEST(PortZone, CountryAndStandardTimeNameTheZone) {
  const struct {
    const char* country;
    double zone;  // seconds, UTC = port time + zone
    const char* name;
  } cases[] = {
      {"USA", 5 * 3600, "America/New_York"},
      {" usa ", 5 * 3600, "America/New_York"},
      {"England", 0, "Europe/London"},
      {"Ireland", 0, "Europe/Dublin"},
      {"Netherlands", -3600, "Europe/Amsterdam"},  // a region: its country's zone
      {"Alaska (North)", 9 * 3600, "America/Anchorage"},
      {"Spain", 0, "Atlantic/Canary"},
      {"Canada", 3.5 * 3600, "America/St_Johns"},
      {"Australia", -10 * 3600, ""},  // Sydney and Brisbane keep different summers
      {"Australia", -10.5 * 3600, "Australia/Lord_Howe"},
      {"USA", 7 * 3600, ""},      // so do Denver and Phoenix
      {"England", 5 * 3600, ""},  // not a zone of the country
      {"Atlantis", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PortZoneName(c.country, c.zone), c.name) << c.country << " " << c.zone;
  // Every zone the table names is in the database and keeps that standard
  // time in 2026.
  int named = 0;
  for (int flag = 1; flag <= kFlagCountryCount; ++flag)
    for (int quarters = -12 * 4; quarters <= 14 * 4; ++quarters) {
      const double zone = -quarters * 900.0;
      const std::string name = PortZoneName(kFlagCountryNames[flag], zone);
      if (name.empty()) continue;
      ++named;
      CZoneRules rules;
      std::string error;
      ASSERT_TRUE(rules.Load(name, &error)) << error;
      bool standard = false;
      for (int64_t t = Utc(2026, 1, 1, 12); t < Utc(2027, 1, 1) && !standard; t += 86400)
        standard = rules.OffsetAt(t) == -zone;
      EXPECT_TRUE(standard) << kFlagCountryNames[flag] << " " << name;
    }
  EXPECT_GT(named, 100);
}
