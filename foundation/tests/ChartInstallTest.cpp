/*
 * Checks how chart folios are installed from a medium, from a folder and from zip archives, and
 * how damaged, hostile or cancelled installs are undone. Helpers write small folios and pack them
 * into archives. The tests install those into a catalogue and then compare file snapshots,
 * reported messages and recorded progress calls with what is expected. The fixture's SetUp must
 * run first, because it sets HOME, creates the chart folder and hooks the message function that
 * fills the list the tests read. The progress recorder and the cancelling callback keep their
 * state in globals, so a test that counts calls resets them before the run it measures. The later
 * tests cover folio dates, error texts, volume labels and file copying by pattern.
 */
#include "foundation/ChartInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "foundation/AppInfo.h"
#include "foundation/TextHelpers.h"
#include "foundation/ZipExtractor.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"
#include "testsupport/TestMedium.h"
#include "testsupport/ZipWriter.h"

namespace fs = std::filesystem;
using testzip::Entry;
using testzip::EntryKind;

namespace {

// A refused archive reads as one sentence: the path, then the reason
// continuing it ("... is not a valid chart file: the file is not ...").
std::string Refused(const std::string& archive, std::string reason) {
  // The reason must not be empty, because its first character is rewritten in the by-value copy:
  // "The file is not a zip archive." becomes "the file is not a zip archive.". The cast keeps
  // tolower defined for bytes above 127 where char is signed.
  reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
  return archive + " is not a valid chart file: " + reason;
}

// Every file below a folder with its content ("/" marks a folder).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // A map sorts by relative path, so two snapshots compare equal whatever order the file system
  // lists the files in.
  std::map<std::string, std::string> out;
  // A missing folder gives the same empty map as an empty one; without this test the iterator
  // would throw.
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(e.path(), folder).string();
    // Folders get an entry of their own, so an empty folder left behind by an undone install also
    // makes two snapshots differ.
    out[rel] = e.is_directory() ? "/" : testenv::ReadFileBytes(e.path().string());
  }
  return out;
}

// The extraction folders of the archive reads left in a folder.
std::vector<std::string> ScratchFolders(const std::string& folder) {
  std::vector<std::string> out;
  if (!fs::exists(folder)) return out;
  // rfind with position 0 can match only at the start, so this is a prefix test: "Extract" and
  // "Extract12" both count, "MyExtract" does not.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("Extract", 0) == 0) out.push_back(e.path().string());
  return out;
}

// Text that packs to about a third of its size.
std::string Varied(size_t n) {
  std::string out;
  // The fixed seed makes the text a pure function of n. A test can therefore call Varied(9000)
  // again after an install and compare the result with the installed file.
  uint32_t x = 12345;
  while (out.size() < n) {
    // The product wraps modulo 2^32, which is well defined for unsigned numbers. The letter is
    // taken from the upper 16 bits because the low bits of such a generator repeat after short
    // periods.
    x = x * 1103515245u + 12345u;
    out += char('a' + (x >> 16) % 26);
  }
  return out;
}

// An aggregate whose last two fields have defaults: {"1234", "x", ""} is a chart of folio M4 dated
// 01/03/2019, while a fourth value replaces the date and a fifth the membership. Reordering the
// fields would silently change the brace lists in the tests.
struct Chart {
  std::string number;
  std::string content;  // the chart file's bytes
  // Left empty, the name becomes "Chart " plus the number in EntryOf; the update test relies on
  // this when it expects "Chart 1234".
  std::string name;
  // Written day first: the comparison test uses 28/02/2019 as the date just before this one.
  std::string folioDate = "01/03/2019";
  std::string membership = "M4";
};

// Fills in a complete catalogue entry from the few values a test cares about. Area, scale, edition
// date and print date are the same for all charts, so differences between entries come from the
// number, name, folio date and membership.
CGTIFFChartCatalogueEntry EntryOf(const Chart& c) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = c.number;
  e.m_name = c.name.empty() ? "Chart " + c.number : c.name;
  e.m_area = "Channel";
  e.m_folioDate = c.folioDate;
  e.m_editionDate = "01/01/2018";
  e.m_printDate = "02/01/2018";
  e.m_scale = 50000;
  e.m_folioMembership = c.membership;
  // Four corners with the last two values running from -0.01 to 0.01 and from 0.86 to 0.87. The
  // point (0.0, 0.865) lies in the middle, which the first install test uses to check that the
  // outline survived the trip to disk.
  e.m_vertexes = {
      {0, 0, -0.01, 0.87}, {99, 0, 0.01, 0.87}, {99, 99, 0.01, 0.86}, {0, 99, -0.01, 0.86}};
  return e;
}

// A folio on a medium: <root>Charts/Folio.CAT, per chart
// <root>Charts/<base>/<file>.GTX and the vertex file.
std::string MakeFolio(const std::string& root, const std::string& folioName,
                      const std::vector<Chart>& charts) {
  // The root is joined by plain concatenation here, so it must end in a slash, as the folders
  // handed out by testenv are used throughout.
  const std::string folder = root + "Charts/";
  fs::create_directories(folder);
  CGTIFFChartCatalogue catalogue(folder + "Folio.CAT", true);
  catalogue.SetFolioName(folioName);
  for (const Chart& c : charts) {
    // The folder comes from the base number and the file name from the full number, so an inset
    // such as "1234 A" shares a folder with chart 1234. create_directories accepts a folder that
    // already exists, which the second chart of a base number needs.
    const std::string base = folder + ChartBaseNumberToFileName(c.number) + "/";
    fs::create_directories(base);
    testenv::WriteFileBytes(base + ChartNumberToFileName(c.number) + ".GTX", c.content);
    catalogue.InsertEntry(EntryOf(c), false);
  }
  // The catalogue has to be on disk before the path is returned, since the callers install from it
  // or pack the folder into an archive straight away.
  catalogue.Write();
  return folder + "Folio.CAT";
}

// The files of a folio folder as archive entries (names relative to root).
std::vector<Entry> ArchiveEntries(const std::string& root) {
  // Only regular files become entries, so an archive built from this list has no folder entries
  // unless a test adds one. A folio of n charts gives 2n + 1 entries: a chart file and a vertex
  // file per chart, plus the catalogue. Two charts thus give 5, the number the damaged end record
  // messages quote.
  std::vector<Entry> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out.push_back(
          {fs::relative(e.path(), root).string(), testenv::ReadFileBytes(e.path().string())});
  // Directory iteration has no fixed order. Sorting makes the archive the same on every run, so
  // tests that cancel at a numbered step stop at the same place.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

// One recorded call of the progress callback. The text is copied into a string, so the record does
// not depend on how long the caller keeps its buffer.
struct ProgressCall {
  std::string text;
  int position, maximum;
  enumProgressMode mode;
};
// Shared by the progress callbacks and the tests. SetUp empties it, and tests that judge a later
// run by its calls clear it again before that run.
std::vector<ProgressCall> g_progress;
int RecordProgress(const char* text, int position, int maximum, enumProgressMode mode, CWnd*) {
  g_progress.push_back({text, position, maximum, mode});
  // Any answer but 0 lets the install go on; 0 to a step means that Cancel was pressed, as
  // CancellingProgress uses it.
  return 1;
}

// Gives each test a medium without charts, a home folder and a chart folder to install into.
// Messages the installer would show are collected in a list instead, so a test can demand exactly
// one, or none.
class ChartInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    medium = testenv::MakeMedium("medium");
    home = testenv::MakeDir("home");
    // Pointing HOME at a test folder makes the download folder one the test controls: archives
    // placed in "Quorvane Download/" below home are found by the media search. It is set before
    // the data folder paths are asked for.
    setenv("HOME", home.c_str(), 1);
    fs::create_directories(GetAppDataFolder() + "Charts");
    installedPath = GetInstalledCataloguePath();
    chartFolder = GetAppDataFolder() + "Charts/";
    // The lambda holds this, so it must not outlive the fixture; TearDown takes it out again
    // before the object is destroyed.
    SetChartMessageFunction([this](const std::string& text, CWnd*) { messages.push_back(text); });
    g_progress.clear();
  }
  void TearDown() override { SetChartMessageFunction(nullptr); }

  std::string medium, home, installedPath, chartFolder;
  std::vector<std::string> messages;
};

// The base state most install tests start from. The order matters: entry 0 is 1234, entry 1 is the
// inset 1234 A and entry 2 is 5678, and tests look them up by these indexes after installing.
const std::vector<Chart> kFolio2019 = {{"1234", "chart 1234 of 2019", ""},
                                       {"1234 A", "inset A of 2019", ""},
                                       {"5678", "chart 5678 of 2019", ""}};

}  // namespace

TEST_F(ChartInstall, FolioFromAMediumInstallsWithItsNotesAndCorrections) {
  const std::string source = MakeFolio(medium, "M4", kFolio2019);
  // Files beside a chart exercise the choice by extension: the notes and the .tiff are expected in
  // the installed folder, the .doc is not.
  testenv::WriteFileBytes(medium + "Charts/1234/1234.NTE", "notes");
  testenv::WriteFileBytes(medium + "Charts/5678/5678.tiff", "tif beside");
  testenv::WriteFileBytes(medium + "Charts/5678/5678.doc", "not copied");
  // The corrections folder is spelled in capitals on this medium but is expected as "Corrections"
  // once installed. The cancel test uses the mixed spelling on its source, so both have to be
  // found.
  testenv::WriteFileBytes(medium + "CORRECTIONS/1234.CRN", "correction");
  EXPECT_EQ(FindChartMediaDrive(), medium);
  ASSERT_EQ(FindMediaCatalogues(medium), std::vector<std::string>{source});
  EXPECT_EQ(CompareChartMediaFolio(), 1);  // nothing installed yet

  CGTIFFChartCatalogue installed(installedPath, true);
  // An empty source path does nothing.
  EXPECT_EQ(installed.InstallFolio(medium, "", "M4", nullptr, &RecordProgress), 1);
  // An empty source must return before the first progress call, otherwise a window would flash up
  // for an install that does nothing.
  EXPECT_TRUE(g_progress.empty());

  ASSERT_EQ(installed.InstallFolio(medium, source, "M4", nullptr, &RecordProgress), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), "chart 1234 of 2019");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234_A.GTX"), "inset A of 2019");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "5678/5678.GTX"), "chart 5678 of 2019");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.NTE"), "notes");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "5678/5678.tiff"), "tif beside");
  EXPECT_FALSE(fs::exists(chartFolder + "5678/5678.doc"));
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Corrections/1234.CRN"), "correction");
  // No staging or backup folder is left beside the charts.
  for (const auto& e : fs::directory_iterator(GetAppDataFolder()))
    EXPECT_TRUE(e.path().filename() == "Charts" || e.path().filename() == "Corrections")
        << e.path();

  // The catalogue on disk lists the charts with their outlines.
  CGTIFFChartCatalogue reread(installedPath, false);
  // Asserted rather than expected, because the lines below index entries 1 and 2.
  ASSERT_EQ(reread.GetEntryCount(), 3);
  EXPECT_TRUE(reread.IsCRCValid());
  EXPECT_EQ(reread.GetEntry(1).m_number, "1234 A");
  // The outline is read back through the files on disk, so four vertexes here show that the vertex
  // file was installed along with the chart.
  EXPECT_EQ(reread.GetEntry(1).m_vertexes.size(), 4u);
  EXPECT_TRUE(reread.GetEntry(2).Contains(tagXY{0.0, 0.865}));
  EXPECT_EQ(CompareChartMediaFolio(), 0);  // the same year is installed

  // One start, one step for each of the three charts and one end make five calls. Steps count from
  // 0, so the third step, at index 3, reports position 2, while the closing call reports the full
  // 3.
  ASSERT_EQ(g_progress.size(), 5u);
  EXPECT_EQ(g_progress.front().text, "Installing M4 Charts .. ");
  EXPECT_EQ(g_progress.front().mode, PROGRESS_START);
  EXPECT_EQ(g_progress.front().maximum, 3);
  EXPECT_EQ(g_progress[3].mode, PROGRESS_STEP);
  EXPECT_EQ(g_progress[3].position, 2);
  EXPECT_EQ(g_progress.back().mode, PROGRESS_END);
  EXPECT_EQ(g_progress.back().position, 3);
}

TEST_F(ChartInstall, UpdateReplacesOnlyItsOwnCharts) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  // These notes belong to chart 5678, which the update does not contain, so an installer that
  // replaced whole folders or the whole chart tree would lose them.
  testenv::WriteFileBytes(chartFolder + "5678/5678.NTE", "the user's own notes");
  const std::string before1234 = testenv::ReadFileBytes(chartFolder + "1234/1234.GTX");

  const std::string update = testenv::MakeDir("update");
  // One chart of the update replaces an installed inset and the other is new. The inset shares its
  // folder with 1234, so this also checks that replacing 1234_A.GTX leaves 1234.GTX beside it
  // alone.
  const std::string source =
      MakeFolio(update, "M4",
                {{"1234 A", "inset A of 2020", "Inset A (new edition)", "01/03/2020"},
                 {"9000", "new chart 9000", "", "01/03/2020"}});
  ASSERT_EQ(installed.InstallFolio(update, source, "M4", nullptr, nullptr), 1);

  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234_A.GTX"), "inset A of 2020");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "9000/9000.GTX"), "new chart 9000");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), before1234);
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "5678/5678.GTX"), "chart 5678 of 2019");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "5678/5678.NTE"), "the user's own notes");
  CGTIFFChartCatalogue reread(installedPath, false);
  // Three installed charts plus the new 9000 make four; the replaced inset keeps its place at
  // index 1 instead of being added a second time.
  ASSERT_EQ(reread.GetEntryCount(), 4);
  EXPECT_EQ(reread.GetEntry(0).m_name, "Chart 1234");
  EXPECT_EQ(reread.GetEntry(1).m_name, "Inset A (new edition)");
  EXPECT_EQ(reread.GetEntry(3).m_number, "9000");
  int year = 0;
  // The installed folio now mixes charts of 2019 and 2020, and the latest year is the one that
  // counts.
  EXPECT_EQ(GetInstalledFolioYear(installedPath, "M4", year), 1);
  EXPECT_EQ(year, 2020);
}

TEST_F(ChartInstall, FailureMidwayLeavesChartsAndCatalogueAsTheyWere) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  // Taken after the good install, so it holds the charts, their vertex files and whatever else the
  // installer keeps in the chart folder. Each failed update is measured against it.
  const auto before = Snapshot(chartFolder);

  // Each case spoils the update in its own way just before it is installed. The first fails while
  // reading the source, the second only when files are moved into place, after 1234 may already
  // have been replaced, so the second needs a real undo.
  struct Case {
    const char* what;
    std::function<void(const std::string& updateRoot)> spoil;
    int code;
    std::string message;
  } cases[] = {
      {"a chart file missing from the medium",
       [](const std::string& root) { fs::remove(root + "Charts/5678/5678.GTX"); }, -122,
       "Chart - \"5678\" not found.\nPlease re-load from the original media. (chart error -122)\n"},
      {"a chart folder that cannot be written while moving into place",
       [this](const std::string&) {
         // 1234 is moved into place first; 9000's folder is taken by a file.
         testenv::WriteFileBytes(chartFolder + "9000", "in the way");
       },
       -13, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string update = testenv::MakeDir("update");
    const std::string source = MakeFolio(update, "M4",
                                         {{"1234", "chart 1234 of 2020", "", "01/03/2020"},
                                          {"5678", "chart 5678 of 2020", "", "01/03/2020"},
                                          {"9000", "chart 9000 of 2020", "", "01/03/2020"}});
    c.spoil(update);
    // The file that blocks 9000 is put there by the test and not by the installer. It therefore
    // has to be added to the expected state in the case that creates it, and an undo must leave it
    // in place.
    auto expected = before;
    if (fs::exists(chartFolder + "9000")) expected["9000"] = "in the way";
    messages.clear();
    EXPECT_EQ(installed.InstallFolio(update, source, "M4", nullptr, &RecordProgress), c.code);
    ASSERT_EQ(messages.size(), 1u);
    // An empty message in the table means that only the number of messages is checked, not the
    // wording.
    if (!c.message.empty()) {
      EXPECT_EQ(messages[0], c.message);
    }
    EXPECT_EQ(Snapshot(chartFolder), expected);
    // The catalogue object in memory has to be rolled back as well as the files, because it goes
    // on being used after the failure.
    EXPECT_EQ(installed.GetEntryCount(), 3);
    EXPECT_EQ(installed.GetEntry(0).m_folioDate, "01/03/2019");
    EXPECT_EQ(g_progress.back().mode, PROGRESS_END);  // the progress window is closed
    for (const auto& e : fs::directory_iterator(GetAppDataFolder()))
      EXPECT_TRUE(e.path().filename() == "Charts" || e.path().filename() == "Corrections")
          << e.path();
  }
}

// A progress window whose Cancel is pressed during the given step
// (1-based, counted over every start): that step and every later one say
// "cancelled" (0).
int g_cancelAtStep = 0;
// Counts step calls only and must be set to 0 before each run, or the next run would be cancelled
// too early.
int g_steps = 0;
// Start and end calls return 1 and are not counted. With g_cancelAtStep at 2 the first step
// answers 1, and the second and any later one answer 0. The call is recorded before it is
// answered, so the cancelled step also appears in g_progress.
int CancellingProgress(const char* text, int position, int maximum, enumProgressMode mode,
                       CWnd* window) {
  RecordProgress(text, position, maximum, mode, window);
  if (mode != PROGRESS_STEP) return 1;
  return ++g_steps >= g_cancelAtStep ? 0 : 1;
}

TEST_F(ChartInstall, ACancelledInstallationIsUndoneWhole) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  // Holds the catalogue by reference and formats its entries anew on each call, so the same lambda
  // gives the state before and after a cancelled install. Comparing lines covers the printed
  // fields of an entry in one check.
  auto lines = [&installed] {
    std::vector<std::string> out;
    for (const CGTIFFChartCatalogueEntry& e : installed.GetEntries()) out.push_back(e.FormatLine());
    return out;
  };
  const std::vector<std::string> entriesBefore = lines();
  // The update replaces two charts, adds one, and brings a correction.
  const std::string update = testenv::MakeDir("update");
  const std::string source = MakeFolio(update, "M4",
                                       {{"1234", "chart 1234 of 2020", "", "01/03/2020"},
                                        {"5678", "chart 5678 of 2020", "", "01/03/2020"},
                                        {"9000", "chart 9000 of 2020", "", "01/03/2020"}});
  testenv::WriteFileBytes(update + "Corrections/1234.CRN", "correction of 2020");
  const std::string archive = testenv::Root() + "Update.CHT";
  const std::vector<Entry> entries = ArchiveEntries(update);
  ASSERT_TRUE(testzip::WriteZip(archive, entries));
  // Taken after the update and its archive are written and before the first cancelled run, so any
  // difference later comes from the installer.
  const auto before = Snapshot(GetAppDataFolder());
  const auto dataBefore = Snapshot(GetProgramDataFolder());

  // Unpacking reports one step more than there are entries, and the chart steps follow on in the
  // same count. Here three charts, their vertex files, the catalogue and the correction make 8
  // entries and 9 unpacking steps, so the second chart of the folio is step 11.
  const int unpackSteps = int(entries.size()) + 1;  // the first says "nothing unpacked yet"
  const struct {
    const char* what;
    bool fromArchive;
    int cancelAt;
  } cases[] = {
      {"a folio folder, at its second chart", false, 2},
      {"a folio folder, at its last chart", false, 3},
      {"an archive, while unpacking", true, 2},
      {"an archive, at the second chart of its folio", true, unpackSteps + 2},
  };
  // The cases share one installed catalogue and one expected state. A cancelled run that left
  // something behind would therefore also show up in the cases after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_progress.clear();
    messages.clear();
    g_steps = 0;
    g_cancelAtStep = c.cancelAt;
    if (c.fromArchive) {
      // An archive install answers only true or false, so a cancel looks like a failure here;
      // WasLastInstallCancelled tells the two apart. The folder install has a return code of its
      // own for it.
      EXPECT_FALSE(installed.InstallFromZip(update, archive, "M4", nullptr, &CancellingProgress));
    } else {
      EXPECT_EQ(installed.InstallFolio(update, source, "M4", nullptr, &CancellingProgress),
                CHART_INSTALL_CANCELLED);
    }
    EXPECT_EQ(g_steps, c.cancelAt);  // no step after the cancel
    EXPECT_TRUE(installed.WasLastInstallCancelled());
    EXPECT_EQ(installed.GetLastInstalledCount(), 0);
    // The streamed messages.front() is evaluated only when the check fails, that is when there is
    // a message to show.
    EXPECT_TRUE(messages.empty()) << messages.front();  // neither a failure nor a success
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back().mode, PROGRESS_END);  // the window is closed
    // Charts, vertex files, catalogue, corrections and the program's data
    // are byte for byte as they were; no staging or extraction folder stays.
    EXPECT_EQ(Snapshot(GetAppDataFolder()), before);
    EXPECT_EQ(Snapshot(GetProgramDataFolder()), dataBefore);
    EXPECT_EQ(lines(), entriesBefore);
    // A cancelled archive is offered again.
    EXPECT_FALSE(IsChartArchiveSeen(archive));
  }
  // With 0 here CancellingProgress would cancel at the very first step, so the run that has to
  // succeed uses RecordProgress.
  g_cancelAtStep = 0;

  // Not cancelled, the same update installs.
  ASSERT_TRUE(installed.InstallFromZip(update, archive, "M4", nullptr, &RecordProgress));
  EXPECT_FALSE(installed.WasLastInstallCancelled());
  EXPECT_EQ(installed.GetLastInstalledCount(), 3);
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "9000/9000.GTX"), "chart 9000 of 2020");
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Corrections/1234.CRN"),
            "correction of 2020");
  // The success marks the archive as seen, while the cancelled runs above had to leave it
  // unmarked.
  EXPECT_TRUE(IsChartArchiveSeen(archive));
}

TEST_F(ChartInstall, ArchiveInTheDownloadFolderInstallsItsFolio) {
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", kFolio2019);
  std::vector<Entry> entries = ArchiveEntries(folio);
  // Zip programs often store folders as entries of their own. One is put in front to check that it
  // is accepted and that it counts towards the extraction progress below.
  entries.insert(entries.begin(), Entry{"Charts/", "", EntryKind::Folder});
  const std::string download = home + "Quorvane Download/";
  fs::create_directories(download);
  ASSERT_TRUE(testzip::WriteZip(download + "Folio4.cht", entries));

  // The home folder itself is returned as the drive once its download folder holds an archive; the
  // medium made by SetUp carries no charts.
  EXPECT_EQ(FindChartMediaDrive(), home);
  std::string name;
  int year = 0;
  // Reading the name and year must not install anything or leave a scratch folder; the comparison
  // further down still says that the folio is new.
  EXPECT_EQ(ReadZipFolio(download + "Folio4.cht", name, year), 1);
  EXPECT_EQ(name, "M4");
  EXPECT_EQ(year, 2019);
  EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
  EXPECT_EQ(CompareChartMediaFolio(), 1);

  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_TRUE(
      installed.InstallFromZip(home, download + "Folio4.cht", "M4", nullptr, &RecordProgress));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234_A.GTX"), "inset A of 2019");
  // A second catalogue object reads the file again, so the count comes from disk and not from the
  // object that did the install.
  EXPECT_EQ(CGTIFFChartCatalogue(installedPath, false).GetEntryCount(), 3);
  EXPECT_EQ(g_progress.front().text, "Extracting M4 Charts .. ");
  // Three charts give 7 files, and the folder entry added above makes the maximum 8. The first
  // recorded call belongs to the extraction, since the archive is unpacked before its folio is
  // installed.
  EXPECT_EQ(g_progress.front().maximum, int(entries.size()));
  EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
  EXPECT_EQ(CompareChartMediaFolio(), 0);

  // A missing archive does nothing.
  EXPECT_TRUE(installed.InstallFromZip(home, download + "none.cht", "M4", nullptr, nullptr));
}

TEST_F(ChartInstall, HostileOrDamagedArchivesAreRefusedAndChangeNothing) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", {{"1234", "chart 1234 of 2021", "", "01/03/2021"}});
  const std::vector<Entry> good = ArchiveEntries(folio);
  // The target the hostile entries aim at. It is a real folder inside the test root, so a write
  // that escaped would succeed and show up in the snapshot instead of failing for want of a
  // folder.
  const std::string outside = testenv::Root() + "outside/";
  fs::create_directories(outside);
  const auto appBefore = Snapshot(GetAppDataFolder());
  const auto outsideBefore = Snapshot(testenv::Root() + "outside");

  // Each case is one bad entry and the sentence expected for it. The entry is packed together with
  // a good folio, which shows that one bad entry condemns the whole archive.
  struct Case {
    const char* what;
    Entry bad;
    std::string reason;
  } cases[] = {
      {"path traversal",
       {"Charts/../../../outside/evil.txt", "x"},
       "The archive entry \"Charts/../../../outside/evil.txt\" would be written outside the "
       "folder."},
      {"absolute path",
       {outside + "evil.txt", "x"},
       "The archive entry \"" + outside + "evil.txt\" would be written outside the folder."},
      {"link",
       {"Charts/1234", outside, EntryKind::Link},
       "The archive entry \"Charts/1234\" is a link."},
      {"truncated entry",
       {"Charts/9999/9999.GTX", Varied(40000), EntryKind::Truncated},
       "The archive entry \"Charts/9999/9999.GTX\" is damaged or incomplete."},
  };
  const std::string archive = testenv::Root() + "update.CHT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bad entry comes first, then the good folio, so nothing of it may
    // be installed either.
    std::vector<Entry> entries{c.bad};
    entries.insert(entries.end(), good.begin(), good.end());
    ASSERT_TRUE(testzip::WriteZip(archive, entries));
    messages.clear();
    EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, &RecordProgress));
    // Exactly one message: the refusal must not be followed by a second report from the install
    // that did not take place.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Refused(archive, c.reason));
    EXPECT_EQ(Snapshot(GetAppDataFolder()), appBefore);
    EXPECT_EQ(Snapshot(testenv::Root() + "outside"), outsideBefore);
    EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
    // A refusal during extraction still has to close the progress window that the extraction
    // opened.
    EXPECT_EQ(g_progress.back().mode, PROGRESS_END);
  }

  // Not a zip archive at all, and an archive without a catalogue.
  std::ofstream(archive, std::ios::binary) << "PK\x03\x04 but nothing more";
  messages.clear();
  EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, nullptr));
  EXPECT_EQ(messages, std::vector<std::string>{Refused(archive, "The file is not a zip archive.")});
  // This is a sound zip file, so the refusal can come only from the missing catalogue.
  ASSERT_TRUE(testzip::WriteZip(archive, {{"readme.txt", "no charts here"}}));
  messages.clear();
  EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, nullptr));
  EXPECT_EQ(messages, std::vector<std::string>{Refused(
                          archive, "The archive holds no chart catalogue (Charts/*.CAT).")});
  EXPECT_EQ(Snapshot(GetAppDataFolder()), appBefore);
}

TEST_F(ChartInstall, ArchivesOverTheLimitsAreRefusedBeforeAnythingIsWritten) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", {{"1234", "chart 1234 of 2021", "", "01/03/2021"}});
  const std::vector<Entry> good = ArchiveEntries(folio);
  const auto dataBefore = Snapshot(GetProgramDataFolder());
  const unsigned long long GiB = 1ull << 30;
  // For a Declared entry the content is the packed data and the last value the size it claims.
  // These lengths keep the claims under deflate's limit of 1032 to 1, so the size limits answer
  // first: 1.5 GiB from 2 MiB is 768 to 1, 2.1 GiB from 3 MiB about 717 to 1 and 5 GiB from 6 MiB
  // about 853 to 1.
  const std::string packed2M(2u << 20, 'p'), packed3M(3u << 20, 'p');

  // The numbers sit just past one limit at a time. Three entries of 1.5 GiB are each below the 2.0
  // GiB allowed for an entry, but together make 4.5 GiB against 4.0. 1000 packed bytes may give at
  // most 1032000, so 1032001 is one too many. In the free space case, 5000 bytes alone exceed the
  // 4000 left above the margin.
  struct Case {
    const char* what;
    std::vector<Entry> extra;
    unsigned long long freeSpace;  // 0: the real free space
    std::string reason;
  } cases[] = {
      {"three entries of 1.5 GiB: over the ceiling of a folio",
       {{"Charts/7001/7001.GTX", packed2M, EntryKind::Declared, 3 * GiB / 2},
        {"Charts/7002/7002.GTX", packed2M, EntryKind::Declared, 3 * GiB / 2},
        {"Charts/7003/7003.GTX", packed2M, EntryKind::Declared, 3 * GiB / 2}},
       0,
       "The archive would unpack more than 4.0 GiB, the most a chart folio may hold."},
      {"more than the free space less the margin",
       {{"Charts/readme.txt", std::string(5000, 'r')}},
       kZipFreeSpaceMargin + 4000,
       "The archive would unpack"},
      {"a size deflate cannot give",
       {{"Charts/7001/7001.GTX", std::string(1000, 'z'), EntryKind::Declared, 1032 * 1000 + 1}},
       0,
       "The archive entry \"Charts/7001/7001.GTX\" is damaged: it says it unpacks to 1007.8 KiB "
       "from 1000 bytes, more than 1032 times its packed size, which deflate cannot give."},
      {"an entry declared as 2.1 GiB",
       {{"Charts/7001/7001.GTX", packed3M, EntryKind::Declared, 2254857830ull}},
       0,
       "The archive entry \"Charts/7001/7001.GTX\" is too large (2.1 GiB; at most 2.0 GiB)."},
      {"an entry of 5 GiB in zip64 records",
       {{"Charts/7001/7001.GTX", packed3M + packed3M, EntryKind::Declared, 5 * GiB}},
       0,
       "The archive entry \"Charts/7001/7001.GTX\" is too large (5.0 GiB; at most 2.0 GiB)."},
      {"a name twice",
       {{"Charts/Folio.CAT", "a second catalogue"}},
       0,
       "The archive holds the entry \"Charts/Folio.CAT\" more than once."},
      {"a name twice in another case",
       {{"charts/folio.cat", "a second catalogue"}},
       0,
       "The archive holds the entry \"charts/folio.cat\" more than once."},
      // A file and a folder of one name cannot both be written: the file
      // after the folder's files, or the folder's files after the file.
      {"a file of a folder's name",
       {{"Charts/1234", "a file"}},
       0,
       "The archive holds \"Charts/1234\" both as a file and as a folder."},
      {"a folder of a file's name",
       {{"Charts/1234/1234.GTX/notes.txt", "notes"}},
       0,
       "The archive holds \"Charts/1234/1234.GTX\" both as a file and as a folder."},
  };
  const std::string archive = testenv::Root() + "limits.CHT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> entries = good;
    // The extra entries go last, so in a clash of names it is the second spelling that the message
    // quotes, as with "charts/folio.cat".
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    ASSERT_TRUE(testzip::WriteZip(archive, entries));
    // Replaces the query for free space for this archive only; a 0 in the table leaves the real
    // one in use. The lambda refers to the current case, so it is taken out again before the loop
    // moves on.
    if (c.freeSpace)
      SetFreeSpaceFunction([&c](const std::string&) { return uint64_t(c.freeSpace); });
    messages.clear();
    g_progress.clear();
    EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, &RecordProgress));
    ASSERT_EQ(messages.size(), 1u);
    // Only the beginning is compared, because the free space case gives just the first words of
    // its reason; the rest of that sentence holds computed sizes.
    EXPECT_EQ(messages[0].rfind(Refused(archive, c.reason), 0), 0u) << messages[0];
    EXPECT_TRUE(g_progress.empty());  // refused before the extraction began
    std::string name;
    int year = 0;
    // The result is ignored on purpose: some of these archives may still yield a folio name. What
    // counts is the snapshot below, which must show no trace of the reading.
    ReadZipFolio(archive, name, year);  // reads the catalogue alone, leaving nothing behind
    SetFreeSpaceFunction(nullptr);
    EXPECT_EQ(Snapshot(GetProgramDataFolder()), dataBefore);
    EXPECT_EQ(installed.GetEntry(0).m_folioDate, "01/03/2019");
  }
  // The same folio without the extra entries installs.
  ASSERT_TRUE(testzip::WriteZip(archive, good));
  // Shows that the refusals came from the extra entries and not from the folio they were added to.
  EXPECT_TRUE(installed.InstallFromZip(medium, archive, "M4", nullptr, nullptr));
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), "chart 1234 of 2021");
}

namespace {

// Writes archives of the files below folder with Python's zipfile, deflated,
// in name order, each damaged in its own way. Each archive is "form-damage"
// in the folder out:
//   form "32": sizes in the 32-bit fields;
//   form "zip64": every size and place in zip64 records, in the local headers
//     and in the directory (as streaming writers write them);
//   damage "flip": one bit of the middle of the entry target's packed data;
//   "dot", "slashes": target once more as "./target" or with "//";
//   "under", "over": the end records count 1 entry, or 2 more than there are;
//   "none": none.
const char* const kMakeArchives = R"(
import os, struct, sys, zipfile
folder, out, target = sys.argv[1:4]
names = sorted(os.path.relpath(os.path.join(d, f), folder)
               for d, _, files in os.walk(folder) for f in files)
limit = zipfile.ZIP64_LIMIT
for job in sys.argv[4:]:
    form, damage = job.split('-')
    zipfile.ZIP64_LIMIT = 0 if form == 'zip64' else limit
    extra = {'dot': './' + target, 'slashes': target.replace('/', '//', 1)}.get(damage)
    archive = os.path.join(out, job)
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
        for name in names + ([extra] if extra else []):
            source = target if name == extra else name
            with z.open(name, 'w', force_zip64=(form == 'zip64')) as f:
                f.write(open(os.path.join(folder, source), 'rb').read())
        info = z.getinfo(target)
    b = bytearray(open(archive, 'rb').read())
    if damage == 'flip':
        n, m = struct.unpack_from('<HH', b, info.header_offset + 26)
        b[info.header_offset + 30 + n + m + info.compress_size // 2] ^= 0x08
    count = {'under': 1, 'over': len(names) + 2}.get(damage)
    if count is not None:
        end = b.rfind(b'PK\x05\x06')
        struct.pack_into('<HH', b, end + 8, count, count)
        if form == 'zip64':
            end = b.rfind(b'PK\x06\x06')
            struct.pack_into('<QQ', b, end + 24, count, count)
    open(archive, 'wb').write(b)
)";

// One run of python3 for all the archives (its start is slow on a busy machine).
void MakeArchivesWithPython(const std::string& folder, const std::string& out,
                            const std::string& target, const std::vector<std::string>& jobs) {
  // The script reaches packed data through the local header: 30 fixed bytes, then the name and the
  // extra field, whose lengths stand at offsets 26 and 28. It flips a bit halfway through the data
  // that follows. False counts go into the end record at offset 8, and for zip64 also into the
  // zip64 end record at offset 24.
  const std::string script = testenv::Root() + "make-archives.py";
  testenv::WriteFileBytes(script, kMakeArchives);
  // The paths are put in single quotes for the shell, so they may hold spaces but not a single
  // quote. The target is a path relative to the folder, written with forward slashes.
  std::string command = "python3 '" + script + "' '" + folder + "' '" + out + "' '" + target + "'";
  // Job names are passed unquoted and must be single words of the form "32-flip". The same word
  // becomes the file name of the archive, which is how the test finds it again.
  for (const std::string& job : jobs) command += " " + job;
  // ASSERT macros need a function that returns void, and they leave only this function; the
  // calling test records the failure but carries on.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace

// Archives written by Python's zipfile, with their sizes in 32-bit fields or
// in zip64 records, damaged as a disk or a download damages them: each is
// refused with its reason, installs nothing and leaves no scratch folder;
// undamaged, the same archives install.
TEST_F(ChartInstall, DamagedArchivesOfEitherSizeFormAreRefused) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  const auto appBefore = Snapshot(GetAppDataFolder());
  const std::string folio = testenv::MakeDir("folio");
  // 1234.GTX: about 3 KiB deflated, so a flipped bit lies well inside it.
  MakeFolio(
      folio, "M4",
      {{"1234", Varied(9000), "", "01/03/2021"}, {"5678", "chart 5678 of 2021", "", "01/03/2021"}});
  const std::string gtx = "Charts/1234/1234.GTX";
  const std::string damaged = "The archive entry \"" + gtx + "\" is damaged or incomplete.";

  // The folio has two charts, so its directory holds 5 entries. The "under" archives claim 1 and
  // the "over" one claims 5 + 2 = 7. The "slashes" form doubles only the first slash, giving
  // "Charts//1234/1234.GTX", which still names the same file once the path is normalised.
  struct Case {
    const char* archive;
    std::string reason;
  } cases[] = {
      {"32-flip", damaged},
      {"zip64-flip", damaged},
      {"32-dot", "The archive holds the entry \"./" + gtx + "\" more than once."},
      {"zip64-slashes", "The archive holds the entry \"Charts//1234/1234.GTX\" more than once."},
      {"32-under",
       "The archive is damaged: its directory holds 5 entries, but its end record says 1."},
      {"zip64-under",
       "The archive is damaged: its directory holds 5 entries, but its end record says 1."},
      {"32-over",
       "The archive is damaged: its directory holds 5 entries, but its end record says 7."},
  };
  const std::string made = testenv::MakeDir("archives");
  // The undamaged archives come from the same run as the damaged ones, so their success at the end
  // shows that the damage alone caused the refusals.
  std::vector<std::string> jobs = {"32-none", "zip64-none"};
  for (const Case& c : cases) jobs.push_back(c.archive);
  MakeArchivesWithPython(folio, made, gtx, jobs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string archive = made + c.archive;
    messages.clear();
    EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, &RecordProgress));
    // Comparing the whole list checks the number of messages and the wording at once.
    EXPECT_EQ(messages, std::vector<std::string>{Refused(archive, c.reason)});
    EXPECT_EQ(Snapshot(GetAppDataFolder()), appBefore);
    EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
    EXPECT_EQ(installed.GetEntry(0).m_folioDate, "01/03/2019");
  }
  // The second form is installed over the first, which also shows that installing the same folio
  // twice is accepted.
  for (const char* form : {"32-none", "zip64-none"}) {
    SCOPED_TRACE(form);
    messages.clear();
    EXPECT_TRUE(installed.InstallFromZip(medium, made + form, "M4", nullptr, &RecordProgress));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), Varied(9000));
    EXPECT_EQ(installed.GetEntry(0).m_folioDate, "01/03/2021");
    EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
  }
}

// The program's data live in a folder of their own inside $XDG_DATA_HOME;
// what other programs keep there is left alone, and so is an "Extract"
// folder the program did not make.
TEST_F(ChartInstall, ArchivesUnpackInAFolderOfTheirOwnInsideTheProgramsData) {
  // Saves both variables when it is constructed, before they are changed below, and puts them back
  // in its destructor. That also happens when an ASSERT leaves the test early, so later tests are
  // not affected.
  struct Restore {
    std::string data = getenv("ZARN_PROGRAMDATA") ? getenv("ZARN_PROGRAMDATA") : "";
    std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    ~Restore() {
      setenv("ZARN_PROGRAMDATA", data.c_str(), 1);
      setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    }
  } restore;
  const std::string xdg = testenv::MakeDir("xdg-data");
  // With this variable gone, the data folder has to be derived from XDG_DATA_HOME, which is the
  // rule under test.
  unsetenv("ZARN_PROGRAMDATA");
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // These folders sit directly in the shared data home. One is called "Extract", the very prefix
  // of the program's scratch folders, so a clean-up working one level too high would delete it.
  testenv::WriteFileBytes(xdg + "Extract/other/notes.txt", "another program's notes");
  testenv::WriteFileBytes(xdg + "Tides/theirs.txt", "another program's tides");
  testenv::WriteFileBytes(xdg + "Global/theirs.txt", "another program's globals");
  // Takes a snapshot of everything except the program's own folder, recognised by the prefix
  // "zarn". erase returns the next iterator, so the loop advances in either branch without
  // touching a removed element.
  auto outside = [&] {
    auto all = Snapshot(xdg);
    for (auto it = all.begin(); it != all.end();)
      it = it->first.rfind("zarn", 0) == 0 ? all.erase(it) : std::next(it);
    return all;
  };
  const auto before = outside();

  EXPECT_EQ(GetProgramDataFolder(), xdg + "zarn/");
  EXPECT_EQ(GetInstalledCataloguePath().rfind(xdg + "zarn/", 0), 0u);
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", kFolio2019);
  const std::string archive = testenv::Root() + "Folio4.CHT";
  ASSERT_TRUE(testzip::WriteZip(archive, ArchiveEntries(folio)));
  std::string name;
  int year = 0;
  EXPECT_EQ(ReadZipFolio(archive, name, year), 1);
  {
    // SetUp made the chart folder at the place the old environment gave. The data folder has moved
    // since, so the folder is made again and the path is asked for afresh instead of using
    // installedPath.
    fs::create_directories(GetAppDataFolder() + "Charts");
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    EXPECT_TRUE(installed.InstallFromZip(medium, archive, "M4", nullptr, nullptr));
    std::vector<Entry> hostile = ArchiveEntries(folio);
    // The first ".." undoes Charts and the second leaves the extraction folder; the rest is the
    // relative path of the notes planted above. The entry comes last, after a complete good folio.
    hostile.push_back({"Charts/../../Extract/other/notes.txt", "overwritten"});
    ASSERT_TRUE(testzip::WriteZip(archive, hostile));
    EXPECT_FALSE(installed.InstallFromZip(medium, archive, "M4", nullptr, nullptr));
  }
  EXPECT_EQ(GetAppDataFolder().rfind(xdg + "zarn/", 0), 0u);
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Charts/1234/1234.GTX"),
            "chart 1234 of 2019");
  // Neither the successful install nor the refused one may have added, changed or removed anything
  // beside the program's folder.
  EXPECT_EQ(outside(), before);
  EXPECT_EQ(testenv::ReadFileBytes(xdg + "Extract/other/notes.txt"), "another program's notes");
  EXPECT_EQ(ScratchFolders(xdg + "zarn/"), std::vector<std::string>{});
}

TEST_F(ChartInstall, MediaFolioIsComparedWithTheInstalledYear) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  // The installed folio is dated 01/03/2019. A later date on the medium gives 1, the same date 0
  // and an earlier one -1; 28/02/2019 is one day earlier within the same year, so comparing years
  // alone would fail.
  for (auto [date, expected] :
       {std::pair{"01/03/2018", -1},
        {"01/03/2019", 0},
        {"01/03/2020", 1},
        // Another edition of the same year is told apart by its day and month.
        {"01/09/2019", 1},
        {"28/02/2019", -1}}) {
    const std::string disc = testenv::MakeMedium("disc");
    MakeFolio(disc, "M4", {{"1234", "x", "", date}});
    EXPECT_EQ(CompareChartMediaFolio(), expected) << date;
  }
  // Without a folio date the medium's folio counts as newer; with nothing
  // anywhere there is nothing to compare.
  const std::string disc = testenv::MakeMedium("disc");
  // The empty fourth value replaces the default date, so this folio really has none.
  MakeFolio(disc, "M4", {{"1234", "x", "", ""}});
  EXPECT_EQ(CompareChartMediaFolio(), 1);
  // After this call neither the disc nor the first medium is found any more, so the comparison has
  // no folio to look at and answers 0.
  testenv::MakeMedium("empty");
  EXPECT_EQ(FindChartMediaDrive(), "");
  EXPECT_EQ(CompareChartMediaFolio(), 0);
}

TEST_F(ChartInstall, InstalledFolioYearCountsEveryFolioOfTheCode) {
  const std::string path = testenv::MakeDir("years") + "Folio.CAT";
  {
    // The catalogue object lives only inside this block. It is gone before the queries below open
    // the file by its path.
    CGTIFFChartCatalogue catalogue(path, true);
    int n = 0;
    for (auto [membership, year] : {std::pair{"M6", "2010"},
                                    {"M7", "2011"},
                                    {"M14", "2012"},
                                    {"M4", "2020"},
                                    {"N6", "2021"}}) {
      // The running number keeps the five entries distinct. The content stays empty, because only
      // the catalogue is written here and no chart file.
      Chart c{Format("%d", ++n), "", "", Format("01/01/%s", year), membership};
      catalogue.InsertEntry(EntryOf(c), false);
    }
  }
  int year = 0;
  // M6, M7 and M14 count together, so the latest of 2010, 2011 and 2012 is given. The newer M4 of
  // 2020 and N6 of 2021 must not leak in.
  EXPECT_EQ(GetInstalledFolioYear(path, "M6", year), 1);
  EXPECT_EQ(year, 2012);
  // M8 gives the same year although no entry carries that code, so it is looked up together with
  // the same charts.
  EXPECT_EQ(GetInstalledFolioYear(path, "M8", year), 1);
  EXPECT_EQ(year, 2012);
  EXPECT_EQ(GetInstalledFolioYear(path, "M16", year), 0);
  // The variable still held 2012 from the call before; a search that finds nothing must reset it
  // to 0.
  EXPECT_EQ(year, 0);
}

TEST_F(ChartInstall, ZipFolioIsFoundOnlyUnderItsUpperCaseExtension) {
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", kFolio2019);
  // The archives below hold nothing but these catalogue bytes, which is enough for reading a
  // folio's name and year; no chart or vertex file is needed.
  const std::string catalogue = testenv::ReadFileBytes(folio + "Charts/Folio.CAT");
  const std::string dir = testenv::MakeDir("zips");
  ASSERT_TRUE(testzip::WriteZip(dir + "upper.cht", {{"Charts/Folio.CAT", catalogue}}));
  ASSERT_TRUE(testzip::WriteZip(dir + "lower.cht", {{"Charts/folio.cat", catalogue}}));
  std::string name;
  int year = 0;
  EXPECT_EQ(ReadZipFolio(dir + "upper.cht", name, year), 1);
  EXPECT_EQ(name + Format(" %d", year), "M4 2019");
  // Emptied so that the values of the first archive cannot be taken for a result of the next
  // reads.
  name.clear();
  year = 0;
  EXPECT_EQ(ReadZipFolio(dir + "lower.cht", name, year), 0);
  EXPECT_EQ(ReadZipFolio(dir + "missing.cht", name, year), 0);
  EXPECT_EQ(name, "");
}

TEST(ChartErrorMessage, TextsCarryTheChartNameAndTheCode) {
  // A code, a chart name and the complete text expected. The name "50%s" contains a format
  // directive and must come out unchanged, so names have to be inserted as data and never used as
  // a format string.
  struct Case {
    int code;
    const char* name;
    const char* text;
  } cases[] = {
      {-122, "1234",
       "Chart - \"1234\" not found.\nPlease re-load from the original media. (chart error -122)\n"},
      {-111, "NZ 53",
       "The vertex file for chart NZ 53 is corrupt.\nPlease re-load from the original media. "
       "(chart error -111)\n"},
      {-102, "1234",
       "The chart catalogue is corrupt.\nPlease re-load from the original media. (chart error "
       "-102)\n"},
      {-20, "1234",
       "Chart catalogue file not found.\nPlease re-load from the original media. (chart error "
       "-20)\n"},
      {-126, "50%s",
       "No vertex data for chart - \"50%s\".\nPlease re-load from the original media. (chart error "
       "-126)\n"},
      // The chart object's refusals are named, never a bare number.
      {-121, "1234",
       "Chart - \"1234\" cannot be shown: its image has no colour table. (chart error -121)\n"},
      {-131, "1234",
       "Chart - \"1234\" cannot be placed: its georeferencing is not one this program can use. "
       "(chart error -131)\n"},
      {-1, "1234", "There is not enough memory to open chart - \"1234\". (chart error -1)\n"},
      // An invalid (or damaged) chart file is named in the first line when
      // the chart is known.
      {-130, "GB 961",
       "Chart - \"GB 961\" cannot be opened: it is not a valid chart file. (chart error -130)\n"},
      {-130, "", "Invalid chart file format error. (chart error -130)\n"},
      // A code without a text of its own still says which chart in words.
      {0, "1234", "Chart - \"1234\" cannot be opened. (chart error 0)\n"},
      {-12, "", "The chart cannot be opened. (chart error -12)\n"},
  };
  for (const Case& c : cases) {
    // A fresh empty string for each case, because the function keeps text it is given when it has
    // none of its own for the code. With an empty one, codes 0 and -12 get the general sentence.
    std::string text;
    FormatChartErrorMessage(c.code, c.name, text);
    EXPECT_EQ(text, c.text) << c.code;
  }
  // A code without a text keeps what the text held.
  std::string text = "Earlier.";
  FormatChartErrorMessage(-127, "1234", text);
  EXPECT_EQ(text, "Earlier. (chart error -127)\n");

  // The reason the chart object kept goes on a line of its own, for that
  // chart and code only, until the chart opens.
  NoteChartOpenFailure("NZ 53", -131, "\"/c/NZ+53.tif\": Albers Equal Area is not a projection.");
  // Cleared before each call for the same reason: text left from the call before could be mistaken
  // for new output.
  text.clear();
  // The reason was noted under "NZ 53" and is found under "nz 53", so letter case does not matter
  // for the lookup, while the message shows the name as the caller wrote it.
  FormatChartErrorMessage(-131, "nz 53", text);
  EXPECT_EQ(text,
            "Chart - \"nz 53\" cannot be placed: its georeferencing is not one this program can "
            "use.\n\"/c/NZ+53.tif\": Albers Equal Area is not a projection. (chart error -131)\n");
  text.clear();
  // The right chart with another code, and below that the right code with another chart: neither
  // may bring up the stored reason.
  FormatChartErrorMessage(-121, "NZ 53", text);
  EXPECT_EQ(text.find("Albers"), std::string::npos) << text;
  text.clear();
  FormatChartErrorMessage(-131, "1234", text);
  EXPECT_EQ(text.find("Albers"), std::string::npos) << text;
  // The stored reasons outlive a single call, so this also keeps them from reaching other tests in
  // the same process.
  ForgetChartOpenFailure("NZ 53");
  EXPECT_EQ(GetChartOpenFailure("NZ 53", -131), "");
}

TEST(ChartMedia, VolumeLabelOfAMountedMedium) {
  const std::string dir = testenv::MakeDir("labels");
  // Plain files stand in for the devices; the label is found by following the links in the label
  // folder to the device named in the mount table.
  testenv::WriteFileBytes(dir + "dev/sdb1", "");
  testenv::WriteFileBytes(dir + "dev/sdc1", "");
  fs::create_directories(dir + "by-label");
  // The link name holds the characters \x207, which is the escaped space \x20 followed by a 7.
  // Reading more than two hex digits would spoil the label.
  fs::create_symlink(dir + "dev/sdb1", dir + "by-label/FOLIO\\x207");
  fs::create_symlink(dir + "dev/sdc1", dir + "by-label/OTHER");
  // The mount table writes the same space as the octal escape \040, so \0407 is a space and a 7,
  // and exactly three digits belong to the escape.
  const std::string mounts = dir + "dev/sdb1 /media/skipper/FOLIO\\0407 vfat rw 0 0\n" + dir +
                             "dev/sdc1 /media/skipper/OTHER vfat rw 0 0\n";
  // The path is asked for with a slash at the end, though the mount table has none; both must be
  // taken for the same mount point.
  EXPECT_EQ(VolumeLabelFromMounts("/media/skipper/FOLIO 7/", mounts, dir + "by-label"), "FOLIO 7");
  EXPECT_EQ(VolumeLabelFromMounts("/media/skipper/OTHER", mounts, dir + "by-label"), "OTHER");
  // The parent of two mount points is no mount point itself, so matching by prefix would be wrong
  // here. The next line checks that a missing label folder gives an empty label.
  EXPECT_EQ(VolumeLabelFromMounts("/media/skipper", mounts, dir + "by-label"), "");
  EXPECT_EQ(VolumeLabelFromMounts("/media/skipper/OTHER", mounts, dir + "none"), "");
}

TEST(ChartMedia, CopiesFilesByExtensionPattern) {
  const std::string dir = testenv::MakeDir("copy");
  // Each file contains its own name, so a snapshot of the target shows at once what was copied and
  // that nothing was mixed up.
  for (const char* name : {"a.tif", "B.TIFF", "c.GTX", "d.nte.bak", "e.nte"})
    testenv::WriteFileBytes(dir + "from/" + name, name);
  EXPECT_TRUE(CopyTifFiles(dir + "from", dir + "to"));
  // The target folder did not exist before and holds exactly the two images: both spellings of the
  // extension match, whatever their case.
  EXPECT_EQ(Snapshot(dir + "to"),
            (std::map<std::string, std::string>{{"B.TIFF", "B.TIFF"}, {"a.tif", "a.tif"}}));
  EXPECT_TRUE(CopyNteFiles(dir + "from", dir + "to"));
  EXPECT_EQ(testenv::ReadFileBytes(dir + "to/e.nte"), "e.nte");
  // The pattern must match the end of the name; "d.nte.bak" merely contains the extension.
  EXPECT_FALSE(fs::exists(dir + "to/d.nte.bak"));
  // Nothing to copy: nothing copied, nothing made.
  EXPECT_TRUE(CopyCrnFiles(dir + "from", dir + "crn"));
  EXPECT_FALSE(fs::exists(dir + "crn"));
}

namespace {

// Zips the named paths of folder into archive with zip(1) (-D: no folder
// entries unless the list names one).
void ZipWithProgram(const std::string& folder, const std::string& archive, const std::string& paths,
                    const std::string& options = "-q") {
  // zip adds to an archive that already exists, so an old file of this name would leave its
  // entries in the new one.
  fs::remove(archive);
  // Changing into the folder makes the stored names relative to it, which is why the archive needs
  // an absolute path. The list of paths is left unquoted so that the shell splits it into several
  // names; none of them may contain a space.
  const std::string command =
      "cd '" + folder + "' && zip " + options + " '" + archive + "' " + paths + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Sets the declared unpacked size of the entries named `name` in both the
// local and the central headers of a zip file.
void DeclareSize(const std::string& archive, const std::string& name, uint32_t size) {
  // Only the size fields change; the packed data stay as zip wrote them, so the archive then
  // claims something its data do not deliver.
  std::string bytes = testenv::ReadFileBytes(archive);
  const auto u16 = [&](size_t at) {
    // Zip fields are little-endian. The casts to uint8_t keep a byte above 127 from being
    // sign-extended into the upper half.
    return size_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
  };
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
  };
  int patched = 0;
  // Tries every byte position instead of following the directory. The bound leaves room for the 46
  // fixed bytes of a directory record, so the fixed fields of either header can be read without
  // passing the end.
  for (size_t at = 0; at + 46 < bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 30, name.size(), name) == 0 &&
        u16(at + 26) == name.size()) {
      // In a local header the unpacked size is at offset 22 and the name starts at 30; in a
      // directory record they are at 24 and 46. Comparing the name length too keeps "Charts/1234"
      // from matching "Charts/1234/1234.GTX".
      put32(at + 22, size);
      ++patched;
    } else if (bytes.compare(at, 4, "PK\x01\x02") == 0 && u16(at + 28) == name.size() &&
               bytes.compare(at + 46, name.size(), name) == 0) {
      put32(at + 24, size);
      ++patched;
    }
  }
  // One local header and one directory record must have been found. Otherwise the name was missing
  // or matched too often, and the file is left unwritten.
  ASSERT_EQ(patched, 2) << name;
  testenv::WriteFileBytes(archive, bytes);
}

}  // namespace

// Every archive refused says which file and why, installs nothing and
// leaves no scratch folder; archives made with zip(1).
TEST_F(ChartInstall, RefusedArchivesNameTheFileAndTheReason) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  const auto appBefore = Snapshot(GetAppDataFolder());
  const std::string work = testenv::MakeDir("work");
  MakeFolio(work, "M4", {{"1234", "chart 1234 of 2021", "", "01/03/2021"}});
  testenv::WriteFileBytes(work + "readme.txt", "no charts here");
  testenv::WriteFileBytes(work + "page.html", "<html>Sign in to download</html>");
  fs::create_directories(work + "Charts/9999");
  // 20,000,000 zero bytes pack to about 19.0 KiB, close to the most deflate can do. The two cases
  // using this file then change only the declared size.
  testenv::WriteFileBytes(work + "Charts/zeros.GTX", std::string(20000000, '\0'));

  const std::string download = home + "Quorvane Download/";
  fs::create_directories(download);
  // Archives are built by a function, because some need their headers altered after zip has
  // written them. The functions refer to the local work folder and are called only within this
  // test.
  struct Case {
    const char* what;
    std::function<void(const std::string& archive)> make;
    std::string reason;
  } cases[] = {
      {"not a zip", [&](const std::string& a) { fs::copy_file(work + "page.html", a); },
       "The file is not a zip archive."},
      {"no catalogue", [&](const std::string& a) { ZipWithProgram(work, a, "readme.txt"); },
       "The archive holds no chart catalogue (Charts/*.CAT)."},
      {"a folder entry declaring 3 GiB",
       [&](const std::string& a) {
         ZipWithProgram(work, a, "Charts/Folio.CAT Charts/1234/1234.GTX Charts/9999/", "-q");
         // 3u << 30 is 3221225472 and still fits the 32-bit field. It is also over the limit for a
         // single entry, yet the message has to name the folder as the reason.
         DeclareSize(a, "Charts/9999/", 3u << 30);
       },
       "The archive entry \"Charts/9999/\" is a folder but declares 3.0 GiB of data."},
      // 20 MB of zeros packed by zip -9 (about 1030 : 1, as far as deflate
      // goes) is a valid archive; saying it unpacks to more is not.
      {"a bomb: more than deflate gives",
       [&](const std::string& a) {
         ZipWithProgram(work, a, "Charts/Folio.CAT Charts/1234/1234.GTX Charts/zeros.GTX", "-q -9");
         // 1032 times 19.0 KiB is about 20 million bytes, so a claim of 40,000,000 (38.1 MiB) can
         // be refused from the headers alone.
         DeclareSize(a, "Charts/zeros.GTX", 40000000);
       },
       "The archive entry \"Charts/zeros.GTX\" is damaged: it says it unpacks to 38.1 MiB from "
       "19.0 KiB, more than 1032 times its packed size, which deflate cannot give."},
      {"a size lie: it unpacks past the size it gives",
       [&](const std::string& a) {
         ZipWithProgram(work, a, "Charts/Folio.CAT Charts/1234/1234.GTX Charts/zeros.GTX", "-q -9");
         // Half the true size is well within what deflate can give, so the header checks pass. The
         // lie shows only when unpacking yields more than the declared 10,000,000 bytes.
         DeclareSize(a, "Charts/zeros.GTX", 10000000);
       },
       "The archive entry \"Charts/zeros.GTX\" is damaged or incomplete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = download + "Folio.CHT";
    // The cases share one archive path, and copy_file fails if its target exists.
    fs::remove(archive);
    c.make(archive);
    messages.clear();
    EXPECT_FALSE(installed.InstallFromZip(download, archive, "M4", nullptr, nullptr));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Refused(archive, c.reason));
    EXPECT_EQ(Snapshot(GetAppDataFolder()), appBefore);
    EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
    EXPECT_EQ(installed.GetEntry(0).m_folioDate, "01/03/2019");
  }

  // An entry X beside an entry X.part: both unpack whole, in either order,
  // and the folio installs.
  testenv::WriteFileBytes(work + "Charts/1234/1234.GTX.part", "a file of its own");
  // zip stores the entries in the order in which they are named, so the two strings give the two
  // orders inside the archive.
  for (const std::string order : {"Charts/1234/1234.GTX.part Charts/1234/1234.GTX",
                                  "Charts/1234/1234.GTX Charts/1234/1234.GTX.part"}) {
    SCOPED_TRACE(order);
    const std::string archive = download + "Parts.CHT";
    ZipWithProgram(work, archive, "Charts/Folio.CAT " + order);
    CUnpackedArchive unpacked;
    // Unpacked directly first, because an install shows only the files it copies; here both
    // entries can be read in the scratch folder.
    ASSERT_TRUE(unpacked.Unpack(archive, GetChartExtractionParent())) << unpacked.Error();
    EXPECT_EQ(testenv::ReadFileBytes(unpacked.Folder() + "Charts/1234/1234.GTX"),
              "chart 1234 of 2021");
    EXPECT_EQ(testenv::ReadFileBytes(unpacked.Folder() + "Charts/1234/1234.GTX.part"),
              "a file of its own");
    // A count of exactly two shows that no working file of the extraction stays beside the
    // entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(unpacked.Folder() + "Charts/1234"),
                            fs::directory_iterator()),
              2);
    // Removed by hand, because the installer makes a scratch folder of its own and the check after
    // the loop expects none to be left.
    unpacked.Remove();
    messages.clear();
    EXPECT_TRUE(installed.InstallFromZip(download, archive, "M4", nullptr, nullptr));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), "chart 1234 of 2021");
  }
  EXPECT_EQ(ScratchFolders(GetChartExtractionParent()), std::vector<std::string>{});
}

TEST_F(ChartInstall, ChartsThatWouldNotOpenAreLeftOutNamedAndNotCounted) {
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_EQ(
      installed.InstallFolio(medium, MakeFolio(medium, "M4", kFolio2019), "M4", nullptr, nullptr),
      1);
  EXPECT_EQ(installed.GetLastInstalledCount(), 3);
  EXPECT_TRUE(installed.GetLastRefusedCharts().empty());

  // The check stands where the chart windows' load stands: here a chart
  // whose file says "damaged" does not open.
  std::vector<std::string> checked;
  // The check returns 1 for a chart that opens; any other value is an error code, with the reason
  // written through the pointer. It also records each number, so the test can see which charts
  // were asked about and in what order.
  SetChartInstallCheck([&](const std::string& file, const std::string& number, std::string* why) {
    checked.push_back(number);
    if (testenv::ReadFileBytes(file).rfind("damaged", 0) != 0) return 1;
    *why = "\"" + number + "\" is damaged: strip 2 of 36 cannot be read.";
    return -130;
  });
  // A new edition of 5678 that is damaged, a new chart 9000 that is damaged
  // and a good new edition of 1234.
  const std::string update = testenv::MakeDir("update");
  const std::string source = MakeFolio(update, "M4",
                                       {{"1234", "chart 1234 of 2020", "", "01/03/2020"},
                                        {"5678", "damaged 5678", "", "01/03/2020"},
                                        {"9000", "damaged 9000", "", "01/03/2020"}});
  g_progress.clear();
  // Still 1 although two of the three charts are refused: leaving charts out does not make the
  // install a failure. The caller learns of them from GetLastRefusedCharts.
  ASSERT_EQ(installed.InstallFolio(update, source, "M4", nullptr, &RecordProgress), 1);
  // The lambda refers to a local vector, so it is taken out as soon as the install is over.
  SetChartInstallCheck(nullptr);

  // Each chart is checked once, in catalogue order, and a refusal does not stop the charts after
  // it from being checked.
  EXPECT_EQ(checked, (std::vector<std::string>{"1234", "5678", "9000"}));
  EXPECT_EQ(installed.GetLastInstalledCount(), 1);
  ASSERT_EQ(installed.GetLastRefusedCharts().size(), 2u);
  EXPECT_EQ(installed.GetLastRefusedCharts()[0].number, "5678");
  EXPECT_EQ(installed.GetLastRefusedCharts()[0].reason,
            "\"5678\" is damaged: strip 2 of 36 cannot be read.");
  EXPECT_EQ(installed.GetLastRefusedCharts()[1].number, "9000");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(g_progress.back().mode, PROGRESS_END);

  // Only the good chart is taken; what was installed of a refused chart
  // stays, and a refused new chart leaves nothing behind.
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "1234/1234.GTX"), "chart 1234 of 2020");
  EXPECT_EQ(testenv::ReadFileBytes(chartFolder + "5678/5678.GTX"), "chart 5678 of 2019");
  EXPECT_FALSE(fs::exists(chartFolder + "9000"));
  CGTIFFChartCatalogue reread(installedPath, false);
  // Still three: 1234 was replaced in place, 5678 kept its old entry and 9000 was never added.
  ASSERT_EQ(reread.GetEntryCount(), 3);
  unsigned scale = 0;
  EXPECT_FALSE(reread.FindChart("9000", &scale));
  EXPECT_EQ(reread.GetEntry(2).m_folioDate, "01/03/2019");  // 5678 as it was
  EXPECT_EQ(reread.GetEntry(0).m_folioDate, "01/03/2020");
}

TEST_F(ChartInstall, TheDownloadFolderIsComparedArchiveByArchive) {
  // An installed folio, and ahead of its archive in name order one that is
  // no archive at all.
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "M4", kFolio2019);
  const std::string download = home + "Quorvane Download/";
  fs::create_directories(download);
  // The letters in front fix the name order, so the broken archive is met before the good one. A
  // search that stopped at the first archive would never reach the folio.
  const std::string good = download + "B Folio4.CHT";
  const std::string broken = download + "A broken.CHT";
  ASSERT_TRUE(testzip::WriteZip(good, ArchiveEntries(folio)));
  testenv::WriteFileBytes(broken, "<html>not found</html>");
  testenv::MakeMedium("empty");  // no removable medium
  CGTIFFChartCatalogue installed(installedPath, true);
  ASSERT_TRUE(installed.InstallFromZip(home, good, "M4", nullptr, nullptr));

  EXPECT_EQ(CompareChartArchive(good), 0);    // its folio is installed
  EXPECT_EQ(CompareChartArchive(broken), 1);  // never seen: to be tried
  // One archive still to be tried is enough for the whole folder to count as new, even though the
  // other one compares as installed.
  EXPECT_EQ(CompareChartMediaFolio(), 1);
  // Once refused it is passed over, and the installed folio behind it is
  // compared on its own.
  NoteChartArchiveSeen(broken);
  EXPECT_TRUE(IsChartArchiveSeen(broken));
  EXPECT_EQ(CompareChartArchive(broken), 0);
  EXPECT_EQ(CompareChartMediaFolio(), 0);
  // Until it changes: another size, or the same size at another time.
  testenv::WriteFileBytes(broken, "<html>not found, again</html>");
  // The new text is longer, so the size alone tells that this is no longer the file that was
  // noted.
  EXPECT_FALSE(IsChartArchiveSeen(broken));
  EXPECT_EQ(CompareChartMediaFolio(), 1);
  NoteChartArchiveSeen(broken);
  EXPECT_EQ(CompareChartMediaFolio(), 0);
  // Five seconds are a clear difference even where the file system keeps coarse times. Content and
  // size stay the same, so only the time can bring the archive back.
  const auto later = fs::last_write_time(broken) + std::chrono::seconds(5);
  fs::last_write_time(broken, later);
  EXPECT_EQ(CompareChartMediaFolio(), 1);
  fs::remove(broken);

  // A folio without a date counts as new until its archive was installed.
  const std::string undated = testenv::MakeDir("undated");
  MakeFolio(undated, "M8", {{"4321", "chart 4321", "", ""}});
  const std::string third = download + "C undated.CHT";
  ASSERT_TRUE(testzip::WriteZip(third, ArchiveEntries(undated)));
  EXPECT_EQ(CompareChartMediaFolio(), 1);
  // Without a date there is nothing to compare by, so the mark as seen is all that keeps this
  // folio from being offered again and again.
  NoteChartArchiveSeen(third);
  EXPECT_EQ(CompareChartMediaFolio(), 0);
  // An older folio alone compares as older.
  fs::remove(third);
  const std::string old = testenv::MakeDir("old");
  MakeFolio(old, "M4", {{"1234", "x", "", "01/03/2018"}});
  // The archive of the installed folio has to go as well. Its 0 would otherwise take part in the
  // result, and -1 is expected only when the older folio stands alone.
  fs::remove(good);
  ASSERT_TRUE(testzip::WriteZip(download + "D old.CHT", ArchiveEntries(old)));
  EXPECT_EQ(CompareChartMediaFolio(), -1);
}
