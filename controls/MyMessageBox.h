#pragma once
// The controls library's message boxes: a box with the system message box's
// style flags and button identifiers, and the error reports built on it
// (file, memory and resource errors). Boxes are modal; the buttons carry
// their identifiers as object names ("1" OK, "2" Cancel, "6" Yes ...), so
// tests press them with FindControl<QPushButton>(box, IDYES).
#include <QDialog>
#include <string>

#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/qt/Dialog.h"

class QLabel;
class QPushButton;

// The buttons of a button set, left to right (identifiers); empty for sets
// above 5. The help flag adds IDHELP at the right end.
std::vector<int> MessageBoxButtons(unsigned style);
// The caption of a button identifier from the string tables.
std::string MessageBoxButtonText(int id);

// A simple modal box: icon, text, the buttons of the style.
class CMyMessageBox : public CDialog {
  Q_OBJECT
 public:
  CMyMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                unsigned style);
  // Runs the box; the identifier of the button pressed. Closing it by its
  // close box gives IDCANCEL for sets with Cancel, IDOK for set 0, IDNO for
  // set 4 and IDABORT for set 2.
  int DoModal() override;
  QPushButton* GetButton(int id) const;
  QLabel* GetTextLabel() const { return m_text; }

 protected:
  void reject() override;

 private:
  unsigned m_style;
  QLabel* m_text = nullptr;
};

// Shows a modal box; returns the identifier of the button pressed. A null
// owner means the active window of the application.
int MyMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                 unsigned style);
// An error box captioned with the error caption (string 25808).
int ErrorMessage(const std::string& text, QWidget* owner = nullptr, unsigned style = MB_ICONHAND);
// The message for a failing file operation: the text for the result code
// (FileErrorText) shown in an error box.
int FileErrorMessage(int code, const std::string& path, QWidget* owner = nullptr);
// The out-of-memory box (callers pass -1).
int MemoryErrorMessage(int code, QWidget* owner = nullptr);
// A resource (bitmap, template, string) could not be loaded.
int ResourceErrorMessage(int code, QWidget* owner = nullptr);

// The texts the error boxes show.
std::string FileErrorText(int code, const std::string& path);
std::string MemoryErrorText(int code);
std::string ResourceErrorText(int code);
