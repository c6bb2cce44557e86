// The wreck database loader and the search filters.
//   LoadDemoSet          the shipped demo database with its two updates
//   LoadHundredThousand  a 100,000-record database made at start
//   AddByPosition / AddByDate / AddByName over the 100,000 loaded records
// Counters: records per second (loader) and records examined per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
  wreckdata::MakeDatabaseFile(GetWrecksDataFolder() + "Sep2026.WRK", 100000, 4242, 9, 2026);
}

void Load(benchmark::State& state, const std::string& root) {
  UseRoot(root);
  int64_t records = 0;
  for (auto _ : state) {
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
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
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

BENCHMARK(LoadDemoSet)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByDate)->Unit(benchmark::kMillisecond);
BENCHMARK(AddByName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  testenv::Teardown();
  return 0;
}
