#pragma once
// Hands the data a port's reader thread receives over to a window: the
// reader thread only copies into a locked queue that holds no window object,
// and a timer of the window's own thread drains the queue into the window.
// The queue outlives the window when the reader still holds the listener;
// what arrives after the window has gone is dropped with the queue.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CReceivedLines : public QObject {
 public:
  // At most this many pieces wait; the oldest go first when the window
  // thread falls behind.
  static constexpr size_t kMaxPending = 4096;
  static constexpr int kDrainIntervalMs = 50;

  using Sink = std::function<void(const std::string&)>;
  CReceivedLines(QObject* parent, Sink sink);
  ~CReceivedLines() override;

  // The listener to hand to the port: safe on any thread.
  std::function<void(const char*, unsigned)> Listener() const;
  // Starts and stops the draining timer (window thread).
  void Start();
  void Stop();
  // Passes every waiting piece to the sink, in order (window thread).
  void Drain();
  size_t Pending() const;

 private:
  struct tagQueue {
    mutable std::mutex lock;
    std::deque<std::string> pieces;
  };
  std::shared_ptr<tagQueue> m_queue;
  Sink m_sink;
  QTimer m_timer;
};
