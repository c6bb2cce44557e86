/*
 * Shows or hides a property sheet's standard buttons by flag bits, and hosts widgets as tabs of a
 * docking bar.
 */
#include "controls/MyPropertySheet.h"

#include <QPushButton>
#include <QTabWidget>

CMyPropertySheet::CMyPropertySheet(const std::string& caption, unsigned flags, QWidget* parent,
                                   int firstPage)
    : CPropertySheet(caption, parent, firstPage), m_flags(flags ? flags : (MPS_OK | MPS_CANCEL)) {}

bool CMyPropertySheet::OnInitDialog() {
  if (!CPropertySheet::OnInitDialog()) return false;
  // The buttons are looked up after the base initialisation and skipped when absent. Flags 5 (1 +
  // 4) shows OK and Apply and hides Cancel.
  if (QPushButton* ok = FindControl<QPushButton>(this, IDOK)) ok->setVisible(m_flags & MPS_OK);
  if (QPushButton* cancel = FindControl<QPushButton>(this, IDCANCEL))
    cancel->setVisible(m_flags & MPS_CANCEL);
  if (QPushButton* apply = GetApplyButton()) apply->setVisible(m_flags & MPS_APPLY);
  return true;
}

CTabDialogBar::CTabDialogBar(const std::string& title, QWidget* parent)
    : QDockWidget(ToQString(title), parent), m_tabs(new QTabWidget(this)) {
  setWidget(m_tabs);
}

int CTabDialogBar::AddDialog(const std::string& caption, QWidget* dialog, int id) {
  if (!dialog) return -1;
  // An id of 0 leaves the widget's object name as it is.
  if (id) SetControlId(dialog, id);
  // A dialog shown in a tab is a child, not a window of its own.
  dialog->setWindowFlags(Qt::Widget);
  return m_tabs->addTab(dialog, ToQString(caption));
}
