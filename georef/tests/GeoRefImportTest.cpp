// A whole import on a temporary tree: copy steps, the transform list against
// its golden file, published charts with their catalogues, and the files read
// back by the chart loader and by the GeoTIFF tools of Debian (gdalinfo,
// listgeo, tiffinfo) where they are installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "chartframework/MapolinChart.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/Dib.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextHelpers.h"
#include "georef/ChartLimits.h"
#include "georef/GeoRefSession.h"
#include "georef/tests/GeoRefTestSupport.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"
#include "testsupport/ChartWriter.h"

namespace fs = std::filesystem;
using georeftest::Quote;

namespace {

const std::string kLongTitle(129, 'T');

std::string MetadataJson() {
  return R"({"sheets":[
  {"name":"Charts & titles","rows":[
    ["prefix","number","suffix","datum","title","second","scale","panel_count","depth"],
    ["---",2,"-","WGS84","Dover Strait","",75000,0,1],
    ["---",2182,"A","WGS84","North Sea, Southern part","",150000,3,3],
    ["---",1234,"-","WGS84",")" +
         kLongTitle + R"(","",50000,0,1]]},
  {"name":"Edition date & latest NM","rows":[
    ["prefix","number","suffix","edition","latest"],
    ["---",2,"-",{"date":"2008-07-15"},0],
    ["---",2182,"A",{"date":"2007-03-01"},200912345]]},
  {"name":"Panels","rows":[
    ["prefix","number","suffix","panel_num","title","scale","c7","c8"],
    ["---",2182,"A",3,"Panel three",30000,"",""]]}]})";
}

using georeftest::ImportTree;
using georeftest::LimitsLine;
using georeftest::SourceChart;

// Source charts, tables and the session's settings.
ImportTree MakeTree() {
  ImportTree t = georeftest::MakeImportTree();
  EXPECT_TRUE(chartwriter::WriteChart(t.charts + "0002.TIF", SourceChart(0.5, 51.5, 1.5, 50.5, 1)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "0002_UD.TIF", SourceChart(0.5, 51.5, 1.5, 50.5, 2)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "0002_W.TIF", SourceChart(0.5, 51.5, 1.5, 50.5, 3)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "2182A-3.TIF", SourceChart(2.0, 53.0, 3.0, 52.0, 4)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "2182B_UD.TIF", SourceChart(2.0, 53.0, 3.0, 52.0, 7)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "1234.tif", SourceChart(-5.0, 58.0, -3.0, 57.0, 5)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "9999.TIF", SourceChart(10.0, 40.0, 11.0, 39.0, 6)));
  testenv::WriteFileBytes(t.charts + "notes.txt", "not a chart");

  georeftest::WriteImportTables(t, MetadataJson(),
                                LimitsLine("0002", 0, 75000, 51.5, 50.5, 1.5, 0.5) +
                                    LimitsLine("2182A", 3, 30000, 53.0, 52.0, 3.0, 2.0) +
                                    LimitsLine("1234", 0, 50000, 58.0, 57.0, -3.0, -5.0));
  // Placed in the session folder beforehand.
  testenv::WriteFileBytes(t.folder + "chart2filename.map",
                          "0002       0 0002_W.GTIFF\n"
                          "0002       0 0002_UD.TIF\n"
                          "2182B      0 2182B_UD.TIF\n");
  return t;
}

// Runs the import steps as the chart list's Import command does, without
// freeing the session.
CGeoRefSession* RunImport(const ImportTree& t) {
  CGeoRefSession* session = GetGeoRefSession();
  session->m_client = GEOREF_CLIENT_STAVELL;
  session->m_sourceBreakdown = false;
  session->Save();
  session->CopySourceFiles(t.tables);
  session->CopyCharts(t.charts, nullptr, nullptr);
  session->BuildTransformList(nullptr, nullptr);
  EXPECT_TRUE(session->Save());
  session->TransformCharts(nullptr, nullptr);
  return session;
}

bool HasTool(const char* tool) {
  return georeftest::Run(std::string("command -v ") + tool + " 2>/dev/null").find(tool) !=
         std::string::npos;
}

// The 8-bit pixels of a loaded chart, top row first.
std::vector<uint8_t> Pixels(const CMapolinChart& chart) {
  const uint8_t* dib = chart.GetDIB().data();
  int w = GetDIBWidth(dib), h = std::abs(GetDIBHeight(dib));
  std::vector<uint8_t> out;
  const uint8_t* bits = GetDIBPixelBits(dib);
  for (int y = 0; y < h; ++y) {
    int stored = GetDIBHeight(dib) > 0 ? h - 1 - y : y;
    out.insert(out.end(), bits + size_t(stored) * GetDIBRowSize(dib),
               bits + size_t(stored) * GetDIBRowSize(dib) + w);
  }
  return out;
}

class GeoRefImport : public ::testing::Test {
 protected:
  void TearDown() override { FreeGeoRefSession(false); }
  CSettingsStore m_store;  // the settings of this test's folders
};

}  // namespace

const char* const kGoldenComment =
    "# Written by this test with ZARN_UPDATE_GOLDEN=1 set, then checked by hand.\r\n";

TEST_F(GeoRefImport, TransformListEqualsTheGoldenFile) {
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  EXPECT_EQ(session->m_folder, t.folder);
  std::string list = testenv::ReadFileBytes(t.folder + "Chart Transformations.dat");
  const std::string goldenPath = std::string(ZARN_TEST_DATA_DIR) + "/import-transform-list.dat";
  if (std::getenv("ZARN_UPDATE_GOLDEN") != nullptr) {
    // Rewrites the golden file from this run (the session folder as "<SESSION>/").
    std::string text = list;
    for (size_t p; (p = text.find(t.folder)) != std::string::npos;)
      text.replace(p, t.folder.size(), "<SESSION>/");
    testenv::WriteFileBytes(goldenPath, std::string(kGoldenComment) + text);
  }
  std::string golden = testenv::ReadFileBytes(goldenPath);
  if (golden.rfind("#", 0) == 0) golden.erase(0, golden.find('\n') + 1);
  ASSERT_FALSE(golden.empty());
  // The golden file names the session folder "<SESSION>/".
  for (size_t p; (p = golden.find("<SESSION>/")) != std::string::npos;)
    golden.replace(p, 10, t.folder);
  EXPECT_EQ(list, golden);
  EXPECT_TRUE(session->GetTransformFailures().empty());
}

TEST_F(GeoRefImport, RegionalAndTideChartIsPublishedIntoBothFolios) {
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  for (const char* folio : {"R1", "TIDE"}) {
    SCOPED_TRACE(folio);
    std::string charts = session->GetPublishedChartsDir(folio);
    CGTIFFChartCatalogue catalogue(charts + "/Folio.CAT", false);
    EXPECT_TRUE(catalogue.IsCRCValid());
    // 1234 lies inside the regional box by more than half: regional folio 1 only.
    ASSERT_EQ(catalogue.GetEntryCount(), std::string(folio) == "R1" ? 3 : 2);
    CGTIFFChartCatalogueEntry e = catalogue.GetEntry(0);
    EXPECT_EQ(e.m_number, "0002");
    EXPECT_EQ(e.m_name, "Dover Strait");
    EXPECT_EQ(e.m_area, "GB");
    EXPECT_EQ(e.m_folioDate, "01/04/2009");
    EXPECT_EQ(e.m_editionDate, "15/07/2008");  // the correction date
    EXPECT_EQ(e.m_printDate, "15/07/2008");    // the edition date
    EXPECT_EQ(e.m_scale, 75000u);
    EXPECT_EQ(e.m_folioMembership, "M33");
    ASSERT_EQ(e.m_vertexes.size(), 4u);
    EXPECT_NEAR(e.m_vertexes[0].X, 0.5 * CHART_DEG_TO_RAD, 1e-6);  // from the limits line
    EXPECT_NEAR(e.m_vertexes[2].Y, 50.5 * CHART_DEG_TO_RAD, 1e-6);
    EXPECT_EQ(e.m_vertexes[2].x, 39);
    CGTIFFChartCatalogueEntry panel = catalogue.GetEntries().back();
    EXPECT_EQ(panel.m_number, "2182A 3");
    EXPECT_EQ(panel.m_name, "Panel three");
    EXPECT_EQ(panel.m_editionDate, "01/01/2009");
    EXPECT_EQ(panel.m_printDate, "01/03/2007");
    EXPECT_EQ(panel.m_scale, 30000u);
    EXPECT_EQ(panel.m_depthUnit, 2);
    EXPECT_TRUE(fs::exists(charts + "/0002/0002.GTX"));
    EXPECT_TRUE(fs::exists(charts + "/2182A/2182A_3.GTX"));
  }
  // The copy entry is copied as it is; charts of no folio are not published.
  EXPECT_EQ(testenv::ReadFileBytes(session->GetGeoRefedDir() + "/2182B_UD.TIF"),
            testenv::ReadFileBytes(t.charts + "2182B_UD.TIF"));
  EXPECT_FALSE(fs::exists(session->GetGeoRefedDir() + "/0002_UD.TIF"));  // reviewed out
  EXPECT_FALSE(fs::exists(session->GetPublishedDir() + "/REST"));
}

TEST_F(GeoRefImport, PublishedChartsReadBackWithTheSourcesPixelsAndCorners) {
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  // Every published chart loads, with the pixels of its source.
  int published = 0;
  for (const auto& item : fs::recursive_directory_iterator(session->GetPublishedDir())) {
    if (item.path().extension() != ".GTX") continue;
    SCOPED_TRACE(item.path().string());
    ++published;
    CMapolinChart chart, original;
    ASSERT_EQ(chart.LoadChart(item.path().string()), 1);
    std::string source = chart.GetNumber() == "0002"   ? "0002_W.TIF"
                         : chart.GetNumber() == "1234" ? "1234.tif"
                                                       : "2182A-3.TIF";
    ASSERT_EQ(original.LoadChart(t.charts + source), 1);
    EXPECT_EQ(Pixels(chart), Pixels(original));
  }
  EXPECT_EQ(published, 5);  // 0002 and 2182A 3 twice, 1234 once
  CMapolinChart source;
  ASSERT_EQ(source.LoadChart(t.charts + "0002_W.TIF"), 1);
  for (std::string file : {session->GetPublishedChartsDir("R1") + "/0002/0002.GTX",
                           session->GetPublishedChartsDir("TIDE") + "/0002/0002.GTX",
                           session->GetGeoRefedDir() + "/0002_W.GTIFF"}) {
    SCOPED_TRACE(file);
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(file), 1);
    EXPECT_EQ(Pixels(chart), Pixels(source));
    EXPECT_EQ(chart.GetNumber(), "0002");
    EXPECT_EQ(chart.GetName(), "Dover Strait");
    EXPECT_EQ(chart.GetFolioMembership(), "M33");
    EXPECT_EQ(chart.GetBoundingVertexes().size(), 4u);
    for (CPoint p : {CPoint(0, 0), CPoint(39, 29), CPoint(17, 11)}) {
      tagXY a{}, b{};
      ASSERT_EQ(source.ChartToGeo(p, &a, false), 1);
      ASSERT_EQ(chart.ChartToGeo(p, &b, false), 1);
      EXPECT_NEAR(a.x, b.x, 1e-12);
      EXPECT_NEAR(a.y, b.y, 1e-12);
    }
    // The colour table stays as loaded (8-bit values).
    ASSERT_EQ(chart.GetDIB().size(), source.GetDIB().size());
  }
}

TEST_F(GeoRefImport, GeoTiffToolsReadTheWrittenFiles) {
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  const std::string gtx = session->GetPublishedChartsDir("R1") + "/0002/0002.GTX";
  const std::string working = session->GetGeoRefedDir() + "/0002_W.GTIFF";
  if (HasTool("listgeo")) {
    std::string out = georeftest::Run("listgeo " + Quote(gtx) + " 2>&1");
    EXPECT_NE(out.find("ModelTiepointTag (6,3):"), std::string::npos) << out;
    EXPECT_NE(out.find("ModelPixelScaleTag (1,3):"), std::string::npos) << out;
    EXPECT_NE(out.find("ProjCoordTransGeoKey (Short,1): CT_Mercator"), std::string::npos) << out;
    EXPECT_NE(out.find("GeogSemiMajorAxisGeoKey (Double,1): 6378137"), std::string::npos) << out;
    for (const char* key : {"36864", "40960", "40961", "40962", "40963", "40964"})
      EXPECT_NE(out.find(key), std::string::npos) << key << "\n" << out;
    EXPECT_NE(out.find("(Ascii,329)"), std::string::npos) << out;
    EXPECT_NE(out.find("(Double,16)"), std::string::npos) << out;
  }
  if (HasTool("tiffinfo")) {
    std::string out = georeftest::Run("tiffinfo " + Quote(gtx) + " 2>&1");
    EXPECT_NE(out.find("Bits/Sample: 8"), std::string::npos) << out;
    EXPECT_NE(out.find("Compression Scheme: 36869"), std::string::npos) << out;
    EXPECT_NE(out.find("palette color"), std::string::npos) << out;
    std::string packbits = georeftest::Run("tiffinfo " + Quote(working) + " 2>&1");
    EXPECT_NE(packbits.find("PackBits"), std::string::npos) << packbits;
    std::string map = georeftest::Run("tiffinfo -c " + Quote(gtx) + " 2>&1");
    // Colour entries unscaled: the ramp's first entry is 1 255 1.
    EXPECT_NE(map.find("   0:     1   255     1"), std::string::npos) << map;
  }
}

// GDAL's reading of the source and of the written charts puts their corners
// where the chart loader puts them, within half a pixel.
TEST_F(GeoRefImport, GdalFindsTheCornersTheChartLoaderFinds) {
  if (!HasTool("gdalinfo")) GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed";
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  for (const std::string& file :
       {t.charts + "0002_W.TIF", session->GetGeoRefedDir() + "/0002_W.GTIFF"}) {
    SCOPED_TRACE(file);
    // upper left x y, lower right x y, pixel width and height
    const std::string out = georeftest::Run(
        "gdalinfo -json " + Quote(file) +
        " 2>/dev/null | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); "
        "c=d[\"cornerCoordinates\"]; g=d[\"geoTransform\"]; "
        "print(*c[\"upperLeft\"], *c[\"lowerRight\"], g[1], g[5])'");
    double v[6] = {};
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                          &v[5]),
              6)
        << out;
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(file), 1);
    const double halfX = std::fabs(v[4]) / 2, halfY = std::fabs(v[5]) / 2;
    EXPECT_NEAR(halfX, 1.0 / 39 / 2, 1e-9);  // one degree over 39 pixels
    // GDAL's corners are the outer edges of the corner pixels: pixel 0 and
    // pixel 40 (30) on the chart loader's scale.
    for (auto [pixel, x, y] :
         {std::tuple{CPoint(0, 0), v[0], v[1]}, std::tuple{CPoint(40, 30), v[2], v[3]}}) {
      tagXY geo{};
      ASSERT_EQ(chart.ChartToGeo(pixel, &geo, false), 1);  // radians
      EXPECT_NEAR(geo.x / CHART_DEG_TO_RAD, x, halfX) << pixel.x;
      EXPECT_NEAR(geo.y / CHART_DEG_TO_RAD, y, halfY) << pixel.y;
    }
  }
}

TEST_F(GeoRefImport, FailuresAreReportedAndTitlesCut) {
  ImportTree t = MakeTree();
  // 1234 is in no folio list; give it one by hand through a list edit after
  // the build, and block the chart folder of 2182A with a file.
  CGeoRefSession* session = GetGeoRefSession();
  session->CopySourceFiles(t.tables);
  session->CopyCharts(t.charts, nullptr, nullptr);
  session->BuildTransformList(nullptr, nullptr);
  for (int i = 0; i < session->m_list.GetSize(); ++i) {
    CChartTransform& e = session->m_list[i];
    if (GetPathFileName(e.m_source) == "1234.tif") {
      e.m_folios = {"USER"};
      e.m_type = TRANSFORM_STAVELL_GEOREF;
    }
  }
  std::string blocked = session->GetPublishedChartsDir("R1") + "/2182A";
  testenv::WriteFileBytes(blocked, "in the way");
  EXPECT_EQ(session->TransformCharts(nullptr, nullptr), 1);
  ASSERT_EQ(session->GetTransformFailures().size(), 1u);
  EXPECT_NE(session->GetTransformFailures()[0].find("2182A 3 (R1)"), std::string::npos);
  {
    CGTIFFChartCatalogue r1(session->GetPublishedChartsDir("R1") + "/Folio.CAT", false);
    unsigned scale = 0;
    EXPECT_FALSE(r1.FindChart("2182A 3", &scale));
    EXPECT_TRUE(r1.FindChart("0002", &scale));
    CGTIFFChartCatalogue tide(session->GetPublishedChartsDir("TIDE") + "/Folio.CAT", false);
    EXPECT_TRUE(tide.FindChart("2182A 3", &scale));
  }
  CGTIFFChartCatalogue user(session->GetPublishedChartsDir("USER") + "/Folio.CAT", false);
  ASSERT_EQ(user.GetEntryCount(), 1);
  EXPECT_EQ(user.GetEntry(0).m_name, kLongTitle.substr(0, 128));
  EXPECT_EQ(user.GetEntry(0).m_folioMembership, "M16");
  EXPECT_EQ(user.GetEntry(0).m_area, "");
  EXPECT_EQ(user.GetEntry(0).m_editionDate, "");  // no edition record: blank dates
  EXPECT_EQ(user.GetEntry(0).m_printDate, "");
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(session->GetPublishedChartsDir("USER") + "/1234/1234.GTX"), 1);
  EXPECT_EQ(chart.GetName(), kLongTitle.substr(0, 128));
}

TEST_F(GeoRefImport, FreeingTheSessionKeepsPublishedAndRemovesWhatItMade) {
  ImportTree t = MakeTree();
  CGeoRefSession* session = RunImport(t);
  const std::string published = session->GetPublishedDir();
  FreeGeoRefSession(true);
  EXPECT_TRUE(fs::exists(published + "/R1/Charts/Folio.CAT"));
  EXPECT_TRUE(fs::exists(published + "/TIDE/Charts/0002/0002.GTX"));
  for (const char* gone : {"Originals", "Working", "ChartSource.xls", "Metadata.xls",
                           "chart_limits.dat", "Chart Transformations.dat"})
    EXPECT_FALSE(fs::exists(t.folder + gone)) << gone;
  EXPECT_TRUE(fs::exists(t.folder + "chart2filename.map"));  // placed there by the user
  EXPECT_TRUE(fs::exists(t.charts + "0002.TIF"));            // the sources stay

  // A session whose folder is the home folder removes nothing there.
  const std::string home = t.root + "home/";
  fs::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(folders::HomeFolder(), home);
  testenv::WriteFileBytes(home + "keep.txt", "mine");
  CSettingsStore::WriteString("GRSession\\Home", "Folder", home);
  CSettingsStore::WriteString("GRSession", "LastSession", "Home");
  CGeoRefSession* homeSession = GetGeoRefSession();
  EXPECT_EQ(homeSession->m_name, "Home");
  testenv::WriteFileBytes(t.tables + "chart_limits.dat", "x\n");
  homeSession->CopySourceFiles(t.tables);
  EXPECT_TRUE(fs::exists(home + "chart_limits.dat"));
  EXPECT_FALSE(homeSession->RemoveSessionFiles());
  FreeGeoRefSession(true);
  EXPECT_TRUE(fs::exists(home + "keep.txt"));
  EXPECT_TRUE(fs::exists(home + "chart_limits.dat"));
}

namespace {

// A progress window whose Cancel is pressed during the given step (1-based):
// that step and every later one say "cancelled" (0).
int g_cancelAtStep = 0;
int g_steps = 0;
int g_ends = 0;
int CancellingProgress(const char*, int, int, enumProgressMode mode, CWnd*) {
  if (mode == PROGRESS_START) g_steps = 0;
  if (mode != PROGRESS_STEP && mode != PROGRESS_START) ++g_ends;
  if (mode != PROGRESS_STEP) return 1;
  return ++g_steps >= g_cancelAtStep ? 0 : 1;
}

// The files below a folder left half-written (written beside their place).
std::vector<std::string> PartialFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    for (const char* tail : {".copying", ".tmp"})
      if (name.size() > std::strlen(tail) &&
          name.compare(name.size() - std::strlen(tail), std::string::npos, tail) == 0)
        out.push_back(e.path().string());
  }
  return out;
}

}  // namespace

// Each import step cancelled at its second chart stops after that chart:
// the charts done are whole and stay, nothing is half written, and the step
// says how many of how many it did.
TEST_F(GeoRefImport, ACancelledStepStopsAfterTheChartInHand) {
  const ImportTree t = MakeTree();
  CGeoRefSession* session = GetGeoRefSession();
  session->m_client = GEOREF_CLIENT_STAVELL;
  session->Save();
  session->CopySourceFiles(t.tables);
  g_cancelAtStep = 2;

  // Copying: two of the seven source charts, each a whole copy.
  g_ends = 0;
  tagChartStepResult step = session->CopyCharts(t.charts, nullptr, &CancellingProgress);
  EXPECT_TRUE(step.cancelled);
  EXPECT_EQ(step.done, 2);
  EXPECT_EQ(step.total, 7);
  EXPECT_EQ(g_ends, 1);  // the window is closed
  std::vector<std::string> copied;
  for (const auto& e : fs::directory_iterator(session->GetOriginalDir())) {
    const std::string name = e.path().filename().string();
    copied.push_back(name);
    EXPECT_EQ(testenv::ReadFileBytes(e.path().string()), testenv::ReadFileBytes(t.charts + name))
        << name;
  }
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"0002.TIF", "0002_UD.TIF"}));
  EXPECT_EQ(PartialFiles(t.folder), std::vector<std::string>{});

  // The rest copied without a cancel; the list is built as far as the
  // second chart.
  step = session->CopyCharts(t.charts, nullptr, nullptr);
  EXPECT_FALSE(step.cancelled);
  EXPECT_EQ(step.done, 7);
  g_ends = 0;
  step = session->BuildTransformList(nullptr, &CancellingProgress);
  EXPECT_TRUE(step.cancelled);
  EXPECT_EQ(step.done, 2);
  EXPECT_EQ(step.total, 7);
  EXPECT_EQ(session->m_list.GetSize(), 2);
  EXPECT_EQ(g_ends, 1);

  // Transforming, cancelled at the third entry (the first one written,
  // 0002_W): it is written and published whole, nothing after it.
  session->BuildTransformList(nullptr, nullptr);
  ASSERT_EQ(session->m_list.GetSize(), 7);
  ASSERT_EQ(GetPathFileName(session->m_list[2].m_source), "0002_W.TIF");
  g_cancelAtStep = 3;
  g_ends = 0;
  const int failures = session->TransformCharts(nullptr, &CancellingProgress, &step);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(step.cancelled);
  EXPECT_EQ(step.done, 3);
  EXPECT_EQ(step.total, 7);
  EXPECT_EQ(g_ends, 1);
  EXPECT_EQ(PartialFiles(t.folder), std::vector<std::string>{});
  int written = 0;
  for (int i = 0; i < session->m_list.GetSize(); ++i) {
    const CChartTransform& entry = session->m_list[i];
    SCOPED_TRACE(entry.m_working);
    if (i >= 3) {
      EXPECT_FALSE(fs::exists(entry.m_working));
    } else if (entry.m_type != TRANSFORM_NONE) {
      EXPECT_TRUE(fs::exists(entry.m_working));
      ++written;
    }
  }
  EXPECT_EQ(written, 1);
  const std::string published = session->GetPublishedDir();
  EXPECT_TRUE(fs::exists(published + "/R1/Charts/0002/0002.GTX"));
  EXPECT_FALSE(fs::exists(published + "/R1/Charts/1234"));
  for (const auto& e : fs::recursive_directory_iterator(t.folder)) {
    if (!e.is_regular_file()) continue;
    const std::string path = e.path().string();
    if (e.path().extension() == ".GTX") {
      CMapolinChart chart;
      EXPECT_EQ(chart.LoadChart(path), 1) << path;
    } else if (e.path().filename() == "Folio.CAT") {
      EXPECT_TRUE(CGTIFFChartCatalogue(path, false).IsCRCValid()) << path;
    }
  }
  g_cancelAtStep = 0;
}
