/*
 * Shows bit masks as a grid of check boxes and turns the ticks back into masks. The constructor
 * builds an empty table and its headings; OnInitDialog then creates the cells from the masks.
 * Ticks set by the user or through SetCheck reach OnItemChanged by the table's cellChanged signal,
 * which enforces the single-tick rule. The masks are held by reference, so the caller's vector
 * must outlive the dialog, and only OnOK writes to it.
 */
#include "controls/ListSelectBoxDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// One bit of a uint32_t per column; a shift by 32 or more would be undefined.
constexpr int kMaxColumns = 32;
}

CListSelectBoxDlg::CListSelectBoxDlg(QWidget* parent, const std::vector<std::string>& rows,
                                     const std::vector<std::string>& columns,
                                     std::vector<uint32_t>& rowMasks, int single,
                                     const std::string& heading, const std::string& rowText,
                                     int noSelf)
    : CDialog(parent),
      m_masks(rowMasks),
      m_rows(static_cast<int>(std::min(rows.size(), rowMasks.size()))),
      m_columns(static_cast<int>(std::min<size_t>(columns.size(), kMaxColumns))),
      m_single(single != 0),
      m_noSelf(noSelf != 0) {
  setWindowTitle(ToQString(heading));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(ToQString(heading), this);
  title->setObjectName("heading");
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  m_table = new QTableWidget(m_rows, m_columns, this);
  m_table->setObjectName("matrix");
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  for (int c = 0; c < m_columns; ++c)
    m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(ToQString(columns[size_t(c)])));
  for (int r = 0; r < m_rows; ++r)
    m_table->setVerticalHeaderItem(r, new QTableWidgetItem(ToQString(rows[size_t(r)])));
  if (!rowText.empty()) {
    auto* label = new QLabel(ToQString(rowText), this);
    label->setObjectName("rowText");
    layout->addWidget(label);
  }
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(m_table);
  AddOkCancel(layout);
  connect(m_table, &QTableWidget::cellChanged, this, [this](int r, int c) { OnItemChanged(r, c); });
}

bool CListSelectBoxDlg::OnInitDialog() {
  // setItem emits cellChanged. Without the flag, single mode would strip ticks from a row whose
  // mask starts with several bits set.
  m_filling = true;
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_columns; ++c) {
      auto* item = new QTableWidgetItem;
      Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
      if (!(m_noSelf && r == c)) flags |= Qt::ItemIsEnabled;
      item->setFlags(flags);
      item->setCheckState((m_masks[size_t(r)] >> c) & 1u ? Qt::Checked : Qt::Unchecked);
      m_table->setItem(r, c, item);
    }
  m_filling = false;
  return true;
}

bool CListSelectBoxDlg::SetCheck(int row, int column, bool on) {
  QTableWidgetItem* item = m_table->item(row, column);
  // Null outside the matrix and also before OnInitDialog has created the cells.
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return false;
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  return true;
}

bool CListSelectBoxDlg::GetCheck(int row, int column) const {
  const QTableWidgetItem* item = m_table->item(row, column);
  return item && item->checkState() == Qt::Checked;
}

void CListSelectBoxDlg::OnItemChanged(int row, int column) {
  // Clearing a tick needs no follow-up, so a row may end up with none.
  if (m_filling || !m_single || !GetCheck(row, column)) return;
  // Each setCheckState below re-enters this handler; the flag makes those calls return at once.
  // Disabled boxes are skipped, so a fixed diagonal tick can stay beside the new one.
  m_filling = true;
  for (int c = 0; c < m_columns; ++c)
    if (c != column)
      if (QTableWidgetItem* item = m_table->item(row, c);
          item && (item->flags() & Qt::ItemIsEnabled))
        item->setCheckState(Qt::Unchecked);
  m_filling = false;
}

std::vector<uint32_t> CListSelectBoxDlg::GetShownMasks() const {
  // Starts from the stored masks so that bits beyond the shown columns survive. With 3 columns,
  // mask 18 (binary 10010) and only column 0 ticked, bit 0 is set, bit 1 cleared and bit 4 kept,
  // giving 17.
  std::vector<uint32_t> out(m_masks.begin(), m_masks.end());
  for (int r = 0; r < m_rows; ++r) {
    uint32_t mask = out[size_t(r)];
    for (int c = 0; c < m_columns; ++c) {
      if (!m_table->item(r, c)) continue;
      if (GetCheck(r, c))
        mask |= 1u << c;
      else
        mask &= ~(1u << c);
    }
    out[size_t(r)] = mask;
  }
  return out;
}

void CListSelectBoxDlg::OnOK() {
  m_masks = GetShownMasks();
  EndDialog(IDOK);
}
