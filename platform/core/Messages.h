#pragma once
// Registered messages and the targets worker threads post them to.
//
// RegisterWindowMessage gives every distinct name (compared without regard to
// case) one id from 0xC000 up, the same in every library of the process. A
// worker posts (id, wParam, lParam) to a CMessageTarget; the window layer
// turns posts into queued events on its own thread; CQueueMessageTarget
// collects them for core code and tests. A posted message carries values,
// never a pointer into the poster's buffers.
//
// Threads: RegisterWindowMessage and every CQueueMessageTarget call may come
// from any thread; the name table and each queue are guarded by their own
// lock.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// The id of a registered message name; 0 for an empty name or when the id
// range 0xC000..0xFFFF is used up. Thread-safe.
uint32_t RegisterWindowMessage(const std::string& name);

// Packing helpers for wParam / lParam, as the message senders use them.
#ifndef MAKEWPARAM
#define MAKEWPARAM(lo, hi)                                              \
  (static_cast<uintptr_t>((static_cast<uint32_t>(hi) & 0xFFFFu) << 16 | \
                          (static_cast<uint32_t>(lo) & 0xFFFFu)))
#endif
#ifndef MAKELPARAM
#define MAKELPARAM(lo, hi)                                                                  \
  (static_cast<intptr_t>(static_cast<int32_t>((static_cast<uint32_t>(hi) & 0xFFFFu) << 16 | \
                                              (static_cast<uint32_t>(lo) & 0xFFFFu))))
#endif
#ifndef LOWORD
#define LOWORD(v) (static_cast<uint16_t>(static_cast<uintptr_t>(v) & 0xFFFFu))
#endif
#ifndef HIWORD
#define HIWORD(v) (static_cast<uint16_t>((static_cast<uintptr_t>(v) >> 16) & 0xFFFFu))
#endif

// Where messages are posted. Implementations must accept posts from any thread.
class CMessageTarget {
 public:
  virtual ~CMessageTarget() = default;
  virtual void PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
};

struct PostedMessage {
  uint32_t msg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// A thread-safe first-in first-out queue of posted messages.
class CQueueMessageTarget : public CMessageTarget {
 public:
  void PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  // Takes the oldest message; false when the queue is empty.
  bool Pop(PostedMessage* out);
  // Takes the oldest message, waiting up to timeoutMs for one to arrive;
  // false on time-out.
  bool Wait(PostedMessage* out, int timeoutMs);
  size_t Size() const;
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_posted;
  std::deque<PostedMessage> m_queue;
};

// The window layer's message pump: handles the events waiting for the window
// thread and returns false once the application is quitting. The application
// object installs it at start (and removes it at its end); core code that
// waits on the window thread calls it so the windows stay live. Null when no
// window layer runs.
using MessagePumpFunction = bool (*)();
void SetMessagePump(MessagePumpFunction pump);
MessagePumpFunction GetMessagePump();
