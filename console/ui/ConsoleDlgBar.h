#pragma once
// The navigation console: a dialog bar docked at the left or right edge of
// the main frame that shows, in one column of titled groups, the navigation
// status, the vessel, the second GPS, the cursor, the active waypoint, the
// tide, the active target and the active AIS target. The main frame pushes
// the values in (it has no timer of its own); each update writes only the
// cells of switched-on items. The object outlives its window: the window is
// made by Create and goes with DestroyWindow, which stores the switches and
// the side under "Console Options".
//
// Threads: user-interface thread only.
#include <QObject>
#include <QPointer>
#include <array>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "console/ConsoleLayout.h"
#include "console/ConsoleOptions.h"
#include "platform/core/Colour.h"

class CAisTarget;
class CDialogBar;
class CMDIFrameWnd;
class COruk;
class CTidalDiamond;
class CVessel;
class CZARNTarget;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
struct tagXY;

// The vessel-to-cursor range and bearing pushed to the console; DBL_MAX is
// no value.
struct tagCursorRangeBearing {
  double range = DBL_MAX;
  double trueBearing = DBL_MAX;
  double magneticBearing = DBL_MAX;
  double compassBearing = DBL_MAX;
};

// The bar's control-bar id and the page button's command.
constexpr uint32_t kConsoleBarId = 0xE801;
constexpr uint32_t ID_CONSOLE_PAGE = 5273;
constexpr int kConsoleStatusCellId = 1172;

// Size types of the layout call.
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;

// The message the console posts to the main window to dock at a side (word
// parameter 0x1000 or 0x4000) or to hide (0).
uint32_t GetDockConsoleMessage();

class CConsoleDlgBar : public QObject {
  Q_OBJECT
 public:
  explicit CConsoleDlgBar(QObject* parent = nullptr);
  ~CConsoleDlgBar() override;

  // Makes the window docked at the frame. Without an alignment the switches
  // and the side are read from the settings; with one, its side is taken
  // (anything but right docks left). 1 when created, else 0.
  int Create(CMDIFrameWnd* frame, const int32_t* alignment);
  // Stores the switches and the side, then removes the window.
  void DestroyWindow();
  int IsCreated() const { return m_bCreated; }
  // Created and shown.
  bool IsVisible() const;
  CDialogBar* GetDockBar() const;
  QWidget* GetPanel() const;

  tagConsoleOptions* GetOptions() { return &m_options; }

  // Page layout.
  void NextPage();
  void CalcGroupHeights();
  void OnSize(int type, int cx, int cy);
  void AssignPages();
  void UpdatePageButton();

  // Value pushes; every pointer may be null.
  // The cursor's range and bearing from the vessel, and its position (x
  // longitude, y latitude, radians).
  void UpdateCursorData(const tagCursorRangeBearing* data, const tagXY* position = nullptr);
  void UpdateActiveTargetData(CZARNTarget* target);
  void UpdateAisTargetData(CAisTarget* target);
  // A note below the status, in the place of the fix's age, kept through
  // every update until it is set to "" (it is shown whole, on two lines
  // where one is too short).
  void SetStatusNote(const std::string& text);
  const std::string& GetStatusNote() const { return m_note; }
  void UpdateNavigationData(COruk* gps, CVessel* vessel, CTidalDiamond* diamonds);

  // The context menu's item texts in order ("" a separator) and its items:
  // 1 dock at the other side, 2 hide, 3 customise.
  std::vector<std::string> GetContextMenuTexts() const;
  void OnContextMenuItem(int item);

  // What the console shows (tests, screenshots).
  int GetPageCount() const { return m_pages.pageCount; }
  int GetCurrentPage() const { return m_pages.currentPage; }
  int GetGroupPage(int group) const { return m_pages.pages[size_t(group)]; }
  int GetGroupHeight(int group) const { return m_pages.heights[size_t(group)]; }
  int GetTotalHeight() const { return m_pages.total; }
  COLORREF GetStatusColour() const { return m_statusColour; }
  std::string GetStatusText() const;
  std::string GetAgeText() const;
  std::string GetGroupTitle(int group) const;
  // The value cell of an item's row (row 1 the longitude of a position).
  std::string GetValueText(int group, int bit, int row = 0) const;
  QLabel* GetValueCell(int group, int bit, int row = 0) const;
  QPushButton* GetPageButton() const { return m_pageButton; }
  const std::string& GetNoValueText() const { return m_noValue; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QLabel* caption = nullptr;
    QLabel* value = nullptr;
    int captionWidth = 0;  // the template's widths
    int valueWidth = 0;
  };
  struct Group {
    QGroupBox* box = nullptr;
    std::vector<std::vector<Row>> items;  // by item index, then row
  };

  void BuildControls();
  void Measure();
  void SetValue(int group, int bit, const std::string& text, int row = 0);
  bool ItemOn(int group, int bit) const;
  void SetPosition(int group, int bit, double latitude, double longitude);
  void SetGroupTitle(int group, const std::string& title);
  void ShowContextMenu(const QPoint& globalPos);
  void SetVisibleIfDifferent(QWidget* w, bool visible);
  // The age cell shows the note, or the fix's age without one, and is as
  // high as its text needs.
  void ShowAgeOrNote();

  int m_bCreated = 0;
  tagConsolePages m_pages;
  tagConsoleMetrics m_metrics;
  COLORREF m_statusColour = 0;
  int m_nLastWidth = 0, m_nLastHeight = 0;
  tagConsoleOptions m_options;
  std::string m_noValue;

  QPointer<CDialogBar> m_dock;
  QPointer<QWidget> m_panel;
  QPushButton* m_pageButton = nullptr;
  QGroupBox* m_headerBox = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_age = nullptr;
  std::string m_ageText, m_note;
  int m_ageLineHeight = 0, m_noteWidth = 0;
  std::array<Group, CONSOLE_GROUP_COUNT> m_groups;
  int m_buttonHeight = 0;
  int m_boxWidth = 0, m_statusWidth = 0, m_captionWidth = 0, m_valueWidth = 0;
  int m_cursorRangeCaptionWidth = 0, m_aisCaptionWidth = 0, m_aisValueWidth = 0;
};
