#include "testsupport/ChartWriter.h"

#include <xtiffio.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "foundation/TiffSchemes.h"

namespace chartwriter {

Key ShortKey(int id, uint16_t value) {
  Key k;
  k.id = id;
  k.type = ChartGeoKey::Short;
  k.shorts = {value};
  return k;
}

Key DoubleKey(int id, std::vector<double> values) {
  Key k;
  k.id = id;
  k.type = ChartGeoKey::Double;
  k.doubles = std::move(values);
  return k;
}

Key AsciiKey(int id, std::string text) {
  Key k;
  k.id = id;
  k.type = ChartGeoKey::Ascii;
  k.ascii = std::move(text);
  return k;
}

void AddUserEllipsoid(ChartSpec& spec, double semiMajor, double inverseFlattening) {
  spec.keys.push_back(ShortKey(1024, 1));      // GTModelTypeGeoKey: projected
  spec.keys.push_back(ShortKey(1025, 1));      // GTRasterTypeGeoKey: pixel is area
  spec.keys.push_back(ShortKey(2048, 32767));  // GeographicTypeGeoKey: user-defined
  spec.keys.push_back(ShortKey(2050, 32767));  // GeogGeodeticDatumGeoKey
  spec.keys.push_back(ShortKey(2054, 9102));   // GeogAngularUnitsGeoKey: degree
  spec.keys.push_back(ShortKey(2056, 32767));  // GeogEllipsoidGeoKey
  spec.keys.push_back(DoubleKey(2057, {semiMajor}));
  spec.keys.push_back(DoubleKey(2059, {inverseFlattening}));
}

void AddMercator(ChartSpec& spec, double latOriginDeg, double longOriginDeg, double falseEasting,
                 double falseNorthing) {
  spec.keys.push_back(ShortKey(3072, 32767));  // ProjectedCSTypeGeoKey
  spec.keys.push_back(ShortKey(3074, 32767));  // ProjectionGeoKey
  spec.keys.push_back(ShortKey(3075, 7));      // ProjCoordTransGeoKey: Mercator
  spec.keys.push_back(ShortKey(3076, 9001));   // ProjLinearUnitsGeoKey: metre
  spec.keys.push_back(DoubleKey(3080, {longOriginDeg}));
  spec.keys.push_back(DoubleKey(3081, {latOriginDeg}));
  spec.keys.push_back(DoubleKey(3082, {falseEasting}));
  spec.keys.push_back(DoubleKey(3083, {falseNorthing}));
}

void AddTransverseMercator(ChartSpec& spec, double latOriginDeg, double longOriginDeg, double k0,
                           double falseEasting, double falseNorthing) {
  spec.keys.push_back(ShortKey(3072, 32767));
  spec.keys.push_back(ShortKey(3074, 32767));
  spec.keys.push_back(ShortKey(3075, 1));  // Transverse Mercator
  spec.keys.push_back(ShortKey(3076, 9001));
  spec.keys.push_back(DoubleKey(3080, {longOriginDeg}));
  spec.keys.push_back(DoubleKey(3081, {latOriginDeg}));
  spec.keys.push_back(DoubleKey(3082, {falseEasting}));
  spec.keys.push_back(DoubleKey(3083, {falseNorthing}));
  spec.keys.push_back(DoubleKey(3092, {k0}));
}

void AddProjectedCS(ChartSpec& spec, int epsg) {
  spec.keys.push_back(ShortKey(1024, 1));
  spec.keys.push_back(ShortKey(1025, 1));
  spec.keys.push_back(ShortKey(3072, uint16_t(epsg)));
}

static std::string Field(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string CatalogueRecord(const CatalogueFacts& f) {
  char scale[16];
  std::snprintf(scale, sizeof scale, "%8d", f.scale);
  return Field(f.number, 32) + Field(f.title, 128) + Field(f.area, 128) + Field(f.folioDate, 8) +
         Field(f.editionDate, 8) + Field(f.printDate, 8) + std::to_string(f.datum % 10) +
         std::to_string(f.depthUnit % 10) + Field(scale, 8) + Field(f.membership, 6);
}

void AddBoundary(ChartSpec& spec, const std::vector<Vertex>& vertexes) {
  std::vector<double> values;
  for (const Vertex& v : vertexes) values.insert(values.end(), {v.px, v.py, v.lon, v.lat});
  spec.keys.push_back(ShortKey(ChartBoundaryCountGeoKey, uint16_t(vertexes.size())));
  spec.keys.push_back(DoubleKey(ChartBoundaryGeoKey, values));
}

std::vector<RGB8> RampPalette() {
  std::vector<RGB8> p(256);
  for (int i = 0; i < 256; ++i)
    p[i] = {uint8_t(1 + i * 254 / 255), uint8_t(255 - i), uint8_t(1 + (i * 7) % 255)};
  return p;
}

bool WriteChart(const std::string& path, const ChartSpec& spec) {
  RegisterOwnTIFFSchemes();
  TIFF* tif = XTIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  bool ok = true;
  ok &= TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(spec.width)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(spec.height)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spec.rgb ? 3 : 1)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                     uint16_t(spec.rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE)) == 1;
  ok &= TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(spec.rowsPerStrip)) == 1;
  TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
  if (!spec.rgb) {
    std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
    for (size_t i = 0; i < spec.palette.size() && i < 256; ++i) {
      r[i] = uint16_t(spec.palette[i].r * 257);
      g[i] = uint16_t(spec.palette[i].g * 257);
      b[i] = uint16_t(spec.palette[i].b * 257);
    }
    ok &= TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data()) == 1;
  }
  if (!spec.tiepoints.empty())
    ok &= TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, int(spec.tiepoints.size()),
                       spec.tiepoints.data()) == 1;
  if (!spec.pixelScale.empty())
    ok &= TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, int(spec.pixelScale.size()),
                       spec.pixelScale.data()) == 1;
  if (!spec.matrix.empty())
    ok &=
        TIFFSetField(tif, TIFFTAG_GEOTRANSMATRIX, int(spec.matrix.size()), spec.matrix.data()) == 1;

  if (!spec.keys.empty()) {
    std::map<int, const Key*> sorted;
    for (const Key& k : spec.keys) sorted[k.id] = &k;
    std::vector<uint16_t> dir = {1, 1, 0, uint16_t(sorted.size())};
    std::vector<double> doubles;
    std::string ascii;
    for (const auto& [id, k] : sorted) {
      switch (k->type) {
        case ChartGeoKey::Short:
          dir.insert(dir.end(), {uint16_t(id), 0, 1, k->shorts.at(0)});
          break;
        case ChartGeoKey::Double:
          dir.insert(dir.end(),
                     {uint16_t(id), 34736, uint16_t(k->doubles.size()), uint16_t(doubles.size())});
          doubles.insert(doubles.end(), k->doubles.begin(), k->doubles.end());
          break;
        case ChartGeoKey::Ascii:
          dir.insert(dir.end(),
                     {uint16_t(id), 34737, uint16_t(k->ascii.size() + 1), uint16_t(ascii.size())});
          ascii += k->ascii + "|";
          break;
      }
    }
    ok &= TIFFSetField(tif, TIFFTAG_GEOKEYDIRECTORY, int(dir.size()), dir.data()) == 1;
    if (!doubles.empty())
      ok &= TIFFSetField(tif, TIFFTAG_GEODOUBLEPARAMS, int(doubles.size()), doubles.data()) == 1;
    if (!ascii.empty()) ok &= TIFFSetField(tif, TIFFTAG_GEOASCIIPARAMS, ascii.c_str()) == 1;
  }

  int bytesPerPixel = spec.rgb ? 3 : 1;
  size_t rowBytes = size_t(spec.width) * bytesPerPixel;
  std::vector<uint8_t> strip;
  uint32_t stripNo = 0;
  for (int y0 = 0; ok && y0 < spec.height; y0 += spec.rowsPerStrip, ++stripNo) {
    int rows = std::min(spec.rowsPerStrip, spec.height - y0);
    strip.assign(rowBytes * rows, 0);
    for (int r = 0; r < rows; ++r) {
      uint8_t* p = strip.data() + r * rowBytes;
      for (int x = 0; x < spec.width; ++x) {
        uint32_t v = spec.pixel(x, y0 + r);
        if (spec.rgb) {
          p[3 * x] = uint8_t(v >> 16);
          p[3 * x + 1] = uint8_t(v >> 8);
          p[3 * x + 2] = uint8_t(v);
        } else {
          p[x] = uint8_t(v);
        }
      }
    }
    ok &= OwnTIFFWriteEncodedStrip(tif, stripNo, strip.data(), tmsize_t(strip.size())) >= 0;
  }
  XTIFFClose(tif);
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace chartwriter
