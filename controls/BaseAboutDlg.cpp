#include "controls/BaseAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlsStrings.h"
#include "platform/core/Text.h"
#include "platform/qt/Dialog.h"

CBaseAboutDlg::CBaseAboutDlg(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(this);
  m_text->setObjectName("text");
  m_text->setTextFormat(Qt::PlainText);
  layout->addWidget(m_text);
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
  if (v.company && *v.company) t += std::string(v.company) + "\n";
  if (!licensee.empty()) t += "\n" + licensee + "\n";
  while (!t.empty() && t.back() == '\n') t.pop_back();
  m_text->setText(ToQString(t));
}

void CBaseAboutDlg::SetContent(const VersionRecord& version, const CClientBase* client) {
  SetContent(version, client ? client->GetSplashBodyText() : std::string());
}

int CBaseAboutDlg::Display(const VersionRecord& version, const std::string& licensee) {
  SetContent(version, licensee);
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string CBaseAboutDlg::GetText() const { return FromQString(m_text->text()); }
