#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/TextHelpers.h"

namespace {

std::string ReadAll(CRingBuffer& ring, char delimiter, unsigned max = 0) {
  std::vector<char> dest(ring.GetSize() + 1);
  unsigned n = ring.Read(dest.data(), delimiter, max);
  return std::string(dest.data(), n);
}

}  // namespace

TEST(RingBuffer, DelimitedReadsWaitForTheDelimiter) {
  CRingBuffer ring;
  ASSERT_TRUE(ring.Allocate());
  EXPECT_EQ(ring.GetSize(), 4096u);
  ring.Write("ABC\nD");
  EXPECT_EQ(ReadAll(ring, '\n'), "ABC\n");
  EXPECT_EQ(ReadAll(ring, '\n'), "");  // the D waits for its line feed
  EXPECT_EQ(ring.GetCount(), 1u);
  ring.Write("E\n");
  EXPECT_EQ(ReadAll(ring, '\n'), "DE\n");
  EXPECT_EQ(ring.GetCount(), 0u);
}

TEST(RingBuffer, LoneByteIsKeptUntilRead) {
  CRingBuffer ring;
  ring.Allocate(16);
  ring.Write("X", 1);
  EXPECT_EQ(ring.GetCount(), 1u);
  ring.Write("Y", 1);  // must not land on top of the X
  EXPECT_EQ(ring.GetCount(), 2u);
  EXPECT_EQ(ReadAll(ring, 0), "XY");
  ring.Write("Z", 1);
  EXPECT_EQ(ReadAll(ring, 0), "Z");
  EXPECT_EQ(ReadAll(ring, 0), "");
}

TEST(RingBuffer, LongLineGivesItsTailAndIsConsumedWhole) {
  CRingBuffer ring;
  ring.Allocate(64);
  ring.Write("0123456789ABCD\nnext\n");
  char dest[65];
  EXPECT_EQ(ring.Read(dest, '\n', 10), 10u);
  EXPECT_STREQ(dest, "56789ABCD\n");              // the last 10 of the 15 bytes
  EXPECT_EQ(ring.Read(dest, '\n', 0, true), 5u);  // peek consumes nothing
  EXPECT_STREQ(dest, "next\n");
  EXPECT_EQ(ring.GetCount(), 5u);
  EXPECT_EQ(ring.Read(dest, 0, 3), 3u);
  EXPECT_STREQ(dest, "nex");
  EXPECT_EQ(ring.Read(dest, 0), 2u);
  EXPECT_STREQ(dest, "t\n");
}

TEST(RingBuffer, OversizedWriteKeepsTheFirstSizeBytes) {
  CRingBuffer ring;
  ring.Allocate();
  std::string big(5000, 'a');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  ring.Write(big.data(), static_cast<unsigned>(big.size()));
  EXPECT_EQ(ring.GetCount(), 4096u);
  std::vector<char> dest(4097);
  EXPECT_EQ(ring.Peek(dest.data()), 4096u);
  EXPECT_EQ(std::string(dest.data(), 4096), big.substr(0, 4096));
}

TEST(RingBuffer, WrapsAndOverwritesTheOldestBytes) {
  CRingBuffer ring;
  ring.Allocate(8);
  ring.Write("abcdef");
  EXPECT_EQ(ReadAll(ring, 0, 4), "abcd");
  ring.Write("ghijk");  // wraps: unread efghijk
  unsigned endPart = 99;
  EXPECT_EQ(ring.GetCount(&endPart), 7u);
  EXPECT_EQ(endPart, 4u);  // e f g h up to the end of the storage
  ring.Write("XYZ");       // overwrites e and f
  EXPECT_EQ(ring.GetCount(), 8u);
  EXPECT_EQ(ReadAll(ring, 0), "ghijkXYZ");
  // Delimiter search across the wrap, with a zero byte among the data.
  ring.Write("abcde");
  EXPECT_EQ(ReadAll(ring, 0, 4), "abcd");
  ring.Write(
      "12\0"
      "4\n",
      5);
  char dest[9];
  EXPECT_EQ(ring.Read(dest, '\n'), 6u);
  EXPECT_EQ(std::memcmp(dest,
                        "e12\0"
                        "4\n",
                        6),
            0);
  EXPECT_EQ(ring.GetCount(), 0u);
}

TEST(RingBuffer, WithoutStorageNothingHappens) {
  CRingBuffer ring;
  ring.Write("abc");
  char dest[4] = "zz";
  EXPECT_EQ(ring.Read(dest, 0), 0u);
  EXPECT_EQ(dest[0], 0);
  EXPECT_EQ(ring.GetCount(), 0u);
  ring.Allocate(4);
  ring.Write("abc");
  ring.Free();
  EXPECT_EQ(ring.GetCount(), 0u);
}

TEST(HexText, RoundTripAndRejection) {
  const uint8_t bytes[2] = {0x01, 0xFF};
  EXPECT_EQ(BinaryToHexText(bytes, 2), "01FF00");
  EXPECT_EQ(BinaryToHexText(nullptr, 0), "00");
  uint8_t out[3] = {0xAA, 0xAA, 0xAA};
  EXPECT_EQ(HexTextToBinary("01FF00", out, 2), 2);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(HexTextToBinary("01ff00", out, 2), 2);  // lower case digits too
  struct Bad {
    const char* text;
    unsigned expected;
  } bad[] = {
      {"01FF00", 3},  // wrong count
      {"01FF01", 2},  // wrong check byte
      {"01FE00", 2},  // changed data
      {"01FF0", 2},   // odd length
      {"", 0},        // nothing at all
  };
  for (const Bad& b : bad) {
    uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(HexTextToBinary(b.text, buf, b.expected), 0) << b.text;
    EXPECT_EQ(buf[0], 0xAA) << b.text;  // untouched
  }
  EXPECT_EQ(HexTextToBinary("00", out, 0), 0);  // an empty block decodes to 0 bytes
  // Every byte value round-trips.
  uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  uint8_t back[256] = {};
  EXPECT_EQ(HexTextToBinary(BinaryToHexText(all, 256), back, 256), 256);
  EXPECT_EQ(std::memcmp(all, back, 256), 0);
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('c'), 12);
  EXPECT_EQ(HexDigitValue('G'), 0);
}

TEST(RichText, EscapingAndStripping) {
  struct Case {
    std::string in, out;
  };
  const Case backslashes[] = {
      {"a\\b", "a\\b"},        // followed by a letter: kept
      {"a\\1", "a\\\\1"},      // followed by a digit: doubled
      {"end\\", "end\\\\"},    // at the end: doubled
      {"a\\\\1", "a\\\\\\1"},  // the second one is judged by its own next character
      {"\\{\\}\\~\\_", "\\{\\}\\~\\_"},
  };
  for (const Case& c : backslashes) EXPECT_EQ(RtfEscapeBackslashes(c.in), c.out) << c.in;
  EXPECT_EQ(RtfEscapeBraces("a}1 b} c}"), "a\\}1 b} c\\}");
  EXPECT_EQ(RtfToPlainText("{\\b Bold} and {\\i {\\cf2 red}}"), "Bold and red");
  EXPECT_EQ(RtfToPlainText("keep \\{ this \\}"), "keep \\{ this \\}");
  EXPECT_EQ(BracketToDegreeSign("12[ 30'"), "12\xC2\xB0 30'");
}

TEST(ChartNames, NumbersAndFileNames) {
  EXPECT_EQ(FileNameToChartNumber("/charts/folio/1234+5-a_b.tif"), "1234.5 A B");
  EXPECT_EQ(FileNameToChartNumber("C:\\Charts\\1234+5-A_B.TIF"), "1234.5 A B");
  EXPECT_EQ(ChartNumberToFileName("1234.5 a"), "1234+5_A");
  EXPECT_EQ(GetChartBaseNumber("1234.5 A"), "1234.5");
  EXPECT_EQ(GetChartBaseNumber("1234"), "1234");
  EXPECT_EQ(GetChartBaseNumber(" 1234"), "");
  EXPECT_EQ(ChartBaseNumberToFileName("1234.5 A"), "1234+5");
}

// File names made from chart numbers lie flat in their folder (no
// separator survives) and distinct numbers give distinct names; ordinary
// numbers keep the designed names.
TEST(ChartNames, FileNamesAreFlatAndDistinct) {
  EXPECT_EQ(ChartNumberToFileName("NZ 5321.1"), "NZ_5321+1");
  EXPECT_EQ(ChartNumberToFileName("5011-2 B"), "5011-2_B");
  const std::vector<std::string> numbers = {"/",     "\\",      "//", "/\\", "A/B", "A\\B",
                                            "A%2FB", "A%2F%42", "%",  "%25", "1.2", "1+2",
                                            "A B",   "A_B",     "..", "+",   "_",   "A/B 1"};
  std::set<std::string> names;
  for (const std::string& n : numbers) {
    std::string name = ChartNumberToFileName(n);
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << n;
    EXPECT_FALSE(name.empty()) << n;
    EXPECT_NE(name, "..") << n;
    names.insert(name);
    EXPECT_EQ(ChartBaseNumberToFileName(n).find_first_of("/\\"), std::string::npos) << n;
  }
  EXPECT_EQ(names.size(), numbers.size());
  // Letter case is not told apart, as the file systems the charts come from
  // do not: numbers differing only in case name one file.
  EXPECT_EQ(ChartNumberToFileName("a/b"), ChartNumberToFileName("A/B"));
}

// Chart numbers and record texts that are text, and those that are binary
// values read as text.
TEST(ChartNames, OnlyTextNamesAChart) {
  struct Case {
    std::string number;
    bool name;
  } cases[] = {
      {"1234 1", true},
      {"NZ 5321.1", true},
      {"A/B", true},  // written flat by ChartNumberToFileName
      {"\xC3\x89"
       "cr\xC3\xA9hou",
       true},                        // UTF-8 letters
      {"\xCE\x91\xCE\x92 7", true},  // beyond Windows-1252
      {"", false},
      {"   ", false},
      {"12\t34", false},
      {"12\x7F", false},
      {"{\x14\xC2\xAEG\xC3\xA1z\xC3\xAC?1234 1", false},  // the bytes of 0.89, then text
      {"12\xC2\x81", false},                              // a C1 control character
      {"12\xEF\xBF\xBD", false},                          // the replacement character
      {"\xFF\xFE"
       "12",
       false},                  // not UTF-8
      {"12\xC3", false},        // cut short
      {"\xC0\xAF", false},      // overlong '/'
      {"\xED\xA0\x80", false},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(IsChartNumberName(c.number), c.name) << c.number;

  EXPECT_TRUE(
      IsWindowsText("Baie de Saint-Malo \x96 \xC9"
                    "cr\xE9hou \x80\x9F\xFF"));
  EXPECT_TRUE(IsWindowsText(""));
  for (const char* bytes : {"a\x01", "a\x1F", "a\x7F", "a\x81", "a\x8D", "a\x8F", "a\x90", "a\x9D"})
    EXPECT_FALSE(IsWindowsText(bytes)) << bytes;
}

TEST(Paths, Splitting) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* title;
    const char* extension;
    const char* folder;
  } cases[] = {
      {"/data/charts/chart.tif", "chart.tif", "chart", "tif", "/data/charts"},
      {"C:\\Data\\chart.tar.gz", "chart.tar.gz", "chart.tar", "gz", "C:\\Data"},
      {"/data/v1.2/readme", "readme", "readme", "", "/data/v1.2"},
      {"name", "name", "name", "", "name"},
      {"/name.txt", "name.txt", "name", "txt", "/name.txt"},
      {".profile", ".profile", ".profile", "profile", ".profile"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(GetPathTitle(c.path), c.title) << c.path;
    EXPECT_EQ(GetPathExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetPathFolder(c.path), c.folder) << c.path;
  }
  // The extension search of StripFileExtension runs over the whole path.
  EXPECT_EQ(StripFileExtension("/data/v1.2/readme"), "/data/v1");
  EXPECT_EQ(AddTrailingBackslash("/data"), "/data/");
  EXPECT_EQ(AddTrailingBackslash("/data/"), "/data/");
  EXPECT_EQ(AddTrailingBackslash("C:\\Data\\"), "C:\\Data\\");
  EXPECT_EQ(AddTrailingBackslash(""), "/");
}

TEST(Lines, Counting) {
  EXPECT_EQ(CountLines(""), 0);
  EXPECT_EQ(CountLines("one"), 1);
  EXPECT_EQ(CountLines("one\ntwo"), 2);
  EXPECT_EQ(CountLines("one\n"), 1);
  EXPECT_EQ(CountLines("\n\n"), 2);
}
