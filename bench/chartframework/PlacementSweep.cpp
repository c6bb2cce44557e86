// Placement of charts on every datum PROJ converts to WGS 84 in more than
// one way, against PROJ's own answer.
//
// For each geographic system of the EPSG database with two or more
// conversions to WGS 84, a geographic chart in that system is written as a
// GeoTIFF (sparse: its tiles are never written) over the union of the
// conversions' areas of use, made large enough that the smallest area is
// under a sixteenth of it across and down (at most kMostSheetDegrees a side,
// within 80 degrees of the equator; a larger union is cut into sheets, and
// only sheets that an area's edge crosses are kept). Each chart is opened as
// the chart loader opens it (ChartKeysNew) and its pixels placed by
// ChartImageToGeo and ChartGeoToImage, at a grid of 201 x 201 points, at
// points inside each area and in bands across each area's edges. The answer
// compared is PROJ's for the same point: proj_trans with the conversion
// proj_create_crs_to_crs_from_pj makes (the best available operation for
// each point, as cs2cs and gdaltransform give it; no network, the grids
// installed). Where PROJ knows no conversion for a point (it keeps the
// position as it is, or takes the first conversion it lists beyond that
// one's area), the chart carries on one of the datum's conversions:
// there it is compared with the one conversion that fits it best over all
// such points of the sheet (or, where that one is not it, with the one of
// the datum's conversions nearest it: where the conversion carried on does
// not reach, the chart takes PROJ's own).
//
// A chart passes when it lies within 0.1 pixel of PROJ everywhere, or when
// the chart is refused with its reason. The table (one row a datum) goes to
// standard output, or to the file --out names; progress to standard error.
// --codes 4230,4630 sweeps those systems only; --pixel D sets the pixel
// size in degrees (0.001); with SWEEP_DEBUG set, every point beyond
// 0.1 px and every sheet refused goes to standard error. Not a test: it
// runs for some minutes. With ZARN_BENCH_SMOKE set it sweeps one system
// (IGN72 Nuku Hiva) on a coarser grid.
#include <geo_normalize.h>
#include <geotiffio.h>
#include <proj.h>
#include <tiffio.h>
#include <unistd.h>
#include <xtiffio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "chartframework/ChartTransform.h"

namespace {

constexpr double kSweepLimitPixels = 0.1;
constexpr double kMostSheetDegrees = 20;
constexpr double kSweepLatitudeLimit = 80;
constexpr int kMostSheetsPerDatum = 12;

struct SweepArea {
  double west = 0, south = 0, east = 0, north = 0;  // east may exceed 180 (unwrapped)
  std::string name;
};

struct SweepOperation {
  std::string name;
  bool usable = false;  // instantiable, its grids installed
  bool hasArea = false;
  SweepArea area;
  std::vector<std::string> missingGrids;
  PJ* normal = nullptr;  // the operation itself, longitude first (usable ones)
};

struct SweepDatum {
  int code = 0;
  std::string name;
  double unitDegrees = 1;  // degrees per unit of the system's coordinates
  int unitCode = 9102;     // GeoTIFF's code of that unit
  std::vector<SweepOperation> operations;
};

struct SweepResult {
  int sheets = 0;
  double worst = 0;
  double worstLon = 0, worstLat = 0;
  std::string worstWhere;  // "in <area>", "beyond every area", ...
  std::string extent;
  std::string status;   // what went wrong before any sheet was made
  std::string refusal;  // the first sheet's refused, why
  int placedSheets = 0, refusedSheets = 0;
  size_t points = 0, beyond = 0;
  int unplaced = 0;  // points PROJ places and the chart does not
  // The worst way back (pixels) from positions of pixels on an area's edge.
  double edgeInverse = 0;
};

std::string SweepFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string SweepFormat(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

double SweepNormalLongitude(double lon) { return std::remainder(lon, 360.0); }

// Whether the area holds the position (degrees east of Greenwich).
bool SweepAreaHolds(const SweepArea& a, double lon, double lat) {
  constexpr double kSlack = 1e-9;
  if (!(lat >= a.south - kSlack && lat <= a.north + kSlack)) return false;
  for (double l : {lon - 360, lon, lon + 360})
    if (l >= a.west - kSlack && l <= a.east + kSlack) return true;
  return false;
}

// The geographic 2D systems of the EPSG database (not deprecated).
std::vector<std::pair<int, std::string>> GeographicSystems(PJ_CONTEXT* ctx) {
  std::vector<std::pair<int, std::string>> out;
  PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
  PJ_TYPE types[] = {PJ_TYPE_GEOGRAPHIC_2D_CRS};
  params->types = types;
  params->typesCount = 1;
  params->allow_deprecated = 0;
  int count = 0;
  PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(ctx, "EPSG", params, &count);
  for (int i = 0; i < count; ++i) {
    const int code = std::atoi(list[i]->code);
    if (code > 0 && code < 65536 && code != 4326) out.emplace_back(code, list[i]->name);
  }
  proj_crs_info_list_destroy(list);
  proj_get_crs_list_parameters_destroy(params);
  std::sort(out.begin(), out.end());
  return out;
}

// The system's conversions to WGS 84 (all but ballparks, whatever their
// grids), with what makes each unusable here.
bool ListOperations(PJ_CONTEXT* ctx, SweepDatum& datum) {
  PJ* source = proj_create(ctx, ("EPSG:" + std::to_string(datum.code)).c_str());
  PJ* wgs84 = proj_create(ctx, "EPSG:4326");
  if (source == nullptr || wgs84 == nullptr) {
    proj_destroy(source);
    proj_destroy(wgs84);
    return false;
  }
  if (PJ* cs = proj_crs_get_coordinate_system(ctx, source)) {
    double factor = 0;
    const char* code = nullptr;
    if (proj_cs_get_axis_info(ctx, cs, 0, nullptr, nullptr, nullptr, &factor, nullptr, nullptr,
                              &code) &&
        factor > 0) {
      datum.unitDegrees = factor * 180 / M_PI;
      const int unit = code != nullptr ? std::atoi(code) : 0;
      datum.unitCode = unit == 9122 ? 9102 : unit;
      if (std::fabs(datum.unitDegrees - 1) < 1e-12) datum.unitDegrees = 1;
      if (std::fabs(datum.unitDegrees - 0.9) < 1e-12) datum.unitDegrees = 0.9;
    }
    proj_destroy(cs);
  }
  PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, nullptr);
  proj_operation_factory_context_set_grid_availability_use(ctx, factory,
                                                           PROJ_GRID_AVAILABILITY_IGNORED);
  proj_operation_factory_context_set_spatial_criterion(ctx, factory,
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  PJ_OBJ_LIST* list = proj_create_operations(ctx, source, wgs84, factory);
  const int count = list != nullptr ? proj_list_get_count(list) : 0;
  for (int i = 0; i < count; ++i) {
    PJ* op = proj_list_get(ctx, list, i);
    if (op == nullptr) continue;
    if (proj_coordoperation_has_ballpark_transformation(ctx, op)) {
      proj_destroy(op);
      continue;
    }
    SweepOperation o;
    if (const char* name = proj_get_name(op)) o.name = name;
    const char* areaName = nullptr;
    o.hasArea = proj_get_area_of_use(ctx, op, &o.area.west, &o.area.south, &o.area.east,
                                     &o.area.north, &areaName) &&
                o.area.west >= -180 && o.area.south >= -90 && o.area.south <= o.area.north;
    if (areaName != nullptr) o.area.name = areaName;
    if (o.hasArea && o.area.east < o.area.west) o.area.east += 360;
    const int grids = proj_coordoperation_get_grid_used_count(ctx, op);
    for (int g = 0; g < grids; ++g) {
      const char* name = nullptr;
      int available = 1;
      if (proj_coordoperation_get_grid_used(ctx, op, g, &name, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &available) &&
          !available)
        o.missingGrids.push_back(name != nullptr ? name : "?");
    }
    o.usable = o.missingGrids.empty() && proj_coordoperation_is_instantiable(ctx, op);
    if (o.usable) o.normal = proj_normalize_for_visualization(ctx, op);
    if (o.normal == nullptr) o.usable = false;
    datum.operations.push_back(std::move(o));
    proj_destroy(op);
  }
  proj_list_destroy(list);
  proj_operation_factory_context_destroy(factory);
  proj_destroy(source);
  proj_destroy(wgs84);
  return true;
}

// The sheets over the areas: their union (across the 180th meridian where
// that makes it narrower), cut into sheets of at most kMostSheetDegrees a
// side, those an area's edge crosses kept, each widened about its centre
// until the smallest area meeting it is under a sixteenth of it across and
// down (within the largest sheet and 80 degrees of the equator).
std::vector<SweepArea> PlanSheets(std::vector<SweepArea> areas) {
  std::vector<SweepArea> sheets;
  for (SweepArea& a : areas) {
    a.south = std::max(a.south, -kSweepLatitudeLimit);
    a.north = std::min(a.north, kSweepLatitudeLimit);
  }
  areas.erase(std::remove_if(areas.begin(), areas.end(),
                             [](const SweepArea& a) { return !(a.south < a.north); }),
              areas.end());
  if (areas.empty()) return sheets;
  // The largest gap between the areas' longitudes round the globe: the union
  // starts after it.
  std::vector<std::pair<double, double>> spans;
  for (const SweepArea& a : areas) {
    double w = SweepNormalLongitude(a.west);
    if (w >= 180) w -= 360;
    const double width = std::min(360.0, a.east - a.west);
    spans.emplace_back(w, w + width);
    spans.emplace_back(w + 360, w + 360 + width);
  }
  std::sort(spans.begin(), spans.end());
  double start = spans[0].first, reach = spans[0].second, bestGap = -1, unionStart = start;
  for (const auto& [w, e] : spans) {
    if (w > reach && w - reach > bestGap && w - 360 < spans[0].first + 360) {
      bestGap = w - reach;
      unionStart = w;
    }
    reach = std::max(reach, e);
  }
  if (bestGap < 0) unionStart = -180;  // the areas go round the globe
  unionStart = SweepNormalLongitude(unionStart);
  if (unionStart >= 180) unionStart -= 360;
  double uw = HUGE_VAL, ue = -HUGE_VAL, us = HUGE_VAL, un = -HUGE_VAL;
  for (SweepArea& a : areas) {
    double w = a.west;
    while (w < unionStart - 1e-9) w += 360;
    while (w >= unionStart + 360 - 1e-9) w -= 360;
    a.east = w + std::min(360.0, a.east - a.west);
    a.west = w;
    uw = std::min(uw, a.west);
    ue = std::max(ue, a.east);
    us = std::min(us, a.south);
    un = std::max(un, a.north);
  }
  ue = std::min(ue, uw + 360);
  const int nx = std::max(1, int(std::ceil((ue - uw) / kMostSheetDegrees - 1e-9)));
  const int ny = std::max(1, int(std::ceil((un - us) / kMostSheetDegrees - 1e-9)));
  const double sw = (ue - uw) / nx, sh = (un - us) / ny;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      SweepArea s{uw + i * sw, us + j * sh, uw + (i + 1) * sw, us + (j + 1) * sh, ""};
      // The areas whose edges cross it, the smallest among them.
      double smallW = HUGE_VAL, smallH = HUGE_VAL;
      bool edge = false;
      for (const SweepArea& a : areas) {
        for (double shift : {-360.0, 0.0, 360.0}) {
          const double aw = a.west + shift, ae = a.east + shift;
          const bool meets = ae > s.west && aw < s.east && a.north > s.south && a.south < s.north;
          if (!meets) continue;
          // (An edge on the sheet's own edge counts: the sheet is widened.)
          const bool holds = aw < s.west && ae > s.east && a.south < s.south && a.north > s.north;
          if (holds) continue;
          edge = true;
          smallW = std::min(smallW, ae - aw);
          smallH = std::min(smallH, a.north - a.south);
        }
      }
      if (!edge && !(nx == 1 && ny == 1)) continue;
      if (!edge) smallW = smallH = 0;
      {
        // A tenth wider and higher (so that edges on the sheet's edges lie
        // inside it), or more for a small area.
        const double pad = 1.1 * kMostSheetDegrees;
        const double w = std::min(pad, std::max(1.1 * (s.east - s.west), 17 * smallW));
        const double h = std::min(pad, std::max(1.1 * (s.north - s.south), 17 * smallH));
        const double cx = (s.west + s.east) / 2, cy = (s.south + s.north) / 2;
        s.west = cx - w / 2;
        s.east = cx + w / 2;
        s.south = std::max(-kSweepLatitudeLimit, cy - h / 2);
        s.north = std::min(kSweepLatitudeLimit, s.south + h);
        s.south = std::max(-kSweepLatitudeLimit, s.north - h);
      }
      sheets.push_back(s);
    }
  // The sheets with the smallest areas first, when there are too many.
  if (int(sheets.size()) > kMostSheetsPerDatum) {
    std::vector<std::pair<double, size_t>> order;
    for (size_t k = 0; k < sheets.size(); ++k) {
      double smallest = HUGE_VAL;
      for (const SweepArea& a : areas)
        if (a.east > sheets[k].west && a.west < sheets[k].east && a.north > sheets[k].south &&
            a.south < sheets[k].north)
          smallest = std::min(smallest, (a.east - a.west) * (a.north - a.south));
      order.emplace_back(smallest, k);
    }
    std::sort(order.begin(), order.end());
    std::vector<SweepArea> kept;
    for (int k = 0; k < kMostSheetsPerDatum; ++k) kept.push_back(sheets[order[size_t(k)].second]);
    sheets = kept;
  }
  return sheets;
}

// Writes a geographic chart of the system over the sheet (degrees east of
// Greenwich), pixels of pixel degrees, as GDAL writes one named by its EPSG
// code: PixelIsArea, a tiepoint and a pixel scale in the system's own unit.
// The image's tiles but the first are never written (a sparse file).
bool WriteSweepChart(const std::string& path, const SweepDatum& datum, double pmDegrees,
                     const SweepArea& sheet, double pixel, uint32_t* w, uint32_t* h) {
  *w = uint32_t(std::max(16.0, std::round((sheet.east - sheet.west) / pixel)));
  *h = uint32_t(std::max(16.0, std::round((sheet.north - sheet.south) / pixel)));
  TIFF* tif = XTIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, *w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, *h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, 256);
  TIFFSetField(tif, TIFFTAG_TILELENGTH, 256);
  std::vector<uint16_t> red(256), green(256), blue(256);
  for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = uint16_t(i * 257);
  TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  const double u = datum.unitDegrees;
  double tie[6] = {0, 0, 0, (sheet.west - pmDegrees) / u, sheet.north / u, 0};
  double scale[3] = {pixel / u, pixel / u, 0};
  TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, tie);
  TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, scale);
  GTIF* gt = GTIFNew(tif);
  GTIFKeySet(gt, GTModelTypeGeoKey, TYPE_SHORT, 1, ModelGeographic);
  GTIFKeySet(gt, GTRasterTypeGeoKey, TYPE_SHORT, 1, RasterPixelIsArea);
  GTIFKeySet(gt, GeographicTypeGeoKey, TYPE_SHORT, 1, datum.code);
  GTIFKeySet(gt, GeogAngularUnitsGeoKey, TYPE_SHORT, 1, datum.unitCode);
  GTIFWriteKeys(gt);
  GTIFFree(gt);
  // The first tile alone is written: the others stay absent.
  std::vector<uint8_t> tile(256 * 256, 0);
  const bool written = TIFFWriteRawTile(tif, 0, tile.data(), tsize_t(tile.size())) > 0 &&
                       TIFFWriteDirectory(tif) == 1;
  XTIFFClose(tif);
  return written;
}

// Whether the position (degrees east of Greenwich) lies on the edge of the
// area of one of the datum's usable conversions.
bool OnAreaEdge(const SweepDatum& datum, double lon, double lat) {
  constexpr double kHair = 1e-9;
  for (const SweepOperation& o : datum.operations) {
    if (!o.usable || !o.hasArea || !SweepAreaHolds(o.area, lon, lat)) continue;
    const SweepArea& a = o.area;
    if (std::fabs(lat - a.south) < kHair || std::fabs(lat - a.north) < kHair) return true;
    for (double l : {lon - 360, lon, lon + 360})
      if (std::fabs(l - a.west) < kHair || std::fabs(l - a.east) < kHair) return true;
  }
  return false;
}

// One point to compare: its pixel and what PROJ says of it.
struct SweepPoint {
  double x, y;
  double lon, lat;  // the system's own, degrees east of Greenwich
};

// Sweeps one sheet; worst pixels and where into r (kept when worse).
void SweepSheet(PJ_CONTEXT* ctx, const SweepDatum& datum, double pmDegrees, PJ* best,
                const SweepArea& sheet, double pixel, const std::string& file, SweepResult& r) {
  uint32_t w = 0, h = 0;
  if (!WriteSweepChart(file, datum, pmDegrees, sheet, pixel, &w, &h)) {
    r.status = "cannot write " + file;
    return;
  }
  TIFF* tif = XTIFFOpen(file.c_str(), "r");
  ChartKeyHandle* keys = tif != nullptr ? ChartKeysNew(tif) : nullptr;
  std::string why;
  if (keys == nullptr || ChartKeysCanPlace(keys, &why) != 1) {
    if (keys == nullptr) why = "not opened";
    if (r.refusal.empty()) r.refusal = why;
    ++r.refusedSheets;
    if (std::getenv("SWEEP_DEBUG"))
      std::fprintf(stderr, "  sheet %.3f..%.3f E %.3f..%.3f N refused: %s\n", sheet.west,
                   sheet.east, sheet.south, sheet.north, why.c_str());
    ChartKeysFree(keys);
    if (tif != nullptr) XTIFFClose(tif);
    return;
  }
  ++r.placedSheets;
  // The points: a grid over the image, a grid inside each area and bands
  // across each area's edges.
  std::vector<std::pair<double, double>> pixels;
  const double pxDeg = pixel;
  const int n = benchsupport::Sized(201, 51);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      pixels.emplace_back(double(w) * i / (n - 1), double(h) * j / (n - 1));
  const auto toPixel = [&](double lon, double lat) {
    double x = lon - sheet.west;
    x = std::remainder(x - (sheet.east - sheet.west) / 2, 360.0) + (sheet.east - sheet.west) / 2;
    return std::pair<double, double>(x / pxDeg, (sheet.north - lat) / pxDeg);
  };
  const auto onImage = [&](const std::pair<double, double>& p) {
    return p.first >= 0 && p.first <= w && p.second >= 0 && p.second <= h;
  };
  for (const SweepOperation& o : datum.operations) {
    if (!o.usable || !o.hasArea) continue;
    const SweepArea& a = o.area;
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 9; ++i) {
        const auto p = toPixel(a.west + (a.east - a.west) * (i + 0.5) / 9,
                               a.south + (a.north - a.south) * (j + 0.5) / 9);
        if (onImage(p)) pixels.push_back(p);
      }
    constexpr double kAcross[] = {-3, -1, -0.5, -0.2, -0.05, 0, 0.05, 0.2, 0.5, 1, 3};
    constexpr int kAlong = 41;
    for (int k = 0; k < kAlong; ++k) {
      const double f = double(k) / (kAlong - 1);
      const auto west = toPixel(a.west, a.south + f * (a.north - a.south));
      const auto east = toPixel(a.east, a.south + f * (a.north - a.south));
      const auto south = toPixel(a.west + f * (a.east - a.west), a.south);
      const auto north = toPixel(a.west + f * (a.east - a.west), a.north);
      for (double d : kAcross) {
        for (const auto& p : {std::pair<double, double>{west.first + d, west.second},
                              {east.first + d, east.second},
                              {south.first, south.second + d},
                              {north.first, north.second + d}})
          if (onImage(p)) pixels.push_back(p);
      }
    }
  }
  // PROJ's answers, and the points it keeps as they are (no conversion).
  struct Answer {
    double x, y, lon, lat;  // pixel; PROJ's WGS 84 position
    double ownLon, ownLat;  // the system's own (Greenwich)
    bool beyond;
    std::string where;
  };
  std::vector<Answer> answers;
  answers.reserve(pixels.size());
  for (const auto& [x, y] : pixels) {
    const double ownLon = SweepNormalLongitude(sheet.west + x * pxDeg);
    const double ownLat = sheet.north - y * pxDeg;
    const double u = datum.unitDegrees;
    proj_errno_reset(best);
    const PJ_COORD c = proj_trans(
        best, PJ_FWD,
        proj_coord(SweepNormalLongitude(ownLon - pmDegrees) / u, ownLat / u, 0, HUGE_VAL));
    if (proj_errno(best) != 0 || !std::isfinite(c.lp.lam) || !std::isfinite(c.lp.phi)) continue;
    Answer ans{x, y, c.lp.lam, c.lp.phi, ownLon, ownLat, false, ""};
    // Beyond every area: PROJ keeps the position as it is (a ballpark), or
    // takes a conversion outside its area where no conversion has one
    // (the first it lists, when none holds the point).
    bool held = false;
    for (const SweepOperation& o : datum.operations)
      held = held || (o.usable && o.hasArea && SweepAreaHolds(o.area, ownLon, ownLat));
    PJ* used = proj_trans_get_last_used_operation(best);
    if (used == nullptr || proj_coordoperation_has_ballpark_transformation(ctx, used) || !held) {
      ans.beyond = true;
      ans.where = "beyond every area";
    } else if (const char* name = proj_get_name(used)) {
      ans.where = name;
    }
    proj_destroy(used);
    answers.push_back(ans);
  }
  // Where PROJ knows none, the conversion the chart carries on: the one
  // that fits it best over all such points.
  std::vector<const Answer*> beyond;
  for (const Answer& a : answers)
    if (a.beyond) beyond.push_back(&a);
  const auto pixelsApart = [&](double lon0, double lat0, double lon1, double lat1) {
    return std::hypot(std::remainder(lon1 - lon0, 360.0), lat1 - lat0) / pxDeg;
  };
  std::vector<double> ours(2 * answers.size(), HUGE_VAL);
  for (size_t k = 0; k < answers.size(); ++k) {
    double lon = answers[k].x, lat = answers[k].y;
    if (ChartImageToGeo(keys, &lon, &lat) == 1 && std::isfinite(lon) && std::isfinite(lat)) {
      ours[2 * k] = lon;
      ours[2 * k + 1] = lat;
    }
  }
  const SweepOperation* carried = nullptr;
  if (!beyond.empty()) {
    double bestFit = HUGE_VAL;
    for (const SweepOperation& o : datum.operations) {
      if (!o.usable) continue;
      double fit = 0;
      // (On a sample of the points, for speed.)
      const size_t step = std::max<size_t>(1, beyond.size() / 400);
      for (size_t k = 0; k < beyond.size() && fit < bestFit; k += step) {
        const Answer& a = *beyond[k];
        const size_t i = size_t(&a - answers.data());
        proj_errno_reset(o.normal);
        const PJ_COORD c =
            proj_trans(o.normal, PJ_FWD,
                       proj_coord(SweepNormalLongitude(a.ownLon - pmDegrees) / datum.unitDegrees,
                                  a.ownLat / datum.unitDegrees, 0, HUGE_VAL));
        fit = proj_errno(o.normal) != 0 || !std::isfinite(c.lp.lam)
                  ? HUGE_VAL
                  : std::max(fit, pixelsApart(c.lp.lam, c.lp.phi, ours[2 * i], ours[2 * i + 1]));
      }
      if (fit < bestFit) {
        bestFit = fit;
        carried = &o;
      }
    }
  }
  for (size_t k = 0; k < answers.size(); ++k) {
    Answer a = answers[k];
    std::string where = a.where;
    if (a.beyond) {
      if (carried == nullptr) continue;  // compared with nothing: a chart that is not placed there
      proj_errno_reset(carried->normal);
      const PJ_COORD c =
          proj_trans(carried->normal, PJ_FWD,
                     proj_coord(SweepNormalLongitude(a.ownLon - pmDegrees) / datum.unitDegrees,
                                a.ownLat / datum.unitDegrees, 0, HUGE_VAL));
      if (proj_errno(carried->normal) != 0 || !std::isfinite(c.lp.lam)) continue;
      a.lon = c.lp.lam;
      a.lat = c.lp.phi;
      where = "beyond every area (carried: " + carried->name + ")";
      ++r.beyond;
      // (Where the one carried on does not reach, the chart takes PROJ's
      // own there: any of the datum's conversions will do.)
      if (std::isfinite(ours[2 * k]) &&
          pixelsApart(a.lon, a.lat, ours[2 * k], ours[2 * k + 1]) > kSweepLimitPixels / 2) {
        double bestApart = pixelsApart(a.lon, a.lat, ours[2 * k], ours[2 * k + 1]);
        for (const SweepOperation& o : datum.operations) {
          if (!o.usable || &o == carried) continue;
          proj_errno_reset(o.normal);
          const PJ_COORD d =
              proj_trans(o.normal, PJ_FWD,
                         proj_coord(SweepNormalLongitude(a.ownLon - pmDegrees) / datum.unitDegrees,
                                    a.ownLat / datum.unitDegrees, 0, HUGE_VAL));
          if (proj_errno(o.normal) != 0 || !std::isfinite(d.lp.lam)) continue;
          const double apart = pixelsApart(d.lp.lam, d.lp.phi, ours[2 * k], ours[2 * k + 1]);
          if (apart < bestApart) {
            bestApart = apart;
            a.lon = d.lp.lam;
            a.lat = d.lp.phi;
            where = "beyond every area (as " + o.name + ")";
          }
        }
      }
    }
    ++r.points;
    double err = HUGE_VAL;
    if (std::isfinite(ours[2 * k])) {
      err = pixelsApart(a.lon, a.lat, ours[2 * k], ours[2 * k + 1]);
      double x = a.lon, y = a.lat;
      // The position back to a pixel: that pixel, or one PROJ places there
      // as well (across an area's edge two pixels may share a position).
      if (ChartGeoToImage(keys, &x, &y) == 1) {
        double backLon = x, backLat = y;
        const double back = ChartImageToGeo(keys, &backLon, &backLat) == 1
                                ? pixelsApart(a.lon, a.lat, backLon, backLat)
                                : HUGE_VAL;
        const double inverse = std::min(std::hypot(x - a.x, y - a.y), back);
        // A position given by a pixel on the very line where PROJ's
        // conversion jumps (an area's edge) is given by that line alone:
        // a pixel a hair off it, which is what the way back can find, has
        // the conversion of the other side. Told apart.
        if (OnAreaEdge(datum, a.ownLon, a.ownLat))
          r.edgeInverse = std::max(r.edgeInverse, inverse);
        else
          err = std::max(err, inverse);
      } else {
        err = HUGE_VAL;
      }
    }
    if (!std::isfinite(err)) ++r.unplaced;
    if (std::getenv("SWEEP_DEBUG") && err > kSweepLimitPixels)
      std::fprintf(
          stderr, "  px %.2f %.2f own %.6f %.6f proj %.9f %.9f ours %.9f %.9f err %.3f %s\n", a.x,
          a.y, a.ownLon, a.ownLat, a.lon, a.lat, ours[2 * k], ours[2 * k + 1], err, where.c_str());
    if (err > r.worst || (!std::isfinite(err) && std::isfinite(r.worst))) {
      r.worst = err;
      r.worstLon = a.ownLon;
      r.worstLat = a.ownLat;
      r.worstWhere = where;
      r.extent = SweepFormat("%.3f..%.3f E %.3f..%.3f N", SweepNormalLongitude(sheet.west),
                             SweepNormalLongitude(sheet.east), sheet.south, sheet.north);
    }
  }
  ChartKeysFree(keys);
  XTIFFClose(tif);
}

std::string SweepPosition(double lon, double lat) {
  return SweepFormat("%.4f %c %.4f %c", std::fabs(lat), lat < 0 ? 'S' : 'N', std::fabs(lon),
                     lon < 0 ? 'W' : 'E');
}

// One row of the table.
struct SweepRow {
  int code = 0;
  std::string name;
  bool swept = false;  // two or more conversions
  int usable = 0, conversions = 0;
  std::vector<std::string> missingGrids;
  SweepResult r;
  std::string status;  // pass, FAIL, refused: ..., or what went wrong
  double seconds = 0;
};

// Sweeps the system code (each thread with a PROJ context of its own).
SweepRow SweepSystem(PJ_CONTEXT* ctx, PJ* wgs84, int code, const std::string& name, double pixel,
                     const std::string& folder) {
  SweepRow row;
  row.code = code;
  row.name = name;
  const auto t0 = std::chrono::steady_clock::now();
  SweepDatum datum;
  datum.code = code;
  datum.name = name;
  if (!ListOperations(ctx, datum) || datum.operations.size() < 2) {
    for (SweepOperation& o : datum.operations) proj_destroy(o.normal);
    return row;
  }
  row.swept = true;
  row.conversions = int(datum.operations.size());
  std::vector<SweepArea> areas;
  for (const SweepOperation& o : datum.operations) {
    if (o.usable) ++row.usable;
    for (const std::string& g : o.missingGrids) row.missingGrids.push_back(g);
  }
  for (const SweepOperation& o : datum.operations)
    if (o.hasArea && (o.usable || row.usable == 0)) areas.push_back(o.area);
  SweepResult& r = row.r;
  const std::vector<SweepArea> sheets = PlanSheets(areas);
  r.sheets = int(sheets.size());
  double pm = 0;
  PJ* source = proj_create(ctx, ("EPSG:" + std::to_string(code)).c_str());
  if (PJ* meridian = source != nullptr ? proj_get_prime_meridian(ctx, source) : nullptr) {
    double longitude = 0, factor = 0;
    if (proj_prime_meridian_get_parameters(ctx, meridian, &longitude, &factor, nullptr))
      pm = longitude * factor * 180 / M_PI;
    proj_destroy(meridian);
  }
  PJ* raw = source != nullptr ? proj_create_crs_to_crs_from_pj(ctx, source, wgs84, nullptr, nullptr)
                              : nullptr;
  PJ* best = raw != nullptr ? proj_normalize_for_visualization(ctx, raw) : nullptr;
  proj_destroy(raw);
  if (best == nullptr) {
    r.status = "PROJ makes no conversion";
  } else {
    int k = 0;
    for (const SweepArea& s : sheets)
      SweepSheet(ctx, datum, pm, best, s, pixel,
                 folder + "/chart-" + std::to_string(code) + "-" + std::to_string(k++) + ".tif", r);
  }
  proj_destroy(best);
  proj_destroy(source);
  for (SweepOperation& o : datum.operations) proj_destroy(o.normal);
  if (sheets.empty()) r.status = "no sheet (areas beyond 80 degrees)";
  if (!r.status.empty()) {
    row.status = r.status;
  } else if (r.placedSheets == 0) {
    row.status = "refused: " + r.refusal;
  } else {
    row.status = r.worst <= kSweepLimitPixels
                     ? "pass"
                     : SweepFormat("FAIL (%d of %zu points unplaced)", r.unplaced, r.points);
    if (r.points == 0) row.status = "nothing compared (PROJ converts no point of the sheets)";
    if (r.edgeInverse > kSweepLimitPixels)
      row.status += SweepFormat("; back from a pixel on an edge line: %.3f px", r.edgeInverse);
    if (r.refusedSheets > 0)
      row.status += SweepFormat("; %d of %d sheets refused: %s", r.refusedSheets, r.sheets,
                                r.refusal.c_str());
  }
  row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return row;
}

// The kind of a refusal, for the summary.
std::string RefusalKind(const std::string& why) {
  if (why.find("not installed") != std::string::npos) return "a grid it needs is not installed";
  if (why.find("outside the area where its shift is known") != std::string::npos)
    return "outside the area where its shift is known";
  if (why.find("is known only in") != std::string::npos)
    return "its conversion is known elsewhere only";
  if (why.find("cannot be converted to WGS 84 at") != std::string::npos)
    return "no shift at a position of the chart";
  return why;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, only;
  double pixel = 0.001;
  int threads = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--codes" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--pixel" && i + 1 < argc)
      pixel = std::atof(argv[++i]);
    else if (a == "--threads" && i + 1 < argc)
      threads = std::max(1, std::atoi(argv[++i]));
    else if (a.rfind("--benchmark", 0) != 0) {
      std::fprintf(stderr,
                   "usage: %s [--out FILE] [--codes C,C...] [--pixel DEGREES] [--threads N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (benchsupport::Smoke() && only.empty()) {
    only = "4630";
  }
  std::set<int> codes;
  for (size_t p = 0; p < only.size();) {
    codes.insert(std::atoi(only.c_str() + p));
    p = only.find(',', p);
    if (p == std::string::npos) break;
    ++p;
  }
  benchsupport::TempFolder folder;
  if (!folder.Make("placement-sweep")) return 1;
  std::vector<std::pair<int, std::string>> systems;
  {
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    for (const auto& s : GeographicSystems(ctx))
      if (codes.empty() || codes.count(s.first)) systems.push_back(s);
    proj_context_destroy(ctx);
  }
  if (systems.empty()) {
    std::fprintf(stderr, "PROJ's database lists no such geographic systems\n");
    return 1;
  }
  FILE* table = out.empty() ? stdout : std::fopen(out.c_str(), "w");
  if (table == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<SweepRow> rows(systems.size());
  std::atomic<size_t> next{0};
  std::mutex progress;
  size_t done = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      PJ_CONTEXT* ctx = proj_context_create();
      proj_log_level(ctx, PJ_LOG_NONE);
      proj_context_set_enable_network(ctx, 0);
      PJ* wgs84 = proj_create(ctx, "EPSG:4326");
      for (size_t i = next++; i < systems.size(); i = next++) {
        rows[i] =
            SweepSystem(ctx, wgs84, systems[i].first, systems[i].second, pixel, folder.Path());
        std::lock_guard<std::mutex> lock(progress);
        ++done;
        if (rows[i].swept)
          std::fprintf(stderr,
                       "[%zu/%zu] %d %s: %d sheet(s), %zu points, worst %.4f px, %s (%.1f s)\n",
                       done, systems.size(), rows[i].code, rows[i].name.c_str(), rows[i].r.sheets,
                       rows[i].r.points, rows[i].r.worst, rows[i].status.c_str(), rows[i].seconds);
      }
      proj_destroy(wgs84);
      proj_context_destroy(ctx);
    });
  for (std::thread& w : workers) w.join();

  std::fprintf(table, "# pixel %.4g degrees; pass: within %.1f px of PROJ, or refused\n", pixel,
               kSweepLimitPixels);
  std::fprintf(table, "%-6s | %-40s | %-9s | %-42s | %10s | %-60s | %s\n", "code", "name",
               "conv u/n", "chart extent (worst sheet)", "worst px", "where", "status");
  int swept = 0, within = 0, refused = 0, failed = 0, noUsable = 0, nothing = 0, edgeLines = 0;
  int skippedOperations = 0, totalOperations = 0;
  std::map<std::string, int> refusals;
  std::set<std::string> missingGrids;
  std::vector<std::pair<double, std::string>> worstList;
  for (const SweepRow& row : rows) {
    if (!row.swept) continue;
    ++swept;
    totalOperations += row.conversions;
    skippedOperations += row.conversions - row.usable;
    if (row.usable == 0) ++noUsable;
    for (const std::string& g : row.missingGrids) missingGrids.insert(g);
    const SweepResult& r = row.r;
    if (row.status.rfind("pass", 0) == 0) {
      ++within;
      if (r.refusedSheets > 0) ++refusals[RefusalKind(r.refusal) + " (some sheets)"];
    } else if (row.status.rfind("refused: ", 0) == 0) {
      ++refused;
      ++refusals[RefusalKind(r.refusal)];
    } else if (row.status.rfind("nothing compared", 0) == 0) {
      ++nothing;
    } else {
      ++failed;
    }
    if (r.edgeInverse > kSweepLimitPixels) ++edgeLines;
    if (r.placedSheets > 0)
      worstList.emplace_back(
          r.worst,
          SweepFormat("%d %s: %.3f px at %s, %s", row.code, row.name.c_str(), r.worst,
                      SweepPosition(r.worstLon, r.worstLat).c_str(), r.worstWhere.c_str()));
    std::fprintf(
        table, "%-6d | %-40.40s | %3d/%-5d | %-42s | %10.4f | %-60.60s | %s\n", row.code,
        row.name.c_str(), row.usable, row.conversions, r.extent.c_str(), r.worst,
        r.points ? (SweepPosition(r.worstLon, r.worstLat) + " " + r.worstWhere).c_str() : "",
        row.status.c_str());
  }
  std::sort(worstList.rbegin(), worstList.rend());
  std::fprintf(table, "\n# %d systems with two or more conversions to WGS 84 swept (of %zu)\n",
               swept, systems.size());
  std::fprintf(table, "# within %.1f px of PROJ: %d; refused: %d; beyond %.1f px: %d\n",
               kSweepLimitPixels, within, refused, kSweepLimitPixels, failed);
  std::fprintf(table,
               "# nothing compared: %d; back from a pixel on an edge line beyond %.1f px: %d\n",
               nothing, kSweepLimitPixels, edgeLines);
  for (const auto& [kind, n] : refusals)
    std::fprintf(table, "#   refused %3d: %s\n", n, kind.c_str());
  std::fprintf(table,
               "# conversions: %d, of which %d unusable here (%zu grids not installed); %d "
               "systems with no usable conversion\n",
               totalOperations, skippedOperations, missingGrids.size(), noUsable);
  std::fprintf(table, "# the worst placed:\n");
  for (size_t i = 0; i < worstList.size() && i < 10; ++i)
    std::fprintf(table, "#   %s\n", worstList[i].second.c_str());
  std::fprintf(table, "# %.0f s\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  if (table != stdout) std::fclose(table);
  return 0;
}
