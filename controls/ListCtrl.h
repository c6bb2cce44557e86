#pragma once
// Report lists: CListCtrl, the framework-style list of rows and columns (0-based
// rows, a text per column, item data, selection states, header sort arrows,
// notifications as Qt signals), and CMyListCtrl, the controls library's list
// with column colours, an image list, sorting by column and column widths
// fitted to the contents. Besides: the list helpers (selection, column
// layout kept in the settings), CSV export and print, and the three buttons
// that print a list, save it as CSV or open it in a spreadsheet.
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DC.h"
#include "platform/core/ListViewCodes.h"
#include "platform/qt/Wnd.h"

class QPrinter;

// A list of pictures addressed by index (list and combo box images).
class CImageList {
 public:
  CImageList() = default;
  // cx x cy images; grows as images are added.
  bool Create(int cx, int cy);
  // Adds every cx-wide cell of the strip (a strip narrower than one cell is
  // added whole); pixels of the mask colour become transparent. Returns the
  // index of the first image added, -1 when none was.
  int Add(const QPixmap& strip, COLORREF maskColour);
  int Add(const QPixmap& image);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  QPixmap GetImage(int index) const;
  void DeleteImageList() { m_images.clear(); }
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }

 private:
  int m_cx = 16;
  int m_cy = 16;
  std::vector<QPixmap> m_images;
};

class CListCtrl : public QTableWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CListCtrl(QWidget* parent = nullptr, int id = 0);
  QWidget* GetWidget() const override { return const_cast<CListCtrl*>(this); }

  void SetExtendedStyle(unsigned styles);
  unsigned GetExtendedStyle() const { return m_exStyle; }
  // LVS_SINGLESEL or LVS_MULTISEL (the default).
  void SetSelectionStyle(int style);

  // Columns. InsertColumn returns the index of the new column (-1 on
  // failure); width -1 fits the heading.
  int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  bool DeleteColumn(int col);
  int GetColumnCount() const { return columnCount(); }
  std::string GetColumnHeading(int col) const;
  int GetColumnWidth(int col) const { return columnWidth(col); }
  bool SetColumnWidth(int col, int width);
  // Width in pixels of a text in the list's font (plus a small margin as the
  // columns need it).
  int GetStringWidth(const std::string& text) const;
  // Display order of the columns (logical index per visual position).
  std::vector<int> GetColumnOrder() const;
  bool SetColumnOrder(const std::vector<int>& order);
  // The sort arrow on a column's heading: +1 ascending, -1 descending, 0 none.
  void SetSortArrow(int col, int direction);
  int GetSortArrowColumn() const { return m_arrowColumn; }
  int GetSortArrowDirection() const { return m_arrowDirection; }

  // Rows. InsertItem returns the row index (-1 on failure); an index past
  // the end appends.
  int InsertItem(int row, const std::string& text, int image = -1);
  bool DeleteItem(int row);
  bool DeleteAllItems();
  int GetItemCount() const { return rowCount(); }
  bool SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  bool SetItemData(int row, uintptr_t data);
  uintptr_t GetItemData(int row) const;
  bool SetItemImage(int row, int image);
  int GetItemImage(int row) const;
  // Text colour of one row (COLORREF; 0xFFFFFFFF restores the default).
  void SetItemTextColour(int row, COLORREF colour);

  // States (LVIS_SELECTED, LVIS_FOCUSED).
  unsigned GetItemState(int row, unsigned mask) const;
  bool SetItemState(int row, unsigned state, unsigned mask);
  // The next row after start (-1: from the first) with the flags; -1 none.
  int GetNextItem(int start, unsigned flags) const;
  int GetSelectedCount() const;
  bool EnsureVisible(int row, bool partialOk = false);
  // The row under a point of the viewport; -1 for none.
  int HitTest(const QPoint& point) const;

  // Sorts the rows with compare(data1, data2, param) (< 0: first before
  // second), like the framework's SortItems. Selection follows the rows.
  using CompareFunc = std::function<int(uintptr_t, uintptr_t)>;
  bool SortItems(const CompareFunc& compare);

  void SetImageList(const CImageList* images) {
    m_images = images;
    RefreshImages();
  }
  const CImageList* GetImageList() const { return m_images; }

 signals:
  // Notifications with the row hit (-1: none) and column.
  void clicked(int row, int col);
  void rightClicked(int row, int col);
  void rightDoubleClicked(int row, int col);
  void doubleClicked(int row, int col);
  void keyDown(int key);
  void columnClicked(int col);
  // The selection changed.
  void selectionChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void RefreshImages();

 private:
  unsigned m_exStyle = 0;
  const CImageList* m_images = nullptr;
  int m_arrowColumn = -1;
  int m_arrowDirection = 0;
};

// The controls library's report list: sort on a heading click (text, or
// numbers when both texts are numbers; a second click reverses), column
// colours and widths fitted to the contents.
class CMyListCtrl : public CListCtrl {
  Q_OBJECT
 public:
  explicit CMyListCtrl(QWidget* parent = nullptr, int id = 0);

  // Text colour of a whole column.
  void SetColumnColour(int col, COLORREF colour);
  // Fits the column to its heading and texts.
  void AdjustColumnWidth(int col);
  void AdjustColumnWidths();
  // Sorts by the column's texts: numbers as numbers (when both texts read
  // whole as numbers), else without regard to case. Sets the sort arrow.
  void SortByColumn(int col, bool ascending);
  int GetSortColumn() const { return m_sortColumn; }
  bool IsSortAscending() const { return m_ascending; }
  // Whether a heading click sorts (default true).
  void EnableHeaderSort(bool on) { m_headerSort = on; }

 private:
  void OnHeaderClicked(int col);
  int m_sortColumn = -1;
  bool m_ascending = true;
  bool m_headerSort = true;
};

// List helpers.
// The selected rows in ascending order into rows; returns their number.
int GetSelectedItemIndexes(std::vector<int>& rows, const CListCtrl* list);
// Selects (or deselects) one row (focus goes with selection).
void SetListItemSelectedState(CListCtrl* list, int row, bool selected);
// Clears the selected and focused states of every row.
void ClearAllListItemStates(CListCtrl* list);
// The column layout (widths and order) kept under a name in the settings
// ("List Columns" of the application's key). Restore returns false when
// nothing is stored or it does not fit the columns.
bool SaveListColumnState(const CListCtrl* list, const std::string& name);
bool RestoreListColumnState(CListCtrl* list, const std::string& name);

// CSV: headings then one line per row; fields holding a comma, quote or line
// break are quoted with doubled quotes. UTF-8. Written via a temporary file.
// 1 written, -11 open failed, -13 write error.
int ExportListToCsv(const CListCtrl* list, const std::string& path);
std::string ListToCsvText(const CListCtrl* list);
// Reads CSV text back into rows of fields (quoted fields may hold commas,
// quotes and line breaks).
std::vector<std::vector<std::string>> ParseCsvText(const std::string& text);
// Prints the list (title, headings, rows; as many pages as needed) on the
// printer. Returns the number of pages, -1 when the job failed.
int PrintList(const CListCtrl* list, const std::string& title, QPrinter* printer);

// Buttons working on a list given by SetListCtrl.
class CListCtrlBtn : public QPushButton {
  Q_OBJECT
 public:
  explicit CListCtrlBtn(const std::string& text, QWidget* parent = nullptr);
  void SetListCtrl(CListCtrl* list) { m_list = list; }
  CListCtrl* GetListCtrl() const { return m_list; }
  // Title of the printout / proposed file name.
  void SetTitle(const std::string& title) { m_title = title; }
  const std::string& GetTitle() const { return m_title; }
  // The button's action (also run by a click).
  virtual int Run() = 0;

 protected:
  CListCtrl* m_list = nullptr;
  std::string m_title;
};

// Prints the list after the print dialog.
class CPrintListCtrlBtn : public CListCtrlBtn {
  Q_OBJECT
 public:
  explicit CPrintListCtrlBtn(QWidget* parent = nullptr);
  int Run() override;
};

// Asks for a file name (GetExportPath) and saves the list as CSV.
class CCsvListCtrlBtn : public CListCtrlBtn {
  Q_OBJECT
 public:
  explicit CCsvListCtrlBtn(QWidget* parent = nullptr);
  int Run() override;
};

// Writes the list as CSV to a temporary file and opens it with the desktop's
// spreadsheet (the default application for CSV files).
class CExcelListCtrlBtn : public CListCtrlBtn {
  Q_OBJECT
 public:
  explicit CExcelListCtrlBtn(QWidget* parent = nullptr);
  int Run() override;
  // The file last written.
  const std::string& GetLastFile() const { return m_file; }

 private:
  std::string m_file;
};
