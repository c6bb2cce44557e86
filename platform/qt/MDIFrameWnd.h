#pragma once
// The MDI main frame: a QMainWindow whose central widget is a QMdiArea of
// child frames (overlapping windows, cascade, tile, maximised, active child).
//
// Commands: every menu item and tool bar button is a QAction carrying its
// numeric command id (property "commandId"). Triggering one routes the id
// through the command chain: active view, its document, its child frame,
// this frame, the application; the first target with a handler runs it.
// Before a menu shows (and periodically for tool bars) each action is asked
// for its state through the same chain's update handlers; an id that no
// target handles at all is disabled.
#include <QIcon>
#include <QMainWindow>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class CDocument;
class CMDIChildWnd;
class CStatusBar;
class CView;

// One menu entry: id 0 with no items is a separator; an entry with items is
// a popup.
struct CMenuItem {
  uint32_t id = 0;
  std::string text;
  std::vector<CMenuItem> items;
  CMenuItem() = default;
  CMenuItem(uint32_t commandId, std::string itemText, std::vector<CMenuItem> popupItems = {})
      : id(commandId), text(std::move(itemText)), items(std::move(popupItems)) {}
};

class CMDIFrameWnd : public QMainWindow, public CWnd {
  Q_OBJECT
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // The main frame of the process (the last one created and still alive).
  static CMDIFrameWnd* Instance();

  QWidget* GetWidget() const override { return const_cast<CMDIFrameWnd*>(this); }
  QMdiArea* GetMDIArea() const { return m_area; }

  // --- MDI children
  CMDIChildWnd* MDIGetActive(bool* maximised = nullptr) const;
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  void AddChildFrame(CMDIChildWnd* child);
  void MDIActivate(CMDIChildWnd* child);
  void MDICascade();
  void MDITile();
  void MDIMaximize(CMDIChildWnd* child);
  void MDINext();
  CView* GetActiveView() const;
  CDocument* GetActiveDocument() const;

  // --- commands
  // Offers the command to the chain; false when nobody handled it.
  bool RouteCommand(uint32_t id);
  // Asks the chain for the state of id; true when an update handler ran.
  bool RouteUpdate(CCmdUI& ui);
  // The targets in routing order for the current active view.
  std::vector<CCmdTarget*> CommandChain() const;
  // A new action for id (text: given, else the command's registered text).
  QAction* CreateCommandAction(uint32_t id, const std::string& text, QObject* parent);
  // Every live action of id.
  std::vector<QAction*> ActionsOf(uint32_t id) const;
  // Runs the update handlers for all actions (menus do it before showing;
  // tool bars are refreshed by a timer); or for those of one menu.
  void UpdateCommandUI();
  void UpdateCommandUI(QMenu* menu);
  // Text (menu text / "prompt\ntool tip") and icon of a command id.
  void SetCommandText(uint32_t id, const std::string& text);
  std::string GetCommandText(uint32_t id) const;
  void SetCommandIcon(uint32_t id, const QIcon& icon);
  QIcon GetCommandIcon(uint32_t id) const;
  // The menu texts of the commands in a menu (the frame's and the child
  // windows' menus are added when they are set; a menu not yet shown can be
  // added ahead): they stand in for a command that has no string of its own.
  void AddMenuTexts(const std::vector<CMenuItem>& menu);
  // The status bar prompt and the tool tip of a command: the two parts of
  // its "prompt\ntool tip" string, a missing part taken from the other, and
  // with no string, the command's menu text for both. Empty when the command
  // has neither.
  void GetCommandTips(uint32_t id, std::string* prompt, std::string* tip) const;
  // Gives an action its command's tool tip and status prompt (a tool bar
  // button's text becomes its tool tip, shown when it has no picture).
  void ApplyCommandTips(QAction* action) const;

  // --- menus from tables
  void SetMenu(std::vector<CMenuItem> menu);
  // Rebuilds the menu bar from the active child's menu or the frame's own.
  void RefreshMenu();
  // The popup at a top-level position of the menu bar (null when none).
  QMenu* GetMenuPopup(int position) const;
  QMenu* BuildPopup(const std::vector<CMenuItem>& items, QWidget* parent);

  // --- status bar
  CStatusBar* GetStatusBar() const { return m_statusBar; }
  void SetMessageText(const std::string& text);

  // Called by a child frame that is going away.
  void OnViewDestroyed(CView* view);

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Closing the frame: false keeps it open. Default: closes every document.
  virtual bool OnClose();

 private:
  void OnSubWindowActivated(QMdiSubWindow* w);
  void ShowActiveMenu();
  void ApplyUpdate(QAction* action, const CCmdUI& ui);

  QMdiArea* m_area;
  CStatusBar* m_statusBar;
  QTimer* m_idleTimer;
  CView* m_activeView = nullptr;
  std::multimap<uint32_t, QAction*> m_actions;
  std::map<uint32_t, std::string> m_texts;
  std::map<uint32_t, std::string> m_menuTexts;
  std::map<uint32_t, QIcon> m_icons;
  std::vector<CMenuItem> m_menu;
  const std::vector<CMenuItem>* m_shownMenu = nullptr;
};
