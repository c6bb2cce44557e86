// Redrawing a 1920 x 1080 chart window of the program: the chart alone, then
// the chart with 1000 waypoints, 20 routes of 50 points and 200 AIS targets
// over it (every layer, as the redraw every second does it). Each iteration
// paints the window once, synchronously; the chart is decoded once, at load.
// `BM_AllLayersRebuild` asks the window for a rebuilt picture each time (as
// a change of view does); `BM_AllLayersUnkept` draws every layer on every
// paint (the full redraw); `BM_TargetTick` hears one target report and runs
// the target timer's tick, whose redraw it times (`tick_over_full`: over the
// full redraw; `tick_ratio`: over the rebuilt redraw; `partial_per_tick`: the
// ticks that mended the last picture rather than drawing it anew).
// The `Cold` runs move the part shown by a pixel between paints, so nothing
// kept can be used (`ratio`: over the chart-only cold paint); the others
// paint an unchanged window (warm). `BM_AllLayersColdUnkept` is the cold
// paint with the layers' picture turned off, as a pan painted before the
// layers were kept. `BM_TargetTick` also prints its time over the warm and
// the cold full redraw. At the end the program prints the warm and cold
// paints side by side with the chart-only ones.
// The all-layers run prints the ratio it is judged by: its time per redraw
// over the chart-only time per redraw of the same run (`ratio`, wall clock),
// and the same ratio of the process's processor time (`cpu_ratio`, all its
// threads), which a busy machine disturbs less.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/BusyChartScene.h"
#include "bench/app/ui/BenchChartWindow.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"

namespace {

constexpr int kChartWidth = 6000;
constexpr int kChartHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

std::string g_chartPath;
double g_chartOnlySeconds = 0.0;      // per redraw, from BM_ChartOnlyRedraw
double g_chartOnlyCpuSeconds = 0.0;   // the same in processor time
double g_rebuildSeconds = 0.0;        // per redraw, from BM_AllLayersRebuild
double g_chartOnlyColdSeconds = 0.0;  // per redraw, from BM_ChartOnlyCold
double g_coldSeconds = 0.0;           // per redraw, from BM_AllLayersCold
double g_warmSeconds = 0.0;           // per redraw, from BM_AllLayersRedraw
double g_fullSeconds = 0.0;           // per redraw, from BM_AllLayersUnkept
double g_coldUnkeptSeconds = 0.0;     // per redraw, from BM_AllLayersColdUnkept
// The same in processor time.
double g_chartOnlyColdCpuSeconds = 0.0, g_coldCpuSeconds = 0.0, g_warmCpuSeconds = 0.0,
       g_coldUnkeptCpuSeconds = 0.0;

using benchwindow::ProcessCpuSeconds;

struct PerRepaint {
  double seconds = 0.0;
  double cpuSeconds = 0.0;
};

// Wall and processor seconds per repaint over the benchmark's iterations.
template <typename Repaint>
PerRepaint Timed(benchmark::State& state, Repaint repaint) {
  double total = 0.0;
  double cpu = 0.0;
  int64_t count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    repaint();
    cpu += ProcessCpuSeconds() - cpuStart;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++count;
  }
  if (count == 0) return {};
  return {total / static_cast<double>(count), cpu / static_cast<double>(count)};
}

PerRepaint RepaintAll(benchmark::State& state, CZARNView* view) {
  return Timed(state, [view] { view->repaint(); });
}

using benchwindow::Window;

Window& TheWindow() {
  static Window* w = [] {
    Window* win = benchwindow::OpenChartWindow(g_chartPath, kChartWidth, kChartHeight, kViewWidth,
                                               kViewHeight);
    return win;
  }();
  return *w;
}

void AddObjects(Window& w) {
  busychart::AddObjects(w.frame, {kChartWidth, kChartHeight, kViewWidth, kViewHeight});
}

void BM_ChartOnlyRedraw(benchmark::State& state) {
  Window& w = TheWindow();
  const PerRepaint t = RepaintAll(state, w.view);
  g_chartOnlySeconds = t.seconds;
  g_chartOnlyCpuSeconds = t.cpuSeconds;
  state.counters["waypoints"] = ProgramLists().waypoints.GetCount();
  state.counters["layers"] = double(w.view->GetDrawnLayers().size());
  state.counters["visible"] = w.view->isVisible();
}

// A paint with nothing kept: the part shown moves by a chart pixel and back
// between paints, so the chart is scaled and coloured again and every layer
// drawn again, as after a pan.
PerRepaint RepaintCold(benchmark::State& state, Window& w) {
  CZARNDoc* doc = w.view->GetDocument();
  CPoint centre(kChartWidth / 2, kChartHeight / 2);
  int n = 0;
  const PerRepaint t = Timed(state, [&] {
    CPoint at(centre.x + (++n & 1), centre.y);
    doc->SetCentre(&at);
    w.view->repaint();
  });
  doc->SetCentre(&centre);
  return t;
}

void BM_ChartOnlyCold(benchmark::State& state) {
  Window& w = TheWindow();
  const PerRepaint t = RepaintCold(state, w);
  g_chartOnlyColdSeconds = t.seconds;
  g_chartOnlyColdCpuSeconds = t.cpuSeconds;
}

void BM_AllLayersCold(benchmark::State& state) {
  Window& w = TheWindow();
  const int builds = w.view->GetLayerPictureBuilds();
  const PerRepaint t = RepaintCold(state, w);
  g_coldSeconds = t.seconds;
  g_coldCpuSeconds = t.cpuSeconds;
  if (g_chartOnlyColdSeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlyColdSeconds;
  state.counters["picture_builds"] =
      double(w.view->GetLayerPictureBuilds() - builds) / double(state.iterations());
}

// A cold paint with the layers' picture turned off: every layer drawn and
// its labels placed at once, as a pan painted before the layers were kept.
void BM_AllLayersColdUnkept(benchmark::State& state) {
  Window& w = TheWindow();
  CZARNView::SetKeepLayerPictures(false);
  const PerRepaint t = RepaintCold(state, w);
  CZARNView::SetKeepLayerPictures(true);
  g_coldUnkeptSeconds = t.seconds;
  g_coldUnkeptCpuSeconds = t.cpuSeconds;
  if (g_chartOnlyColdSeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlyColdSeconds;
}

void BM_AllLayersRedraw(benchmark::State& state) {
  Window& w = TheWindow();
  static bool added = false;
  if (!added) {
    AddObjects(w);
    added = true;
  }
  const int builds = w.view->GetLayerPictureBuilds();
  const PerRepaint t = RepaintAll(state, w.view);
  if (g_chartOnlySeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlySeconds;
  if (g_chartOnlyCpuSeconds > 0.0)
    state.counters["cpu_ratio"] = t.cpuSeconds / g_chartOnlyCpuSeconds;
  state.counters["picture_builds"] = double(w.view->GetLayerPictureBuilds() - builds);
  g_warmSeconds = t.seconds;
  g_warmCpuSeconds = t.cpuSeconds;
  state.counters["waypoints"] = ProgramLists().waypoints.GetCount();
  state.counters["routes"] = ProgramLists().routes.GetCount();
  state.counters["ais"] = w.frame->Model().Ais().GetNoTargets();
  state.counters["layers"] = double(w.view->GetDrawnLayers().size());
  state.counters["visible"] = w.view->isVisible();
}

// Every layer drawn on every paint over the chart's kept picture (the
// layers' picture turned off), as printing draws them.
void BM_AllLayersUnkept(benchmark::State& state) {
  Window& w = TheWindow();
  CZARNView::SetKeepLayerPictures(false);
  const PerRepaint t = RepaintAll(state, w.view);
  CZARNView::SetKeepLayerPictures(true);
  g_fullSeconds = t.seconds;
  if (g_chartOnlySeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlySeconds;
}

void BM_AllLayersRebuild(benchmark::State& state) {
  Window& w = TheWindow();
  const PerRepaint t = Timed(state, [&w] { w.view->UpdateDisplay(true); });
  g_rebuildSeconds = t.seconds;
  if (g_chartOnlySeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlySeconds;
  if (g_chartOnlyCpuSeconds > 0.0)
    state.counters["cpu_ratio"] = t.cpuSeconds / g_chartOnlyCpuSeconds;
}

void BM_TargetTick(benchmark::State& state) {
  Window& w = TheWindow();
  const busychart::Size size{kChartWidth, kChartHeight, kViewWidth, kViewHeight};
  int n = 0;
  CAis* ais = &w.frame->Model().Ais();
  const int paintsBefore = w.view->GetDisplayUpdateCount();
  const int partialsBefore = w.view->GetPartialRepaints();
  const PerRepaint t = Timed(state, [&] {
    // One of the targets moves a little, then the tick.
    const int target = n % 200;
    const tagXY p = busychart::Spread(size, target * 5 + 3, 1000);
    const double moved = (++n % 7) * 1e-6;
    ais->Decode(aislines::PositionReport(232000000 + target, p.x + moved, p.y, (target * 37) % 360,
                                         (target * 37) % 360, 9.5)
                    .c_str(),
                1);
    w.frame->OnTargetTimer();
  });
  if (g_rebuildSeconds > 0.0) state.counters["tick_ratio"] = t.seconds / g_rebuildSeconds;
  if (g_fullSeconds > 0.0) state.counters["tick_over_full"] = t.seconds / g_fullSeconds;
  if (g_coldSeconds > 0.0) state.counters["tick_over_cold"] = t.seconds / g_coldSeconds;
  if (g_warmSeconds > 0.0) state.counters["tick_over_warm"] = t.seconds / g_warmSeconds;
  if (g_chartOnlySeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlySeconds;
  state.counters["redraws_per_tick"] =
      n ? double(w.view->GetDisplayUpdateCount() - paintsBefore) / n : 0.0;
  state.counters["partial_per_tick"] =
      n ? double(w.view->GetPartialRepaints() - partialsBefore) / n : 0.0;
}

BENCHMARK(BM_ChartOnlyRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartOnlyCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersColdUnkept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersUnkept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetTick)->Unit(benchmark::kMillisecond);

// The paints side by side, in milliseconds per paint (wall clock, then
// processor time of the whole process), with each over its chart-only paint.
void PrintSideBySide() {
  if (g_chartOnlySeconds <= 0.0 || g_chartOnlyColdSeconds <= 0.0) return;
  auto row = [](const char* name, double chartOnly, double chartOnlyCpu, double all,
                double allCpu) {
    if (all <= 0.0) return;
    std::printf("%-28s %9.3f %9.3f %9.3f %9.3f %7.2f %7.2f\n", name, chartOnly * 1e3,
                chartOnlyCpu * 1e3, all * 1e3, allCpu * 1e3, all / chartOnly,
                chartOnlyCpu > 0.0 ? allCpu / chartOnlyCpu : 0.0);
  };
  std::printf("\n%-28s %9s %9s %9s %9s %7s %7s\n", "paint (ms)", "chart", "chart cpu", "layers",
              "lay. cpu", "ratio", "cpu r.");
  row("warm (nothing changed)", g_chartOnlySeconds, g_chartOnlyCpuSeconds, g_warmSeconds,
      g_warmCpuSeconds);
  row("cold (after a pan)", g_chartOnlyColdSeconds, g_chartOnlyColdCpuSeconds, g_coldSeconds,
      g_coldCpuSeconds);
  row("cold, layers not kept", g_chartOnlyColdSeconds, g_chartOnlyColdCpuSeconds,
      g_coldUnkeptSeconds, g_coldUnkeptCpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int result = benchwindow::RunWithChart(argc, argv, "zarn-chart-window-bench", &g_chartPath,
                                               kChartWidth, kChartHeight);
  PrintSideBySide();
  return result;
}
