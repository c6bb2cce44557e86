// Charts on other datums than WGS 84, made by GDAL's gdal_translate from one
// source image and written in the ways GDAL writes a geographic system: by
// its EPSG code; as a system of the file's own carrying the datum's code
// (what GDAL writes from an ESRI-style definition); with a shift to WGS 84
// (TOWGS84, from a PROJ string); in grads on the Paris meridian. Each is
// placed where gdaltransform (PROJ, the same database and grids) puts it, or
// refused in words when its datum has no known shift to WGS 84; never placed
// as if it were WGS 84.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chartframework/ChartTransform.h"
#include "chartframework/MapolinChart.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ChartInstall.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"

namespace {

using charttest::HaveGdal;
using charttest::Quote;
using charttest::RunCommand;

// The one source image: a colour-mapped image of w x h pixels, all of colour
// 0, which gdal_translate writes as a sparse tiled file (a few kilobytes
// whatever its size), so that charts of small pixels span tens or hundreds
// of kilometres.
std::string WriteSource(const std::string& dir, int w, int h) {
  std::ofstream(dir + "source.vrt")
      << "<VRTDataset rasterXSize=\"" << w << "\" rasterYSize=\"" << h
      << "\"><VRTRasterBand dataType=\"Byte\" band=\"1\"><ColorInterp>Palette</ColorInterp>"
         "<ColorTable><Entry c1=\"250\" c2=\"250\" c3=\"240\" c4=\"255\"/>"
         "<Entry c1=\"10\" c2=\"10\" c3=\"10\" c4=\"255\"/></ColorTable></VRTRasterBand>"
         "</VRTDataset>";
  return dir + "source.vrt";
}

// Makes file from the source with the system srs ("esri:<code>": the
// ESRI-style definition of that EPSG code, as gdalsrsinfo writes it) and the
// corners given in its model units; sparse: its blocks left out of the file
// (a chart only to place, not to open).
bool Translate(const std::string& dir, const std::string& source, const std::string& srs,
               const double ullr[4], const std::string& file, bool sparse = true) {
  std::string system = srs;
  if (srs.rfind("esri:", 0) == 0) {
    const std::string prj = dir + "esri-" + srs.substr(5) + ".prj";
    std::ofstream(prj) << RunCommand("gdalsrsinfo -o wkt_esri EPSG:" + srs.substr(5));
    system = prj;
  } else if (srs.rfind("GEOGCS", 0) == 0 || srs.rfind("PROJCS", 0) == 0) {
    const std::string wkt = dir + "system.wkt";
    std::ofstream(wkt) << srs;
    system = wkt;
  }
  char corners[200];
  std::snprintf(corners, sizeof corners, " -a_ullr %.12g %.12g %.12g %.12g ", ullr[0], ullr[1],
                ullr[2], ullr[3]);
  return !RunCommand(std::string("gdal_translate -q ") +
                     (sparse ? "-co TILED=YES -co SPARSE_OK=TRUE " : "") + "-a_srs " +
                     Quote(system) + corners + Quote(source) + " " + Quote(file) + " && echo ok")
              .empty();
}

// WGS 84 longitude and latitude of pixels of file, by gdaltransform.
std::vector<std::pair<double, double>> GdalPositions(
    const std::string& dir, const std::string& file,
    const std::vector<std::pair<double, double>>& pixels) {
  std::ofstream in(dir + "pixels.txt");
  in.precision(17);
  for (const auto& [x, y] : pixels) in << x << ' ' << y << '\n';
  in.close();
  std::istringstream out(RunCommand("gdaltransform -t_srs EPSG:4326 " + Quote(file) + " < " +
                                    Quote(dir + "pixels.txt")));
  std::vector<std::pair<double, double>> result;
  double lon, lat, z;
  while (out >> lon >> lat >> z) result.emplace_back(lon, lat);
  return result;
}

// Longitude and latitude of pixels of file in the system srs (given to
// gdaltransform), and of positions in the system from (a PROJ string of
// longitudes and latitudes) in WGS 84, by cs2cs.
std::vector<std::pair<double, double>> ReadPositions(const std::string& command) {
  std::istringstream out(RunCommand(command));
  std::vector<std::pair<double, double>> result;
  double lon, lat, z;
  while (out >> lon >> lat >> z) result.emplace_back(lon, lat);
  return result;
}
std::vector<std::pair<double, double>> PositionsIn(
    const std::string& dir, const std::string& file, const std::string& srs,
    const std::vector<std::pair<double, double>>& pixels) {
  std::ofstream in(dir + "pixels.txt");
  in.precision(17);
  for (const auto& [x, y] : pixels) in << x << ' ' << y << '\n';
  in.close();
  return ReadPositions("gdaltransform -t_srs " + Quote(srs) + " " + Quote(file) + " < " +
                       Quote(dir + "pixels.txt"));
}
std::vector<std::pair<double, double>> Wgs84From(
    const std::string& dir, const std::string& from,
    const std::vector<std::pair<double, double>>& positions) {
  std::ofstream in(dir + "positions.txt");
  in.precision(17);
  for (const auto& [lon, lat] : positions) in << lon << ' ' << lat << '\n';
  in.close();
  return ReadPositions("cs2cs -f %.12f " + from + " +to +proj=longlat +datum=WGS84 +no_defs < " +
                       Quote(dir + "positions.txt"));
}

// The key handle of a chart file (its georeferencing alone; the image is
// not read).
struct Keys {
  explicit Keys(const std::string& file) {
    tif = XTIFFOpen(file.c_str(), "r");
    if (tif != nullptr) keys = ChartKeysNew(tif);
  }
  ~Keys() {
    ChartKeysFree(keys);
    if (tif != nullptr) XTIFFClose(tif);
  }
  TIFF* tif = nullptr;
  ChartKeyHandle* keys = nullptr;
};

// Metres between two positions close together.
double Metres(double lon0, double lat0, double lon1, double lat1) {
  const double c = std::cos(lat0 * 0.017453292519943295);
  return 111320 * std::hypot(std::remainder(lon1 - lon0, 360.0) * c, lat1 - lat0);
}

// Pixels of an image of w x h: a grid of n x n points, its corners and
// centre among them (n odd).
std::vector<std::pair<double, double>> GridPixels(double w, double h, int n) {
  std::vector<std::pair<double, double>> out;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) out.emplace_back(w * i / (n - 1), h * j / (n - 1));
  return out;
}

struct Placement {
  double worstPixels = 0, worstMetres = 0;
  std::vector<std::pair<double, double>> positions;  // ours, per pixel
};

// Compares the placement of file with gdaltransform's at the pixels: each
// position within tolerance pixels of PROJ's, or within a metre where the
// pixel is smaller. Back from PROJ's position the chart gives the pixel
// itself; or, with anyPixel, a pixel of that position (where PROJ's shift
// jumps inside the chart, a position on the side of the jump that moves
// towards the other lies at two pixels, one on each side).
Placement CheckAgainstGdal(const std::string& dir, const std::string& file,
                           const std::vector<std::pair<double, double>>& pixels, double tolerance,
                           bool anyPixel = false) {
  Placement p;
  Keys k(file);
  EXPECT_NE(k.keys, nullptr);
  if (k.keys == nullptr) return p;
  std::string why;
  EXPECT_EQ(ChartKeysCanPlace(k.keys, &why), 1) << why;
  const auto gdal = GdalPositions(dir, file, pixels);
  EXPECT_EQ(gdal.size(), pixels.size());
  if (gdal.size() != pixels.size()) return p;
  for (size_t i = 0; i < pixels.size(); ++i) {
    double lon = pixels[i].first, lat = pixels[i].second;
    EXPECT_EQ(ChartImageToGeo(k.keys, &lon, &lat), 1);
    p.positions.emplace_back(lon, lat);
    const double metresOff = Metres(lon, lat, gdal[i].first, gdal[i].second);
    // The size of a pixel there, in metres.
    double lonX = pixels[i].first + 1, latX = pixels[i].second;
    ChartImageToGeo(k.keys, &lonX, &latX);
    const double pixel = Metres(lon, lat, lonX, latX);
    double x = gdal[i].first, y = gdal[i].second;
    EXPECT_EQ(ChartGeoToImage(k.keys, &x, &y), 1);
    double pixelsOff = std::hypot(x - pixels[i].first, y - pixels[i].second);
    if (anyPixel) {
      double backLon = x, backLat = y;
      EXPECT_EQ(ChartImageToGeo(k.keys, &backLon, &backLat), 1);
      pixelsOff = std::max(
          metresOff / pixel,
          std::min(pixelsOff, Metres(backLon, backLat, gdal[i].first, gdal[i].second) / pixel));
    }
    EXPECT_TRUE(pixelsOff <= tolerance || metresOff <= 1.0)
        << file << " pixel (" << pixels[i].first << ", " << pixels[i].second << "): " << pixelsOff
        << " px, " << metresOff << " m off (pixels of " << pixel << " m)";
    p.worstPixels = std::max(p.worstPixels, pixelsOff);
    p.worstMetres = std::max(p.worstMetres, metresOff);
  }
  return p;
}

struct Variant {
  const char* name;
  std::string srs;     // -a_srs (see Translate)
  double ullr[4];      // corners in the model units of srs
  bool userDefined;    // the file's geographic system must be of its own
  bool samePositions;  // placed where the first variant is
};

struct DatumChart {
  const char* name;
  std::vector<Variant> variants;
  const char* refusal = "";  // "" when placed
};

// Grads and degrees on the Paris meridian: the same chart.
constexpr double kGrad = 0.9;

const char* const kNtfParisDegrees =
    "GEOGCS[\"NTF (Paris) in degrees\",DATUM[\"Nouvelle_Triangulation_Francaise_Paris\","
    "SPHEROID[\"Clarke 1880 (IGN)\",6378249.2,293.466021293627],AUTHORITY[\"EPSG\",\"6807\"]],"
    "PRIMEM[\"Paris\",2.33722917],UNIT[\"degree\",0.0174532925199433]]";
const char* const kNtfParisTm =
    "PROJCS[\"NTF (Paris) / TM\",GEOGCS[\"NTF (Paris) in degrees\",DATUM["
    "\"Nouvelle_Triangulation_Francaise_Paris\",SPHEROID[\"Clarke 1880 (IGN)\",6378249.2,"
    "293.466021293627],AUTHORITY[\"EPSG\",\"6807\"]],PRIMEM[\"Paris\",2.33722917],UNIT[\"degree\","
    "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
    "PARAMETER[\"central_meridian\",0],PARAMETER[\"scale_factor\",0.9996],PARAMETER["
    "\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";

// Charts of 4000 x 3000 pixels of 5 m (20 km x 15 km), or the like in
// degrees. The shifts given as TOWGS84 are those PROJ uses there for the
// EPSG system (DHDN's is a grid, so its TOWGS84 chart is only compared with
// GDAL).
const std::vector<DatumChart> kDatumCharts = {
    {"wgs84-utm-31n",
     {{"epsg", "EPSG:32631", {440000, 5540000, 460000, 5525000}, false, true},
      {"esri", "esri:32631", {440000, 5540000, 460000, 5525000}, false, true},
      {"towgs84",
       "+proj=utm +zone=31 +ellps=WGS84 +towgs84=0,0,0 +units=m",
       {440000, 5540000, 460000, 5525000},
       true,
       true}}},
    {"ed50-utm-31n",
     {{"epsg", "EPSG:23031", {440000, 5540000, 460000, 5525000}, false, true},
      {"esri", "esri:23031", {440000, 5540000, 460000, 5525000}, true, true},
      {"towgs84",
       "+proj=utm +zone=31 +ellps=intl +towgs84=-84,-97,-117 +units=m",
       {440000, 5540000, 460000, 5525000},
       true,
       true}}},
    {"osgb36-british-grid",
     {{"epsg", "EPSG:27700", {440000, 111500, 460000, 96500}, false, true},
      {"esri", "esri:27700", {440000, 111500, 460000, 96500}, true, true},
      {"towgs84",
       "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy "
       "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489 +units=m",
       {440000, 111500, 460000, 96500},
       true,
       true}}},
    {"nad27-utm-18n",
     {{"epsg", "EPSG:26718", {580000, 4510000, 600000, 4495000}, false, true},
      {"towgs84",
       "+proj=utm +zone=18 +ellps=clrk66 +towgs84=-8,160,176 +units=m",
       {580000, 4510000, 600000, 4495000},
       true,
       true}}},
    {"nad27-geographic",
     {{"epsg", "EPSG:4267", {-74.2, 40.8, -74.0, 40.65}, false, true},
      {"esri", "esri:4267", {-74.2, 40.8, -74.0, 40.65}, false, true}}},
    {"ntf-paris-geographic",
     {{"epsg-grads", "EPSG:4807", {-0.1, 55.5, 0.1, 55.4}, false, true},
      {"own-degrees",
       kNtfParisDegrees,
       {-0.1 * kGrad, 55.5 * kGrad, 0.1 * kGrad, 55.4 * kGrad},
       true,
       true},
      {"towgs84",
       "+proj=longlat +ellps=clrk80ign +pm=paris +towgs84=-168,-60,320 +no_defs",
       {-0.1 * kGrad, 55.5 * kGrad, 0.1 * kGrad, 55.4 * kGrad},
       true,
       true}}},
    {"ntf-paris-transverse-mercator",
     {{"own-degrees", kNtfParisTm, {490000, 5540000, 510000, 5525000}, true, true},
      {"towgs84",
       "+proj=tmerc +lat_0=0 +lon_0=0 +k=0.9996 +x_0=500000 +y_0=0 +ellps=clrk80ign +pm=paris "
       "+towgs84=-168,-60,320 +units=m",
       {490000, 5540000, 510000, 5525000},
       true,
       true}}},
    {"dhdn-gauss-krueger-3",
     {{"epsg", "EPSG:31467", {3490000, 5550000, 3510000, 5535000}, false, true},
      {"esri", "esri:31467", {3490000, 5550000, 3510000, 5535000}, true, true},
      {"towgs84",
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
       "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +units=m",
       {3490000, 5550000, 3510000, 5535000},
       true,
       false}}},
    {"tokyo-geographic",
     {{"epsg", "EPSG:4301", {139.70, 35.50, 139.90, 35.35}, false, true},
      {"esri", "esri:4301", {139.70, 35.50, 139.90, 35.35}, true, true},
      {"towgs84",
       "+proj=longlat +ellps=bessel +towgs84=-146.414,507.337,680.507 +no_defs",
       {139.70, 35.50, 139.90, 35.35},
       true,
       true}}},
    {"hong-kong-1963-no-shift",
     {{"epsg", "EPSG:4738", {114.10, 22.35, 114.30, 22.20}, false, false},
      {"esri", "esri:4738", {114.10, 22.35, 114.30, 22.20}, true, false}},
     "its datum Hong Kong 1963 cannot be converted to WGS 84"},
    // PROJ converts NAD27 in North America only.
    {"nad27-in-europe",
     {{"epsg", "EPSG:4267", {9.9, 50.1, 10.1, 49.95}, false, false}},
     "its datum North American Datum 1927 cannot be converted to WGS 84 where the chart lies "
     "(about 50.03 N, 10.00 E), outside the area where its shift is known"},
    // PZ-90.02's conversions cover the world, but PROJ has no method for
    // any of them: GDAL leaves such a chart unshifted without a word.
    {"pz-90-02-unusable-conversions",
     {{"epsg", "EPSG:9474", {9.9, 30.1, 10.1, 29.9}, false, false}},
     "its datum Parametry Zemli 1990.02 cannot be converted to WGS 84 where the chart lies "
     "(about 30.00 N, 10.00 E): PROJ knows its conversions there but cannot carry any of them "
     "out"},
    // St. Paul Island's only conversion is by a grid that proj-data does not
    // hold (a grid from PROJ's network, which is never used).
    {"st-paul-island-grid-missing",
     {{"epsg", "EPSG:4137", {-170.35, 57.20, -170.15, 57.10}, false, false}},
     "its datum St. Paul Island cannot be converted to WGS 84 where the chart lies without the "
     "grid \"us_noaa_stpaul.tif\", which is not installed"},
};

constexpr int kWidth = 4000, kHeight = 3000;

class ChartDatumTest : public ::testing::TestWithParam<DatumChart> {};

TEST_P(ChartDatumTest, PlacedWhereProjPutsItOrRefusedInWords) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  const DatumChart& chart = GetParam();
  const std::string dir = testenv::Folder(std::string("datum-") + chart.name);
  const std::string source = WriteSource(dir, kWidth, kHeight);
  const auto pixels = GridPixels(kWidth, kHeight, 7);
  std::vector<std::pair<double, double>> first;
  for (const Variant& v : chart.variants) {
    SCOPED_TRACE(v.name);
    const std::string file = dir + chart.name + "-" + v.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, v.srs, v.ullr, file)) << v.srs;
    {
      Keys k(file);
      ASSERT_NE(k.keys, nullptr);
      uint16_t gcs = 0;
      ChartKeyGetShort(k.keys, 2048, &gcs, 0, 1);  // GeographicTypeGeoKey
      if (v.userDefined) {
        EXPECT_EQ(gcs, 32767) << "the file names its system by code " << gcs;
      }
    }
    if (*chart.refusal) {
      // Refused when opened, in words that name the datum.
      CMapolinChart opened;
      const int result = opened.LoadChart(file);
      EXPECT_EQ(result, CHART_ERROR_CANNOT_PLACE_CHART);
      EXPECT_FALSE(opened.IsLoaded());
      EXPECT_NE(opened.GetStatusText().find(chart.refusal), std::string::npos)
          << opened.GetStatusText();
      std::string message;
      FormatChartErrorMessage(result, opened.GetNumber(), message);
      EXPECT_NE(message.find(chart.refusal), std::string::npos) << message;
      std::printf("[ DATUM    ] %-30s %-11s refused: %s\n", chart.name, v.name,
                  opened.GetStatusText().c_str());
      continue;
    }
    const Placement p = CheckAgainstGdal(dir, file, pixels, 0.1);
    std::printf("[ DATUM    ] %-30s %-11s worst %.4f px, %.4f m from gdaltransform\n", chart.name,
                v.name, p.worstPixels, p.worstMetres);
    if (first.empty()) {
      first = p.positions;
    } else if (v.samePositions && p.positions.size() == first.size()) {
      double worst = 0;
      for (size_t i = 0; i < first.size(); ++i)
        worst = std::max(worst, Metres(first[i].first, first[i].second, p.positions[i].first,
                                       p.positions[i].second));
      EXPECT_LE(worst, 0.05) << "placed elsewhere than the first variant";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GdalFiles, ChartDatumTest, ::testing::ValuesIn(kDatumCharts),
                         [](const ::testing::TestParamInfo<DatumChart>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Wide charts, where the shift changes across the chart by tens of metres: a
// British-grid chart 700 km wide (25 m pixels, from Ireland's west coast to
// the Dutch coast, inside the area of PROJ's shift for OSGB 1936) and a
// NAD27 geographic chart 30 degrees wide (0.001 degree pixels); every point
// of a dense grid is within a tenth of a pixel of PROJ.
TEST(ChartDatum, TheShiftFollowsThePositionOnWideCharts) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Wide {
    const char* name;
    const char* srs;
    double ullr[4];
    int w, h;
  } charts[] = {
      {"osgb36-700-km", "EPSG:27700", {-50000, 330000, 650000, 60000}, 28000, 10800},
      {"nad27-30-degrees", "EPSG:4267", {-110, 48, -80, 33}, 30000, 15000},
  };
  for (const Wide& c : charts) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("wide-") + c.name);
    const std::string source = WriteSource(dir, c.w, c.h);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file));
    const Placement p = CheckAgainstGdal(dir, file, GridPixels(c.w, c.h, 41), 0.1);
    std::printf("[ WIDE     ] %-20s worst %.4f px, %.3f m from gdaltransform\n", c.name,
                p.worstPixels, p.worstMetres);
    EXPECT_LE(p.worstPixels, 0.1);
  }
}

// A chart whose longitudes are written beyond 180 (a Pacific chart's 207 E
// for 153 W) is the same chart as one written within -180..180: NAD27 off
// Kodiak (Alaska's conversion, some 150 m) and NAD83 off Adak (placed by
// its conversion of North America). PROJ finds the areas of its conversions
// only in -180..180 (given 207 E it keeps the position as it is, and the
// chart was refused as lying outside every area): each pixel of the one is
// placed where gdaltransform places that of the other, and back.
TEST(ChartDatum, AChartInLongitudesBeyond180IsPlacedAsTheSameChartWithin180) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Pair {
    const char* name;
    const char* srs;
    double ullr[4];  // within -180..180
  } pairs[] = {
      {"nad27-kodiak", "EPSG:4267", {-153, 58, -152, 57}},
      {"nad83-adak", "EPSG:4269", {-177, 52.5, -176, 51.5}},
  };
  constexpr int kSide = 1000;  // 0.001 degree pixels
  for (const Pair& c : pairs) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("beyond-180-") + c.name);
    const std::string source = WriteSource(dir, kSide, kSide);
    const std::string within = dir + c.name + "-within.tif", beyond = dir + c.name + "-beyond.tif";
    const double east[4] = {c.ullr[0] + 360, c.ullr[1], c.ullr[2] + 360, c.ullr[3]};
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, within));
    ASSERT_TRUE(Translate(dir, source, c.srs, east, beyond));
    const auto pixels = GridPixels(kSide, kSide, 21);
    const Placement p = CheckAgainstGdal(dir, within, pixels, 0.1);
    EXPECT_LE(p.worstPixels, 0.1);
    Keys k(beyond);
    ASSERT_NE(k.keys, nullptr);
    std::string why;
    ASSERT_EQ(ChartKeysCanPlace(k.keys, &why), 1) << why;
    double worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      double lon = pixels[i].first, lat = pixels[i].second;
      ASSERT_EQ(ChartImageToGeo(k.keys, &lon, &lat), 1);
      const double off = std::hypot(std::remainder(lon - p.positions[i].first, 360.0),
                                    lat - p.positions[i].second) /
                         0.001;
      double x = p.positions[i].first, y = p.positions[i].second;
      ASSERT_EQ(ChartGeoToImage(k.keys, &x, &y), 1);
      worst = std::max({worst, off, std::hypot(x - pixels[i].first, y - pixels[i].second)});
    }
    std::printf("[ BEYOND   ] %-14s worst %.4f px from the chart within -180..180\n", c.name,
                worst);
    EXPECT_LE(worst, 0.1);
  }
}

// A band of pixels across a line of the image: points all along it, and
// every third pixel from 60 pixels on one side to 60 on the other (row: a
// line across the image at that row; otherwise a line down it at that
// column).
std::vector<std::pair<double, double>> BandPixels(double w, double h, bool row, double at) {
  std::vector<std::pair<double, double>> out;
  for (int k = -20; k <= 20; ++k)
    for (int i = 0; i <= 100; ++i) {
      const double across = std::clamp(at + 3 * k, 0.0, row ? h : w);
      const double along = (row ? w : h) * i / 100;
      out.emplace_back(row ? along : across, row ? across : along);
    }
  return out;
}

// Charts across a line where PROJ's conversion of their datum changes (the
// edge of the area of one of its conversions): NAD27 on Lake Ontario (north
// of 43.41 N PROJ takes the conversion of eastern Canada, south of it that
// of the United States), ED50 in UTM zone 31 on the Spanish-French coast
// (Spain's conversion west of 535.5 km E, France's east of it: PROJ takes
// the conversion whose area, projected, holds the chart's coordinates, and
// Spain's ends at 3.39 E) and an Old
// Hawaiian chart of Honolulu reaching south of 21.2 N, the edge of Oahu's
// conversion. Every point of a dense grid over the chart, and of a band of
// points across the line, is within a tenth of a pixel of PROJ's own answer
// for it, and back.
TEST(ChartDatum, AcrossAChangeOfProjsConversionEveryPointIsWhereProjPutsIt) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Crossing {
    const char* name;
    const char* srs;
    double ullr[4];
    int w, h;
    bool lineIsRow;  // the conversion changes along a row (else a column)
    double line;     // near this row or column
  } charts[] = {
      {"nad27-lake-ontario", "EPSG:4267", {-77.0, 43.9, -75.9, 43.2}, 11000, 7000, true, 4900},
      {"ed50-spanish-french-coast",
       "EPSG:23031",
       {480000, 4720000, 540000, 4680000},
       12000,
       8000,
       false,
       11096},
      {"old-hawaiian-oahu-edge",
       "EPSG:4135",
       {-157.96, 21.349, -157.76, 21.199},
       2000,
       1500,
       true,
       1490},
  };
  for (const Crossing& c : charts) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("crossing-") + c.name);
    const std::string source = WriteSource(dir, c.w, c.h);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file));
    auto pixels = GridPixels(c.w, c.h, 101);
    const auto band = BandPixels(c.w, c.h, c.lineIsRow, c.line);
    pixels.insert(pixels.end(), band.begin(), band.end());
    const Placement p = CheckAgainstGdal(dir, file, pixels, 0.1, true);
    std::printf("[ CROSSING ] %-26s worst %.4f px, %.3f m from gdaltransform\n", c.name,
                p.worstPixels, p.worstMetres);
    EXPECT_LE(p.worstPixels, 0.1);
    // The chart does lie across a jump of PROJ's shift: along a line across
    // it, one step of a pixel moves PROJ's position a metre otherwise than
    // the step before.
    std::vector<std::pair<double, double>> line;
    for (int step = -40; step <= 40; ++step)
      line.emplace_back(c.lineIsRow ? c.w / 2.0 : c.line + step,
                        c.lineIsRow ? c.line + step : c.h / 2.0);
    const auto along = GdalPositions(dir, file, line);
    ASSERT_EQ(along.size(), line.size());
    const double east = 111320 * std::cos(along[0].second * 0.017453292519943295);
    double jump = 0;
    for (size_t i = 1; i + 1 < along.size(); ++i) {
      const double ax = (along[i].first - along[i - 1].first) * east;
      const double ay = (along[i].second - along[i - 1].second) * 111320;
      const double bx = (along[i + 1].first - along[i].first) * east;
      const double by = (along[i + 1].second - along[i].second) * 111320;
      jump = std::max(jump, std::hypot(bx - ax, by - ay));
    }
    std::printf("[ CROSSING ] %-26s PROJ's shift jumps by %.1f m at the line\n", c.name, jump);
    EXPECT_GT(jump, 1.0) << "no jump across the line";
  }
}

// Positions in a cell of the shift grid across which PROJ's conversion
// changes (ED50 on the Spanish-French coast, the line a column of pixels)
// are mostly interpolated between finer nodes PROJ converted: of a dense
// set of them, few are handed to PROJ one by one, every one still within a
// tenth of a pixel of PROJ's own answer, and several threads converting in
// a cell first used at once get what one thread gets.
TEST(ChartDatum, InACellAcrossAChangeMostPositionsAreInterpolated) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  const std::string dir = testenv::Folder("crossing-cell");
  const std::string source = WriteSource(dir, 12000, 8000);
  const std::string file = dir + "ed50-coast.tif";
  const double ullr[4] = {480000, 4720000, 540000, 4680000};
  ASSERT_TRUE(Translate(dir, source, "EPSG:23031", ullr, file));
  Keys k(file);
  ASSERT_NE(k.keys, nullptr);
  const ChartTransform& t = k.keys->transform;
  const auto cell = std::find(t.shiftDirect.begin(), t.shiftDirect.end(), 1);
  ASSERT_NE(cell, t.shiftDirect.end()) << "no cell across the change";
  const int cells = t.shiftColumns - 1, index = int(cell - t.shiftDirect.begin());
  const double left = t.shiftLeft + (index % cells) * t.shiftStepX;
  const double top = t.shiftTop + (index / cells) * t.shiftStepY;
  constexpr int kAcross = 120;
  std::vector<std::pair<double, double>> pixels;
  for (int j = 0; j < kAcross; ++j)
    for (int i = 0; i < kAcross; ++i)
      pixels.emplace_back(left + t.shiftStepX * (i + 0.5) / kAcross,
                          top + t.shiftStepY * (j + 0.5) / kAcross);
  const unsigned long long before = ChartDirectShiftCount(k.keys);
  std::vector<std::pair<double, double>> positions;
  for (const auto& [x, y] : pixels) {
    double lon = x, lat = y;
    ASSERT_EQ(ChartImageToGeo(k.keys, &lon, &lat), 1);
    positions.emplace_back(lon, lat);
  }
  const unsigned long long direct = ChartDirectShiftCount(k.keys) - before;
  std::printf("[ CELL     ] %llu of %zu positions converted by PROJ one by one\n", direct,
              pixels.size());
  EXPECT_LT(direct * 20, pixels.size());
  const Placement p = CheckAgainstGdal(dir, file, pixels, 0.1, true);
  EXPECT_LE(p.worstPixels, 0.1);

  Keys shared(file);
  ASSERT_NE(shared.keys, nullptr);
  std::vector<std::vector<std::pair<double, double>>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got)
    threads.emplace_back([&pixels, &shared, &out] {
      for (const auto& [x, y] : pixels) {
        double lon = x, lat = y;
        ChartImageToGeo(shared.keys, &lon, &lat);
        out.emplace_back(lon, lat);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& out : got) EXPECT_EQ(out, positions);
}

// A datum code in the chart's own geographic system (as the program's own
// charts write one, beside the ellipsoid's axes): WGS 84 is placed as it
// is; a datum without a known shift to WGS 84, or one of a code PROJ does
// not know, is refused in words, never placed as WGS 84.
TEST(ChartDatum, ADatumCodeWithoutAShiftIsRefusedInWords) {
  struct Case {
    uint16_t datum;
    bool axes;            // the ellipsoid's axes given
    const char* refusal;  // "" when placed
  } cases[] = {
      {6326, true, ""},
      {6738, true, "its datum Hong Kong 1963 cannot be converted to WGS 84"},
      {9999, true, "its datum of code 9999 cannot be converted to WGS 84"},
      // Nor can its ellipsoid be had.
      {9999, false, "its datum of code 9999 cannot be converted to WGS 84"},
  };
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum);
    chartwriter::ChartSpec spec = charttest::MercatorChart(40, 30);
    for (chartwriter::Key& key : spec.keys)
      if (key.id == 2050) key.shorts = {c.datum};  // GeogGeodeticDatumGeoKey
    if (!c.axes)
      std::erase_if(spec.keys, [](const chartwriter::Key& key) {
        return key.id == 2056 || key.id == 2057 || key.id == 2059;  // the ellipsoid
      });
    const std::string file =
        charttest::WriteTestChart("datum-" + std::to_string(++written) + ".tif", spec);
    CMapolinChart chart;
    const int result = chart.LoadChart(file);
    if (!*c.refusal) {
      ASSERT_EQ(result, 1) << chart.GetStatusText();
      double lon = 20, lat = 15;
      ASSERT_EQ(ChartImageToGeo(chart.GetKeys(), &lon, &lat), 1);
      const tagXY expected = charttest::MercatorGeoOfPixel(20, 15);
      EXPECT_NEAR(lon, expected.x * 57.29577951308232, 1e-9);
      EXPECT_NEAR(lat, expected.y * 57.29577951308232, 1e-9);
      continue;
    }
    EXPECT_EQ(result, CHART_ERROR_CANNOT_PLACE_CHART);
    EXPECT_EQ(chart.GetStatusText(), "\"" + file + "\": " + c.refusal + ".");
  }
}

// A chart reaching beyond the area for which PROJ knows its datum's shift
// (where PROJ knows none for OSGB 1936, and GDAL keeps positions as they
// are, 130 m off) is placed with the datum's shift all over, wherever its
// centre lies: where the same chart with that shift as TOWGS84 is. Three
// British-grid charts: one out to 5 E, one from 1 W to 7 E (its centre
// beyond the area), one from 14 W to 6 W at 57.6 N (its centre beyond the
// area, the Hebrides and its eastern third inside).
TEST(ChartDatum, BeyondTheAreaOfItsShiftTheDatumsShiftCarriesOn) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Reaching {
    const char* name;
    double ullr[4];
    int w, h;
  } charts[] = {
      {"to-5-e", {0, 1000000, 700000, 300000}, 7000, 7000},
      {"1-w-to-7-e", {470000, 440000, 990000, 160000}, 10400, 5600},
      {"14-w-to-6-w", {-310000, 930000, 160000, 855000}, 9400, 1500},
  };
  for (const Reaching& c : charts) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("datum-beyond-its-area-") + c.name);
    const std::string source = WriteSource(dir, c.w, c.h);
    const std::string epsg = dir + "epsg.tif", towgs84 = dir + "towgs84.tif";
    ASSERT_TRUE(Translate(dir, source, "EPSG:27700", c.ullr, epsg));
    ASSERT_TRUE(Translate(dir, source,
                          "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 "
                          "+y_0=-100000 +ellps=airy "
                          "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489 +units=m",
                          c.ullr, towgs84));
    const auto pixels = GridPixels(c.w, c.h, 101);
    const auto bound = GdalPositions(dir, towgs84, pixels);
    const auto unshifted = GdalPositions(dir, epsg, pixels);
    ASSERT_EQ(bound.size(), pixels.size());
    ASSERT_EQ(unshifted.size(), pixels.size());
    Keys k(epsg);
    ASSERT_NE(k.keys, nullptr);
    std::string why;
    ASSERT_EQ(ChartKeysCanPlace(k.keys, &why), 1) << why;
    double worst = 0, worstPixels = 0, beyond = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      double lon = pixels[i].first, lat = pixels[i].second;
      ASSERT_EQ(ChartImageToGeo(k.keys, &lon, &lat), 1);
      const double metres = Metres(bound[i].first, bound[i].second, lon, lat);
      worst = std::max(worst, metres);
      double lonX = pixels[i].first + 1, latX = pixels[i].second;
      ASSERT_EQ(ChartImageToGeo(k.keys, &lonX, &latX), 1);
      worstPixels = std::max(worstPixels, metres / Metres(lon, lat, lonX, latX));
      double x = bound[i].first, y = bound[i].second;
      ASSERT_EQ(ChartGeoToImage(k.keys, &x, &y), 1);
      worstPixels = std::max(worstPixels, std::hypot(x - pixels[i].first, y - pixels[i].second));
      beyond = std::max(
          beyond, Metres(bound[i].first, bound[i].second, unshifted[i].first, unshifted[i].second));
    }
    std::printf(
        "[ BEYOND   ] %-12s worst %.4f px, %.3f m from the shift carried on; GDAL up to "
        "%.0f m off it\n",
        c.name, worstPixels, worst, beyond);
    EXPECT_LE(worst, 0.25);
    EXPECT_LE(worstPixels, 0.1);
    // The chart does reach beyond the area (GDAL keeps positions there).
    EXPECT_GT(beyond, 50);
  }
}

// A chart whose keys name its geographic system by its EPSG code and give a
// TOWGS84 key beside it (as GDAL writes a system that carries one) is placed
// by the code's own conversions, where GDAL and PROJ place it. A key that
// would place it more than a metre elsewhere (one contradicting the code,
// or the old 3-parameter shift GDAL once wrote beside the code for ED50) is
// named in the chart's datum note; one that agrees is not.
TEST(ChartDatum, AnEpsgCodeIsPlacedByItsOwnConversionsAndAKeyBesideItIsNamed) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  const auto geographic = [](const std::string& towgs84) {
    return "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\","
           "6378388,297,AUTHORITY[\"EPSG\",\"7022\"]],TOWGS84[" +
           towgs84 +
           "],AUTHORITY[\"EPSG\",\"6230\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
           "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\","
           "\"4230\"]]";
  };
  const auto utm30 = [&](const std::string& towgs84) {
    return "PROJCS[\"ED50 / UTM zone 30N\"," + geographic(towgs84) +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER["
           "\"central_meridian\",-3],PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_"
           "easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\","
           "\"9001\"]],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\","
           "\"23030\"]]";
  };
  // The shift PROJ takes for ED50 at Madrid, as TOWGS84 writes it.
  const std::string agreeing = "-131,-100.3,-163.4,-1.244,-0.02,-1.144,9.39";
  struct Case {
    const char* name;
    std::string srs;
    double ullr[4];
    int w, h;
    bool named;  // the key is named in the datum note
  } cases[] = {
      {"utm-contradicting",
       utm30("-300,0,0,0,0,0,0"),
       {430000, 4490000, 440000, 4482500},
       400,
       300,
       true},
      {"utm-old-3-parameter",
       utm30("-87,-98,-121"),
       {430000, 4490000, 440000, 4482500},
       400,
       300,
       true},
      {"utm-agreeing", utm30(agreeing), {430000, 4490000, 440000, 4482500}, 400, 300, false},
      {"geographic-contradicting",
       geographic("-300,0,0,0,0,0,0"),
       {-3.8, 40.5, -3.6, 40.35},
       2000,
       1500,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("code-and-key-") + c.name);
    const std::string source = WriteSource(dir, c.w, c.h);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file));
    {
      Keys k(file);
      ASSERT_NE(k.keys, nullptr);
      // Written as the code with the key beside it.
      uint16_t code = 0;
      ChartKeyGetShort(k.keys, c.srs.rfind("PROJCS", 0) == 0 ? 3072 : 2048, &code, 0, 1);
      EXPECT_EQ(code, c.srs.rfind("PROJCS", 0) == 0 ? 23030 : 4230);
      EXPECT_GE(ChartKeyCount(k.keys, 2062), 3);  // GeogTOWGS84GeoKey
      const std::string& note = k.keys->transform.datumNote;
      std::printf("[ KEY      ] %-24s %s\n", c.name, note.c_str());
      EXPECT_EQ(note.rfind("European Datum 1950, moved to WGS 84", 0), 0u) << note;
      EXPECT_EQ(note.find("its keys give two shifts for European Datum 1950") != std::string::npos,
                c.named)
          << note;
      EXPECT_EQ(note.find("TOWGS84 key") != std::string::npos &&
                    note.find("set aside") != std::string::npos,
                c.named)
          << note;
    }
    const Placement p = CheckAgainstGdal(dir, file, GridPixels(c.w, c.h, 101), 0.1);
    std::printf("[ KEY      ] %-24s worst %.4f px, %.3f m from gdaltransform\n", c.name,
                p.worstPixels, p.worstMetres);
    EXPECT_LE(p.worstPixels, 0.1);
  }
}

// Datums of the reference frame of WGS 84 that PROJ relates to it only as
// being the same (a "ballpark" conversion), China 2000 and Malaysia's
// GDM2000, both on GRS 1980, an IGS solution, an ITRF and Israel's IGD05:
// placed unshifted, where GDAL places them, with a note that says so. A
// datum on GRS 1980 that PROJ relates to WGS 84 alike but that is not of
// that frame (Lyon Turin Ferroviaire 2004, of the European frame, which
// parts from WGS 84 by the plate's drift) is refused, as is one on another
// ellipsoid with no known shift (Hong Kong 1963: see the table above).
TEST(ChartDatum, ADatumOfWgs84sFrameWithoutAShiftIsPlacedAsWgs84WithANote) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Case {
    const char* name;
    const char* srs;
    double ullr[4];
    const char* note;  // "" refused
  } cases[] = {
      {"china-2000-shanghai",
       "EPSG:4490",
       {121.40, 31.30, 121.60, 31.15},
       "China 2000, taken as WGS 84 to within 1 m"},
      {"gdm2000-port-klang",
       "EPSG:4742",
       {101.25, 3.10, 101.45, 2.95},
       "Geodetic Datum of Malaysia 2000, taken as WGS 84 to within 1 m"},
      {"igs14-tahiti",
       "EPSG:9019",
       {-149.70, -17.45, -149.50, -17.60},
       "IGS14, taken as WGS 84 to within 1 m"},
      {"itrf2020-honolulu",
       "EPSG:9990",
       {-158.00, 21.35, -157.80, 21.20},
       "International Terrestrial Reference Frame 2020, taken as WGS 84 to within 1 m"},
      {"igd05-haifa",
       "EPSG:7136",
       {34.90, 32.90, 35.10, 32.75},
       "Israeli Geodetic Datum 2005, taken as WGS 84 to within 1 m"},
      {"ltf2004-lyon", "EPSG:9547", {4.75, 45.80, 4.95, 45.65}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("frame-") + c.name);
    const std::string source = WriteSource(dir, 2000, 1500);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file, false));
    CMapolinChart chart;
    if (!*c.note) {
      EXPECT_EQ(chart.LoadChart(file), CHART_ERROR_CANNOT_PLACE_CHART);
      EXPECT_NE(chart.GetStatusText().find(
                    "its datum Lyon Turin Ferroviaire 2004 cannot be converted to WGS 84"),
                std::string::npos)
          << chart.GetStatusText();
      std::printf("[ FRAME    ] %-20s %s\n", c.name, chart.GetStatusText().c_str());
      continue;
    }
    ASSERT_EQ(chart.LoadChart(file), 1) << chart.GetStatusText();
    EXPECT_EQ(chart.GetKeys()->transform.datumNote, c.note);
    const Placement p = CheckAgainstGdal(dir, file, GridPixels(2000, 1500, 101), 0.1);
    std::printf("[ FRAME    ] %-20s worst %.4f px, %.3f m from gdaltransform\n", c.name,
                p.worstPixels, p.worstMetres);
    EXPECT_LE(p.worstPixels, 0.1);
  }
}

// Positions of pixels of file in the geographic system target (an EPSG
// code), by gdaltransform: longitude, latitude.
std::vector<std::pair<double, double>> GdalPositionsIn(
    const std::string& dir, const std::string& file, const std::string& target,
    const std::vector<std::pair<double, double>>& pixels) {
  std::ofstream in(dir + "pixels.txt");
  in.precision(17);
  for (const auto& [x, y] : pixels) in << x << ' ' << y << '\n';
  in.close();
  std::istringstream out(RunCommand("gdaltransform -t_srs " + target + " " + Quote(file) + " < " +
                                    Quote(dir + "pixels.txt")));
  std::vector<std::pair<double, double>> result;
  double lon, lat, z;
  while (out >> lon >> lat >> z) result.emplace_back(lon, lat);
  return result;
}

bool HaveProjTools() {
  static const bool have =
      !RunCommand("projinfo EPSG:4326 -q -o PROJ").empty() && !RunCommand("cct --version").empty();
  return have;
}

// The decimal year now, as a GPS position is of it.
double YearNowForTest() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int year = utc.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year + (utc.tm_yday + utc.tm_hour / 24.0) / (leap ? 366 : 365);
}

// A chart whose datum PROJ converts to WGS 84 only as a ballpark (keeping
// positions as they are), but converts into a datum of WGS 84's own frame
// by a real conversion, is placed by that conversion, the datum reached
// taken as WGS 84: Israeli Grid 05 (IG05 Intermediate, some 77 m from IGD05
// and WGS 84 at Haifa by EPSG's transformation 7140, where GDAL keeps it
// unshifted) through IGD05; NAD83(CSRS)v7 at Halifax (some 1.2 m, whose
// conversions to WGS 84 are known in Alberta only, by a grid not
// installed) through ITRF2014, at the time of the GPS positions. The same
// Israeli chart off Cyprus, beyond the area of 7140, is refused naming how
// far from WGS 84 its datum lies there. The reference is PROJ's own tools:
// gdaltransform into the datum reached, or cct with the conversion projinfo
// gives and the time, and cct with 7140 itself for the distance.
TEST(ChartDatum, ADatumShiftedOnlyIntoAnotherOfWgs84sFrameIsPlacedThroughItOrRefusedInMetres) {
  if (!HaveGdal() || !HaveProjTools())
    GTEST_SKIP() << "GDAL's tools (gdal-bin) or PROJ's (projinfo, cct from proj-bin) are not "
                    "installed";
  constexpr int w = 2000, h = 1500;  // 5 m pixels
  struct Case {
    const char* name;
    const char* srs;
    const char* frame;  // the geographic system of the datum reached ("" refused)
    double ullr[4];
    const char* note;  // or the refusal's start
    double gdalOff;    // at least this far (metres) GDAL's own placement lies off
  } cases[] = {
      {"israeli-grid-05-haifa",
       "EPSG:6984",
       "EPSG:7136",
       {190000, 750000, 200000, 742500},
       "IG05 Intermediate Datum, moved to Israeli Geodetic Datum 2005 and taken as WGS 84 to "
       "within 1 m",
       70},
      {"nad83-csrs-v7-halifax",
       "EPSG:22720",
       "EPSG:9000",
       {450000, 4950000, 460000, 4942500},
       "North American Datum of 1983 (CSRS) version 7, moved to International Terrestrial "
       "Reference Frame 2014 and taken as WGS 84 to within 1 m",
       1},
      {"israeli-grid-05-off-cyprus",
       "EPSG:6984",
       "",
       {10000, 950000, 20000, 942500},
       "its datum IG05 Intermediate Datum lies about ",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("chained-") + c.name);
    const std::string source = WriteSource(dir, w, h);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file));
    if (!*c.frame) {
      CMapolinChart chart;
      const int result = chart.LoadChart(file);
      EXPECT_EQ(result, CHART_ERROR_CANNOT_PLACE_CHART);
      const std::string text = chart.GetStatusText();
      std::printf("[ CHAINED  ] %-28s refused: %s\n", c.name, text.c_str());
      const size_t at = text.find(c.note);
      ASSERT_NE(at, std::string::npos) << text;
      const int metres = std::atoi(text.c_str() + at + std::strlen(c.note));
      // How far 7140 puts the chart's centre, from the chart's own system.
      const auto centre = GdalPositionsIn(dir, file, "EPSG:6983", {{w / 2.0, h / 2.0}});
      ASSERT_EQ(centre.size(), 1u);
      std::istringstream moved(RunCommand(Format("echo '%.10f %.10f 0 0' | cct -I -d 10 EPSG:7140",
                                                 centre[0].second, centre[0].first)));
      double lat = 0, lon = 0;
      ASSERT_TRUE(moved >> lat >> lon);
      const double reference = Metres(centre[0].first, centre[0].second, lon, lat);
      EXPECT_NEAR(metres, reference, 1.0) << text;
      EXPECT_GT(reference, 70);
      EXPECT_NE(text.find("its conversion to Israeli Geodetic Datum 2005 is known only in Israel"),
                std::string::npos)
          << text;
      continue;
    }
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(file), 1) << chart.GetStatusText();
    EXPECT_EQ(chart.GetKeys()->transform.datumNote, c.note);
    const auto pixels = GridPixels(w, h, 101);
    std::vector<std::pair<double, double>> reference;
    if (std::string(c.frame) == "EPSG:7136") {
      reference = GdalPositionsIn(dir, file, c.frame, pixels);
    } else {
      // The conversion PROJ takes there, at the time now.
      const std::string pipeline =
          RunCommand(Format("projinfo -s %s -t %s --spatial-test intersects --bbox "
                            "-63.7,44.5,-63.4,44.8 -o PROJ -q --single-line",
                            c.srs, c.frame));
      ASSERT_NE(pipeline.find("helmert"), std::string::npos) << pipeline;
      std::ofstream in(dir + "model.txt");
      in.precision(17);
      for (const auto& [x, y] : pixels)
        in << c.ullr[0] + x * (c.ullr[2] - c.ullr[0]) / w << ' '
           << c.ullr[1] + y * (c.ullr[3] - c.ullr[1]) / h << '\n';
      in.close();
      std::istringstream out(RunCommand(Format("cct -d 10 -z 0 -t %.4f %s < %s", YearNowForTest(),
                                               pipeline.substr(0, pipeline.find('\n')).c_str(),
                                               Quote(dir + "model.txt").c_str())));
      double lat, lon, z, t;
      while (out >> lat >> lon >> z >> t) reference.emplace_back(lon, lat);
    }
    ASSERT_EQ(reference.size(), pixels.size());
    const auto gdal = GdalPositions(dir, file, pixels);
    ASSERT_EQ(gdal.size(), pixels.size());
    double worst = 0, worstPixels = 0, gdalOff = 1e9;
    for (size_t i = 0; i < pixels.size(); ++i) {
      double lon = pixels[i].first, lat = pixels[i].second;
      ASSERT_EQ(ChartImageToGeo(chart.GetKeys(), &lon, &lat), 1);
      const double metres = Metres(reference[i].first, reference[i].second, lon, lat);
      worst = std::max(worst, metres);
      double x = reference[i].first, y = reference[i].second;
      ASSERT_EQ(ChartGeoToImage(chart.GetKeys(), &x, &y), 1);
      worstPixels = std::max(worstPixels, std::hypot(x - pixels[i].first, y - pixels[i].second));
      gdalOff = std::min(
          gdalOff, Metres(reference[i].first, reference[i].second, gdal[i].first, gdal[i].second));
    }
    std::printf(
        "[ CHAINED  ] %-28s worst %.4f px, %.3f m from PROJ's tools; GDAL's own "
        "at least %.1f m off\n",
        c.name, worstPixels, worst, gdalOff);
    EXPECT_LE(worstPixels, 0.1);
    EXPECT_GT(gdalOff, c.gdalOff);
  }
}

// The datum shown with a chart (its title, its properties) is the one it was
// placed by: its keys' over what the catalogue says, moved to WGS 84; a
// chart whose keys give an ellipsoid and no datum, and whose catalogue gives
// none either, has its datum not given.
TEST(ChartDatum, TheDatumShownIsTheOneTheChartWasPlacedBy) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Case {
    const char* name;
    std::string srs;
    double ullr[4];
    const char* alone;          // shown without a catalogue entry
    const char* withCatalogue;  // shown once the catalogue says WGS 84 ("" its own)
  } cases[] = {
      {"ntf-paris",
       kNtfParisTm,
       {490000, 5540000, 510000, 5525000},
       "Nouvelle Triangulation Francaise (Paris), moved to WGS 84",
       "Nouvelle Triangulation Francaise (Paris), moved to WGS 84"},
      {"ed50-code",
       "EPSG:23031",
       {440000, 5540000, 460000, 5525000},
       "European Datum 1950, moved to WGS 84",
       "European Datum 1950, moved to WGS 84"},
      {"wgs84-code", "EPSG:32631", {440000, 5540000, 460000, 5525000}, "WGS 84", ""},
      {"ellipsoid-only",
       "+proj=longlat +ellps=clrk66 +no_defs",
       {-74.2, 40.8, -74.0, 40.65},
       "not given",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("shown-") + c.name);
    const std::string source = WriteSource(dir, 400, 300);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file, false));
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(file), 1) << chart.GetStatusText();
    EXPECT_EQ(chart.GetPlacedDatum(), c.alone);
    CGTIFFChartCatalogueEntry entry;
    entry.m_datum = 1;
    chart.TakeCatalogueFacts(entry);
    EXPECT_EQ(chart.GetDatum(), 1);
    EXPECT_EQ(chart.GetPlacedDatum(), c.withCatalogue);
  }
}

// A chart written again by the program (as the chart installation writes
// the charts it transforms) keeps its geographic system whole: prime
// meridian and shift to WGS 84 included, so it is placed where it was.
TEST(ChartDatum, AChartWrittenAgainKeepsItsDatum) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  const std::string dir = testenv::Folder("datum-written-again");
  const std::string source = WriteSource(dir, 400, 300);
  const std::string file = dir + "ntf.tif";
  const double ullr[4] = {490000, 5540000, 510000, 5525000};
  ASSERT_TRUE(Translate(dir, source,
                        "+proj=tmerc +lat_0=0 +lon_0=0 +k=0.9996 +x_0=500000 +y_0=0 "
                        "+ellps=clrk80ign +pm=paris +towgs84=-168,-60,320 +units=m",
                        ullr, file, false));
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(file), 1) << chart.GetStatusText();
  const auto pixels = GridPixels(400, 300, 5);
  std::vector<std::pair<double, double>> before;
  for (auto [lon, lat] : pixels) {
    ASSERT_EQ(ChartImageToGeo(chart.GetKeys(), &lon, &lat), 1);
    before.emplace_back(lon, lat);
  }
  std::string error;
  ASSERT_TRUE(chart.WriteGTIFF(dir + "again.GTX", 1, &error)) << error;
  ASSERT_TRUE(chart.CloseGTIFF());
  CMapolinChart again;
  ASSERT_EQ(again.LoadChart(dir + "again.GTX"), 1) << again.GetStatusText();
  EXPECT_EQ(ChartKeyCount(again.GetKeys(), 2062), 3);  // GeogTOWGS84GeoKey
  for (size_t i = 0; i < pixels.size(); ++i) {
    double lon = pixels[i].first, lat = pixels[i].second;
    ASSERT_EQ(ChartImageToGeo(again.GetKeys(), &lon, &lat), 1);
    EXPECT_LE(Metres(before[i].first, before[i].second, lon, lat), 0.001) << lon << ", " << lat;
  }
}

}  // namespace

// Whatever way a chart's system is written, and however small the area of
// one of PROJ's conversions inside it, the chart is placed where GDAL places
// it in its own system: NAD27 on a Transverse Mercator of the file's own
// (central meridian 76 W, 5 m pixels) across the Lake Ontario line at 78 W
// (PROJ takes eastern Canada's conversion in a rectangle of the projection
// reaching south of 43.41 N), ED50 in UTM zone 31 written as ESRI text (a
// system GDAL cannot name by a code) across the Spanish-French line, IGN72
// Nuku Hiva on a 7 degree sheet of the Marquesas (the conversions of Nuku
// Hiva, Ua Pou and Ua Huka cover a few hundredths of it) and ED50(ED77) on
// a sheet of all Iran in 55 m pixels (the conversions of the South Pars
// areas, some 20 km across, are 20 m from Iran's). Every point of a 201 x
// 201 grid is within a tenth of a pixel of gdaltransform, and so is every
// pixel of a band across each place where either placement jumps between
// neighbouring points of the grid (an edge of an area). A public NAD27
// chart of the Pacific (BLM zone 14 in US feet, 10.3 N 102.3 W), far
// outside the area of every conversion of NAD27, whose positions PROJ
// shifts by a conversion whose area ends 15 degrees to the north, is
// refused in words naming its datum (or placed as GDAL places it). Where
// PROJ knows no conversion at all (the open sea round the Marquesas, the
// land round Iran) GDAL keeps positions as they are; the chart carries on
// the conversion PROJ takes at its centre (Nuku Hiva's, +84 +274 +65 m;
// Iran's of seven parameters), and its positions there are within a tenth
// of a pixel of that one's. And a chart of a datum PROJ shifts by a grid
// finer than the chart's grid of shifts can follow (NZGD49 over New
// Zealand, 26000 pixels square) is placed so too.
TEST(ChartDatum, PlacedAsGdalPlacesItHoweverItsSystemIsWrittenAndHoweverSmallAnArea) {
  if (!HaveGdal())
    GTEST_SKIP() << "GDAL's tools (gdal_translate, gdaltransform, gdalsrsinfo from gdal-bin) are "
                    "not installed";
  struct Sheet {
    const char* name;
    const char* srs;
    double ullr[4];
    int w, h;
    bool mayRefuse;
    const char* geographic = "";  // the chart's geographic system, for gdaltransform
    const char* carried = "";     // the same carrying the shift taken at its centre
    bool acrossAChange = true;    // it lies across a change of PROJ's conversion
  } sheets[] = {
      {"nad27-own-tm-lake-ontario",
       "+proj=tmerc +lat_0=0 +lon_0=-76 +k=0.9999 +x_0=300000 +y_0=0 +datum=NAD27 +units=m "
       "+no_defs",
       {128000, 4819500, 148000, 4799500},
       4000,
       4000,
       false},
      {"ed50-esri-spanish-french-coast",
       "esri:23031",
       {480000, 4720000, 540000, 4680000},
       12000,
       8000,
       false},
      {"ign72-nuku-hiva-marquesas",
       "EPSG:4630",
       {-143, -6, -136, -13},
       7000,
       7000,
       false,
       "EPSG:4630",
       "+proj=longlat +ellps=intl +towgs84=84,274,65 +no_defs"},
      {"ed50-ed77-iran-south-pars",
       "EPSG:4154",
       {44, 40, 63, 24},
       38000,
       32000,
       false,
       "EPSG:4154",
       "+proj=longlat +ellps=intl +towgs84=-110.33,-97.73,-119.85,0.3423,1.1634,0.2715,0.063 "
       "+no_defs"},
      {"nad27-blm-14n-pacific", "EPSG:32064", {422000, 3765000, 486000, 3717000}, 4000, 3000, true},
      // NZGD49 over all New Zealand in 0.0005 degree pixels: PROJ shifts it
      // by its 0.1 degree grid, whose bends the chart's grid of shifts, at
      // its most nodes, would smooth over by a tenth of a pixel.
      {"nzgd49-grid-new-zealand",
       "EPSG:4272",
       {166, -34.5, 179, -47.5},
       26000,
       26000,
       false,
       "",
       "",
       false},
  };
  constexpr int kGrid = 201;
  for (const Sheet& c : sheets) {
    SCOPED_TRACE(c.name);
    const std::string dir = testenv::Folder(std::string("placed-as-gdal-") + c.name);
    const std::string source = WriteSource(dir, c.w, c.h);
    const std::string file = dir + c.name + ".tif";
    ASSERT_TRUE(Translate(dir, source, c.srs, c.ullr, file)) << c.srs;
    {
      // The projections of the file's own are written so (no EPSG code).
      Keys k(file);
      ASSERT_NE(k.keys, nullptr);
      uint16_t pcs = 0;
      ChartKeyGetShort(k.keys, 3072, &pcs, 0, 1);  // ProjectedCSTypeGeoKey
      if (std::string(c.srs).rfind("EPSG:", 0) != 0 && k.keys->transform.modelType == 1) {
        EXPECT_EQ(pcs, 32767) << "the file names its system by code " << pcs;
      }
      std::string why;
      if (c.mayRefuse && ChartKeysCanPlace(k.keys, &why) != 1) {
        CMapolinChart opened;
        EXPECT_EQ(opened.LoadChart(file), CHART_ERROR_CANNOT_PLACE_CHART);
        EXPECT_NE(opened.GetStatusText().find("its datum North American Datum 1927 cannot be "
                                              "converted to WGS 84"),
                  std::string::npos)
            << opened.GetStatusText();
        std::printf("[ AS GDAL  ] %-32s refused: %s\n", c.name, opened.GetStatusText().c_str());
        continue;
      }
    }
    auto pixels = GridPixels(c.w, c.h, kGrid);
    // Both placements over the grid, to find where either jumps.
    const auto gdal = GdalPositions(dir, file, pixels);
    ASSERT_EQ(gdal.size(), pixels.size());
    std::vector<std::pair<double, double>> ours;
    {
      Keys k(file);
      ASSERT_NE(k.keys, nullptr);
      for (const auto& [x, y] : pixels) {
        double lon = x, lat = y;
        ChartImageToGeo(k.keys, &lon, &lat);
        ours.emplace_back(lon, lat);
      }
    }
    // A jump: a step of the grid that moves a position a quarter of a metre
    // otherwise than the steps on either side of it (a chart's own
    // projection bends by far less over a step).
    const auto bent = [](const std::vector<std::pair<double, double>>& p, size_t a, size_t b,
                         size_t m) {
      const double c = std::cos(p[m].second * 0.017453292519943295);
      const double dx = (std::remainder(p[a].first - p[m].first, 360.0) +
                         std::remainder(p[b].first - p[m].first, 360.0)) *
                        c * 111320;
      const double dy = (p[a].second + p[b].second - 2 * p[m].second) * 111320;
      return std::hypot(dx, dy) > 0.25;
    };
    std::vector<std::pair<double, double>> band;
    int jumps = 0;
    const double stepX = double(c.w) / (kGrid - 1), stepY = double(c.h) / (kGrid - 1);
    for (int j = 0; j < kGrid; ++j)
      for (int i = 1; i + 1 < kGrid; ++i) {
        // Along a row (i across) and down a column (i down).
        const size_t a = size_t(j) * kGrid + i - 1, m = a + 1, b = a + 2;
        if (bent(gdal, a, b, m) || bent(ours, a, b, m)) {
          ++jumps;
          for (double x = (i - 1) * stepX; x <= (i + 1) * stepX; x += 1)
            band.emplace_back(x, j * stepY);
        }
        const size_t ca = size_t(i - 1) * kGrid + j, cm = ca + kGrid, cb = cm + kGrid;
        if (bent(gdal, ca, cb, cm) || bent(ours, ca, cb, cm)) {
          ++jumps;
          for (double y = (i - 1) * stepY; y <= (i + 1) * stepY; y += 1)
            band.emplace_back(j * stepX, y);
        }
      }
    pixels.insert(pixels.end(), band.begin(), band.end());
    if (*c.carried) {
      // Where GDAL keeps the position as it is, the shift carried on.
      const auto kept = PositionsIn(dir, file, "EPSG:4326", pixels);
      const auto own = PositionsIn(dir, file, c.geographic, pixels);
      ASSERT_EQ(kept.size(), pixels.size());
      ASSERT_EQ(own.size(), pixels.size());
      std::vector<std::pair<double, double>> inside, beyond, beyondOwn;
      for (size_t i = 0; i < pixels.size(); ++i) {
        const bool unmoved =
            Metres(kept[i].first, kept[i].second, own[i].first, own[i].second) < 0.001;
        (unmoved ? beyond : inside).push_back(pixels[i]);
        if (unmoved) beyondOwn.push_back(own[i]);
      }
      const auto carried = Wgs84From(dir, c.carried, beyondOwn);
      ASSERT_EQ(carried.size(), beyond.size());
      Keys k(file);
      ASSERT_NE(k.keys, nullptr);
      double worst = 0;
      for (size_t i = 0; i < beyond.size(); ++i) {
        double lon = beyond[i].first, lat = beyond[i].second;
        ASSERT_EQ(ChartImageToGeo(k.keys, &lon, &lat), 1);
        double lonX = beyond[i].first + 1, latX = beyond[i].second;
        ASSERT_EQ(ChartImageToGeo(k.keys, &lonX, &latX), 1);
        const double pixel = Metres(lon, lat, lonX, latX);
        double x = carried[i].first, y = carried[i].second;
        ASSERT_EQ(ChartGeoToImage(k.keys, &x, &y), 1);
        worst = std::max({worst, Metres(lon, lat, carried[i].first, carried[i].second) / pixel,
                          std::hypot(x - beyond[i].first, y - beyond[i].second)});
      }
      std::printf("[ AS GDAL  ] %-32s worst %.4f px from the shift carried on over %zu points\n",
                  c.name, worst, beyond.size());
      EXPECT_LE(worst, 0.1);
      EXPECT_GT(beyond.size(), 0u);
      pixels = inside;
    }
    const Placement p = CheckAgainstGdal(dir, file, pixels, 0.1, true);
    std::printf(
        "[ AS GDAL  ] %-32s worst %.4f px, %.3f m from gdaltransform over %zu points (%d jumps "
        "of the grid)\n",
        c.name, p.worstPixels, p.worstMetres, pixels.size(), jumps);
    EXPECT_LE(p.worstPixels, 0.1);
    // The chart does lie across a change of PROJ's conversion.
    if (!c.mayRefuse && c.acrossAChange) {
      EXPECT_GT(jumps, 0);
    }
  }
}
