/*
 * Asks for a name in one edit field and hands it back through the caller's string. OnInitDialog
 * proposes that string's value, and OnOK writes to it only when the field is not empty, so a
 * cancelled dialog leaves it as it was. A separate check tells whether a name holds only
 * characters allowed in file names.
 */
#include "app/ui/dialogs/DatabaseNameEntryDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/EditReal.h"
#include "controls/MyButton.h"
#include "widgets/MessageBox.h"

bool IsValidDatabaseName(const std::string& name) {
  if (name.empty()) return false;
  // Read as unsigned, since the bytes of a UTF-8 character outside ASCII are 128 or more and would
  // count as below 32 if char were signed. "a:b" fails at its colon.
  for (unsigned char c : name)
    if (c < 32 || std::string("\\/:*?\"<>|").find(char(c)) != std::string::npos) return false;
  return true;
}

CDatabaseNameEntryDlg::CDatabaseNameEntryDlg(const std::string& caption, std::string* name,
                                             int maxLength, QWidget* parent)
    : CDialog(parent),
      m_caption(caption),
      m_maxLength(maxLength > 0 ? maxLength : 255),
      m_name(name) {
  setObjectName(QString::number(IDD_DATABASE_NAME_ENTRY));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(tr("Name:"), this));
  m_edit = new CEditAlphaNumeric(this, IDC_DATABASE_NAME);
  m_edit->setMinimumWidth(260);
  row->addWidget(m_edit, 1);
  layout->addLayout(row);
  // A name shorter than a file name may be is limited where it is typed, and
  // the dialog says so: a longer name is not cut without a word.
  if (m_maxLength < 255) {
    // A maximum of 0 or less has become 255 in the constructor's initialisers, so it shows no such
    // line.
    auto* limit = new QLabel(tr("A name of up to %1 characters.").arg(m_maxLength), this);
    limit->setObjectName("nameLimit");
    layout->addWidget(limit);
  }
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

bool CDatabaseNameEntryDlg::OnInitDialog() {
  setWindowTitle(ToQString(m_caption));
  // A copy, so that OnOK can put the proposal back. A null m_name proposes an empty name.
  m_proposed = m_name ? *m_name : std::string();
  // Characters a file name may not hold cannot be typed.
  m_edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[^\\\\/:*?\"<>|\\x00-\\x1f]*"), m_edit));
  m_edit->SetMaxLength(m_maxLength);
  m_edit->setText(ToQString(m_proposed));
  m_edit->selectAll();
  m_edit->setFocus();
  return true;
}

void CDatabaseNameEntryDlg::OnOK() {
  const std::string text = m_edit->text().toStdString();
  if (text.empty()) {
    AppMessageBox("You must specify a name.", this, MB_ICONEXCLAMATION);
    // The return skips EndDialog, so the dialog stays open with the proposal restored.
    m_edit->setText(ToQString(m_proposed));
    return;
  }
  // The caller's name changes only on an accepted OK.
  if (m_name) *m_name = text;
  EndDialog(IDOK);
}

int ShowDatabaseNameEntryDlg(const std::string& caption, std::string& name, int maxLength,
                             QWidget* parent) {
  CDatabaseNameEntryDlg dlg(caption, &name, maxLength, parent);
  return dlg.DoModal() == IDOK ? 1 : 0;
}
