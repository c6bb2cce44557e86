#pragma once
// The windows that host a chart view: the MDI child frame CMapolinChildFrm
// (with its own scroll bars; base of the main program's chart window frame)
// and the MDI main frame base CMapolinMDIFrm. The SDI frame is in
// MapolinSDIFrm.h.
//
// The frames own the scroll bars that the view drives (CChartViewPane lays
// them out with the view) and answer the view through CChartFrame.
#include "chartframework/ui/ChartFrame.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"

class CChartViewPane;
class CMapolinDoc;
class CMapolinStatusBar;
class CMapolinToolBar;
class CMapolinView;
class CView;

class CMapolinChildFrm : public CMDIChildWnd, public CChartFrame {
  Q_OBJECT
 public:
  CMapolinChildFrm();
  ~CMapolinChildFrm() override;

  // Takes the view into the pane and hands the view this frame.
  QWidget* WrapView(CView* view) override;
  virtual void RecalcLayout();
  virtual void UpdateWindowTitle();
  // 0 horizontal bar, 1 vertical bar, 8 size box, else null.
  QWidget* GetScrollBar(int which) const override;
  CMapolinStatusBar* GetMapolinStatusBar() const override { return m_statusBar; }
  CMapolinToolBar* GetMapolinToolBar() const { return m_toolBar; }
  CChartViewPane* GetPane() const { return m_pane; }
  CMapolinDoc* GetDocument() const;
  CMapolinView* GetView() const;
  bool IsMaximised() const { return m_maximised; }

  // CChartFrame
  void UpdateScrollLayout() override;
  void UpdateChartTitle() override { UpdateWindowTitle(); }
  int IsMultiDocFrame() const override { return 1; }
  void PlaceChartBar(QWidget* bar, bool top) override;
  QWidget* GetFrameWidget() const override { return GetWidget(); }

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
