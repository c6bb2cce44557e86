#pragma once
// What another thread of this process is waiting for, as the kernel tells it
// (/proc/self/task/<tid>/syscall): a test that holds a lock or a gate lets it
// go once the thread under test is seen asleep on it, never after a pause.
//
// A std::mutex, and any lock or gate built on one, is slept on by a futex
// wait on its first word; so is the condition of a std::condition_variable
// on its own words. An object that holds such a member is named by its
// bytes: a wait on any word inside it counts.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace threadwait {

// The calling thread's id, to hand to the thread that watches it.
inline pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Whether thread tid sleeps right now in a futex wait on a word within the
// size bytes from begin.
inline bool SleepsOn(pid_t tid, const void* begin, size_t size = 1) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  std::string first;
  if (!(in >> number >> first)) return false;  // "running", or gone
  if (number != SYS_futex) return false;
  const uintptr_t word = std::stoull(first, nullptr, 16);
  const uintptr_t from = reinterpret_cast<uintptr_t>(begin);
  return word >= from && word < from + size;
}

// Looks until thread tid is seen asleep on the bytes given (true) or over
// says it went past without waiting (false). The bound only ends a hang.
inline bool WaitUntilAsleepOn(pid_t tid, const void* begin, size_t size,
                              const std::function<bool()>& over) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (SleepsOn(tid, begin, size)) return true;
    if (over()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace threadwait
