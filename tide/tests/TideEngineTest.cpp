// Heights, mean level by the moon's phase, curves with their high and low
// waters, and port selection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {

constexpr int kTideEngineYear = 2010;
constexpr double kRad = 0.017453292519943;

// The height by the textbook sum for a day of SteadyFactors records (factor
// 1, angles advancing by the given daily change).
double ExpectedHeight(const tidewriter::PortRecord& p, int day, double seconds, double meanLevel) {
  const double hours = seconds / 3600.0;
  struct C {
    double a0, daily, g, h;
  };
  auto norm = [](double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
  };
  const C c[4] = {{10, 695.6, p.gM2, p.hM2},
                  {20, 720.0, p.gS2, p.hS2},
                  {30, 360.9856, p.gK1, p.hK1},
                  {40, 334.6329, p.gO1, p.hO1}};
  double x = 0, y = 0, ko = 0;
  for (int i = 0; i < 4; ++i) {
    const double a = norm(c[i].a0 - c[i].daily * (day - 1)) + c[i].g - hours * c[i].daily / 24.0;
    if (i < 2) {
      x += c[i].h * std::cos(a * kRad);
      y += c[i].h * std::sin(a * kRad);
    } else {
      ko += c[i].h * std::cos(a * kRad);
    }
  }
  const double r = std::hypot(x, y);
  const double phase = std::atan2(y, x);
  return meanLevel + x + ko + p.F4 * r * r * std::cos(2 * phase + p.f4 * kRad) +
         p.F6 * r * r * r * std::cos(3 * phase + p.f6 * kRad);
}

class TideEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("TAF", kTideEngineYear, SteadyFactors(366));
    // Springs (New and Full Moon) on 10 Jan, 25 Jan, 9 Feb ... every 15 days.
    std::vector<std::vector<uint8_t>> moon;
    for (int k = 0; k < 24; k += 2) {
      int nd = 0, fd = 0;
      const int nm = DayOfYearToDate(10 + 15 * k, kTideEngineYear, &nd);
      const int fm = DayOfYearToDate(25 + 15 * k, kTideEngineYear, &fd);
      MoonPhaseDef m{};
      m.phase[0] = {kTideEngineYear, nm, nd, 6, 0};
      m.phase[2] = {kTideEngineYear, fm, fd, 6, 0};
      moon.push_back(tidewriter::EncodeMoonRecord(m));
    }
    Write("MOON", kTideEngineYear, moon);
  }
};

}  // namespace

TEST_F(TideEngineTest, HeightFollowsTheHarmonicSum) {
  auto p = Port("0001");
  p.F4 = 0.05;
  p.f4 = 30;
  p.F6 = 0.01;
  p.f6 = 250;
  Write("Ports", kTideEngineYear, Ports({p}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  CTidalPort* port = engine.SelectPort(0);
  ASSERT_NE(port, nullptr);
  for (int day : {1, 45, 200, 365})
    for (double s : {0.0, 3600.0 * 7.25, 86399.0})
      EXPECT_NEAR(engine.GetHeight(day, kTideEngineYear, s, port), ExpectedHeight(p, day, s, p.z0),
                  1e-9)
          << day << " " << s;
  // Another year, day 0 and no port have no height.
  EXPECT_EQ(engine.GetHeight(10, kTideEngineYear + 1, 0, port), DBL_MAX);
  EXPECT_EQ(engine.GetHeight(0, kTideEngineYear, 0, port), DBL_MAX);
  EXPECT_EQ(engine.GetHeight(10, kTideEngineYear, 0, nullptr), DBL_MAX);
}

TEST_F(TideEngineTest, WithoutSemidiurnalAmplitudesShallowWaterVanishes) {
  auto p = Port("0001");
  p.hM2 = p.hS2 = 0;
  p.F4 = 0.5;
  p.F6 = 0.5;
  Write("Ports", kTideEngineYear, Ports({p}));
  const double seasonal[13] = {0.25, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Write("Seasonal", kTideEngineYear, {tidewriter::EncodeSeasonalRecord("0001", "0001", seasonal)});
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  CTidalPort* port = engine.SelectPort(0);
  // ML + K + O + Sm, February's seasonal value on day 40.
  EXPECT_NEAR(engine.GetHeight(40, kTideEngineYear, 5000, port),
              ExpectedHeight(p, 40, 5000, p.z0) + 0.5, 1e-9);
}

TEST_F(TideEngineTest, ZeroFactorGivesZero) {
  Write("TAF", kTideEngineYear, SteadyFactors(366, 0.0));
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  EXPECT_EQ(engine.GetHeight(20, kTideEngineYear, 0, engine.SelectPort(0)), 0.0);
}

TEST_F(TideEngineTest, DaysFromMoonPhase) {
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  // Springs on days 10, 25, 40 ...: 3 after and 12 before gives +3, 10 after
  // and 5 before -5; 7 after and 8 before +7, 8 after and 7 before -7.
  EXPECT_EQ(engine.GetDaysFromMoonPhase(13, kTideEngineYear), 3);
  EXPECT_EQ(engine.GetDaysFromMoonPhase(20, kTideEngineYear), -5);
  EXPECT_EQ(engine.GetDaysFromMoonPhase(25, kTideEngineYear), 0);
  EXPECT_EQ(engine.GetDaysFromMoonPhase(32, kTideEngineYear), 7);
  EXPECT_EQ(engine.GetDaysFromMoonPhase(33, kTideEngineYear), -7);
  // Before the year's first spring date: from the previous year's MOON file
  // when there is one, else half a synodic month before.
  EXPECT_EQ(engine.GetDaysFromMoonPhase(2, kTideEngineYear), 7);  // 10 - 14.765: day -5, 7 after
  EXPECT_EQ(engine.GetDaysFromMoonPhase(5, kTideEngineYear), -5);
  MoonPhaseDef m{};
  m.phase[0] = {kTideEngineYear - 1, 12, 30, 0, 0};  // 30 December: day 1 is 2 days after
  m.phase[2] = {kTideEngineYear - 1, 12, 30, 0, 0};
  Write("MOON", kTideEngineYear - 1, {tidewriter::EncodeMoonRecord(m)});
  CTideEngine other;
  other.SetYear(kTideEngineYear);
  EXPECT_EQ(other.GetDaysFromMoonPhase(1, kTideEngineYear), 2);
  EXPECT_EQ(other.GetDaysFromMoonPhase(7, kTideEngineYear), -3);
}

TEST_F(TideEngineTest, TableVIMeanLevelFollowsSprings) {
  auto with = Port("0001");
  auto without = Port("0002");
  Write("Ports", kTideEngineYear, Ports({with, without}));
  const double levels[8] = {3.1, 3.2, 3.3, 3.4, 3.5, 3.6, 3.7, 3.8};
  Write("TableVI", kTideEngineYear, {tidewriter::EncodeTableVIRecord("0001", 2, 3.0, levels)});
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  CTidalPort* a = engine.SelectPort(0);
  CTidalPort* b = engine.SelectPort(1);
  // Day 22 lags to day 20: 5 days before springs on day 25, the sixth value.
  EXPECT_NEAR(engine.GetHeight(22, kTideEngineYear, 0, a), ExpectedHeight(with, 22, 0, 3.6), 1e-9);
  // Day 34 lags to 32: seven days from springs, the eighth value.
  EXPECT_NEAR(engine.GetHeight(34, kTideEngineYear, 0, a), ExpectedHeight(with, 34, 0, 3.8), 1e-9);
  // Day 1 lags into the previous year (30 December), 4 days after the spring
  // date half a synodic month before day 10.
  EXPECT_NEAR(engine.GetHeight(1, kTideEngineYear, 0, a), ExpectedHeight(with, 1, 0, 3.5), 1e-9);
  // Without the flag Z0 serves every day.
  EXPECT_NEAR(engine.GetHeight(22, kTideEngineYear, 0, b),
              ExpectedHeight(without, 22, 0, without.z0), 1e-9);
}

TEST_F(TideEngineTest, CurveAndHighAndLowWaters) {
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  CTidalPort* port = engine.SelectPort(0);
  ASSERT_EQ(port->GetSampleCount(), 525601u);
  EXPECT_LE(port->GetCurveBytes(), 2200000u);
  EXPECT_EQ(port->GetSampleTime(0), engine.GetPeriodStart());
  EXPECT_EQ(port->GetSampleTime(525600), engine.GetPeriodEnd());
  EXPECT_NEAR(port->GetSampleHeight(1440 * 3 + 61),
              engine.GetHeight(4, kTideEngineYear, 3660, port), 1e-5);
  const auto& ev = port->GetHiLows();
  // Semidiurnal: about 705 high waters and as many lows in a year,
  // alternating, each a local extreme of the curve.
  ASSERT_GT(ev.size(), 1380u);
  ASSERT_LT(ev.size(), 1420u);
  for (size_t i = 0; i < ev.size(); ++i) {
    if (i) {
      ASSERT_NE(ev[i].type, ev[i - 1].type) << i;
    }
    const size_t k = static_cast<size_t>((ev[i].time - port->GetCurveStart()) / 60);
    ASSERT_NEAR(ev[i].height, port->GetSampleHeight(k), 1e-5);
    const double h = ev[i].height;
    for (size_t j = k - 3; j <= k + 3; ++j) {
      if (ev[i].type == 'H')
        ASSERT_LE(port->GetSampleHeight(j), h + 1e-6);
      else
        ASSERT_GE(port->GetSampleHeight(j), h - 1e-6);
    }
  }
  // The last day has no record after it: no events there either.
  EXPECT_LT(ev.back().time, engine.GetPeriodEnd() - 60);
}

TEST_F(TideEngineTest, CurveFindsNoEventsAcrossGaps) {
  // Records stop after day 100: the curve has no value from day 100 on and
  // no high or low water is found there.
  Write("TAF", kTideEngineYear, SteadyFactors(100));
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  CTidalPort* port = engine.SelectPort(0);
  const double gapStart = DayOfYearToTimeValue(100, kTideEngineYear, 0);
  EXPECT_EQ(port->GetSampleHeight(99 * 1440), DBL_MAX);
  ASSERT_FALSE(port->GetHiLows().empty());
  EXPECT_LT(port->GetHiLows().back().time, gapStart);
}

TEST_F(TideEngineTest, SelectAndFindPorts) {
  Write("Ports", kTideEngineYear,
        Ports({Port("0001", "DOVER"), Port("12A", "Calais"), Port("0003")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  EXPECT_EQ(engine.GetCurrentPortIndex(), 0);
  EXPECT_EQ(engine.SelectPort(2)->m_number, "0003");
  EXPECT_EQ(engine.SelectPort(7), nullptr);
  EXPECT_EQ(engine.GetCurrentPortIndex(), 2);
  int hint = 99;
  CTidalPort* p = engine.FindPortByNumber("12a", &hint);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(hint, 1);
  EXPECT_GT(p->GetSampleCount(), 0u);  // looked-up ports get their curve
  EXPECT_EQ(engine.FindPortByNumber("12A", &hint), p);
  EXPECT_EQ(engine.FindPortByNumber("", &hint), nullptr);
  EXPECT_EQ(engine.FindPortByNumber("77", &hint), nullptr);
  EXPECT_EQ(engine.GetCurrentPortIndex(), 2);
  EXPECT_EQ(engine.GetPortNameByNumber("0001"), "DOVER");
  EXPECT_EQ(engine.GetPortNameByNumber("9"), "");
}

TEST_F(TideEngineTest, MoonPhaseDates) {
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  MoonPhaseDef m = Moon(5, 3, 20, 3, kTideEngineYear);
  Write("MOON", kTideEngineYear, {tidewriter::EncodeMoonRecord(m)});
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  EXPECT_EQ(engine.GetMoonPhase(5, 3, kTideEngineYear), 1);
  EXPECT_EQ(engine.GetMoonPhase(6, 3, kTideEngineYear), 2);
  EXPECT_EQ(engine.GetMoonPhase(20, 3, kTideEngineYear), 3);
  EXPECT_EQ(engine.GetMoonPhase(21, 3, kTideEngineYear), 4);
  EXPECT_EQ(engine.GetMoonPhase(22, 3, kTideEngineYear), 0);
  EXPECT_EQ(engine.GetMoonPhase(5, 3, kTideEngineYear + 1), 0);
}

TEST_F(TideEngineTest, SetYearKeepsDayAndTime) {
  Write("Ports", kTideEngineYear, Ports({Port("0001")}));
  Write("Ports", kTideEngineYear + 1, Ports({Port("0001"), Port("0002")}));
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  engine.SelectPort(1);  // none in that year: stays on 0
  engine.SetTimeUTC(DayOfYearToTimeValue(100, kTideEngineYear, 3600));
  engine.SetYear(kTideEngineYear + 1);
  EXPECT_EQ(engine.GetYear(), kTideEngineYear + 1);
  EXPECT_EQ(engine.GetTimeUTC(), DayOfYearToTimeValue(100, kTideEngineYear + 1, 3600));
  EXPECT_EQ(engine.GetPeriodStart(), DayOfYearToTimeValue(1, kTideEngineYear + 1, 0));
  EXPECT_EQ(engine.GetPortCount(), 2);
}

TEST_F(TideEngineTest, HeightsBeyondAHundredMetresHaveNoValue) {
  struct Case {
    const char* what;
    double factor;  // of every constituent on every day
    double F4;      // quarter-diurnal shallow-water factor
    bool values;
  };
  const Case cases[] = {
      {"factors 1e300", 1e300, 0, false},
      {"factors 1e10", 1e10, 0, false},
      {"shallow-water factor 1e6", 1, 1e6, false},
      {"factors 60 (within 100 m only near the mean level)", 60, 0, true},
      {"plain", 1, 0.01, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("TAF", kTideEngineYear, SteadyFactors(366, c.factor));
    auto p = Port("0001");
    p.F4 = c.F4;
    Write("Ports", kTideEngineYear, Ports({p}));
    CTideEngine engine;
    engine.SetYear(kTideEngineYear);
    CTidalPort* port = engine.SelectPort(0);
    ASSERT_NE(port, nullptr);
    int values = 0;
    for (int k = 0; k < 24 * 20; ++k) {
      const double h = engine.GetHeight(100 + k / 24, kTideEngineYear, (k % 24) * 3600.0, port);
      if (h == DBL_MAX) continue;
      ++values;
      EXPECT_LE(std::fabs(h), 100.0);
    }
    EXPECT_EQ(values > 0, c.values);
    // Factors no tide has are told, with the file.
    const bool told = !engine.GetDataNotices().empty();
    EXPECT_EQ(told, c.factor > 1e5);
    if (told) {
      EXPECT_NE(engine.GetDataNotices()[0].find(PathOf("TAF", kTideEngineYear)), std::string::npos)
          << engine.GetDataNotices()[0];
    }
    // The curve has no events made of heights that are no value.
    for (const HiLowDef& e : port->GetHiLows()) EXPECT_LE(std::fabs(e.height), 100.0);
    if (!c.values) {
      EXPECT_TRUE(port->GetHiLows().empty());
    }
  }
}

TEST_F(TideEngineTest, ALoadedYearIsReadAgainWhenItsFilesChange) {
  // The engine read the year before its port file was there (a first start
  // that installs the data afterwards).
  std::remove(PathOf("Ports", kTideEngineYear).c_str());
  CTideEngine engine;
  engine.SetYear(kTideEngineYear);
  ASSERT_EQ(engine.GetPortCount(), 0);
  Write("Ports", kTideEngineYear, Ports({Port("0001", "DOVER"), Port("0002", "CALAIS")}));
  engine.SetYear(kTideEngineYear);
  ASSERT_EQ(engine.GetPortCount(), 2);
  CTidalPort* port = engine.GetCurrentPort();
  ASSERT_NE(port, nullptr);
  EXPECT_NE(engine.GetHeight(100, kTideEngineYear, 0, port), DBL_MAX);
  EXPECT_FALSE(port->GetHiLows().empty());
  // Unchanged files are not read again: the ports (and their curves) stay.
  int hint = 0;
  ASSERT_NE(engine.FindPortByNumber("0002", &hint), nullptr);
  EXPECT_GT(engine.GetPorts()[1]->GetSampleCount(), 0u);
  engine.SetYear(kTideEngineYear);
  EXPECT_GT(engine.GetPorts()[1]->GetSampleCount(), 0u);
  // A changed file is; so is a forced reload.
  Write("Ports", kTideEngineYear, Ports({Port("0003", "BREST")}));
  engine.SetYear(kTideEngineYear);
  ASSERT_EQ(engine.GetPortCount(), 1);
  EXPECT_EQ(engine.GetPorts()[0]->m_name, "BREST");
  Write("Ports", kTideEngineYear, Ports({Port("0001"), Port("0002"), Port("0004")}));
  engine.Reload();
  EXPECT_EQ(engine.GetPortCount(), 3);
  std::remove(PathOf("Ports", kTideEngineYear).c_str());
}
