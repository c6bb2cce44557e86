// How long a second start of the program takes to hand over to the running
// copy and end: from starting the process to its exit, with this process as
// the first copy answering the raise request.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "app/ui/ZARNApp.h"
#include "bench/BenchSupport.h"
#include "platform/qt/SingleInstance.h"

static void BM_SecondStartHandsOver(benchmark::State& state) {
  CSingleInstance first(kZarnInstanceName);
  if (first.Acquire() != CSingleInstance::First) {
    state.SkipWithError("another copy holds the instance lock");
    return;
  }
  int raised = 0;
  first.SetRaiseHandler([&] { ++raised; });
  for (auto _ : state) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    second.start(ZARN_PROGRAM_PATH, {});
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      second.waitForFinished(5);
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (second.exitCode() != 0) state.SkipWithError("the second start did not end with 0");
  }
  state.counters["raised"] = raised;
  first.Release();
}
// A short run (ZARN_BENCH_SMOKE) starts the second copy once.
BENCHMARK(BM_SecondStartHandsOver)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(5, 1));

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
