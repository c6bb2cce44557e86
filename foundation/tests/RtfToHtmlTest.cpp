// The rich text subset as Qt rich text, without Qt.
#include <gtest/gtest.h>

#include "foundation/RtfToHtml.h"

TEST(RtfToHtml, SubsetBecomesQtRichText) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard Plain \\b bold\\b0  \\cf1 red\\cf0\\par a \\{brace\\} \\\\ 50\\'b0 \\i it\\i0}";
  const std::string html = RtfToHtml(rtf);
  SCOPED_TRACE(html);
  EXPECT_EQ(html.find("Arial"), std::string::npos);
  EXPECT_NE(html.find("Plain "), std::string::npos);
  EXPECT_NE(html.find("<b>bold</b>"), std::string::npos);
  EXPECT_NE(html.find("color:#ff0000;\">red"), std::string::npos);
  EXPECT_NE(html.find("<br>"), std::string::npos);
  EXPECT_NE(html.find("{brace} \\ 50\xC2\xB0"), std::string::npos);
  EXPECT_NE(html.find("<i>it</i>"), std::string::npos);
}

TEST(RtfToHtml, UnicodeCharactersAndMarkupEscapes) {
  const struct {
    const char* rtf;
    const char* html;
  } cases[] = {
      {"{\\rtf1 \\u8364?5}",
       "\xE2\x82\xAC"
       "5"},                                    // euro sign, fallback '?' dropped
      {"{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},   // negative: code point + 65536 (U+F0B7)
      {"{\\rtf1 \\u-10179?}", "\xEF\xBF\xBD"},  // a lone surrogate half: replacement
      {"{\\rtf1 a<b & c>d}", "a&lt;b &amp; c&gt;d"},
      {"{\\rtf1 x\\'8ay}", "x\xC5\xA0y"},  // Windows-1252 0x8A is U+0160
  };
  for (const auto& c : cases) EXPECT_EQ(RtfToHtml(c.rtf), c.html) << c.rtf;
}

namespace {

// True when the bytes are well-formed UTF-8 (no stray continuation or
// 8-bit code page bytes).
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + size_t(k)]) >> 6) != 2) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

}  // namespace

TEST(RtfToHtml, EightBitBytesGoThroughTheDocumentsCodePage) {
  const struct {
    const char* what;
    std::string rtf;
    std::string html;
  } cases[] = {
      {"raw bytes, no code page named: Windows-1252", "{\\rtf1\\ansi Caf\xE9 50\xB0 \x80 5}",
       "Caf\xC3\xA9 50\xC2\xB0 \xE2\x82\xAC 5"},
      {"raw bytes under \\ansicpg1252", "{\\rtf1\\ansi\\ansicpg1252 \xC4pfel}", "\xC3\x84pfel"},
      {"raw and escaped bytes under \\ansicpg1250 (Central European)",
       "{\\rtf1\\ansi\\ansicpg1250 \x8A\\'9a \xB9}", "\xC5\xA0\xC5\xA1 \xC4\x85"},
      {"escaped bytes under \\ansicpg1251 (Cyrillic)", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}",
       "\xD0\x94\xD0\xB0"},
      {"a code page iconv does not know falls back to Windows-1252",
       "{\\rtf1\\ansi\\ansicpg99999 \xE9}", "\xC3\xA9"},
      {"bytes inside the font table are not shown", "{\\rtf1{\\fonttbl{\\f0 \xC4rial;}}x}", "x"},
      {"a \\u character's \\'hh fallback is not shown twice", "{\\rtf1 \\u8364\\'80 5}",
       "\xE2\x82\xAC 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string html = RtfToHtml(c.rtf);
    EXPECT_EQ(html, c.html);
    EXPECT_TRUE(IsValidUtf8(html));
  }
}
