#pragma once
// Text lists of the controls library: CAsciiListBox shows received lines
// (control characters made visible by CAsciiChar), keeping at most a
// number of lines and scrolling to the newest on request; CTextBox shows a
// read-only text.
#include <QListWidget>
#include <QPlainTextEdit>
#include <string>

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

 private:
  bool m_autoScroll = false;
  int m_maxLines = 1000;
};

class CTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CTextBox(QWidget* parent = nullptr, int id = 0);
  void SetText(const std::string& text);
  std::string GetText() const;
};
