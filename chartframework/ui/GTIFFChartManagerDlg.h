#pragma once
// The chart manager: lists the charts of a chart catalogue sorted by a
// column, lets the user pick one (double click or OK) or delete one from the
// catalogue (the chart files stay).
#include <string>
#include <vector>

#include "chartframework/ChartLookup.h"
#include "controls/ListCtrl.h"
#include "platform/qt/Dialog.h"

class CGTIFFChartCatalogue;
class QPushButton;

class CChartManagerListCtrl : public CListCtrl {
  Q_OBJECT
 public:
  explicit CChartManagerListCtrl(QWidget* parent = nullptr);

  // Rows from the catalogue (none without one).
  void Load();
  // Styles, rows, sort state (from the caller's sort order when set), the
  // three columns, the stored column layout, then the rows sorted.
  void Init();
  // Sorts the rows by a column and shows them; the selected chart stays
  // selected.
  void Fill(int column);
  // A click on a column heading: the same column reverses the order.
  void OnColumnClick(int column);
  // Row selection by mouse: -1 (no row hit) keeps the remembered row.
  void OnSelectRow(int row);
  // Stores (sort column + 1), negated when descending, in the caller's
  // sort-order integer.
  void StoreSortOrder();
  std::string GetSelectedChartNumber() const;

  void SetCatalogue(CGTIFFChartCatalogue* catalogue) { m_catalogue = catalogue; }
  CGTIFFChartCatalogue* GetCatalogue() const { return m_catalogue; }
  void SetSortOrder(int* order) { m_pSortOrder = order; }
  int GetRowCount() const { return m_rowCount; }
  int GetSelectedRow() const { return m_selected; }
  int GetCurrentSortColumn() const { return m_currentSortColumn; }
  const std::vector<ChartRow>& GetRows() const { return m_rows; }
  static int GetSortColumnInUse() { return s_sortColumn; }
  static bool IsAscending() { return s_ascending; }

 private:
  int m_selected = 0;
  int m_rowCount = 0;
  int m_currentSortColumn = -1;
  int* m_pSortOrder = nullptr;
  std::vector<ChartRow> m_rows;
  CGTIFFChartCatalogue* m_catalogue = nullptr;
  bool m_filling = false;

  static int s_sortColumn;
  static bool s_ascending;
};

class CGTIFFChartManagerDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CGTIFFChartManagerDlg(QWidget* parent = nullptr);
  ~CGTIFFChartManagerDlg() override;

  void SetSortOrder(int* order) { m_list->SetSortOrder(order); }
  // The catalogue whose charts are listed (not owned).
  void SetCatalogue(CGTIFFChartCatalogue* catalogue) { m_list->SetCatalogue(catalogue); }
  void Load() { m_list->Load(); }
  std::string GetSelectedChartNumber() const { return m_list->GetSelectedChartNumber(); }
  CChartManagerListCtrl* GetList() const { return m_list; }

  // Also the set-up before a modeless show (tests).
  bool OnInitDialog() override;
  void OnInstallChartsButton() {}
  void OnDeleteChartsButton();

 private:
  QPushButton* m_install;
  QPushButton* m_delete;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  CChartManagerListCtrl* m_list;
};
