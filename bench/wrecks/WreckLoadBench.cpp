// The wreck database loader and the search filters.
//   LoadDemoSet          the shipped demo database with its two updates
//   LoadHundredThousand  a 100,000-record database made at start
//   AddByPosition / AddByDate / AddByName over the 100,000 loaded records
// Counters: records per second (loader) and records examined per second; the
// loaders' ratio is the load time over the time to read the database files'
// bytes (each file read whole into memory), measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "foundation/AppInfo.h"
#include "testsupport/TestEnv.h"
#include "testsupport/WreckData.h"
#include "wrecks/WreckList.h"
#include "wrecks/WreckThread.h"

namespace {

constexpr double kDeg = 0.017453292519943;

std::string g_demoRoot;
std::string g_bigRoot;

void UseRoot(const std::string& root) { setenv("ZARN_PROGRAMDATA", root.c_str(), 1); }

void Prepare() {
  testenv::Setup();
  g_demoRoot = testenv::MakeDir("demo");
  g_bigRoot = testenv::MakeDir("big");
  UseRoot(g_demoRoot);
  const std::string demo = std::string(ZARN_SOURCE_DIR) + "/data/demo/Wrecks/";
  for (const char* name : {"Sep2026.WRK", "Oct2026.WKU", "Nov2026.WKU"})
    std::filesystem::copy_file(demo + name, GetWrecksDataFolder() + name);
  UseRoot(g_bigRoot);
  // A short run (ZARN_BENCH_SMOKE) makes a thousand.
  wreckdata::MakeDatabaseFile(GetWrecksDataFolder() + "Sep2026.WRK",
                              benchsupport::Sized(100000, 1000), 4242, 9, 2026);
}

// Seconds to read every file of the wrecks data folder into memory, the best
// of several reads (the files are in the page cache by then, as they are for
// the loader) into one buffer made beforehand, so that only the reading counts.
double ReadBytesSeconds() {
  double best = 1e9;
  std::string bytes;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    size_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GetWrecksDataFolder())) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes.resize(std::max(bytes.size(), static_cast<size_t>(entry.file_size())));
      in.read(bytes.data(), static_cast<std::streamsize>(entry.file_size()));
      total += static_cast<size_t>(in.gcount());
      benchmark::DoNotOptimize(bytes.data());
    }
    benchmark::DoNotOptimize(total);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void Load(benchmark::State& state, const std::string& root) {
  UseRoot(root);
  const double readSeconds = ReadBytesSeconds();
  int64_t records = 0;
  double loadSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CWreckList full, found;
    found.SetLatitude(41.4 * kDeg);
    found.SetLongitude(-71.3 * kDeg);
    found.SetRadius(10.0);
    CWreckThread worker;
    worker.SetLists(&full, &found);
    worker.SetToday(12, 2026);
    worker.Run();
    records += full.GetSize();
    benchmark::DoNotOptimize(found.GetSize());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    loadSeconds += took.count();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  if (state.iterations() > 0 && readSeconds > 0.0)
    state.counters["ratio"] = loadSeconds / static_cast<double>(state.iterations()) / readSeconds;
}

void LoadDemoSet(benchmark::State& state) { Load(state, g_demoRoot); }
void LoadHundredThousand(benchmark::State& state) { Load(state, g_bigRoot); }

const CWreckList& BigList() {
  static std::unique_ptr<CWreckList> list = [] {
    UseRoot(g_bigRoot);
    auto full = std::make_unique<CWreckList>();
    CWreckThread worker;
    worker.SetLists(full.get(), nullptr);
    worker.SetToday(12, 2026);
    worker.Run();
    return full;
  }();
  return *list;
}

template <class Filter>
void FilterAll(benchmark::State& state, Filter filter) {
  const CWreckList& full = BigList();
  int64_t examined = 0;
  for (auto _ : state) {
    CWreckList found;
    found.SetLatitude(41.4 * kDeg);
    found.SetLongitude(-71.3 * kDeg);
    found.SetRadius(25.0);
    found.SetStartYear(1914);
    found.SetStopYear(1918);
    found.SetName("star");
    for (const CWreck& w : full.GetData()) filter(found, w);
    examined += full.GetSize();
    benchmark::DoNotOptimize(found.GetSize());
    state.counters["found"] = found.GetSize();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kIsRate);
}

void AddByPosition(benchmark::State& state) {
  FilterAll(state, [](CWreckList& l, const CWreck& w) { l.AddByPosition(w); });
}
void AddByDate(benchmark::State& state) {
  FilterAll(state, [](CWreckList& l, const CWreck& w) { l.AddByDate(w); });
}
void AddByName(benchmark::State& state) {
  FilterAll(state, [](CWreckList& l, const CWreck& w) { l.AddByName(w); });
}

// What a user waits for when the first search after a load is by name:
// the load, then every record's name read once (records decoded in part by
// the load finish here).
void LoadThenSearchByName(benchmark::State& state) {
  UseRoot(g_bigRoot);
  for (auto _ : state) {
    CWreckList full, found;
    CWreckThread worker;
    worker.SetLists(&full, nullptr);
    worker.SetToday(12, 2026);
    worker.Run();
    found.SetName("star");
    for (const CWreck& w : full.GetData()) found.AddByName(w);
    benchmark::DoNotOptimize(found.GetSize());
  }
}

BENCHMARK(LoadDemoSet)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByDate)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByName)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadThenSearchByName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  testenv::Teardown();
  return 0;
}
