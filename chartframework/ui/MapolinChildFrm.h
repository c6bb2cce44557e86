#pragma once
// The windows that host a chart view: the MDI child frame CMapolinChildFrm
// (with its own scroll bars; base of the main program's chart window frame)
// and the MDI main frame base CMapolinMDIFrm. The SDI frame is in
// MapolinSDIFrm.h.
//
// The frames own the scroll bars that the view drives. CChartViewPane lays
// out a view with them: the view at the top left, the vertical bar at its
// right edge, the horizontal bar at its bottom edge, the size box in the
// corner when both bars show, and optional tool bar and status bar rows
// above and below.
#include <QWidget>

#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"

class CMapolinDoc;
class CMapolinStatusBar;
class CMapolinToolBar;
class CMapolinView;
class CView;
class QGridLayout;
class QScrollBar;
class QSizeGrip;

class CChartViewPane : public QWidget {
  Q_OBJECT
 public:
  explicit CChartViewPane(QWidget* parent = nullptr);

  void SetView(QWidget* view);
  // Puts a bar above (top) or below the view.
  void PlaceBar(QWidget* bar, bool top);
  QScrollBar* HorizontalBar() const { return m_hbar; }
  QScrollBar* VerticalBar() const { return m_vbar; }
  QWidget* SizeBox() const { return m_sizeBox; }
  // Shows the size box only when both bars show.
  void UpdateSizeBox();
  // While maximised the size box is a plain box, otherwise a size grip.
  void SetMaximised(bool maximised);
  bool IsSizeGrip() const;
  // Lays the pane out at once.
  void RecalcLayout();

 private:
  QGridLayout* m_grid;
  QScrollBar* m_hbar;
  QScrollBar* m_vbar;
  QWidget* m_sizeBox;
  QSizeGrip* m_grip;
};

class CMapolinChildFrm : public CMDIChildWnd {
  Q_OBJECT
 public:
  CMapolinChildFrm();
  ~CMapolinChildFrm() override;

  QWidget* WrapView(CView* view) override;
  virtual void RecalcLayout();
  virtual void UpdateWindowTitle();
  // 0 horizontal bar, 1 vertical bar, 8 size box, else null.
  QWidget* GetScrollBar(int which) const;
  CMapolinStatusBar* GetMapolinStatusBar() const { return m_statusBar; }
  CMapolinToolBar* GetMapolinToolBar() const { return m_toolBar; }
  CChartViewPane* GetPane() const { return m_pane; }
  CMapolinDoc* GetDocument() const;
  CMapolinView* GetView() const;
  bool IsMaximised() const { return m_maximised; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  // The size handling: size box style, then the view's scroll bars.
  void OnSize();

  CChartViewPane* m_pane;
  CMapolinToolBar* m_toolBar;
  CMapolinStatusBar* m_statusBar;
  bool m_maximised = false;
};

class CMapolinMDIFrm : public CMDIFrameWnd {
  Q_OBJECT
 public:
  CMapolinMDIFrm();
  // The frame starts maximised.
  virtual void PreCreateWindow();
  virtual int OnCreate() { return 0; }
  CMapolinDoc* GetDocument() const;
  CMapolinView* GetView() const;
};
