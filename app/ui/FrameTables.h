#pragma once
// The frame's command, command-update and message tables are protected: they
// are the frame's own. The objects that serve the frame with commands of
// their own (database, vessel, palette, tide and wreck commands, the GPS
// export) enter them through these.
//
// Threads: user-interface thread only.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/qt/Wnd.h"

namespace frametables {

struct Access : CWnd {
  static auto Command() { return &Access::OnCommand; }
  static auto Update() { return &Access::OnUpdateCommand; }
  static auto Message() { return &Access::OnMessage; }
};

inline void OnCommand(CCmdTarget* target, uint32_t id, std::function<void()> handler) {
  (target->*Access::Command())(id, std::move(handler));
}

inline void OnUpdate(CCmdTarget* target, uint32_t id, std::function<void(CCmdUI&)> handler) {
  (target->*Access::Update())(id, std::move(handler));
}

// Returns the handler it replaces.
inline std::function<intptr_t(uintptr_t, intptr_t)> OnMessage(
    CWnd* target, uint32_t msg, std::function<intptr_t(uintptr_t, intptr_t)> handler) {
  return (target->*Access::Message())(msg, std::move(handler));
}

}  // namespace frametables
