/*
 * Turns received bytes into rows of a list, with control characters made readable, and shows plain
 * text in a read-only box. Data enters through AddString or AddASCII, is made visible according to
 * the display mode and is added as UTF-8 items. Both paths end in TrimLines, which drops the
 * oldest rows and scrolls if asked. Mode and width are read as data arrives, so changing them
 * leaves existing rows alone.
 */
#include "controls/AsciiListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <cstring>

#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"

// Bytes from 0x80 up come back unchanged as one raw byte, so the result is not yet UTF-8; the list
// box runs Cp1252ToUtf8 over it afterwards.
std::string CAsciiChar::Visible(unsigned char ch) {
  switch (ch) {
    case '\r':
      return "<CR>";
    case '\n':
      return "<LF>";
    case '\t':
      return "<TAB>";
    case 0:
      return "<NUL>";
    case 0x1B:
      return "<ESC>";
    default:
      break;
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

namespace {

// Indexed by the byte value itself, so the order must stay: entry 9 is TAB and entry 27 is ESC.
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Number of UTF-8 characters in a text.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

void WrapLine(const std::string& text, unsigned width, std::vector<std::string>* lines) {
  if (!lines) return;
  if (width == 0 || CharCount(text) <= width) {
    lines->push_back(text);
    return;
  }
  std::string piece;
  unsigned chars = 0;
  for (size_t i = 0; i < text.size();) {
    // The lead byte gives the length of the character, so in valid UTF-8 a cut never falls inside
    // a multi-byte sequence.
    size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    // Flushing before the append, not after it, keeps a text that divides evenly from ending in an
    // empty piece: "abcdef" at width 3 gives just "abc" and "def".
    if (chars == width) {
      lines->push_back(piece);
      piece.clear();
      chars = 0;
    }
    piece.append(text, i, len);
    ++chars;
    i += len;
  }
  if (!piece.empty()) lines->push_back(piece);
}

int RenderReceivedBytes(const char* data, unsigned length, int mode, unsigned width,
                        std::vector<std::string>* lines) {
  if (!data || !lines) return 0;
  if (length == 0) length = static_cast<unsigned>(std::strlen(data));
  if (length == 0) return 0;
  const size_t before = lines->size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  std::string joined;
  if (mode == RDM_ASCII) {
    for (unsigned i = 0; i < length; ++i) {
      const unsigned char b = bytes[i];
      if (b < 32)
        joined += std::string("\u00AB") + kControlNames[b] + "\u00BB";
      else if (b == 127)
        joined += "\u00ABDEL\u00BB";
      else if (b == 255)
        joined += "\u00AB255\u00BB";
      else
        joined += text::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes + i), 1));
    }
  } else if (mode == RDM_DECIMAL || mode == RDM_HEX) {
    // Each byte takes 5 characters, and a line is flushed once another 5 would not fit. Width 22
    // gives a limit of 17, so the line goes out after 4 bytes (20 characters). Up to width 5 the
    // limit is 0: each byte is flushed alone, and WrapLine cuts it if it is still too long.
    const unsigned limit = width > 5 ? width - 5 : 0;
    unsigned chars = 0;
    for (unsigned i = 0; i < length; ++i) {
      joined += mode == RDM_DECIMAL ? Format("\u00AB%03d\u00BB", bytes[i])
                                    : Format("\u00AB$%02X\u00BB", bytes[i]);
      chars += 5;
      if (width && chars > limit) {
        WrapLine(joined, width, lines);
        joined.clear();
        chars = 0;
      }
    }
  } else {
    joined.assign(data, length);
  }
  if (!joined.empty()) WrapLine(joined, width, lines);
  return static_cast<int>(lines->size() - before);
}

CAsciiListBox::CAsciiListBox(QWidget* parent, int id) : QListWidget(parent) {
  if (id) SetControlId(this, id);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CAsciiListBox::AddLine(const std::string& utf8) { addItem(ToQString(utf8)); }

void CAsciiListBox::TrimLines() {
  int limit = m_maxLines;
  if (m_fitLines) {
    // An empty list has no row to measure, so the font height stands in; the floor of 1 keeps the
    // division below from dividing by zero.
    const int rowHeight = std::max(1, count() ? sizeHintForRow(0) : fontMetrics().height());
    // The rows that fit plus one for a partly visible row: a viewport 100 pixels high with rows of
    // 16 gives 100 / 16 + 1 = 7.
    limit = std::max(1, viewport()->height() / rowHeight + 1);
  }
  while (count() > limit) delete takeItem(0);
  if (m_autoScroll) scrollToBottom();
}

void CAsciiListBox::AddString(const char* data, unsigned length) {
  if (!data) return;
  if (length == 0) length = static_cast<unsigned>(std::strlen(data));
  if (length == 0) return;
  if (m_mode == RDM_NORMAL) {
    // A text of nothing but CR and LF shrinks to length 0 here but still adds one empty row,
    // because WrapLine passes an empty text on as one piece.
    unsigned n = length;
    while (n > 0 && (data[n - 1] == '\n' || data[n - 1] == '\r')) --n;
    std::vector<std::string> lines;
    // Wrapping comes last, so the width counts a marker such as "<TAB>" as 5 characters, and an
    // accented letter as one although it takes several bytes.
    WrapLine(text::Cp1252ToUtf8(CAsciiChar::Visible(data, static_cast<int>(n))), m_width, &lines);
    for (const std::string& line : lines) AddLine(line);
  } else {
    std::vector<std::string> lines;
    RenderReceivedBytes(data, length, m_mode, m_width, &lines);
    for (const std::string& line : lines) AddLine(line);
  }
  TrimLines();
}

void CAsciiListBox::SetMode(int mode) {
  if (mode >= RDM_NORMAL && mode <= RDM_HEX) m_mode = mode;
}

// A count of 0 or less turns on fit mode and leaves m_maxLines as it was; a positive one turns fit
// mode off. Either way the rows already shown are trimmed at once.
void CAsciiListBox::SetNumberLines(int n) {
  m_fitLines = n <= 0;
  if (n > 0) m_maxLines = n;
  TrimLines();
}

void CAsciiListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  if (m_fitLines) TrimLines();
}

std::string CAsciiListBox::GetSelectedText() const {
  std::string out;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) out += FromQString(item(i)->text()) + "\r\n";
  return out;
}

bool CAsciiListBox::Copy() {
  const std::string text = GetSelectedText();
  QClipboard* clipboard = QApplication::clipboard();
  if (text.empty() || !clipboard) return false;
  clipboard->setText(ToQString(text));
  return true;
}

void CAsciiListBox::OnCommand(int id) {
  switch (id) {
    case kCopyCmd:
      Copy();
      break;
    case kSelectAllCmd:
      selectAll();
      break;
    case kNormalCmd:
      SetMode(RDM_NORMAL);
      break;
    case kAsciiCmd:
      SetMode(RDM_ASCII);
      break;
    case kDecimalCmd:
      SetMode(RDM_DECIMAL);
      break;
    case kHexCmd:
      SetMode(RDM_HEX);
      break;
    default:
      break;
  }
}

void CAsciiListBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const struct {
    int id;
    const char* text;
  } items[] = {{kCopyCmd, "Copy"},     {kSelectAllCmd, "Select ALL"}, {0, nullptr},
               {kNormalCmd, "Normal"}, {kAsciiCmd, "ASCII"},          {kDecimalCmd, "Decimal"},
               {kHexCmd, "HEX"}};
  for (const auto& it : items) {
    if (!it.text) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromLatin1(it.text));
    action->setData(it.id);
    if (it.id >= kNormalCmd) {
      action->setCheckable(true);
      // The four mode commands are numbered in the order of ReceiveDisplayMode, so the offset from
      // kNormalCmd is the mode: 1006 - 1004 = 2 is RDM_DECIMAL. Renumbering either side alone
      // would put the check mark on the wrong entry.
      action->setChecked(it.id - kNormalCmd == m_mode);
    }
  }
  if (QAction* chosen = menu.exec(event->globalPos())) OnCommand(chosen->data().toInt());
}

// Unlike in AddString, a length of 0 is taken literally and adds an empty row, and the text is not
// wrapped whatever the width.
void CAsciiListBox::AddASCII(const char* text, int length) {
  if (!text) return;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  // Sentences are ASCII; any byte above 127 is shown as Windows-1252.
  addItem(ToQString(text::Cp1252ToUtf8(CAsciiChar::Visible(text, length))));
  TrimLines();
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
