#pragma once
// The program's own message box: the system message box's style flags and
// button identifiers, an icon that follows the colour palette, modal runs
// (DoMessageBox and its wrappers) and modeless boxes that stay on screen and
// report their closing to their owner with a registered message.
//
// Buttons carry their identifiers as object names ("1" OK, "2" Cancel,
// "3" Abort, "4" Retry, "5" Ignore, "6" Yes, "7" No, "9" Help); the icon
// area is control 1169 and the text control 1150.
#include <array>
#include <string>

#include "controls/MyMessageBox.h"
#include "foundation/ColourPalette.h"
#include "platform/qt/Dialog.h"

class QLabel;
class QPushButton;

// The box's own option bits: either one disables the owner while the box is shown.
constexpr unsigned MB_DISABLE_OWNER = 0x100000;
constexpr unsigned MB_DISABLE_OWNER2 = 0x200000;
constexpr unsigned MB_OWN_OPTIONS = MB_DISABLE_OWNER | MB_DISABLE_OWNER2;
// The styles of the program's own boxes of each kind: the owner disabled
// while the box is shown, and the kind's icon.
constexpr unsigned kErrorStyle = MB_OWN_OPTIONS | MB_ICONERROR;
constexpr unsigned kQuestionStyle = MB_OWN_OPTIONS | MB_ICONQUESTION;
constexpr unsigned kWarningStyle = MB_OWN_OPTIONS | MB_ICONWARNING;
constexpr unsigned kInformationStyle = MB_OWN_OPTIONS | MB_ICONINFORMATION;
// The help command.
constexpr int ID_HELP = 0xE146;

class CMessageBox : public CDialog {
  Q_OBJECT
 public:
  // Modal, empty caption and text, style 0, no close message, no owner.
  explicit CMessageBox(CWnd* parent = nullptr);
  // Also sets caption, text and style; the parent becomes the owner.
  CMessageBox(CWnd* parent, const std::string& caption, const std::string& text, unsigned style);
  ~CMessageBox() override;

  // A modeless box: stores owner, texts, style and the close message, and
  // creates (shows) the box with the owner as parent. True when created.
  bool CreateModeless(CWnd* owner, const std::string& caption, const std::string& text,
                      unsigned style, uint32_t closeMessage);
  // On an open box: replaces the non-null texts, lays the box out again
  // (moving the buttons) and beeps.
  void UpdateMessage(const char* caption, const char* text);

  // Runs a modal box: the identifier of the button pressed.
  int DoModal() override;

  // What the box shows (tests).
  int GetButtonCount() const { return m_buttonCount; }
  QPushButton* GetButton(int index) const;
  int GetButtonId(int index) const;
  bool HasIcon() const { return m_hasIcon; }
  bool IsModal() const { return m_modal; }
  unsigned GetStyle() const { return m_style; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetCaption() const { return m_caption; }
  QLabel* GetTextControl() const { return m_textCtrl; }
  QLabel* GetIconControl() const { return m_iconCtrl; }
  CWnd* GetOwner() const { return m_owner; }
  // The beep of the last layout (MessageBeep's argument; -1 for none).
  int GetLastBeep() const { return m_lastBeep; }

  // The beep type of a button set: 0, 16, 48, 32 or -1 for none.
  static int BeepType(unsigned style);
  // The identifier posted when a modeless box is closed by its close box.
  static int CloseBoxResult(unsigned style);
  // Sounds a beep (the desktop's bell) for a beep type; nothing for -1.
  static void Beep(int type);

 protected:
  bool OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnButton(int id);
  void LayoutControls();
  void LoadIcon();
  void ApplyIconPalette();
  void DrawIcon();
  void EnableOwner();
  void Beep();

  QLabel* m_iconCtrl = nullptr;
  QLabel* m_textCtrl = nullptr;
  bool m_modal = true;
  bool m_hasIcon = false;
  bool m_ownerDisabled = false;
  unsigned m_style = 0;
  uint32_t m_closeMessage = 0;
  int m_buttonCount = 0;
  std::string m_caption;
  std::string m_text;
  std::array<QPushButton*, 4> m_buttons{};
  std::array<int, 4> m_buttonIds{};
  tagPaletteBitmap256 m_icon{};
  tagPaletteBitmap256 m_mask{};
  CWnd* m_owner = nullptr;
  bool m_initialised = false;
  int m_lastBeep = -1;
};

// A modal box; parent null: the main window (parent and owner). Returns the
// identifier of the button pressed.
int DoMessageBox(const std::string& caption, const std::string& text, CWnd* parent, unsigned style);
// Captioned with the error caption (string 25808); callers pass 0x300010.
int ErrorMessageBox(const std::string& text, CWnd* parent, unsigned style);
// Captioned with the warning caption (string 25842); callers pass 0x300030.
int WarningMessageBox(const std::string& text, CWnd* parent, unsigned style);
// Captioned with the program title.
int AppMessageBox(const std::string& text, CWnd* parent, unsigned style);
// Hands a file result code and path to the controls library's file error message.
void ReportFileError(int code, const std::string& path, CWnd* parent);
// Error box (hand icon) captioned with the program title: string 25833 for
// the codes 0, -1 and -10; for any other code the generic text with the code
// (GenericErrorText), never an empty box.
void ReportErrorCode(int code, CWnd* parent);
// ErrorMessageBox with style 16: string 64155 for -7, otherwise the generic
// text with the code.
void ReportThreadStartError(int code, CWnd* parent);
// "The operation failed (error code <code>).", the text of codes no table lists.
std::string GenericErrorText(int code);

// The program's message box captioned with the program title, with Yes and
// No (style | 4): IDYES or IDNO.
int AppYesNoBox(const std::string& text, CWnd* parent, unsigned style);
// The same with Yes, No and Cancel (style | 3): IDYES, IDNO or IDCANCEL.
int AppYesNoCancelBox(const std::string& text, CWnd* parent, unsigned style);
// "Save changes to <name>?" (string 63554) as a question with Yes, No and
// Cancel: IDYES, IDNO or IDCANCEL.
int AskSaveChanges(const std::string& name, CWnd* parent);
