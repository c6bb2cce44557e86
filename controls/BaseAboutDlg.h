#pragma once
// The modal about box: the program's title, version, company and copyright
// from its version record, and a line for the branding object's owner.
#include <QDialog>
#include <string>

#include "foundation/ClientBase.h"
#include "platform/core/VersionRecord.h"
#include "platform/qt/Wnd.h"

class CBaseAboutDlg : public QDialog, public CWnd {
  Q_OBJECT
 public:
  explicit CBaseAboutDlg(QWidget* parent = nullptr);
  QWidget* GetWidget() const override { return const_cast<CBaseAboutDlg*>(this); }
  // Fills the box from a version record and an optional licensee line.
  void SetContent(const VersionRecord& version, const std::string& licensee = std::string());
  // Shows the box modally.
  int Display(const VersionRecord& version, const std::string& licensee = std::string());
  // The same for the program's branding object: its notices (the splash
  // body text) form the licensee lines.
  void SetContent(const VersionRecord& version, const CClientBase* client);
  std::string GetText() const;

 private:
  class QLabel* m_text;
};
