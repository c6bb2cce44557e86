#include "app/ui/dialogs/RestoreDefaultsSelectDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "controls/MyButton.h"

const char* const kRestoreDefaultsNames[kRestoreDefaultsGroups] = {
    "Database Files",  "List Sort Modes", "Palette Settings", "Tides Settings",
    "Program Options", "Console Options", "Print Options",    "Application Layout",
    "Device Settings", "Vessel Settings"};

CRestoreDefaultsSelectDlg::CRestoreDefaultsSelectDlg(int* mask, QWidget* parent)
    : CDialog(parent), m_pMask(mask) {
  setWindowTitle("Restore Defaults");
  auto* layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  SetControlId(m_list, IDC_RESTORE_DEFAULTS_LIST);
  // Only the check boxes change: an entry cannot be selected.
  m_list->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(m_list);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CRestoreDefaultsSelectDlg::OnInitDialog() {
  if (m_pMask) *m_pMask = 0;
  m_list->clear();
  for (const char* name : kRestoreDefaultsNames) {
    auto* item = new QListWidgetItem(QString::fromUtf8(name), m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  return true;
}

void CRestoreDefaultsSelectDlg::OnOK() {
  int mask = 0;
  for (int i = 0; i < m_list->count() && i < kRestoreDefaultsGroups; ++i)
    if (m_list->item(i)->checkState() == Qt::Checked) mask |= 1 << i;
  if (m_pMask) *m_pMask = mask;
  EndDialog(IDOK);
}

int ShowRestoreDefaultsSelectDlg(int* mask, QWidget* parent) {
  if (mask) *mask = 0;
  CRestoreDefaultsSelectDlg dlg(mask, parent);
  return dlg.DoModal() == IDOK ? 1 : 0;
}
