// AIS decoding throughput: messages decoded per second on one core, over a
// mix of real receiver lines (position reports of classes A and B, base
// station reports, two-sentence static and voyage data).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "instruments/Ais.h"

namespace {

const char* const kMix[] = {
    "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A",
    "!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42",
    "!AIVDM,1,1,,B,25Cjtd0Oj;Jp7ilG7=UkKBoB0<06,0*60",
    "!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0*40",
    "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C",
    "!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0*4D",
    "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C",
    "!AIVDM,2,2,1,A,88888888880,2*25",
    "!AIVDM,1,1,,A,B5NWV1P0<vSE=I3QdK4bGwoUoP06,0*4F",
    "!AIVDM,1,1,,B,15M67FC000G?ufbE`FepT@3n00Sa,0*5C",
};

void BM_AisDecodeMix(benchmark::State& state) {
  // Private settings and data folders, so the benchmark never touches the
  // user's.
  if (!benchsupport::UsePrivateProgramFolders("zarn-ais-bench")) {
    state.SkipWithError("no private folder");
    return;
  }
  CAis ais;
  int64_t messages = 0;
  for (auto _ : state) {
    for (const char* line : kMix)
      if (ais.Decode(line, 1) != 0) ++messages;
  }
  state.SetItemsProcessed(messages);
  state.counters["messages/s"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_AisDecodeMix);

BENCHMARK_MAIN();
