/*
 * Runs a modal list of charts in which each row carries the index of its entry, so the list can be
 * sorted while entries and text table stay in their order. The caller's setters come first, then
 * OnInitDialog builds the columns for the mode and calls FillChartList, which fills the table,
 * sorts and selects. The signed sort column and the current row are shared by nearly all handlers,
 * and the current row must follow each sort. Install, a completed import and Update change the
 * catalogue and come back through ReloadFromCatalogue. OnOK turns the current row back into an
 * entry and stores its number and scale for ShowChartListDlg to hand out.
 */
#include "georef/ui/ChartListDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>

#include "chartframework/ui/ChartProgress.h"
#include "controls/ListCtrl.h"
#include "controls/MyButton.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "dialogs/ui/ListPrintJob.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartInstall.h"
#include "foundation/ClientBase.h"
#include "foundation/DateTime.h"
#include "georef/ChartLimits.h"
#include "georef/ChartList.h"
#include "georef/GeoRefSession.h"
#include "georef/MediaInstall.h"
#include "georef/ui/InstallUpdateDlg.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Folders.h"
#include "platform/core/KeyCodes.h"
#include "platform/core/ListViewCodes.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

namespace {

// The numeric control id becomes the Qt object name, so a button can be found by its id. The
// parent owns the button.
QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  return b;
}

// Shows the wait cursor while it lives.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Leaving that to
  // the destructor covers the early returns and the bad_alloc path in FillChartList.
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Frees the georeferencing session (and its folder) whatever happens.
struct SessionGuard {
  ~SessionGuard() { FreeGeoRefSession(true); }
};

}  // namespace

// Creates and wires the controls only. Mode, entries and client arrive later through the setters,
// so whatever depends on them waits for OnInitDialog.
CChartListDlg::CChartListDlg(CGTIFFChartCatalogue* catalogue, QWidget* parent)
    : CDialog(parent), m_catalogue(catalogue) {
  setWindowTitle("Chart List");
  m_list = new CListCtrl(this, 1053);
  m_list->SetSelectionStyle(LVS_SINGLESEL);
  m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_open = Button(this, IDOK, "Open");
  m_open->setDefault(true);
  m_cancel = new CCancel(this);
  m_print = Button(this, 7075, "Print");
  m_install = Button(this, 11, "Install");
  m_import = Button(this, 7093, "Import");
  m_import->setVisible(false);
  m_update = Button(this, 7104, "Update");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {m_install, m_print, m_import, m_update}) row->addWidget(b);
  row->addStretch();
  row->addWidget(m_cancel);
  row->addWidget(m_open);
  layout->addLayout(row);
  resize(900, 360);

  connect(m_open, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_install, &QPushButton::clicked, this, [this] { OnInstall(); });
  connect(m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
  connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
  connect(m_list, &CListCtrl::columnClicked, this, [this](int col) { OnColumnClick(col); });
  connect(m_list, &CListCtrl::clicked, this, [this](int r, int) { OnRowClicked(r); });
  // OnOK works on m_currentRow, so the row is set first. If the dialog is still visible
  // afterwards, the highlight is put back on that row.
  connect(m_list, &CListCtrl::doubleClicked, this, [this](int r, int) {
    if (r < 0) return;
    m_currentRow = r;
    OnOK();
    if (isVisible()) SelectCurrentRow();
  });
  connect(m_list, &CListCtrl::rightClicked, this, [this](int r, int) { OnRightClick(r); });
  // A right double click only moves the current row and opens nothing; outside the rows it
  // restores the highlight of the row chosen before.
  connect(m_list, &CListCtrl::rightDoubleClicked, this, [this](int r, int) {
    if (r >= 0)
      m_currentRow = r;
    else
      SelectCurrentRow();
  });
  connect(m_list, &CListCtrl::keyDown, this, [this](int key) { OnKeyDown(key); });
}

CChartListDlg::~CChartListDlg() = default;

// Needs mode, entries, sort state and client to be set already. The column count comes first
// because the check of the stored sort column depends on it. Running out of memory, thrown or
// reported by FillChartList, gives a message and false.
bool CChartListDlg::OnInitDialog() {
  try {
    const bool selection = (m_mode & CHART_LIST_SELECTION) != 0;
    m_columnCount = selection ? 3 : 6;
    // The caller's sort column; outside the columns the list sorts by number.
    const int stored = m_pSortState ? *m_pSortState : 1;
    // Widened to 64 bits because negating the smallest int would overflow. With three columns a
    // stored -3 gives k = 3 and is kept, sign included, while a stored 5 is out of range and
    // becomes 1.
    const int64_t k = stored < 0 ? -int64_t(stored) : stored;
    m_sortColumn = (k >= 1 && k <= m_columnCount) ? stored : 1;
    // Zero tells SetSortColumn that no arrow is drawn yet, so its first call shows the stored
    // direction instead of flipping it.
    m_previousSort = 0;
    if (selection) {
      setWindowTitle("Chart Selection");
      m_install->setVisible(false);
      m_print->setVisible(false);
      m_import->setVisible(false);
      resize(560, 300);
    } else {
      setWindowTitle("Chart Manager");
      m_install->setText("Install");
      m_print->setText("Print");
      m_import->setText("Import");
      // Import needs both a client object and its consent; without a client the button stays
      // hidden.
      m_import->setVisible(m_pClient && m_pClient->IncludeChartImport());
    }
    m_open->setText("Open");
    static_cast<CCancel*>(m_cancel)->SetIcon();

    m_headings = ChartListHeadings(m_mode);
    while (m_list->GetColumnCount() > 0) m_list->DeleteColumn(0);
    for (int c = 0; c < m_columnCount; ++c) {
      const int format = c == 4 ? LVCFMT_CENTER : LVCFMT_LEFT;
      m_list->InsertColumn(c, m_headings[size_t(c)], format, 40);
      m_list->SetColumnWidth(c, std::max(40, m_list->GetStringWidth(m_headings[size_t(c)]) + 14));
    }
    // From signed and 1-based to a 0-based list column: -3 gives 2. The sign only carries the
    // direction.
    const int sorted = (m_sortColumn < 0 ? -m_sortColumn : m_sortColumn) - 1;
    m_list->SetColumnWidth(sorted, m_list->GetColumnWidth(sorted) + 14);  // room for the arrow
    SetSortColumn(sorted);
    if (FillChartList() != 1) {
      MemoryErrorMessage(-1, this);
      return false;
    }
  } catch (const std::bad_alloc&) {
    MemoryErrorMessage(-1, this);
    return false;
  }
  return true;
}

// The first call, with m_previousSort at 0, only draws the arrow. Later calls flip the sign when
// the same column is clicked and otherwise start the new column ascending: with m_sortColumn at 2,
// a click on column 1 gives -2, and a click on column 3 gives 4.
void CChartListDlg::SetSortColumn(int column) {
  if (m_previousSort != 0) {
    const int k = m_sortColumn < 0 ? -m_sortColumn : m_sortColumn;
    m_sortColumn = k == column + 1 ? -m_sortColumn : column + 1;
  }
  m_previousSort = m_sortColumn;
  m_list->SetSortArrow(column, m_sortColumn > 0 ? 1 : -1);
}

// The comparison gets the item data of two rows, which are entry indexes and so fit m_table
// whatever order the rows are in. Rows move here, so callers have to find m_currentRow again
// afterwards.
void CChartListDlg::SortRows() {
  const int sort = m_sortColumn;
  m_list->SortItems(
      [this, sort](uintptr_t a, uintptr_t b) { return m_table.Compare(sort, int(a), int(b)); });
}

// Clears the table and list and builds both again from m_entries, in entry order first and sorted
// at the end. The columns must already exist, since their present widths are the starting point. A
// refused row or a failed allocation gives -1 and can leave the list partly filled.
int CChartListDlg::FillChartList() {
  WaitCursor wait;
  try {
    m_table.Clear();
    m_list->DeleteAllItems();
    if (m_entries.empty()) {
      // Nothing to print or open while the dialog runs.
      m_print->setEnabled(false);
      m_open->setEnabled(false);
      m_currentRow = -1;
      return 1;
    }
    m_table.Fill(m_entries, m_mode);
    const int n = int(m_entries.size());
    int current = -1;
    std::vector<int> widths(static_cast<size_t>(m_columnCount), 0);
    // Starting from the present widths keeps room for the headings and the sort arrow; the texts
    // below can only raise these values.
    for (int c = 0; c < m_columnCount; ++c) widths[size_t(c)] = m_list->GetColumnWidth(c);
    for (int i = 0; i < n; ++i) {
      const int row = m_list->InsertItem(i, m_table.Get(0, i));
      if (row < 0) return -1;
      // Ties the row to its entry before any sorting. Once SortRows has run, the row number no
      // longer says which entry is shown, and OnOK, ReloadFromCatalogue and the sort itself rely
      // on this index.
      m_list->SetItemData(row, uintptr_t(i));
      for (int c = 0; c < m_columnCount; ++c) {
        const std::string& text = m_table.Get(c, i);
        if (c > 0) m_list->SetItemText(row, c, text);
        widths[size_t(c)] = std::max(widths[size_t(c)], m_list->GetStringWidth(text) + 14);
      }
      // With duplicate numbers the first entry in catalogue order wins. This is an entry index,
      // not yet a row.
      if (current == -1 && m_entries[size_t(i)].m_number == m_selectedNumber) current = i;
    }
    // Only the low 16 bits of each width are passed on. The title column is stretched after this,
    // as the spare room is known only once all columns have their widths.
    for (int c = 0; c < m_columnCount; ++c) m_list->SetColumnWidth(c, widths[size_t(c)] & 0xFFFF);
    FitTitleColumn();
    SortRows();
    // The chosen chart's row (by entry index), else the first row.
    m_currentRow = 0;
    // Has to follow SortRows: entry 4 may now lie in row 0, so the row is found through its item
    // data. No match leaves the first row chosen.
    if (current >= 0)
      for (int r = 0; r < m_list->GetItemCount(); ++r)
        if (int(m_list->GetItemData(r)) == current) m_currentRow = r;
    SelectCurrentRow();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 1;
}

// Only ever widens column 1. With columns adding up to 700 in a viewport of 860, the title gains
// 160; when the columns already fill or exceed the viewport, nothing changes.
void CChartListDlg::FitTitleColumn() {
  if (m_list->GetColumnCount() < 2) return;
  int sum = 0;
  for (int c = 0; c < m_list->GetColumnCount(); ++c) sum += m_list->GetColumnWidth(c);
  const int room = m_list->viewport()->width();
  if (sum < room) m_list->SetColumnWidth(1, m_list->GetColumnWidth(1) + room - sum);
}

// Repeats the fit on showing, because the viewport may then have another width than when
// FillChartList measured it.
void CChartListDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  FitTitleColumn();
}

// Makes the highlight match m_currentRow: all rows are cleared first, then the one row is selected
// and scrolled into view. An index outside the list leaves nothing selected.
void CChartListDlg::SelectCurrentRow() {
  ClearAllListItemStates(m_list);
  if (m_currentRow >= 0 && m_currentRow < m_list->GetItemCount()) {
    SetListItemSelectedState(m_list, m_currentRow, true);
    m_list->EnsureVisible(m_currentRow);
  }
}

void CChartListDlg::OnColumnClick(int column) {
  if (column < 0 || column >= m_columnCount) return;
  SetSortColumn(column);
  SortRows();
  // Sorting moves the chosen chart to another row, so m_currentRow is read again from the
  // selection; the old number would now point to a different chart.
  const int selected = m_list->GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0) m_currentRow = selected;
}

// A click outside the rows keeps the former choice and highlights it again, so the list doesn't
// lose its selection.
void CChartListDlg::OnRowClicked(int row) {
  if (row >= 0) m_currentRow = row;
  SelectCurrentRow();
}

// The row under the pointer becomes current before the menu opens, so Open acts on the row that
// was clicked.
void CChartListDlg::OnRightClick(int row) {
  if (row < 0) {
    SelectCurrentRow();
    return;
  }
  m_currentRow = row;
  SelectCurrentRow();
  QMenu menu(this);
  QAction* open = menu.addAction("Open");
  // A dismissed menu returns null, which doesn't equal the action, so nothing is opened.
  if (menu.exec(QCursor::pos()) == open) OnOK();
}

// Up and Down set m_currentRow one step from the list's own current row, held within the list: in
// a list of 10 rows, Down on row 9 stays at 9. Other keys leave it as it is.
void CChartListDlg::OnKeyDown(int key) {
  const int mark = m_list->currentRow();
  if (mark < 0) return;
  if (key == VK_UP) m_currentRow = std::max(0, mark - 1);
  if (key == VK_DOWN) m_currentRow = std::min(m_list->GetItemCount() - 1, mark + 1);
}

// Translates the current row into an entry through its item data and closes with IDOK. When no
// valid row or entry is behind it, as in an empty list, the dialog ends as cancelled and neither
// the choice nor the caller's sort state is touched.
void CChartListDlg::OnOK() {
  if (m_currentRow < 0 || m_currentRow >= m_list->GetItemCount()) {
    EndDialog(IDCANCEL);
    return;
  }
  const size_t index = size_t(m_list->GetItemData(m_currentRow));
  if (index >= m_entries.size()) {
    EndDialog(IDCANCEL);
    return;
  }
  m_selectedNumber = m_entries[index].m_number;
  m_selectedScale = m_entries[index].m_scale;
  if (m_pSortState) *m_pSortState = m_sortColumn;
  EndDialog(IDOK);
}

void CChartListDlg::ReloadFromCatalogue() {
  // The same chart stays chosen (by number), wherever it now lies.
  if (m_currentRow >= 0 && m_currentRow < m_list->GetItemCount()) {
    // The chosen number must be taken before m_entries is replaced, because the row data are
    // indexes into the old entries. FillChartList then looks for that number in the new ones.
    const size_t index = size_t(m_list->GetItemData(m_currentRow));
    if (index < m_entries.size()) m_selectedNumber = m_entries[index].m_number;
  }
  // Without a catalogue the list becomes empty.
  m_entries = m_catalogue ? m_catalogue->GetEntries() : std::vector<CGTIFFChartCatalogueEntry>();
  if (FillChartList() != 1) {
    MemoryErrorMessage(-1, this);
    EndDialog(IDCANCEL);
  }
}

// ---------------------------------------------------------------------------
// Install

void CChartListDlg::OnInstall() {
  // A missing drive gets one prompt and one more search; OK without a drive then ends in an error
  // message. InstallFolioFromMedia searches for the drive again itself.
  if (FindChartMediaDrive().empty()) {
    if (AppMessageBox(
            "To load your charts please ensure your USB flash drive\nis plugged in and click OK.",
            this, 0x300041) != IDOK)
      return;
    if (FindChartMediaDrive().empty()) {
      ErrorMessageBox("No Chart Files Found", this, kErrorStyle);
      return;
    }
  }
  // Each folio that is not newer than the installed one is asked about on
  // its own as the installation reaches it.
  if (InstallFolioFromMedia() == 1) ReloadFromCatalogue();
}

// Returns 0 without a drive or a catalogue. Otherwise it runs the installation, reports a known
// failure first, then the summary, and returns 1 as soon as one folio was installed, so that
// OnInstall reloads the list even after a partial failure.
int CChartListDlg::InstallFolioFromMedia() {
  const std::string drive = FindChartMediaDrive();
  if (drive.empty()) {
    ErrorMessageBox("No Chart Files found on Installation Media", this, kErrorStyle);
    return 0;
  }
  if (!m_catalogue) return 0;
  // The question names the folio and where it comes from; No passes over
  // that folio alone.
  auto ask = [this](const std::string& folio, const std::string& from, int comparison) {
    // A negative comparison means the medium's folio is older; any other value is worded as the
    // same date.
    const char* question = comparison < 0 ? "Folio you want to install is older than one on PC"
                                          : "Folio is the same date as the one on PC";
    return AppYesNoBox(Format("%s (%s)\n%s\nDo you want to proceed ?\n", folio.c_str(),
                              from.c_str(), question),
                       this, kQuestionStyle) == IDYES;
  };
  tagMediaInstallReport report;
  const int result =
      InstallChartsFromMedia(*m_catalogue, drive, this, &ChartInstallProgress, &report, false, ask);
  if (result == -1)
    MemoryErrorMessage(-1, this);
  else if (result == CHART_INSTALL_READ_ERROR)
    ReportFileError(CHART_INSTALL_READ_ERROR, std::string(), this);
  else if (result == -11)
    ReportFileError(-11, report.failedCatalogue, this);
  // One summary: what was installed, and each archive refused with why.
  const std::string text = MediaInstallReportText(report);
  if (!text.empty()) AppMessageBox(text, this, MB_ICONINFORMATION);
  // The list shows whatever was installed, also when a later archive failed.
  return report.installed.empty() ? result : 1;
}

// ---------------------------------------------------------------------------
// Print

void CChartListDlg::OnPrint(QPrinter* given) {
  // Does nothing for an empty list. A printer passed in skips the print dialog, so the page range
  // and copies keep the defaults of tagListPrintChoice; otherwise the dialog has to return 1
  // before printing goes on.
  if (m_table.Size() == 0) return;
  QPrinter own(QPrinter::HighResolution);
  QPrinter* printer = given ? given : &own;
  tagListPrintChoice choice;
  const std::string doc = Format("%s %s", GetAppTitle().c_str(), "Chart Listing");
  if (!given && RunListPrintDialog(this, m_pPrinter, printer, &choice, doc) != 1) return;
  int year = 0;
  const int day = GetDayOfYearNow(&year);
  const std::string title =
      Format("%s\t%s %s", doc.c_str(), FormatTimeValue(GetTimeOfDayNow(), 1).c_str(),
             FormatDayOfYear(day, year, 1).c_str());
  // The six columns of every entry in catalogue order, whatever the list shows.
  CChartListTable all;
  // A table of its own is needed because m_table is filled for the current mode, with three
  // columns in a selection, and is the one the sorting reads.
  all.Fill(m_entries, CHART_LIST_MANAGER);
  const int r =
      PrintListTableOn(printer, choice.firstPage, choice.lastPage, choice.copies, choice.collate,
                       doc, {title}, ChartListHeadings(CHART_LIST_MANAGER), all.CellsInOrder());
  if (r == -1)
    MemoryErrorMessage(-1, this);
  else if (r == -14 || r == -13 || r == -11)
    ErrorMessageBox("Failed to write printer settings file.", this, kErrorStyle);
  else if (r != 1)
    ErrorMessageBox("An error occurred whilst printing the chart list.", this, kErrorStyle);
}

// ---------------------------------------------------------------------------
// Import and Update

void CChartListDlg::OnImport() {
  {
    // Declared first so that each return below frees the session. The surrounding braces end its
    // life before the list is reloaded, while the early returns skip the reload, as no folio has
    // been installed by then.
    SessionGuard guard;
    CGeoRefSession* session = GetGeoRefSession();
    session->m_client = GEOREF_CLIENT_STAVELL;
    session->m_sourceBreakdown = false;
    session->Save();
    const std::string home = folders::HomeFolder();
    CPathsTree tables(nullptr, Format("Select %s", "source of meta-data files."), home);
    if (tables.DoModal() != IDOK) return;  // a cancelled prompt ends the import
    session->CopySourceFiles(folders::WithSlash(tables.GetPath()));
    CPathsTree charts(nullptr, Format("Select %s", "source of original chart files."), home);
    if (charts.DoModal() != IDOK) return;
    // A cancelled step ends the import with what it did said in words.
    const tagChartStepResult copied =
        session->CopyCharts(folders::WithSlash(charts.GetPath()), this, &ChartCopyProgress);
    if (copied.cancelled) {
      AppMessageBox(Format("Copying charts was cancelled: %d of %d charts were copied; no chart "
                           "was transformed.",
                           copied.done, copied.total),
                    this, MB_ICONINFORMATION);
      return;
    }
    const tagChartStepResult listed =
        session->BuildTransformList(this, &BuildTransformListProgress);
    if (listed.cancelled) {
      AppMessageBox(Format("Building the transform list was cancelled: %d of %d charts were "
                           "listed; no chart was transformed.",
                           listed.done, listed.total),
                    this, MB_ICONINFORMATION);
      return;
    }
    // Limits lines that could not be read place no chart: say which, before
    // the charts are transformed without them.
    ReportLeftOutLimitsLines();
    session->Save();
    tagChartStepResult transformed;
    // The failure count decides about the offer below: a single failed chart means that the user
    // is only told where the published charts are.
    const int failures = session->TransformCharts(this, &TransformProgress, &transformed);
    if (transformed.cancelled) {
      // What was published stays where it is; it is not offered for
      // installation, as its folios are not whole.
      std::string text =
          Format("Transforming charts was cancelled: %d of %d charts were transformed.",
                 transformed.done, transformed.total);
      if (!PublishedFolios(session->GetPublishedDir()).empty())
        text += Format("\nThe published charts are in %s",
                       folders::WithSlash(session->GetPublishedDir()).c_str());
      AppMessageBox(text, this, MB_ICONINFORMATION);
    } else {
      HandOverPublishedFolios(session->GetPublishedDir(), failures == 0);
    }
  }
  // Reached after a cancelled transformation as well as after a finished one.
  ReloadFromCatalogue();
}

void CChartListDlg::ReportLeftOutLimitsLines() {
  const std::string text = ChartLimitsLeftOutText();
  if (!text.empty()) AppMessageBox(text, this, MB_ICONEXCLAMATION);
}

std::vector<std::string> CChartListDlg::PublishedFolios(const std::string& publishedDir) {
  const std::string published = folders::WithSlash(publishedDir);
  // The published folios with a catalogue, in name order.
  std::vector<std::string> folios;
  std::error_code ec;
  // With the error code, a folder that is missing or can't be opened gives an empty range instead
  // of an exception, hence no folios. Plain files and folders without a catalogue are skipped.
  for (const auto& e : std::filesystem::directory_iterator(published, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory(ec) && !FindMediaCatalogues(published + name).empty())
      folios.push_back(name);
  }
  // Directory iteration has no defined order, so the names are sorted to ask about the folios in a
  // steady order.
  std::sort(folios.begin(), folios.end());
  return folios;
}

// Goes through the folios one by one and puts each into exactly one of two lists, installed or
// left, from which the closing message is made. Without the offer or a catalogue it only names the
// place, and with no folios it says nothing.
void CChartListDlg::HandOverPublishedFolios(const std::string& publishedDir, bool offer) {
  const std::string published = folders::WithSlash(publishedDir);
  const std::vector<std::string> folios = PublishedFolios(publishedDir);
  if (folios.empty()) return;
  const std::string where = Format("The published charts are in %s", published.c_str());
  if (!offer || !m_catalogue) {
    AppMessageBox(where, this, MB_ICONINFORMATION);
    return;
  }
  std::vector<std::string> installed, left;
  std::string cancelled;  // the folio whose installation was cancelled
  for (const std::string& folio : folios) {
    const std::string root = published + folio + "/";
    // PublishedFolios keeps only folders in which a catalogue was found, so front() counts on at
    // least one here. If there are several, the first is used.
    const std::string catalogue = FindMediaCatalogues(root).front();
    std::string name;
    int year = 0;
    ReadCatalogueFolio(catalogue, name, year);
    // The folder name stands in when the catalogue gives no folio name.
    const std::string shown = FolioNameOfCode(name.empty() ? folio : name);
    // After a cancel the folios left are not asked about.
    if (!cancelled.empty()) {
      left.push_back(shown);
      continue;
    }
    // A No affects this folio alone; the loop goes on to the next.
    if (AppYesNoBox(Format("The charts of folio %s are ready.\nDo you want to install them "
                           "into the chart catalogue ?\n",
                           shown.c_str()),
                    this, kQuestionStyle) != IDYES) {
      left.push_back(shown);
      continue;
    }
    int result = 0;
    try {
      // A catalogue that can't be opened is reported at once and turned into -11, so the folio
      // counts as left and the others still get their turn.
      result = m_catalogue->InstallFolio(root, catalogue, shown, this, &ChartInstallProgress);
    } catch (const UnableToOpenChartCatalogueError& e) {
      ReportFileError(-11, e.GetPath(), this);
      result = -11;
    }
    // The cancelled folio also goes into the left list, since only a result of 1 counts as
    // installed.
    if (result == CHART_INSTALL_CANCELLED) cancelled = shown;
    (result == 1 ? installed : left).push_back(shown);
  }
  std::string text;
  if (!cancelled.empty())
    text += Format(
        "The installation of folio %s was cancelled; the installed charts are as they "
        "were before it.\n",
        cancelled.c_str());
  // Joins the names with commas: A and B give "A, B".
  auto names = [](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& n : list) out += (out.empty() ? "" : ", ") + n;
    return out;
  };
  if (!installed.empty()) text += "Installed: " + names(installed) + ".\n";
  // The place is added only when something was left there to install.
  if (!left.empty()) text += "Not installed: " + names(left) + ".\n" + where;
  AppMessageBox(text, this, MB_ICONINFORMATION);
}

// The result of the update dialog isn't looked at; the list is reloaded in any case, keeping the
// chosen chart by its number.
void CChartListDlg::OnUpdate() {
  ShowInstallUpdateDlg(m_catalogue, nullptr);
  ReloadFromCatalogue();
}

// ---------------------------------------------------------------------------

bool ShowChartListDlg(std::string& number, unsigned* scale, int* sortState,
                      const std::vector<CGTIFFChartCatalogueEntry>& entries, int mode,
                      CPrinterSettings* printer, CGTIFFChartCatalogue* catalogue,
                      const CClientBase* client, QWidget* parent) {
  // Cleared before the dialog runs, so a cancelled one leaves 0 here, while number keeps the
  // caller's value.
  if (scale) *scale = 0;
  CChartListDlg dialog(catalogue, parent);
  dialog.SetSelectedNumber(number);
  dialog.SetSortState(sortState);
  // The dialog works on its own copy, so a reload inside it doesn't change the caller's entries.
  dialog.SetEntries(entries);
  dialog.SetMode(mode);
  dialog.SetPrinterSettings(printer);
  dialog.SetClient(client);
  if (dialog.DoModal() != IDOK) return false;
  number = dialog.GetSelectedNumber();
  if (scale) *scale = dialog.GetSelectedScale();
  return true;
}
