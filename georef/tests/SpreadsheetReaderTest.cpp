// The workbook reader against python3-xlrd, damaged workbooks and reader
// streams, and the metadata lookups on workbooks written with python3-xlwt.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ChartInstall.h"
#include "georef/ChartMetadata.h"
#include "georef/SpreadsheetReader.h"
#include "georef/tests/GeoRefTestSupport.h"
#include "platform/core/Text.h"
#include "testsupport/Sanitizers.h"

namespace {

std::string DumpWithReader(const CWorkbookReader& book) {
  std::string out;
  for (const CWorksheet& sheet : book.GetSheets()) {
    out += "#sheet " + sheet.m_name + "\n";
    for (const auto& row : sheet.m_rows) {
      for (size_t c = 0; c < row.size(); ++c) out += (c ? "\t" : "") + row[c];
      out += "\n";
    }
  }
  return out;
}

}  // namespace

TEST(SpreadsheetReader, CellTextsEqualThoseOfXlrd) {
  std::string dir = testenv::MakeDir("books");
  std::string path = dir + "cells.xls";
  ASSERT_TRUE(georeftest::MakeWorkbook(path,
                                       R"({"sheets":[
        {"name":"Charts & titles","rows":[
          ["prefix","number","suffix","datum","title","scale"],
          ["---",2,"-",1,"Ærø, Sound \"East\"",50000],
          [null,3.5,0.25,-7.125,{"date":"2008-07-15"},-12],
          [1e20,0.0001,1234567.5,null,"x",123456789012],
          [1e15,1.5e15,-0.000123,12.0625,"y",1e16],
          ["",0,-0.5,1e-7,{"date":"1999-12-31"}]]},
        {"name":"Edition date & latest NM","rows":[["a","b"],[200912345,"2009-01-01"]]},
        {"name":"Empty","rows":[]}]})"));
  CWorkbookReader book;
  std::string error;
  ASSERT_TRUE(book.Open(path, &error)) << error;
  ASSERT_EQ(book.GetSheets().size(), 3u);
  EXPECT_EQ(DumpWithReader(book), georeftest::DumpWithXlrd(path));
  EXPECT_NE(book.FindSheet("Charts & titles"), nullptr);
  EXPECT_EQ(book.FindSheet("charts & titles"), nullptr);
  EXPECT_EQ(book.FindSheet("Charts & titles")->m_rows[2][4], "2008-07-15");
}

TEST(SpreadsheetReader, OtherFilesAreRefused) {
  std::string dir = testenv::MakeDir("books");
  testenv::WriteFileBytes(dir + "text.xls", "prefix,number\n---,2\n");
  testenv::WriteFileBytes(dir + "book.xlsx", std::string("PK\x03\x04", 4) + std::string(60, '\0'));
  CWorkbookReader book;
  std::string error;
  EXPECT_FALSE(book.Open(dir + "text.xls", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(book.Open(dir + "book.xlsx"));
  EXPECT_FALSE(book.Open(dir + "missing.xls"));
  EXPECT_FALSE(book.IsOpen());
  EXPECT_EQ(FindExcelDriver().rfind("FreeXL ", 0), 0u);
}

// Damaged workbooks: one whose sheet claims a billion rows, and readers that
// crash or hang on a workbook. Each is refused with a message; this process
// neither grows nor stops, and the next workbook reads.
TEST(SpreadsheetReader, DamagedWorkbooksAreRefusedAndTheProgramGoesOn) {
  std::string dir = testenv::MakeDir("books");
  const std::string good = dir + "good.xls";
  ASSERT_TRUE(georeftest::MakeWorkbook(
      good, R"({"sheets":[{"name":"Charts","rows":[["a","b","c"],[1,2,3],[4,5,6]]}]})"));
  // The sheet's DIMENSIONS record (id 0x0200, 14 bytes: first row, last row
  // + 1, first and last column + 1) made to claim 1e9 rows.
  std::string bytes = testenv::ReadFileBytes(good);
  const size_t at = bytes.find(std::string("\x00\x02\x0e\x00", 4));
  ASSERT_NE(at, std::string::npos);
  const uint32_t rows = 1000000000u;
  for (int i = 0; i < 4; ++i) bytes[at + 8 + size_t(i)] = char(rows >> (8 * i));
  const std::string huge = dir + "huge.xls";
  testenv::WriteFileBytes(huge, bytes);

  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  CWorkbookReader book;
  std::string error;
  EXPECT_FALSE(book.Open(huge, &error));
  EXPECT_NE(error.find(huge), std::string::npos) << error;
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "kilobytes";

  struct Case {
    const char* what;
    std::vector<std::string> command;
    const char* message;
  } cases[] = {
      {"a reader that crashes",
       {"/bin/sh", "-c", "kill -SEGV $$", "sh"},
       "stopped the reader (signal 11)"},
      {"a reader that stops without a word", {"/bin/true"}, "the reader stopped early"},
      {"a reader that hangs",
       {"/bin/sh", "-c", "exec sleep 30", "sh"},
       "could not be read within 1 seconds"},
      {"a reader that is not there",
       {"/nonexistent/zarn-workbook-reader"},
       "reader cannot be started"},
  };
  SetWorkbookReadTimeout(500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWorkbookReaderCommand(c.command);
    error.clear();
    EXPECT_FALSE(book.Open(good, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(book.IsOpen());
  }
  SetWorkbookReaderCommand({});
  SetWorkbookReadTimeout(0);
  ASSERT_TRUE(book.Open(good, &error)) << error;
  ASSERT_EQ(book.GetSheets().size(), 1u);
  EXPECT_EQ(book.GetSheets()[0].m_rows.at(2).at(2), "6");
}

TEST(ChartMetadata, RowKeysDepthUnitsAndDates) {
  EXPECT_EQ(MetadataRowKey("---", "2", "-"), "0002");
  EXPECT_EQ(MetadataRowKey("---", "2182", "A"), "2182A");
  EXPECT_EQ(MetadataRowKey("L", "12", "-"), "L0012");
  struct {
    const char* column;
    int code;
  } depth[] = {{"1", 1}, {"2", 2}, {"3", 2}, {"4", 2}, {"5", 0}, {"6", 1}, {"7", 1}, {"", 1}};
  for (auto& d : depth) EXPECT_EQ(DepthUnitCodeFromColumn(d.column), d.code) << d.column;
  EXPECT_EQ(IsoDateToCatalogueDate("2008-07-15"), "15/07/2008");
  for (const char* bad : {"<unknown>", "2008-7-15", "15/07/2008", "2008-07-15x", "abcd-ef-gh", ""})
    EXPECT_EQ(IsoDateToCatalogueDate(bad), "") << bad;
}

namespace {

// The metadata workbook of the lookup tests.
const char* kMetadata = R"({"sheets":[
  {"name":"Charts & titles","rows":[
    ["prefix","number","suffix","datum","title","second","scale","panel_count","depth"],
    ["---",2,"-","WGS84","Dover Strait","x",75000,0,3],
    ["---",2182,"A","WGS84","North Sea, Southern part","",150000,3,7],
    ["---",60,"-","WGS84","Other first","",1000,0,1],
    ["---",60,"-","WGS84","Later match","",1000,0,1],
    ["---",61,"-","WGS84","No edition","",9000,0,5]]},
  {"name":"Edition date & latest NM","rows":[
    ["prefix","number","suffix","edition","latest"],
    ["---",2,"-",{"date":"2008-07-15"},0],
    ["---",2182,"A",{"date":"2007-03-01"},200912345]]},
  {"name":"Panels","rows":[
    ["prefix","number","suffix","panel_num","title","scale","c7","c8"],
    ["---",2182,"A",2,"Panel two",20000,"",""],
    ["---",2182,"A",3,"Panel three",30000,"",""]]}]})";

}  // namespace

TEST(ChartMetadata, TitleRecordsWithEditionsAndPanels) {
  std::string path = testenv::MakeDir("books") + "Metadata.xls";
  ASSERT_TRUE(georeftest::MakeWorkbook(path, kMetadata));
  SetMetadataWorkbook(path);

  auto chart = LookupChartTitle("0002", 0);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->GetTitle(), "Dover Strait");
  EXPECT_EQ(chart->GetScale(), 75000);
  EXPECT_EQ(chart->m_datum, 1);
  EXPECT_EQ(chart->m_depthUnit, 2);
  EXPECT_EQ(chart->GetEditionText(), "2008-07-15");
  EXPECT_EQ(chart->GetCorrectionDate(), "15/07/2008");
  chart.reset();

  auto panel = LookupChartTitle("2182A", 3);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->GetTitle(), "Panel three");
  EXPECT_EQ(panel->GetScale(), 30000);
  EXPECT_EQ(panel->m_depthUnit, 1);
  EXPECT_EQ(panel->GetCorrectionDate(), "01/01/2009");  // year of the latest notice
  panel.reset();
  auto noPanel = LookupChartTitle("2182A", 5);
  ASSERT_TRUE(noPanel);
  EXPECT_EQ(noPanel->GetTitle(), "North Sea, Southern part");

  // The first selected row decides; a chart without an edition row.
  EXPECT_TRUE(LookupChartTitle("60", 0) == nullptr);
  auto noEdition = LookupChartTitle("0061", 0);
  ASSERT_TRUE(noEdition);
  EXPECT_EQ(noEdition->m_depthUnit, 0);
  EXPECT_EQ(noEdition->GetEditionText(), "<unknown>");
  EXPECT_EQ(noEdition->GetCorrectionDate(), "<unknown>");

  EXPECT_TRUE(LookupChartTitle("2182a", 0) == nullptr);  // keys compare exactly
  EXPECT_TRUE(LookupChartTitle("ABC", 0) == nullptr);
  EXPECT_TRUE(LookupChartTitle("9999", 0) == nullptr);
  EXPECT_TRUE(LookupEdition(nullptr, "0002") == nullptr);
  SetMetadataWorkbook(path + ".missing");
  EXPECT_TRUE(LookupChartTitle("0002", 0) == nullptr);
  SetMetadataWorkbook("");
}

TEST(ChartMetadata, SourceBreakdownSumsTheSharesOfTheSelectedRows) {
  std::string path = testenv::MakeDir("books") + "ChartSource.xls";
  ASSERT_TRUE(georeftest::MakeWorkbook(path, R"({"sheets":[
    {"name":"Source Breakdown","rows":[
      ["Chart","c2","c3","c4","Organisation_ID","Survey","c7","c8","c9","c10","c11","c12","c13","Share"],
      [2,"","","","GB","first","","","","","","","","60"],
      [2,"","","","ZZ","outside","","","","","","","","3"],
      [2,"","","","NL","second","","","","","","",""," 35%"],
      [20,"","","","GB","other","","","","","","","",100]]}]})"));
  SetSourceWorkbook(path);
  auto filtered = LookupSourceBreakdown("0002", true);
  ASSERT_TRUE(filtered);
  EXPECT_EQ(filtered->m_share, 95);
  EXPECT_EQ(filtered->m_text5, "NL");
  EXPECT_EQ(filtered->m_text6, "second");
  filtered.reset();
  auto all = LookupSourceBreakdown("2", false);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->m_share, 98);
  all.reset();
  EXPECT_TRUE(LookupSourceBreakdown("X", false) == nullptr);
  EXPECT_TRUE(LookupSourceBreakdown("3", false) == nullptr);
  DeleteSourceDatabase();
  SetSourceWorkbook("");
}

TEST(ChartMetadata, AChangedWorkbookIsReadAgain) {
  std::string path = testenv::MakeDir("books") + "Metadata.xls";
  const char* sheet = R"({"sheets":[{"name":"Charts & titles","rows":[
    ["prefix","number","suffix","datum","title","second","scale","panel_count","depth"],
    ["---",2,"-","WGS84","%s","",75000,0,1]]}]})";
  ASSERT_TRUE(georeftest::MakeWorkbook(path, Format(sheet, "First")));
  SetMetadataWorkbook(path);
  EXPECT_EQ(LookupChartTitle("0002", 0)->GetTitle(), "First");
  EXPECT_EQ(LookupChartTitle("0002", 0)->GetTitle(), "First");  // the sheets read are kept
  ASSERT_TRUE(georeftest::MakeWorkbook(path, Format(sheet, "Second title")));
  EXPECT_EQ(LookupChartTitle("0002", 0)->GetTitle(), "Second title");
  SetMetadataWorkbook("");
}

// ---------------------------------------------------------------------------
// Damaged workbooks and reader streams as the fuzzing of the readers found
// them, each read in a child process given 64 MB of address space beyond
// what it starts with: each is refused with its reason, nothing asks for
// more memory than that.

namespace {

uint64_t AddressSpace() {
  const std::string status = testenv::ReadFileBytes("/proc/self/status");
  const size_t at = status.find("VmSize:");
  return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 7, nullptr, 10) * 1024;
}

// What work returns, run in a child limited to its address space + 64 MB;
// "child ended by signal N" when it did not finish.
std::string RunWithin64MB(const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The soft limit only: a reader started from here (a sanitizer build
    // re-executes itself with the hard limit) still gets going; whatever
    // this child itself allocates is bound all the same.
    struct rlimit rl {};
    ::getrlimit(RLIMIT_AS, &rl);
    rl.rlim_cur = rlim_t(AddressSpace() + (uint64_t(64) << 20));
    ::setrlimit(RLIMIT_AS, &rl);
    std::string out;
    try {
      out = work();
    } catch (const std::exception& e) {
      out = std::string("exception left the reader: ") + e.what();
    }
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return Format("child ended by signal %d", WTERMSIG(status));
  return out;
}

std::string U32(uint32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string Text(const std::string& s) { return U32(uint32_t(s.size())) + s; }

}  // namespace

TEST(SpreadsheetReader, ImpossibleSizesAndCutStreamsAreRefusedWithTheirReason) {
  const std::string dir = testenv::MakeDir("fuzzed");
  // A workbook whose sheet declares 200,000 rows of its 3 columns (its
  // DIMENSIONS record: first row, last row + 1, first and last column + 1).
  const std::string good = dir + "good.xls";
  ASSERT_TRUE(georeftest::MakeWorkbook(
      good, R"({"sheets":[{"name":"Charts","rows":[["a","b","c"],[1,2,3]]}]})"));
  std::string bytes = testenv::ReadFileBytes(good);
  const size_t at = bytes.find(std::string("\x00\x02\x0e\x00", 4));
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 8, 4, U32(200000u));
  const std::string tooManyRows = dir + "too-many-rows.xls";
  testenv::WriteFileBytes(tooManyRows, bytes);

  // Streams as the reader hands them over (the reader replaced by cat, the
  // stream standing as the workbook, so the file's size is the stream's).
  using Stream = std::function<std::string(const std::string& path)>;
  const std::string sheet2x2 = "S" + Text("Charts") + U32(2) + U32(2);
  // A workbook of one column declaring 70,000 rows: no more cells than a
  // file of its size may hold, more rows than the format does.
  const std::string narrow = dir + "narrow.xls";
  ASSERT_TRUE(
      georeftest::MakeWorkbook(narrow, R"({"sheets":[{"name":"Charts","rows":[["a"],[1]]}]})"));
  std::string rows70000 = testenv::ReadFileBytes(narrow);
  const size_t dimensions = rows70000.find(std::string("\x00\x02\x0e\x00", 4));
  ASSERT_NE(dimensions, std::string::npos);
  rows70000.replace(dimensions + 8, 4, U32(70000u));
  ASSERT_GT(rows70000.size() + 65536, 70000u);
  struct Case {
    const char* what;
    Stream stream;  // null: tooManyRows read by the real reader
    std::string reason;
    bool realReader = false;  // the stream is a workbook read by the real reader
  } cases[] = {
      {"a workbook of 5 KB declaring 200,000 rows of 3 columns", nullptr,
       "the sheet \"Charts\" claims 200000 rows of 3 columns, more than a file of"},
      {"15 bytes declaring 1,062,232,653 rows of 0 columns",
       [](const std::string&) { return "S" + Text("x") + U32(1062232653u) + U32(0) + "D"; },
       "the sheet \"x\" claims 1062232653 rows of 0 columns, more than a file of 15 bytes holds"},
      {"0 rows of 100,000,000 columns",
       [](const std::string&) { return "S" + Text("w") + U32(0) + U32(100000000u) + "D"; },
       "the sheet \"w\" claims 100000000 columns, more than a workbook holds (65535)"},
      {"0 rows of 4,294,967,295 columns",
       [](const std::string&) { return "S" + Text("w") + U32(0) + U32(4294967295u) + "D"; },
       "the sheet \"w\" claims 4294967295 columns, more than a workbook holds (65535)"},
      {"70,000 rows of 0 columns in a stream of 70 KB",
       [](const std::string&) {
         return "S" + Text("r") + U32(70000) + U32(0) + "D" + std::string(70000, 'x');
       },
       "the sheet \"r\" claims 70000 rows, more than a workbook holds (65536)"},
      {"a workbook of 5 KB declaring 70,000 rows of 1 column",
       [&](const std::string&) { return rows70000; },
       "the sheet \"Charts\" claims 70000 rows, more than a workbook holds (65536)", true},
      {"65,536 rows of 1 column in 19 bytes",
       [](const std::string&) { return "S" + Text("y") + U32(65536) + U32(1) + Text("a"); },
       "the workbook is damaged; the reader stopped early (19 bytes read)"},
      {"a stream cut in a sheet",
       [&](const std::string&) { return sheet2x2 + Text("a") + Text("b") + Text("c"); },
       "the workbook is damaged; the reader stopped early (34 bytes read)"},
      {"a refusal after a sheet",
       [&](const std::string& path) {
         return sheet2x2 + Text("a") + Text("b") + Text("c") + Text("d") + "E" +
                Text(path + ": cell 3/0 not read");
       },
       "cell 3/0 not read"},
      {"a cut refusal", [](const std::string&) { return "E" + U32(200) + "cell 3"; },
       "the workbook is damaged; the reader stopped early (11 bytes read)"},
      {"an empty refusal", [](const std::string&) { return "E" + U32(0); },
       "the workbook is damaged; the reader stopped early (5 bytes read)"},
      {"nothing at all", [](const std::string&) { return std::string(); },
       "the workbook is damaged; the reader stopped early (0 bytes read)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tooManyRows;
    if (c.stream) {
      path = dir + Format("stream%d.xls", n++);
      testenv::WriteFileBytes(path, c.stream(path));
      if (!c.realReader) SetWorkbookReaderCommand({"/bin/sh", "-c", "cat \"$1\"", "sh"});
    }
    // Within 64 MB: nothing is built for what the stream only claims.
    const std::string out = RunWithin64MB([&path] {
      CWorkbookReader book;
      std::string error;
      if (book.Open(path, &error)) return std::string("read");
      return "refused: " + error;
    });
    SetWorkbookReaderCommand({});
    EXPECT_EQ(out.rfind("refused: " + path + ": " + c.reason, 0), 0u)
        << out << "\n  wanted: " << c.reason;
  }
}

// Whatever goes wrong in reading a workbook for an import, the import
// catches it and tells the user that the workbook is refused, and why.
TEST(ChartMetadata, AnExceptionInAnImportIsARefusedWorkbook) {
  if (testenv::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer cannot map its shadow memory under the child's "
                    "address-space limit";
  if (testenv::kThreadSanitizer)
    GTEST_SKIP() << "ThreadSanitizer's allocator ends the process where operator new "
                    "would throw std::bad_alloc";
  const std::string dir = testenv::MakeDir("fuzzed");
  // One sheet of one cell of 96 MB: more than the child may hold.
  const std::string path = dir + "Metadata.xls";
  testenv::WriteFileBytes(path, "S" + Text("Charts & titles") + U32(1) + U32(1) +
                                    Text(std::string(96u << 20, 'x')) + "D");
  SetWorkbookReaderCommand({"/bin/sh", "-c", "cat \"$1\"", "sh"});
  const std::string out = RunWithin64MB([&path] {
    std::string shown;
    SetChartMessageFunction([&shown](const std::string& text, CWnd*) { shown += text; });
    SetMetadataWorkbook(path);
    const bool found = LookupChartTitle("0002", 0) != nullptr;
    SetChartMessageFunction(nullptr);
    return std::string(found ? "found" : "not found") + "|" + shown;
  });
  SetWorkbookReaderCommand({});
  EXPECT_EQ(out, "not found|The workbook " + path + " is refused.\n\n" + path +
                     ": the workbook needs more memory than there is");
}
