#pragma once
// The tide window: CTideFrame, a top-level window of its own holding the
// plot view (CTideView) and the tide bar (CTideBar). The embedded form is
// created hidden over the program's engine and clearance and only hides on
// close or Esc; the standalone form brings its own engine, clearance and
// tool bar (19100). The frame's timer ticks the view every second.
//
// UM_TIDE_VIEW from the view to its frame: wParam 1 time moved, 2 span
// changed, 3 Esc pressed.
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/qt/Document.h"
#include "platform/qt/Wnd.h"
#include "tide/TidePlot.h"

class CClearance;
class CDayOfMonthComboBox;
class CDaylightSavingModeComboBox;
class CMonthComboBox;
class CMyButton;
class CTideEngine;
class CTideFrame;
class CTimeZoneModeComboBox;
class QComboBox;
class QLabel;
class QToolBar;

uint32_t GetTideViewMessage();

// The standalone form's document: no data; a new document is accepted and
// nothing is saved.
class CTideDoc : public CDocument {
 public:
  bool OnNewDocument() override { return CDocument::OnNewDocument(); }
};

class CTideView : public QWidget, public CWnd {
  Q_OBJECT
 public:
  static const char* const SectionTxt;  // "TideWnd"
  static const char* const BackgroundColourTxt;
  static const char* const PlotAreaColourTxt;
  static const char* const LabelColourTxt;
  static const char* const GridColourTxt;
  static const char* const TideCurveColourTxt;
  static const char* const TimeNowColourTxt;
  static const char* const TextColourTxt;
  static const char* const ClearanceColourTxt;

  // Reads the colours (defaults when missing).
  explicit CTideView(QWidget* parent = nullptr);
  QWidget* GetWidget() const override { return const_cast<CTideView*>(this); }

  bool Create(QWidget* parent, CTideEngine* engine, CClearance* clearance);
  void SetData(CTideEngine* engine, CClearance* clearance);
  void SetTimeSpan(double seconds);
  double GetTimeSpan() const { return m_plot.GetTimeSpan(); }
  void SetTimeRange(int range);
  int GetTimeRange();
  void ZoomIn();
  void ZoomOut();
  void OnLeft();
  void OnRight();
  void OnTimeNow();
  void Left() { OnLeft(); }
  void Right() { OnRight(); }
  void TimeNow() { OnTimeNow(); }
  void SetTimeUTC(double t);
  void SetTimeDisplay(double t);
  void ComputeStartTime();
  void UpdateStartTime();
  void SetTimeDisplayFollowsNow(bool on) { m_bFollowNow = on; }
  bool GetTimeDisplayFollowsNow() const { return m_bFollowNow; }
  // A timer tick: every tenth tick (shared by all views) a following view
  // moves to the present; every tick repaints.
  void OnTimer(uint32_t id = 0) override;
  // Opens the colours dialog for this view.
  void OnColours();

  COLORREF GetBackgroundColour() const { return m_plot.m_colours[TIDE_COLOUR_BACKGROUND]; }
  COLORREF GetPlotAreaColour() const { return m_plot.m_colours[TIDE_COLOUR_PLOT_AREA]; }
  COLORREF GetLabelColour() const { return m_plot.m_colours[TIDE_COLOUR_LABEL]; }
  COLORREF GetGridColour() const { return m_plot.m_colours[TIDE_COLOUR_GRID]; }
  COLORREF GetTideCurveColour() const { return m_plot.m_colours[TIDE_COLOUR_CURVE]; }
  COLORREF GetTimeNowColour() const { return m_plot.m_colours[TIDE_COLOUR_TIME_NOW]; }
  COLORREF GetTextColour() const { return m_plot.m_colours[TIDE_COLOUR_TEXT]; }
  COLORREF GetClearanceColour() const { return m_plot.m_colours[TIDE_COLOUR_CLEARANCE]; }
  void SetBackgroundColour(COLORREF c) { SetColour(TIDE_COLOUR_BACKGROUND, c); }
  void SetPlotAreaColour(COLORREF c) { SetColour(TIDE_COLOUR_PLOT_AREA, c); }
  void SetLabelColour(COLORREF c) { SetColour(TIDE_COLOUR_LABEL, c); }
  void SetGridColour(COLORREF c) { SetColour(TIDE_COLOUR_GRID, c); }
  void SetTideCurveColour(COLORREF c) { SetColour(TIDE_COLOUR_CURVE, c); }
  void SetTimeNowColour(COLORREF c) { SetColour(TIDE_COLOUR_TIME_NOW, c); }
  void SetTextColour(COLORREF c) { SetColour(TIDE_COLOUR_TEXT, c); }
  void SetClearanceColour(COLORREF c) { SetColour(TIDE_COLOUR_CLEARANCE, c); }
  void SetColour(int which, COLORREF c);

  CTideEngine* GetEngine() const { return m_pEngine; }
  const CTidePlot& GetPlot() const { return m_plot; }
  const std::string& GetCaption() const { return m_plot.m_caption; }
  // Where notifications go (default: the parent frame).
  void SetNotify(CMessageTarget* target) { m_pNotify = target; }
  // The present UTC (tests put their own).
  void SetClockSource(std::function<double()> utcNow) { m_now = std::move(utcNow); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  double Now() const;
  void Notify(int what);
  CTideEngine* m_pEngine = nullptr;
  CClearance* m_pClearance = nullptr;
  CTidePlot m_plot;
  bool m_bFollowNow = true;
  bool m_bInTimer = false;
  CMessageTarget* m_pNotify = nullptr;
  std::function<double()> m_now;
};

class CTideBar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19014;
  static const char* const m_TimeSpanTxt[7];
  explicit CTideBar(QWidget* parent = nullptr);
  int Create(CTideFrame* frame, CTideEngine* engine);
  void SetTime();
  void SetTimeSpanSelFromView();
  void UpdateDate(double displayTime);

  void OnSpanChange(int index);
  void OnBack();
  void OnTimeNow();
  void OnForward();
  void OnTimeZoneChange();
  void OnDaylightSavingChange();
  void OnDayChange();
  void OnMonthChange();
  // The zone and daylight-saving boxes from the engine's modes.
  void SyncZoneBoxes();

  QLabel* m_pYear;
  CMonthComboBox* m_pMonth;
  CDayOfMonthComboBox* m_pDay;
  CMyButton* m_pBack;
  CMyButton* m_pNow;
  CMyButton* m_pForward;
  CMyButton* m_pClose;  // closes the window (IDCANCEL)
  QComboBox* m_pSpan;
  CTimeZoneModeComboBox* m_pZone;
  CDaylightSavingModeComboBox* m_pDst;

 private:
  CTideView* View() const;
  CTideFrame* m_pFrame = nullptr;
  CTideEngine* m_pEngine = nullptr;
};

class CTideFrame : public QMainWindow, public CWnd {
  Q_OBJECT
 public:
  explicit CTideFrame(QWidget* parent = nullptr);
  ~CTideFrame() override;
  QWidget* GetWidget() const override { return const_cast<CTideFrame*>(this); }

  // The embedded form over the program's objects: created hidden.
  bool Create(QWidget* parent, CTideEngine* engine, CClearance* clearance);
  // The standalone form: its own engine (the present year), clearance and
  // tool bar.
  bool CreateStandalone();
  CTideView* GetView() const { return m_pView; }
  CTideBar* GetTideBar() const { return m_pTideBar; }
  QToolBar* GetToolBar() const { return m_pToolBar; }
  CTideEngine* GetEngine() const { return m_pEngine; }
  bool IsEmbedded() const { return m_bEmbedded; }
  // Shows or hides the stream buttons of the tool bar.
  void TidalStream(bool show);
  // Runs a tool bar command.
  void OnToolCommand(int id);
  void UpdateTitle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildView(CTideEngine* engine, CClearance* clearance);
  std::unique_ptr<CTideEngine> m_pOwnEngine;
  std::unique_ptr<CClearance> m_pOwnClearance;
  CTideEngine* m_pEngine = nullptr;
  CClearance* m_pClearance = nullptr;
  CTideView* m_pView = nullptr;
  CTideBar* m_pTideBar = nullptr;
  QToolBar* m_pToolBar = nullptr;
  bool m_bEmbedded = false;
  int m_nYear;
  QTimer m_timer;
};
