// The tide plot on a recording context: sampling, the axis, the clearance
// band, the present-moment line, spans and their grid intervals.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "foundation/DateTime.h"
#include "platform/core/RecordingDC.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "tide/TidePlot.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {
constexpr int kTidePlotYear = 2024;

class TidePlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteStreamYear(kTidePlotYear, {Port("0001", "DOVER")});
    engine.SetYear(kTidePlotYear);
    engine.SetTimeUTC(DayOfYearToTimeValue(100, kTidePlotYear, 10 * 3600));
  }
  CTideEngine engine;
};
}  // namespace

TEST_F(TidePlotTest, SpansAndIntervals) {
  CTidePlot plot;
  const struct {
    double span, major, minor;
  } cases[] = {{10800, 3600, 900},     {21600, 3600, 1800},    {86400, 10800, 3600},
               {172800, 86400, 10800}, {345600, 86400, 21600}, {604800, 86400, 43200}};
  for (const auto& c : cases) {
    plot.SetTimeSpan(c.span);
    EXPECT_EQ(plot.GetMajorInterval(), c.major) << c.span;
    EXPECT_EQ(plot.GetMinorInterval(), c.minor) << c.span;
  }
  plot.SetTimeSpan(5000);
  EXPECT_EQ(plot.FindTimeRange(), -1);
  plot.SetTimeSpan(0);
  EXPECT_EQ(plot.GetTimeSpan(), 86400);
  EXPECT_EQ(TimeRangeSpan(TIDE_RANGE_2D), 172800);
  // The start: 00:00 moved to the last major boundary (09:00 for 10:00).
  plot.SetTimeSpan(86400);
  plot.ComputeStartTime(&engine);
  EXPECT_DOUBLE_EQ(plot.GetStartDisplay(), DayOfYearToTimeValue(100, kTidePlotYear, 9 * 3600));
  // Kept inside the year.
  engine.SetTimeUTC(DayOfYearToTimeValue(366, kTidePlotYear, 22 * 3600));
  plot.ComputeStartTime(&engine);
  EXPECT_DOUBLE_EQ(plot.GetStartUTC(), engine.GetPeriodEnd() - 86400);
}

TEST_F(TidePlotTest, SamplingAxisBandAndNowLine) {
  CTidePlot plot;
  plot.SetTimeSpan(86400);
  plot.ComputeStartTime(&engine);
  CClearance clearance;
  clearance.m_use = 1;
  clearance.m_draft = 2.0;
  clearance.m_depth = 1.0;
  clearance.m_keel = 0.5;
  RecordingDC dc(666, 400);
  const double now = plot.GetStartUTC() + 6 * 3600;
  plot.Draw(&dc, CRect(0, 0, 666, 400), &engine, &clearance, now);
  EXPECT_EQ(plot.GetPlotRect().Width(), 600);
  EXPECT_DOUBLE_EQ(plot.GetSecondsPerPixel(), 144);
  EXPECT_EQ(plot.GetHeights().size(), 601u);
  EXPECT_EQ(plot.GetAxisMin(), 0);  // a day or more: chart datum shown
  EXPECT_GE(plot.GetAxisMax(), 5);
  // The band reaches 1.5 m, hatched in the clearance colour.
  bool band = false, nowLine = false;
  for (const DCRecord& r : dc.Records()) {
    if (r.op == DCOp::Rectangle && r.brush.style == BS_HATCHED) {
      band = true;
      EXPECT_EQ(r.rect.top, plot.HeightToY(1.5));
      EXPECT_EQ(r.brush.colour, plot.m_colours[TIDE_COLOUR_CLEARANCE]);
    }
    if (r.op == DCOp::Line && r.pen.colour == plot.m_colours[TIDE_COLOUR_TIME_NOW]) {
      nowLine = true;
      EXPECT_EQ(r.points[0].x, plot.TimeToX(6 * 3600));
    }
  }
  EXPECT_TRUE(band);
  EXPECT_TRUE(nowLine);
  // A whole level above the heights' maximum gives one metre more; a
  // fractional one its ceiling.
  CTidePlot shortPlot;
  shortPlot.SetTimeSpan(10800);
  shortPlot.ComputeStartTime(&engine);
  const struct {
    double level;
    int max;
  } levels[] = {{10.0, 11}, {7.3, 8}};
  for (const auto& l : levels) {
    RecordingDC dc2(666, 400);
    clearance.m_draft = l.level;
    clearance.m_depth = 0;
    clearance.m_keel = 0;
    shortPlot.Draw(&dc2, CRect(0, 0, 666, 400), &engine, &clearance, 0);
    EXPECT_EQ(shortPlot.GetAxisMax(), l.max);
  }
  EXPECT_GT(shortPlot.GetAxisMin(), 0);  // short spans fit the heights only
}

TEST_F(TidePlotTest, NoPortAndNoValueHeights) {
  CTidePlot plot;
  plot.SetTimeSpan(86400);
  CTideEngine none;  // no files: no port
  RecordingDC dc(666, 400);
  plot.Draw(&dc, CRect(0, 0, 666, 400), &none, nullptr, 0);
  EXPECT_EQ(plot.GetAxisMin(), 0);
  EXPECT_EQ(plot.GetAxisMax(), 1);
  EXPECT_TRUE(plot.GetHeights().empty());
  EXPECT_EQ(dc.Count(DCOp::Polyline), 0);
  // Past the loaded records (a TAF file of 100 days): no curve there.
  Write("TAF", kTidePlotYear, SteadyFactors(100));
  CTideEngine shortYear;
  shortYear.SetYear(kTidePlotYear);
  shortYear.SetTimeUTC(DayOfYearToTimeValue(100, kTidePlotYear, 0));
  plot.ComputeStartTime(&shortYear);
  RecordingDC dc2(666, 400);
  plot.Draw(&dc2, CRect(0, 0, 666, 400), &shortYear, nullptr, 0);
  ASSERT_FALSE(plot.GetHeights().empty());
  EXPECT_EQ(plot.GetHeights().back(), DBL_MAX);
  for (const DCRecord& r : dc2.Of(DCOp::Polyline))
    for (const CPoint& p : r.points) EXPECT_GE(p.y, plot.GetPlotRect().top - 1);
}

TEST_F(TidePlotTest, AbsurdDataKeepsOnePaintSmall) {
  // Each case paints the window once; the paint stays a few hundred drawing
  // calls with at most about 20 height lines, whatever the data.
  struct Case {
    const char* what;
    double hM2;        // the port's M2 amplitude
    double factor;     // of every constituent on every day
    double clearance;  // the level the clearance band asks for (0: none)
    double span;
  };
  const Case cases[] = {
      {"plain", 1.5, 1, 0, 86400},
      {"M2 amplitude 1e7", 1e7, 1, 0, 86400},
      {"M2 amplitude 1e300", 1e300, 1, 0, 86400},
      {"factors 1e300", 1.5, 1e300, 0, 86400},
      {"heights up to the 100 m bound", 1.5, 60, 0, 604800},
      {"clearance 1e300", 1.5, 1, 1e300, 10800},
      {"clearance -1e7", 1.5, 1, -1e7, 10800},
      {"a saved span of 1e12 s", 1.5, 1, 0, 1e12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("TAF", kTidePlotYear, SteadyFactors(367, c.factor));
    auto p = Port("0001", "DOVER");
    p.hM2 = c.hM2;
    Write("Ports", kTidePlotYear, Ports({p}));
    CTideEngine absurd;
    absurd.SetYear(kTidePlotYear);
    absurd.SetTimeUTC(DayOfYearToTimeValue(100, kTidePlotYear, 10 * 3600));
    CClearance clearance;
    clearance.m_use = c.clearance != 0;
    clearance.m_draft = c.clearance;
    clearance.m_depth = clearance.m_keel = 0;
    CTidePlot plot;
    plot.SetTimeSpan(c.span);
    plot.ComputeStartTime(&absurd);
    RecordingDC dc(666, 400);
    plot.Draw(&dc, CRect(0, 0, 666, 400), &absurd, &clearance, 0);
    EXPECT_LE(dc.Records().size(), 300u);
    const CRect& P = plot.GetPlotRect();
    int heightLines = 0;
    for (const DCRecord& r : dc.Of(DCOp::Line))
      if (r.pen.colour == plot.m_colours[TIDE_COLOUR_GRID] && r.points[0].x == P.left &&
          r.points[1].x == P.right)
        ++heightLines;
    EXPECT_LE(heightLines, 25);
    EXPECT_GE(plot.GetAxisMin(), -1000);
    EXPECT_LE(plot.GetAxisMax(), 1000);
    for (double h : plot.GetHeights())
      if (h != DBL_MAX) {
        EXPECT_LE(std::fabs(h), 100.0);
      }
  }
  WriteStreamYear(kTidePlotYear, {Port("0001", "DOVER")});
}
