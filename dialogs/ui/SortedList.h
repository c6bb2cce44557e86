#pragma once
// A report list shown from column text tables: every row carries the
// 0-based position of its object as item data and shows the tables' entries
// for it; a heading click moves or flips the signed sort column, whose
// heading carries the arrow.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DatabaseList.h"

class CListCtrl;
class QPushButton;
class QWidget;

class CSortedList {
 public:
  CSortedList(CListCtrl* list, int columns, std::vector<int> kinds);
  // A list of a column table: its columns, their comparisons and headings.
  CSortedList(CListCtrl* list, std::vector<tagListColumn> columns);
  CListCtrl* List() const { return m_list; }
  CColumnTextTables& Tables() { return m_tables; }
  const CColumnTextTables& Tables() const { return m_tables; }
  CListSortColumn& Sort() { return m_sort; }
  // Replaces the row comparison (default: the column kinds).
  void SetCompare(std::function<int(uintptr_t, uintptr_t)> compare) {
    m_compare = std::move(compare);
  }

  // Inserts a row at row (past the end appends) for table entry index.
  int InsertRow(int row, int index);
  // Shows the table texts again in every row (or one row).
  void RefreshRows();
  void RefreshRow(int row);
  // Inserts the columns of the column table, each as wide as its width
  // sample (plus a margin) and at least its smallest width.
  void InsertColumns();
  // The column table's headings.
  std::vector<std::string> Headings() const;
  // The sort column from the caller's stored value (null: the first column
  // ascending), and back.
  void LoadSort(const int* stored);
  void StoreSort(int* stored) const;
  // Sorts by the sort column.
  void SortRows();
  // Moves the sort to col (see CListSortColumn::Select), shows the arrow and
  // sorts.
  void SelectSortColumn(int col);
  // Widens each column to its widest text (plus room for the arrow).
  void FitColumnsToTexts();
  // Column col takes the room the columns leave in the list's width
  // whenever the list is resized.
  void SetFillColumn(int col);
  // Shows the arrow of the sort column.
  void ShowArrow();

  uintptr_t Data(int row) const;
  void SetData(int row, uintptr_t data);
  int RowOfData(uintptr_t data) const;
  std::vector<int> SelectedRows() const;
  // Removes the row of database position d: the row goes, every item data
  // above d is lowered, the tables lose entry d.
  void RemoveData(uintptr_t d);
  int Compare(uintptr_t a, uintptr_t b) const;

 private:
  CListCtrl* m_list;
  CColumnTextTables m_tables;
  CListSortColumn m_sort;
  std::vector<tagListColumn> m_columns;
  std::vector<int> m_kinds;
  std::function<int(uintptr_t, uintptr_t)> m_compare;
};

// A command button whose object name is its control id.
QPushButton* MakeCommandButton(QWidget* parent, int id, const char* text);
