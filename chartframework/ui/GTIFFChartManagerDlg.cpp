/*
 * Fills a three-column list with the charts of a catalogue, keeps it sorted and remembers which
 * chart is selected. The catalogue and the sort order must be set before OnInitDialog, which runs
 * the list's Init; Init copies the entries with Load and shows them with Fill. After Fill, m_rows
 * has the same order as the visible rows, so m_selected is an index into both. The dialog's
 * connections send mouse and keyboard selection to OnSelectRow and heading clicks to
 * OnColumnClick.
 */
#include "chartframework/ui/GTIFFChartManagerDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "chartframework/ui/MapolinResources.h"
#include "controls/ControlsStrings.h"
#include "foundation/ChartCatalogue.h"
#include "platform/core/Text.h"

// The column and direction belong to the class, not to one list, and Fill reads the direction from
// here.
int CChartManagerListCtrl::s_sortColumn = 0;
bool CChartManagerListCtrl::s_ascending = true;

namespace {

constexpr size_t kNumberBytes = 32;
constexpr size_t kTitleBytes = 128;
constexpr const char* kColumnStateName = "Chart Manager";

// At most max bytes of a UTF-8 text, never cutting a character in two.
std::string CutUtf8(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // Steps back while the first byte left out is a continuation byte (binary 10xxxxxx). With max
  // 128 and a two-byte character at bytes 127 and 128, n drops to 127 and the whole character
  // goes. s[n] exists because the text is longer than max.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

CChartManagerListCtrl::CChartManagerListCtrl(QWidget* parent) : CListCtrl(parent, IDC_CHART_LIST) {
  // Every list starts with the number column, ascending.
  s_sortColumn = 0;
  s_ascending = true;
  SetSelectionStyle(LVS_SINGLESEL);
}

// Refreshes only the copied rows, not the control, so the two can differ until the next Fill.
void CChartManagerListCtrl::Load() {
  m_rows.clear();
  if (m_catalogue) {
    for (const CGTIFFChartCatalogueEntry& e : m_catalogue->GetEntries())
      m_rows.push_back(
          ChartRow{CutUtf8(e.m_number, kNumberBytes), CutUtf8(e.m_name, kTitleBytes), e.m_scale});
  }
  m_rowCount = int(m_rows.size());
  // The remembered row stays inside the list (a deleted last row moves it up).
  if (m_selected >= m_rowCount) m_selected = m_rowCount - 1;
  // An emptied list leaves -1 behind, and this puts the selection on the first row once there are
  // rows again. Deleting the last of three charts takes m_selected from 2 to 1.
  if (m_selected < 0 && m_rowCount > 0) m_selected = 0;
}

void CChartManagerListCtrl::Init() {
  SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Emptying the control also tells Fill, through GetItemCount, that this is a new list, so Fill
  // uses the remembered row and does not look for the old chart number.
  DeleteAllItems();
  while (GetColumnCount() > 0) DeleteColumn(0);
  Load();
  int column = 0;
  // The sign is the direction and the size is the column plus one, so 0 means no stored order. For
  // example, -3 gives column 2, descending; 7 would give column 6, which falls back to column 0
  // with the direction kept.
  if (m_pSortOrder && *m_pSortOrder != 0) {
    s_ascending = *m_pSortOrder > 0;
    column = std::abs(*m_pSortOrder) - 1;
    if (column < 0 || column > 2) column = 0;
  }
  const std::string numberHeading = LoadMapolinString(IDS_COLUMN_NUMBER);
  const std::string titleHeading = LoadMapolinString(IDS_CONTROLS_TITLE);
  const std::string scaleHeading = LoadMapolinString(IDS_COLUMN_SCALE);
  InsertColumn(0, numberHeading, LVCFMT_LEFT, std::max(40, GetStringWidth("99999999")));
  InsertColumn(1, titleHeading, LVCFMT_LEFT, std::max(40, GetStringWidth(titleHeading)));
  InsertColumn(2, scaleHeading, LVCFMT_RIGHT, std::max(40, GetStringWidth("99999999")));
  // The three columns must exist before a stored layout can be applied to them.
  const bool restored = RestoreListColumnState(this, kColumnStateName);
  if (m_rowCount > 0) Fill(column);
  // Without a layout of the user's the titles are shown whole.
  if (!restored && m_rowCount > 0)
    SetColumnWidth(1, std::max(GetColumnWidth(1), sizeHintForColumn(1)));
  SetSortArrow(column, s_ascending ? 1 : -1);
  // Makes the first click on this heading count as a repeat, which reverses the order.
  m_currentSortColumn = column;
}

void CChartManagerListCtrl::Fill(int column) {
  if (m_rowCount <= 0) {
    setFocus();
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Changing the items can raise selection signals; while this is set OnSelectRow ignores them, so
  // they cannot overwrite m_selected.
  m_filling = true;
  // A list sorted again keeps its selected chart; a new list starts at its
  // remembered row.
  std::string selectedNumber = GetItemCount() > 0 ? GetSelectedChartNumber() : std::string();
  DeleteAllItems();
  s_sortColumn = column;
  const bool ascending = s_ascending;
  // The comparison must be strictly less than 0: std::sort needs equal rows to compare as false
  // both ways.
  std::sort(m_rows.begin(), m_rows.end(),
            [column, ascending](const ChartRow& a, const ChartRow& b) {
              return CompareChartRows(a, b, column, ascending) < 0;
            });
  for (int i = 0; i < m_rowCount; ++i) {
    const ChartRow& row = m_rows[size_t(i)];
    InsertItem(i, row.number);
    SetItemText(i, 1, row.title);
    // A scale of 0 is shown as an empty cell.
    SetItemText(i, 2, row.scale ? Format("%u", row.scale) : std::string());
    // The selection follows the chart, not the row: a chart that moves from row 0 to row 4 sets
    // m_selected to 4. If several rows have the same number, the last one wins.
    if (!selectedNumber.empty() && row.number == selectedNumber) m_selected = i;
  }
  ClearAllListItemStates(this);
  if (m_selected >= 0 && m_selected < m_rowCount) SetListItemSelectedState(this, m_selected, true);
  // Cleared only after the selection is set again, so that change is ignored as well.
  m_filling = false;
  QGuiApplication::restoreOverrideCursor();
  setFocus();
}

// The direction is flipped before Fill, which reads it. A new column keeps the current direction:
// from column 0 ascending, a click on 0 gives descending, and a click on 2 then sorts column 2
// descending.
void CChartManagerListCtrl::OnColumnClick(int column) {
  if (column == m_currentSortColumn) s_ascending = !s_ascending;
  SetSortArrow(column, s_ascending ? 1 : -1);
  Fill(column);
  m_currentSortColumn = column;
}

void CChartManagerListCtrl::OnSelectRow(int row) {
  if (m_filling) return;
  if (row < 0 || row >= m_rowCount) {
    // A click beside the rows may have changed the highlight, so the remembered row is marked
    // again.
    ClearAllListItemStates(this);
    if (m_selected >= 0 && m_selected < m_rowCount)
      SetListItemSelectedState(this, m_selected, true);
    return;
  }
  m_selected = row;
}

// Writes the form that Init reads: column 0 ascending is 1, column 2 descending is -3. Adding one
// lets column 0 carry a sign.
void CChartManagerListCtrl::StoreSortOrder() {
  if (!m_pSortOrder) return;
  *m_pSortOrder = s_ascending ? s_sortColumn + 1 : -(s_sortColumn + 1);
}

// An empty text means that no chart is selected.
std::string CChartManagerListCtrl::GetSelectedChartNumber() const {
  if (m_rowCount <= 0 || m_selected < 0 || m_selected >= m_rowCount) return std::string();
  return m_rows[size_t(m_selected)].number;
}

// ---------------------------------------------------------------------------

CGTIFFChartManagerDlg::CGTIFFChartManagerDlg(QWidget* parent) : CDialog(parent) {
  setWindowTitle(ToQString(LoadMapolinString(IDD_CHART_MANAGER)));
  m_list = new CChartManagerListCtrl(this);
  m_install = new QPushButton(this);
  m_delete = new QPushButton(QStringLiteral("Delete"), this);
  m_ok = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_OK)), this);
  m_cancel = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_CANCEL)), this);
  if (m_ok->text().isEmpty()) m_ok->setText(QStringLiteral("OK"));
  if (m_cancel->text().isEmpty()) m_cancel->setText(QStringLiteral("Cancel"));
  SetControlId(m_install, IDC_INSTALL_CHARTS);
  SetControlId(m_delete, IDC_DELETE_CHARTS);
  SetControlId(m_ok, IDOK);
  SetControlId(m_cancel, IDCANCEL);
  m_ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_install);
  buttons->addWidget(m_delete);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  resize(560, 380);

  connect(m_install, &QPushButton::clicked, this, [this] { OnInstallChartsButton(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteChartsButton(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_list, &CListCtrl::clicked, this, [this](int row, int) { m_list->OnSelectRow(row); });
  connect(m_list, &CListCtrl::rightClicked, this,
          [this](int row, int) { m_list->OnSelectRow(row); });
  connect(m_list, &CListCtrl::rightDoubleClicked, this,
          [this](int row, int) { m_list->OnSelectRow(row); });
  // Keyboard moves change the selection too; the remembered row follows it.
  connect(m_list, &CListCtrl::selectionChanged, this, [this] {
    // A cleared selection gives -1 and is not passed on, so the remembered row survives it.
    int row = m_list->GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) m_list->OnSelectRow(row);
  });
  connect(m_list, &CListCtrl::doubleClicked, this, [this](int row, int) {
    m_list->OnSelectRow(row);
    // A double click beside the rows must not close the dialog.
    if (row < 0) return;
    m_list->StoreSortOrder();
    EndDialog(IDOK);
  });
  connect(m_list, &CListCtrl::columnClicked, this, [this](int col) { m_list->OnColumnClick(col); });
}

CGTIFFChartManagerDlg::~CGTIFFChartManagerDlg() = default;

bool CGTIFFChartManagerDlg::OnInitDialog() {
  m_install->setText(ToQString(LoadMapolinString(IDS_INSTALL_CHARTS)));
  m_install->setEnabled(false);
  m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  m_list->Init();
  // Must follow Init, which sets the row count. With no charts there is nothing to accept, so OK
  // is hidden.
  m_ok->setVisible(m_list->GetRowCount() > 0);
  return true;
}

void CGTIFFChartManagerDlg::OnDeleteChartsButton() {
  CGTIFFChartCatalogue* catalogue = m_list->GetCatalogue();
  // A copy, since Init rebuilds the rows that the number comes from.
  std::string number = m_list->GetSelectedChartNumber();
  if (!catalogue || number.empty()) return;
  catalogue->DeleteEntry(number);
  // m_selected stays as a row index through the reload, and Load pulls it back inside the shorter
  // list.
  m_list->Init();
  m_ok->setVisible(m_list->GetRowCount() > 0);
}
