/*
 * Hands out ids for message names from one process-wide table and holds posted messages in a
 * locked queue. A post appends and wakes one waiter; Pop and Wait both take from the front, so a
 * message reaches a single taker. The pump is one atomic pointer, read and replaced without a
 * lock.
 */
#include "platform/core/Messages.h"

#include <atomic>
#include <chrono>
#include <map>

#include "platform/core/Text.h"

namespace {

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return text::CompareNoCase(a, b) < 0;
  }
};

struct MessageTable {
  std::mutex lock;
  std::map<std::string, uint32_t, NoCaseLess> ids;
  uint32_t next = 0xC000;
};

std::atomic<MessagePumpFunction> g_pump{nullptr};

// Built on the first call, so registering a name during static initialisation already finds a
// working table.
MessageTable& table() {
  static MessageTable t;
  return t;
}

}  // namespace

uint32_t RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  MessageTable& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // Known names were answered above, so they keep their ids once next has passed 0xFFFF to
  // 0x10000.
  if (t.next > 0xFFFF) return 0;
  const uint32_t id = t.next++;
  t.ids.emplace(name, id);
  return id;
}

void CQueueMessageTarget::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.push_back(PostedMessage{msg, wParam, lParam});
  }
  m_posted.notify_one();
}

bool CQueueMessageTarget::Pop(PostedMessage* out) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_queue.empty()) return false;
  if (out) *out = m_queue.front();
  m_queue.pop_front();
  return true;
}

bool CQueueMessageTarget::Wait(PostedMessage* out, int timeoutMs) {
  std::unique_lock<std::mutex> g(m_lock);
  // The queue is tested before sleeping and after each wake, so spurious wakes are harmless and a
  // negative timeout just polls.
  if (!m_posted.wait_for(g, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                         [this] { return !m_queue.empty(); }))
    return false;
  if (out) *out = m_queue.front();
  m_queue.pop_front();
  return true;
}

size_t CQueueMessageTarget::Size() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_queue.size();
}

void CQueueMessageTarget::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  m_queue.clear();
}

void SetMessagePump(MessagePumpFunction pump) { g_pump.store(pump); }

MessagePumpFunction GetMessagePump() { return g_pump.load(); }
