// The session's settings and folders, the copy steps and the classification
// tests of the transform list builder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ChartInstall.h"
#include "foundation/SettingsStore.h"
#include "georef/ChartLimits.h"
#include "georef/GeoRefSession.h"
#include "platform/core/Folders.h"
#include "testsupport/TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct ProgressCall {
  std::string text;
  int position, maximum, mode;
};
std::vector<ProgressCall> g_calls;

int RecordProgress(const char* text, int position, int maximum, enumProgressMode mode, CWnd*) {
  g_calls.push_back({text, position, maximum, int(mode)});
  return 1;
}

class GeoRefSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  void TearDown() override { FreeGeoRefSession(false); }
  CSettingsStore m_store;  // the settings of this test's folders
};

constexpr double kGeoRefSessionDeg = 3.14159265358979323846 / 180.0;

CChartLimits Box(const char* chart, double north, double south, double east, double west) {
  CChartLimits l;
  l.m_chart = chart;
  l.m_north = north * kGeoRefSessionDeg;
  l.m_south = south * kGeoRefSessionDeg;
  l.m_east = east * kGeoRefSessionDeg;
  l.m_west = west * kGeoRefSessionDeg;
  return l;
}

}  // namespace

TEST_F(GeoRefSessionTest, FirstUseTakesTheDefaultsAndSavesThem) {
  CGeoRefSession* s = GetGeoRefSession();
  EXPECT_EQ(s->m_name, "Default");
  EXPECT_EQ(s->m_folder, folders::ProgramDataRoot() + "GeoRef/Default/");
  EXPECT_EQ(s->m_client, GEOREF_CLIENT_STAVELL);
  EXPECT_EQ(s->m_originalFormat, "TIF");
  EXPECT_EQ(s->m_geoRefedFormat, "GTIFF");
  EXPECT_EQ(s->m_publishedFormat, "GTX");
  EXPECT_EQ(s->GetOriginalDir(), s->m_folder + "Originals");
  EXPECT_EQ(s->GetPublishedChartsDir("USER"), s->m_folder + "Published/USER/Charts");
  EXPECT_EQ(s->GetPublishedChartsDir(""), "");
  EXPECT_EQ(s->GetPublishedFolioDir(""), "");
  s->m_publishedDir = "/elsewhere/Published/";
  EXPECT_EQ(s->GetPublishedDir(), "/elsewhere/Published");
  FreeGeoRefSession(false);  // saves
  EXPECT_EQ(CSettingsStore::GetString("GRSession", "LastSession", ""), "Default");
  EXPECT_EQ(CSettingsStore::GetString("GRSession\\Default", "Client", ""), "Stavell");
  EXPECT_EQ(CSettingsStore::GetString("GRSession\\Default", "PublishedDir", ""),
            "/elsewhere/Published/");
  EXPECT_FALSE(fs::exists(folders::ProgramDataRoot() + "GeoRef/Default"));  // nothing to keep
}

TEST_F(GeoRefSessionTest, ClientNamesAreExact) {
  CSettingsStore::WriteString("GRSession\\Default", "Client", "stavell");
  CGeoRefSession* s = GetGeoRefSession();
  EXPECT_EQ(s->m_client, GEOREF_CLIENT_NONE);
  s->m_list.Add(CChartTransform("a", "b", "c", "d", {}, TRANSFORM_COPY, 0, 0, 0, 0));
  s->BuildTransformList(nullptr, RecordProgress);
  EXPECT_EQ(s->m_list.GetSize(), 1);  // nothing done
  EXPECT_TRUE(g_calls.empty());
  s->m_client = GEOREF_CLIENT_BRENMOOR;
  FreeGeoRefSession(false);
  EXPECT_EQ(CSettingsStore::GetString("GRSession\\Default", "Client", ""), "Brenmoor");
}

TEST_F(GeoRefSessionTest, CopyStepsReportProgressAndMakeFoldersOnlyWhenNeeded) {
  std::string src = testenv::MakeDir("src");
  std::string folder = testenv::Root() + "session/";
  CSettingsStore::WriteString("GRSession\\Default", "Folder", folder);
  CGeoRefSession* s = GetGeoRefSession();

  s->CopyCharts(src, nullptr, RecordProgress);  // nothing there
  EXPECT_FALSE(fs::exists(s->GetOriginalDir()));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].text, "Copy Charts .. ");
  EXPECT_EQ(g_calls[1].text, "Copied Charts. ");
  EXPECT_EQ(g_calls[1].maximum, 0);

  for (const char* name : {"b.TIF", "a.tif", "c.TIF", "d.GTX"})
    testenv::WriteFileBytes(src + name, name);
  g_calls.clear();
  s->CopyCharts(src, nullptr, RecordProgress);
  ASSERT_EQ(g_calls.size(), 5u);
  EXPECT_EQ(g_calls[1].position, 1);
  EXPECT_EQ(g_calls[2].position, 2);
  EXPECT_EQ(g_calls[3].position, 0);  // count modulo total
  EXPECT_EQ(g_calls[4].text, "Copied Charts. ");
  EXPECT_EQ(g_calls[4].position, 3);
  EXPECT_TRUE(fs::exists(s->GetOriginalDir() + "/a.tif"));
  EXPECT_FALSE(fs::exists(s->GetOriginalDir() + "/d.GTX"));

  // The tables: the last match by name wins.
  testenv::WriteFileBytes(src + "Quarterly Extract of Metadata for Raster Charts 2008.xls", "old");
  testenv::WriteFileBytes(src + "QUARTERLY EXTRACT OF METADATA FOR RASTER CHARTS 2009.XLS", "new");
  testenv::WriteFileBytes(src + "chart_limits.dat", "limits");
  s->CopySourceFiles(src);
  EXPECT_EQ(testenv::ReadFileBytes(folder + "Metadata.xls"), "old");  // "Q..." sorts after "QU..."
  EXPECT_EQ(testenv::ReadFileBytes(folder + "chart_limits.dat"), "limits");
  EXPECT_FALSE(fs::exists(folder + "ChartSource.xls"));

  // Freeing without removal keeps everything.
  FreeGeoRefSession(false);
  EXPECT_TRUE(fs::exists(folder + "Originals/a.tif"));
  EXPECT_EQ(CSettingsStore::GetString("GRSession\\Default", "Folder", ""), folder);
}

TEST_F(GeoRefSessionTest, ShortFoldersAndTheRootAreNeverRemoved) {
  CSettingsStore::WriteString("GRSession\\Default", "Folder", "/");
  CGeoRefSession* s = GetGeoRefSession();
  EXPECT_FALSE(s->RemoveSessionFiles());
  FreeGeoRefSession(true);
  EXPECT_TRUE(fs::exists("/"));
  EXPECT_EQ(CSettingsStore::GetString("GRSession\\Default", "Folder", ""), "/");  // saved instead
}

TEST_F(GeoRefSessionTest, BrenmoorListsEveryImageOnceAndNamesAnEmptyFolder) {
  std::vector<std::string> messages;
  SetChartMessageFunction([&](const std::string& text, CWnd*) { messages.push_back(text); });
  CSettingsStore::WriteString("GRSession\\Default", "Folder", testenv::Root() + "brenmoor/");
  CSettingsStore::WriteString("GRSession\\Default", "Client", "Brenmoor");
  CGeoRefSession* s = GetGeoRefSession();
  s->BuildTransformList(nullptr, RecordProgress);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "No files found matching:\n" + s->GetOriginalDir() + "/*.TIF\n");
  EXPECT_EQ(s->m_list.GetSize(), 0);

  testenv::WriteFileBytes(s->GetOriginalDir() + "/x.TIF", "x");
  s->m_list.Add(CChartTransform(s->GetOriginalDir() + "/X.tif", "w", "c", "p", {"A"},
                                TRANSFORM_COPY, 0, 0, 0, 0));
  testenv::WriteFileBytes(s->GetOriginalDir() + "/y.TIF", "y");
  g_calls.clear();
  s->BuildTransformList(nullptr, RecordProgress);
  ASSERT_EQ(s->m_list.GetSize(), 2);  // x is listed already
  EXPECT_EQ(s->m_list[1].m_working, s->GetGeoRefedDir() + "/y.GTIFF");
  EXPECT_EQ(s->m_list[1].m_type, TRANSFORM_NONE);
  EXPECT_EQ(g_calls.back().position, 2);
  SetChartMessageFunction(nullptr);
}

TEST(GeoRefClassification, RegionalBoxListsAndMasks) {
  struct Case {
    CChartLimits limits;
    bool regional;
  } cases[] = {
      {Box("100", 60, 50, 0, -10), true},      // inside by more than half
      {Box("100", 49, 47, -12, -14), false},   // overlap under half
      {Box("100", 64, 62, 5, 3), false},       // a small corner inside
      {Box("2182D", 10, 9, 10, 9), true},      // forced list A
      {Box("3656", 10, 9, 10, 9), true},       // forced list B
      {Box("100", 50, 50, 1, 0), false},       // no height
      {Box("100", 55, 50, 2, 2), false},       // no width
      {Box("100", 55, 50, -179, 179), false},  // across the 180th meridian, far away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits.m_chart + " " + std::to_string(c.limits.m_north));
    EXPECT_EQ(IsRegionalFolioChart(&c.limits), c.regional);
  }
  EXPECT_FALSE(IsRegionalFolioChart(nullptr));
  EXPECT_TRUE(IsTideFolioChart("2182A"));
  EXPECT_FALSE(IsTideFolioChart("2182D"));
  EXPECT_FALSE(IsInForcedListA("2182a"));
  EXPECT_EQ(GetFolioMask({"R1", "TIDE"}), 33);
  EXPECT_EQ(GetFolioMask({"R2", "R3", "R4", "USER", "REST", "x"}), 30);
}

// An import without the publisher's files says what it looked for and where.
TEST_F(GeoRefSessionTest, AnImportWithoutThePublishersFilesNamesThePatterns) {
  std::vector<std::string> messages;
  SetChartMessageFunction([&](const std::string& text, CWnd*) { messages.push_back(text); });
  CSettingsStore::WriteString("GRSession\\Default", "Folder", testenv::Root() + "stavell/");
  CSettingsStore::WriteString("GRSession\\Default", "Client", "Stavell");
  CGeoRefSession* s = GetGeoRefSession();
  const std::string src = testenv::MakeDir("publisher");
  testenv::WriteFileBytes(src + "chart_limits.dat", "limits");
  s->CopySourceFiles(src);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "No files found matching:\n" + src +
                             "Source breakdown for Raster and Vector charts *.xls\n" + src +
                             "Quarterly Extract of Metadata for Raster Charts *.xls\n");
  s->CopyCharts(src, nullptr, RecordProgress);
  s->BuildTransformList(nullptr, RecordProgress);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "No files found matching:\n" + s->GetOriginalDir() + "/*.TIF\n");
  SetChartMessageFunction(nullptr);
}
