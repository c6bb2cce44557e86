/*
 * Runs a dialog modally and sends each way of closing it through one of two hooks: OK, Enter and
 * accept() go to PressOK, which checks the fields before OnOK; the rest goes to OnCancel. By
 * default both hooks close the dialog through EndDialog.
 */
#include "platform/qt/Dialog.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

#include "platform/qt/CheckedField.h"

CDialog::CDialog(QWidget* parent) : QDialog(parent) {}

int CDialog::DoModal() {
  if (!OnInitDialog()) return IDCANCEL;
  int r = exec();
  return r == IDOK ? IDOK : IDCANCEL;
}

void CDialog::EndDialog(int result) {
  // While this is set, done() hands its result straight to QDialog; without it a done() call made
  // during closing would run OnOK or OnCancel again.
  m_ending = true;
  QDialog::done(result);
  m_ending = false;
}

void CDialog::done(int r) {
  if (m_ending) {
    QDialog::done(r);
    return;
  }
  // Closing the window or Escape count as Cancel.
  if (r == IDOK)
    PressOK();
  else
    OnCancel();
}

void CDialog::accept() { PressOK(); }

bool CDialog::CheckEntries() { return CheckFields(this); }

void CDialog::PressOK() {
  if (CheckEntries()) OnOK();
}
void CDialog::reject() { OnCancel(); }

QDialogButtonBox* CDialog::AddOkCancel(QLayout* layout) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  SetControlId(box->button(QDialogButtonBox::Ok), IDOK);
  SetControlId(box->button(QDialogButtonBox::Cancel), IDCANCEL);
  connect(box, &QDialogButtonBox::accepted, this, [this] { PressOK(); });
  connect(box, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  if (layout) layout->addWidget(box);
  return box;
}
