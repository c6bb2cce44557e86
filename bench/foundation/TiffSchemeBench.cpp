// Decode speed of the own scheme 36869 next to libtiff's standard PackBits
// on the same chart-like 8-bit image (4000 x 3000, strips of 8 rows), read
// strip by strip from files in the page cache. Prints both speeds in MB/s
// and their ratio.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/TiffSchemes.h"

namespace {

// 3000 rows in strips of 8 make exactly 375 full strips. WriteImage relies on that: it passes a
// full strip's size each time, so a length that is no multiple of 8 would make the last write read
// past the pixels.
constexpr uint32_t kWidth = 4000, kLength = 3000, kRowsPerStrip = 8;

std::string g_packBits, g_own;

// Areas of flat colour crossed by thin lines and soundings, as on a chart.
std::vector<uint8_t> ChartImage() {
  // The fixed seed gives the same image on every run, so speeds from different runs compare.
  std::mt19937 rng(2024);
  std::vector<uint8_t> pixels(size_t(kWidth) * kLength);
  for (uint32_t y = 0; y < kLength; ++y) {
    uint8_t* row = pixels.data() + size_t(y) * kWidth;
    uint32_t x = 0;
    while (x < kWidth) {
      // Each pass lays a flat run of 1 to 200 pixels in one of 16 colours, then 0 to 5 pixels of
      // random value. Both loops also stop at kWidth, so a run of 200 begun at x = 3900 is cut to
      // 100 and never spills into the next row.
      uint32_t run = 1 + rng() % 200;
      uint8_t colour = uint8_t(rng() % 16);
      for (uint32_t i = 0; i < run && x < kWidth; ++i, ++x) row[x] = colour;
      for (uint32_t i = 0, n = rng() % 6; i < n && x < kWidth; ++i, ++x) row[x] = uint8_t(rng());
    }
  }
  return pixels;
}

// Both files are written through the own strip writer, and the compression tag alone tells them
// apart. The tags have to be set before the first strip, since the layout is fixed once data is
// written.
void WriteImage(const std::string& path, uint16_t compression, const std::vector<uint8_t>& pixels) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kLength);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  for (uint32_t s = 0; s * kRowsPerStrip < kLength; ++s)
    OwnTIFFWriteEncodedStrip(tif, s, pixels.data() + size_t(s) * kRowsPerStrip * kWidth,
                             tmsize_t(kRowsPerStrip) * kWidth);
  TIFFClose(tif);
}

// The file is opened and the buffer allocated before the timed loop, so only strip reads are
// measured. One buffer of 32,000 bytes (8 rows of 4000) serves all strips.
void DecodeAll(benchmark::State& state, const std::string& path, bool own) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  std::vector<uint8_t> strip(size_t(TIFFStripSize(tif)));
  const uint32_t strips = TIFFNumberOfStrips(tif);
  for (auto _ : state) {
    for (uint32_t s = 0; s < strips; ++s) {
      // A size of -1 asks for the whole strip.
      tmsize_t n = own ? OwnTIFFReadEncodedStrip(tif, s, strip.data(), -1)
                       : TIFFReadEncodedStrip(tif, s, strip.data(), -1);
      benchmark::DoNotOptimize(n);
    }
    benchmark::ClobberMemory();
  }
  // Counts decoded bytes, 12,000,000 per iteration, not compressed ones, so the two schemes
  // compare even if their files differ in size.
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kLength);
  TIFFClose(tif);
}

void BM_LibtiffPackBitsDecode(benchmark::State& state) { DecodeAll(state, g_packBits, false); }
void BM_OwnSchemeDecode(benchmark::State& state) { DecodeAll(state, g_own, true); }
BENCHMARK(BM_LibtiffPackBitsDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnSchemeDecode)->Unit(benchmark::kMillisecond);

// Console output plus the bytes-per-second of every run, kept by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      // With repetitions the plain name keeps the last one's speed; mean, median and the like get
      // names with a suffix and so entries of their own.
      if (it != run.counters.end()) speeds[run.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> speeds;
};

}  // namespace

int main(int argc, char** argv) {
  // A writable array, because mkdtemp puts the final name over the X's.
  char folder[] = "/tmp/zarn-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  g_packBits = std::string(folder) + "/packbits.tif";
  g_own = std::string(folder) + "/own.tif";
  const std::vector<uint8_t> pixels = ChartImage();
  WriteImage(g_packBits, COMPRESSION_PACKBITS, pixels);
  WriteImage(g_own, COMPRESSION_QUORVANE_PB, pixels);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The keys must match the benchmark function names. One left out by a filter reads as 0 here,
  // and then no ratio is printed.
  const double lib = reporter.speeds["BM_LibtiffPackBitsDecode"] / 1e6;
  const double own = reporter.speeds["BM_OwnSchemeDecode"] / 1e6;
  if (lib > 0 && own > 0)
    std::printf("decode MB/s: own scheme %.1f, libtiff PackBits %.1f, ratio own/libtiff %.2f\n",
                own, lib, own / lib);
  std::remove(g_packBits.c_str());
  std::remove(g_own.c_str());
  // rmdir removes only an empty folder, so both files go first.
  rmdir(folder);
  benchmark::Shutdown();
  return 0;
}
