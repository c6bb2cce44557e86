#pragma once
// Read-out windows of the controls library.
//
//   CMyFrameWnd   a small tool window that repaints on "UM_PAINT_WINDOW-{...}"
//                 (UpdateDisplay posts it to itself) and through OnPaintWindow
//   CDisplayWnd   adds display options (names the user can switch on and off)
//   CAlphaWnd     a table of labelled values bound to variables by pointer,
//                 with titles and an optional scrolling plot
//   CGyroDisplay  a compass rose showing a heading
//   CPitchRollDisplay  an attitude display (heading, pitch, roll, heave)
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

class CMyFrameWnd : public QWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CMyFrameWnd(QWidget* parent = nullptr);
  QWidget* GetWidget() const override { return const_cast<CMyFrameWnd*>(this); }

  // Creates (shows) the window under the parent; the title (null: the
  // window name) becomes the caption. Non-zero when created.
  virtual int Create(QWidget* parent, int resourceId = 0, const char* title = nullptr);
  // Asks the window to redraw (posts the paint message to itself).
  void UpdateDisplay();
  // The paint message's handler: repaints; returns 0.
  virtual intptr_t OnPaintWindow(uintptr_t wParam, intptr_t lParam);
  static uint32_t PaintMessage();

  std::string m_WindowName;
  int m_IconId = 0;
  int m_PaintCount = 0;  // repaints requested through the message
};

class CDisplayWnd : public CMyFrameWnd {
  Q_OBJECT
 public:
  explicit CDisplayWnd(QWidget* parent = nullptr);
  void AddOption(const char* name);
  // A null-terminated table of names replaces the options.
  void SetOptionNames(const char* const* names);
  void ClearOptions() {
    m_Options.clear();
    m_OptionOn.clear();
  }
  int GetOptionCount() const { return static_cast<int>(m_Options.size()); }
  const std::string& GetOptionName(int i) const { return m_Options[static_cast<size_t>(i)]; }
  bool IsOptionOn(const std::string& name) const;
  void SetOption(const std::string& name, bool on);

  std::vector<std::string> m_Options;
  std::vector<bool> m_OptionOn;
  int* m_pDataValid = nullptr;  // the device's data-valid flag; null: always valid
  int m_FormatCode = 0;
  int m_bInitialised = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool DataValid() const { return !m_pDataValid || *m_pDataValid != 0; }
};

// Row kinds of CAlphaWnd::Add.
constexpr int ALPHA_DOUBLE = 0x601;
constexpr int ALPHA_INT = 0x603;
constexpr int ALPHA_STRING = 0x609;
constexpr int ALPHA_END_LINE = 0x400;  // without it the next row shares the line
// Value formats.
constexpr int ALPHA_FORMAT_PLAIN = 0;
constexpr int ALPHA_FORMAT_LATITUDE = 2;
constexpr int ALPHA_FORMAT_LONGITUDE = 3;
constexpr int ALPHA_FORMAT_DEPTH = 6;
constexpr int ALPHA_FORMAT_ANGLE = 14;

class CAlphaWnd : public CDisplayWnd {
  Q_OBJECT
 public:
  struct Row {
    std::string label;
    int kind = 0;
    int style = 2;
    int format = 0;
    int width = 0;
    int decimals = 0;
    const void* value = nullptr;  // double*, int* or const char*
    std::string formatText;
    bool blank = false;  // a blank line
  };

  explicit CAlphaWnd(QWidget* parent = nullptr);
  void ClearTable();
  // The label of the next row.
  void AddLabel(const char* label);
  // A row: kind (ALPHA_*), style (2), format, width in characters, decimals,
  // the value's address and an optional printf format (null: by format).
  void Add(int kind, int style, int format, int width, int decimals, const void* value,
           const char* formatText = nullptr);
  void AddBlankLine();
  // The rows are complete: sizes the window to them.
  void SetDisplayData();
  void SetTitles(const char* title, const char* subtitle);
  // The scrolling plot: one or two series sampled at every repaint
  // (DBL_MAX samples are gaps); null pointers switch it off.
  void SetScrollPlotData(const double* first, const double* second = nullptr);
  void SetScrollPosNegColour(COLORREF positive, COLORREF negative);

  // Draws the titles and the table, as the window shows them, into the
  // rectangle of a drawing context (black behind, labels grey, values green,
  // or red while the data are not valid); rows that do not fit are left out.
  // The context's state is left as it was.
  void DrawWindow(CDC* dc, const CRect& rect) const;

  // The text of a row as shown (tests, and the painting).
  std::string GetRowText(int row) const;
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  const Row& GetRow(int i) const { return m_Rows[static_cast<size_t>(i)]; }

  std::string m_Title, m_SubTitle;
  std::string m_PlotMinText = "Min", m_PlotMaxText = "Max";
  int m_bPlotAutoScale = 0, m_bPlotShowScale = 0;

  intptr_t OnPaintWindow(uintptr_t wParam, intptr_t lParam) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Row> m_Rows;
  std::string m_PendingLabel;
  const double* m_Plot1 = nullptr;
  const double* m_Plot2 = nullptr;
  std::vector<double> m_History1, m_History2;
  COLORREF m_PosColour = RGB(255, 255, 0);
  COLORREF m_NegColour = RGB(0, 255, 255);
};

class CGyroDisplay : public CDisplayWnd {
  Q_OBJECT
 public:
  explicit CGyroDisplay(QWidget* parent = nullptr);
  void SetData(double* heading, int* dataValid);
  double* m_pHeading = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CPitchRollDisplay : public CDisplayWnd {
  Q_OBJECT
 public:
  explicit CPitchRollDisplay(QWidget* parent = nullptr);
  void SetData(double* heading, double* pitch, double* roll, double* heave, int* dataValid);
  double* m_pHeading = nullptr;
  double* m_pPitch = nullptr;
  double* m_pRoll = nullptr;
  double* m_pHeave = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
