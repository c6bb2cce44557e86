/*
 * Routes commands to handlers by id and gives each window a way to receive messages and timer
 * ticks through Qt's event loop. A posted message travels as a Qt event to the window's mailbox,
 * which calls WindowProc and so the registered handler; SendMessage takes the same path without
 * the queue. Posting threads and the destructor share a lock and a receiver pointer, and the
 * destructor clears that pointer before it deletes the mailbox. The remaining window calls act on
 * the widget from GetWidget and do nothing when it is null.
 */
#include "platform/qt/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// ---------------------------------------------------------------------------
// Command targets

bool CCmdTarget::OnCmdMsg(uint32_t id, CCmdUI* update) {
  if (update) {
    if (auto it = m_updates.find(id); it != m_updates.end()) {
      it->second(*update);
      return true;
    }
    // The ranges are sorted by their first id, so the search can stop at a range that starts above
    // id. An exact entry has already won; among overlapping ranges the lowest start wins: with
    // 100-199 and 150-160, id 155 goes to 100-199.
    for (auto it = m_updateRanges.begin(); it != m_updateRanges.end() && it->first <= id; ++it) {
      if (id <= it->second.last) {
        it->second.update(*update);
        return true;
      }
    }
    return false;
  }
  if (auto it = m_commands.find(id); it != m_commands.end()) {
    it->second();
    return true;
  }
  for (auto it = m_commandRanges.begin(); it != m_commandRanges.end() && it->first <= id; ++it) {
    if (id <= it->second.last) {
      it->second.command(id);
      return true;
    }
  }
  return false;
}

bool CCmdTarget::HasCommand(uint32_t id) const {
  if (m_commands.count(id)) return true;
  for (auto it = m_commandRanges.begin(); it != m_commandRanges.end() && it->first <= id; ++it)
    if (id <= it->second.last) return true;
  return false;
}

void CCmdTarget::OnCommand(uint32_t id, std::function<void()> handler) {
  m_commands[id] = std::move(handler);
}

void CCmdTarget::OnCommandRange(uint32_t first, uint32_t last,
                                std::function<void(uint32_t)> handler) {
  // Unlike OnCommand, which replaces the handler of an id, this adds to the ranges already there;
  // of two with the same start, the one registered earlier is tried first.
  m_commandRanges.emplace(first, Range{last, std::move(handler), {}});
}

void CCmdTarget::OnUpdateCommand(uint32_t id, std::function<void(CCmdUI&)> handler) {
  m_updates[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandRange(uint32_t first, uint32_t last,
                                      std::function<void(CCmdUI&)> handler) {
  m_updateRanges.emplace(first, Range{last, {}, std::move(handler)});
}

// ---------------------------------------------------------------------------
// Mailbox: a QObject living on the GUI thread that turns posted events and
// timer ticks into calls of its window.

namespace {
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
 public:
  PostedMessageEvent(uint32_t m, uintptr_t w, intptr_t l)
      : QEvent(kPostedMessageEvent), msg(m), wParam(w), lParam(l) {}
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
};
}  // namespace

class CWndMailbox : public QObject {
 public:
  explicit CWndMailbox(CWnd* owner) : m_owner(owner) {}
  bool event(QEvent* e) override {
    if (e->type() == kPostedMessageEvent) {
      auto* pe = static_cast<PostedMessageEvent*>(e);
      // The handler's result is dropped, since the poster has long gone on.
      m_owner->WindowProc(pe->msg, pe->wParam, pe->lParam);
      return true;
    }
    return QObject::event(e);
  }

 private:
  CWnd* m_owner;
};

// ---------------------------------------------------------------------------
// CWnd

CWnd::CWnd() : m_post(std::make_shared<Post>()) {
  m_mailbox = new CWndMailbox(this);
  m_post->receiver = m_mailbox;
}

CWnd::~CWnd() {
  {
    // Once the receiver is cleared under the lock, no thread can post to the mailbox any more, so
    // it can be deleted below.
    std::lock_guard<std::mutex> guard(m_post->lock);
    m_post->receiver = nullptr;
  }
  // The timers are children of the mailbox, so they go first; after the mailbox these pointers
  // would be dangling.
  for (auto& [id, timer] : m_timers) delete timer;
  m_timers.clear();
  // Pending posted events of the mailbox are discarded with it.
  delete m_mailbox;
}

void CWnd::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  std::shared_ptr<Post> post = m_post;
  // The lock is held over the test and the post, so the destructor cannot delete the mailbox
  // between the two. The event queue takes ownership of the event.
  std::lock_guard<std::mutex> guard(post->lock);
  if (post->receiver)
    QCoreApplication::postEvent(post->receiver, new PostedMessageEvent(msg, wParam, lParam));
}

intptr_t CWnd::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  return WindowProc(msg, wParam, lParam);
}

intptr_t CWnd::WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  auto it = m_handlers.find(msg);
  if (it == m_handlers.end()) return 0;
  return it->second(wParam, lParam);
}

std::function<intptr_t(uintptr_t, intptr_t)> CWnd::OnMessage(
    uint32_t msg, std::function<intptr_t(uintptr_t, intptr_t)> handler) {
  std::function<intptr_t(uintptr_t, intptr_t)>& slot = m_handlers[msg];
  std::function<intptr_t(uintptr_t, intptr_t)> previous = std::move(slot);
  slot = std::move(handler);
  return previous;
}

uint32_t CWnd::SetTimer(uint32_t id, int elapseMs) {
  // A new id gives a null entry here, and the reference stores the new timer straight into the
  // map.
  QTimer*& timer = m_timers[id];
  if (!timer) {
    timer = new QTimer(m_mailbox);
    QObject::connect(timer, &QTimer::timeout, m_mailbox, [this, id] { OnTimer(id); });
  }
  // Starting a running timer restarts it. An interval of 0 or less becomes 1 ms, since a Qt timer
  // of 0 would fire on every pass of the event loop.
  timer->start(std::max(1, elapseMs));
  return id;
}

bool CWnd::KillTimer(uint32_t id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  it->second->stop();
  // OnTimer may kill its own timer, which is then still emitting its signal, so the deletion waits
  // for the event loop.
  it->second->deleteLater();
  m_timers.erase(it);
  return true;
}

bool CWnd::IsTimerRunning(uint32_t id) const { return m_timers.count(id) != 0; }

void CWnd::OnTimer(uint32_t) {}

void CWnd::SetWindowText(const std::string& text) {
  if (QWidget* w = GetWidget()) w->setWindowTitle(ToQString(text));
}

std::string CWnd::GetWindowText() const {
  QWidget* w = GetWidget();
  return w ? FromQString(w->windowTitle()) : std::string();
}

void CWnd::Invalidate() {
  if (QWidget* w = GetWidget()) w->update();
}

void CWnd::UpdateWindow() {
  if (QWidget* w = GetWidget()) w->repaint();
}

void CWnd::ShowWindow(int showCmd) {
  QWidget* w = GetWidget();
  if (!w) return;
  switch (showCmd) {
    case 0:
      w->hide();
      break;  // SW_HIDE
    case 2:
    case 6:
    case 7:
      w->showMinimized();
      break;  // minimised
    case 3:
      w->showMaximized();
      break;  // SW_SHOWMAXIMIZED
    case 1:
    case 9:
      w->showNormal();
      break;  // normal / restore
    // Other codes, such as 4, 5 and 8, show the window in the state it has.
    default:
      w->show();
      break;
  }
}

bool CWnd::IsWindowVisible() const {
  QWidget* w = GetWidget();
  return w && w->isVisible();
}

// ---------------------------------------------------------------------------

void SetControlId(QWidget* control, int id) {
  if (control) control->setObjectName(QString::number(id));
}

QWidget* FindControlWidget(const QWidget* parent, int id) {
  // The search goes through nested children too, so a control inside a group or a page is found
  // from the dialog.
  return parent ? parent->findChild<QWidget*>(QString::number(id)) : nullptr;
}

QString ToQString(const std::string& s) {
  // Passing the size keeps text after an embedded zero byte.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FromQString(const QString& s) { return s.toStdString(); }
