// The flashing active waypoint: flips under the owner's lock with one post
// per flip, silence without an active waypoint, and a stop that joins within
// one period.
#include <gtest/gtest.h>

#include <chrono>

#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/Messages.h"

namespace {

using Clock = std::chrono::steady_clock;

class FakeVessel : public CActiveWaypointSource {
 public:
  CWaypoint* GetActiveWaypoint() override { return active; }
  CWaypoint* active = nullptr;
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
  // While the owner holds the lock the phase stays as it is.
  {
    std::lock_guard<std::mutex> g(lock);
    const int phase = waypoint.m_nFlashPhase;
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(waypoint.m_nFlashPhase, phase);
  }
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
  PostedMessage m;
  EXPECT_FALSE(owner.Wait(&m, 150));
  const auto before = Clock::now();
  thread.Stop();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(30));
  EXPECT_FALSE(thread.IsRunning());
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
