#pragma once
// The name entry dialog: asks for the name of a database or log file. The
// name is restricted to the characters allowed in file names and to a
// maximum length.
#include <string>

#include "platform/qt/Dialog.h"

class CEditAlphaNumeric;

constexpr int IDD_DATABASE_NAME_ENTRY = 1554;
constexpr int IDC_DATABASE_NAME = 1112;

class CDatabaseNameEntryDlg : public CDialog {
  Q_OBJECT
 public:
  CDatabaseNameEntryDlg(const std::string& caption, std::string* name, int maxLength = 255,
                        QWidget* parent = nullptr);
  CEditAlphaNumeric* GetEdit() const { return m_edit; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_caption;
  std::string m_proposed;
  int m_maxLength;
  std::string* m_name;
  CEditAlphaNumeric* m_edit;
};

// Runs the dialog: name holds the proposed name on entry and the typed name
// after OK. 1 for OK, otherwise 0 (name then unchanged).
int ShowDatabaseNameEntryDlg(const std::string& caption, std::string& name, int maxLength = 255,
                             QWidget* parent = nullptr);

// True for a name the dialog accepts as a file name: not empty, no
// character a Windows file name may not hold (\ / : * ? " < > |, controls).
bool IsValidDatabaseName(const std::string& name);
