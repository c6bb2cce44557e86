/*
 * Shows a list of texts and reports the chosen rows as indexes into it. The dialog keeps pointers
 * to the caller's list and result vector, so both must outlive it. OnInitDialog empties the result
 * and fills the list, and OnOK collects the rows.
 */
#include "app/ui/dialogs/ListSelectDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "controls/MyButton.h"

CListSelectDlg::CListSelectDlg(const std::string& caption, const std::vector<std::string>* list,
                               std::vector<unsigned>* selected, int singleSelection,
                               QWidget* parent)
    : CDialog(parent),
      m_caption(caption),
      m_texts(list),
      m_selected(selected),
      m_single(singleSelection) {
  auto* layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  SetControlId(m_list, IDC_LIST_SELECT);
  m_list->setFrameShape(QFrame::StyledPanel);
  m_list->setFrameShadow(QFrame::Sunken);
  m_list->setSelectionMode(m_single ? QAbstractItemView::SingleSelection
                                    : QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_list);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  m_ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CListSelectDlg::OnInitDialog() {
  setWindowTitle(ToQString(m_caption));
  if (m_selected) m_selected->clear();
  m_list->clear();
  // With nothing to choose the dialog still opens, but OK is disabled.
  if (!m_texts || m_texts->empty()) {
    m_ok->setEnabled(false);
    return true;
  }
  for (const std::string& text : *m_texts) m_list->addItem(ToQString(text));
  // The first row is preselected. Row 0 exists here, as the empty list has returned above.
  m_list->setCurrentRow(0);
  m_list->item(0)->setSelected(true);
  return true;
}

void CListSelectDlg::OnOK() {
  // A double click calls this directly and not through the button, so the disabled state must be
  // checked here too.
  if (!m_ok->isEnabled()) return;
  if (m_selected) {
    m_selected->clear();
    if (m_single) {
      if (m_list->currentRow() >= 0) m_selected->push_back(unsigned(m_list->currentRow()));
    } else {
      // Going by row gives ascending indexes whatever the order of clicks: rows 2 and then 0 give
      // 0, 2. With no row selected the vector stays empty and the answer is still IDOK.
      for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected()) m_selected->push_back(unsigned(i));
    }
  }
  EndDialog(IDOK);
}

int ShowListSelectDlg(const std::string& caption, const std::vector<std::string>& list,
                      std::vector<unsigned>& selected, int singleSelection, QWidget* parent) {
  selected.clear();
  CListSelectDlg dlg(caption, &list, &selected, singleSelection, parent);
  return dlg.DoModal();
}
