// The cost of being under way: a GPS giving GGA and RMC five times a second,
// 0, 50 or 500 AIS targets reporting at the rates class A transponders
// report at (2 s fast, 6 s and 10 s under way, 3 min at anchor, static data
// every 6 min), a route active ahead of the vessel (its active waypoint
// flashing once a second), the chart at 1:1 in Chart Fixed and in Vessel
// Fixed. The GPS's lines of a fix arrive together on its port and go
// through the main frame's handler of the reader's message, the targets'
// lines through its dispatch, into the decoders and the navigation update,
// the console and the status bar's panes; and the chart window (1391 x 865,
// shown offscreen) is redrawn the way the program's timers redraw it: the
// redraw the live data asks for is gathered for a quarter of a second, the
// target timer redraws once a second. All on a simulated clock: the feed
// runs as fast as it is drawn.
//
// The chart has pixels of 2 m, so that the vessel at 8 kn moves the chart by
// about two window pixels a second at 1:1, as on a harbour chart.
//
// Printed per run: `core_percent`, the processor time of the whole process
// (all its threads) per second of feed, in per cent of one core;
// `cpu_ms_per_fix`, the same per GPS fix; `repaints_per_s`, the chart
// view's paints per second of feed; `window_mpixels_per_s`, the millions of
// pixels those paints sent the window per second of feed (the region of
// each paint of the window, not the whole view);
// `window_mpixels_scrolled_per_s`, the millions of pixels the window moved
// within itself with the chart instead (a copy inside the window's
// backing store and the display server, not sent). The first
// `--warm` seconds of each run (every target heard once) are not counted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/tests/AisLines.h"
#include "bench/BenchSupport.h"
#include "bench/app/ui/BenchChartWindow.h"
#include "bench/app/ui/BenchFeed.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ProgramOptions.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/Text.h"

namespace {

constexpr int kChartWidth = 8000;
constexpr int kChartHeight = 6000;
constexpr int kViewWidth = 1391;
constexpr int kViewHeight = 865;
constexpr double kChartPixelMetres = 2.0;
constexpr double kRedrawGatherSeconds = 0.25;
constexpr double kGpsInterval = 0.2;
// A short run (the benchmark tests) warms and counts a second each.
const double kWarmSeconds = benchsupport::Sized(20.0, 1.0);
constexpr double kPi = 3.14159265358979323846;
constexpr double kKnot = 1852.0 / 3600.0;  // m/s

std::string g_chartPath;

using benchwindow::ProcessCpuSeconds;
using benchwindow::Window;

// The position of a pixel of the benchmark's chart.
tagXY GeoOfPixel(double x, double y) {
  const double k = kChartPixelMetres / charttest::kPixel;
  return charttest::MercatorGeoOfPixel(x * k, y * k);
}

// The position metres east and north of a position (a small step).
tagXY Moved(const tagXY& from, double east, double north) {
  constexpr double kEarth = 6378137.0;
  return {from.x + east / (kEarth * std::cos(from.y)), from.y + north / kEarth};
}

using benchfeed::Nmea;
using benchfeed::NmeaAngle;
using benchfeed::ReportInterval;
benchfeed::PaintCounter g_paints;

Window& TheWindow() {
  static Window* w = [] {
    Window* opened = benchfeed::OpenFollowingWindow(g_chartPath, kChartWidth, kChartHeight,
                                                    kViewWidth, kViewHeight, &g_paints);
    // The console and the status bar's panes, as the program shows them
    // with the GPS on.
    g_ProgramOptions.bDisplayConsoleBar = 1;
    opened->frame->Bars().CreateFrameBars();
    opened->frame->Bars().UpdateGpsMenuText(true);
    return opened;
  }();
  return *w;
}

// The GPS's port: its lines are queued as its reader queues them, and the
// frame is told as the reader tells it.
constexpr unsigned kGpsPort = 1;

// Where the vessel starts: left of and below the chart's centre, so that it
// runs towards it.
tagXY Start() { return GeoOfPixel(kChartWidth / 2 - 300, kChartHeight / 2 + 200); }

// A route of five points ahead of the vessel (north-east of it), its first
// point active, as Activate Route leaves it.
void ActivateRouteAhead(CMainFrame* frame, const tagXY& from) {
  std::vector<tagXY> points;
  for (int k = 1; k <= 5; ++k)
    points.push_back(Moved(from, k * 400.0 + (k % 2) * 100.0, k * 600.0));
  benchfeed::ActivateRoute(frame, points);
}

// One event of the feed at its time (seconds from the start).
struct Event {
  enum Kind { kGps, kTarget, kTargetTimer, kFlash };
  double time;
  Kind kind;
  int target;
  bool operator>(const Event& other) const { return time > other.time; }
};

void BM_Underway(benchmark::State& state) {
  Window& w = TheWindow();
  const int targets = int(state.range(0));
  const bool vesselFixed = state.range(1) != 0;
  const double seconds = benchsupport::Sized(double(state.range(2)), 1.0);
  CMainFrame* frame = w.frame;
  CAis* ais = &frame->Model().Ais();
  CGPS* gps = &frame->Model().Gps();
  const tagXY start = Start();
  const double course = 30.0 * kPi / 180.0;
  const double speed = 8.0 * kKnot;

  w.doc->SetVesselViewMode(vesselFixed ? VESSEL_VIEW_VESSEL_FIXED : VESSEL_VIEW_CHART_FIXED);
  ActivateRouteAhead(frame, start);
  // Chart Fixed shows the part of the chart the vessel runs through.
  CPoint centre(kChartWidth / 2 - 200, kChartHeight / 2 + 100);
  w.doc->SetCentre(&centre);

  for (auto _ : state) {
    ais->Free();
    frame->FlushChartRedraw();
    QCoreApplication::processEvents();
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> due;
    due.push({0.0, Event::kGps, -1});
    due.push({1.0, Event::kTargetTimer, -1});
    due.push({0.5, Event::kFlash, -1});
    for (int i = 0; i < targets; ++i)
      due.push(
          {std::fmod(i * 0.6180339887 * ReportInterval(i), ReportInterval(i)), Event::kTarget, i});
    std::vector<int> reports(size_t(targets), 0);
    double pendingSince = -1.0;
    bool counting = false;
    double cpuStart = 0.0;
    int fixes = 0, paintsBefore = 0;
    int64_t pixelsBefore = 0, scrolledBefore = 0;

    // The frame's gathering timer: a redraw asked waits a quarter second.
    const auto redrawTimer = [&](double now) {
      if (!frame->IsChartRedrawPending()) {
        pendingSince = -1.0;
        return;
      }
      if (pendingSince < 0) pendingSince = now;
      if (now >= pendingSince + kRedrawGatherSeconds) {
        frame->FlushChartRedraw();
        pendingSince = -1.0;
      }
    };
    const auto dispatch = [&](const std::string& line) { frame->DispatchLine(line, gps); };
    const int gpsPort = frame->Model().Ports().AddPort(kGpsPort);
    CComPort* port = frame->Model().Ports().GetAt(gpsPort);
    // Its queue, as an open port has it (no device is opened).
    port->SetBufferSize(0);
    gps->SetPortNo(int(kGpsPort));
    // One arrival: the lines of a fix, read together.
    const auto arrive = [&](const std::string& lines) {
      port->QueueLine(lines.data(), unsigned(lines.size()));
      frame->SendMessage(CComsThread::GetDataMessage(), MAKEWPARAM(kGpsPort, 0), intptr_t(gpsPort));
    };

    const double end = kWarmSeconds + seconds;
    while (!due.empty() && due.top().time < end) {
      const Event event = due.top();
      due.pop();
      if (!counting && event.time >= kWarmSeconds) {
        counting = true;
        paintsBefore = g_paints.paints;
        pixelsBefore = w.view->GetPixelsSent();
        scrolledBefore = w.view->GetPixelsScrolled();
        cpuStart = ProcessCpuSeconds();
      }
      redrawTimer(event.time);
      switch (event.kind) {
        case Event::kTargetTimer:
          frame->OnTargetTimer();
          pendingSince = -1.0;
          due.push({event.time + 1.0, Event::kTargetTimer, -1});
          break;
        case Event::kFlash:
          // The flashing worker's message, as the event loop delivers it.
          frame->SendMessage(CActiveWaypointThread::GetUpdateMessage(), 0, 0);
          due.push({event.time + 1.0, Event::kFlash, -1});
          break;
        case Event::kGps: {
          const int t = int(event.time);
          const int hundredths = int(std::lround((event.time - t) * 100.0));
          const std::string hms =
              Format("%02d%02d%02d.%02d", 12, (t / 60) % 60, t % 60, hundredths);
          const double run = speed * event.time;
          const tagXY p = Moved(start, run * std::sin(course), run * std::cos(course));
          const std::string lat = NmeaAngle(p.y, true), lon = NmeaAngle(p.x, false);
          arrive(Nmea("GPGGA," + hms + "," + lat + "," + lon + ",1,09,1.0,5.0,M,0.0,M,,") +
                 Nmea("GPRMC," + hms + ",A," + lat + "," + lon + ",8.0,30.0,150626,,,A"));
          if (counting) ++fixes;
          due.push({event.time + kGpsInterval, Event::kGps, -1});
          break;
        }
        case Event::kTarget: {
          const int i = event.target;
          const int n = reports[size_t(i)]++;
          const long mmsi = 232000000 + i;
          if (n % int(std::max(1.0, 360.0 / ReportInterval(i))) == 0)
            for (const std::string& s :
                 aislines::StaticReport(mmsi, "VESSEL " + std::to_string(i),
                                        "G" + std::to_string(1000 + i), "SOUTHAMPTON", n))
              dispatch(s + "\r\n");
          // Spread over the window round the vessel's start.
          const double x = kChartWidth / 2 - 200 - kViewWidth / 2 + 20 +
                           (i * 7919 % std::max(targets, 1)) * (kViewWidth - 40.0) / targets;
          const double y = kChartHeight / 2 + 100 - kViewHeight / 2 + 20 +
                           (i * 104729 % std::max(targets, 1)) * (kViewHeight - 40.0) / targets;
          const double heading = (i * 37) % 360;
          const double knots = ReportInterval(i) > 60 ? 0.0 : 12.0;
          const double run = knots * kKnot * event.time;
          const tagXY p = Moved(GeoOfPixel(x, y), run * std::sin(heading * kPi / 180.0),
                                run * std::cos(heading * kPi / 180.0));
          dispatch(aislines::PositionReport(mmsi, p.x, p.y, heading, heading, knots) + "\r\n");
          due.push({event.time + ReportInterval(i), Event::kTarget, i});
          break;
        }
      }
      // The event loop turns between the lines (the window's paints).
      QCoreApplication::processEvents();
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["targets_heard"] = ais->GetNoTargets();
    state.counters["core_percent"] = 100.0 * cpu / seconds;
    state.counters["cpu_ms_per_fix"] = fixes ? 1000.0 * cpu / fixes : 0.0;
    state.counters["repaints_per_s"] = (g_paints.paints - paintsBefore) / seconds;
    state.counters["window_mpixels_per_s"] =
        double(w.view->GetPixelsSent() - pixelsBefore) / 1e6 / seconds;
    state.counters["window_mpixels_scrolled_per_s"] =
        double(w.view->GetPixelsScrolled() - scrolledBefore) / 1e6 / seconds;
  }
}

// {targets, vessel fixed, seconds of feed counted}.
BENCHMARK(BM_Underway)
    ->ArgNames({"targets", "vessel_fixed", "seconds"})
    ->Args({0, 0, 60})
    ->Args({50, 0, 60})
    ->Args({500, 0, 60})
    ->Args({0, 1, 60})
    ->Args({50, 1, 60})
    ->Args({500, 1, 60})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return benchwindow::RunWithChart(argc, argv, "zarn-underway-bench", &g_chartPath, kChartWidth,
                                   kChartHeight, kChartPixelMetres);
}
