#include "widgets/ButtonChoicePS.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "controls/ControlsStrings.h"

namespace {
constexpr int ID_APPLY_NOW = 12321;
}

CButtonChoicePS::CButtonChoicePS(const std::string& caption, int buttonFlags, QWidget* parent,
                                 int firstPage)
    : CPropertySheet(caption, parent, firstPage), m_nButtonFlags(buttonFlags) {}

CButtonChoicePS::~CButtonChoicePS() = default;

bool CButtonChoicePS::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  if (m_pOk || m_pCancel) return true;  // initialised before: the own buttons exist

  QPushButton* stdOk = FindControl<QPushButton>(this, IDOK);
  QPushButton* stdCancel = FindControl<QPushButton>(this, IDCANCEL);
  QPushButton* apply = FindControl<QPushButton>(this, ID_APPLY_NOW);
  auto* box = qobject_cast<QDialogButtonBox*>(apply ? apply->parentWidget() : nullptr);
  // The standard buttons step aside (hidden, kept by the sheet); their ids
  // pass to the own buttons.
  for (QPushButton* b : {stdOk, apply, stdCancel}) {
    if (!b) continue;
    // Out of the row (which would show it again when it lays out), kept as a
    // hidden child of the sheet.
    if (box) box->removeButton(b);
    b->setParent(this);
    b->hide();
    b->setObjectName(QString());
  }
  if (!box) return true;

  // The own buttons sit in the button row where the standard ones were; the
  // row's accepted and rejected signals run the sheet's OK and Cancel.
  if (m_nButtonFlags & (BCPS_OK | BCPS_OK_DISABLED)) {
    m_pOk = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_OK)), box);
    SetControlId(m_pOk, IDOK);
    box->addButton(m_pOk, QDialogButtonBox::AcceptRole);
    m_pOk->show();
    m_pOk->setEnabled(!(m_nButtonFlags & BCPS_OK_DISABLED));
  }
  if (m_nButtonFlags & (BCPS_CANCEL | BCPS_CANCEL_DISABLED)) {
    m_pCancel = new QPushButton(ToQString(controls::LoadControlsString(controls::IDS_CANCEL)), box);
    SetControlId(m_pCancel, IDCANCEL);
    box->addButton(m_pCancel, QDialogButtonBox::RejectRole);
    m_pCancel->show();
    m_pCancel->setEnabled(!(m_nButtonFlags & BCPS_CANCEL_DISABLED));
  }
  return true;
}
