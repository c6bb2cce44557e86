#include "controls/AsciiListBox.h"

#include <QFontDatabase>
#include <cstring>

#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"

std::string CAsciiChar::Visible(unsigned char ch) {
  switch (ch) {
    case '\r': return "<CR>";
    case '\n': return "<LF>";
    case '\t': return "<TAB>";
    case 0: return "<NUL>";
    case 0x1B: return "<ESC>";
    default: break;
  }
  if (ch < 0x20 || ch == 0x7F) return Format("<%02X>", ch);
  return std::string(1, static_cast<char>(ch));
}

std::string CAsciiChar::Visible(const char* text, int length) {
  std::string out;
  if (!text) return out;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  for (int i = 0; i < length; ++i) out += Visible(static_cast<unsigned char>(text[i]));
  return out;
}

CAsciiListBox::CAsciiListBox(QWidget* parent, int id) : QListWidget(parent) {
  if (id) SetControlId(this, id);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setUniformItemSizes(true);
}

void CAsciiListBox::AddASCII(const char* text, int length) {
  if (!text) return;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  // Sentences are ASCII; any byte above 127 is shown as Windows-1252.
  addItem(ToQString(text::Cp1252ToUtf8(CAsciiChar::Visible(text, length))));
  while (count() > m_maxLines) delete takeItem(0);
  if (m_autoScroll) scrollToBottom();
}

std::string CAsciiListBox::GetText(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? FromQString(it->text()) : std::string();
}

CTextBox::CTextBox(QWidget* parent, int id) : QPlainTextEdit(parent) {
  if (id) SetControlId(this, id);
  setReadOnly(true);
}

void CTextBox::SetText(const std::string& t) { setPlainText(ToQString(t)); }
std::string CTextBox::GetText() const { return FromQString(toPlainText()); }
