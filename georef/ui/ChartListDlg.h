#pragma once
// The chart list: the installed chart catalogue in the chart manager (six
// columns; Open, Install, Print, Update and, where the edition includes it,
// Import) or a short chart selection (three columns; Open and Update). The
// caller opens the chosen chart. The sort column is the caller's: it is read
// at start and written back on Open only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ChartCatalogue.h"
#include "georef/ChartList.h"
#include "platform/qt/Dialog.h"

class CClientBase;
class CListCtrl;
class CPrinterSettings;
class QPrinter;
class QPushButton;

class CChartListDlg : public CDialog {
  Q_OBJECT
 public:
  // The installed catalogue (not owned; Install, Import and Update re-read it).
  explicit CChartListDlg(CGTIFFChartCatalogue* catalogue, QWidget* parent = nullptr);
  ~CChartListDlg() override;

  // Set before the dialog runs.
  void SetSelectedNumber(const std::string& number) { m_selectedNumber = number; }
  void SetSortState(int* state) { m_pSortState = state; }
  void SetEntries(const std::vector<CGTIFFChartCatalogueEntry>& entries) { m_entries = entries; }
  // CHART_LIST_MANAGER or CHART_LIST_SELECTION.
  void SetMode(int mode) { m_mode = mode; }
  void SetPrinterSettings(CPrinterSettings* printer) { m_pPrinter = printer; }
  // The branding object (Import shows only when it includes chart import).
  void SetClient(const CClientBase* client) { m_pClient = client; }

  const std::string& GetSelectedNumber() const { return m_selectedNumber; }
  unsigned GetSelectedScale() const { return m_selectedScale; }
  int GetColumnCount() const { return m_columnCount; }
  int GetSortColumn() const { return m_sortColumn; }
  int GetCurrentRow() const { return m_currentRow; }
  CListCtrl* GetList() const { return m_list; }
  const std::vector<CGTIFFChartCatalogueEntry>& GetEntries() const { return m_entries; }
  const CChartListTable& GetTable() const { return m_table; }

  bool OnInitDialog() override;
  void OnOK() override;
  // Rebuilds the rows from the entries; 1, or -1 out of memory.
  int FillChartList();
  // A heading click: the arrow moves or flips, the rows are sorted again.
  void OnColumnClick(int column);

  void OnInstall();
  // Prints on the printer given (tests), else after the print dialog.
  void OnPrint(QPrinter* printer = nullptr);
  void OnImport();
  // After an import: offers to install each published folio (when offer is
  // set: the charts were all written) and says what was installed and where
  // the rest is; without the offer only says where the published charts are.
  void HandOverPublishedFolios(const std::string& publishedDir, bool offer);
  // During an import, once the transform list is built: names the lines of
  // the limits table that were left out (nothing when none was).
  void ReportLeftOutLimitsLines();
  // The published folios that have a catalogue, in name order.
  static std::vector<std::string> PublishedFolios(const std::string& publishedDir);
  void OnUpdate();
  // Installs the folios of the chart medium into the catalogue, asking about
  // each folio that is not newer than the installed one: the result of the
  // last installation (1 installed, 0 none ran, else a failure code).
  int InstallFolioFromMedia();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The title column takes the room the other columns leave.
  void FitTitleColumn();
  // The entries again from the catalogue, the list rebuilt, the same chart
  // selected.
  void ReloadFromCatalogue();
  void SelectCurrentRow();
  void SetSortColumn(int column);
  void SortRows();
  void OnRowClicked(int row);
  void OnRightClick(int row);
  void OnKeyDown(int key);

  CGTIFFChartCatalogue* m_catalogue;
  std::vector<CGTIFFChartCatalogueEntry> m_entries;
  std::string m_selectedNumber;
  unsigned m_selectedScale = 0;
  int* m_pSortState = nullptr;
  int m_mode = CHART_LIST_MANAGER;
  CPrinterSettings* m_pPrinter = nullptr;
  const CClientBase* m_pClient = nullptr;
  int m_sortColumn = 1;    // signed, 1-based
  int m_previousSort = 0;  // the signed column whose arrow is drawn
  int m_currentRow = -1;
  int m_columnCount = 6;
  std::vector<std::string> m_headings;
  CChartListTable m_table;

  CListCtrl* m_list = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_install = nullptr;
  QPushButton* m_import = nullptr;
  QPushButton* m_update = nullptr;
};

// Runs the chart list over the installed catalogue with a copy of the
// entries: on Open the chosen chart's number and scale are stored and the
// result is true (the sort column then goes back into *sortState, which must
// be valid); otherwise false and *scale is 0.
bool ShowChartListDlg(std::string& number, unsigned* scale, int* sortState,
                      const std::vector<CGTIFFChartCatalogueEntry>& entries, int mode,
                      CPrinterSettings* printer, CGTIFFChartCatalogue* catalogue,
                      const CClientBase* client, QWidget* parent = nullptr);
