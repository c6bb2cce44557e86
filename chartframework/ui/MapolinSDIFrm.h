#pragma once
// A single-document chart frame for a stand-alone chart viewer: one chart
// view with scroll bars, the chart tool bar and the chart status bar. Its
// tool bar commands go to the view, then its document, then the frame. It
// answers the view through CChartFrame.
#include <QMainWindow>
#include <vector>

#include "chartframework/ui/ChartFrame.h"
#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

class CChartViewPane;
class CMapolinDoc;
class CMapolinStatusBar;
class CMapolinToolBar;
class CMapolinView;
class QTimer;

class CMapolinSDIFrm : public QMainWindow, public CWnd, public CChartFrame {
  Q_OBJECT
 public:
  CMapolinSDIFrm();
  ~CMapolinSDIFrm() override;

  QWidget* GetWidget() const override { return const_cast<CMapolinSDIFrm*>(this); }
  // Creates the scroll bars, the tool bar and the status bar. 0.
  virtual int OnCreate();
  // The frame starts maximised.
  virtual void PreCreateWindow();
  // Puts the view into the frame and attaches it to the document.
  void Attach(CMapolinDoc* document, CMapolinView* view);
  virtual void RecalcLayout();
  // "Number: <number>   <title label>: <title>", or "--- No chart selected ---".
  virtual void UpdateWindowTitle(CPoint* point = nullptr);
  void UpdateWindow();
  QWidget* GetScrollBar(int which) const override;
  CMapolinStatusBar* GetMapolinStatusBar() const override { return m_statusBar; }
  CMapolinToolBar* GetMapolinToolBar() const { return m_toolBar; }
  CChartViewPane* GetPane() const { return m_pane; }
  CMapolinDoc* GetDocument() const { return m_document; }
  CMapolinView* GetView() const { return m_view; }

  // Command routing: view, document, frame.
  std::vector<CCmdTarget*> CommandChain() const;
  bool RouteCommand(uint32_t id);
  bool RouteUpdate(CCmdUI& ui);
  // Refreshes the tool bar buttons' enabled state.
  void UpdateCommandUI();

  // CChartFrame
  void UpdateScrollLayout() override;
  void UpdateChartTitle() override { UpdateWindowTitle(nullptr); }
  int IsMultiDocFrame() const override { return 0; }
  void PlaceChartBar(QWidget* bar, bool top) override;
  QWidget* GetFrameWidget() const override { return GetWidget(); }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void OnSize();

 private:
  CMapolinStatusBar* m_statusBar;
  CMapolinToolBar* m_toolBar;
  CChartViewPane* m_pane;
  CMapolinDoc* m_document = nullptr;
  CMapolinView* m_view = nullptr;
  QTimer* m_idleTimer;
};
