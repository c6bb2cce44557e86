// Turns what make-demo-data.sh gets from GMT into the program's demo data.
//
//   make_demo_data chart <image.ppm> <corners> <checks> <central meridian> <data folder>
//     The rendered chart (binary PPM, one pixel per point) becomes an 8-bit
//     palette chart in scheme 36869 with its catalogue record and bounding
//     polygon, georeferenced on Mercator (WGS 84) from the map corners, at
//     <data folder>Charts/9001/9001.GTX, entered in <data folder>Charts/Folio.CAT.
//     corners: four lines "lon lat px py X Y" (north-west, north-east,
//     south-east, south-west; pixel centres as chart pixels, X and Y the
//     projected metres). checks: lines "lon lat px py"; the chart is read
//     back through the chart object and every check point must land within
//     a twentieth of a pixel of GMT's.
//
//   make_demo_data databases <waypoints> <data folder>
//     waypoints: lines "lon<TAB>lat<TAB>name" in route order. Writes the
//     waypoint database and a route through every waypoint in order, both
//     named "Narragansett Bay", to <data folder>demo/Waypoints and
//     <data folder>demo/Routes.
//
//   make_demo_data layout <data folder> <client width> <client height>
//     The window layout of the first start, <data folder>demo/ZARN.CFG: one
//     maximised chart window on the demo chart, centred on the demo route at
//     the least reduced zoom level at which the whole route fits a chart
//     window of that client size.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowLayout.h"
#include "app/demo/DemoData.h"
#include "chartframework/ChartLookup.h"
#include "chartframework/ChartTransform.h"
#include "chartframework/MapolinChart.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/Geodesy.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/ShowCodes.h"
#include "platform/core/Text.h"
#include "testsupport/ChartWriter.h"

namespace fs = std::filesystem;
using namespace chartwriter;

namespace {

constexpr double kDeg = 0.017453292519943295;
// WGS 84.
constexpr double kSemiMajor = 6378137.0;
constexpr double kInverseFlattening = 298.257223563;

int Fail(const std::string& text) {
  std::fprintf(stderr, "make_demo_data: %s\n", text.c_str());
  return 1;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// A binary PPM with a maximum of 255 (comments allowed in the header).
bool ReadPpm(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P6") return false;
  int values[3] = {};
  for (int& v : values) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    if (!(in >> v)) return false;
  }
  if (values[0] <= 0 || values[1] <= 0 || values[2] != 255 || values[0] > 20000 ||
      values[1] > 20000)
    return false;
  in.get();  // the one white-space character after the header
  image.width = values[0];
  image.height = values[1];
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  return bool(
      in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size())));
}

struct GeoPixel {
  double lon = 0, lat = 0, px = 0, py = 0, X = 0, Y = 0;
};

std::vector<GeoPixel> ReadPoints(const std::string& path, bool projected) {
  std::vector<GeoPixel> points;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    GeoPixel p;
    if (!(fields >> p.lon >> p.lat >> p.px >> p.py)) continue;
    if (projected && !(fields >> p.X >> p.Y)) continue;
    points.push_back(p);
  }
  return points;
}

int MakeChart(const std::string& ppm, const std::string& cornersPath, const std::string& checksPath,
              double centralMeridian, const std::string& dataFolder) {
  Image image;
  if (!ReadPpm(ppm, image)) return Fail("cannot read the image " + ppm);
  const std::vector<GeoPixel> c = ReadPoints(cornersPath, true);
  const std::vector<GeoPixel> checks = ReadPoints(checksPath, false);
  if (c.size() != 4) return Fail("four corners expected in " + cornersPath);
  if (checks.empty()) return Fail("no check points in " + checksPath);

  // Metres per pixel along both axes; a Mercator map has one scale.
  const double sx = (c[1].X - c[0].X) / (c[1].px - c[0].px);
  const double sy = (c[0].Y - c[3].Y) / (c[3].py - c[0].py);
  if (!(sx > 0) || std::fabs(sx - sy) > 1e-6 * sx)
    return Fail("the corners do not give one scale: " + std::to_string(sx) + " " +
                std::to_string(sy));

  // Palette: the five colours of the rendering, nothing else.
  const uint32_t colours[] = {kDemoFrameColour, kDemoWaterColour, kDemoLandColour, kDemoShoreColour,
                              kDemoGridColour};
  std::map<uint32_t, uint8_t> index;
  ChartSpec spec;
  for (uint8_t i = 0; i < 5; ++i) {
    index[colours[i]] = i;
    spec.palette.push_back(
        {uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i])});
  }
  std::vector<uint8_t> pixels(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t rgb = uint32_t(image.rgb[3 * i]) << 16 | uint32_t(image.rgb[3 * i + 1]) << 8 |
                         image.rgb[3 * i + 2];
    const auto found = index.find(rgb);
    if (found == index.end()) {
      char text[80];
      std::snprintf(text, sizeof text, "unexpected colour %06X at pixel %zu", unsigned(rgb), i);
      return Fail(text);
    }
    pixels[i] = found->second;
  }
  spec.width = image.width;
  spec.height = image.height;
  spec.compression = 36869;
  spec.rowsPerStrip = 64;
  spec.pixel = [&](int x, int y) { return uint32_t(pixels[size_t(y) * size_t(spec.width) + x]); };
  // Chart pixel (0, 0) is the centre of the image's first pixel.
  spec.tiepoints = {0, 0, 0, c[0].X - c[0].px * sx, c[0].Y + c[0].py * sx, 0};
  spec.pixelScale = {sx, sx, 0};
  AddUserEllipsoid(spec, kSemiMajor, kInverseFlattening);
  for (Key& key : spec.keys)
    if (key.id == 1025) key.shorts = {2};  // GTRasterTypeGeoKey: pixel is point
  AddMercator(spec, 0, centralMeridian, 0, 0);

  CatalogueFacts facts;
  facts.number = kDemoChartNumber;
  facts.title = "Narragansett Bay (demonstration)";
  facts.area = "Rhode Island, USA";
  facts.folioDate = "01122026";
  facts.editionDate = "01122026";
  facts.printDate = "01122026";
  facts.datum = 1;
  facts.depthUnit = 1;
  facts.scale = 60000;
  facts.membership = kDemoFolioName;
  spec.keys.push_back(AsciiKey(ChartCatalogueGeoKey, CatalogueRecord(facts)));

  std::vector<Vertex> vertexes;
  std::vector<GeoPixPtDef> outline;
  for (const GeoPixel& p : c) {
    const int px = int(std::lround(p.px)), py = int(std::lround(p.py));
    vertexes.push_back({double(px), double(py), p.lon * kDeg, p.lat * kDeg});
    outline.push_back({px, py, p.lon * kDeg, p.lat * kDeg});
  }
  AddBoundary(spec, vertexes);

  const std::string charts = dataFolder + "Charts/";
  const std::string base = charts + ChartBaseNumberToFileName(kDemoChartNumber) + "/";
  fs::create_directories(base);
  const std::string path = base + ChartNumberToFileName(kDemoChartNumber) + ".GTX";
  if (!WriteChart(path, spec)) return Fail("cannot write " + path);

  // Read it back through the chart object and compare with GMT.
  CMapolinChart chart;
  if (chart.LoadChart(path) != 1) return Fail("the chart does not load: " + path);
  double worst = 0;
  for (const GeoPixel& p : checks) {
    double x = p.lon, y = p.lat;
    if (!ChartGeoToImage(chart.GetKeys(), &x, &y)) return Fail("check point not converted");
    worst = std::max(worst, std::hypot(x - p.px, y - p.py));
  }
  std::printf("%zu check points, largest difference %.6f pixel\n", checks.size(), worst);
  if (worst > 0.05) return Fail("the georeference does not match GMT's");

  CGTIFFChartCatalogue catalogue(charts + "Folio.CAT", true);
  catalogue.SetFolioName(kDemoFolioName);
  CGTIFFChartCatalogueEntry entry;
  entry.m_number = facts.number;
  entry.m_name = facts.title;
  entry.m_area = facts.area;
  entry.m_folioDate = ExpandCatalogueDate(facts.folioDate);
  entry.m_editionDate = ExpandCatalogueDate(facts.editionDate);
  entry.m_printDate = ExpandCatalogueDate(facts.printDate);
  entry.m_datum = facts.datum;
  entry.m_depthUnit = facts.depthUnit;
  entry.m_scale = unsigned(facts.scale);
  entry.m_folioMembership = facts.membership;
  entry.m_vertexes = outline;
  if (!catalogue.InsertEntry(entry, false)) return Fail("cannot write the catalogue");
  std::printf("chart %s: %d x %d, %ju bytes\n", path.c_str(), spec.width, spec.height,
              uintmax_t(fs::file_size(path)));
  return 0;
}

int MakeDatabases(const std::string& waypointsPath, const std::string& dataFolder) {
  std::vector<CWaypoint> points;
  std::ifstream in(waypointsPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    double lon = 0, lat = 0;
    std::string name;
    if (!(fields >> lon >> lat) || !std::getline(fields >> std::ws, name) || name.empty())
      return Fail("bad waypoint line: " + line);
    CWaypoint w;
    w.m_sName = name;
    w.m_Position = {lon * kDeg, lat * kDeg};
    w.m_nLabelMode = WPT_LABEL_NAME;
    w.m_dArrivalRadius = 0.1;
    points.push_back(w);
  }
  if (points.size() < 2) return Fail("at least two waypoints expected");

  const std::string waypointFolder = dataFolder + "demo/Waypoints/";
  const std::string routeFolder = dataFolder + "demo/Routes/";
  fs::create_directories(waypointFolder);
  fs::create_directories(routeFolder);

  CWaypointList waypoints;
  for (const CWaypoint& w : points)
    if (waypoints.Add(&w) != 1) return Fail("out of memory");
  const std::string wpt = waypointFolder + kDemoDatabaseName + ".WPT";
  if (CWaypointFile().Write(wpt, &waypoints) != 1) return Fail("cannot write " + wpt);

  CRoute route;
  route.m_sName = "East Passage";
  route.m_sDescription = "Point Judith up the East Passage to Conimicut Point";
  route.SetSailingMethod(RHUMB_LINE);
  for (const CWaypoint& w : points)
    if (route.AppendWaypoint(w) != 1) return Fail("out of memory");
  CRouteList routes;
  if (routes.AddRoute(&route) != 1) return Fail("out of memory");
  const std::string rte = routeFolder + kDemoDatabaseName + ".RTE";
  if (CRouteFile().Write(rte, &routes) != 1) return Fail("cannot write " + rte);
  std::printf("%zu waypoints: %s, %s\n", points.size(), wpt.c_str(), rte.c_str());
  return 0;
}

int MakeLayout(const std::string& dataFolder, int clientWidth, int clientHeight) {
  CGTIFFChartCatalogue catalogue(dataFolder + "Charts/Folio.CAT", false);
  std::string chartPath;
  if (GetCatalogueChartFile(&catalogue, kDemoChartNumber, &chartPath) != 1)
    return Fail("the demo chart is not in the catalogue");
  CRouteList routes;
  const std::string rte = dataFolder + "demo/Routes/" + kDemoDatabaseName + ".RTE";
  if (CRouteFile().Read(rte, &routes) != 1 || routes.GetCount() < 1)
    return Fail("cannot read the route of " + rte);
  const CRoute* route = routes.GetListItemAt(1);

  // The route's extent in the chart's pixels at a level: the chart object
  // turns each point into the centre it would be at that level.
  CMapolinChart chart;
  if (chart.LoadChart(chartPath) != 1) return Fail("cannot load " + chartPath);
  for (int level = ZOOM_LEVEL_9; level <= ZOOM_LEVEL_18; ++level) {
    chart.Zoom(enumZoomLevel(level));
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int n = 1; n <= route->GetCount(); ++n) {
      CPoint p;
      const tagXY position = route->GetRouteWaypoint(n)->m_Waypoint.m_Position;
      if (chart.SetCentre(&position) != 1 || chart.GetDesiredCentre(&p) != 1)
        return Fail("a route point is not on the chart");
      left = std::min(left, int(p.x));
      right = std::max(right, int(p.x));
      top = std::min(top, int(p.y));
      bottom = std::max(bottom, int(p.y));
    }
    if (right - left > clientWidth || bottom - top > clientHeight) continue;
    tagWindowLayoutRecord record;
    record.chartNumber = kDemoChartNumber;
    record.zoom = level;
    record.centre = {(left + right) / 2, (top + bottom) / 2};
    record.placement.showCmd = SW_SHOWMAXIMIZED;
    record.placement.minPosition = {-1, -1};
    record.placement.maxPosition = {-1, -1};
    record.placement.normalPosition = {0, 0, clientWidth, clientHeight};
    tagWindowLayout layout;
    layout.records.push_back(record);
    const std::string path = dataFolder + "demo/ZARN.CFG";
    fs::create_directories(dataFolder + "demo");
    if (WriteWindowLayout(path.c_str(), layout) != 1) return Fail("cannot write " + path);
    std::printf("layout %s: zoom level %d, centre %d %d, route %d x %d pixels\n", path.c_str(),
                level, record.centre.x, record.centre.y, right - left, bottom - top);
    return 0;
  }
  return Fail("the route fits no zoom level at that size");
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "chart" && argc == 7)
    return MakeChart(argv[2], argv[3], argv[4], text::ParseDouble(argv[5]), WithSlash(argv[6]));
  if (what == "databases" && argc == 4) return MakeDatabases(argv[2], WithSlash(argv[3]));
  if (what == "layout" && argc == 5)
    return MakeLayout(WithSlash(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr,
               "usage: make_demo_data chart <image.ppm> <corners> <checks> <central meridian> "
               "<data folder>\n"
               "       make_demo_data databases <waypoints> <data folder>\n"
               "       make_demo_data layout <data folder> <client width> <client height>\n");
  return 2;
}
