/*
 * Builds a modal about box with an icon, a text block and an OK button, and fills it from a
 * version record. SetContent assembles the whole text as one string, leaving out company and
 * licensee lines already in it; the other overload feeds it a client object's splash text as the
 * licensee. Display fills the box first and then runs it.
 */
#include "controls/BaseAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/ControlsStrings.h"
#include "platform/core/Text.h"
#include "platform/qt/Dialog.h"

CBaseAboutDlg::CBaseAboutDlg(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  // The program's icon beside the texts.
  auto* icon = new QLabel(this);
  icon->setObjectName("icon");
  // A box without a parent falls back to the application's icon. When the icon chosen here is
  // null, the label is hidden so that it takes no room.
  const QIcon windowIcon = parent ? parent->window()->windowIcon() : QApplication::windowIcon();
  if (!windowIcon.isNull()) icon->setPixmap(windowIcon.pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop);
  icon->setVisible(!windowIcon.isNull());
  row->addWidget(icon);
  m_text = new QLabel(this);
  m_text->setObjectName("text");
  // QLabel would otherwise guess the format and could read angle brackets in the record as markup.
  m_text->setTextFormat(Qt::PlainText);
  row->addWidget(m_text, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void CBaseAboutDlg::SetContent(const VersionRecord& v, const std::string& licensee) {
  const std::string product = v.product ? v.product : "";
  setWindowTitle(ToQString(
      Format(controls::LoadControlsString(controls::IDS_ABOUT_CAPTION).c_str(), product.c_str())));
  std::string t = product + "\n";
  t += Format("Version %u.%u.%u.%u%s\n", v.version[0], v.version[1], v.version[2], v.version[3],
              v.prerelease ? " (pre-release)" : "");
  if (v.description && *v.description) t += std::string(v.description) + "\n";
  if (v.copyright && *v.copyright) t += std::string(v.copyright) + "\n";
  // The company once: not again when the copyright line names it.
  if (v.company && *v.company && t.find(v.company) == std::string::npos)
    t += std::string(v.company) + "\n";
  // The licensee's lines, less any already shown.
  std::string extra;
  size_t start = 0;
  // start may equal the size, so a trailing newline yields one last empty line, which the trimming
  // at the end removes. For "A\nB" the passes give "A" and "B", then start is 4 and the loop
  // stops.
  while (start <= licensee.size() && !licensee.empty()) {
    const size_t end = std::min(licensee.find('\n', start), licensee.size());
    const std::string line = licensee.substr(start, end - start);
    if (line.empty() || t.find(line + "\n") == std::string::npos) extra += line + "\n";
    start = end + 1;
  }
  if (!extra.empty() && extra.find_first_not_of('\n') != std::string::npos) t += "\n" + extra;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  m_text->setText(ToQString(t));
}

void CBaseAboutDlg::SetContent(const VersionRecord& version, const CClientBase* client) {
  SetContent(version, client ? client->GetSplashBodyText() : std::string());
}

int CBaseAboutDlg::Display(const VersionRecord& version, const std::string& licensee) {
  SetContent(version, licensee);
  // Escape or closing the window rejects the dialog and so gives IDCANCEL.
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string CBaseAboutDlg::GetText() const { return FromQString(m_text->text()); }
