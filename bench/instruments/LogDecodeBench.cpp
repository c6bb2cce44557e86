// Sentences decoded per second on one core over recorded receiver traffic:
// a multi-vessel AIS log through CAis::Decode and a GPS receiver's NMEA log
// through COruk::Decode, each line handed over as the serial reader hands it.
// The logs are the recorded ones of the instrument tests (their sources and
// licences are named in the files).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "instruments/Ais.h"
#include "instruments/Oruk.h"

namespace {

// The lines of a log that begin with the given character, with the CR LF a
// receiver sends.
std::vector<std::string> ReadLog(const char* name, char first) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(ZARN_INSTRUMENTS_TEST_DATA) + "/" + name);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == first) lines.push_back(line + "\r\n");
  return lines;
}

void BM_AisLog(benchmark::State& state) {
  // Private settings and data folders, so the benchmark never touches the
  // user's.
  if (!benchsupport::UsePrivateProgramFolders("zarn-log-bench")) {
    state.SkipWithError("no private folder");
    return;
  }
  const std::vector<std::string> lines = [] {
    std::vector<std::string> all = ReadLog("pyais-aivdm.log", '!');
    for (const std::string& l : ReadLog("gpsd-ais-nmea.log", '!')) all.push_back(l);
    return all;
  }();
  if (lines.empty()) {
    state.SkipWithError("no AIS log");
    return;
  }
  CAis ais;
  int64_t sentences = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(ais.Decode(line.c_str(), 1));
    sentences += static_cast<int64_t>(lines.size());
  }
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
  state.counters["targets"] = static_cast<double>(ais.GetNoTargets());
}
BENCHMARK(BM_AisLog);

void BM_NmeaLog(benchmark::State& state) {
  if (!benchsupport::UsePrivateProgramFolders("zarn-log-bench")) {
    state.SkipWithError("no private folder");
    return;
  }
  const std::vector<std::string> lines = ReadLog("gpsd-ais-nmea.log", '$');
  if (lines.empty()) {
    state.SkipWithError("no NMEA log");
    return;
  }
  COruk gps;
  int64_t sentences = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(gps.Decode(line.c_str()));
    sentences += static_cast<int64_t>(lines.size());
  }
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NmeaLog);

}  // namespace

BENCHMARK_MAIN();
