#pragma once
// CCommandRegistrar: how the objects that serve the main frame with commands
// of their own (database, vessel, palette, tide and wreck commands, the GPS
// export) enter their handlers in the frame's command, command-update and
// message tables. The main frame implements it; the tables stay the frame's
// own, so a command registered here is routed as the frame's.
//
// A second registration of the same command, update or message replaces the
// first.
//
// Threads: user-interface thread only.
#include <cstdint>
#include <functional>

class CCmdUI;

class CCommandRegistrar {
 public:
  using MessageHandler = std::function<intptr_t(uintptr_t, intptr_t)>;

  // The handler run when the command id is chosen.
  virtual void RegisterCommand(uint32_t id, std::function<void()> handler) = 0;
  // The handler that enables, checks or names the command's items before
  // menus and tool bars show.
  virtual void RegisterCommandUpdate(uint32_t id, std::function<void(CCmdUI&)> handler) = 0;
  // The handler of a (registered or own) message; returns the handler it
  // replaces (empty when there was none), so that a caller that stands in
  // for a while can put it back.
  virtual MessageHandler RegisterMessage(uint32_t msg, MessageHandler handler) = 0;

 protected:
  ~CCommandRegistrar() = default;
};
