// A port's whole-year curve (one height a minute) and its high and low
// waters: time per curve, heights per second and the bytes the port keeps.
// The year's files are written by the data builder into a private folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/AppInfo.h"
#include "tide/TideEngine.h"
#include "tide/tools/TideFileWriter.h"

namespace {

void BM_PortYearCurve(benchmark::State& state) {
  const std::string root = std::filesystem::temp_directory_path() / "zarn-tide-bench/";
  setenv("ZARN_PROGRAMDATA", root.c_str(), 1);
  setenv("ZARN_REGISTRY", (root + "registry.sqlite3").c_str(), 1);
  std::vector<tidewriter::StationConstants> stations;
  std::string error;
  tidewriter::ReadStationsCsv(std::string(ZARN_SOURCE_DIR) + "/tide/tools/demo_stations.csv",
                              &stations, &error);
  tidewriter::WriteYear(GetTidesDataFolder(), 2026, stations);
  CTideEngine engine;
  engine.SetYear(2026);
  size_t samples = 0, bytes = 0, events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.ReadPorts(2026);  // fresh ports without curves
    CTidalPort* port = engine.GetPorts()[0];
    state.ResumeTiming();
    engine.ComputePortCurve(port);
    samples = port->GetSampleCount();
    bytes = port->GetCurveBytes();
    events = port->GetHiLows().size();
    benchmark::DoNotOptimize(port->GetSampleHeight(samples / 2));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples));
  state.counters["bytes_kept"] = static_cast<double>(bytes);
  state.counters["events"] = static_cast<double>(events);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PortYearCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
