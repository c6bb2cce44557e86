#pragma once
// The modal dialog base and the "show" helper pattern: a dialog edits a copy
// of a record; the helper copies it back only when the user confirms and
// something changed.
#include <QDialog>
#include <functional>

#include "platform/core/DialogIds.h"
#include "platform/qt/Wnd.h"

class QDialogButtonBox;

class CDialog : public QDialog, public CWnd {
  Q_OBJECT
 public:
  explicit CDialog(QWidget* parent = nullptr);

  QWidget* GetWidget() const override { return const_cast<CDialog*>(this); }
  // Runs the dialog modally: IDOK or IDCANCEL.
  virtual int DoModal();
  // Ends a modal run with a result.
  void EndDialog(int result);

  // OK / Cancel buttons at the bottom (object names "1" and "2").
  QDialogButtonBox* AddOkCancel(QLayout* layout);
  // What every OK button, Enter and accept() do: the checked fields are asked
  // (CheckEntries); only when each takes its text does OnOK run.
  void PressOK();

 protected:
  // Before the dialog shows: fill the controls. False cancels.
  virtual bool OnInitDialog() { return true; }
  // OK pressed: validate and take the values; the default closes with IDOK.
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // Asks the dialog's checked fields (CheckFields); false keeps it open.
  virtual bool CheckEntries();

  void done(int r) override;
  void reject() override;
  void accept() override;

 private:
  bool m_ending = false;
};

// The "show" helper: runs edit on a copy of record; when it returns IDOK
// and the copy differs, the copy is written back and the result is true.
template <class Record, class Edit>
bool EditRecordCopy(Record& record, Edit&& edit) {
  Record copy = record;
  if (edit(copy) != IDOK) return false;
  if (copy == record) return false;
  record = copy;
  return true;
}
