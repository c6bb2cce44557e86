#pragma once
// Helpers of the navigation object tests: a chart that maps degrees linearly
// onto window pixels over a rectangular area, and a waypoint symbol strip
// of our own drawn into a BMP file that the palette bitmap loader reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chartframework/MapolinChart.h"
#include "foundation/ColourPalette.h"
#include "foundation/Dib.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/ChartObjectDoc.h"
#include "platform/core/FileIO.h"
#include "testsupport/TestEnv.h"

namespace navtest {

constexpr double kDeg = 0.017453292519943295;

inline tagXY Geo(double latDeg, double lonDeg) { return {lonDeg * kDeg, latDeg * kDeg}; }

// West, north, east, south edges in degrees; pixelsPerDegree on both axes;
// client (0, 0) at the north-west corner.
class TestChart : public CChartObjectDoc {
 public:
  TestChart(double west = -6, double north = 51, double east = 1, double south = 49,
            double pixelsPerDegree = 100)
      : m_west(west), m_north(north), m_east(east), m_south(south), m_ppd(pixelsPerDegree) {}

  int GeoToClient(const tagXY& geo, CPoint* client, bool check) override {
    const double lon = geo.x / kDeg, lat = geo.y / kDeg;
    if (check && !Inside(lon, lat)) {
      *client = CPoint(-1, -1);
      return 0;
    }
    client->x = int(std::lround((lon - m_west) * m_ppd));
    client->y = int(std::lround((m_north - lat) * m_ppd));
    if (m_printing) {
      client->x = int(client->x * m_scaleX);
      client->y = int(client->y * m_scaleY);
    }
    return 1;
  }
  int GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) override {
    if (m_failLines) return -1;
    const tagXY polygon[4] = {{m_west * kDeg, m_north * kDeg},
                              {m_east * kDeg, m_north * kDeg},
                              {m_east * kDeg, m_south * kDeg},
                              {m_west * kDeg, m_south * kDeg}};
    *lines = nullptr;
    const int n = ClipLineToPolygon(*from, *to, polygon, 4, lines);
    if (n < 0) return -1;
    *count = n;
    return 1;
  }
  bool GetCalcPrintCoordsMode() const override { return m_printing; }
  double GetPrintPixelScalingX() const override { return m_scaleX; }
  double GetPrintPixelScalingY() const override { return m_scaleY; }

  CPoint Client(double latDeg, double lonDeg) {
    CPoint p;
    GeoToClient(Geo(latDeg, lonDeg), &p, false);
    return p;
  }

  bool m_printing = false;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  bool m_failLines = false;

 private:
  bool Inside(double lon, double lat) const {
    return lon >= m_west && lon <= m_east && lat >= m_south && lat <= m_north;
  }
  double m_west, m_north, m_east, m_south, m_ppd;
};

// Strip colours: index 0 black, 1 white, 2 red, 3 green.
constexpr uint32_t kStripRed = 0xFFFF0000u;
constexpr uint32_t kStripGreen = 0xFF00FF00u;

// The 432 x 34 strip: every mask cell black (drawn) in its centre 8 x 8
// square, white elsewhere; every image cell red (even symbols) or green (odd).
inline std::string WriteSymbolStrip() {
  const int w = 432, h = 34;
  DIBBlock dib = CreateDIBBlock(w, h, 8);
  uint8_t* table = dib.data() + 40;
  const uint8_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}};  // B, G, R
  for (int i = 0; i < 4; ++i) {
    table[4 * i] = colours[i][0];
    table[4 * i + 1] = colours[i][1];
    table[4 * i + 2] = colours[i][2];
  }
  uint8_t* bits = GetDIBPixelBits(dib.data());
  const uint32_t stride = GetDIBRowSize(dib.data());
  for (int yTop = 0; yTop < h; ++yTop) {
    uint8_t* row = bits + size_t(h - 1 - yTop) * stride;  // bottom-up
    for (int x = 0; x < w; ++x) {
      const int cell = x / 16, cx = x % 16, cy = yTop % 16;
      if (yTop < 16)
        row[x] = (cx >= 4 && cx < 12 && cy >= 4 && cy < 12) ? 0 : 1;
      else if (yTop < 32)
        row[x] = cell % 2 == 0 ? 2 : 3;
      else
        row[x] = 1;
    }
  }
  std::vector<uint8_t> file(14 + dib.size(), 0);
  file[0] = 'B';
  file[1] = 'M';
  const uint32_t size = uint32_t(14 + dib.size()), offset = 14 + 40 + 256 * 4;
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = uint8_t(size >> (8 * i));
    file[10 + i] = uint8_t(offset >> (8 * i));
  }
  std::copy(dib.begin(), dib.end(), file.begin() + 14);
  const std::string path = testenv::Root() + "wptstrip.bmp";
  SaveFileAtomic(path, file);
  return path;
}

// Installs the strip as bitmap resource 195 and fixed option values for
// the duration of a test.
class NavFixtureScope {
 public:
  NavFixtureScope() {
    const std::string strip = WriteSymbolStrip();
    SetPaletteBitmapResolver([strip](const std::string& resource, const char*) {
      return resource == "#195" ? strip : std::string();
    });
    SetInitialProgramOptions(&g_ProgramOptions);
    g_ProgramOptions.nBearingMode = 0;  // true bearings: no magnetic model needed
    g_ProgramOptions.nDistanceUnits = 0;
    g_nSailingMethod = 1;
  }
  ~NavFixtureScope() { SetPaletteBitmapResolver({}); }
};

}  // namespace navtest
