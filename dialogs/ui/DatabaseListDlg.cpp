/*
 * Builds the window for a database list and carries row texts from the derived class into a
 * CSortedList. CreateList must run first, as it makes the control and the m_list that the other
 * methods use; StartList, filling the rows and ShowRows follow in that order. One command table
 * serves the buttons, the double click and the context menu. A row's data is the index of its
 * object, which still identifies it when sorting moves the row.
 */
#include "dialogs/ui/DatabaseListDlg.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "controls/ListCtrl.h"
#include "controls/MyMessageBox.h"
#include "dialogs/ui/SortedList.h"
#include "foundation/DateTime.h"
#include "widgets/MessageBox.h"

CDatabaseListDlg::CDatabaseListDlg(QWidget* parent) : CDialog(parent) {}

CDatabaseListDlg::~CDatabaseListDlg() = default;

void CDatabaseListDlg::CreateList(int listId, const std::vector<tagListColumn>& columns,
                                  std::vector<tagListCommand> commands, int width, int height) {
  // Kept as a member because RunContextMenu later looks up and runs the same commands.
  m_commands = std::move(commands);
  std::vector<QPushButton*> buttons;
  for (const tagListCommand& c : m_commands) {
    // The new button is also written through c.button, which gives the derived class its own
    // pointer for enabling and captions.
    QPushButton* b = MakeCommandButton(this, c.id, c.text);
    *c.button = b;
    connect(b, &QPushButton::clicked, this, c.run);
    buttons.push_back(b);
  }
  // The list control (multiple selection, grid lines, whole rows) fills the
  // dialog beside the column of buttons.
  m_listCtrl = new CListCtrl(this, listId);
  m_listCtrl->SetSelectionStyle(LVS_MULTISEL);
  m_listCtrl->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_listCtrl, 1);
  auto* column = new QVBoxLayout;
  // The list comes first when tabbing, then the buttons from the top.
  QWidget* previous = m_listCtrl;
  for (QPushButton* b : buttons) {
    column->addWidget(b);
    QWidget::setTabOrder(previous, b);
    previous = b;
  }
  column->addStretch();
  layout->addLayout(column);
  resize(width, height);
  m_list = std::make_unique<CSortedList>(m_listCtrl, columns);

  // A double click on a row opens its object, a right click offers the
  // menu, a heading click sorts, and a new selection refreshes the buttons.
  std::function<void()> open;
  // Without a Properties command open stays empty and a double click does nothing. The handler
  // holds its own copy, since this variable ends with the method.
  for (const tagListCommand& c : m_commands)
    if (c.id == kPropertiesId) open = c.run;
  connect(m_listCtrl, &CListCtrl::doubleClicked, this, [open](int row, int) {
    if (row >= 0 && open) open();
  });
  connect(m_listCtrl, &CListCtrl::rightClicked, this, [this](int, int) { ContextMenu(); });
  connect(m_listCtrl, &CListCtrl::columnClicked, this,
          [this](int col) { m_list->SelectSortColumn(col); });
  connect(m_listCtrl, &CListCtrl::selectionChanged, this, [this] {
    if (!m_busy) UpdateButtons();
  });
}

void CDatabaseListDlg::StartList() {
  m_list->LoadSort(m_pSortState);
  m_list->InsertColumns();
}

// Stops at the first row that cannot be inserted and tells the user itself, so a caller only has
// to give up.
bool CDatabaseListDlg::FillRows(int n) {
  for (int i = 0; i < n; ++i)
    if (FillListRow(i, true) != 1) {
      MemoryErrorMessage(-1, this);
      return false;
    }
  return true;
}

void CDatabaseListDlg::ShowRows() {
  m_list->FitColumnsToTexts();
  m_list->SetFillColumn(kListNameColumn);
  // Sorting comes before the selection, so that the selected row is the top one in sorted order.
  m_list->SelectSortColumn(m_list->Sort().Column());
  if (m_listCtrl->GetItemCount() > 0) SetListItemSelectedState(m_listCtrl, 0, true);
}

// Returns 1 when done, 0 when there is no object at index and -1 when memory runs out. Inserting
// index 4 into a list of 4 rows appends row 4 with data 4; sorting may later show it elsewhere.
int CDatabaseListDlg::FillListRow(int index, bool insert) {
  try {
    std::vector<std::string> texts;
    if (!RowTexts(index, &texts)) return 0;
    m_list->Tables().SetRow(index, texts);
    if (insert) return m_list->InsertRow(m_listCtrl->GetItemCount(), index) < 0 ? -1 : 1;
    // An object without a row is no error: its texts are stored and there is nothing to redraw.
    const int row = m_list->RowOfData(uintptr_t(index));
    if (row >= 0) m_list->RefreshRow(row);
    return 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void CDatabaseListDlg::RunContextMenu(const std::map<int, tagMenuEntry>& entries) {
  QMenu menu(this);
  std::map<QAction*, const tagListCommand*> actions;
  for (const tagListCommand& c : m_commands) {
    if (!c.inMenu) continue;
    const auto it = entries.find(c.id);
    // A command that entries does not mention gets a default tagMenuEntry, and a null text falls
    // back to the command's own.
    const tagMenuEntry entry = it == entries.end() ? tagMenuEntry{} : it->second;
    QAction* action = menu.addAction(entry.text ? entry.text : c.text);
    action->setEnabled(entry.enabled);
    actions[action] = &c;
  }
  QAction* chosen = menu.exec(QCursor::pos());
  // A dismissed menu returns null, which is not in the map, so nothing runs.
  const auto it = actions.find(chosen);
  if (it != actions.end()) it->second->run();
}

void CDatabaseListDlg::EnableButtons(std::initializer_list<QPushButton*> buttons, bool enable) {
  for (QPushButton* b : buttons) b->setEnabled(enable);
}

// Gives -1 for no selected row and for several. If only row 0 is selected and it holds data 4, the
// result is 4.
int CDatabaseListDlg::SelectedIndex() const {
  const std::vector<int> rows = m_list->SelectedRows();
  return rows.size() == 1 ? int(m_list->Data(rows[0])) : -1;
}

void CDatabaseListDlg::EndOutOfMemory() {
  MemoryErrorMessage(-1, this);
  EndDialog(IDCANCEL);
}

// Counterpart of StartList, which loads the sort through the same pointer; m_pSortState must
// therefore stay valid until the dialog is hidden.
void CDatabaseListDlg::hideEvent(QHideEvent* event) {
  // The user's sort column goes back to the caller when the list closes.
  m_list->StoreSort(m_pSortState);
  CDialog::hideEvent(event);
}
