#pragma once
// The child frame of one document window inside the MDI main frame: a
// QMdiSubWindow that holds the view, builds its title and keeps the window
// placement record (normal rectangle and show state) that the window layout
// stores.
#include <QMdiSubWindow>
#include <vector>

#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

class CDocument;
class CView;
class CMDIFrameWnd;
struct CMenuItem;

class CMDIChildWnd : public QMdiSubWindow, public CWnd {
  Q_OBJECT
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  QWidget* GetWidget() const override { return const_cast<CMDIChildWnd*>(this); }

  // Puts the view into the frame and attaches it to the document.
  void Attach(CDocument* document, CView* view);
  CView* GetActiveView() const { return m_pView; }
  CDocument* GetActiveDocument() const;
  CMDIFrameWnd* GetMDIFrame() const;

  // Called when the document's title changes; default: the document title.
  virtual void OnUpdateFrameTitle();
  // Before the frame is shown the first time (template), like PreCreateWindow.
  virtual void OnCreate() {}
  // The widget the frame shows around its view: a frame with bars or scroll
  // bars of its own returns a container holding the view. Default: the view.
  virtual QWidget* WrapView(CView* view);

  // Placement relative to the MDI area. Normal rectangle as x/y/right/bottom.
  bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  bool SetWindowPlacement(const WINDOWPLACEMENT& placement);
  bool IsMaximised() const { return isMaximized(); }
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  // The frame's own menu, shown in the main frame while it is active
  // (empty: the main frame's menu).
  void SetMenu(std::vector<CMenuItem> menu);
  const std::vector<CMenuItem>& GetMenu() const;

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void RememberNormal();
  CDocument* m_pDocument = nullptr;
  CView* m_pView = nullptr;
  QRect m_normal;
  bool m_haveNormal = false;
  std::vector<CMenuItem>* m_menu;
};
