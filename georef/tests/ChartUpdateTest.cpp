// Chart update packages made by Info-ZIP's zip: rows, editions, installation
// of newer charts only, read-only targets, and entries that would leave the
// extraction folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "foundation/ChartCatalogue.h"
#include "georef/ChartUpdate.h"
#include "georef/tests/GeoRefTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The package "Update 2009.CHT" with an entry that would leave the extraction
// folder.
struct Fixture : georeftest::UpdateCharts {
  Fixture() : UpdateCharts("update", "Update 2009.CHT", true) {}
};

}  // namespace

TEST(ChartUpdate, EditionsCompareByMonthAndYear) {
  EXPECT_EQ(EditionIndex("01/03/2009"), 3 + 12 * 2009 - 22800);
  EXPECT_EQ(EditionIndex("28/06/2009"), EditionIndex("01/06/2009"));
  EXPECT_EQ(EditionText("01/03/2009"), "Mar 2009");
  EXPECT_EQ(EditionText("01/13/2009"), "Jan 2009");
  EXPECT_EQ(EditionText(""), "Dec 0000");
}

TEST(ChartUpdate, InstallsOnlyNewerEditionsOfInstalledCharts) {
  if (georeftest::Run("command -v zip").empty()) GTEST_SKIP() << "zip is not installed";
  Fixture f;
  CChartUpdate update(f.charts, f.installed.get());
  std::string message;
  ASSERT_TRUE(update.Load(f.package, &message));
  ASSERT_EQ(update.GetRows().size(), 3u);
  const auto& rows = update.GetRows();
  EXPECT_EQ(rows[0].number, "1121");
  EXPECT_EQ(rows[0].installed, "Mar 2008");
  EXPECT_EQ(rows[0].update, "May 2009");
  EXPECT_FALSE(rows[0].current);
  EXPECT_EQ(rows[1].number, "2182A");
  EXPECT_TRUE(rows[1].current);  // the same month
  EXPECT_EQ(rows[2].number, "60");
  EXPECT_EQ(rows[2].installed, "n\\a");
  EXPECT_FALSE(rows[2].current);
  EXPECT_EQ(update.GetSkippedEntries().size(), 1u);
  EXPECT_FALSE(fs::exists(f.root + "outside.txt"));
  EXPECT_FALSE(fs::exists(f.charts + "outside.txt"));

  EXPECT_EQ(update.Install(), 1);
  EXPECT_EQ(testenv::ReadFileBytes(f.charts + "1121/1121.GTX"), "new 1121");
  EXPECT_EQ(testenv::ReadFileBytes(f.charts + "1121/1121.NTE"), "note 1121");
  EXPECT_TRUE(fs::exists(f.charts + "1121/1121_1.tif"));
  EXPECT_EQ(testenv::ReadFileBytes(f.charts + "2182A/2182A.GTX"), "old 2182A");
  EXPECT_FALSE(fs::exists(f.charts + "2182A/2182A.NTE"));
  EXPECT_FALSE(fs::exists(f.charts + "60"));
  EXPECT_EQ(update.GetRows()[0].installed, "May 2009");
  EXPECT_TRUE(update.GetRows()[0].current);
  {
    CGTIFFChartCatalogue back(f.charts + "Folio.CAT", false);
    EXPECT_TRUE(back.IsCRCValid());
    ASSERT_EQ(back.GetEntryCount(), 2);
    EXPECT_EQ(back.GetEntry(0).m_editionDate, "01/05/2009");
  }
  EXPECT_EQ(update.Install(), 0);  // nothing is newer now
}

// A catalogue that cannot take the new entry: the replaced chart file comes
// back, the catalogue keeps the old entry, and the failure is reported.
TEST(ChartUpdate, CatalogueThatCannotBeWrittenPutsTheOldChartBack) {
  if (georeftest::Run("command -v zip").empty()) GTEST_SKIP() << "zip is not installed";
  Fixture f;
  // A folder where the outline of 2182A is written makes every write of
  // the catalogue fail.
  const std::string outline =
      f.installed->GetEntries()[1].GetVertexFilePath(f.charts.substr(0, f.charts.size() - 1));
  fs::remove(outline);
  fs::create_directories(outline + "/in the way");
  CChartUpdate update(f.charts, f.installed.get());
  std::string message;
  ASSERT_TRUE(update.Load(f.package, &message));
  const std::string extract = update.GetExtractFolder();
  EXPECT_EQ(extract.rfind(f.charts + "Extract-", 0), 0u) << extract;

  EXPECT_EQ(update.Install(), 0);
  EXPECT_EQ(testenv::ReadFileBytes(f.charts + "1121/1121.GTX"), "old 1121");
  EXPECT_FALSE(fs::exists(f.charts + "1121/1121.GTX.previous"));
  EXPECT_EQ(f.installed->GetEntries()[0].m_editionDate, "01/03/2008");
  EXPECT_EQ(update.GetInstallErrors(),
            std::vector<std::string>{"Chart 1121: the chart catalogue could not be written; the "
                                     "previous chart file was put back."});
  EXPECT_FALSE(update.GetRows()[0].current);

  // A new load removes the previous extraction folder, and only that.
  testenv::WriteFileBytes(f.charts + "Extract/mine.txt", "kept");
  ASSERT_TRUE(update.Load(f.package, &message));
  EXPECT_FALSE(fs::exists(extract));
  EXPECT_EQ(testenv::ReadFileBytes(f.charts + "Extract/mine.txt"), "kept");
}

TEST(ChartUpdate, MissingAndInvalidPackages) {
  std::string dir = testenv::MakeDir("charts");
  CGTIFFChartCatalogue installed(dir + "Folio.CAT", true);
  CChartUpdate update(dir, &installed);
  std::string message;
  EXPECT_TRUE(update.Load(dir + "none.CHT", &message));
  EXPECT_TRUE(message.empty());
  EXPECT_TRUE(update.GetRows().empty());
  testenv::WriteFileBytes(dir + "bad.CHT", "not a zip archive");
  EXPECT_FALSE(update.Load(dir + "bad.CHT", &message));
  EXPECT_EQ(message, dir + "bad.CHT is not a valid chart file: the file is not a zip archive.");
  EXPECT_EQ(update.Install(), 0);
}
