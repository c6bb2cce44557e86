// Range-and-bearing and magnetic variation calls per second. Each iteration is
// one call; Google Benchmark reports the rate as items_per_second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "foundation/Geodesy.h"
#include "foundation/MagVar.h"

namespace {

constexpr double kD2R = 3.14159265358979323846 / 180.0;

// A fixed spread of legs from a few kilometres to a few thousand.
std::vector<tagXY> Positions() {
  // Holds longitude in x and latitude in y, both in radians. Latitudes stay within 75 degrees of
  // the equator, which keeps the poles out.
  std::vector<tagXY> p;
  unsigned seed = 12345;
  // A small generator with a fixed start, so every benchmark gets the same positions. The unsigned
  // product wraps; dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up
  // to but not including 1.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 256; ++i)
    p.push_back({(next() * 360 - 180) * kD2R, (next() * 150 - 75) * kD2R});
  return p;
}

void BM_RhumbRangeBearing(benchmark::State& state) {
  CGeodesy g;
  const auto p = Positions();
  size_t i = 0;
  for (auto _ : state) {
    double d, b;
    // The mask works as a cheap modulo because there are 256 positions, a power of two. Call 255
    // pairs the last position with the first.
    const tagXY& a = p[i & 255];
    const tagXY& c = p[(i + 1) & 255];
    g.RhumbRangeBearing(a.y, a.x, c.y, c.x, &d, &b);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(b);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RhumbRangeBearing);

void BM_GreatCircleRangeBearing(benchmark::State& state) {
  CGeodesy g;
  const auto p = Positions();
  size_t i = 0;
  for (auto _ : state) {
    double d, b, r;
    const tagXY& a = p[i & 255];
    const tagXY& c = p[(i + 1) & 255];
    // Takes the same legs in the same order as the rhumb line benchmark, so the two rates compare
    // directly.
    g.GreatCircleRangeBearing(a.y, a.x, c.y, c.x, &d, &b, &r);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GreatCircleRangeBearing);

void BM_MagVarCalculate(benchmark::State& state) {
  // The final 0 keeps a folder already set in the environment.
  setenv("ZARN_DATA_DIR", ZARN_SOURCE_DIR "/data", 0);
  CMagVar mv;
  mv.SetFileName("IGRF14.cof");
  if (!mv.LoadModels()) {
    state.SkipWithError("IGRF14.cof not found");
    return;
  }
  const auto p = Positions();
  size_t i = 0;
  for (auto _ : state) {
    const tagXY& a = p[i & 255];
    // The first argument cycles through 1 to 365 while the position cycles through 256. The two
    // lengths share no factor, so a pair repeats only after 93,440 calls.
    benchmark::DoNotOptimize(mv.Calculate(1 + int(i % 365), 2026, a.y, a.x, 0.0));
    benchmark::DoNotOptimize(mv.m_dec);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagVarCalculate);

}  // namespace

BENCHMARK_MAIN();
