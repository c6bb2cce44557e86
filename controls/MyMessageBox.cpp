/*
 * Builds modal message boxes from a style word and turns result codes into error texts. Masks
 * split the style: one part chooses the buttons, another the icon, and further bits add Help or
 * move the default button. A pressed button or a close ends the dialog with an identifier, which
 * exec hands back through DoModal to MyMessageBox and its callers. The error functions make a text
 * from the string tables first and pass it through ErrorMessage to the same box.
 */
#include "controls/MyMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/ControlsStrings.h"
#include "platform/core/Text.h"

using namespace controls;

// The order matters beyond the layout, since the box picks its default button by position.
// MB_YESNO | MB_HELP gives IDYES, IDNO, IDHELP: the mask drops the help bit for the switch, and
// the help button is appended last.
std::vector<int> MessageBoxButtons(unsigned style) {
  std::vector<int> ids;
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      ids = {IDOK};
      break;
    case MB_OKCANCEL:
      ids = {IDOK, IDCANCEL};
      break;
    case MB_ABORTRETRYIGNORE:
      ids = {IDABORT, IDRETRY, IDIGNORE};
      break;
    case MB_YESNOCANCEL:
      ids = {IDYES, IDNO, IDCANCEL};
      break;
    case MB_YESNO:
      ids = {IDYES, IDNO};
      break;
    case MB_RETRYCANCEL:
      ids = {IDRETRY, IDCANCEL};
      break;
    default:
      break;
  }
  if (style & MB_HELP) ids.push_back(IDHELP);
  return ids;
}

std::string MessageBoxButtonText(int id) {
  switch (id) {
    case IDOK:
      return LoadControlsString(IDS_OK);
    case IDCANCEL:
      return LoadControlsString(IDS_CANCEL);
    case IDABORT:
      return LoadControlsString(IDS_ABORT);
    case IDRETRY:
      return LoadControlsString(IDS_RETRY);
    case IDIGNORE:
      return LoadControlsString(IDS_IGNORE);
    case IDYES:
      return LoadControlsString(IDS_YES);
    case IDNO:
      return LoadControlsString(IDS_NO);
    case IDHELP:
      return LoadControlsString(IDS_HELP);
    default:
      return std::string();
  }
}

namespace {

// What closing by the close box (or Escape) answers for a button set.
int CloseResult(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    // The sets with a Cancel button land here, as do types the switch does not know.
    default:
      return IDCANCEL;
  }
}

// With neither an owner nor an active window the result is null, and the box has no parent.
QWidget* OwnerOrActive(QWidget* owner) { return owner ? owner : QApplication::activeWindow(); }

}  // namespace

CMyMessageBox::CMyMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                             unsigned style)
    : CDialog(OwnerOrActive(owner)), m_style(style) {
  setWindowTitle(ToQString(caption));
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  QStyle::StandardPixmap pix = QStyle::SP_CustomBase;
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      pix = QStyle::SP_MessageBoxCritical;
      break;
    case MB_ICONQUESTION:
      pix = QStyle::SP_MessageBoxQuestion;
      break;
    case MB_ICONEXCLAMATION:
      pix = QStyle::SP_MessageBoxWarning;
      break;
    case MB_ICONASTERISK:
      pix = QStyle::SP_MessageBoxInformation;
      break;
    default:
      break;
  }
  // SP_CustomBase stands for no icon; the text then fills the row alone.
  if (pix != QStyle::SP_CustomBase) {
    auto* icon = new QLabel(this);
    // The this-> is needed because the parameter style hides QWidget::style().
    icon->setPixmap(this->style()->standardIcon(pix).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
  }
  m_text = new QLabel(ToQString(text), this);
  // Plain text keeps markup characters in a message or path from being read as rich text.
  m_text->setTextFormat(Qt::PlainText);
  m_text->setObjectName("text");
  row->addWidget(m_text, 1);
  outer->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const std::vector<int> ids = MessageBoxButtons(style);
  for (size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    auto* b = new QPushButton(ToQString(MessageBoxButtonText(id)), this);
    SetControlId(b, id);
    // Qt would otherwise let a focused button take over as the default, overriding the choice made
    // below.
    b->setAutoDefault(false);
    // MB_YESNO with MB_DEFBUTTON2 makes No, at index 1, the default; without that flag it is Yes,
    // at index 0.
    if ((i == 0 && !(style & MB_DEFBUTTON2)) || (i == 1 && (style & MB_DEFBUTTON2)))
      b->setDefault(true);
    connect(b, &QPushButton::clicked, this, [this, id] {
      if (id == IDHELP) return;  // no help pages behind these boxes
      EndDialog(id);
    });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  outer->addLayout(buttons);
}

int CMyMessageBox::DoModal() { return exec(); }

QPushButton* CMyMessageBox::GetButton(int id) const { return FindControl<QPushButton>(this, id); }

// Escape and the close box arrive here in a QDialog; ending with CloseResult gives callers a
// button identifier instead of QDialog's plain rejected code.
void CMyMessageBox::reject() { EndDialog(CloseResult(m_style)); }

int MyMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                 unsigned style) {
  CMyMessageBox box(owner, text, caption, style);
  return box.DoModal();
}

int ErrorMessage(const std::string& text, QWidget* owner, unsigned style) {
  return MyMessageBox(owner, text, LoadControlsString(IDS_ERROR_CAPTION), style);
}

std::string FileErrorText(int code, const std::string& path) {
  const std::string name = text::NormalizeSeparators(path);
  // Each case that breaks assigns id; a new case must do so too or return, as the last line reads
  // it.
  uint32_t id;
  switch (code) {
    case 0:
      return LoadControlsString(IDS_FILE_NO_NAME);
    case -1:
      return MemoryErrorText(code);
    case -11:
      id = IDS_FILE_OPEN_ERROR;
      break;
    case -12:
      id = IDS_FILE_READ_ERROR;
      break;
    case -13:
      id = IDS_FILE_WRITE_ERROR;
      break;
    case -14:
      id = IDS_FILE_CLOSE_ERROR;
      break;
    case -17:
    case -18:
    case -21:
      id = IDS_FILE_FORMAT_ERROR;
      break;
    case -19:
      id = IDS_FILE_DELETE_ERROR;
      break;
    default:
      // Codes without a case keep their number in the text, so -20 is reported with path and code;
      // the table string must take them in that order.
      return Format(LoadControlsString(IDS_FILE_ERROR).c_str(), name.c_str(), code);
  }
  return Format(LoadControlsString(id).c_str(), name.c_str());
}

std::string MemoryErrorText(int /*code*/) { return LoadControlsString(IDS_MEMORY_ERROR); }

std::string ResourceErrorText(int code) {
  return Format(LoadControlsString(IDS_RESOURCE_ERROR).c_str(), code);
}

int FileErrorMessage(int code, const std::string& path, QWidget* owner) {
  return ErrorMessage(FileErrorText(code, path), owner, MB_ICONHAND);
}

int MemoryErrorMessage(int code, QWidget* owner) {
  return ErrorMessage(MemoryErrorText(code), owner, MB_ICONHAND);
}

int ResourceErrorMessage(int code, QWidget* owner) {
  return ErrorMessage(ResourceErrorText(code), owner, MB_ICONHAND);
}
