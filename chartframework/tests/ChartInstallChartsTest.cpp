// Chart folios installed from media and archives open by number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chartframework/ChartLookup.h"
#include "chartframework/MapolinChart.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartInstall.h"
#include "foundation/TextHelpers.h"
#include "testsupport/TestEnv.h"
#include "testsupport/ZipWriter.h"

namespace fs = std::filesystem;
using namespace chartwriter;
using namespace charttest;

namespace {

struct FolioChart {
  std::string number;
  int width, height;
  std::string folioDate;  // ddmmyyyy
};

// A folio of real charts under root: Charts/Folio.CAT and, per chart, its
// GeoTIFF as <base>/<file>.GTX with the vertex file of its outline.
void MakeChartFolio(const std::string& root, const std::vector<FolioChart>& charts) {
  const std::string folder = root + "Charts/";
  fs::create_directories(folder);
  CGTIFFChartCatalogue catalogue(folder + "Folio.CAT", true);
  catalogue.SetFolioName("M4");
  for (const FolioChart& c : charts) {
    CatalogueFacts facts;
    facts.number = c.number;
    facts.title = "Chart " + c.number;
    facts.area = "North Sea";
    facts.folioDate = c.folioDate;
    facts.editionDate = c.folioDate;
    facts.printDate = c.folioDate;
    facts.scale = 50000;
    facts.membership = "M4";
    ChartSpec spec = MercatorChart(c.width, c.height);
    spec.keys.push_back(AsciiKey(ChartCatalogueGeoKey, CatalogueRecord(facts)));
    const std::string base = folder + ChartBaseNumberToFileName(c.number) + "/";
    fs::create_directories(base);
    ASSERT_TRUE(WriteChart(base + ChartNumberToFileName(c.number) + ".GTX", spec));

    CGTIFFChartCatalogueEntry entry;
    entry.m_number = c.number;
    entry.m_name = facts.title;
    entry.m_folioDate = ExpandCatalogueDate(c.folioDate);
    entry.m_scale = 50000;
    entry.m_folioMembership = "M4";
    for (auto [px, py] :
         {std::pair{0, 0}, {c.width - 1, 0}, {c.width - 1, c.height - 1}, {0, c.height - 1}}) {
      tagXY g = MercatorGeoOfPixel(px, py);
      entry.m_vertexes.push_back({px, py, g.x, g.y});
    }
    catalogue.InsertEntry(entry, false);
  }
}

// The folio's files as one chart archive.
void MakeChartArchive(const std::string& root, const std::string& archive) {
  std::vector<testzip::Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      entries.push_back(
          {e.path().lexically_relative(root).string(), testenv::ReadFileBytes(e.path().string())});
  ASSERT_TRUE(testzip::WriteZip(archive, entries));
}

// Opens a chart of the installed catalogue by its number.
int OpenByNumber(const CGTIFFChartCatalogue& catalogue, const std::string& number,
                 CMapolinChart& chart) {
  std::string path;
  const int rc = GetCatalogueChartFile(&catalogue, number, &path);
  if (rc != 1) return rc;
  return chart.LoadChart(path);
}

}  // namespace

TEST(ChartInstallation, FolioFromAnArchiveOpensByNumberAndAnUpdateReplacesOneChart) {
  std::vector<std::string> messages;
  SetChartMessageFunction([&](const std::string& text, CWnd*) { messages.push_back(text); });
  const std::string folio = testenv::MakeDir("folio");
  MakeChartFolio(folio, {{"5321", 120, 80, "01032019"},
                         {"5321 A", 60, 40, "01032019"},
                         {"6000", 90, 90, "01032019"}});
  const std::string archive = testenv::Root() + "M4.CHT";
  MakeChartArchive(folio, archive);

  fs::create_directories(GetAppDataFolder() + "Charts");
  CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
  ASSERT_TRUE(installed.InstallFromZip(testenv::Root(), archive, "M4", nullptr, nullptr));
  EXPECT_TRUE(messages.empty());

  for (auto [number, w, h] : {std::tuple{"5321", 120, 80}, {"5321 A", 60, 40}, {"6000", 90, 90}}) {
    SCOPED_TRACE(number);
    CMapolinChart chart;
    ASSERT_EQ(OpenByNumber(installed, number, chart), 1);
    EXPECT_EQ(chart.GetNumber(), number);
    EXPECT_EQ(chart.GetSize(), CSize(w, h));
  }
  // Charts are found by position through their installed outlines.
  std::vector<CGTIFFChartCatalogueEntry> containing;
  installed.GetChartsContaining(MercatorGeoOfPixel(30, 20), containing);
  EXPECT_EQ(containing.size(), 3u);

  // An update on a medium brings a new edition of one chart.
  const std::string medium = testenv::MakeDir("medium");
  MakeChartFolio(medium, {{"5321 A", 64, 48, "01032020"}});
  const std::string untouched = testenv::ReadFileBytes(installed.GetChartPath("6000") + ".GTX");
  ASSERT_EQ(
      installed.InstallFolio(medium, FindMediaCatalogues(medium).at(0), "M4", nullptr, nullptr), 1);

  CGTIFFChartCatalogue reread(GetInstalledCataloguePath(), false);
  CMapolinChart updated;
  ASSERT_EQ(OpenByNumber(reread, "5321 A", updated), 1);
  EXPECT_EQ(updated.GetSize(), CSize(64, 48));
  EXPECT_EQ(updated.GetFolioDate(), "01/03/2020");
  CMapolinChart same;
  ASSERT_EQ(OpenByNumber(reread, "5321", same), 1);
  EXPECT_EQ(same.GetSize(), CSize(120, 80));
  EXPECT_EQ(testenv::ReadFileBytes(reread.GetChartPath("6000") + ".GTX"), untouched);
  EXPECT_EQ(reread.GetEntryCount(), 3);
  SetChartMessageFunction(nullptr);
}
