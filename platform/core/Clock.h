#pragma once
// The monotonic clock: time-outs and ages are measured on it, so a change of
// the wall clock (daylight saving, a time step from a GPS) never makes every
// time-out expire at once. Tests replace its source to step time by hand.
//
// Threads: NowMs and NowSeconds may be called from any thread; the source is
// replaced under the clock's own lock.
#include <cstdint>
#include <functional>

namespace monoclock {

// Milliseconds / whole seconds since an arbitrary fixed point (CLOCK_MONOTONIC
// unless a test source is set). Thread-safe.
int64_t NowMs();
int64_t NowSeconds();

// Replaces the source of NowMs (milliseconds). An empty function restores the
// system clock, as does ResetSource.
void SetSourceForTest(std::function<int64_t()> msSource);
void ResetSource();

}  // namespace monoclock
