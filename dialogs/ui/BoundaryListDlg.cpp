#include "dialogs/ui/BoundaryListDlg.h"

#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <new>

#include "controls/ListCtrl.h"
#include "controls/MyMessageBox.h"
#include "dialogs/DatabaseList.h"
#include "dialogs/ui/DialogHooks.h"
#include "dialogs/ui/SortedList.h"
#include "widgets/MessageBox.h"
#include "navigation/objects/BoundaryList.h"
#include "platform/core/Text.h"

namespace {

const char* const kHeadings[4] = {"No.", "Name", "Display", "Vessel Alarm"};

}  // namespace

CBoundaryListDlg::CBoundaryListDlg(QWidget* parent) : CDialog(parent) {
  m_properties = MakeCommandButton(this, 352, "Properties");
  m_display = MakeCommandButton(this, 209, "Display");
  m_add = MakeCommandButton(this, 200, "Add");
  m_remove = MakeCommandButton(this, 198, "Remove");
  m_listCtrl = LayOutListDialog(this, 144, {m_properties, m_display, m_add, m_remove}, 560, 360);
  m_list = std::make_unique<CSortedList>(m_listCtrl, 4, BoundaryListCompares());
  connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
  connect(m_display, &QPushButton::clicked, this, [this] { OnDisplay(); });
  connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  ConnectDatabaseList(
      this, m_listCtrl, m_list.get(), [this] { OnProperties(); }, [this] { ContextMenu(); },
      [this] { UpdateButtons(); }, &m_busy);
}

CBoundaryListDlg::~CBoundaryListDlg() = default;

void CBoundaryListDlg::SetData(CBoundaryList* boundaries, int* sortState) {
  m_pBoundaries = boundaries;
  m_pSortState = sortState;
}

int CBoundaryListDlg::FillListRow(int index, bool insert) {
  try {
    const CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
    if (!b) return 0;
    m_list->Tables().SetRow(index, BoundaryRowTexts(index, *b));
    if (insert) return m_list->InsertRow(m_listCtrl->GetItemCount(), index) < 0 ? -1 : 1;
    const int row = m_list->RowOfData(uintptr_t(index));
    if (row >= 0) m_list->RefreshRow(row);
    return 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool CBoundaryListDlg::OnInitDialog() {
  if (!m_pBoundaries) return false;
  setWindowTitle(QString::fromStdString("Boundary Database - " + m_pBoundaries->GetName()));
  m_list->Sort().Load(m_pSortState ? *m_pSortState : 1, 4);
  for (int c = 0; c < 4; ++c) {
    m_listCtrl->InsertColumn(c, kHeadings[c], c == 1 ? LVCFMT_LEFT : LVCFMT_CENTER, 40);
    m_listCtrl->SetColumnWidth(c, std::max(40, m_listCtrl->GetStringWidth(kHeadings[c]) + 14));
  }
  m_listCtrl->SetColumnWidth(1, std::max(m_listCtrl->GetColumnWidth(1), 160));
  const int n = m_pBoundaries->GetCount();
  if (n == 0) {
    for (QPushButton* b : {m_properties, m_display, m_remove}) b->setEnabled(false);
  } else {
    for (int i = 0; i < n; ++i)
      if (FillListRow(i, true) != 1) {
        MemoryErrorMessage(-1, this);
        return false;
      }
  }
  m_list->FitColumnsToTexts();
  m_list->SetFillColumn(1);
  m_list->SelectSortColumn(m_list->Sort().Column());
  if (n > 0) {
    SetListItemSelectedState(m_listCtrl, 0, true);
    UpdateDisplayCaption(int(m_list->Data(0)));
  }
  return true;
}

void CBoundaryListDlg::hideEvent(QHideEvent* event) {
  if (m_pSortState) *m_pSortState = m_list->Sort().Get();
  CDialog::hideEvent(event);
}

void CBoundaryListDlg::UpdateDisplayCaption(int index) {
  const CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
  m_display->setText(b && b->GetDisplay() ? "Hide" : "Display");
}

void CBoundaryListDlg::UpdateButtons() {
  const std::vector<int> rows = m_list->SelectedRows();
  if (rows.empty()) {
    for (QPushButton* b : {m_properties, m_display, m_remove}) b->setEnabled(false);
    ClearAllListItemStates(m_listCtrl);
  } else if (rows.size() == 1) {
    for (QPushButton* b : {m_properties, m_display, m_remove}) b->setEnabled(true);
    UpdateDisplayCaption(int(m_list->Data(rows[0])));
  } else {
    m_properties->setEnabled(false);
    m_display->setEnabled(false);
    m_remove->setEnabled(true);
  }
}

void CBoundaryListDlg::ContextMenu() {
  const std::vector<int> rows = m_list->SelectedRows();
  const CBoundary* b =
      rows.size() == 1 ? m_pBoundaries->GetBoundary(int(m_list->Data(rows[0])) + 1) : nullptr;
  QMenu menu(this);
  QAction* properties = menu.addAction("Properties");
  QAction* display = menu.addAction(b && b->GetDisplay() ? "Hide" : "Display");
  QAction* add = menu.addAction("Add");
  QAction* remove = menu.addAction("Remove");
  properties->setEnabled(b != nullptr);
  display->setEnabled(b != nullptr);
  remove->setEnabled(!rows.empty());
  QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == properties)
    OnProperties();
  else if (chosen == display)
    OnDisplay();
  else if (chosen == add)
    OnAdd();
  else if (chosen == remove)
    OnRemove();
}

void CBoundaryListDlg::OnProperties() {
  const std::vector<int> rows = m_list->SelectedRows();
  const auto& hook = GetPropertySheetHooks().boundary;
  if (rows.size() != 1 || !hook) return;
  const int index = int(m_list->Data(rows[0]));
  CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
  char changed = 0;
  if (hook(b, m_pBoundaries, &changed, this) == IDOK && changed == 1) {
    const bool modified = CBoundaryList::IsModified();
    if (FillListRow(index, false) == -1) {
      CBoundaryList::SetModified(modified);
      MemoryErrorMessage(-1, this);
      EndDialog(IDCANCEL);
      return;
    }
    CBoundaryList::SetModified(true);
    m_list->SortRows();
  }
}

void CBoundaryListDlg::OnDisplay() {
  const std::vector<int> rows = m_list->SelectedRows();
  if (rows.size() != 1) return;
  const int index = int(m_list->Data(rows[0]));
  CBoundary* b = m_pBoundaries->GetBoundary(index + 1);
  b->SetDisplay(b->GetDisplay() ? 0 : 1);
  UpdateDisplayCaption(index);
  CBoundaryList::SetModified(true);
  m_list->Tables().Set(2, index, b->GetDisplay() ? "Yes" : "No");
  if (m_list->Sort().Column() == 2)
    m_list->SortRows();
  else
    m_list->RefreshRow(rows[0]);
}

void CBoundaryListDlg::OnAdd() {
  const auto& hook = GetPropertySheetHooks().boundary;
  if (!hook) return;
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
  // A new boundary is a change to the database.
  CBoundaryList::SetModified(true);
  if (FillListRow(m_pBoundaries->GetCount() - 1, true) != 1) {
    m_pBoundaries->RemoveBoundary(m_pBoundaries->GetCount());
    MemoryErrorMessage(-1, this);
    return;
  }
  for (QPushButton* btn : {m_properties, m_display, m_remove}) btn->setEnabled(true);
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
  CBoundaryList::SetModified(true);
  m_busy = true;
  const int lowest = rows.front();
  int failed = 0;
  bool outOfMemory = false;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const uintptr_t d = m_list->Data(*it);
    const int r = m_pBoundaries->RemoveBoundary(int(d) + 1);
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
    for (QPushButton* b : {m_properties, m_display, m_remove}) b->setEnabled(false);
  } else {
    m_list->Tables().RenumberColumn(0);
    for (int i = 0; i < n; ++i)
      m_list->Tables().Set(1, i, m_pBoundaries->GetBoundary(i + 1)->m_sName);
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

void ShowBoundaryListDlg(CBoundaryList* boundaries, int* sortState) {
  CBoundaryListDlg dialog;
  dialog.SetData(boundaries, sortState);
  dialog.DoModal();
}
