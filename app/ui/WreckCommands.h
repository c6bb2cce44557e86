#pragma once
// The main frame's wreck commands: the Wrecks menu and tool bar search the
// wreck database (by position, name, date and, through the chart view, by
// area), show and hide the found wrecks, choose the current wreck, report
// on it and set how the found wrecks are drawn. The object also owns what
// the frame keeps of the found wrecks besides the two lists: the current
// wreck with its index in the found list (-1 none) and the wreck dialog bar,
// a dock widget with the six wreck pages that all show the current wreck.
//
// The object lives as the frame's child; it registers its handlers in the
// frame's command table when it is made and installs the frame's wreck
// start-up step.
//
// Threads: window thread only (the loading dialog joins its worker before
// it returns).
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

#include "app/ui/ChartWrecks.h"
#include "controls/MyPropertySheet.h"
#include "platform/qt/MDIFrameWnd.h"
#include "wrecks/Wreck.h"

class CCommandHost;
class CWreckList;
class CWreckPage;

// Command ids of the Wrecks menu and the Wrecks tool bar.
constexpr uint32_t ID_WRECKS_SHOW = 32962;
constexpr uint32_t ID_WRECKS_DIALOG_BAR = 32956;
constexpr uint32_t ID_WRECKS_FIND_BY_POSITION = 32959;
constexpr uint32_t ID_WRECKS_FIND_BY_NAME = 32960;
constexpr uint32_t ID_WRECKS_FIND_BY_DATE = 32963;
constexpr uint32_t ID_WRECKS_VIEW_SELECTED = 32958;
constexpr uint32_t ID_WRECKS_ICON = 32961;
constexpr uint32_t ID_WRECKS_REPORT = 32954;
constexpr uint32_t ID_WRECKBAR_SHOW = 32953;
constexpr uint32_t ID_WRECKBAR_SHOW_DIALOG_BAR = 32946;
constexpr uint32_t ID_WRECKBAR_HIDE_DIALOG_BAR = 32947;
constexpr uint32_t ID_WRECKBAR_FIND_BY_NAME = 32949;
constexpr uint32_t ID_WRECKBAR_SELECT_BY_AREA = 32951;
constexpr uint32_t ID_WRECKBAR_VIEW_SELECTED = 32948;
constexpr uint32_t ID_WRECKBAR_ICON = 32950;
constexpr uint32_t ID_WRECKBAR_REPORT = 32952;

class CWreckCommands : public QObject {
  Q_OBJECT
 public:
  explicit CWreckCommands(CCommandHost* host);
  ~CWreckCommands() override;

  // The wreck commands made on that window (null when it has none).
  static CWreckCommands* Of(const QObject* window);
  // The items of the chart window's Wrecks menu.
  static std::vector<CMenuItem> WreckMenuItems();

  // The start-up step: the database loaded behind its progress dialog, the
  // shown wrecks limited, the current wreck, the dialog bar (docked right,
  // hidden) and the Wrecks tool bar. 1, or -10 when the tool bar failed.
  int StartUp();

  // The current wreck and its index in the found list (-1 none).
  CWreck* GetCurrentWreck() { return &m_currentWreck; }
  int GetCurrentWreckIndex() const { return m_nCurrentWreck; }
  // The dialog bar (null until built at start-up) and its pages in the
  // order General, Position, Seabed, Survey, History, Charting.
  CTabDialogBar* GetDialogBar() const { return m_pDialogBar; }
  CWreckPage* GetPage(int i) const { return m_pages[size_t(i)]; }
  bool IsDialogBarVisible() const;

  // Frame operations: a found wreck by index becomes the current wreck
  // (other indices are ignored); the dialog bar and the tool bar's
  // dialog-bar buttons follow the found list; the pages show the current
  // wreck again.
  void SelectWreck(int index);
  void UpdateWreckBars();
  void UpdateWreckPages();

  // The commands.
  void OnShow();
  void OnDialogBar();
  void OnFindByPosition();
  void OnFindByName();
  void OnFindByDate();
  void OnViewSelected();
  void OnIcon();
  void OnReport();
  void OnSelectByArea();

 private:
  void Register();
  CWreckList* Found() const;
  // After a search dialog's OK: the list shown, the first wreck current or
  // none.
  void AfterSearch(bool centre);
  void CentreActiveView(const tagXY& position);
  void BuildDialogBar();

  CCommandHost* m_host;
  CMDIFrameWnd* m_frame;
  CWreck m_currentWreck;
  int m_nCurrentWreck = -1;
  QPointer<CTabDialogBar> m_pDialogBar;
  std::array<CWreckPage*, 6> m_pages{};
};

class CZARNDoc;
// Where a search by position starts without a vessel position: the middle
// of the part of the chart the window shows. False without a chart.
bool ShownChartMiddle(CZARNDoc* doc, tagXY* position);

// Where a wreck lies for centring: its WGS 84 position when it has one,
// else its charted position.
tagXY WreckCentrePosition(const CWreck& wreck);
