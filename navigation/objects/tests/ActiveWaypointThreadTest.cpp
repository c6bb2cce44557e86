// The flashing active waypoint: flips under the owner's lock with one post
// per flip, silence without an active waypoint, and a stop that joins within
// one period.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/Messages.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the thread's questions for the active waypoint (one a cycle, asked
// under the owner's lock). Once held, the next questions wait inside the call,
// with the owner's lock taken, until the test lets them go on.
class FakeVessel : public CActiveWaypointSource {
 public:
  const CWaypoint* GetActiveWaypoint() override {
    std::unique_lock<std::mutex> g(m_calls);
    ++calls;
    m_changed.notify_all();
    if (hold) {
      const int mine = calls;
      m_changed.wait(g, [&] { return released >= mine || !hold; });
    }
    return active;
  }
  // Waits (a bound that only guards a hang) until the thread has asked n times.
  bool WaitForCalls(int n) {
    std::unique_lock<std::mutex> g(m_calls);
    return m_changed.wait_for(g, std::chrono::seconds(10), [&] { return calls >= n; });
  }
  int Calls() {
    std::lock_guard<std::mutex> g(m_calls);
    return calls;
  }
  void Hold(bool on) {
    std::lock_guard<std::mutex> g(m_calls);
    hold = on;
    released = calls;
    m_changed.notify_all();
  }
  // Lets the question that waits inside the call go on.
  void ReleaseOne() {
    std::lock_guard<std::mutex> g(m_calls);
    ++released;
    m_changed.notify_all();
  }
  CWaypoint* active = nullptr;

 private:
  std::mutex m_calls;
  std::condition_variable m_changed;
  int calls = 0, released = 0;
  bool hold = false;
};

class ActiveWaypointThreadTest : public ::testing::Test {
 protected:
  std::mutex lock;
  FakeVessel vessel;
  CQueueMessageTarget owner;
  CWaypoint waypoint;
  CActiveWaypointThread thread;
};

TEST_F(ActiveWaypointThreadTest, EveryFlipIsPostedAndTwoFlipsRestoreThePhase) {
  waypoint.m_nFlashPhase = 7;  // anything but 1 flips to 1
  thread.SetLock(&lock);
  thread.SetVessel(&vessel);
  {
    std::lock_guard<std::mutex> g(lock);
    vessel.active = &waypoint;
  }
  ASSERT_TRUE(thread.Start(&owner, 40));
  int posts = 0;
  PostedMessage m;
  for (; posts < 4; ++posts) {
    ASSERT_TRUE(owner.Wait(&m, 2000));
    EXPECT_EQ(m.msg, CActiveWaypointThread::GetUpdateMessage());
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
  }
  // The thread flips with the owner's lock taken: while it is inside a cycle
  // the lock is not to be had, and between two cycles the phase flipped once.
  vessel.Hold(true);
  const int asked = vessel.Calls();
  ASSERT_TRUE(vessel.WaitForCalls(asked + 1));
  const bool lockFree = lock.try_lock();
  if (lockFree) lock.unlock();
  EXPECT_FALSE(lockFree);
  const int phase = waypoint.m_nFlashPhase;  // the thread waits in the fake
  vessel.ReleaseOne();
  ASSERT_TRUE(vessel.WaitForCalls(asked + 2));
  EXPECT_EQ(waypoint.m_nFlashPhase, phase == 1 ? 0 : 1);
  vessel.Hold(false);
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  while (owner.Pop(&m)) ++posts;
  // One post per flip: from 7 an odd number of flips leaves 1, an even one 0.
  EXPECT_EQ(waypoint.m_nFlashPhase, posts % 2 == 1 ? 1 : 0) << posts << " posts";
}

TEST_F(ActiveWaypointThreadTest, NoActiveWaypointPostsNothingAndStopIsPrompt) {
  thread.SetLock(&lock);
  thread.SetVessel(&vessel);
  EXPECT_FALSE(thread.Start(nullptr));
  // A period far longer than the bound below: a stop soon after the start
  // must not wait for it, however slow the machine.
  ASSERT_TRUE(thread.Start(&owner, 60000));
  EXPECT_FALSE(thread.Start(&owner));  // already running
  // The first cycle runs at the start: once it has asked for the active
  // waypoint, the stop (which joins) ends that cycle; it posted nothing.
  ASSERT_TRUE(vessel.WaitForCalls(1));
  const auto before = Clock::now();
  thread.Stop();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(30));
  EXPECT_FALSE(thread.IsRunning());
  PostedMessage m;
  EXPECT_FALSE(owner.Pop(&m));
  EXPECT_EQ(vessel.Calls(), 1);
  thread.Stop();  // twice is harmless
}

TEST(ActiveWaypointThreadSetup, RefusesToStartWithoutLockOrVessel) {
  CActiveWaypointThread thread;
  CQueueMessageTarget owner;
  EXPECT_FALSE(thread.Start(&owner));
  std::mutex lock;
  thread.SetLock(&lock);
  EXPECT_FALSE(thread.Start(&owner));
}

}  // namespace
