// Redrawing a 1920 x 1080 window from a 10000 x 7000 8-bit chart at 1:1
// (level 9) and six times magnified (level 4), redrawing after a pan of a few
// pixels, and a plain copy of the window's 8 MB for comparison. The chart is
// decoded once, at load; every redraw hands the visible part of the decoded
// image to the drawing context, here a software context that stretches it
// into a 32-bit buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "chartframework/MapolinChart.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "chartframework/tests/RasterDC.h"

namespace {

using benchsupport::Sized;

// A short run (ZARN_BENCH_SMOKE) draws a small chart into a small window.
const int kChartWidth = Sized(10000, 400);
const int kChartHeight = Sized(7000, 300);
const int kWindowWidth = Sized(1920, 160);
const int kWindowHeight = Sized(1080, 120);

std::string g_chartPath;
// Made in main; of static storage so that it goes on std::exit too.
benchsupport::TempFolder g_folder;

// A georeferenced chart as the chart object loads it (Mercator, its corners
// as bounding polygon), PackBits in strips of 64 rows, a pattern of
// 40-pixel squares.
bool WriteBigChart(const std::string& path) {
  chartwriter::ChartSpec spec = charttest::MercatorChart(kChartWidth, kChartHeight);
  spec.compression = 32773;  // PackBits
  spec.rowsPerStrip = 64;
  spec.pixel = [](int x, int y) { return uint32_t((x / 40 + y / 40) % 256); };
  if (chartwriter::WriteChart(path, spec)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

CMapolinChart& Chart() {
  static CMapolinChart* chart = [] {
    auto* c = new CMapolinChart;
    if (c->LoadChart(g_chartPath) != 1) {
      std::fprintf(stderr, "cannot load %s\n", g_chartPath.c_str());
      std::exit(1);
    }
    return c;
  }();
  return *chart;
}

void Prepare(CMapolinChart& chart, enumZoomLevel level) {
  chart.Zoom(level);
  chart.SetClientRect(CRect(0, 0, kWindowWidth, kWindowHeight));
  CPoint centre(chart.GetScaledSize().cx / 2, chart.GetScaledSize().cy / 2);
  chart.SetCentre(&centre);
}

void BM_Redraw(benchmark::State& state) {
  CMapolinChart& chart = Chart();
  Prepare(chart, enumZoomLevel(state.range(0)));
  RasterDC dc(kWindowWidth, kWindowHeight);
  for (auto _ : state) {
    int r = chart.Draw(&dc);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(dc.Pixels().data());
  }
}

// Pan by three pixels each time, then redraw.
void BM_RedrawAfterPan(benchmark::State& state) {
  CMapolinChart& chart = Chart();
  Prepare(chart, ZOOM_LEVEL_9);
  RasterDC dc(kWindowWidth, kWindowHeight);
  chart.Draw(&dc);
  int step = 3;
  for (auto _ : state) {
    CPoint c;
    chart.GetCentre(&c);
    c.x += step;
    step = -step;
    chart.SetCentre(&c);
    int r = chart.Draw(&dc);
    benchmark::DoNotOptimize(r);
  }
}

void BM_MemoryCopy8MB(benchmark::State& state) {
  size_t bytes = size_t(kWindowWidth) * kWindowHeight * 4;
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK(BM_Redraw)->Arg(9)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAfterPan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCopy8MB)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (!g_folder.Make("zarn-chart-bench")) return 1;
  g_chartPath = g_folder.Path() + "/BIGCHART.tif";
  if (!WriteBigChart(g_chartPath)) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double copy = reporter.times["BM_MemoryCopy8MB"];
  if (copy > 0) {
    for (const char* name : {"BM_Redraw/9", "BM_Redraw/4", "BM_RedrawAfterPan"}) {
      auto it = reporter.times.find(name);
      if (it != reporter.times.end())
        std::printf("%-20s %8.3f ms  = %5.2f x the window's memory copy (%.3f ms)\n", name,
                    it->second, it->second / copy, copy);
    }
  }
  benchmark::Shutdown();
  return 0;
}
