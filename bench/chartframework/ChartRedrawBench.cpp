// Redrawing a 1920 x 1080 window from a 10000 x 7000 8-bit chart at 1:1
// (level 9) and six times magnified (level 4), redrawing after a pan of a few
// pixels, and a plain copy of the window's 8 MB for comparison. The chart is
// decoded once, at load; every redraw hands the visible part of the decoded
// image to the drawing context, here a software context that stretches it
// into a 32-bit buffer.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>
#include <xtiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chartframework/MapolinChart.h"
#include "chartframework/tests/RasterDC.h"

namespace {

constexpr int kChartWidth = 10000;
constexpr int kChartHeight = 7000;
constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;

std::string g_chartPath;

bool WriteBigChart(const std::string& path) {
  TIFF* tif = XTIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kChartWidth));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kChartHeight));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_PALETTE));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS));
  std::vector<uint16_t> r(256), g(256), b(256);
  for (int i = 0; i < 256; ++i) {
    r[i] = uint16_t((1 + i) * 255);
    g[i] = uint16_t((256 - i) * 255);
    b[i] = uint16_t((1 + (i * 7) % 255) * 257);
  }
  TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  double tie[6] = {0, 0, 0, -20000, 6000000, 0}, scale[3] = {5, 5, 0};
  TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, tie);
  TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, scale);
  std::vector<uint8_t> strip(size_t(kChartWidth) * 64);
  bool ok = true;
  for (int y0 = 0, s = 0; ok && y0 < kChartHeight; y0 += 64, ++s) {
    int rows = std::min(64, kChartHeight - y0);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < kChartWidth; ++x)
        strip[size_t(y) * kChartWidth + x] = uint8_t((x / 40 + (y0 + y) / 40) % 256);
    ok = TIFFWriteEncodedStrip(tif, uint32_t(s), strip.data(), tmsize_t(rows) * kChartWidth) >= 0;
  }
  XTIFFClose(tif);
  return ok;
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
  char dir[] = "/tmp/zarn-chart-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_chartPath = std::string(dir) + "/BIGCHART.tif";
  if (!WriteBigChart(g_chartPath)) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double copy = reporter.times["BM_MemoryCopy8MB"];
  if (copy > 0) {
    for (const char* name : {"BM_Redraw/9", "BM_Redraw/4", "BM_RedrawAfterPan"}) {
      auto it = reporter.times.find(name);
      if (it != reporter.times.end())
        std::printf("%-20s %8.3f ms  = %5.2f x the 8 MB memory copy (%.3f ms)\n", name, it->second,
                    it->second / copy, copy);
    }
  }
  std::remove(g_chartPath.c_str());
  rmdir(dir);
  benchmark::Shutdown();
  return 0;
}
