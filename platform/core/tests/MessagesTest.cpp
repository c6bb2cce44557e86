/*
 * Covers three things: ids handed out for message names, the packing of two 16-bit words into one
 * parameter, and a queue that takes posts from many threads and hands them to one reader. In the
 * queue test each poster puts its thread number into the message and a running count into wParam,
 * so the single reader can check the order for each thread separately.
 */
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"

namespace {

TEST(MessagesTest, RegisteredIdsAreStablePerName) {
  const uint32_t a = RegisterWindowMessage("ZARN_TEST_POSITION");
  const uint32_t b = RegisterWindowMessage("ZARN_TEST_WAYPOINT");
  // Registered ids lie in 0xC000 to 0xFFFF, the range Windows keeps for them; 0 means failure,
  // here for an empty name.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, RegisterWindowMessage("ZARN_TEST_POSITION"));
  EXPECT_EQ(a, RegisterWindowMessage("zarn_test_position"));
  EXPECT_EQ(0u, RegisterWindowMessage(""));

  // Many threads registering the same names at once agree on every id.
  std::vector<std::vector<uint32_t>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 50; ++i)
        seen[t].push_back(RegisterWindowMessage("ZARN_TEST_MSG_" + std::to_string(i)));
    });
  for (auto& th : threads) th.join();
  for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[0], seen[t]);
  // Equal lists alone would also pass if all names shared one id, so the fifty ids must differ
  // too.
  EXPECT_EQ(50u, std::set<uint32_t>(seen[0].begin(), seen[0].end()).size());
}

TEST(MessagesTest, ParamHelpersPackWords) {
  const uintptr_t w = MAKEWPARAM(0x1234, 0xABCD);
  EXPECT_EQ(0x1234, LOWORD(w));
  EXPECT_EQ(0xABCD, HIWORD(w));
  // -1 is cut to 0xFFFF and must not spill into the high word.
  const intptr_t l = MAKELPARAM(-1, 2);
  EXPECT_EQ(0xFFFF, LOWORD(l));
  EXPECT_EQ(2, HIWORD(l));
}

TEST(MessagesTest, QueueTargetCarriesPostsAcrossThreadsInOrder) {
  CQueueMessageTarget queue;
  constexpr int kThreads = 4, kPosts = 1000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([t, &queue] {
      CMessageTarget& target = queue;
      for (int i = 0; i < kPosts; ++i)
        target.PostMessage(0xC100 + t, static_cast<uintptr_t>(i), -i);
    });
  std::vector<int> next(kThreads, 0);
  int received = 0;
  PostedMessage m;
  // A lost message ends the loop after 5000 ms, and the count below then fails.
  while (received < kThreads * kPosts && queue.Wait(&m, 5000)) {
    // Message 0xC102 gives t = 2; the range is checked before t indexes next.
    const int t = static_cast<int>(m.msg) - 0xC100;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(next[t], static_cast<int>(m.wParam));  // each poster's order holds
    EXPECT_EQ(-static_cast<intptr_t>(m.wParam), m.lParam);
    ++next[t];
    ++received;
  }
  for (auto& th : posters) th.join();
  EXPECT_EQ(kThreads * kPosts, received);
  EXPECT_FALSE(queue.Pop(&m));

  // An empty queue times out, and not before the time asked (how much
  // later depends on the machine).
  const int64_t start = monoclock::NowMs();
  EXPECT_FALSE(queue.Wait(&m, 50));
  EXPECT_GE(monoclock::NowMs() - start, 45);

  queue.PostMessage(1, 2, 3);
  queue.PostMessage(4, 5, 6);
  EXPECT_EQ(2u, queue.Size());
  ASSERT_TRUE(queue.Pop(&m));
  EXPECT_EQ(1u, m.msg);
  queue.Clear();
  EXPECT_EQ(0u, queue.Size());
}

}  // namespace
