/*
 * Formats and parses numbers independently of the user's locale, converts between Windows-1252 and
 * UTF-8, and finds files whose names differ from the request only in ASCII case. Formatting goes
 * through FormatV, which switches the calling thread's locale for the duration of the call. Both
 * path searches split their input into components and hand them one by one to MatchEntry, together
 * with the real folder path built so far, so a folder written in the wrong case is corrected
 * before its contents are searched.
 */
#include "platform/core/Text.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The C locale, created once and never freed.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class CLocaleScope {
 public:
  // uselocale returns the thread's previous locale, which the destructor puts back. A null m_old
  // means that nothing was switched.
  CLocaleScope() : m_old(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
  ~CLocaleScope() {
    if (m_old) uselocale(m_old);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_old;
};

// Unicode code points of the Windows-1252 bytes 0x80..0x9F. The five bytes the
// code page leaves undefined map to the C1 control of the same value, so that
// every byte survives a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Expects a valid code point, which its callers ensure. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input yields
// U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // i must be below s.size() on entry; the loop in Utf8ToCp1252 checks this.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int len;
  char32_t cp;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text is malformed byte by byte: a final E2 82 gives two
  // U+FFFD.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C1 81 decodes to 0x41, below the 0x80 that a two-byte form must reach, so it is rejected
  // rather than read as 'A'.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// Only the ASCII letters change, so the bytes of longer UTF-8 characters pass through intact, and
// accented capitals stay different from their small letters.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// lstat looks at a symbolic link itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The real name of the entry of folder that equals name without regard to
// case; the exact name is preferred. "" when there is none.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  const std::string dirPath = folder.empty() ? std::string(".") : folder;
  // name is appended directly, so folder must be empty or end in '/'. A hit here also saves
  // reading the directory.
  if (Exists((folder.empty() ? std::string() : folder) + name)) return name;
  DIR* d = ::opendir(dirPath.c_str());
  if (!d) return std::string();
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (text::EqualsNoCase(e->d_name, name)) {
      // Where several entries differ only in case, the first one readdir delivers wins.
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Empty components are dropped: "a//b\" gives "a" and "b", and the caller has to remember a
// leading or trailing separator.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

std::string FormatV(const char* fmt, va_list args) {
  if (!fmt) return std::string();
  CLocaleScope cLocale;
  char small[256];
  va_list copy;
  // vsnprintf uses up the list it is given, so each pass works on its own copy.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  // n leaves out the terminating zero: 255 characters fit in small, 256 need the second pass.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  // One byte more than the text, for the terminating zero; the resize below cuts it off again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  va_copy(copy, args);
  std::vsnprintf(out.data(), out.size(), fmt, copy);
  va_end(copy);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

namespace text {

std::string CodePointToUtf8(char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else if (b < 0xA0)
      AppendUtf8(out, kHigh[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    // Codes from 0x80 to 0x9F must go through kHigh: U+0081 is listed and gives byte 0x81, while
    // U+0080 is not and becomes '?'. So does each U+FFFD from malformed input.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char byte = '?';
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] == cp) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += byte;
  }
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter sorts first: "abc" comes before "ABCD".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// An empty folder means the current directory. A leading separator in name is dropped, so the
// search still starts in folder.
std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string base = NormalizeSeparators(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  const std::vector<std::string> parts = SplitComponents(name);
  if (parts.empty()) return std::string();
  std::string cur = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string real = (part == "." || part == "..") ? part : MatchEntry(cur, part);
    if (real.empty()) return std::string();
    cur += real;
    if (i + 1 < parts.size()) cur += '/';
  }
  return cur;
}

std::string ResolvePathNoCase(const std::string& path) {
  const std::string given = NormalizeSeparators(path);
  if (given.empty() || Exists(given)) return given;
  const bool absolute = given[0] == '/';
  const std::vector<std::string> parts = SplitComponents(given);
  std::string cur = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string real = (part == "." || part == "..") ? part : MatchEntry(cur, part);
    // One component without a match abandons the whole search, so the caller never gets a
    // half-corrected path, only its own with '/' separators.
    if (real.empty()) return given;
    cur += real;
    if (i + 1 < parts.size()) cur += '/';
  }
  // The split lost a trailing '/', so it is put back here.
  if (given.back() == '/' && (cur.empty() || cur.back() != '/')) cur += '/';
  return cur;
}

double ParseDouble(const char* s, const char** end) {
  if (!s) {
    if (end) *end = s;
    return 0.0;
  }
  char* e = nullptr;
  // strtod_l takes the locale as an argument, so the thread's locale is not switched. When no
  // number can be read, e ends up equal to s and the result is 0.
  const double v = CLocale() ? strtod_l(s, &e, CLocale()) : std::strtod(s, &e);
  if (end) *end = e;
  return v;
}

std::string FormatDouble(double v, int decimals) { return Format("%.*f", decimals, v); }

}  // namespace text
