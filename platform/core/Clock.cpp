/*
 * Supplies milliseconds and whole seconds from CLOCK_MONOTONIC, or from a replacement function
 * while one is set. The atomic flag spares ordinary readings the lock.
 */
#include "platform/core/Clock.h"

#include <time.h>

#include <atomic>
#include <mutex>

namespace monoclock {
namespace {

struct Source {
  std::mutex lock;
  std::function<int64_t()> fn;
  std::atomic<bool> replaced{false};
};

Source& source() {
  static Source s;
  return s;
}

int64_t SystemMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int64_t NowMs() {
  Source& s = source();
  if (s.replaced.load(std::memory_order_acquire)) {
    std::function<int64_t()> fn;
    {
      std::lock_guard<std::mutex> g(s.lock);
      fn = s.fn;
    }
    // Called on a copy after the lock is released, so a source may itself call SetSourceForTest
    // without deadlock; a source reset meanwhile leaves fn empty.
    if (fn) return fn();
  }
  return SystemMs();
}

int64_t NowSeconds() {
  const int64_t ms = NowMs();
  // Floor division, so a test source may start below zero.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void SetSourceForTest(std::function<int64_t()> msSource) {
  Source& s = source();
  std::lock_guard<std::mutex> g(s.lock);
  s.fn = std::move(msSource);
  s.replaced.store(static_cast<bool>(s.fn), std::memory_order_release);
}

void ResetSource() { SetSourceForTest(nullptr); }

}  // namespace monoclock
