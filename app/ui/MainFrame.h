#pragma once
// The program's main window: the status bar with its panes, the window icon
// from the branding object, the clock and target timers, the chart windows'
// layout written at close, and the answer to a second start.
#include <QTimer>
#include <memory>
#include <string>

#include "app/WindowLayout.h"
#include "chartframework/ui/MapolinChildFrm.h"

class CMultiDocTemplate;

// Status bar panes after the message pane.
enum enumStatusPane {
  PANE_WARNINGS = 1,
  PANE_DEPTH_UNITS = 2,
  PANE_UTC_TIME = 3,
  PANE_UTC_DATE = 4,
  PANE_DATE = 5
};

class CMainFrame : public CMapolinMDIFrm {
  Q_OBJECT
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Window creation: status bar panes, icon, caption. 0, or -1 on failure.
  int OnCreate() override;
  // The timers of the running program, started in the order 3, 5, 6 (4, the
  // dead-reckoning tick, starts with dead reckoning).
  void StartTimers();
  bool IsTimerRunning(int id) const;

  // The chart window template whose documents the layout file records.
  void SetChartTemplate(CMultiDocTemplate* tmpl) { m_chartTemplate = tmpl; }
  // The layout records of the open chart windows with a loaded chart.
  tagWindowLayout BuildWindowLayout() const;

  // Asks about unsaved databases: the last answer (IDYES, IDNO, IDCANCEL).
  int QueryClose();
  // A second start asked this copy to come to the front.
  void BringToFront();
  // The fatal-error close: no questions about settings, the layout file goes.
  void SetFatalError(bool fatal) { m_bFatalError = fatal; }
  bool HasFatalError() const { return m_bFatalError; }

  // Pane 5: the local date "%d/%m/%Y", or the pane's name while the time is unset.
  void UpdateDatePane();
  double GetCurrentTime() const { return m_dCurrentTime; }

 protected:
  bool OnClose() override;

 private:
  void OnClockTimer();
  void OnTargetTimer();
  void OnTideTimer();

  CMultiDocTemplate* m_chartTemplate = nullptr;
  QTimer m_clockTimer;   // 3
  QTimer m_drTimer;      // 4
  QTimer m_tideTimer;    // 5
  QTimer m_targetTimer;  // 6
  bool m_bFatalError = false;
  double m_dCurrentTime;
};
