/*
 * Provides a byte ring buffer and a set of stateless converters for rich text, chart numbers,
 * paths and checked hex text. In the ring, writing appends behind the unread bytes, while peeking
 * and reading copy them out in order through one shared helper that handles the wrap; only
 * consuming moves the start. Storage must be allocated before the ring holds anything, and the
 * ring does no locking, so use from several threads must be serialized by the caller. The
 * converters return new strings and build on each other: a chart's file name comes from its base
 * number, and a chart number from a path's title.
 */
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/core/Text.h"

// ---------------------------------------------------------------------------
// CRingBuffer. The unread bytes are kept as a start position and a count, so
// any number of them from 0 to the size (a lone byte included) is held.

CRingBuffer::CRingBuffer() = default;

CRingBuffer::~CRingBuffer() { Free(); }

// Deleting null does nothing, so this may run repeatedly and before any allocation. Size 0 is the
// mark for "no storage" that the other methods test before they divide by the size.
void CRingBuffer::Free() {
  delete[] m_storage;
  m_storage = nullptr;
  m_read = 0;
  m_count = 0;
  m_size = 0;
}

bool CRingBuffer::Allocate(unsigned size) {
  Free();
  if (size == 0) size = kDefaultSize;
  m_storage = new (std::nothrow) uint8_t[size]();
  if (!m_storage) return false;
  m_size = size;
  return true;
}

void CRingBuffer::Write(const void* data, unsigned length) {
  if (!m_storage || m_size == 0 || !data) return;
  // Length 0 means text here, so the data must then end in a zero byte. A caller with an empty
  // block that has no terminator must skip the call.
  if (length == 0) length = static_cast<unsigned>(std::strlen(static_cast<const char*>(data)));
  if (length == 0) return;
  if (length > m_size) length = m_size;  // keep the first size bytes
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // The sum is taken in 64 bits because position plus count can exceed 32 bits with a very large
  // buffer. With size 8, position 6 and count 1, a write of 4 bytes starts at slot 7: one byte
  // goes there and three go to slots 0 to 2.
  unsigned next = static_cast<unsigned>((static_cast<uint64_t>(m_read) + m_count) % m_size);
  unsigned first = std::min(length, m_size - next);
  std::memcpy(m_storage + next, src, first);
  if (length > first) std::memcpy(m_storage, src + first, length - first);
  uint64_t total = static_cast<uint64_t>(m_count) + length;
  if (total > m_size) {
    // The oldest unread bytes were overwritten: read on from the oldest survivor.
    unsigned lost = static_cast<unsigned>(total - m_size);
    // With size 8, position 2 and count 6, a write of 4 bytes fills slots 0 to 3. The total of 10
    // is 2 too many, so reading resumes at slot 4 with 8 unread bytes.
    m_read = static_cast<unsigned>((static_cast<uint64_t>(m_read) + lost) % m_size);
    m_count = m_size;
  } else {
    m_count = static_cast<unsigned>(total);
  }
}

unsigned CRingBuffer::GetCount(unsigned* endPart) const {
  if (m_size == 0) return 0;
  // With size 8, position 6 and count 5, the end part is 2. Callers must preset *endPart, since
  // bytes that just reach the end do not count as wrapped.
  if (endPart && static_cast<uint64_t>(m_read) + m_count > m_size) *endPart = m_size - m_read;
  return m_count;
}

namespace {
// Copies len unread bytes starting offset bytes after the read position.
void CopyOut(const uint8_t* storage, unsigned size, unsigned read, unsigned offset, unsigned len,
             char* dest) {
  // The caller guarantees a size above 0 and that offset plus len stays within the unread count;
  // neither is checked here.
  unsigned start = static_cast<unsigned>((static_cast<uint64_t>(read) + offset) % size);
  unsigned first = std::min(len, size - start);
  std::memcpy(dest, storage + start, first);
  if (len > first) std::memcpy(dest + first, storage, len - first);
}
}  // namespace

unsigned CRingBuffer::Peek(char* buffer) const {
  if (!buffer) return 0;
  // Terminated before the checks, so the caller gets an empty text even when there is no storage.
  buffer[0] = 0;
  if (!m_storage || m_size == 0 || m_count == 0) return 0;
  CopyOut(m_storage, m_size, m_read, 0, m_count, buffer);
  buffer[m_count] = 0;
  return m_count;
}

void CRingBuffer::Reset() {
  m_read = 0;
  m_count = 0;
}

void CRingBuffer::Consume(unsigned count, bool peek) {
  if (peek || m_size == 0) return;
  count = std::min(count, m_count);
  m_read = static_cast<unsigned>((static_cast<uint64_t>(m_read) + count) % m_size);
  m_count -= count;
  // An emptied ring goes back to slot 0, so the next write starts there and lies in one piece.
  if (m_count == 0) Reset();
}

unsigned CRingBuffer::Read(char* dest, char delimiter, unsigned maxLength, bool peek) {
  if (!dest) return 0;
  dest[0] = 0;
  if (!m_storage || m_size == 0 || m_count == 0) return 0;
  if (maxLength == 0 || maxLength > m_size) maxLength = m_size;
  unsigned n = 0;
  unsigned offset = 0;
  if (delimiter != 0) {
    // Find the delimiter among the unread bytes (zero bytes are ordinary bytes).
    const uint8_t d = static_cast<uint8_t>(delimiter);
    bool found = false;
    for (unsigned i = 0; i < m_count; ++i) {
      if (m_storage[(static_cast<uint64_t>(m_read) + i) % m_size] == d) {
        n = i + 1;
        found = true;
        break;
      }
    }
    if (!found) return 0;
    // For "ABCDE" plus a line feed, read up to the line feed with maxLength 4, n is 6 and offset
    // 2: dest gets "CDE" and the line feed, but all 6 bytes are consumed. That way the cut-off
    // front does not turn up in the next read.
    if (n > maxLength) offset = n - maxLength;  // keep the last maxLength bytes
    unsigned whole = n;
    n -= offset;
    CopyOut(m_storage, m_size, m_read, offset, n, dest);
    Consume(whole, peek);
  } else {
    // What exceeds maxLength stays unread for the next call. The bytes may include zeros, so
    // callers should go by the returned length, not by the terminator.
    n = std::min(m_count, maxLength);
    CopyOut(m_storage, m_size, m_read, 0, n, dest);
    Consume(n, peek);
  }
  dest[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------
// Rich text.

std::string RtfEscapeBackslashes(std::string text) {
  // A backslash that starts a control word or an escaped symbol stays single, as in "\b"; one
  // before any other character, such as "\5", or at the end of the text is doubled.
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      bool keep = false;
      if (i + 1 < text.size()) {
        unsigned char next = static_cast<unsigned char>(text[i + 1]);
        keep = std::isalpha(next) || std::strchr("\\_{}~", next) != nullptr;
      }
      if (!keep) out += '\\';
    }
    out += c;
  }
  return out;
}

std::string RtfEscapeBraces(std::string text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only a closing brace at the end of the text or before a digit gets a backslash: "{x}1"
    // becomes "{x\}1", while the brace in "{x} y" stays as it is.
    if (c == '}' && (i + 1 == text.size() || std::isdigit(static_cast<unsigned char>(text[i + 1]))))
      out += '\\';
    out += c;
  }
  return out;
}

namespace {
bool Escaped(const std::string& s, size_t pos) { return pos > 0 && s[pos - 1] == '\\'; }

// The text to remove must not be empty, or the loop would never end. The search resumes at the
// cut, so a match that begins before it is not seen in this pass.
void RemoveAll(std::string& s, const char* what) {
  const size_t len = std::strlen(what);
  size_t pos = 0;
  while ((pos = s.find(what, pos)) != std::string::npos) s.erase(pos, len);
}
}  // namespace

// Each round strips the first unescaped '{', the last unescaped '}' and the listed codes, and the
// loop ends with a round that finds no brace. "{\b Hi}" loses both braces and then "\b ", leaving
// "Hi". Escaped braces stay, backslash included.
std::string RtfToPlainText(std::string text) {
  for (;;) {
    bool removed = false;
    for (size_t pos = text.find('{'); pos != std::string::npos; pos = text.find('{', pos + 1)) {
      if (!Escaped(text, pos)) {
        text.erase(pos, 1);
        removed = true;
        break;
      }
    }
    for (size_t pos = text.rfind('}'); pos != std::string::npos;
         pos = pos == 0 ? std::string::npos : text.rfind('}', pos - 1)) {
      if (!Escaped(text, pos)) {
        text.erase(pos, 1);
        removed = true;
        break;
      }
    }
    // The blank is part of each code, so "\cf1 Red" becomes "Red" without a leading blank. The
    // codes are also removed in the last round, which covers text without braces.
    for (const char* code : {"\\b ", "\\i ", "\\cf0 ", "\\cf1 ", "\\cf2 ", "\\cf3 "})
      RemoveAll(text, code);
    if (!removed) break;
  }
  return text;
}

std::string BracketToDegreeSign(std::string text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '[')
      out += "\xC2\xB0";  // U+00B0 degree sign
    else
      out += c;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Chart numbers and file names.

std::string FileNameToChartNumber(std::string path) {
  // "charts/12+5_a.dat" gives "12.5 A". Both '-' and '_' turn into a blank, and '%' sequences are
  // not decoded.
  std::string s = GetPathTitle(std::move(path));
  for (char& c : s) {
    if (c == '+')
      c = '.';
    else if (c == '-' || c == '_')
      c = ' ';
  }
  return text::ToUpper(s);
}

// '.' becomes '+' and a blank '_', in upper case. So that the name lies
// flat in its folder and no two numbers share one, the characters that
// would break that are written as '%' and two hex digits: the separators
// '/' and '\', the '+' and '_' that stand for '.' and blank, and '%'
// itself. Ordinary numbers (letters, digits, '.', blanks, '-') keep their
// names.
std::string ChartNumberToFileName(std::string number) {
  static const char* const kHex = "0123456789ABCDEF";
  // Upper case comes first, so numbers that differ only in case share a file name. "12.5 a/b"
  // becomes "12+5_A%2FB".
  std::string upper = text::ToUpper(number);
  std::string name;
  name.reserve(upper.size());
  for (char c : upper) {
    switch (c) {
      case '.':
        name += '+';
        break;
      case ' ':
        name += '_';
        break;
      case '/':
      case '\\':
      case '+':
      case '_':
      case '%':
        name += '%';
        name += kHex[uint8_t(c) >> 4];
        name += kHex[uint8_t(c) & 0x0F];
        break;
      default:
        name += c;
        break;
    }
  }
  return name;
}

std::string GetChartBaseNumber(std::string number) {
  // "12.5 A" gives "12.5"; a number that starts with a blank gives an empty text.
  size_t pos = number.find(' ');
  return pos == std::string::npos ? number : number.substr(0, pos);
}

std::string ChartBaseNumberToFileName(std::string number) {
  // The cut must come before the encoding, which turns the blank it looks for into '_'.
  return ChartNumberToFileName(GetChartBaseNumber(std::move(number)));
}

// Tabs and line breaks are refused like other control characters; an empty text passes.
bool IsWindowsText(std::string_view bytes) {
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
      return false;
  }
  return true;
}

bool IsChartNumberName(std::string_view number) {
  // Finding no non-blank character covers the empty text as well as one of blanks only.
  if (number.find_first_not_of(' ') == std::string_view::npos) return false;
  size_t i = 0;
  while (i < number.size()) {
    const unsigned char b = static_cast<unsigned char>(number[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    // A well-formed sequence of two to four bytes (no overlong forms, no
    // surrogates), not a C1 control character nor U+FFFD.
    const size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                          : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xF0 && b <= 0xF4 ? 4
                                                   : 0;
    // Length 0 stands for a byte that cannot start a sequence: a stray continuation byte, 0xC0,
    // 0xC1 or anything above 0xF4. The second test keeps the loop below from reading past a
    // sequence cut off at the end.
    if (length == 0 || i + length > number.size()) return false;
    // The mask keeps the lead byte's payload bits, and each further byte adds six. E2 82 AC runs
    // 0x2, 0x82, 0x20AC.
    char32_t cp = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(number[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Two-byte forms need no minimum test, because a lead byte of 0xC2 or more already yields at
    // least 0x80.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F) || cp == 0xFFFD)
      return false;
    i += length;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Paths.

namespace {
size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }
}  // namespace

std::string GetPathFileName(std::string path) {
  size_t pos = LastSeparator(path);
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string StripFileExtension(std::string path) {
  // Expects a bare file name, since a dot in a folder name would count too: "a.b/c" would become
  // "a". A leading dot is no extension here, so ".ini" stays whole.
  size_t pos = path.rfind('.');
  if (pos == std::string::npos || pos == 0) return path;
  return path.substr(0, pos);
}

std::string GetPathTitle(std::string path) {
  // The folder has to go first, so that a dot in it cannot be taken for the extension.
  return StripFileExtension(GetPathFileName(std::move(path)));
}

std::string GetPathExtension(std::string path) {
  std::string name = GetPathFileName(std::move(path));
  // Unlike the title, a leading dot does count here: ".ini" has the extension "ini".
  size_t pos = name.rfind('.');
  return pos == std::string::npos ? std::string() : name.substr(pos + 1);
}

std::string GetPathFolder(std::string path) {
  size_t pos = LastSeparator(path);
  // Without a separator the path comes back whole, not empty, and so does one whose last separator
  // is its first character.
  if (pos == std::string::npos || pos == 0) return path;
  return path.substr(0, pos);
}

std::string AddTrailingBackslash(std::string path) {
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path;
}

// ---------------------------------------------------------------------------
// Hex text with check byte.

std::string BinaryToHexText(const void* data, unsigned count) {
  static const char kDigits[] = "0123456789ABCDEF";
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::string out;
  out.reserve(2u * count + 2u);
  unsigned sum = 0;
  // Null data is treated as an empty block. Bytes 12 and F0 add up to 0x102, so the text is
  // "12F002".
  for (unsigned i = 0; i < count && p; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 0x0F];
    sum = (sum + p[i]) & 0xFF;
  }
  out += kDigits[sum >> 4];
  out += kDigits[sum & 0x0F];
  return out;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int HexTextToBinary(const char* text, void* buffer, unsigned expectedCount) {
  if (!text) return 0;
  const size_t len = std::strlen(text);
  if (len < 2 || len % 2 != 0) return 0;
  // The last two digits are the check byte: "12F002" has 6 digits and so holds 2 bytes.
  const size_t n = len / 2 - 1;
  if (n != expectedCount) return 0;
  if (n > 0 && !buffer) return 0;
  // Decoding goes into a temporary, because the check byte is compared only at the end and the
  // caller's buffer must stay untouched if it differs.
  std::string bytes(n, '\0');
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) {
    int v = HexDigitValue(text[2 * i]) * 16 + HexDigitValue(text[2 * i + 1]);
    bytes[i] = static_cast<char>(v);
    sum = (sum + static_cast<unsigned>(v)) & 0xFF;
  }
  unsigned check =
      static_cast<unsigned>(HexDigitValue(text[len - 2]) * 16 + HexDigitValue(text[len - 1]));
  if (check != sum) return 0;
  if (n > 0) std::memcpy(buffer, bytes.data(), n);
  // A valid empty block also returns 0, the same as a failure.
  return static_cast<int>(n);
}

int HexTextToBinary(const std::string& text, void* buffer, unsigned expectedCount) {
  return HexTextToBinary(text.c_str(), buffer, expectedCount);
}

int CountLines(const std::string& text) {
  if (text.empty()) return 0;
  int n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // An unfinished last line counts too: "a", line feed, "b" is 2 lines, with or without a final
  // line feed.
  if (text.back() != '\n') ++n;
  return n;
}
