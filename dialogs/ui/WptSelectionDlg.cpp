#include "dialogs/ui/WptSelectionDlg.h"

#include <algorithm>

#include "dialogs/ui/ListColumns.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "controls/ListCtrl.h"
#include "controls/MyButton.h"
#include "controls/MyMessageBox.h"
#include "dialogs/DatabaseList.h"
#include "dialogs/ui/SortedList.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"
#include "platform/qt/WinApp.h"
#include "widgets/MessageBox.h"

namespace {

constexpr int kListDatabase = 1070;
constexpr int kListRoute = 1071;
constexpr int kUp = 12, kRemove = 14, kAdd = 15, kDown = 16;

// The waypoint list's columns, the number centred.
std::vector<tagListColumn> Columns() {
  std::vector<tagListColumn> columns = WaypointListColumns();
  columns[kListNumberColumn].left = false;
  return columns;
}

QPushButton* Button(QWidget* parent, int id, const char* text, const char* tip) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  b->setToolTip(tip);
  return b;
}

QLabel* Label(QWidget* parent, int id, const std::string& text) {
  auto* l = new QLabel(QString::fromStdString(text), parent);
  l->setObjectName(QString::number(id));
  return l;
}

bool Consecutive(const std::vector<int>& rows) {
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i] != rows[i - 1] + 1) return false;
  return true;
}

}  // namespace

CWptSelectionDlg::CWptSelectionDlg(QWidget* parent) : CDialog(parent) {
  setWindowTitle("Create Route From Waypoint Database");
  m_dbList = new CListCtrl(this, kListDatabase);
  m_rtList = new CListCtrl(this, kListRoute);
  for (CListCtrl* l : {m_dbList, m_rtList}) {
    l->SetSelectionStyle(LVS_MULTISEL);
    l->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    l->installEventFilter(this);
  }
  m_db = std::make_unique<CSortedList>(m_dbList, Columns());
  m_rt = std::make_unique<CSortedList>(m_rtList, Columns());

  m_up = Button(this, kUp, "Up", "Move Route Waypoints Up");
  m_remove = Button(this, kRemove, "<<", "Remove Waypoints From Route");
  m_add = Button(this, kAdd, ">>", "Add Waypoints To Route");
  m_down = Button(this, kDown, "Down", "Move Route Waypoints Down");
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  m_ok = ok;
  m_dbName = Label(this, 1087, "");
  m_rtName = Label(this, 1086, "");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label(this, 1084, "Waypoint Database:"), 0, 0);
  grid->addWidget(m_dbName, 1, 0);
  grid->addWidget(Label(this, 1085, "Route:"), 0, 2);
  grid->addWidget(m_rtName, 1, 2);
  grid->addWidget(m_dbList, 2, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* b : {m_up, m_remove, m_add, m_down}) middle->addWidget(b);
  middle->addStretch();
  grid->addLayout(middle, 2, 1);
  grid->addWidget(m_rtList, 2, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  grid->addLayout(bottom, 3, 0, 1, 3);
  resize(760, 420);

  connect(m_up, &QPushButton::clicked, this, [this] { OnUp(); });
  connect(m_down, &QPushButton::clicked, this, [this] { OnDown(); });
  connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_dbList, &CListCtrl::columnClicked, this,
          [this](int col) { m_db->SelectSortColumn(col); });
  connect(m_rtList, &CListCtrl::columnClicked, this, [this](int col) {
    m_rt->SelectSortColumn(col);
    UpdateButtons(true);
  });
  connect(m_dbList, &CListCtrl::clicked, this, [this](int, int) { UpdateButtons(false); });
  connect(m_rtList, &CListCtrl::clicked, this, [this](int, int) { UpdateButtons(true); });
  connect(m_dbList, &CListCtrl::selectionChanged, this, [this] {
    if (m_dbList->hasFocus()) UpdateButtons(false);
  });
  connect(m_rtList, &CListCtrl::selectionChanged, this, [this] {
    if (m_rtList->hasFocus()) UpdateButtons(true);
  });
  connect(m_dbList, &CListCtrl::doubleClicked, this, [this](int, int) {
    UpdateButtons(false);
    if (m_add->isEnabled()) OnAdd();
  });
  connect(m_rtList, &CListCtrl::doubleClicked, this, [this](int, int) {
    UpdateButtons(true);
    if (m_remove->isEnabled()) OnRemove();
  });
}

CWptSelectionDlg::~CWptSelectionDlg() = default;

void CWptSelectionDlg::SetData(CRoute* route, CWaypointList* waypoints, char* changed) {
  m_pRoute = route;
  m_pWaypoints = waypoints;
  m_pChanged = changed;
}

bool CWptSelectionDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_dbList) {
      ClearAllListItemStates(m_rtList);
      UpdateButtons(false);
    } else if (watched == m_rtList) {
      ClearAllListItemStates(m_dbList);
      UpdateButtons(true);
    }
  }
  return CDialog::eventFilter(watched, event);
}

bool CWptSelectionDlg::SetupList(CSortedList* list) {
  CListCtrl* l = list->List();
  list->InsertColumns();
  // Room for the arrow on the sort column.
  list->LoadSort(nullptr);
  l->SetColumnWidth(0, l->GetColumnWidth(0) + 14);
  FitListColumns(l, GivenColumnWidths(l), 1);
  return true;
}

int CWptSelectionDlg::FillListRow(CSortedList* list, int index, bool replace) {
  try {
    const CWaypoint* w = nullptr;
    if (list == m_db.get()) {
      w = m_pWaypoints->GetListItemAt(index + 1);
    } else if (const CRouteWaypoint* p = m_pRoute->GetRouteWaypoint(index + 1)) {
      w = &p->m_Waypoint;
    }
    if (!w) return 0;
    list->Tables().SetRow(index, WaypointRowTexts(index, *w));
    if (replace) {
      const int row = list->RowOfData(uintptr_t(index));
      if (row >= 0) list->RefreshRow(row);
    } else if (list->InsertRow(list->List()->GetItemCount(), index) < 0) {
      return -1;
    }
    CListCtrl* l = list->List();
    std::vector<int> widths = GivenColumnWidths(l);
    for (int c = 0; c < list->Tables().Columns() && c < int(widths.size()); ++c)
      widths[size_t(c)] =
          std::max(widths[size_t(c)], l->GetStringWidth(list->Tables().Get(c, index)) + 14);
    // The name column takes the room the list has once it is shown.
    FitListColumns(l, widths, kListNameColumn);
    return 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool CWptSelectionDlg::OnInitDialog() {
  if (!m_pRoute || !m_pWaypoints) return false;
  m_dbName->setText(QString::fromStdString(m_pWaypoints->GetName()));
  m_rtName->setText(QString::fromStdString(m_pRoute->m_sName));
  m_ok->SetIcon();
  static_cast<CMyButton*>(findChild<QPushButton*>("2"))->SetIcon();
  SetupList(m_db.get());
  SetupList(m_rt.get());
  const int n = m_pWaypoints->GetCount();
  if (n == 0) {
    for (QPushButton* b : {m_up, m_add, m_remove, m_down, static_cast<QPushButton*>(m_ok)})
      b->setEnabled(false);
  } else {
    for (int i = 0; i < n; ++i)
      if (FillListRow(m_db.get(), i, false) < 0) {
        MemoryErrorMessage(-1, this);
        return false;
      }
  }
  m_db->SelectSortColumn(0);
  if (n > 0) SetListItemSelectedState(m_dbList, 0, true);
  const int points = m_pRoute->GetCount();
  if (points == 0) m_remove->setEnabled(false);
  for (int i = 0; i < points; ++i)
    if (FillListRow(m_rt.get(), i, false) < 0) {
      MemoryErrorMessage(-1, this);
      return false;
    }
  m_rt->SelectSortColumn(0);
  m_dbList->setFocus();
  if (n > 0) UpdateButtons(false);
  return true;
}

void CWptSelectionDlg::UpdateButtons(bool routeList) {
  if (!m_pWaypoints || !m_pRoute) return;
  if (!routeList) {
    m_up->setEnabled(false);
    m_remove->setEnabled(false);
    m_down->setEnabled(false);
    m_add->setEnabled(m_pWaypoints->GetCount() > 0 && m_dbList->GetSelectedCount() > 0);
    return;
  }
  m_add->setEnabled(false);
  const std::vector<int> rows = m_rt->SelectedRows();
  if (m_pRoute->GetCount() == 0 || rows.empty()) {
    m_up->setEnabled(false);
    m_remove->setEnabled(false);
    m_down->setEnabled(false);
    return;
  }
  m_remove->setEnabled(true);
  const bool byNumber = m_rt->Sort().Column() == 0;
  m_up->setEnabled(byNumber && rows.front() > 0);
  m_down->setEnabled(byNumber && rows.back() < m_rtList->GetItemCount() - 1);
}

void CWptSelectionDlg::OnAdd() {
  const std::vector<int> rows = m_db->SelectedRows();
  for (int row : rows) {
    const CWaypoint* w = m_pWaypoints->GetListItemAt(int(m_db->Data(row)) + 1);
    const int r = w ? m_pRoute->AppendWaypoint(*w) : 0;
    int filled = 0;
    if (r == 1) {
      *m_pChanged = 1;
      filled = FillListRow(m_rt.get(), m_rtList->GetItemCount(), false);
    }
    if (r != 1 || filled != 1) {
      if (r == -1 || filled == -1)
        MemoryErrorMessage(-1, this);
      else
        ErrorMessageBox(
            Format("Failed to add waypoints to route - \"%s\".", m_pRoute->m_sName.c_str()), this,
            0x300010);
      break;
    }
  }
  m_rt->SortRows();
  m_dbList->setFocus();
  UpdateButtons(false);
}

void CWptSelectionDlg::OnRemove() {
  std::vector<int> rows = m_rt->SelectedRows();
  const size_t selected = rows.size();
  size_t removed = 0;
  int failure = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const uintptr_t d = m_rt->Data(rows[i]);
    failure = m_pRoute->DeleteWaypoint(int(d) + 1, true);
    if (failure != 1) break;
    m_rt->RemoveData(d);
    ++removed;
    for (size_t k = i + 1; k < rows.size(); ++k) --rows[k];
  }
  if (failure != 1) {
    if (failure == -1) {
      MemoryErrorMessage(-1, this);
    } else {
      const char* text =
          selected == 1
              ? "Failed to remove the selected waypoint from route - \"%s\"."
              : (removed == 0 ? "Failed to remove the selected waypoints from route - \"%s\"."
                              : "Some waypoints could not be removed from route - \"%s\".");
      ErrorMessageBox(Format(text, m_pRoute->m_sName.c_str()), this, 0x300010);
    }
    return;
  }
  if (g_ProgramOptions.bAutoResequenceRouteWaypointNames) {
    ResequenceRouteWaypointNames(*m_pRoute);
    for (int i = 0; i < m_pRoute->GetCount(); ++i)
      m_rt->Tables().Set(1, i, m_pRoute->GetRouteWaypoint(i + 1)->m_Waypoint.m_sName);
  }
  m_rt->Tables().RenumberColumn(0);
  m_rt->RefreshRows();
  if (m_rtList->GetItemCount() > 1) m_rt->SortRows();
  UpdateButtons(true);
}

void CWptSelectionDlg::Move(bool up) {
  std::vector<int> rows = m_rt->SelectedRows();
  if (rows.empty()) return;
  if (!Consecutive(rows)) {
    WarningMessageBox("Cannot move selected waypoints. Only points in sequence may be moved.", this,
                      0x300030);
    return;
  }
  const int last = m_rtList->GetItemCount() - 1;
  if (up ? rows.front() == 0 : rows.back() == last) return;
  auto exchange = [&](int rowA, int rowB) {
    const int b = int(m_rt->Data(rowA)), c = int(m_rt->Data(rowB));
    CRouteWaypoint pb, pc;
    m_pRoute->GetRouteWaypointCopy(pb, b + 1);
    m_pRoute->GetRouteWaypointCopy(pc, c + 1);
    m_pRoute->SetRouteWaypoint(pc, b + 1);
    m_pRoute->SetRouteWaypoint(pb, c + 1);
    // The numbers stay with the positions; every other text moves.
    for (int col = kListNameColumn; col < m_rt->Tables().Columns(); ++col)
      m_rt->Tables().Swap(col, b, c);
  };
  if (up) {
    for (int r : rows) exchange(r - 1, r);
  } else {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) exchange(*it, *it + 1);
  }
  m_rt->RefreshRows();
  ClearAllListItemStates(m_rtList);
  for (int r : rows) SetListItemSelectedState(m_rtList, up ? r - 1 : r + 1, true);
  *m_pChanged = 1;
  UpdateButtons(true);
}

void CWptSelectionDlg::OnUp() { Move(true); }
void CWptSelectionDlg::OnDown() { Move(false); }

void CWptSelectionDlg::OnOK() {
  if (!m_pRoute || m_pRoute->GetCount() == 0) return;
  try {
    std::vector<CRouteWaypoint> copies(size_t(m_rtList->GetItemCount()));
    for (int i = 0; i < m_rtList->GetItemCount(); ++i)
      m_pRoute->GetRouteWaypointCopy(copies[size_t(i)], int(m_rt->Data(i)) + 1);
    for (size_t i = 0; i < copies.size(); ++i) m_pRoute->SetRouteWaypoint(copies[i], int(i) + 1);
  } catch (const std::bad_alloc&) {
    MemoryErrorMessage(-1, this);
  }
  EndDialog(IDOK);
}

int ShowWptSelectionDlg(CRoute* route, CWaypointList* waypoints, char* changed) {
  if (!route || !waypoints || !changed) return IDCANCEL;
  // The dialog reorders a copy in no database: only OK writes it back.
  CRoute local(*route);
  CWptSelectionDlg dialog;
  dialog.SetData(&local, waypoints, changed);
  const int result = dialog.DoModal();
  if (result == IDOK && *changed == 1) *route = local;
  return result;
}
