/*
 * Shows the boundaries of a CBoundaryList as rows and lets the user edit, show or hide, add and
 * remove them in that list. A row carries a zero-based index as its data, while the boundary list
 * counts from 1, so calls to it pass index + 1. Properties, Display and Add renew their row
 * through the base class's FillListRow, which calls back RowTexts; Remove renumbers the rows that
 * are left.
 */
#include "dialogs/ui/BoundaryListDlg.h"

#include <QPushButton>

#include "controls/ListCtrl.h"
#include "controls/MyMessageBox.h"
#include "dialogs/DatabaseList.h"
#include "dialogs/ui/DialogHooks.h"
#include "dialogs/ui/SortedList.h"
#include "navigation/objects/BoundaryList.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

CBoundaryListDlg::CBoundaryListDlg(QWidget* parent) : CDatabaseListDlg(parent) {
  // The last member of an entry is the address of a button pointer, which CreateList fills in. The
  // call belongs in the constructor body: pointers written earlier would be reset to nullptr by
  // the member initializers.
  CreateList(kListId, BoundaryListColumns(),
             {{kPropertiesId, "Properties", [this] { OnProperties(); }, &m_properties},
              {kDisplayId, "Display", [this] { OnDisplay(); }, &m_display},
              {kAddId, "Add", [this] { OnAdd(); }, &m_add},
              {kRemoveId, "Remove", [this] { OnRemove(); }, &m_remove}},
             560, 360);
}

CBoundaryListDlg::~CBoundaryListDlg() = default;

void CBoundaryListDlg::SetData(CBoundaryList* boundaries, int* sortState) {
  m_pBoundaries = boundaries;
  m_pSortState = sortState;
}

// FillListRow calls this for new and changed rows alike. False means there is no boundary at this
// index, and texts is then left as it was.
bool CBoundaryListDlg::RowTexts(int index, std::vector<std::string>* texts) const {
  const CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
  if (b) *texts = BoundaryRowTexts(index, *b);
  return b != nullptr;
}

bool CBoundaryListDlg::OnInitDialog() {
  if (!m_pBoundaries) return false;
  setWindowTitle(QString::fromStdString("Boundary Database - " + m_pBoundaries->GetName()));
  StartList();
  const int n = m_pBoundaries->GetCount();
  if (n == 0)
    EnableButtons({m_properties, m_display, m_remove}, false);
  else if (!FillRows(n))
    return false;
  ShowRows();
  // The caption follows the top row after sorting, not the first boundary: if row 0 holds data 4,
  // boundary 5 decides between Hide and Display.
  if (n > 0) UpdateDisplayCaption(int(m_list->Data(0)));
  return true;
}

void CBoundaryListDlg::UpdateDisplayCaption(int index) {
  const CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
  m_display->setText(b && b->GetDisplay() ? "Hide" : "Display");
}

void CBoundaryListDlg::UpdateButtons() {
  const std::vector<int> rows = m_list->SelectedRows();
  if (rows.empty()) {
    EnableButtons({m_properties, m_display, m_remove}, false);
    ClearAllListItemStates(m_listCtrl);
  } else if (rows.size() == 1) {
    EnableButtons({m_properties, m_display, m_remove}, true);
    UpdateDisplayCaption(int(m_list->Data(rows[0])));
  } else {
    // Properties and Display need a single boundary, as SelectedIndex gives -1 for several rows;
    // Remove takes them together.
    m_properties->setEnabled(false);
    m_display->setEnabled(false);
    m_remove->setEnabled(true);
  }
}

void CBoundaryListDlg::ContextMenu() {
  const std::vector<int> rows = m_list->SelectedRows();
  // Stays null unless exactly one row is selected, which disables Properties and Display in the
  // menu.
  const CBoundary* b =
      rows.size() == 1 ? m_pBoundaries->GetBoundary(int(m_list->Data(rows[0])) + 1) : nullptr;
  RunContextMenu({{kPropertiesId, {b != nullptr}},
                  {kDisplayId, {b != nullptr, b && b->GetDisplay() ? "Hide" : "Display"}},
                  {kRemoveId, {!rows.empty()}}});
}

void CBoundaryListDlg::OnProperties() {
  const auto& hook = GetPropertySheetHooks().boundary;
  const int index = SelectedIndex();
  if (index < 0 || !hook) return;
  CObjectEdit<CBoundary> b = m_pBoundaries->Edit(index + 1);
  char changed = 0;
  // An edit counts only when the sheet closes with IDOK and has also set changed to 1. With IDOK
  // but changed still 0 the row and the sort order stay as they are.
  if (hook(b.get(), m_pBoundaries, &changed, this) != IDOK || changed != 1) {
    b.Unchanged();
  } else {
    // The sheet wrote the boundary in place: a change even when its row
    // cannot be shown.
    b.Commit();
    if (FillListRow(index, false) == -1) {
      EndOutOfMemory();
      return;
    }
    m_list->SortRows();
  }
}

void CBoundaryListDlg::OnDisplay() {
  const int index = SelectedIndex();
  if (index < 0) return;
  {
    // The block destroys the edit object before the caption and the row texts are read from the
    // boundary again.
    CObjectEdit<CBoundary> b = m_pBoundaries->Edit(index + 1);
    b->SetDisplay(b->GetDisplay() ? 0 : 1);
  }
  UpdateDisplayCaption(index);
  FillListRow(index, false);
  if (m_list->Sort().Column() == kBoundaryDisplayColumn) m_list->SortRows();
}

void CBoundaryListDlg::OnAdd() {
  const auto& hook = GetPropertySheetHooks().boundary;
  if (!hook) return;
  // The sheet works on a local boundary, so cancelling adds nothing to the database.
  CBoundary b;
  m_pBoundaries->MakeUniqueBoundaryName(b.m_sName);
  char changed = 0;
  if (hook(&b, m_pBoundaries, &changed, this) != IDOK) return;
  const int r = m_pBoundaries->AddBoundary(b);
  if (r != 1) {
    if (r == -1)
      MemoryErrorMessage(-1, this);
    else
      ErrorMessageBox("Failed to add boundary to database.", this, 0x300010);
    return;
  }
  // The new boundary is expected at the end: with 5 boundaries after the add, index 4 reads
  // boundary 5. If its row cannot be made, that last boundary is taken out again, so that none is
  // left without a row.
  if (FillListRow(m_pBoundaries->GetCount() - 1, true) != 1) {
    m_pBoundaries->RemoveBoundary(m_pBoundaries->GetCount());
    MemoryErrorMessage(-1, this);
    return;
  }
  EnableButtons({m_properties, m_display, m_remove}, true);
}

void CBoundaryListDlg::OnRemove() {
  std::vector<int> rows = m_list->SelectedRows();
  if (rows.empty()) return;
  const std::string question =
      rows.size() == 1
          ? Format("Are you sure you want to remove the boundary - \"%s\"?",
                   m_pBoundaries->GetBoundary(int(m_list->Data(rows[0])) + 1)->m_sName.c_str())
          : "Are you sure you want to remove the selected boundaries?";
  if (AppYesNoBox(question, this, 0x300020) != IDYES) return;
  // Removing rows can change the selection; m_busy keeps UpdateButtons from running while rows and
  // boundaries are out of step.
  m_busy = true;
  // The front is the lowest row as long as SelectedRows lists rows in ascending order, which the
  // loop below relies on too.
  const int lowest = rows.front();
  int failed = 0;
  bool outOfMemory = false;
  // Going from the bottom up keeps the rows still to be visited in place: with rows 1 and 3
  // selected, row 3 goes first and row 1 does not move.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const uintptr_t d = m_list->Data(*it);
    const int r = m_pBoundaries->RemoveBoundary(int(d) + 1);
    // A row goes only once its boundary is gone, so a boundary that could not be removed stays
    // listed while the loop carries on.
    if (r == 1) {
      m_list->RemoveData(d);
    } else {
      ++failed;
      outOfMemory = outOfMemory || r == -1;
    }
  }
  m_busy = false;
  const int n = m_listCtrl->GetItemCount();
  if (n == 0) {
    EnableButtons({m_properties, m_display, m_remove}, false);
  } else {
    m_list->Tables().RenumberColumn(kListNumberColumn);
    // The tables are addressed by object index, not by display row, so entry i takes the name of
    // boundary i + 1 whatever the sort order.
    for (int i = 0; i < n; ++i)
      m_list->Tables().Set(kListNameColumn, i, m_pBoundaries->GetBoundary(i + 1)->m_sName);
    m_list->RefreshRows();
    ClearAllListItemStates(m_listCtrl);
    SetListItemSelectedState(m_listCtrl, RowToSelectAfterRemoval(lowest, n), true);
  }
  // Every failed removal is reported.
  if (outOfMemory)
    MemoryErrorMessage(-1, this);
  else if (failed > 0)
    ErrorMessageBox(
        rows.size() == 1 ? "Failed to remove boundary." : "Some boundaries could not be removed.",
        this, 0x300010);
}

// SetData has to come before DoModal, as OnInitDialog refuses to start without boundaries.
void ShowBoundaryListDlg(CBoundaryList* boundaries, int* sortState) {
  CBoundaryListDlg dialog;
  dialog.SetData(boundaries, sortState);
  dialog.DoModal();
}
