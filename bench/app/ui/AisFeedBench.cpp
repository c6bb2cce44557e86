// A busy AIS picture through the program's own data path: every line of a
// GPS at 1 Hz (GGA and RMC) and of N AIS targets at the rates class A
// transponders report at (2 s fast, 6 s and 10 s under way, 3 min at
// anchor, static data every 6 min) goes through the main frame's dispatch
// into the decoders and the navigation update, with a 1280 x 800 chart
// window shown offscreen; the target timer runs once a second. The feed
// covers the seconds of simulated time given; the frame's redraw timer is
// stepped on the same simulated clock.
//
// The vessel-fixed runs keep the own vessel on screen as it moves, with a
// route active ahead of it (its active waypoint flashes: the flashing
// worker's message comes once a second, half a second off the target
// timer); the GPS gives GGA and RMC at 1 or 5 Hz.
//
// Printed per run: `cpu_per_feed_s`, the processor seconds of the whole
// process per second of feed, `redraws_per_s`, the chart view redraws
// asked per second of feed, `repaints_per_s`, the chart view's paints per
// second of feed (the window's paint events), and `window_mpixels_per_s`,
// the millions of pixels those paints sent the window per second of feed.
// `per_sentence` 1 replays how the data path used to work (the navigation
// update and a chart redraw after every AIS line, the redraw at once after
// every position line) for comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/BusyChartScene.h"
#include "bench/BenchSupport.h"
#include "bench/app/ui/BenchChartWindow.h"
#include "bench/app/ui/BenchFeed.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"

namespace {

constexpr int kChartWidth = 6000;
constexpr int kChartHeight = 4000;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;
constexpr double kRedrawGatherSeconds = 0.25;
constexpr double kPi = 3.14159265358979323846;

std::string g_chartPath;

using benchwindow::ProcessCpuSeconds;

using benchwindow::Window;

using benchfeed::Nmea;
using benchfeed::NmeaAngle;
using benchfeed::ReportInterval;
benchfeed::PaintCounter g_paints;

Window& TheWindow() {
  static Window* w = benchfeed::OpenFollowingWindow(g_chartPath, kChartWidth, kChartHeight,
                                                    kViewWidth, kViewHeight, &g_paints);
  return *w;
}

// A route of five points ahead of the vessel (north of it), its first point
// active, as Activate Route leaves it.
void ActivateRouteAhead(CMainFrame* frame, const tagXY& from) {
  std::vector<tagXY> points;
  for (int k = 1; k <= 5; ++k) points.push_back(tagXY{from.x + (k % 2) * 2e-5, from.y + k * 4e-5});
  benchfeed::ActivateRoute(frame, points);
}

// One line of the feed at its time (seconds from the start).
struct Line {
  double time;
  int source;  // -1 the GPS, else the AIS target
  bool operator>(const Line& other) const { return time > other.time; }
};

void BM_AisFeed(benchmark::State& state) {
  Window& w = TheWindow();
  const int targets = int(state.range(0));
  const bool perSentence = state.range(1) != 0;
  const double seconds = double(state.range(2));
  const bool vesselFixed = state.range(3) != 0;
  const double gpsInterval = 1.0 / double(state.range(4));
  CMainFrame* frame = w.frame;
  CAis* ais = &frame->Model().Ais();
  CGPS* gps = &frame->Model().Gps();
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  const tagXY own = busychart::Spread(size, 500, 1000);

  w.doc->SetVesselViewMode(vesselFixed ? VESSEL_VIEW_VESSEL_FIXED : VESSEL_VIEW_CHART_FIXED);
  if (vesselFixed) ActivateRouteAhead(frame, own);
  CPoint centre(kChartWidth / 2, kChartHeight / 2);
  w.doc->SetCentre(&centre);

  for (auto _ : state) {
    ais->Free();
    frame->FlushChartRedraw();
    QCoreApplication::processEvents();
    std::priority_queue<Line, std::vector<Line>, std::greater<Line>> due;
    due.push({0.0, -1});
    for (int i = 0; i < targets; ++i)
      due.push({std::fmod(i * 0.6180339887 * ReportInterval(i), ReportInterval(i)), i});
    std::vector<int> reports(size_t(targets), 0);
    int sentences = 0;
    double nextTick = 1.0;
    double pendingSince = -1.0;
    double nextFlash = 0.5;
    const int redrawsBefore = w.view->GetDisplayUpdateCount();
    const int paintsBefore = g_paints.paints;
    const int64_t pixelsBefore = w.view->GetPixelsSent();
    const double cpuStart = ProcessCpuSeconds();

    const auto redrawTimer = [&](double now) {
      if (frame->IsChartRedrawPending() && pendingSince < 0) pendingSince = now;
      if (!frame->IsChartRedrawPending()) pendingSince = -1.0;
      if (pendingSince >= 0 && now >= pendingSince + kRedrawGatherSeconds) {
        frame->FlushChartRedraw();
        pendingSince = -1.0;
      }
    };
    const auto dispatch = [&](const std::string& line, bool position) {
      frame->DispatchLine(line, gps);
      ++sentences;
      if (!perSentence) return;
      // How the data path used to work: the navigation update after every
      // AIS line, and every update redrawing at once.
      if (!position) {
        ais->UpdateDisplay();
        frame->UpdateNavigation(0);
      }
      frame->FlushChartRedraw();
    };

    while (!due.empty() && due.top().time < seconds) {
      const Line line = due.top();
      due.pop();
      while (std::min(nextTick, nextFlash) <= line.time) {
        if (vesselFixed && nextFlash < nextTick) {
          // The flashing worker's message, as the event loop delivers it.
          redrawTimer(nextFlash);
          frame->SendMessage(CActiveWaypointThread::GetUpdateMessage(), 0, 0);
          nextFlash += 1.0;
          continue;
        }
        if (!vesselFixed) nextFlash += 1.0;
        redrawTimer(nextTick);
        if (!perSentence) frame->OnTargetTimer();
        QCoreApplication::processEvents();
        pendingSince = -1.0;
        nextTick += 1.0;
      }
      redrawTimer(line.time);
      if (line.source < 0) {
        const int t = int(line.time);
        const int hundredths = int(std::lround((line.time - t) * 100.0));
        const std::string hms = Format("%02d%02d%02d.%02d", 12, (t / 60) % 60, t % 60, hundredths);
        // North at 5 knots: 2.57 m (4e-7 rad of latitude) a second.
        const tagXY p{own.x, own.y + line.time * 4e-7};
        const std::string lat = NmeaAngle(p.y, true), lon = NmeaAngle(p.x, false);
        dispatch(Nmea("GPGGA," + hms + "," + lat + "," + lon + ",1,09,1.0,5.0,M,0.0,M,,"), true);
        dispatch(Nmea("GPRMC," + hms + ",A," + lat + "," + lon + ",5.0,0.0,150626,,,A"), true);
        due.push({line.time + gpsInterval, -1});
        continue;
      }
      const int i = line.source;
      const int n = reports[size_t(i)]++;
      const long mmsi = 232000000 + i;
      if (n % int(std::max(1.0, 360.0 / ReportInterval(i))) == 0)
        for (const std::string& s :
             aislines::StaticReport(mmsi, "VESSEL " + std::to_string(i),
                                    "G" + std::to_string(1000 + i), "SOUTHAMPTON", n))
          dispatch(s + "\r\n", false);
      const tagXY p = busychart::Spread(size, i * 2 + 1, std::max(1000, targets * 2));
      const double course = (i * 37) % 360;
      const double speed = ReportInterval(i) > 60 ? 0.0 : 12.0;
      const double moved = speed * line.time / 3600.0 / 60.0 * kPi / 180.0;
      dispatch(aislines::PositionReport(mmsi, p.x + moved * std::sin(course * kPi / 180.0),
                                        p.y + moved * std::cos(course * kPi / 180.0), course,
                                        course, speed) +
                   "\r\n",
               false);
      due.push({line.time + ReportInterval(i), i});
    }
    while (nextTick <= seconds) {
      redrawTimer(nextTick);
      if (!perSentence) frame->OnTargetTimer();
      QCoreApplication::processEvents();
      pendingSince = -1.0;
      nextTick += 1.0;
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const int redraws = w.view->GetDisplayUpdateCount() - redrawsBefore;
    const int repaints = g_paints.paints - paintsBefore;
    state.counters["targets_heard"] = ais->GetNoTargets();
    state.counters["sentences_per_s"] = sentences / seconds;
    state.counters["cpu_per_feed_s"] = cpu / seconds;
    state.counters["redraws_per_s"] = redraws / seconds;
    state.counters["repaints_per_s"] = repaints / seconds;
    state.counters["window_mpixels_per_s"] =
        double(w.view->GetPixelsSent() - pixelsBefore) / 1e6 / seconds;
    state.counters["per_sentence"] = perSentence ? 1 : 0;
  }
}

// {targets, per sentence (the old path), seconds of feed, vessel fixed with
// a route active, GPS fixes a second}. The old path redraws for every line:
// a shorter feed says the same per second.
BENCHMARK(BM_AisFeed)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (benchsupport::Smoke()) {
        // A short run (ZARN_BENCH_SMOKE): a few targets for a few seconds.
        b->Args({5, 0, 3, 0, 1})->Args({5, 1, 2, 0, 1})->Args({5, 0, 3, 1, 5});
        return;
      }
      b->Args({50, 0, 60, 0, 1})
          ->Args({500, 0, 60, 0, 1})
          ->Args({50, 1, 20, 0, 1})
          ->Args({500, 1, 10, 0, 1})
          ->Args({0, 0, 60, 1, 5})
          ->Args({50, 0, 60, 1, 1})
          ->Args({500, 0, 60, 1, 1});
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The process's resident memory (MB), from /proc/self/statm.
double ResidentMegabytes() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Memory with N targets heard while the user switches between Chart Fixed
// and Vessel Fixed and zooms in and out, the view sized by its window (the
// scroll bars come and go with the mode). Printed: `rss_rest_mb` after the
// first paints in Chart Fixed, `rss_peak_mb` the most seen after any step,
// `rss_end_mb` after the last step, back in Chart Fixed.
void BM_ViewSwitchMemory(benchmark::State& state) {
  Window& w = TheWindow();
  const int targets = int(state.range(0));
  const int rounds = int(state.range(1));
  CMainFrame* frame = w.frame;
  CAis* ais = &frame->Model().Ais();
  CGPS* gps = &frame->Model().Gps();
  CZARNView* view = w.view;
  CZARNDoc* doc = w.doc;
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  const tagXY own = busychart::Spread(size, 500, 1000);
  // The window lays the view out, as the program's chart windows do.
  view->setMinimumSize(0, 0);
  view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  int second = 0;
  const auto fix = [&] {
    const std::string hms = Format("12%02d%02d.00", (second / 60) % 60, second % 60);
    const tagXY p{own.x, own.y + second * 4e-7};
    ++second;
    const std::string lat = NmeaAngle(p.y, true), lon = NmeaAngle(p.x, false);
    frame->DispatchLine(Nmea("GPGGA," + hms + "," + lat + "," + lon + ",1,09,1.0,5.0,M,0.0,M,,"),
                        gps);
    frame->DispatchLine(Nmea("GPRMC," + hms + ",A," + lat + "," + lon + ",5.0,0.0,150626,,,A"),
                        gps);
  };
  const auto settle = [&](int paints) {
    for (int i = 0; i < paints; ++i) {
      fix();
      frame->OnTargetTimer();
      frame->FlushChartRedraw();
      QCoreApplication::processEvents();
    }
  };
  const auto mode = [&](int which) {
    doc->SetVesselViewMode(which);
    view->UpdateDisplay(true);
    view->UpdateScrollBars();
    QCoreApplication::processEvents();
    settle(3);
  };
  const auto zoom = [&](int step) {
    doc->Zoom(enumZoomLevel(int(doc->GetZoomLevel()) + step));
    view->UpdateScrollBars();
    view->UpdateDisplay(true);
    settle(3);
  };
  for (auto _ : state) {
    ais->Free();
    for (int i = 0; i < targets; ++i) {
      const tagXY p = busychart::Spread(size, i * 2 + 1, std::max(1000, targets * 2));
      frame->DispatchLine(
          aislines::PositionReport(232000000 + i, p.x, p.y, (i * 37) % 360, (i * 37) % 360, 12.0) +
              "\r\n",
          gps);
    }
    mode(VESSEL_VIEW_CHART_FIXED);
    CPoint centre(kChartWidth / 2, kChartHeight / 2);
    doc->SetCentre(&centre);
    settle(5);
    const double rest = ResidentMegabytes();
    double peak = rest;
    for (int round = 0; round < rounds; ++round) {
      for (const auto& step : std::vector<std::function<void()>>{
               [&] { mode(VESSEL_VIEW_VESSEL_FIXED); }, [&] { zoom(-1); }, [&] { zoom(+1); },
               [&] { mode(VESSEL_VIEW_CHART_FIXED); }, [&] { zoom(+1); }, [&] { zoom(-1); }}) {
        step();
        peak = std::max(peak, ResidentMegabytes());
      }
    }
    state.counters["targets_heard"] = ais->GetNoTargets();
    state.counters["rss_rest_mb"] = rest;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_end_mb"] = ResidentMegabytes();
  }
}

// {targets, rounds of switches}.
BENCHMARK(BM_ViewSwitchMemory)
    ->Args({benchsupport::Sized(500, 20), benchsupport::Sized(10, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The heap in use (malloc's own count of the bytes handed out), in MB.
double HeapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The process's resident memory in MB, from /proc/self/status: all of it
// (VmRSS) and its anonymous part (RssAnon: the heap's pages, not the
// program's files mapped in).
struct Resident {
  double all = 0.0;
  double anon = 0.0;
};
Resident ResidentNow() {
  Resident r;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) r.all = double(kb) / 1024.0;
      if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) r.anon = double(kb) / 1024.0;
    }
    std::fclose(f);
  }
  return r;
}

// Hours of feed with N targets under way (and a tenth at anchor) at the
// rates of BM_AisFeed, a GPS at 1 Hz and the target timer once a second,
// the chart window redrawn every few seconds, all on a clock stepped with
// the feed (a simulated day takes minutes); then the targets fall silent
// until every one has timed out. With churn, ships come and go as they do
// on a coast: each minute a hundredth of the targets fall silent for good
// and other ships (new MMSIs) take their places, and another hundredth
// change the names they send. What the program keeps must follow what it
// shows, not how long it has run nor how many ships it has seen. Printed:
// `heap_start_mb` before the first line, `heap_10min_mb` after ten minutes
// of feed, `heap_end_mb` at the end of the feed, `heap_peak_mb` the most
// seen at the end of any minute of feed, `heap_growth_mb` its rise
// after the first ten minutes (flat: within 1 MB), `heap_timed_out_mb`
// once every target has timed out, `heap_2min_later_mb` two minutes of GPS
// after that (the texts of the names go at the main frame's sweeps, once a
// minute) and `heap_back_mb` its difference from the start (within 0.5 MB),
// `ships_seen` the MMSIs heard in all, every hour's figure (every ten
// minutes' for a feed of two hours or less) as `heap_<minutes>min_mb`, and
// `rss_end_mb` the process's resident memory at the end. The heap is
// malloc's own count of the bytes handed out (mallinfo2), not the resident
// memory, which keeps pages malloc has taken back but not returned.
//
// The resident memory (VmRSS) is what a small computer runs out of, and it
// is printed at the same moments: `rss_start_mb`, `rss_10min_mb`,
// `rss_peak_mb` (the most at the end of any minute of feed), `rss_fed_mb`
// (the end of the feed), `rss_growth_mb` (its rise after the first ten
// minutes), `rss_timed_out_mb`, `rss_2min_later_mb`, `rss_back_mb` (its
// difference from the start), every hour's (or ten minutes') figure as
// `rss_<minutes>min_mb`; and its anonymous part (RssAnon, the heap's pages)
// as `anon_start_mb`, `anon_peak_mb`, `anon_fed_mb` and
// `anon_2min_later_mb`; `cpu_per_feed_s` the processor seconds per second
// of feed. Bounded means within a few MB of the start however
// long the feed: what the program frees goes back to the system.
void BM_FeedHeap(benchmark::State& state) {
  Window& w = TheWindow();
  const int targets = int(state.range(0));
  const int seconds = int(state.range(1)) * 60;
  const bool churn = state.range(2) != 0;
  const int redrawEvery = int(std::max<int64_t>(1, state.range(3)));
  const int figureEvery = seconds > 7200 ? 3600 : 600;
  CMainFrame* frame = w.frame;
  CAis* ais = &frame->Model().Ais();
  CGPS* gps = &frame->Model().Gps();
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  const tagXY own = busychart::Spread(size, 500, 1000);
  w.doc->SetVesselViewMode(VESSEL_VIEW_CHART_FIXED);
  CPoint centre(kChartWidth / 2, kChartHeight / 2);
  w.doc->SetCentre(&centre);
  int64_t nowMs = 0;
  monoclock::SetSourceForTest([&nowMs] { return nowMs; });
  int second = 0;
  const auto tick = [&] {
    nowMs = int64_t(second) * 1000;
    const std::string hms =
        Format("%02d%02d%02d.00", (second / 3600) % 24, (second / 60) % 60, second % 60);
    // North and back over some miles, so that the own vessel stays on the
    // chart however long the feed.
    const double run = std::fmod(second * 4e-7, 2e-3);
    const tagXY p{own.x, own.y + (run < 1e-3 ? run : 2e-3 - run)};
    const std::string lat = NmeaAngle(p.y, true), lon = NmeaAngle(p.x, false);
    frame->DispatchLine(Nmea("GPGGA," + hms + "," + lat + "," + lon + ",1,09,1.0,5.0,M,0.0,M,,"),
                        gps);
    frame->DispatchLine(Nmea("GPRMC," + hms + ",A," + lat + "," + lon + ",5.0,0.0,150626,,,A"),
                        gps);
  };
  const auto settle = [&](bool redraw) {
    frame->OnTargetTimer();
    if (redraw) frame->FlushChartRedraw();
    QCoreApplication::processEvents();
    ++second;
  };
  int round = 0;
  for (auto _ : state) {
    ++round;
    ais->Free();
    settle(true);
    const double start = HeapMegabytes();
    const Resident rssStart = ResidentNow();
    state.counters["mmapped_start_mb"] = double(mallinfo2().hblkhd) / (1024.0 * 1024.0);
    std::vector<int> reports(size_t(targets), 0);
    // Each target's ship (an MMSI of its own each round) and the name it
    // sends.
    std::vector<long> mmsiOf(static_cast<size_t>(targets));
    std::vector<std::string> nameOf(static_cast<size_t>(targets));
    long nextMmsi = 232000000 + round * 100000L;
    for (int i = 0; i < targets; ++i) {
      mmsiOf[size_t(i)] = nextMmsi++;
      nameOf[size_t(i)] = "VESSEL " + std::to_string(mmsiOf[size_t(i)] % 100000);
    }
    const int perMinute = churn ? std::max(1, targets / 100) : 0;
    double tenMinutes = start;
    double peak = start;
    Resident rssTenMinutes = rssStart;
    Resident rssPeak = rssStart;
    const double cpuStart = ProcessCpuSeconds();
    for (int s = 0; s < seconds; ++s) {
      tick();
      if (perMinute > 0 && s > 0 && s % 60 == 0 && targets > 1) {
        const int minute = s / 60;
        for (int k = 0; k < perMinute; ++k) {
          // Another ship in this one's place: a new MMSI, heard afresh (its
          // static data with its first report); the old one falls silent.
          const size_t gone = size_t((minute * perMinute + k) * 7 % targets);
          mmsiOf[gone] = nextMmsi++;
          nameOf[gone] = "VESSEL " + std::to_string(mmsiOf[gone] % 100000);
          reports[gone] = 0;
          // A ship that sends another name from its next report on.
          const size_t renamed = size_t((minute * perMinute + k) * 13 % targets);
          if (renamed != gone) {
            nameOf[renamed] = "VESSEL " + std::to_string(mmsiOf[renamed] % 100000) + " R" +
                              std::to_string(minute);
            reports[renamed] = 0;
          }
        }
      }
      for (int i = 0; i < targets; ++i) {
        const int interval = int(ReportInterval(i));
        if ((s + i) % interval != 0) continue;
        const int n = reports[size_t(i)]++;
        const long mmsi = mmsiOf[size_t(i)];
        if (n % std::max(1, 360 / interval) == 0)
          for (const std::string& line : aislines::StaticReport(
                   mmsi, nameOf[size_t(i)], "G" + std::to_string(1000 + i), "SOUTHAMPTON", n))
            frame->DispatchLine(line + "\r\n", gps);
        const tagXY p = busychart::Spread(size, i * 2 + 1, std::max(1000, targets * 2));
        const double course = (i * 37) % 360;
        const double speed = interval > 60 ? 0.0 : 12.0;
        // Round and round a circle of a mile or so, so that the targets stay
        // on the chart however long the feed.
        const double turn = std::fmod(s * speed / 3600.0 / 6.0, 1.0) * 2.0 * kPi;
        const double radius = 1.0 / 60.0 * kPi / 180.0;
        frame->DispatchLine(
            aislines::PositionReport(mmsi, p.x + radius * std::sin(turn + course * kPi / 180.0),
                                     p.y + radius * std::cos(turn + course * kPi / 180.0),
                                     std::fmod(course + turn * 180.0 / kPi + 90.0, 360.0),
                                     std::fmod(course + turn * 180.0 / kPi + 90.0, 360.0), speed) +
                "\r\n",
            gps);
      }
      settle((s + 1) % redrawEvery == 0);
      if ((s + 1) % figureEvery == 0) {
        state.counters["heap_" + std::to_string((s + 1) / 60) + "min_mb"] = HeapMegabytes();
        state.counters["rss_" + std::to_string((s + 1) / 60) + "min_mb"] = ResidentNow().all;
      }
      if (s + 1 == 600) {
        tenMinutes = HeapMegabytes();
        rssTenMinutes = ResidentNow();
      }
      if ((s + 1) % 60 == 0) {
        peak = std::max(peak, HeapMegabytes());
        const Resident now = ResidentNow();
        rssPeak.all = std::max(rssPeak.all, now.all);
        rssPeak.anon = std::max(rssPeak.anon, now.anon);
      }
    }
    const double end = HeapMegabytes();
    peak = std::max(peak, end);
    const Resident rssFed = ResidentNow();
    state.counters["cpu_per_feed_s"] = (ProcessCpuSeconds() - cpuStart) / seconds;
    rssPeak.all = std::max(rssPeak.all, rssFed.all);
    rssPeak.anon = std::max(rssPeak.anon, rssFed.anon);
    // The feed's own lists of ships go: what is left is the program's.
    std::vector<int>().swap(reports);
    std::vector<long>().swap(mmsiOf);
    std::vector<std::string>().swap(nameOf);
    const int heard = ais->GetNoTargets();
    // The targets fall silent: the GPS goes on until every one has timed out.
    const int timeout = ais->GetTargetTimeout().GetTimeoutInterval();
    for (int s = 0; s <= timeout + 5 && ais->GetNoTargets() > 0; ++s) {
      tick();
      settle(true);
    }
    state.counters["targets_heard"] = heard;
    state.counters["targets_left"] = ais->GetNoTargets();
    state.counters["ships_seen"] = double(nextMmsi - (232000000 + round * 100000L));
    state.counters["heap_start_mb"] = start;
    state.counters["heap_10min_mb"] = tenMinutes;
    state.counters["heap_end_mb"] = end;
    state.counters["heap_peak_mb"] = peak;
    state.counters["heap_growth_mb"] = end - tenMinutes;
    state.counters["heap_timed_out_mb"] = HeapMegabytes();
    state.counters["rss_timed_out_mb"] = ResidentNow().all;
    // The program goes on with its GPS: the texts kept for the names no
    // longer drawn go at the sweeps of the next two minutes.
    for (int s = 0; s < 150; ++s) {
      tick();
      settle(true);
    }
    const double later = HeapMegabytes();
    state.counters["heap_2min_later_mb"] = later;
    state.counters["heap_back_mb"] = later - start;
    const Resident rssLater = ResidentNow();
    state.counters["rss_start_mb"] = rssStart.all;
    state.counters["rss_10min_mb"] = rssTenMinutes.all;
    state.counters["rss_peak_mb"] = rssPeak.all;
    state.counters["rss_fed_mb"] = rssFed.all;
    state.counters["rss_growth_mb"] = rssFed.all - rssTenMinutes.all;
    state.counters["rss_2min_later_mb"] = rssLater.all;
    state.counters["rss_back_mb"] = rssLater.all - rssStart.all;
    state.counters["anon_start_mb"] = rssStart.anon;
    state.counters["anon_peak_mb"] = rssPeak.anon;
    state.counters["anon_fed_mb"] = rssFed.anon;
    state.counters["anon_2min_later_mb"] = rssLater.anon;
    ais->Free();
    settle(true);
    state.counters["heap_freed_mb"] = HeapMegabytes();
    state.counters["mmapped_mb"] = double(mallinfo2().hblkhd) / (1024.0 * 1024.0);
    state.counters["rss_end_mb"] = ResidentMegabytes();
  }
  monoclock::ResetSource();
}

// {targets, minutes of feed, ships coming, going and renamed, seconds
// between redraws}. A short run (ZARN_BENCH_SMOKE): a few targets for a
// few minutes.
BENCHMARK(BM_FeedHeap)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (benchsupport::Smoke())
        b->Args({20, 3, 1, 1});
      else
        b->Args({500, 20, 0, 1})->Repetitions(4);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Two hours as before, and a day of ships coming, going and renamed.
[[maybe_unused]] const bool g_longFeedHeap = [] {
  if (benchsupport::Smoke()) return false;
  benchmark::RegisterBenchmark("BM_FeedHeap", BM_FeedHeap)
      ->Args({500, 120, 0, 1})
      ->Args({500, 24 * 60, 1, 10})
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return benchwindow::RunWithChart(argc, argv, "zarn-ais-feed-bench", &g_chartPath, kChartWidth,
                                   kChartHeight);
}
