/*
 * Checks that the millisecond clock follows CLOCK_MONOTONIC until a test source replaces it, and
 * again after the reset.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

namespace {

TEST(ClockTest, SourceIsReplaceableAndRestored) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t system = ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
  const int64_t a = monoclock::NowMs();
  EXPECT_GE(a, system);
  EXPECT_LT(a - system, 1000);

  std::atomic<int64_t> fake{5000};
  monoclock::SetSourceForTest([&] { return fake.load(); });
  EXPECT_EQ(5000, monoclock::NowMs());
  EXPECT_EQ(5, monoclock::NowSeconds());
  fake = 7999;
  EXPECT_EQ(7, monoclock::NowSeconds());
  // Plain integer division would turn -1 / 1000 into 0; the floor is -1.
  fake = -1;
  EXPECT_EQ(-1, monoclock::NowSeconds());  // floors below zero too
  // Worker threads see the replaced source as well.
  fake = 123456;
  int64_t seen = 0;
  std::thread([&] { seen = monoclock::NowMs(); }).join();
  EXPECT_EQ(123456, seen);

  // The fake source refers to a local, so it must go before that local does.
  monoclock::ResetSource();
  const int64_t b = monoclock::NowMs();
  EXPECT_GE(b, a);
  EXPECT_LT(b - a, 5000);
}

}  // namespace
