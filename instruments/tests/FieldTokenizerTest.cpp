#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instruments/FieldTokenizer.h"
#include "instruments/Oruk.h"

namespace {

std::vector<std::string> ReadAll(CFieldTokenizer& t, int n) {
  std::vector<std::string> fields;
  for (int i = 0; i < n; ++i) fields.push_back(t.GetNextField());
  return fields;
}

TEST(FieldTokenizer, SplitsFieldsAndSetsEndFlagOnlyPastTheEnd) {
  CFieldTokenizer t;
  t.SetLine("a,b,");
  EXPECT_EQ(t.GetNextField(), "a");
  EXPECT_EQ(t.GetNextField(), "b");
  EXPECT_FALSE(t.IsEnd());
  EXPECT_EQ(t.GetNextField(), "");
  EXPECT_TRUE(t.IsEnd());

  // A GLL without data: six empty fields after the identifier, then the end.
  t.SetLine("$GPGLL,,,,,,*50\r\n");
  EXPECT_TRUE(t.IsChecksumValid());
  EXPECT_FALSE(t.IsEnd());
  EXPECT_EQ(t.GetNextField(), "$GPGLL");
  EXPECT_EQ(ReadAll(t, 5), std::vector<std::string>(5, ""));
  EXPECT_FALSE(t.IsEnd());
  t.GetNextField();
  EXPECT_TRUE(t.IsEnd());

  // Blanks before a comma stay with the field; leading blanks go.
  t.SetLine("  x  ,y");
  EXPECT_EQ(t.GetNextField(), "x  ");
  EXPECT_EQ(t.GetNextField(), "y");
}

TEST(FieldTokenizer, ChecksumSuffixIsStrippedAndJudged) {
  struct Case {
    const char* line;
    int valid;
    const char* remaining;
  } cases[] = {
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n", 1, "$GPGLL,4916.45,N,12311.12,W,225444,A,"},
      // Hexadecimal digits of either case, as other readers take them.
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0d", 1, "$SDDBT,7.8,f,2.4,M,1.3,F"},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0E", 0, "$SDDBT,7.8,f,2.4,M,1.3,F"},
      // No '*': unchanged, not valid.
      {"$SDDBT,7.8,f,2.4,M,1.3,F\r\n", 0, "$SDDBT,7.8,f,2.4,M,1.3,F"},
      // A blank after the checksum hides it.
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D ", 0, "$SDDBT,7.8,f,2.4,M,1.3,F*0D "},
      // Not a sentence: the checksum form only counts after '$'.
      {"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26", 0,
       "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26"},
  };
  for (const Case& c : cases) {
    CFieldTokenizer t;
    t.SetLine(c.line);
    EXPECT_EQ(t.IsChecksumValid() ? 1 : 0, c.valid) << c.line;
    EXPECT_EQ(t.GetText(), c.remaining) << c.line;
  }
  CFieldTokenizer t;
  t.SetLine("$SDDBT,7.8,f,2.4,M,1.3,F*0D ");
  t.SkipFields(6);
  EXPECT_EQ(t.GetNextField(), "F*0D");
}

TEST(FieldTokenizer, NumericReaderPassesOverEmptyFields) {
  CFieldTokenizer t;
  t.SetLine(",,7,9");
  EXPECT_EQ(t.GetInt(), 7);
  EXPECT_EQ(t.GetInt(), 9);
  EXPECT_EQ(t.GetInt(), 0);
  EXPECT_TRUE(t.IsEnd());

  t.SetLine("x-12.5,abc3e,");
  EXPECT_DOUBLE_EQ(t.GetDouble(), -12.5);
  EXPECT_DOUBLE_EQ(t.GetDouble(), 3.0);

  t.SetLine(",Q,,");
  EXPECT_EQ(t.GetChar(), static_cast<char>(127));
  EXPECT_EQ(t.GetChar(), 'Q');
  EXPECT_EQ(t.GetChar(), static_cast<char>(127));
}

TEST(FieldTokenizer, QuotedFieldsAndPeek) {
  CFieldTokenizer t;
  t.SetLine("\"a,b\",c");
  EXPECT_EQ(t.PeekField(), "a,b");
  EXPECT_EQ(t.GetNextField(), "a");
  EXPECT_EQ(t.GetNextField(), "b\"");
  EXPECT_EQ(t.GetNextField(), "c");

  t.SetLine(",next,other");
  EXPECT_EQ(t.PeekField(), "next");
  EXPECT_EQ(t.GetText(), ",next,other");
  EXPECT_FALSE(t.IsEnd());
  t.SetLine("");
  EXPECT_EQ(t.PeekField(), "");
  EXPECT_FALSE(t.IsEnd());
}

TEST(FieldTokenizer, KeywordsAndNextFieldTest) {
  const char* table[] = {"AB", "ABC", "X", nullptr};
  CFieldTokenizer t;
  t.SetLine("ABCD,X1, Z");
  EXPECT_EQ(t.GetKeywordIndex(table, 0), 1);
  EXPECT_EQ(t.GetKeywordIndex(table, 1), 1);
  EXPECT_EQ(t.GetKeywordIndex(table, 1), 2);
  EXPECT_EQ(t.GetKeywordIndex(table, 1), -1);
  t.SetLine(" Z1,Y");
  EXPECT_TRUE(t.IsNextField('Z'));
  EXPECT_FALSE(t.IsNextField('Z'));
  EXPECT_FALSE(t.IsNextField('Z'));
}

TEST(SentenceChecksum, ComputeTestAndAppend) {
  EXPECT_EQ(
      COruk::OrukCheckSum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"),
      0x47u);
  EXPECT_EQ(COruk::OrukCheckSum("$SDDBT,7.8,f,2.4,M,1.3,F"), 0x0Du);
  // Without '*' the line end takes part, as for a sentence being built.
  EXPECT_EQ(COruk::OrukCheckSum("$SDDBT,7.8,f,2.4,M,1.3,F\r\n"), 0x0Du ^ '\r' ^ '\n');
  EXPECT_EQ(COruk::OrukCheckSum("$*00"), 0u);
  EXPECT_EQ(COruk::OrukCheckSum("!AIVDM,1,1,,A,1,0*26"), 0u);
  EXPECT_EQ(COruk::OrukCheckSum(nullptr), 0u);

  // The checksum: two hexadecimal digits of either case, then only the line
  // end. No checksum, one digit, anything after it (a blank, the next
  // sentence run on when a line end was lost) is refused.
  struct Check {
    const char* line;
    unsigned result;
  } checks[] = {
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D\r\n", 1},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D\n", 1},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D", 1},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0d", 1},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F\r\n", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D ", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0Dx", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0D$SDDPT,2.4,0.5*54", 0},
      {"$SDDBT,7.8,f,2.4,M,1.3,F*0G", 0},
  };
  for (const Check& c : checks) EXPECT_EQ(COruk::OrukCheck(c.line), c.result) << c.line;
  EXPECT_EQ(COruk::OrukCheck("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26"), 0u);
  EXPECT_EQ(COruk::OrukCheck(nullptr), 0u);

  std::string s = "$SDDBT,7.8,f,2.4,M,1.3,F";
  COruk::AddCheckSum(s);
  EXPECT_EQ(s, "$SDDBT,7.8,f,2.4,M,1.3,F*0D\r\n");
  EXPECT_EQ(COruk::OrukCheck(s.c_str()), 1u);
  // A sentence whose checksum is 0 still carries it.
  s = "$AA";
  COruk::AddCheckSum(s);
  EXPECT_EQ(s, "$AA*00\r\n");
  EXPECT_EQ(COruk::OrukCheck(s.c_str()), 1u);

  char suffix[8];
  FormatChecksumSuffix(0x3c, suffix);
  EXPECT_STREQ(suffix, "*3C\r\n");
  EXPECT_EQ(SentenceXor("$AB"), 'A' ^ 'B');
}

TEST(NextDelimitedField, SplitsOnEitherDelimiterAndDropsTheTail) {
  char text[] = "a,b";
  char* cursor = text;
  char out[16];
  EXPECT_EQ(NextDelimitedField(&cursor, out, ',', '\r'), 1);
  EXPECT_STREQ(out, "a");
  EXPECT_EQ(NextDelimitedField(&cursor, out, ',', '\r'), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(*cursor, '\0');

  char text2[] = "a,b\r";
  cursor = text2;
  EXPECT_EQ(NextDelimitedField(&cursor, out, ',', '\r'), 1);
  EXPECT_EQ(NextDelimitedField(&cursor, out, ',', '\r'), 1);
  EXPECT_STREQ(out, "b");

  char text3[] = ",long field,x";
  cursor = text3;
  EXPECT_EQ(NextDelimitedField(&cursor, out, ',', '*'), 0);
  char small[5];
  EXPECT_EQ(NextDelimitedField(&cursor, small, ',', '*', sizeof small), 4);
  EXPECT_STREQ(small, "long");
  EXPECT_STREQ(cursor, "x");
}

}  // namespace
