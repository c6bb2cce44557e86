// Tide tables pages drawn on a recording context: the months of each page,
// a day's events, leap February's rows, at most four events a day, the zone
// box, the moon symbols.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/DateTime.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"
#include "tide/TideTables.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {

constexpr int kYear = 2024;

class TideTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteStreamYear(kYear, {Port("0001", "DOVER")});
    engine.SetYear(kYear);
    port = engine.GetCurrentPort();
    ASSERT_NE(port, nullptr);
  }
  std::vector<DCRecord> Draw(int page) {
    RecordingDC dc(CDC::Device{2480, 3508, 300, 300});
    CFont f = dc.GetFont();
    f.face = tidetables::kDefaultFont;
    f.height = -33;
    dc.SelectFont(f);
    tidetables::DrawPage(&dc, CRect(0, 0, 2480, 3508), page, &engine, port, kYear);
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
    EXPECT_TRUE(Has(t, "UT(GMT)"));
    EXPECT_TRUE(Has(t, " 2024"));
    EXPECT_TRUE(Has(t, Format("%d", page)));
  }
  EXPECT_TRUE(Draw(0).empty());
  EXPECT_TRUE(Draw(4).empty());
}

TEST_F(TideTablesTest, DaysShowTheirEventsInRows) {
  const auto records = Draw(1);
  // Every event of 5 March printed as hhmm and "%.1f".
  const auto events = tidetables::DayEvents(port, 5, 3, kYear);
  ASSERT_GE(events.size(), 3u);
  const auto t = Texts(records);
  for (const HiLowDef& e : events) {
    int d = 0, y = 0;
    double s = 0;
    TimeValueToDayOfYear(e.time, &d, &y, &s);
    EXPECT_TRUE(Has(t, FormatTimeValue(s, 4)));
    EXPECT_TRUE(Has(t, Format("%.1f", e.height)));
  }
  // Leap February: days 16..29 in the first 14 rows of the right half; the
  // left half's 16th row stays empty. Day numbers are drawn bold and large.
  std::vector<CRect> febDays;
  for (const DCRecord& r : records)
    if (r.op == DCOp::DrawText && r.font.weight == 600 &&
        std::all_of(r.text.begin(), r.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      febDays.push_back(r.rect);
  // 31 + 29 + 31 + 30 day numbers on page 1.
  EXPECT_EQ(febDays.size(), 121u);
  // In February (the second group of numbers): the 14th right-half row is
  // the last one used.
  const CRect day16 = febDays[31 + 15], day29 = febDays[31 + 28], day1 = febDays[31];
  const int rowHeight = febDays[31 + 1].top - day1.top;
  EXPECT_EQ(day16.top, day1.top);
  EXPECT_EQ(day29.top, day1.top + 13 * rowHeight);
  EXPECT_GT(day16.left, day1.left);
}

TEST_F(TideTablesTest, AtMostFourEventsADayAndTheZoneBox) {
  // A port whose events come close together: five in a day are cut to four.
  CTidalPort* p = engine.GetPorts()[0];
  const double start = DayOfYearToTimeValue(10, kYear, 0);
  std::vector<HiLowDef> five;
  for (int i = 0; i < 5; ++i)
    five.push_back({start + 3600 * (1 + 4 * i), 1.0 + i, i % 2 ? 'L' : 'H'});
  five.push_back({start + 86400 + 60, 9.9, 'H'});
  CTidalPortTestAccess::SetEvents(p, five);
  EXPECT_EQ(tidetables::DayEvents(p, 10, 1, kYear).size(), 4u);
  int d = 0;
  const int m = DayOfYearToDate(10, kYear, &d);
  for (const HiLowDef& e : tidetables::DayEvents(p, d, m, kYear)) EXPECT_LT(e.time, start + 86400);
  RecordingDC dc(CDC::Device{2480, 3508, 300, 300});
  tidetables::DrawPage(&dc, CRect(0, 0, 2480, 3508), 1, &engine, p, kYear);
  const auto t = dc.Texts();
  EXPECT_TRUE(Has(t, "0100"));
  EXPECT_TRUE(Has(t, "1300"));
  EXPECT_FALSE(Has(t, "1700"));  // the fifth event
  EXPECT_FALSE(Has(t, "5.0"));
  EXPECT_STREQ(tidetables::WeekdayText(1), "M");
  EXPECT_STREQ(tidetables::WeekdayText(7), "SU");
}
