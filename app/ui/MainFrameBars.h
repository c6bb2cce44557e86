#pragma once
// The main frame's tool bars, status panes, console and menu-bar texts: the
// five tool bar slots (made, destroyed, toggled, laid out in rows, resized),
// the View menu's bar commands, the panes of the status bar, the console and
// what the frame pushes into it, and the GPS mode as the menus and the
// Interfacing bar show it. Made and owned by the frame; every member belongs
// to the window thread.
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>

#include "console/ui/ConsoleDlgBar.h"
#include "foundation/Geometry.h"

class CCommandRegistrar;
class CConsoleDlgBar;
class CExtToolBar;
class CFrameBarsState;
class CMDIFrameWnd;
class CProgramModel;

// Status bar panes after the message pane.
enum enumStatusPane {
  PANE_WARNINGS = 1,
  PANE_DEPTH_UNITS = 2,
  PANE_UTC_TIME = 3,
  PANE_UTC_DATE = 4,
  PANE_DATE = 5
};

class CMainFrameBars {
 public:
  // window: the frame the bars, panes and console belong to; registrar: its
  // command table; currentTime: the frame's clock (DBL_MAX while unset).
  CMainFrameBars(CMDIFrameWnd& window, CCommandRegistrar& registrar, CProgramModel& model,
                 std::function<double()> currentTime);
  ~CMainFrameBars();
  CMainFrameBars(const CMainFrameBars&) = delete;
  CMainFrameBars& operator=(const CMainFrameBars&) = delete;

  // Registers the view, help and console commands and makes the tool bars,
  // status bar and console the options ask for; called once when the frame
  // is created. CreateFrameBars brings the bars in line with the options
  // again (after the settings are loaded).
  void InitFrameBars();
  void CreateFrameBars();
  // Tool bar slots 0..4: Standard, Interfacing, Nav Aids, Wrecks, Tide.
  CExtToolBar* GetToolBar(int slot) const;
  int CreateToolBar(int resourceId, int slot);
  void DestroyToolBar(int slot);
  void DockToolBarBeside(CExtToolBar* bar, CExtToolBar* leftBar);
  void ArrangeToolBars();
  int GetToolBarRowsHeight() const;
  int ApplyPaletteToToolBars();
  // A floating tool bar was closed by the user: its shown flag is cleared.
  void OnToolBarClosed(int resourceId);
  // The console and what the frame pushes into it.
  CConsoleDlgBar* GetConsoleBar() const { return m_pConsoleBar; }
  void ToggleConsole();
  void UpdateCursorData(const tagXY* position);
  const tagXY& GetCursorPosition() const { return m_cursorPosition; }
  const tagCursorRangeBearing& GetCursorData() const { return m_cursorData; }
  void UpdateAisTargetPane();
  void UpdateActiveTargetPane();
  // Interfacing bar: one of "Turn GPS On" / "Turn GPS Off" shown.
  void UpdateGpsButtons();
  void UpdateGpsMenuText(bool gpsModeOn);
  bool IsGpsModeShown() const { return m_bGpsModeShown; }
  void UpdateTidesMenu();
  void UpdateZoomPane();
  void UpdateDepthUnitsPane();
  void UpdateUtcPanes();
  // Pane 5: the local date "%d/%m/%Y", or the pane's name while the time is unset.
  void UpdateDatePane();
  void RedrawMenuBar();
  // Lays the tool bars out again and gives the console its height.
  void OnFrameSize();

 private:
  CFrameBarsState* BarsState();
  void ToggleToolBar(int slot);
  void OnDisplayLargeButtons();
  void OnToggleStatusBar();
  // The Wrecks bar offers Show or Hide of the wreck dialog bar, whichever
  // applies.
  void UpdateWreckBarButtons();

  CMDIFrameWnd& m_window;
  CCommandRegistrar& m_registrar;
  CProgramModel& m_model;
  std::function<double()> m_currentTime;
  CFrameBarsState* m_pBars = nullptr;       // a QObject child of the window
  CConsoleDlgBar* m_pConsoleBar = nullptr;  // likewise
  tagXY m_cursorPosition{DBL_MAX, DBL_MAX};
  bool m_bGpsModeShown = false;
  tagCursorRangeBearing m_cursorData;
};

// The Help command: opens the first help page installed with the program
// with the desktop's default application; a message when there is none.
// true when opened.
bool OpenHelpFile();
// The first help page installed with the program ("" when none).
std::string FindHelpFile();
