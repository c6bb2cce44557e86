#pragma once
// Text lists of the controls library: CAsciiListBox shows received lines
// (control characters made visible by CAsciiChar), keeping at most a
// number of lines and scrolling to the newest on request; CTextBox shows a
// read-only text.
#include <QListWidget>
#include <QPlainTextEdit>
#include <string>
#include <vector>

// Display modes of the received-data lists.
enum ReceiveDisplayMode { RDM_NORMAL = 0, RDM_ASCII = 1, RDM_DECIMAL = 2, RDM_HEX = 3 };

// Renders received bytes as lines of UTF-8 text (no Qt involved): ASCII mode
// names the control bytes ("«TAB»", "«DEL»", "«255»") and shows every other
// byte itself (128..254 as Windows-1252); decimal and hexadecimal show each
// byte as "«%03d»" / "«$%02X»", starting a new line once a line grows longer
// than width - 5 characters. Every text longer than width characters is then
// cut into pieces of width (0: no wrapping). Normal mode passes the text on.
// Length 0 means a zero-terminated text. Returns the number of lines.
int RenderReceivedBytes(const char* data, unsigned length, int mode, unsigned width,
                        std::vector<std::string>* lines);
// Cuts a UTF-8 text into pieces of width characters (0: one piece).
void WrapLine(const std::string& text, unsigned width, std::vector<std::string>* lines);

class CAsciiChar {
 public:
  // The visible form of a byte: printable characters as they are, control
  // characters as "<CR>", "<LF>", "<TAB>" ... or "<xx>" in hex.
  static std::string Visible(unsigned char ch);
  static std::string Visible(const char* text, int length);
};

class CAsciiListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CAsciiListBox(QWidget* parent = nullptr, int id = 0);
  // Appends a line of length bytes (-1: up to the terminating zero); a
  // trailing CR LF is dropped, other control characters are made visible.
  void AddASCII(const char* text, int length = -1);
  void SetAutoScroll(bool on) { m_autoScroll = on; }
  bool GetAutoScroll() const { return m_autoScroll; }
  // Oldest lines are dropped past this count (default 1000).
  void SetMaxLines(int n) { m_maxLines = n > 0 ? n : 1; }
  void ResetContent() { clear(); }
  int GetCount() const { return count(); }
  std::string GetText(int index) const;

  // Received data in the display mode: normal mode as AddASCII, the other
  // modes through RenderReceivedBytes with the line width. Length 0 means a
  // zero-terminated text; an empty text adds nothing.
  void AddString(const char* data, unsigned length = 0);
  // The display mode for what arrives from now on (lines shown stay).
  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  // Line width in characters (0: no wrapping).
  void SetWidth(unsigned width) { m_width = width; }
  unsigned GetWidth() const { return m_width; }
  // Keeps at most n lines; 0: as many as fit in the list's height, plus one.
  void SetNumberLines(int n);
  // The selected lines, each followed by "\r\n"; "" when none is selected.
  std::string GetSelectedText() const;
  // Puts the selected lines on the clipboard; false when none is selected.
  bool Copy();

  // Context menu commands.
  static constexpr int kCopyCmd = 1001, kSelectAllCmd = 1002;
  static constexpr int kNormalCmd = 1004, kAsciiCmd = 1005, kDecimalCmd = 1006, kHexCmd = 1007;
  void OnCommand(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddLine(const std::string& utf8);
  void TrimLines();

  bool m_autoScroll = false;
  int m_maxLines = 1000;
  bool m_fitLines = false;  // SetNumberLines(0): the limit follows the height
  int m_mode = RDM_NORMAL;
  unsigned m_width = 0;
};

class CTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CTextBox(QWidget* parent = nullptr, int id = 0);
  void SetText(const std::string& text);
  std::string GetText() const;
};
