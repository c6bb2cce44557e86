#pragma once
// Writes small GeoTIFF charts for the tests: 8-bit palette or 24-bit RGB
// images in any standard or own compression scheme, georeferencing tags, and
// a GeoKey directory with standard and private keys (written by hand, so
// directories and parameter arrays of any size can be made).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chartframework/ChartTransform.h"

namespace chartwriter {

struct Key {
  int id = 0;
  ChartGeoKey::Type type = ChartGeoKey::Short;
  std::vector<uint16_t> shorts;
  std::vector<double> doubles;
  std::string ascii;  // without the closing '|'
};

struct RGB8 {
  uint8_t r = 0, g = 0, b = 0;
};

struct ChartSpec {
  int width = 64;
  int height = 48;
  bool rgb = false;          // 24-bit RGB instead of an 8-bit palette image
  uint16_t compression = 1;  // COMPRESSION_NONE; 32773 PackBits, 5 LZW, 8 Deflate, 36869, 36870
  int rowsPerStrip = 16;
  std::vector<RGB8> palette;  // up to 256 entries (the rest black)
  // Pixel value: palette index (8-bit) or 0xRRGGBB (RGB).
  std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };

  std::vector<double> tiepoints;   // 6 values per tiepoint
  std::vector<double> pixelScale;  // 3 values
  std::vector<double> matrix;      // 16 values
  std::vector<Key> keys;
};

// Writes the chart; false on any libtiff failure.
bool WriteChart(const std::string& path, const ChartSpec& spec);

// Key builders.
Key ShortKey(int id, uint16_t value);
Key DoubleKey(int id, std::vector<double> values);
Key AsciiKey(int id, std::string text);

// A projected model with a user-defined ellipsoid (semi-major axis and
// inverse flattening) in metres.
void AddUserEllipsoid(ChartSpec& spec, double semiMajor, double inverseFlattening);
// Mercator (coordinate transformation 7): latitude of natural origin (the
// standard parallel), longitude of natural origin, false easting/northing.
void AddMercator(ChartSpec& spec, double latOriginDeg, double longOriginDeg, double falseEasting,
                 double falseNorthing);
// Transverse Mercator (coordinate transformation 1).
void AddTransverseMercator(ChartSpec& spec, double latOriginDeg, double longOriginDeg, double k0,
                           double falseEasting, double falseNorthing);
// A projected coordinate system by EPSG code only (looked up by libgeotiff).
void AddProjectedCS(ChartSpec& spec, int epsg);

// The fixed-width catalogue record of key 40960.
struct CatalogueFacts {
  std::string number, title, area;
  std::string folioDate, editionDate, printDate;  // ddmmyyyy
  int datum = 1, depthUnit = 1, scale = 0;
  std::string membership;
};
std::string CatalogueRecord(const CatalogueFacts& facts);

// A bounding polygon: pixel x, pixel y, longitude, latitude (radians) per
// vertex, as keys 40961 and 40962.
struct Vertex {
  double px, py, lon, lat;
};
void AddBoundary(ChartSpec& spec, const std::vector<Vertex>& vertexes);

// Palette of 256 entries: a ramp of distinct non-black colours.
std::vector<RGB8> RampPalette();

}  // namespace chartwriter
