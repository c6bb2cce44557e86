/*
 * Runs the main window: it hosts the child frames, routes commands and keeps actions and menus in
 * line with the active child. A triggered action goes by its id through CommandChain, from view
 * and document out to the application, until a target handles it. The same chain answers for an
 * action's state, on a timer and when a popup opens. Activating a child switches the active view
 * and, through ShowActiveMenu, the menu bar. m_actions lists the live actions of a command, so new
 * texts, icons and states reach them; an action removes itself when destroyed.
 */
#include "platform/qt/MDIFrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/core/Resources.h"
#include "platform/qt/Document.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

namespace {
// Set by the constructor; the destructor clears it only if it still names that frame, so a later
// frame's entry survives.
CMDIFrameWnd* g_instance = nullptr;
}

CMDIFrameWnd* CMDIFrameWnd::Instance() { return g_instance; }

CMDIFrameWnd::CMDIFrameWnd() {
  g_instance = this;
  m_area = new QMdiArea(this);
  m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(m_area);
  m_statusBar = new CStatusBar(this);
  setStatusBar(m_statusBar);
  m_statusBar->SetIndicators({0});
  connect(m_area, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
  // Tool bar buttons follow the command state, as the idle update did.
  m_idleTimer = new QTimer(this);
  connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
  m_idleTimer->start(250);
  if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = this;
}

CMDIFrameWnd::~CMDIFrameWnd() {
  m_idleTimer->stop();
  // Close the child frames while this frame is still whole.
  for (CMDIChildWnd* c : GetChildFrames()) delete c;
  // Actions that die with the widgets below must not reach our members.
  for (auto& [id, action] : m_actions) action->disconnect(this);
  m_actions.clear();
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  if (g_instance == this) g_instance = nullptr;
}

// ---------------------------------------------------------------------------
// MDI children

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(bool* maximised) const {
  auto* c = dynamic_cast<CMDIChildWnd*>(m_area->currentSubWindow());
  if (!c) {
    // Before the frame itself was activated: the last child added.
    auto list = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (!list.isEmpty()) c = dynamic_cast<CMDIChildWnd*>(list.back());
  }
  if (maximised) *maximised = c && c->isMaximized();
  return c;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> out;
  for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = dynamic_cast<CMDIChildWnd*>(w)) out.push_back(c);
  return out;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child) {
  m_area->addSubWindow(child);
  child->OnCreate();
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (child) {
    m_area->setActiveSubWindow(child);
    // Called directly, because the area sends no signal when the child is already active. If the
    // signal did come, this second call finds the view and menu unchanged and does nothing.
    OnSubWindowActivated(child);
  }
}

void CMDIFrameWnd::MDICascade() { m_area->cascadeSubWindows(); }
void CMDIFrameWnd::MDITile() { m_area->tileSubWindows(); }
void CMDIFrameWnd::MDIMaximize(CMDIChildWnd* child) {
  if (child) child->showMaximized();
}
void CMDIFrameWnd::MDINext() { m_area->activateNextSubWindow(); }

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* w) {
  // A null activation means the main window lost focus: the child stays
  // the active one.
  auto* child = dynamic_cast<CMDIChildWnd*>(w);
  if (!child) return;
  CView* view = child->GetActiveView();
  if (view != m_activeView) {
    CView* old = m_activeView;
    // Stored before the callbacks, so an activation that they set off compares against the new
    // view.
    m_activeView = view;
    if (old) {
      old->m_active = false;
      old->OnActivateView(false, view, old);
    }
    if (view) {
      view->m_active = true;
      view->OnActivateView(true, view, old);
    }
  }
  ShowActiveMenu();
}

// Sends the view no OnActivateView, as it is on its way out. The menu is rebuilt from the event
// loop, after the child's destructor has finished; until then m_shownMenu may still hold the
// address of that child's menu.
void CMDIFrameWnd::OnViewDestroyed(CView* view) {
  if (m_activeView == view) m_activeView = nullptr;
  // The frame's menu goes with it.
  QTimer::singleShot(0, this, [this] { RefreshMenu(); });
}

// ---------------------------------------------------------------------------
// Commands

std::vector<CCmdTarget*> CMDIFrameWnd::CommandChain() const {
  std::vector<CCmdTarget*> chain;
  // The order decides who wins: the view is asked before the document, then the child frame, the
  // main frame and the application. Without a child only the last two remain.
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (CView* v = child->GetActiveView()) {
      chain.push_back(v);
      if (CDocument* d = v->GetDocument()) chain.push_back(d);
    }
    chain.push_back(child);
  }
  chain.push_back(const_cast<CMDIFrameWnd*>(this));
  if (CWinApp* app = AfxGetApp()) chain.push_back(app);
  return chain;
}

// The null second argument asks for the command to run, while RouteUpdate passes a CCmdUI to ask
// for its state. The loop ends at the first target that handles the id, so a view's handler hides
// one in the main frame.
bool CMDIFrameWnd::RouteCommand(uint32_t id) {
  for (CCmdTarget* t : CommandChain())
    if (t->OnCmdMsg(id, nullptr)) return true;
  return false;
}

bool CMDIFrameWnd::RouteUpdate(CCmdUI& ui) {
  std::vector<CCmdTarget*> chain = CommandChain();
  for (CCmdTarget* t : chain)
    if (t->OnCmdMsg(ui.m_nID, &ui)) return true;
  // No update handler: enabled when somebody handles the command.
  bool handled = std::any_of(chain.begin(), chain.end(),
                             [&](CCmdTarget* t) { return t->HasCommand(ui.m_nID); });
  // The false result only tells that no handler set the state; ui is filled in either way, so the
  // callers here ignore the result.
  ui.Enable(handled);
  return false;
}

namespace {

// A menu item's text as words: no accelerator marks, no shortcut, no dots.
std::string MenuWords(const std::string& text) {
  // For example "&Open...\tCtrl+O" gives "Open": the & is dropped, the tab ends the loop and the
  // trailing dots are cut. A doubled && stands for a real one, so "Wind && Waves" becomes "Wind &
  // Waves".
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

QAction* CMDIFrameWnd::CreateCommandAction(uint32_t id, const std::string& text, QObject* parent) {
  std::string t = text.empty() ? GetCommandText(id) : text;
  // Menu text is the part before a tool tip.
  size_t nl = t.find('\n');
  auto* a = new QAction(ToQString(nl == std::string::npos ? t : t.substr(0, nl)), parent);
  a->setProperty("commandId", id);
  a->setIcon(GetCommandIcon(id));
  // A menu item made here names its command too, unless a menu already has.
  if (!text.empty() && nl == std::string::npos && !m_menuTexts.count(id)) {
    const std::string words = MenuWords(text);
    if (!words.empty()) m_menuTexts[id] = words;
  }
  ApplyCommandTips(a);
  connect(a, &QAction::triggered, this, [this, id] {
    // The state may have changed since the last update.
    RouteCommand(id);
  });
  m_actions.emplace(id, a);
  // One command can have several actions, so the entry is found by pointer and not erased by id.
  // Without this the timer would go on to update a deleted action.
  connect(a, &QObject::destroyed, this, [this, a, id] {
    auto range = m_actions.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == a) {
        m_actions.erase(it);
        break;
      }
  });
  return a;
}

std::vector<QAction*> CMDIFrameWnd::ActionsOf(uint32_t id) const {
  std::vector<QAction*> out;
  auto range = m_actions.equal_range(id);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

void CMDIFrameWnd::ApplyUpdate(QAction* a, const CCmdUI& ui) {
  a->setEnabled(ui.m_enabled);
  // An action stays as it is until a handler sets a check state. A tool bar button keeps its text,
  // which ApplyCommandTips sets to the tip.
  if (ui.m_checkChanged) {
    a->setCheckable(true);
    a->setChecked(ui.m_checked);
  }
  if (ui.m_textChanged && !a->property("toolBarButton").toBool()) a->setText(ToQString(ui.m_text));
}

void CMDIFrameWnd::UpdateCommandUI() {
  // Each command is asked once per pass and the answer reused, so a menu item and a button of one
  // command cost one walk of the chain and show the same state.
  std::map<uint32_t, CCmdUI> states;
  for (auto& [id, action] : m_actions) {
    auto it = states.find(id);
    if (it == states.end()) {
      CCmdUI ui(id);
      RouteUpdate(ui);
      it = states.emplace(id, ui).first;
    }
    ApplyUpdate(action, it->second);
  }
}

void CMDIFrameWnd::UpdateCommandUI(QMenu* menu) {
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->menu()) continue;
    bool ok = false;
    uint32_t id = a->property("commandId").toUInt(&ok);
    if (!ok || id == 0) continue;
    CCmdUI ui(id);
    RouteUpdate(ui);
    ApplyUpdate(a, ui);
  }
}

void CMDIFrameWnd::SetCommandText(uint32_t id, const std::string& text) {
  m_texts[id] = text;
  for (QAction* a : ActionsOf(id)) ApplyCommandTips(a);
}

void CMDIFrameWnd::AddMenuTexts(const std::vector<CMenuItem>& menu) {
  std::vector<uint32_t> added;
  // An item of a submenu is named with the submenu ("Add Route: By Mouse");
  // the menu bar's own titles are left out.
  std::function<void(const std::vector<CMenuItem>&, const std::string&)> walk =
      [&](const auto& items, const std::string& within) {
        for (const CMenuItem& item : items) {
          if (!item.items.empty()) {
            // Only the nearest submenu gives the prefix: "By Mouse" inside Route, inside Add,
            // inside the bar's Edit becomes "Route: By Mouse".
            walk(item.items, &items == &menu ? std::string() : MenuWords(item.text));
            continue;
          }
          if (item.id == 0) continue;
          std::string words = MenuWords(item.text);
          if (words.empty()) continue;
          if (!within.empty()) words = within + ": " + words;
          std::string& known = m_menuTexts[item.id];
          if (known == words) continue;
          known = words;
          added.push_back(item.id);
        }
      };
  walk(menu, std::string());
  for (uint32_t id : added)
    for (QAction* a : ActionsOf(id)) ApplyCommandTips(a);
}

void CMDIFrameWnd::GetCommandTips(uint32_t id, std::string* prompt, std::string* tip) const {
  const std::string text = GetCommandText(id);
  const size_t nl = text.find('\n');
  // With "Zoom in on the chart\nZoom In" the prompt is the first part and the tip the second. With
  // "Zoom In..." alone the prompt is "Zoom In" and the tip is the menu text, or the prompt if no
  // menu names the command. With an empty string the menu text serves as both.
  std::string p = MenuWords(text.substr(0, nl));
  std::string t = nl == std::string::npos ? std::string() : text.substr(nl + 1);
  if (t.empty()) {
    // A string without a tool tip part is a menu text or a prompt: the menu
    // text is the shorter tip where there is one.
    auto it = m_menuTexts.find(id);
    t = it != m_menuTexts.end() ? it->second : p;
  }
  if (p.empty()) p = t;
  if (prompt) *prompt = p;
  if (tip) *tip = t;
}

void CMDIFrameWnd::ApplyCommandTips(QAction* a) const {
  if (!a) return;
  bool ok = false;
  const uint32_t id = a->property("commandId").toUInt(&ok);
  if (!ok || id == 0) return;
  std::string prompt, tip;
  GetCommandTips(id, &prompt, &tip);
  if (tip.empty()) return;
  a->setToolTip(ToQString(tip));
  a->setStatusTip(ToQString(prompt));
  if (a->property("toolBarButton").toBool()) a->setText(ToQString(tip));
}

std::string CMDIFrameWnd::GetCommandText(uint32_t id) const {
  if (auto it = m_texts.find(id); it != m_texts.end()) return it->second;
  return LoadResString(id);
}

void CMDIFrameWnd::SetCommandIcon(uint32_t id, const QIcon& icon) {
  m_icons[id] = icon;
  for (QAction* a : ActionsOf(id)) a->setIcon(icon);
}

QIcon CMDIFrameWnd::GetCommandIcon(uint32_t id) const {
  auto it = m_icons.find(id);
  return it == m_icons.end() ? QIcon() : it->second;
}

// ---------------------------------------------------------------------------
// Menus

QMenu* CMDIFrameWnd::BuildPopup(const std::vector<CMenuItem>& items, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const CMenuItem& item : items) {
    if (!item.items.empty()) {
      // Submenus and actions are owned by the menu, so deleting a popup frees the whole tree, and
      // its actions leave m_actions.
      QMenu* sub = BuildPopup(item.items, menu);
      sub->setTitle(ToQString(item.text));
      menu->addMenu(sub);
    } else if (item.id == 0) {
      menu->addSeparator();
    } else {
      menu->addAction(CreateCommandAction(item.id, item.text, menu));
    }
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandUI(menu); });
  return menu;
}

namespace {

// The Window popup ends with the open windows, "&1 <title>" and so on, the
// active one checked: choosing one brings it to the front, covered or not.
// The list is made each time the popup opens.
constexpr char kWindowListItem[] = "zarnWindowListItem";

void AppendWindowList(QMenu* popup, QMdiArea* area) {
  for (QAction* a : popup->actions())
    if (a->property(kWindowListItem).toBool()) {
      // The action leaves the popup now and is freed from the event loop. actions() returned a
      // copy, so removing while looping is fine.
      popup->removeAction(a);
      a->deleteLater();
    }
  const QList<QMdiSubWindow*> windows = area->subWindowList();
  if (windows.isEmpty()) return;
  // The separator is marked too, or one more would stay behind at each opening.
  popup->addSeparator()->setProperty(kWindowListItem, true);
  // Windows with the same title (two windows on one chart) are told apart
  // by a number after the whole title, " : 1", " : 2" in the order they were
  // opened, set apart so it never reads as part of the title's last value.
  std::map<QString, int> sharing, numbered;
  for (QMdiSubWindow* w : windows) ++sharing[w->windowTitle()];
  int n = 0;
  for (QMdiSubWindow* w : windows) {
    if (++n > 9) break;
    QString title = w->windowTitle();
    // Titles North, South, North give "&1 North : 1", "&2 South" and "&3 North : 2". The running
    // number is looked up by the window's own title, as title is being changed.
    if (sharing[title] > 1) title += QString(" : %1").arg(++numbered[w->windowTitle()]);
    QAction* a = popup->addAction(QString("&%1 %2").arg(n).arg(title));
    a->setProperty(kWindowListItem, true);
    a->setCheckable(true);
    a->setChecked(w == area->activeSubWindow());
    // The QPointer turns null if the window is destroyed while the popup is up.
    QObject::connect(a, &QAction::triggered, area, [area, window = QPointer<QMdiSubWindow>(w)] {
      if (!window) return;
      if (window->isMinimized()) window->showNormal();
      area->setActiveSubWindow(window);
    });
  }
}

}  // namespace

void CMDIFrameWnd::SetMenu(std::vector<CMenuItem> menu) {
  m_menu = std::move(menu);
  AddMenuTexts(m_menu);
  m_shownMenu = nullptr;
  RefreshMenu();
}

void CMDIFrameWnd::RefreshMenu() {
  // A menu can change in place, and ShowActiveMenu compares addresses only, so clearing the
  // pointer is what forces the rebuild.
  m_shownMenu = nullptr;
  ShowActiveMenu();
}

void CMDIFrameWnd::ShowActiveMenu() {
  CMDIChildWnd* child = MDIGetActive();
  const std::vector<CMenuItem>* wanted =
      child && !child->GetMenu().empty() ? &child->GetMenu() : &m_menu;
  // Children without a menu of their own share m_menu, so switching between them does not rebuild
  // the bar.
  if (wanted == m_shownMenu) return;
  m_shownMenu = wanted;
  AddMenuTexts(*wanted);
  QMenuBar* bar = menuBar();
  // The old actions are listed before clear() empties the bar. Freeing them waits for the event
  // loop, because the command that led here may have been chosen from one of these popups.
  QList<QAction*> old = bar->actions();
  bar->clear();
  for (QAction* a : old) {
    if (a->menu()) a->menu()->deleteLater();
    if (a->parent() == bar) a->deleteLater();
  }
  for (const CMenuItem& item : *wanted) {
    if (item.items.empty()) {
      if (item.id != 0) bar->addAction(CreateCommandAction(item.id, item.text, bar));
      continue;
    }
    QMenu* popup = BuildPopup(item.items, bar);
    popup->setTitle(ToQString(item.text));
    // Only a popup with exactly this text, & included, gets the window list.
    if (item.text == "&Window")
      connect(popup, &QMenu::aboutToShow, this,
              [popup, area = m_area] { AppendWindowList(popup, area); });
    bar->addMenu(popup);
  }
}

QMenu* CMDIFrameWnd::GetMenuPopup(int position) const {
  QList<QAction*> top = menuBar()->actions();
  // Positions count from 0 in the menu shown now, which may be the child's; an entry without a
  // popup gives null too.
  if (position < 0 || position >= top.size()) return nullptr;
  return top[position]->menu();
}

void CMDIFrameWnd::SetMessageText(const std::string& text) { m_statusBar->SetPaneText(0, text); }

// ---------------------------------------------------------------------------

void CMDIFrameWnd::closeEvent(QCloseEvent* e) {
  if (OnClose())
    e->accept();
  else
    e->ignore();
}

bool CMDIFrameWnd::OnClose() {
  // GetChildFrames returns its own list, so frames can be deleted while looping; by default a
  // document goes with its last frame.
  for (CMDIChildWnd* c : GetChildFrames()) delete c;
  return true;
}
