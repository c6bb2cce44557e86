#pragma once
// The restore-defaults dialog: the groups of settings that go back to their
// start-up values at the next start, one check box each.
#include "platform/qt/Dialog.h"

class QListWidget;

constexpr int IDC_RESTORE_DEFAULTS_LIST = 1139;

// The groups in list order; bit i of the mask is entry i.
constexpr int kRestoreDefaultsGroups = 10;
extern const char* const kRestoreDefaultsNames[kRestoreDefaultsGroups];

class CRestoreDefaultsSelectDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CRestoreDefaultsSelectDlg(int* mask, QWidget* parent = nullptr);
  QListWidget* GetList() const { return m_list; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int* m_pMask;
  QListWidget* m_list;
};

// 1 with the checked groups in *mask on OK; otherwise 0 with *mask 0.
int ShowRestoreDefaultsSelectDlg(int* mask, QWidget* parent = nullptr);
