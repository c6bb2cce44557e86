// Unpacking of database lines, the choice of the database file, the monthly
// updates, cancelling and refiltering.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/AppInfo.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "testsupport/WreckData.h"
#include "wrecks/WreckList.h"
#include "wrecks/WreckThread.h"

namespace {

std::string Unpacked(const std::string& line, int* n = nullptr) {
  std::vector<unsigned char> buffer(line.size() + 1, 0xAA);
  const int got = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
  if (n) *n = got;
  if (got < 0) return std::string();
  EXPECT_EQ(buffer[static_cast<size_t>(got)], 0) << "no terminating zero";
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(got));
}

// A record text whose fields are given with '|' for the separator.
std::string WreckLoaderRec(std::string s) {
  for (char& c : s)
    if (c == '|') c = wreckdata::kSeparator;
  return s;
}

std::string Folder() { return GetWrecksDataFolder(); }

// Removes every file of the wrecks data folder.
void EmptyFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error))
    std::filesystem::remove_all(entry.path(), error);
}

void WriteDatabase(const std::string& name, int month, int year,
                   const std::vector<std::string>& records) {
  ASSERT_TRUE(wreckdata::WriteWreckFile(Folder() + name, month, year, records));
}

// A record near the default search centre (53 N, 2 E) or far from it.
std::string Near(int id, const char* name) {
  return WreckLoaderRec(Format("FE%d Wreck|0853.001,2.001|26%s|", id, name));
}
std::string Far(int id, const char* name) {
  return WreckLoaderRec(Format("FE%d Wreck|0841.4,-71.3|26%s|", id, name));
}

struct Loaded {
  CWreckList full;
  CWreckList found;
  CWreckThread worker;
  WreckLoadProgress progress;
  Loaded(int month, int year) {
    worker.SetLists(&full, &found);
    worker.SetProgress(&progress);
    worker.SetToday(month, year);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CWreck& w : full.GetData()) names.push_back(w.GetName());
    return names;
  }
};

}  // namespace

TEST(WreckUnpack, LinesAndTheirBounds) {
  // Round trips through the independent packer, every length remainder.
  for (const std::string& text :
       {std::string(), std::string("A"), std::string("AB"), std::string("ABC"),
        std::string("FE1 Wreck\x0F"
                    "26\xE9t\xE9\x0F"),
        std::string(4095, '\xFF')}) {
    int n = 0;
    EXPECT_EQ(Unpacked(wreckdata::PackLine(text), &n), text);
    EXPECT_EQ(n, static_cast<int>(text.size()));
  }
  // Only the low six bits of each character count.
  std::string packed = wreckdata::PackLine("FE12 Wreck");
  std::string high = packed;
  for (char& c : high) c = static_cast<char>(static_cast<unsigned char>(c) | 0xC0);
  EXPECT_EQ(Unpacked(high), "FE12 Wreck");
  // Length 0 from two characters whose low bits are 0.
  int n = -5;
  EXPECT_EQ(Unpacked("@@", &n), "");
  EXPECT_EQ(n, 0);

  struct Damaged {
    std::string line;
    const char* why;
  } damaged[] = {
      {"", "empty"},
      {"@", "one character"},
      {packed.substr(0, packed.size() - 4), "cut by a group"},
      {wreckdata::PackLine("ABCDEF").substr(0, 9), "cut inside the last group"},
      {std::string("??") + "ABCD", "claims 4095 bytes"},
      {std::string("@E") + "ABCD", "claims 5 bytes from one group"},
      {wreckdata::PackLine("ABC").substr(0, 2) + wreckdata::PackLine("ABCDEFGHI").substr(2),
       "claims 3 bytes of 9: the record would be cut short"},
  };
  for (const Damaged& d : damaged) {
    Unpacked(d.line, &n);
    EXPECT_EQ(n, -1) << d.why;
  }
  // A last group may stop as soon as its bytes are complete.
  const std::string one = wreckdata::PackLine("Z");  // 2 + 4 characters
  EXPECT_EQ(Unpacked(one.substr(0, 4)), "Z");
  // The output buffer is never overrun: a buffer too small refuses the line.
  std::vector<unsigned char> small(4, 0);
  EXPECT_EQ(UnpackWreckLine(packed.data(), packed.size(), small.data(), small.size()), -1);
  EXPECT_EQ(UnpackWreckLine(nullptr, 4, small.data(), small.size()), -1);
}

// Every length across the sizes the unpacker takes in wide steps and in
// single groups, every byte value, characters with their high bits set:
// the bytes come back, the zero follows them, and nothing after it is
// written even in a buffer of exactly the size needed.
TEST(WreckUnpack, EveryLengthAndByteComesBackWithinItsBuffer) {
  wreckdata::Random random(99);
  for (size_t size = 0; size <= 200; ++size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random.Int(0, 255));
    std::string line = wreckdata::PackLine(bytes);
    if (size % 2 == 1)
      for (size_t i = 2; i < line.size(); ++i)
        line[i] = static_cast<char>(static_cast<unsigned char>(line[i]) | 0xC0);
    std::vector<unsigned char> buffer(size + 1 + 32, 0xAA);
    const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), size + 1);
    ASSERT_EQ(n, static_cast<int>(size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), size), bytes) << size;
    EXPECT_EQ(buffer[size], 0) << size;
    for (size_t i = size + 1; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << size;
  }
}

TEST(WreckUnpack, HeaderDates) {
  const std::string path = Folder() + "Head.WRK";
  WriteDatabase("Head.WRK", 6, 2005, {});
  int month = 0, year = 0;
  EXPECT_TRUE(CWreckList::FindDate(path, &month, &year));
  EXPECT_EQ(month, 6);
  EXPECT_EQ(year, 2005);
  // A file starting with a record, an empty first line, a missing file.
  WriteDatabase("NoHead.WRK", 0, 0, {WreckLoaderRec("FE1 Wreck|")});
  EXPECT_FALSE(CWreckList::FindDate(Folder() + "NoHead.WRK", &month, &year));
  std::ofstream(Folder() + "Blank.WRK") << "\r\n"
                                        << wreckdata::PackLine(wreckdata::HeaderText(1, 2005));
  EXPECT_FALSE(CWreckList::FindDate(Folder() + "Blank.WRK", &month, &year));
  EXPECT_FALSE(CWreckList::FindDate(Folder() + "Missing.WRK", &month, &year));
}

TEST(WreckLoader, ChoosesTheNewestFileUpToThirteenMonthsAhead) {
  // Today is March 2005 (index 62).
  WriteDatabase("Feb2005.WRK", 2, 2005, {Near(1, "February")});
  WriteDatabase("May2006.WRK", 5, 2006, {Near(1, "May next year")});  // 76 = 62 + 14
  WriteDatabase("Jan2004.WRK", 1, 2004, {Near(1, "Older")});
  for (int i = 62; i <= 75; i += 3) {
    const int month = WreckMonthFromIndex(i), year = WreckYearFromIndex(i);
    WriteDatabase(Format("%s%d.WKU", WreckMonthName(month), year), month, year,
                  {WreckLoaderRec(Format("FE%d Wreck|0853,2|26Update %d|", 100 + i, i))});
  }
  // An update for the database's own month and one past the end are not read.
  WriteDatabase("Feb2005.WKU", 2, 2005, {Near(500, "Same month")});
  WriteDatabase("May2006.WKU", 5, 2006, {Near(501, "Too late")});

  Loaded l(3, 2005);
  int index = 0;
  EXPECT_EQ(l.worker.ChooseDatabase(&index), Folder() + "Feb2005.WRK");
  EXPECT_EQ(index, 61);
  l.worker.Run();
  EXPECT_TRUE(l.worker.IsDone());
  EXPECT_EQ(l.Names(), (std::vector<std::string>{"February", "Update 62", "Update 65", "Update 68",
                                                 "Update 71", "Update 74"}));
  EXPECT_EQ(l.found.GetSize(), 6);  // every record lies within a mile of the centre
  EXPECT_EQ(l.progress.records.load(), 6);
  EXPECT_EQ(l.progress.GetStatus(), "Filtering Data...");
  EXPECT_EQ(l.progress.maximum.load(), 6);
  EXPECT_EQ(l.progress.position.load(), 6);
  EXPECT_EQ(l.progress.position2.load(), 6);
}

TEST(WreckLoader, HeaderDateDecidesAndOldFilesAreNeverChosen) {
  // Named March, dated June 2005: updates start at July 2005.
  WriteDatabase("Mar2005.WRK", 6, 2005, {Near(1, "June")});
  WriteDatabase("Jun2005.WKU", 6, 2005, {Near(2, "June update")});
  WriteDatabase("jul2005.wku", 7, 2005, {Near(3, "July update")});  // any case
  // Files dated January 2000 or December 1999 are never chosen.
  WriteDatabase("Jan2000.WRK", 1, 2000, {Near(9, "January 2000")});
  WriteDatabase("Dec1999.WRK", 12, 1999, {Near(9, "December 1999")});
  Loaded l(8, 2005);
  l.worker.Run();
  EXPECT_EQ(l.Names(), (std::vector<std::string>{"June", "July update"}));

  std::remove((Folder() + "Mar2005.WRK").c_str());
  Loaded old(8, 2005);
  EXPECT_EQ(old.worker.ChooseDatabase(nullptr), "");
  old.worker.Run();
  EXPECT_EQ(old.full.GetSize(), 0);
  EXPECT_EQ(old.found.GetSize(), 0);
  EXPECT_TRUE(old.worker.IsDone());
}

TEST(WreckLoader, TwoFilesOfOneMonthTakeTheFirstInNameOrder) {
  WriteDatabase("B-copy.WRK", 4, 2005, {Near(1, "B")});
  WriteDatabase("A-copy.WRK", 4, 2005, {Near(1, "A")});
  Loaded l(4, 2005);
  l.worker.Run();
  EXPECT_EQ(l.Names(), std::vector<std::string>{"A"});
}

TEST(WreckLoader, DamagedLinesAreSkipped) {
  std::string file = wreckdata::PackLine(wreckdata::HeaderText(4, 2005)) + "\r\n";
  file += wreckdata::PackLine(Near(1, "Good one")) + "\r\n";
  file += "??ABCD\r\n";  // claims 4095 bytes
  file += wreckdata::PackLine(Near(2, "Cut")).substr(0, 9) + "\r\n";
  file += "\r\n";
  file += wreckdata::PackLine(Near(3, "Good two")) + "\n";  // a bare LF ends a line too
  file += wreckdata::PackLine(Near(4, "Last, no line end"));
  std::ofstream(Folder() + "Apr2005.WRK", std::ios::binary) << file;
  Loaded l(4, 2005);
  l.worker.Run();
  EXPECT_EQ(l.Names(), (std::vector<std::string>{"Good one", "Good two", "Last, no line end"}));
  EXPECT_EQ(l.worker.GetSkippedLines(), 2);  // the empty line is no damage
}

// Files are read in blocks of 1 MiB: a line whose end (CR, CR LF, LF) falls
// at or next to a block edge, a CR LF split over two blocks, and a line
// longer than a block (damaged here) read as they would in one piece.
TEST(WreckLoader, LinesAtReadBlockEdgesReadWhole) {
  constexpr size_t kBlock = size_t(1) << 20;
  const std::string filler = wreckdata::PackLine(Near(1, "Filler ship name"));
  for (const std::string end : {"\r", "\r\n", "\n"}) {
    for (int shift = -3; shift <= 3; ++shift) {
      std::string file = wreckdata::PackLine(wreckdata::HeaderText(4, 2005)) + end;
      std::vector<std::string> names;
      const std::string target = wreckdata::PackLine(Near(2, "At the edge"));
      // Fillers, then bare LFs (empty lines) so that the target's line end
      // begins shift bytes from the block's last byte.
      const size_t at = kBlock - 1 + static_cast<size_t>(static_cast<long>(shift));
      while (file.size() + filler.size() + end.size() + target.size() < at - 2) {
        file += filler + end;
        names.push_back("Filler ship name");
      }
      file.append(at - target.size() - file.size(), '\n');
      file += target + end;
      names.push_back("At the edge");
      file += std::string(3 * kBlock, 'A') + end;  // longer than a block: damaged
      for (int i = 0; i < 3; ++i) {
        file += wreckdata::PackLine(Near(3 + i, "After")) + end;
        names.push_back("After");
      }
      EmptyFolder();
      std::ofstream(Folder() + "Apr2005.WRK", std::ios::binary) << file;
      Loaded l(4, 2005);
      l.worker.Run();
      EXPECT_EQ(l.Names(), names) << "shift " << shift << ", end " << end.size();
      EXPECT_EQ(l.worker.GetSkippedLines(), 1) << "shift " << shift << ", end " << end.size();
    }
  }
}

// Damaged database files: the good lines load whatever the line ends, the
// damaged ones are counted, and the whole is reported once after loading.
TEST(WreckLoader, DamagedFilesLoadTheirGoodLinesAndReportTheRest) {
  std::vector<std::string> lines;  // packed, header first
  lines.push_back(wreckdata::PackLine(wreckdata::HeaderText(4, 2005)));
  for (int i = 1; i <= 20; ++i) lines.push_back(wreckdata::PackLine(Near(i, "Ship")));
  auto join = [&lines](const std::vector<const char*>& ends) {
    std::string file;
    for (size_t i = 0; i < lines.size(); ++i) file += lines[i] + ends[i % ends.size()];
    return file;
  };
  // Every fifth record with a length field that is wrong: claiming more than
  // the line holds, or less (which would cut the record short).
  std::vector<std::string> badLengths = lines;
  for (size_t i = 5; i < badLengths.size(); i += 5) {
    if (i % 10 == 0)
      badLengths[i][0] = '?';  // 12 bits of length well beyond the line
    else
      badLengths[i].replace(0, 2, wreckdata::PackLine("1234").substr(0, 2));  // 4 bytes
  }
  std::string badFile;
  for (const std::string& l : badLengths) badFile += l + "\r\n";
  const std::string whole = join({"\r\n"});
  // Cut inside record 11: records 1-10 whole, then part of one.
  const size_t cut = whole.find(lines[11]) + lines[11].size() / 2;

  struct Case {
    const char* what;
    std::string file;
    int loaded, skipped;
    const char* report;
  } cases[] = {
      {"truncated", whole.substr(0, cut), 10, 1,
       "Parts of the wreck database could not be read and were left out: 1 damaged line was "
       "skipped."},
      {"bad length fields", badFile, 16, 4,
       "Parts of the wreck database could not be read and were left out: 4 damaged lines were "
       "skipped."},
      {"CR only", join({"\r"}), 20, 0, ""},
      {"LF only", join({"\n"}), 20, 0, ""},
      {"mixed", join({"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"}), 20, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyFolder();
    std::ofstream(Folder() + "Apr2005.WRK", std::ios::binary) << c.file;
    std::vector<EventLogReport> reports;
    eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
    Loaded l(4, 2005);
    l.worker.Run();
    eventlog::SetHookForTest({});
    EXPECT_EQ(l.full.GetSize(), c.loaded);
    EXPECT_EQ(l.worker.GetSkippedLines(), c.skipped);
    EXPECT_TRUE(l.worker.GetUnusableFiles().empty());
    EXPECT_EQ(l.worker.GetLoadReport(), c.report);
    if (*c.report) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].text, c.report);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
  EmptyFolder();
}

// Files that cannot be used at all: a database without its dated header and
// an update month that is no readable file.
TEST(WreckLoader, UnusableFilesAreReported) {
  EmptyFolder();
  WriteDatabase("Apr2005.WRK", 4, 2005, {Near(1, "Good")});
  WriteDatabase("Broken.WRK", 0, 0, {Near(2, "No header")});
  std::filesystem::create_directory(Folder() + "May2005.WKU");
  WriteDatabase("Jun2005.WKU", 6, 2005, {Near(3, "June")});
  std::vector<EventLogReport> reports;
  eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
  Loaded l(6, 2005);
  l.worker.Run();
  eventlog::SetHookForTest({});
  EXPECT_EQ(l.Names(), (std::vector<std::string>{"Good", "June"}));
  EXPECT_EQ(l.worker.GetSkippedLines(), 0);
  ASSERT_EQ(l.worker.GetUnusableFiles().size(), 2u);
  EXPECT_EQ(l.worker.GetLoadReport(),
            "Parts of the wreck database could not be read and were left out: 2 files could not "
            "be used (Broken.WRK, May2005.WKU).");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, EVENTLOG_WARNING_TYPE);
  EmptyFolder();
}

TEST(WreckLoader, FiltersByTheFoundListsRadius) {
  WriteDatabase("Apr2005.WRK", 4, 2005, {Near(1, "Near"), Far(2, "Far"), Near(3, "Near too")});
  Loaded l(4, 2005);
  l.worker.Run();
  EXPECT_EQ(l.full.GetSize(), 3);
  ASSERT_EQ(l.found.GetSize(), 2);
  EXPECT_EQ(l.found.GetAt(1).GetName(), "Near too");

  // A second run only refilters: nothing is read again.
  WriteDatabase("May2005.WKU", 5, 2005, {Near(4, "Late update")});
  l.found.SetLatitude(41.4 * 0.017453292519943);
  l.found.SetLongitude(-71.3 * 0.017453292519943);
  CWreckThread second;
  second.SetLists(&l.full, &l.found);
  second.SetToday(6, 2005);
  second.Run();
  EXPECT_EQ(l.full.GetSize(), 3);
  ASSERT_EQ(l.found.GetSize(), 1);
  EXPECT_EQ(l.found.GetAt(0).GetName(), "Far");
}

TEST(WreckLoader, CancelStopsReadingButStillFilters) {
  // A large file, cancelled at the first progress report, in the middle of
  // it, however fast it reads.
  wreckdata::Random random(7);
  std::vector<std::string> records =
      wreckdata::MakeRecords(random, 30000, 1, wreckdata::WreckArea::Demo);
  WriteDatabase("Apr2005.WRK", 4, 2005, records);
  WriteDatabase("May2005.WKU", 5, 2005, {Near(900000, "Update")});
  Loaded l(5, 2005);
  l.found.SetLatitude(41.4 * 0.017453292519943);
  l.found.SetLongitude(-71.3 * 0.017453292519943);
  l.found.SetRadius(5.0);
  l.worker.SetProgressHook([&l] {
    if (l.progress.records.load() >= 100) l.worker.Cancel();
  });
  l.worker.Run();
  ASSERT_TRUE(l.worker.IsDone());
  const int read = l.full.GetSize();
  EXPECT_GE(read, 100);
  EXPECT_LT(read, 30000);
  for (const CWreck& w : l.full.GetData()) EXPECT_NE(w.GetName(), "Update");
  // The found list holds exactly the loaded records within the radius.
  CWreckList expected;
  expected.SetGeog(tagXY{l.found.GetLongitude(), l.found.GetLatitude()});
  expected.SetRadius(5.0);
  for (const CWreck& w : l.full.GetData()) expected.AddByPosition(w);
  ASSERT_EQ(l.found.GetSize(), expected.GetSize());
  EXPECT_GT(l.found.GetSize(), 0);
  for (int i = 0; i < expected.GetSize(); ++i)
    EXPECT_EQ(l.found.GetAt(i).GetObjectID(), expected.GetAt(i).GetObjectID());
  EXPECT_EQ(l.progress.GetStatus(), "Filtering Data...");
}

TEST(WreckLoader, DemoSetLoadsWithItsUpdates) {
  const std::string demo = std::string(ZARN_SOURCE_DIR) + "/data/demo/Wrecks/";
  for (const char* name : {"Sep2026.WRK", "Oct2026.WKU", "Nov2026.WKU"}) {
    std::ifstream in(demo + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ofstream(Folder() + name, std::ios::binary) << in.rdbuf();
  }
  Loaded l(12, 2026);
  l.found.SetLatitude(41.4 * 0.017453292519943);
  l.found.SetLongitude(-71.3 * 0.017453292519943);
  l.found.SetRadius(10.0);
  l.worker.Run();
  // 5,000 records, 60 and 40 added by the updates, one obstruction numbered
  // like a wreck.
  EXPECT_EQ(l.full.GetSize(), 5101);
  EXPECT_EQ(l.full.GetTotalWrecks() + l.full.GetTotalObstructions(), 5101);
  EXPECT_EQ(l.worker.GetLoadReport(), "");  // nothing damaged, nothing to tell
  int replaced = 0;
  for (const CWreck& w : l.full.GetData())
    if (w.GetUpdate() == WRECK_REPLACED) ++replaced;
  EXPECT_GT(replaced, 150);
  EXPECT_LE(replaced, 220);
  EXPECT_GT(l.found.GetSize(), 500);
  EXPECT_LT(l.found.GetSize(), l.full.GetSize());
  // Every record decodes with a position in the demo waters or off the UK.
  for (const CWreck& w : l.full.GetData()) {
    const double lat = w.GetGeog().y / 0.017453292519943;
    ASSERT_TRUE((lat > 41.2 && lat < 41.8) || (lat > 49.5 && lat < 61.5)) << w.GetObjectID();
  }
}

TEST(WreckDemoData, ShippedFilesAreWhatTheSeededGeneratorMakes) {
  const std::string made = Folder() + "made/";
  std::filesystem::create_directories(made);
  ASSERT_TRUE(wreckdata::MakeDemoSet(made));
  const std::string shipped = std::string(ZARN_SOURCE_DIR) + "/data/demo/Wrecks/";
  for (const char* name : {"Sep2026.WRK", "Oct2026.WKU", "Nov2026.WKU"}) {
    std::ifstream a(made + name, std::ios::binary), b(shipped + name, std::ios::binary);
    const std::string bytesA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string bytesB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytesB.empty()) << name;
    EXPECT_TRUE(bytesA == bytesB) << name << " differs from the generator's output";
  }
}

// A database large enough to be decoded in parts side by side loads the
// records, in their order, and the damaged-line count that reading it line
// by line gives, whatever the line ends and wherever the parts are cut.
TEST(WreckLoader, ADatabaseLoadedInPartsEqualsOneReadLineByLine) {
  wreckdata::Random random(99);
  const std::vector<std::string> records =
      wreckdata::MakeRecords(random, 12000, 1, wreckdata::WreckArea::Wide);
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
  std::string body;
  for (size_t i = 0; i < records.size(); ++i) {
    body += wreckdata::PackLine(records[i]) + random.Pick(ends);
    if (i % 997 == 0) body += "??ABCD\r\n";  // damaged: claims 4095 bytes
  }
  for (int shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    // Empty lines first move every cut by a byte or so.
    const std::string file = wreckdata::PackLine(wreckdata::HeaderText(4, 2005)) + "\r\n" +
                             std::string(static_cast<size_t>(shift), '\n') + body;
    ASSERT_GT(file.size(), size_t(4) << 20);
    EmptyFolder();
    std::ofstream(Folder() + "Apr2005.WRK", std::ios::binary) << file;

    CWreckList expected;
    int damaged = 0;
    std::istringstream in(file);
    std::string line;
    std::vector<unsigned char> buffer;
    while (ReadWreckLine(in, &line)) {
      if (line.empty()) continue;
      buffer.assign(line.size() + 1, 0);
      const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
      if (n >= 2 && buffer[0] == 'F' && buffer[1] == 'E')
        expected.Decode(buffer.data(), static_cast<size_t>(n));
      else if (!(n >= 2 && buffer[0] == 'D' && buffer[1] == 'S'))
        ++damaged;
    }
    ASSERT_EQ(expected.GetSize(), 12000);

    Loaded l(4, 2005);
    l.worker.Run();
    EXPECT_EQ(l.worker.GetSkippedLines(), damaged);
    EXPECT_EQ(l.progress.records.load(), 12000);
    ASSERT_EQ(l.full.GetSize(), expected.GetSize());
    EXPECT_EQ(l.full.GetTotalWrecks(), expected.GetTotalWrecks());
    EXPECT_EQ(l.full.GetTotalObstructions(), expected.GetTotalObstructions());
    EXPECT_EQ(l.full.GetNamedWrecks(), expected.GetNamedWrecks());
    for (int i = 0; i < expected.GetSize(); ++i) {
      const CWreck& got = l.full.ElementAt(i);
      const CWreck& want = expected.ElementAt(i);
      ASSERT_EQ(got.GetObjectID(), want.GetObjectID()) << "record " << i;
      ASSERT_EQ(got.GetWreckFlag(), want.GetWreckFlag()) << "record " << i;
      ASSERT_EQ(got.GetName(), want.GetName()) << "record " << i;
      ASSERT_EQ(got.GetGeog().y, want.GetGeog().y) << "record " << i;
    }
  }
}
