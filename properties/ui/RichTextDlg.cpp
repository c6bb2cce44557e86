#include "properties/ui/RichTextDlg.h"

#include <QTextCursor>
#include <QVBoxLayout>

#include "foundation/TextHelpers.h"
#include "properties/RichTextDocument.h"
#include "widgets/RichTextCtrl.h"

CRichTextDlg::CRichTextDlg(QWidget* parent) : CDialog(parent) {
  setWindowTitle("Dialog");
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pText = new CRichTextCtrl(this, IDC_RICHTEXT);
  m_pText->setObjectName(QString::number(IDC_RICHTEXT));
  m_pText->setReadOnly(true);
  layout->addWidget(m_pText);
  resize(420, 300);
}

CRichTextDlg::~CRichTextDlg() = default;

void CRichTextDlg::SetTitle(const std::string& title) {
  m_sRawTitle = title;
  m_sTitle = BracketToDegreeSign(RtfToPlainText(title));
  if (m_bInitialised) setWindowTitle(QString::fromStdString(m_sTitle));
}

void CRichTextDlg::SetText(const std::string& text) {
  m_sText = text;
  if (m_bInitialised) LoadText();
}

void CRichTextDlg::LoadText() {
  m_sDocument = BuildRichTextWindowDocument(m_sText);
  m_pText->SetRtf(m_sDocument);
}

bool CRichTextDlg::OnInitDialog() {
  m_bInitialised = true;
  SetTitle(m_sRawTitle);
  SetText(m_sText);
  m_nInitialWidth = width();
  m_nInitialHeight = height();
  setMinimumSize(m_nInitialWidth, m_nInitialHeight);
  return true;
}

void CRichTextDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  // The text opens at its start with nothing selected.
  QTextCursor cursor = m_pText->textCursor();
  cursor.setPosition(0);
  m_pText->setTextCursor(cursor);
}
