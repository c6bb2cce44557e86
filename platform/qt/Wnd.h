#pragma once
// Command targets and the window mixin of the framework layer.
//
// CCmdTarget: a table of command handlers and update handlers keyed by the
// numeric command id. The main frame's router offers a command to the chain
// active view -> its document -> its child frame -> main frame ->
// application; the first target with a handler takes it.
//
// CWnd: what every window of the layer has besides its QWidget: registered
// messages (posted from any thread, delivered in order on the GUI thread),
// timers and the window text. Views, frames, dialogs and bars derive from a
// QWidget class and from CWnd.
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Messages.h"

class QTimer;

// The state an update handler gives a command before menus and tool bars show.
class CCmdUI {
 public:
  explicit CCmdUI(uint32_t id) : m_nID(id) {}
  void Enable(bool on = true) {
    m_enabled = on;
    m_enableChanged = true;
  }
  void SetCheck(int check = 1) {
    m_checked = check != 0;
    m_checkChanged = true;
  }
  void SetText(const std::string& text) {
    m_text = text;
    m_textChanged = true;
  }

  uint32_t m_nID;
  bool m_enabled = true;
  bool m_checked = false;
  std::string m_text;
  bool m_enableChanged = false;
  bool m_checkChanged = false;
  bool m_textChanged = false;
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // With update null: runs the command handler of id; with update: runs the
  // update handler of id. True when this target has the handler.
  virtual bool OnCmdMsg(uint32_t id, CCmdUI* update);
  // True when this target has a command handler of id.
  virtual bool HasCommand(uint32_t id) const;

 protected:
  void OnCommand(uint32_t id, std::function<void()> handler);
  void OnCommandRange(uint32_t first, uint32_t last, std::function<void(uint32_t)> handler);
  void OnUpdateCommand(uint32_t id, std::function<void(CCmdUI&)> handler);
  void OnUpdateCommandRange(uint32_t first, uint32_t last, std::function<void(CCmdUI&)> handler);

 private:
  struct Range {
    uint32_t last;
    std::function<void(uint32_t)> command;
    std::function<void(CCmdUI&)> update;
  };
  std::map<uint32_t, std::function<void()>> m_commands;
  std::map<uint32_t, std::function<void(CCmdUI&)>> m_updates;
  std::multimap<uint32_t, Range> m_commandRanges;
  std::multimap<uint32_t, Range> m_updateRanges;
};

// Receives posted messages and timer ticks on the GUI thread for one CWnd.
class CWndMailbox;

class CWnd : public CCmdTarget, public CMessageTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The window's widget.
  virtual QWidget* GetWidget() const = 0;

  // Posts a message; callable from any thread. Messages arrive through
  // WindowProc on the GUI thread in the order they were posted. A message
  // posted after the window was destroyed is dropped.
  void PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  // Delivers a message at once (GUI thread only).
  intptr_t SendMessage(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Message handling: the handler registered for msg, else 0.
  virtual intptr_t WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  // Timers: OnTimer(id) every elapse milliseconds until KillTimer(id).
  // Setting an existing id restarts it with the new interval.
  uint32_t SetTimer(uint32_t id, int elapseMs);
  bool KillTimer(uint32_t id);
  bool IsTimerRunning(uint32_t id) const;
  virtual void OnTimer(uint32_t id);

  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void Invalidate();
  void UpdateWindow();
  void ShowWindow(int showCmd);
  bool IsWindowVisible() const;

 protected:
  // Registers the handler of a (registered or own) message; returns the
  // handler it replaces (empty when there was none), so that a caller that
  // stands in for a while can put it back.
  std::function<intptr_t(uintptr_t, intptr_t)> OnMessage(
      uint32_t msg, std::function<intptr_t(uintptr_t, intptr_t)> handler);

 private:
  friend class CWndMailbox;
  std::map<uint32_t, std::function<intptr_t(uintptr_t, intptr_t)>> m_handlers;
  std::map<uint32_t, QTimer*> m_timers;
  // Shared with posting threads: the lock and the receiver, which is cleared
  // when the window goes away.
  struct Post {
    std::mutex lock;
    CWndMailbox* receiver = nullptr;
  };
  std::shared_ptr<Post> m_post;
  CWndMailbox* m_mailbox = nullptr;
};

// Dialog control ids as object names: SetControlId(edit, 1001) names it
// "1001"; FindControl<QLineEdit>(dialog, 1001) finds it.
void SetControlId(QWidget* control, int id);
QWidget* FindControlWidget(const QWidget* parent, int id);
template <class T>
T* FindControl(const QWidget* parent, int id) {
  return qobject_cast<T*>(FindControlWidget(parent, id));
}

QString ToQString(const std::string& s);
std::string FromQString(const QString& s);
