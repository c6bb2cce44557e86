// Decoded sentences per second on one core for a receiver's usual mix of
// GGA, RMC, GSV and VTG: checksum test, identifier dispatch and decoding.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchSupport.h"
#include "instruments/Oruk.h"

namespace {

const char* const kMix[] = {
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
    "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n",
    "$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00*74\r\n",
    "$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,,,,,*4D\r\n",
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n",
};

struct Fix {
  double utc = 0, lat = 0, lon = 0, height = 0, separation = 0, hdop = 0;
  double sog = 0, cog = 0, variation = 0, kmh = 0;
  int quality = 0, used = 0, valid = 0, dayOfYear = 0, year = 0, visible = 0;
  bool lastPart = false;
  COruk::SatInfoDef sats[12];
};

int DecodeOne(const char* line, Fix& f) {
  if (!COruk::OrukCheck(line)) return -1;
  switch (COruk::PackSentenceId(line)) {
    case COruk::PackId("GGA"):
      return COruk::DecodeGGA(line, &f.utc, &f.lat, &f.lon, &f.height, &f.separation, &f.quality,
                              &f.used, &f.hdop);
    case COruk::PackId("RMC"):
      return COruk::DecodeRMC(line, &f.utc, &f.lat, &f.lon, &f.valid, &f.dayOfYear, &f.year, &f.sog,
                              &f.cog, &f.variation);
    case COruk::PackId("GSV"):
      return COruk::DecodeGSV(line, f.sats, &f.visible, &f.lastPart);
    case COruk::PackId("VTG"):
      return COruk::DecodeVTG(line, &f.cog, &f.sog, &f.kmh);
    default:
      return 0;
  }
}

void BM_DecodeSentenceMix(benchmark::State& state) {
  Fix fix;
  const size_t n = sizeof kMix / sizeof kMix[0];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeOne(kMix[i], fix));
    benchmark::ClobberMemory();
    if (++i == n) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("sentences per second on one core");
}
BENCHMARK(BM_DecodeSentenceMix);

// The same mix through the device object's dispatcher (latches, checksum
// test, the fix state), as the main frame hands it the lines.
void BM_OrukDecodeMix(benchmark::State& state) {
  // Private settings and data folders, so the benchmark never touches the
  // user's.
  if (!benchsupport::UsePrivateProgramFolders("zarn-oruk-bench")) {
    state.SkipWithError("no private folder");
    return;
  }
  COruk gps;
  const size_t n = sizeof kMix / sizeof kMix[0];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gps.Decode(kMix[i]));
    if (++i == n) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_OrukDecodeMix);

}  // namespace

BENCHMARK_MAIN();
