// The demo data shipped in data/ read through the program's own code: the
// chart and its catalogue against GMT's probe table (tests/data/DemoProbes.txt,
// made by app/demo/make-demo-data.sh from GMT's mapproject and gmtselect on
// the GSHHG shoreline), the waypoint and route databases, the folio's
// installation from the installed data folder, and the first-start copy of
// the databases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/demo/DemoData.h"
#include "chartframework/ChartLookup.h"
#include "chartframework/ChartTransform.h"
#include "chartframework/MapolinChart.h"
#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/Dib.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"
#include "testsupport/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDeg = 0.017453292519943295;
const std::string kData = std::string(ZARN_SOURCE_DIR) + "/data/";
const std::string kCatalogue = kData + "Charts/Folio.CAT";

struct Probe {
  double lon, lat, px, py;
  bool water;
};

std::vector<Probe> ReadProbes() {
  std::vector<Probe> probes;
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/DemoProbes.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    Probe p{};
    std::string cls;
    if (fields >> p.lon >> p.lat >> p.px >> p.py >> cls) {
      p.water = cls == "water";
      probes.push_back(p);
    }
  }
  return probes;
}

// The colour (0xRRGGBB) of a chart pixel, from the chart's DIB.
uint32_t PixelColour(const CMapolinChart& chart, int x, int y) {
  const uint8_t* dib = chart.GetDIB().data();
  const int height = GetDIBHeight(dib);
  const uint8_t* row = GetDIBPixelBits(dib) + size_t(height - 1 - y) * GetDIBRowSize(dib);
  const uint8_t* entry = dib + GetDIBHeaderSize(dib) + 4 * row[x];  // blue, green, red
  return uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
}

// The chart pixel of a position (rounded as the chart rounds), false outside.
bool ChartPixel(const CMapolinChart& chart, double lonDeg, double latDeg, int* x, int* y) {
  double px = lonDeg, py = latDeg;
  if (!ChartGeoToImage(chart.GetKeys(), &px, &py)) return false;
  *x = int(std::lround(px));
  *y = int(std::lround(py));
  return *x >= 0 && *y >= 0 && *x < chart.GetSize().cx && *y < chart.GetSize().cy;
}

class DemoChart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetCatalogueChartFile(&catalogue, kDemoChartNumber, &path), 1);
    ASSERT_EQ(chart.LoadChart(path), 1);
  }
  CGTIFFChartCatalogue catalogue{kCatalogue, false};
  std::string path;
  CMapolinChart chart;
};

}  // namespace

TEST_F(DemoChart, CatalogueAndChartLoadAndStaySmall) {
  EXPECT_TRUE(catalogue.IsCRCValid());
  EXPECT_EQ(catalogue.GetFolioName(), kDemoFolioName);
  EXPECT_EQ(catalogue.GetFolioYear(), 2026);
  ASSERT_EQ(catalogue.GetEntryCount(), 1);
  const CGTIFFChartCatalogueEntry entry = catalogue.GetEntry(0);
  EXPECT_EQ(entry.m_folioMembership, kDemoFolioName);
  EXPECT_EQ(entry.m_vertexes.size(), 4u);

  EXPECT_EQ(chart.GetNumber(), kDemoChartNumber);
  EXPECT_EQ(chart.GetName(), entry.m_name);
  EXPECT_EQ(chart.GetDatum(), 1);
  EXPECT_EQ(chart.GetSize(), CSize(2000, 2663));
  EXPECT_EQ(chart.GetBoundingVertexes().size(), 4u);
  // Stored in the own PackBits scheme, the whole chart stays a few hundred KB.
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  uint16_t compression = 0;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tif);
  EXPECT_EQ(compression, 36869);
  EXPECT_LT(fs::file_size(path), 400u * 1024);

  // The corners of the area are the chart's corners.
  for (auto [lon, lat] : {std::pair{-71.55, 41.75}, {-71.15, 41.35}}) {
    int x = 0, y = 0;
    double px = lon, py = lat;
    ASSERT_TRUE(ChartGeoToImage(chart.GetKeys(), &px, &py));
    EXPECT_NEAR(px, lon < -71.3 ? -0.5 : 1999.5, 1e-6);
    EXPECT_TRUE(ChartPixel(chart, lon + (lon < -71.3 ? 1e-4 : -1e-4),
                           lat + (lat > 41.5 ? -1e-4 : 1e-4), &x, &y));
  }
}

TEST_F(DemoChart, EveryProbeMatchesGmtsPixelAndClass) {
  const std::vector<Probe> probes = ReadProbes();
  ASSERT_GT(probes.size(), 500u);
  int water = 0, land = 0;
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.lon << " " << p.lat);
    double x = p.lon, y = p.lat;
    ASSERT_TRUE(ChartGeoToImage(chart.GetKeys(), &x, &y));
    EXPECT_LT(std::fabs(x - p.px), 0.5);
    EXPECT_LT(std::fabs(y - p.py), 0.5);
    // The chart's own conversion lands on the same pixel.
    int cx = 0, cy = 0;
    ASSERT_TRUE(ChartPixel(chart, p.lon, p.lat, &cx, &cy));
    EXPECT_EQ(PixelColour(chart, cx, cy), p.water ? kDemoWaterColour : kDemoLandColour);
    EXPECT_EQ(chart.IsPointInChart({p.lon * kDeg, p.lat * kDeg}), 1);
    (p.water ? water : land)++;
  }
  // Both classes are well represented.
  EXPECT_GT(water, 200);
  EXPECT_GT(land, 200);
}

TEST_F(DemoChart, DatabasesReadBackAndThePassageStaysInWater) {
  CWaypointList waypoints;
  ASSERT_EQ(
      CWaypointFile().Read(kData + "demo/Waypoints/" + kDemoDatabaseName + ".WPT", &waypoints), 1);
  CRouteList routes;
  ASSERT_EQ(CRouteFile().Read(kData + "demo/Routes/" + kDemoDatabaseName + ".RTE", &routes), 1);
  ASSERT_EQ(routes.GetCount(), 1);
  const CRoute* route = routes.GetListItemAt(1);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->m_sName, "East Passage");
  ASSERT_EQ(route->GetCount(), waypoints.GetCount());
  ASSERT_GE(waypoints.GetCount(), 10);
  EXPECT_EQ(waypoints.GetListItemAt(1)->m_sName, "Point Judith");
  EXPECT_EQ(waypoints.GetListItemAt(waypoints.GetCount())->m_sName, "Conimicut");

  double length = 0;
  for (int n = 1; n <= waypoints.GetCount(); ++n) {
    const CWaypoint* w = waypoints.GetListItemAt(n);
    const CRouteWaypoint* point = route->GetRouteWaypoint(n);
    SCOPED_TRACE(w->m_sName);
    EXPECT_EQ(point->m_Waypoint.m_sName, w->m_sName);
    EXPECT_EQ(point->m_Waypoint.m_Position.x, w->m_Position.x);
    EXPECT_EQ(point->m_Waypoint.m_Position.y, w->m_Position.y);
    int x = 0, y = 0;
    ASSERT_TRUE(ChartPixel(chart, w->m_Position.x / kDeg, w->m_Position.y / kDeg, &x, &y));
    EXPECT_EQ(PixelColour(chart, x, y), kDemoWaterColour);
    if (n == waypoints.GetCount()) break;
    // The leg to the next point never touches land on the chart.
    length += point->m_dLegDistance;
    const tagXY to = route->GetRouteWaypoint(n + 1)->m_Waypoint.m_Position;
    for (int k = 0; k <= 200; ++k) {
      const double t = k / 200.0;
      const double lon = w->m_Position.x + (to.x - w->m_Position.x) * t;
      const double lat = w->m_Position.y + (to.y - w->m_Position.y) * t;
      ASSERT_TRUE(ChartPixel(chart, lon / kDeg, lat / kDeg, &x, &y));
      EXPECT_NE(PixelColour(chart, x, y), kDemoLandColour) << "leg " << n << " at " << t;
    }
  }
  // About 22 nautical miles from Point Judith to Conimicut Point.
  EXPECT_GT(length, 35000);
  EXPECT_LT(length, 50000);
}

TEST(DemoFolio, InstalledDataFolderHoldsAFolioThatInstallsAndOpens) {
  setenv("ZARN_DATA_DIR", kData.c_str(), 1);
  // The program's own data folder is never a chart medium.
  setenv("ZARN_MEDIA_ROOTS", testenv::MakeDir("media").c_str(), 1);
  EXPECT_EQ(FindChartMediaDrive(), "");
  EXPECT_EQ(CompareChartMediaFolio(), 0);
  fs::create_directories(GetAppDataFolder() + "Charts");
  {
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    ASSERT_EQ(installed.GetEntryCount(), 0);
    ASSERT_EQ(installed.InstallFolio(kData, FindMediaCatalogues(kData).at(0), kDemoFolioName,
                                     nullptr, nullptr),
              1);
  }
  CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), false);
  unsigned scale = 0;
  EXPECT_EQ(installed.GetChartWithHighestValue(&scale), kDemoChartNumber);
  std::string path;
  ASSERT_EQ(GetCatalogueChartFile(&installed, kDemoChartNumber, &path), 1);
  EXPECT_EQ(path.rfind(GetAppDataFolder(), 0), 0u);
  CMapolinChart chart;
  EXPECT_EQ(chart.LoadChart(path), 1);
  // Newport lies on it.
  std::vector<CGTIFFChartCatalogueEntry> containing;
  installed.GetChartsContaining({-71.31 * kDeg, 41.49 * kDeg}, containing);
  EXPECT_EQ(containing.size(), 1u);
  unsetenv("ZARN_DATA_DIR");
}

TEST(DemoDatabases, FirstStartCopiesThemOnceAndKeepsTheUsersOwn) {
  setenv("ZARN_DATA_DIR", kData.c_str(), 1);
  std::vector<std::string> copied;
  ASSERT_EQ(InstallDemoDatabases(&copied), 2);
  std::string waypointsFolder, routesFolder;
  GetDataFolder(waypointsFolder, DATA_FOLDER_WAYPOINTS);
  GetDataFolder(routesFolder, DATA_FOLDER_ROUTES);
  const std::string wpt = waypointsFolder + kDemoDatabaseName + ".WPT";
  const std::string rte = routesFolder + kDemoDatabaseName + ".RTE";
  EXPECT_EQ(copied, (std::vector<std::string>{wpt, rte}));
  EXPECT_EQ(testenv::ReadFileBytes(wpt),
            testenv::ReadFileBytes(kData + "demo/Waypoints/" + kDemoDatabaseName + ".WPT"));

  // The copies open as databases by name, as the start-up opens them.
  CWaypointList::SetFolder(waypointsFolder);
  CWaypointList list;
  list.SetName(kDemoDatabaseName);
  EXPECT_EQ(list.Load(), 1);
  EXPECT_GE(list.GetCount(), 10);

  // A database of that name the user changed is never overwritten.
  { std::ofstream(rte, std::ios::binary | std::ios::trunc) << "mine"; }
  copied.clear();
  EXPECT_EQ(InstallDemoDatabases(&copied), 0);
  EXPECT_TRUE(copied.empty());
  EXPECT_EQ(testenv::ReadFileBytes(rte), "mine");

  // Without demo data there is nothing to copy.
  setenv("ZARN_DATA_DIR", testenv::MakeDir("empty").c_str(), 1);
  fs::remove(wpt);
  EXPECT_EQ(InstallDemoDatabases(), 0);
  EXPECT_FALSE(fs::exists(wpt));
  unsetenv("ZARN_DATA_DIR");
}
