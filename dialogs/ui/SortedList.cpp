#include "dialogs/ui/SortedList.h"

#include <algorithm>

#include <QEvent>
#include <QPushButton>
#include <QScrollBar>

#include "controls/ListCtrl.h"

namespace {

// Widens one column of a list to the room the columns leave.
class CFillColumnFilter : public QObject {
 public:
  CFillColumnFilter(CListCtrl* list, int col) : QObject(list), m_list(list), m_col(col) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
      int sum = 0;
      for (int c = 0; c < m_list->GetColumnCount(); ++c) sum += m_list->GetColumnWidth(c);
      const int room = m_list->viewport()->width();
      if (m_col < m_list->GetColumnCount() && sum < room)
        m_list->SetColumnWidth(m_col, m_list->GetColumnWidth(m_col) + room - sum);
    }
    return false;
  }

 private:
  CListCtrl* m_list;
  int m_col;
};

}  // namespace

void CSortedList::SetFillColumn(int col) {
  m_list->installEventFilter(new CFillColumnFilter(m_list, col));
}

CSortedList::CSortedList(CListCtrl* list, int columns, std::vector<int> kinds)
    : m_list(list), m_tables(columns), m_kinds(std::move(kinds)) {}

CSortedList::CSortedList(CListCtrl* list, std::vector<tagListColumn> columns)
    : m_list(list),
      m_tables(int(columns.size())),
      m_columns(std::move(columns)),
      m_kinds(ColumnCompares(m_columns)) {}

void CSortedList::InsertColumns() {
  for (size_t c = 0; c < m_columns.size(); ++c) {
    const tagListColumn& column = m_columns[c];
    m_list->InsertColumn(int(c), column.heading, column.left ? LVCFMT_LEFT : LVCFMT_CENTER, 40);
    const char* sample = column.widthSample ? column.widthSample : column.heading;
    m_list->SetColumnWidth(int(c), std::max(column.minWidth, m_list->GetStringWidth(sample) + 14));
  }
}

std::vector<std::string> CSortedList::Headings() const {
  std::vector<std::string> headings;
  for (const tagListColumn& c : m_columns) headings.push_back(c.heading);
  return headings;
}

void CSortedList::LoadSort(const int* stored) {
  m_sort.Load(stored ? *stored : 1, m_tables.Columns());
}

void CSortedList::StoreSort(int* stored) const {
  if (stored) *stored = m_sort.Get();
}

int CSortedList::InsertRow(int row, int index) {
  const int at = m_list->InsertItem(row, m_tables.Get(0, index));
  if (at < 0) return -1;
  m_list->SetItemData(at, uintptr_t(index));
  RefreshRow(at);
  return at;
}

void CSortedList::RefreshRow(int row) {
  const int index = int(m_list->GetItemData(row));
  for (int c = 0; c < m_tables.Columns() && c < m_list->GetColumnCount(); ++c)
    m_list->SetItemText(row, c, m_tables.Get(c, index));
}

void CSortedList::RefreshRows() {
  for (int r = 0; r < m_list->GetItemCount(); ++r) RefreshRow(r);
}

int CSortedList::Compare(uintptr_t a, uintptr_t b) const {
  if (m_compare) return m_compare(a, b);
  return CompareListRows(m_tables, m_kinds, m_sort.Get(), a, b);
}

void CSortedList::SortRows() {
  m_list->SortItems([this](uintptr_t a, uintptr_t b) { return Compare(a, b); });
}

void CSortedList::ShowArrow() {
  m_list->SetSortArrow(m_sort.Column(), m_sort.IsAscending() ? 1 : -1);
}

void CSortedList::SelectSortColumn(int col) {
  m_sort.Select(col);
  ShowArrow();
  SortRows();
}

uintptr_t CSortedList::Data(int row) const { return m_list->GetItemData(row); }
void CSortedList::SetData(int row, uintptr_t data) { m_list->SetItemData(row, data); }

int CSortedList::RowOfData(uintptr_t data) const {
  for (int r = 0; r < m_list->GetItemCount(); ++r)
    if (m_list->GetItemData(r) == data) return r;
  return -1;
}

std::vector<int> CSortedList::SelectedRows() const {
  std::vector<int> rows;
  GetSelectedItemIndexes(rows, m_list);
  return rows;
}

void CSortedList::RemoveData(uintptr_t d) {
  const int row = RowOfData(d);
  if (row >= 0) m_list->DeleteItem(row);
  for (int r = 0; r < m_list->GetItemCount(); ++r) {
    const uintptr_t v = m_list->GetItemData(r);
    if (v > d) m_list->SetItemData(r, v - 1);
  }
  m_tables.Remove(int(d));
}

void CSortedList::FitColumnsToTexts() {
  for (int c = 0; c < m_tables.Columns() && c < m_list->GetColumnCount(); ++c) {
    int widest = m_list->GetColumnWidth(c);
    for (int i = 0; i < m_tables.Size(); ++i)
      widest = std::max(widest, m_list->GetStringWidth(m_tables.Get(c, i)) + 14);
    m_list->SetColumnWidth(c, widest);
  }
}

QPushButton* MakeCommandButton(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  return b;
}
