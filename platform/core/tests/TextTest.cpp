/*
 * Checks the text helpers, where possible against something outside them: Format against snprintf,
 * file lookup against a small tree on disk, and the code page conversion against known pairs and a
 * full round trip. Numbers must be written and read with a decimal point whatever locale the
 * process or the thread has set. Case folding is expected for ASCII letters only.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testsupport/TestEnv.h"

namespace {

TEST(TextTest, Cp1252RoundTripsAllBytes) {
  std::string all;
  // The round trip includes the zero byte and the bytes that code page 1252 leaves undefined, such
  // as 0x81, which travels as the control character U+0081.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = text::Cp1252ToUtf8(all);
  EXPECT_EQ(all, text::Utf8ToCp1252(utf8));

  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, "A"},        {0x80, "\u20AC"}, {0x81, "\xC2\x81"}, {0x8A, "\u0160"},
      {0x8D, "\xC2\x8D"}, {0x99, "\u2122"}, {0x9F, "\u0178"},   {0xA0, "\u00A0"},
      {0xB0, "\u00B0"},   {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.utf8, text::Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte)))) << int(c.byte);
    EXPECT_EQ(std::string(1, static_cast<char>(c.byte)), text::Utf8ToCp1252(c.utf8)) << int(c.byte);
  }
  // Characters outside the code page, C1 controls it uses for other
  // characters, and malformed UTF-8 become '?'.
  EXPECT_EQ("a?b", text::Utf8ToCp1252("a\u65E5b"));
  EXPECT_EQ("?", text::Utf8ToCp1252("\xC2\x80"));   // U+0080 (0x80 is the euro sign)
  EXPECT_EQ("?x", text::Utf8ToCp1252("\xC3x"));     // truncated sequence
  EXPECT_EQ("??", text::Utf8ToCp1252("\xC0\xAF"));  // overlong '/'
  // A well-formed character gives one '?' however many bytes it takes, here four. The encoded
  // surrogate below is malformed and gives one for each of its three bytes.
  EXPECT_EQ("?", text::Utf8ToCp1252("\xF0\x9F\x98\x80"));
  EXPECT_EQ("???", text::Utf8ToCp1252("\xED\xA0\x80"));  // surrogate
}

// Format must give exactly what snprintf gives.
#define EXPECT_FORMAT(...)                                            \
  do {                                                                \
    char ref[2048];                                                   \
    std::snprintf(ref, sizeof ref, __VA_ARGS__);                      \
    EXPECT_EQ(std::string(ref), Format(__VA_ARGS__)) << #__VA_ARGS__; \
  } while (0)

TEST(TextTest, FormatMatchesSnprintf) {
  const std::string longText(700, 'x');
  EXPECT_FORMAT("%*.*lf", 12, 4, 3.14159265);
  // A negative width passed for '*' means left-justified, here in 12 columns.
  EXPECT_FORMAT("%*.*lf", -12, 2, -0.005);
  // 2.5 without decimals is a tie, so any rounding that differs from snprintf would show here.
  EXPECT_FORMAT("%*.*lf|", 3, 0, 2.5);
  EXPECT_FORMAT("%s", "");
  EXPECT_FORMAT("%s|%-10s|%10s|%.3s", "abc", "left", "right", "truncate");
  EXPECT_FORMAT("%d %i %05d %+d %-6d| % d", 42, -7, 31, 5, -3, 9);
  EXPECT_FORMAT("%u %x %X %#x %o %#o", 4000000000u, 255u, 48879u, 16u, 8u, 8u);
  EXPECT_FORMAT("%ld %lu %lld %llu", LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX);
  EXPECT_FORMAT("%hd %hhu", static_cast<short>(-2), static_cast<unsigned char>(200));
  EXPECT_FORMAT("%f %.0f %.1f %.10f", 1.0 / 3, 0.5, 0.05, 2.0 / 3);
  EXPECT_FORMAT("%e %.3E %g %G %.12g", 12345.678, 0.000123, 1e-5, 1e20, 0.1 + 0.2);
  EXPECT_FORMAT("%a", 1.0);
  EXPECT_FORMAT("%f %f %f", DBL_MAX, -0.0, 1e300);
  EXPECT_FORMAT("%c%c%%%c", 'Z', 'a', '!');
  EXPECT_FORMAT("%02d:%02d:%06.3f", 7, 5, 9.25);
  EXPECT_FORMAT("%d%c%02d.%03d'%c", 51, ' ', 30, 125, 'N');
  EXPECT_FORMAT("%s and %s", longText.c_str(), "more");  // beyond the first buffer
  EXPECT_FORMAT("no arguments");
  EXPECT_EQ("", Format("%s", ""));
  EXPECT_EQ(std::string(700, 'x') + "|", Format("%s|", longText.c_str()));
}

TEST(TextTest, NumbersIgnoreTheUserLocale) {
  const char* had = setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the text behind the pointer.
  const std::string previous = had ? had : "C";
  const bool comma = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  if (comma) {
    char check[32];
    std::snprintf(check, sizeof check, "%.2f", 1.5);
    EXPECT_STREQ("1,50", check);  // the locale is in force for plain printf
  }
  EXPECT_EQ("3.14", Format("%.2f", 3.14159));
  EXPECT_EQ("1234567.500", text::FormatDouble(1234567.5, 3));
  // The value rounds to zero but keeps its sign, as with printf.
  EXPECT_EQ("-0", text::FormatDouble(-0.4, 0));
  const char* end = nullptr;
  const char* s = "2.5,7";
  EXPECT_DOUBLE_EQ(2.5, text::ParseDouble(s, &end));
  // Parsing stops at the comma, three characters in, although the German locale would read it as
  // the decimal sign.
  EXPECT_EQ(s + 3, end);
  // A thread that set its own locale gets it back after Format.
  std::thread([comma] {
    locale_t de = comma ? newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr))
                        : static_cast<locale_t>(nullptr);
    locale_t old = de ? uselocale(de) : static_cast<locale_t>(nullptr);
    EXPECT_EQ("0.25", Format("%.2f", 0.25));
    if (de) {
      char check[32];
      std::snprintf(check, sizeof check, "%.2f", 0.25);
      EXPECT_STREQ("0,25", check);
      // The thread has to leave the German locale before it is freed, since freeing a locale in
      // use is undefined.
      uselocale(old);
      freelocale(de);
    }
  }).join();
  // The locale belongs to the whole process, so it is restored for later tests, and before the
  // skip below, which leaves the function.
  setlocale(LC_ALL, previous.c_str());
  if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed; checked in the C locale only";
}

TEST(TextTest, ParseDoubleEdges) {
  struct Case {
    const char* in;
    double value;
    size_t used;
  };
  // The last column is how many characters were consumed: 7 for "  -0.25" counts the two leading
  // blanks, and 0 means that no number was found and end stays at the start.
  const Case cases[] = {
      {"1.5e3xyz", 1500.0, 5}, {"  -0.25", -0.25, 7}, {"abc", 0.0, 0}, {"", 0.0, 0},
      {"+7.", 7.0, 3},         {"1,5", 1.0, 1},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_DOUBLE_EQ(c.value, text::ParseDouble(c.in, &end)) << c.in;
    EXPECT_EQ(c.in + c.used, end) << c.in;
  }
  EXPECT_EQ(0.0, text::ParseDouble(nullptr));
}

TEST(TextTest, CaseInsensitiveNames) {
  EXPECT_EQ(0, text::CompareNoCase("Folio.CAT", "folio.cat"));
  EXPECT_LT(text::CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(text::CompareNoCase("abcd", "ABC"), 0);
  EXPECT_LT(text::CompareNoCase("", "a"), 0);
  EXPECT_TRUE(text::EqualsNoCase("KAP", "kap"));
  EXPECT_FALSE(text::EqualsNoCase("kap", "kapx"));
  // These are the two cases of an accented e in UTF-8; they stay different.
  EXPECT_FALSE(text::EqualsNoCase("\xC3\xA9", "\xC3\x89"));  // only ASCII folds
  EXPECT_EQ("ABC.TIF1", text::ToUpper("abc.Tif1"));
  EXPECT_EQ("abc.tif1", text::ToLower("ABC.tIF1"));
  EXPECT_EQ("C:/Charts/x", text::NormalizeSeparators("C:\\Charts/x"));
}

TEST(TextTest, FindsFilesWithoutRegardToCase) {
  const std::string root = testenv::MakeDir("nocase");
  std::filesystem::create_directories(root + "CHARTS/Sub");
  // The names on disk mix upper and lower case, and the results below must carry this spelling,
  // not that of the request.
  std::ofstream(root + "CHARTS/Folio.CAT") << "x";
  std::ofstream(root + "CHARTS/Sub/a.kap") << "x";

  EXPECT_EQ(root + "CHARTS/Folio.CAT", text::FindFileNoCase(root, "charts/folio.cat"));
  EXPECT_EQ(root + "CHARTS/Folio.CAT", text::FindFileNoCase(root, "Charts\\FOLIO.cat"));
  // The folder is passed without its final slash here, and the result must still have one between
  // folder and name.
  EXPECT_EQ(root + "CHARTS", text::FindFileNoCase(root.substr(0, root.size() - 1), "charts"));
  EXPECT_EQ("", text::FindFileNoCase(root, "charts/missing.cat"));
  EXPECT_EQ("", text::FindFileNoCase(root, ""));

  EXPECT_EQ(root + "CHARTS/Sub/a.kap", text::ResolvePathNoCase(root + "charts/sub/A.KAP"));
  EXPECT_EQ(root + "CHARTS/Sub/", text::ResolvePathNoCase(root + "charts\\SUB\\"));
  // Without a match the path comes back as asked, with only its separators changed; even "charts"
  // keeps its case. FindFileNoCase returns an empty text instead.
  EXPECT_EQ(root + "charts/none/a.kap", text::ResolvePathNoCase(root + "charts\\none\\a.kap"));
}

}  // namespace
