// "Folio.CAT": byte layout, CRC trailer, order, folio name and year, vertex
// files and look-ups.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ChartCatalogue.h"
#include "testsupport/TestEnv.h"

namespace {

// Checks the catalogue from both sides of its file: some tests let the class write and then
// compare or reopen the result, others compose the bytes here and let the class read them. The
// helpers build those bytes without the catalogue's own formatter, so a formatting error cannot
// cancel itself out. This one appends zlib's CRC-32 of the body, lowest byte first. The trailer
// covers everything before it, so a test must finish changing the body before it calls this.
std::string WithTrailer(std::string body) {
  uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  for (int i = 0; i < 4; ++i) body += char(uint8_t(crc >> (8 * i)));
  return body;
}

// A line composed independently with the designed format.
std::string Line(const char* number, const char* name, const char* area, const char* folio,
                 const char* edition, const char* print, int datum, int depth, unsigned scale,
                 const char* membership) {
  // The widths add up to 328 characters, and the three line-end bytes make 331. Here they are only
  // minimum widths: a longer value would shift the fields after it, so callers pass values that
  // fit.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%-*s%-*s%-*s%-*s%-*s%-*s%-*d%-*d%*u%-*s", 32, number, 128, name,
                128, area, 8, folio, 8, edition, 8, print, 1, datum, 1, depth, 8, scale, 6,
                membership);
  return std::string(buf) + "\v\r\n";
}

// Builds an entry with dates in the slashed form used in memory; the file holds them without
// slashes. Datum, depth unit and outline keep the entry's own defaults, and the byte comparison
// below expects 1 for both codes.
CGTIFFChartCatalogueEntry ChartCatalogueEntry(const std::string& number, unsigned scale = 50000,
                                              const std::string& membership = "M4",
                                              const std::string& folioDate = "01/04/2009") {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_name = "Chart " + number;
  e.m_area = "Area";
  e.m_folioDate = folioDate;
  e.m_editionDate = "15/06/2008";
  e.m_printDate = "02/01/2010";
  e.m_scale = scale;
  e.m_folioMembership = membership;
  return e;
}

class ChartCatalogue : public ::testing::Test {
 protected:
  // The running test's name becomes its folder name, so tests do not find each other's catalogues.
  // Paths are joined by plain appending, which needs the folder text to end in a separator.
  void SetUp() override {
    folder = testenv::MakeDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    path = folder + "Folio.CAT";
  }
  std::string folder, path;
};

}  // namespace

TEST_F(ChartCatalogue, WritesTheDesignedBytesAndReadsThemBack) {
  {
    // The inner block ends this object before the file is examined, so the values checked further
    // down come from the bytes on disk and not from memory.
    CGTIFFChartCatalogue cat(path, true);
    cat.SetFolioName("M4");
    CGTIFFChartCatalogueEntry e = ChartCatalogueEntry("1234 A");
    e.m_name = "Baie de la Seine \xC3\xA9";  // é: one byte in the file
    // Inserted after "1234 A" but expected before it in the file: entries are kept sorted by
    // number, which is also why "1234 A" is read back at index 1.
    cat.InsertEntry(e, false);
    cat.InsertEntry(ChartCatalogueEntry("0017", 7500, "M12"), false);
  }
  const std::string expected = WithTrailer(
      "FOLIO:M4\v\r\n" +
      Line("0017", "Chart 0017", "Area", "01042009", "15062008", "02012010", 1, 1, 7500, "M12") +
      Line("1234 A", "Baie de la Seine \xE9", "Area", "01042009", "15062008", "02012010", 1, 1,
           50000, "M4"));
  const std::string bytes = testenv::ReadFileBytes(path);
  EXPECT_EQ(bytes, expected);
  // 50000 has five digits, so three spaces fill the field of eight, and the membership follows
  // with no gap.
  EXPECT_NE(bytes.find("   50000M4"), std::string::npos);  // scale right-aligned in 8

  CGTIFFChartCatalogue cat(path, false);
  EXPECT_TRUE(cat.IsCRCValid());
  EXPECT_TRUE(cat.IsUsable());
  EXPECT_EQ(cat.GetFolioName(), "M4");
  EXPECT_EQ(cat.GetFolioYear(), 2009);
  ASSERT_EQ(cat.GetEntryCount(), 2);
  CGTIFFChartCatalogueEntry e = cat.GetEntry(1);
  EXPECT_EQ(e.m_number, "1234 A");
  EXPECT_EQ(e.m_name, "Baie de la Seine \xC3\xA9");
  EXPECT_EQ(e.m_folioDate, "01/04/2009");
  EXPECT_EQ(e.m_printDate, "02/01/2010");
  EXPECT_EQ(e.m_datum, 1);
  EXPECT_EQ(e.m_scale, 50000u);
  EXPECT_EQ(e.m_folioMembership, "M4");
}

TEST_F(ChartCatalogue, CorruptedByteIsDetectedButStillRead) {
  { CGTIFFChartCatalogue(path, true).InsertEntry(ChartCatalogueEntry("A"), false); }
  std::string bytes = testenv::ReadFileBytes(path);
  // Without a folio name the entry line starts at byte 0, so byte 40 lies in the name field, which
  // begins at 32. "Chart A" ends at 38, so this turns a padding space into "!" and leaves the
  // number intact.
  bytes[40] ^= 0x01;
  testenv::WriteFileBytes(path, bytes);
  CGTIFFChartCatalogue cat(path, false);
  EXPECT_FALSE(cat.IsCRCValid());
  // A wrong checksum makes the catalogue unusable but does not discard its entries, so a caller
  // has to ask IsUsable and cannot judge by the entry count.
  EXPECT_FALSE(cat.IsUsable());
  EXPECT_EQ(cat.GetEntryCount(), 1);
}

TEST_F(ChartCatalogue, EmptyCatalogueAndMissingFile) {
  // Opening without the create flag must fail while no file exists, so this check has to run
  // before the next block creates one.
  EXPECT_THROW(CGTIFFChartCatalogue(path, false), UnableToOpenChartCatalogueError);
  { CGTIFFChartCatalogue cat(path, true); }
  EXPECT_EQ(testenv::ReadFileBytes(path), std::string(4, '\0'));  // CRC-32 of nothing
  CGTIFFChartCatalogue cat(path, false);
  EXPECT_EQ(cat.GetEntryCount(), 0);
  EXPECT_TRUE(cat.IsCRCValid());
  // Starts at a value other than 0 to show that the look-up overwrites the caller's variable even
  // when there is no entry to report.
  unsigned scale = 99;
  EXPECT_EQ(cat.GetChartWithHighestValue(&scale), "");
  EXPECT_EQ(scale, 0u);
  // A folder that does not exist cannot be created into.
  try {
    CGTIFFChartCatalogue bad(folder + "no/such/Folio.CAT", true);
    FAIL() << "no exception";
  } catch (const UnableToOpenChartCatalogueError& e) {
    // The exception carries the full path that failed, so a caller can name the file to the user.
    EXPECT_EQ(e.GetPath(), folder + "no/such/Folio.CAT");
  }
}

TEST_F(ChartCatalogue, InsertKeepsOrderReplacesAndWritesEachTime) {
  CGTIFFChartCatalogue cat(path, true);
  std::vector<size_t> sizes;
  for (const char* n : {"B", "A", "C"}) {
    cat.InsertEntry(ChartCatalogueEntry(n), false);
    // The size is taken while the catalogue is still open, which shows that each insertion
    // rewrites the file at once instead of waiting for the destructor.
    sizes.push_back(testenv::ReadFileBytes(path).size());
  }
  // Four bytes of checksum plus 331 for each entry: 335, 666 and 997. No folio line is counted,
  // because no folio name was set.
  EXPECT_EQ(sizes, (std::vector<size_t>{4 + 331, 4 + 2 * 331, 4 + 3 * 331}));
  // Same number with another scale: it must replace the stored entry in its place, so the count
  // stays at 3.
  CGTIFFChartCatalogueEntry a = ChartCatalogueEntry("A", 1000);
  cat.InsertEntry(a, false);
  ASSERT_EQ(cat.GetEntryCount(), 3);
  EXPECT_EQ(cat.GetEntry(0).m_number, "A");
  EXPECT_EQ(cat.GetEntry(0).m_scale, 1000u);
  EXPECT_EQ(cat.GetEntry(1).m_number, "B");
  EXPECT_EQ(cat.GetEntry(2).m_number, "C");
  EXPECT_FALSE(cat.IsModified());

  CGTIFFChartCatalogue again(path, false);
  ASSERT_EQ(again.GetEntryCount(), 3);
  EXPECT_EQ(again.GetEntry(0).m_scale, 1000u);
  EXPECT_TRUE(again.DeleteEntry("B"));
  // The second deletion finds nothing and returns false.
  EXPECT_FALSE(again.DeleteEntry("B"));
  // A separate object reads the file while the other is still open, so the deletion must already
  // have been written.
  EXPECT_EQ(CGTIFFChartCatalogue(path, false).GetEntryCount(), 2);
}

// A value longer than its field is cut; it never shifts the fields after it.
TEST_F(ChartCatalogue, OverlongFieldsAreCutToTheirWidth) {
  // The number has 40 characters for a field of 32, and the scale has nine digits for a field of
  // 8. The datum set below has two digits for a field of one.
  CGTIFFChartCatalogueEntry e = ChartCatalogueEntry(std::string(40, 'N'), 123456789u);
  e.m_name = std::string(200, 'x');
  e.m_datum = 12;
  const std::string line = e.FormatLine();
  // FormatLine returns the 328 characters of the fields without the line end, unlike the Line
  // helper above.
  ASSERT_EQ(line.size(), 328u);
  EXPECT_EQ(line.substr(0, 32), std::string(32, 'N'));
  // 288 is 32 + 128 + 128, the start of the folio date. Finding it there shows that the cut
  // number, name and area moved nothing.
  EXPECT_EQ(line.substr(288, 8), "01042009");
  EXPECT_EQ(line.substr(322, 2), "M4");
  { CGTIFFChartCatalogue(path, true).InsertEntry(e, false); }
  CGTIFFChartCatalogue cat(path, false);
  ASSERT_EQ(cat.GetEntryCount(), 1);
  EXPECT_EQ(cat.GetEntry(0).m_folioMembership, "M4");
  EXPECT_EQ(cat.GetEntry(0).m_editionDate, "15/06/2008");
}

TEST_F(ChartCatalogue, FolioNameAndYear) {
  // No folio line: the first single-bit membership names the folio.
  testenv::WriteFileBytes(path, WithTrailer(Line("1", "", "", "01012001", "", "", 1, 1, 1, "M3") +
                                            Line("2", "", "", "01012002", "", "", 1, 1, 1, "M4") +
                                            Line("3", "", "", "01012003", "", "", 1, 1, 1, "M6")));
  {
    CGTIFFChartCatalogue cat(path, false);
    EXPECT_EQ(cat.GetFolioName(), "M4");
    EXPECT_EQ(cat.GetFolioYear(), 2002);
    EXPECT_TRUE(cat.IsCRCValid());
  }
  // A folio line: the year comes from the first entry, whatever its membership.
  testenv::WriteFileBytes(path, WithTrailer("FOLIO:Channel\v\r\n" +
                                            Line("1", "", "", "01011999", "", "", 1, 1, 1, "M3") +
                                            Line("2", "", "", "01012002", "", "", 1, 1, 1, "M4")));
  CGTIFFChartCatalogue cat(path, false);
  EXPECT_EQ(cat.GetFolioName(), "Channel");
  EXPECT_EQ(cat.GetFolioYear(), 1999);
}

TEST_F(ChartCatalogue, LookupsAndVertexes) {
  // Vertex files go into a folder named after the part of the number before the space, and
  // inserting does not create it, so the folders must exist first.
  std::filesystem::create_directories(folder + "1234");
  std::filesystem::create_directories(folder + "99");
  {
    CGTIFFChartCatalogue cat(path, true);
    CGTIFFChartCatalogueEntry square = ChartCatalogueEntry("1234 A", 75000, "M2");
    square.m_vertexes = {
        {0, 0, 0.0, 0.0}, {100, 0, 1.0, 0.0}, {100, 100, 1.0, 1.0}, {0, 100, 0.0, 1.0}};
    // A two-point outline from (0,0) to (2,2). It passes through both points searched below, yet
    // it encloses no area and must never be found.
    CGTIFFChartCatalogueEntry line = ChartCatalogueEntry("99", 200000);
    line.m_vertexes = {{0, 0, 0.0, 0.0}, {1, 1, 2.0, 2.0}};
    cat.InsertEntry(square, false);
    cat.InsertEntry(line, false);
    cat.InsertEntry(ChartCatalogueEntry("5"), false);  // no folder: its vertex file is not written
  }
  // Each vertex takes 24 bytes: two 4-byte integers and two 8-byte doubles. The space in the
  // number becomes "_" in the file name.
  EXPECT_EQ(std::filesystem::file_size(folder + "1234/1234_A.VTX"), 4u * 24);
  EXPECT_FALSE(std::filesystem::exists(folder + "5"));

  CGTIFFChartCatalogue cat(path, false);
  unsigned scale = 0;
  EXPECT_TRUE(cat.FindChart("1234 A", &scale));
  EXPECT_EQ(scale, 75000u);
  EXPECT_FALSE(cat.FindChart("1234 a", &scale));  // numbers compare exactly
  std::string membership;
  EXPECT_TRUE(cat.GetChartFolio("1234 A", membership));
  EXPECT_EQ(membership, "M2");
  // The highest value is the largest scale number: 200000 beats 75000 and 50000.
  EXPECT_EQ(cat.GetChartWithHighestValue(&scale), "99");
  EXPECT_EQ(scale, 200000u);
  // The path is derived from the number alone, so this chart need not be in the catalogue. A dot
  // becomes "+", a space becomes "_", and no extension is added.
  EXPECT_EQ(cat.GetChartPath("1234.5 A"), folder + "1234+5/1234+5_A");

  // Numbers sort as text, so "1234 A" comes before "5" and "99" and sits at index 0.
  ASSERT_EQ(cat.GetEntry(0).m_vertexes.size(), 4u);
  EXPECT_DOUBLE_EQ(cat.GetEntry(0).m_vertexes[2].X, 1.0);
  EXPECT_EQ(cat.GetEntry(0).m_vertexes[2].y, 100);
  std::vector<CGTIFFChartCatalogueEntry> found;
  EXPECT_EQ(cat.GetChartsContaining(tagXY{0.5, 0.5}, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].m_number, "1234 A");
  // The vector still holds the square from the search above, so it must be cleared even when
  // nothing matches.
  cat.GetChartsContaining(tagXY{1.5, 1.5}, found);
  EXPECT_TRUE(found.empty());  // the chart with 2 vertexes contains nothing
}

TEST_F(ChartCatalogue, VertexFileResults) {
  CGTIFFChartCatalogueEntry e = ChartCatalogueEntry("7");
  // A missing file has its own result code, so a caller can tell a chart without an outline from a
  // file that failed to read.
  EXPECT_EQ(e.ReadVertexes(folder + "none.VTX"), CATALOGUE_FILE_MISSING);
  EXPECT_EQ(e.WriteVertexes(folder + "no/such/7.VTX"), CATALOGUE_FILE_NOT_OPENED);
  e.m_vertexes = {{1, 2, 3.0, 4.0}, {5, 6, 7.0, 8.0}};
  ASSERT_EQ(e.WriteVertexes(folder + "7.VTX"), 1);
  std::string bytes = testenv::ReadFileBytes(folder + "7.VTX");
  ASSERT_EQ(bytes.size(), 48u);
  // The two integers come first in each record, lowest byte first: 1 and then 2.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\1\0\0\0\2\0\0\0", 8));
  // 40 bytes hold one full record of 24 and 16 bytes of the next. The read reports an error but
  // keeps the complete first vertex.
  testenv::WriteFileBytes(folder + "7.VTX", bytes.substr(0, 40));  // last record cut short
  CGTIFFChartCatalogueEntry r;
  EXPECT_EQ(r.ReadVertexes(folder + "7.VTX"), CATALOGUE_FILE_READ_ERROR);
  ASSERT_EQ(r.m_vertexes.size(), 1u);
  EXPECT_DOUBLE_EQ(r.m_vertexes[0].Y, 4.0);
}

// Catalogues and vertex files copied from other media keep their own case.
TEST_F(ChartCatalogue, FileNamesMatchWithoutRegardToCase) {
  std::filesystem::create_directories(folder + "abc");
  CGTIFFChartCatalogueEntry e = ChartCatalogueEntry("ABC");
  e.m_vertexes = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}};
  // The file is written under a lower-case name while the chart number is upper-case, so on a
  // case-sensitive file system the catalogue finds the outline only by ignoring case.
  ASSERT_EQ(e.WriteVertexes(folder + "abc/abc.vtx"), 1);
  testenv::WriteFileBytes(folder + "folio.cat",
                          WithTrailer(Line("ABC", "", "", "01012001", "", "", 1, 1, 1, "M1")));
  CGTIFFChartCatalogue cat(folder + "Folio.CAT", false);
  ASSERT_EQ(cat.GetEntryCount(), 1);
  EXPECT_EQ(cat.GetEntry(0).m_vertexes.size(), 3u);
  EXPECT_TRUE(cat.IsCRCValid());
}

// Numbers made of separators each keep a vertex file of their own, inside
// their base-number folder directly under the catalogue's folder.
TEST_F(ChartCatalogue, SeparatorNumbersKeepTheirOwnVertexFiles) {
  // Simply replacing separators with one common character would give "/" and "\" the same file
  // name, and "A/B 1" and "A\B 1" too. "../X" would leave the catalogue's folder if it were used
  // as it stands.
  const std::vector<std::string> numbers = {"/", "\\", "//", "A/B 1", "A\\B 1", "../X"};
  {
    CGTIFFChartCatalogue cat(path, true);
    for (size_t i = 0; i < numbers.size(); ++i) {
      CGTIFFChartCatalogueEntry e = ChartCatalogueEntry(numbers[i]);
      // The first X is 0.1 times the index, a mark for each number. If two numbers shared a file,
      // the later write would replace the earlier outline and the check after reopening would
      // fail.
      e.m_vertexes = {{0, 0, 0.1 * i, 0}, {1, 0, 0.1 * i, 1}, {1, 1, 0.1 * i + 0.05, 1}};
      std::string vtx = e.GetVertexFilePath(folder);
      ASSERT_EQ(vtx.compare(0, folder.size(), folder), 0) << numbers[i];
      std::string relative = vtx.substr(folder.size());
      // One slash after the catalogue's folder means exactly one folder level and then the file,
      // so no separator from the number survives in the path.
      EXPECT_EQ(std::count(relative.begin(), relative.end(), '/'), 1) << relative;
      // The base folder must exist before the insertion, or the vertex file cannot be written and
      // InsertEntry returns false.
      std::filesystem::create_directories(vtx.substr(0, vtx.find_last_of('/')));
      EXPECT_TRUE(cat.InsertEntry(e, false)) << numbers[i];
    }
  }
  CGTIFFChartCatalogue cat(path, false);
  ASSERT_EQ(cat.GetEntryCount(), int(numbers.size()));
  for (const CGTIFFChartCatalogueEntry& e : cat.GetEntries()) {
    // The catalogue returns entries in its own sorted order, so the original index is looked up by
    // number to know which outline to expect.
    size_t i = std::find(numbers.begin(), numbers.end(), e.m_number) - numbers.begin();
    ASSERT_LT(i, numbers.size()) << e.m_number;
    ASSERT_EQ(e.m_vertexes.size(), 3u) << e.m_number;
    EXPECT_DOUBLE_EQ(e.m_vertexes[0].X, 0.1 * i) << e.m_number;
  }
}

// A vertex file that cannot be written is reported; the catalogue stays
// modified, so a later write can still save the outline.
TEST_F(ChartCatalogue, AVertexFileThatCannotBeWrittenIsReported) {
  CGTIFFChartCatalogue cat(path, true);
  CGTIFFChartCatalogueEntry e = ChartCatalogueEntry("77 A");
  e.m_vertexes = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}};
  std::string out;
  EXPECT_EQ(e.Write(out, folder), CATALOGUE_FILE_NOT_OPENED);  // no folder "77"
  EXPECT_EQ(out.size(), 328u);                                 // the line all the same
  // False here does not mean that the entry was refused: it stays in memory, and the Write below
  // saves it with its outline once the folder exists.
  EXPECT_FALSE(cat.InsertEntry(e, false));
  EXPECT_TRUE(cat.IsModified());
  std::filesystem::create_directories(folder + "77");
  EXPECT_TRUE(cat.Write());
  EXPECT_FALSE(cat.IsModified());
  EXPECT_EQ(CGTIFFChartCatalogue(path, false).GetEntry(0).m_vertexes.size(), 3u);
  // No outline and no folder: nothing is lost, nothing to report.
  out.clear();
  EXPECT_EQ(ChartCatalogueEntry("5").Write(out, folder), 1);
}

// What the catalogue writes as its folio name, it reads back.
TEST_F(ChartCatalogue, FolioNameReadsBackAsWritten) {
  // The names contain the marker that starts the folio line, so the reader may strip it only once,
  // at the start: "FOLIO:" is stored as "FOLIO:FOLIO:" and must come back as "FOLIO:".
  for (const char* name : {"FOLIO:", "North FOLIO: South", "M4", "FOLIO:FOLIO:"}) {
    {
      CGTIFFChartCatalogue cat(path, true);
      cat.SetFolioName(name);
      cat.InsertEntry(ChartCatalogueEntry("1"), false);
    }
    CGTIFFChartCatalogue cat(path, false);
    EXPECT_EQ(cat.GetFolioName(), name);
    EXPECT_EQ(cat.GetEntryCount(), 1);
  }
  // The name is one line: line breaks are left out, the entries stay whole.
  {
    // Opening with the create flag keeps what an existing file holds: entry "1" from the loop
    // above is still there, which is why one entry is expected below.
    CGTIFFChartCatalogue cat(path, true);
    // These characters form the line end of the file, so a name that kept them would split the
    // folio line and leave a false entry behind.
    cat.SetFolioName("Two\r\nLines\v");
    EXPECT_TRUE(cat.Write());
  }
  CGTIFFChartCatalogue cat(path, false);
  EXPECT_EQ(cat.GetFolioName(), "TwoLines");
  EXPECT_EQ(cat.GetEntryCount(), 1);
  EXPECT_TRUE(cat.IsCRCValid());
}

TEST_F(ChartCatalogue, EntryNumberedLikeTheFolioLineStaysAnEntry) {
  // Without a folio name, with a name, and after a rewrite of the file.
  for (const char* name : {"", "M4"}) {
    SCOPED_TRACE(name);
    // Opening for creation would load the entries of the previous round, so the file is removed to
    // start each name from nothing.
    std::filesystem::remove(path);
    {
      CGTIFFChartCatalogue cat(path, true);
      cat.SetFolioName(name);
      // "FOLIO:7" sorts before "GB100", so without a folio name it starts the very first line of
      // the file, just where a folio line would stand. Its membership M3 has two bits, so the name
      // falls back to M4 from the second entry.
      cat.InsertEntry(ChartCatalogueEntry("FOLIO:7", 50000, "M3"), false);
      cat.InsertEntry(ChartCatalogueEntry("GB100", 50000, "M4"), false);
    }
    // The first pass reads the file as inserted and writes it again; the second reads that
    // rewrite, so a line misread once would show up here.
    for (int pass = 0; pass < 2; ++pass) {
      CGTIFFChartCatalogue cat(path, false);
      ASSERT_EQ(cat.GetEntryCount(), 2);
      EXPECT_EQ(cat.GetEntry(0).m_number, "FOLIO:7");
      EXPECT_EQ(cat.GetEntry(0).m_scale, 50000u);
      // Without a name of its own the folio is the first single-bit membership.
      EXPECT_EQ(cat.GetFolioName(), *name ? std::string(name) : std::string("M4"));
      EXPECT_TRUE(cat.IsCRCValid());
      if (pass == 0) {
        // The name is set again before writing because an empty one was reported as the derived
        // "M4"; this keeps the file without a folio line for the second pass.
        cat.SetFolioName(name);
        EXPECT_TRUE(cat.Write());
      }
    }
  }
}

TEST(CatalogueDates, ExpandAndCompact) {
  // The order is day, month, year; only the slashes differ between the two forms. An empty date
  // stays empty and does not turn into bare slashes.
  EXPECT_EQ(ExpandCatalogueDate("01042009"), "01/04/2009");
  EXPECT_EQ(CompactCatalogueDate("01/04/2009"), "01042009");
  EXPECT_EQ(ExpandCatalogueDate(""), "");
}

TEST_F(ChartCatalogue, ABlankDatumOrDepthUnitIsNotGivenAndStaysBlank) {
  // A publisher's line that leaves datum and depth unit blank: neither is
  // read as the code 0 (feet), and writing the entry keeps them blank.
  std::string line =
      Line("7701", "Foreign", "Area", "01042009", "15062008", "02012010", 1, 0, 50000, "M4");
  // Datum and depth unit sit at 312 and 313, after 32 + 128 + 128 characters of text and three
  // dates of 8. They are blanked before WithTrailer runs, so the checksum matches the changed
  // line.
  line[312] = ' ';
  line[313] = ' ';
  { std::ofstream(path, std::ios::binary) << WithTrailer(line); }
  CGTIFFChartCatalogue cat(path, false);
  ASSERT_EQ(cat.GetEntryCount(), 1);
  CGTIFFChartCatalogueEntry e = cat.GetEntry(0);
  EXPECT_EQ(e.m_datum, kChartCodeNotGiven);
  EXPECT_EQ(e.m_depthUnit, kChartCodeNotGiven);
  EXPECT_EQ(e.m_scale, 50000u);
  EXPECT_EQ(e.FormatLine().substr(312, 2), "  ");
  // A real 0 must still be written as a digit, so only the "not given" code may produce a blank;
  // the datum beside it stays blank.
  e.m_depthUnit = 0;
  EXPECT_EQ(e.FormatLine().substr(312, 2), " 0");
}
