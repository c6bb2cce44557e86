/*
 * Moves received data from a reader thread to the window thread through a shared, locked queue,
 * which a timer empties into the sink.
 */
#include "serial/ui/ReceivedLines.h"

#include <utility>

CReceivedLines::CReceivedLines(QObject* parent, Sink sink)
    : QObject(parent), m_queue(std::make_shared<tagQueue>()), m_sink(std::move(sink)) {
  m_timer.setInterval(kDrainIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &CReceivedLines::Drain);
}

CReceivedLines::~CReceivedLines() { m_timer.stop(); }

std::function<void(const char*, unsigned)> CReceivedLines::Listener() const {
  std::shared_ptr<tagQueue> queue = m_queue;
  return [queue](const char* data, unsigned length) {
    // Copied before the lock is taken, to hold it briefly; null data queues an empty piece.
    std::string copy(data ? data : "", data ? length : 0);
    std::lock_guard<std::mutex> hold(queue->lock);
    if (queue->pieces.size() >= kMaxPending) queue->pieces.pop_front();
    queue->pieces.push_back(std::move(copy));
  };
}

void CReceivedLines::Start() { m_timer.start(); }

void CReceivedLines::Stop() {
  m_timer.stop();
  Drain();
}

void CReceivedLines::Drain() {
  // Swapping the pieces out under the lock lets the sink run without it, so a slow sink does not
  // block the reader.
  std::deque<std::string> pieces;
  {
    std::lock_guard<std::mutex> hold(m_queue->lock);
    pieces.swap(m_queue->pieces);
  }
  if (!m_sink) return;
  for (const std::string& piece : pieces) m_sink(piece);
}

size_t CReceivedLines::Pending() const {
  std::lock_guard<std::mutex> hold(m_queue->lock);
  return m_queue->pieces.size();
}
