#include "serial/ui/ReceivedLines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Pieces copied on a reader thread reach the sink on the window thread, all
// of them and in order, once the queue is drained.
TEST(ReceivedLinesTest, ReaderThreadPiecesArriveInOrderOnTheWindowThread) {
  std::vector<std::string> shown;
  const std::thread::id windowThread = std::this_thread::get_id();
  bool wrongThread = false;
  CReceivedLines lines(nullptr, [&](const std::string& piece) {
    if (std::this_thread::get_id() != windowThread) wrongThread = true;
    shown.push_back(piece);
  });
  auto listener = lines.Listener();
  std::thread reader([listener] {
    for (int i = 0; i < 1000; ++i) {
      const std::string line = "$GPGGA," + std::to_string(i);
      listener(line.data(), unsigned(line.size()));
    }
  });
  reader.join();
  lines.Drain();
  ASSERT_EQ(shown.size(), 1000u);
  EXPECT_FALSE(wrongThread);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(shown[size_t(i)], "$GPGGA," + std::to_string(i));
  EXPECT_EQ(lines.Pending(), 0u);
}

// A window that falls behind keeps the newest pieces; the queue never grows
// without bound. Binary data (raw mode) keeps its zero bytes.
TEST(ReceivedLinesTest, QueueKeepsTheNewestPiecesAndBinaryData) {
  std::vector<std::string> shown;
  CReceivedLines lines(nullptr, [&](const std::string& piece) { shown.push_back(piece); });
  auto listener = lines.Listener();
  for (size_t i = 0; i < CReceivedLines::kMaxPending + 10; ++i) {
    const std::string piece = std::to_string(i);
    listener(piece.data(), unsigned(piece.size()));
  }
  const char raw[] = {'A', 0, 'B'};
  listener(raw, 3);
  EXPECT_EQ(lines.Pending(), CReceivedLines::kMaxPending);
  lines.Drain();
  ASSERT_EQ(shown.size(), CReceivedLines::kMaxPending);
  EXPECT_EQ(shown.front(), "11");
  EXPECT_EQ(shown.back(), std::string(raw, 3));
}

// The reader may still hold the listener after the window has gone.
TEST(ReceivedLinesTest, ListenerOutlivesTheWindow) {
  std::function<void(const char*, unsigned)> listener;
  {
    CReceivedLines lines(nullptr, [](const std::string&) {});
    listener = lines.Listener();
  }
  listener("late", 4);
  SUCCEED();
}
