#pragma once
// The view: a widget inside a child frame that shows a document and paints
// through the drawing context (OnDraw). Printing goes through the same
// OnDraw unless OnPrint is overridden.
#include <QWidget>
#include <cstdint>

#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

class CDocument;
class CMDIChildWnd;
class QPrinter;

// What the printing loop tells the view.
struct CPrintInfo {
  bool m_bPreview = false;
  bool m_bContinuePrinting = true;  // OnPrepareDC clears it to stop early
  int m_nCurPage = 1;
  int m_nMinPage = 1;
  int m_nMaxPage = 1;  // 0xFFFF: until OnPrepareDC stops
  CRect m_rectDraw;    // the printable area of the page, device pixels
  void SetMinPage(int n) { m_nMinPage = n; }
  void SetMaxPage(int n) { m_nMaxPage = n; }
  int GetMaxPage() const { return m_nMaxPage; }
};

class CView : public QWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  QWidget* GetWidget() const override { return const_cast<CView*>(this); }
  CDocument* GetDocument() const { return m_pDocument; }
  CMDIChildWnd* GetParentFrame() const { return m_pFrame; }

  // Drawing and updates.
  virtual void OnDraw(CDC* dc);
  virtual void OnInitialUpdate();
  // Default: repaint.
  virtual void OnUpdate(CView* sender, intptr_t hint, void* hintObject);
  // Activation within the MDI frame.
  virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);
  bool IsActiveView() const { return m_active; }

  // Printing (see Printing.h for the loop).
  virtual bool OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

  CRect GetClientRect() const { return CRect(0, 0, width(), height()); }
  // A new window's size before anything placed it.
  QSize sizeHint() const override { return QSize(400, 300); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class CDocument;
  friend class CMDIChildWnd;
  friend class CMDIFrameWnd;
  CDocument* m_pDocument = nullptr;
  CMDIChildWnd* m_pFrame = nullptr;
  bool m_active = false;
};
