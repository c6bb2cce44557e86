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
