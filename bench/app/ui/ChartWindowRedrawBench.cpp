// Redrawing a 1920 x 1080 chart window of the program: the chart alone, then
// the chart with 1000 waypoints, 20 routes of 50 points and 200 AIS targets
// over it (every layer, as the redraw every second does it). Each iteration
// paints the window once, synchronously; the chart is decoded once, at load.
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
double g_chartOnlySeconds = 0.0;     // per redraw, from BM_ChartOnlyRedraw
double g_chartOnlyCpuSeconds = 0.0;  // the same in processor time

using benchwindow::ProcessCpuSeconds;

struct PerRepaint {
  double seconds = 0.0;
  double cpuSeconds = 0.0;
};

// Wall and processor seconds per repaint over the benchmark's iterations.
PerRepaint RepaintAll(benchmark::State& state, CZARNView* view) {
  double total = 0.0;
  double cpu = 0.0;
  int64_t count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    view->repaint();
    cpu += ProcessCpuSeconds() - cpuStart;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++count;
  }
  if (count == 0) return {};
  return {total / static_cast<double>(count), cpu / static_cast<double>(count)};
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
  state.counters["waypoints"] = CMainFrame::GetWaypointList()->GetCount();
  state.counters["layers"] = double(w.view->GetDrawnLayers().size());
  state.counters["visible"] = w.view->isVisible();
}

void BM_AllLayersRedraw(benchmark::State& state) {
  Window& w = TheWindow();
  static bool added = false;
  if (!added) {
    AddObjects(w);
    added = true;
  }
  const PerRepaint t = RepaintAll(state, w.view);
  if (g_chartOnlySeconds > 0.0) state.counters["ratio"] = t.seconds / g_chartOnlySeconds;
  if (g_chartOnlyCpuSeconds > 0.0)
    state.counters["cpu_ratio"] = t.cpuSeconds / g_chartOnlyCpuSeconds;
  state.counters["waypoints"] = CMainFrame::GetWaypointList()->GetCount();
  state.counters["routes"] = CMainFrame::GetRouteList()->GetCount();
  state.counters["ais"] = w.frame->GetAis()->GetNoTargets();
  state.counters["layers"] = double(w.view->GetDrawnLayers().size());
  state.counters["visible"] = w.view->isVisible();
}

BENCHMARK(BM_ChartOnlyRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayersRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchwindow::RunWithChart(argc, argv, "zarn-chart-window-bench", &g_chartPath, kChartWidth,
                                   kChartHeight);
}
