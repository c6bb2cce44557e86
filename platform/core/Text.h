#pragma once
// Text helpers shared by every layer: exact printf formatting, the
// Windows-1252 code page at file boundaries, case-insensitive names and
// locale-independent numbers.
#include <cstdarg>
#include <string>
#include <string_view>

// printf semantics, exactly as snprintf formats them (always the C locale for
// numbers, whatever the user's locale).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

namespace text {

// Windows-1252 bytes to UTF-8 and back. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map
// to U+0081... so every byte round-trips. Characters with no Windows-1252 code
// become '?'.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
// One Unicode code point in UTF-8; a surrogate or a value beyond U+10FFFF
// gives U+FFFD.
std::string CodePointToUtf8(char32_t cp);

// ASCII case-insensitive comparison (names of files, sections, extensions).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// Finds an existing entry of folder whose name equals name without regard to
// case; returns the full path (folder + real name) or "" when there is none.
// name may hold several components ("CHARTS/Folio.cat"); '\' is accepted.
std::string FindFileNoCase(const std::string& folder, const std::string& name);
// Resolves a whole path component by component without regard to case; the
// path as given when nothing matches.
std::string ResolvePathNoCase(const std::string& path);

// Numbers in the C locale.
double ParseDouble(const char* s, const char** end = nullptr);  // strtod in "C"
std::string FormatDouble(double v, int decimals);               // "%.*f" in "C"

// Path helpers accepting '\' and '/'.
std::string NormalizeSeparators(std::string_view path);  // '\' -> '/'

}  // namespace text
