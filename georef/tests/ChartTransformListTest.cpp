// The transform list file: round trip, comments, quoted fields, malformed
// lines, folio codes and numbers.
#include <gtest/gtest.h>

#include <string>

#include "georef/ChartTransformList.h"
#include "testsupport/TestEnv.h"

namespace {

CChartTransform Entry(const std::string& source, std::vector<std::string> folios, int type,
                      int panel, int spare2 = 0, int spare3 = 0) {
  return CChartTransform(source, "/s/Working/w.GTIFF", "/s/Committed/w.GTIFF", "/s/Published",
                         folios, type, 0, panel, spare2, spare3);
}

void ExpectSame(const CChartTransform& a, const CChartTransform& b) {
  EXPECT_EQ(a.m_source, b.m_source);
  EXPECT_EQ(a.m_working, b.m_working);
  EXPECT_EQ(a.m_committed, b.m_committed);
  EXPECT_EQ(a.m_published, b.m_published);
  EXPECT_EQ(a.m_folios, b.m_folios);
  EXPECT_EQ(a.m_type, b.m_type);
  EXPECT_EQ(a.m_panel, b.m_panel);
  EXPECT_EQ(a.m_spare2, b.m_spare2);
  EXPECT_EQ(a.m_spare3, b.m_spare3);
}

}  // namespace

TEST(ChartTransformList, SavedListLoadsBackTheSameEntries) {
  std::string path = testenv::MakeDir("list") + "Chart Transformations.dat";
  CChartTransformList list;
  list.SetPath(path);
  list.Add(Entry("/s/Originals/0002.TIF", {"R1", "TIDE"}, TRANSFORM_STAVELL_GEOREF, 0));
  list.Add(Entry("/s/Originals/a,b \"q\".TIF", {}, TRANSFORM_COPY, 3, 7, 9));
  list.Add(Entry("/s/Originals/Ærø.TIF", {"REST"}, TRANSFORM_NONE, 0));
  list.Add(Entry("/s/Originals/x.TIF", {"USER"}, TRANSFORM_BRENMOOR_GEOREF, 12));
  ASSERT_TRUE(list.Save());

  std::string bytes = testenv::ReadFileBytes(path);
  EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1),
            "/s/Originals/0002.TIF,/s/Working/w.GTIFF,/s/Committed/w.GTIFF,/s/Published,"
            "R1 TIDE ,StavellGeoRef,0,0,0,\r\n");
  EXPECT_NE(bytes.find("\"/s/Originals/a,b \"\"q\"\".TIF\","), std::string::npos);
  EXPECT_NE(bytes.find("/s/Originals/\xC6r\xF8.TIF,"), std::string::npos);  // Windows-1252

  CChartTransformList back;
  back.SetPath(path);
  ASSERT_EQ(back.Load(), 4);
  for (int i = 0; i < 4; ++i) ExpectSame(back[i], list[i]);
}

TEST(ChartTransformList, ReaderSkipsCommentsAndMalformedLines) {
  std::string path = testenv::MakeDir("list") + "l.dat";
  testenv::WriteFileBytes(path,
                          "# a comment,with,fields,,,Copy,1,\n"
                          "s1,w1,c1,p1, A  B ,Copy,12x,,3\r\n"  // codes, numbers, no trailing comma
                          "s2,w2,c2,,A ,Copy,0,0,0,\n"          // empty published folder
                          "s3,w3,c3,p3,A ,copy,0,0,0,\n"        // keyword in other case
                          "\n"
                          "  s4 ,w4,c4,p4,,  None  ,-5,0,0,\n"
                          "s5,w5,c5,p5\n");  // no keyword
  CChartTransformList list;
  list.SetPath(path);
  ASSERT_EQ(list.Load(), 2);
  EXPECT_EQ(list[0].m_source, "s1");
  EXPECT_EQ(list[0].m_folios, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list[0].m_type, TRANSFORM_COPY);
  EXPECT_EQ(list[0].m_panel, 12);
  EXPECT_EQ(list[0].m_spare2, 0);
  EXPECT_EQ(list[0].m_spare3, 3);
  EXPECT_EQ(list[1].m_source, "s4 ");  // leading blanks only are skipped
  EXPECT_TRUE(list[1].m_folios.empty());
  EXPECT_EQ(list[1].m_type, TRANSFORM_NONE);
  EXPECT_EQ(list[1].m_panel, 0);

  EXPECT_EQ(list.FindBySource("S1"), &list[0]);
  EXPECT_EQ(list.FindByWorking("W4"), &list[1]);
  EXPECT_EQ(list.FindBySource("w1"), nullptr);
}

// Fields that would read back as something else unless written with care.
TEST(ChartTransformList, AwkwardFieldsAndLargeNumbersReadBackAsWritten) {
  std::string path = testenv::MakeDir("list") + "l.dat";
  CChartTransformList list;
  list.SetPath(path);
  list.Add(Entry("#0001.TIF", {"A"}, TRANSFORM_COPY, 0));  // would read as a comment
  list.Add(Entry("\t/s/Originals/tab.TIF", {}, TRANSFORM_COPY, 1));
  list.Add(Entry(" /s/lead and trail /", {}, TRANSFORM_COPY, 2));
  list.Add(Entry("/s/Originals/big.TIF", {}, TRANSFORM_COPY, 2147483647, 1234567890, 999999999));
  list[1].m_working = "/s/Working/#hash.GTIFF\t";
  ASSERT_TRUE(list.Save());
  CChartTransformList back;
  back.SetPath(path);
  ASSERT_EQ(back.Load(), 4);
  for (int i = 0; i < 4; ++i) ExpectSame(back[i], list[i]);

  // A number beyond 32 bits is not taken as some other number: its line is
  // refused, the others stay.
  testenv::WriteFileBytes(path,
                          "s1,w1,c1,p1,,Copy,9999999999,0,0,\n"
                          "s2,w2,c2,p2,,Copy,0,2147483648,0,\n"
                          "s3,w3,c3,p3,,Copy,0,0,4294967297,\n"
                          "s4,w4,c4,p4,,Copy,0000000000042,0,0,\n");
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back[0].m_source, "s4");
  EXPECT_EQ(back[0].m_panel, 42);
}

TEST(ChartTransformList, EmptyListsAndMissingFiles) {
  std::string dir = testenv::MakeDir("list");
  CChartTransformList list;
  list.SetPath(dir + "missing.dat");
  EXPECT_EQ(list.Load(), 0);
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(testenv::ReadFileBytes(dir + "missing.dat"), "");

  list.Add(Entry("s", {}, TRANSFORM_COPY, 0));
  list.SetPath(dir + "other.dat");  // a new path empties the list
  EXPECT_EQ(list.GetSize(), 0);

  // A list whose folder cannot be written reports it.
  list.SetPath(dir + "no/such/folder/l.dat");
  list.Add(Entry("s", {}, TRANSFORM_COPY, 0));
  std::string error;
  EXPECT_FALSE(list.Save(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_STREQ(GetTransformKeyword(7), "None");
  EXPECT_STREQ(GetTransformDisplayName(2), "Stavell GeoRef");
}
