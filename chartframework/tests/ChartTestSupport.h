#pragma once
// Charts with a known georeference for the chart object tests.
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/Geometry.h"
#include "testsupport/ChartWriter.h"
#include "testsupport/TestEnv.h"

namespace charttest {

// What a command (GDAL's tools) wrote to its standard output; "" when it
// failed. PROJ never goes to the network for it.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(("PROJ_NETWORK=OFF " + command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

// GDAL's tools are there (Debian: gdal-bin).
inline bool HaveGdal() {
  static const bool have = !RunCommand("gdal_translate --version").empty() &&
                           !RunCommand("gdalinfo --version").empty() &&
                           !RunCommand("gdaltransform --version").empty() &&
                           !RunCommand("gdalsrsinfo --version").empty();
  return have;
}

// A text quoted for the shell.
inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

constexpr double kA = 6378137.0;
constexpr double kInvF = 298.257223563;
constexpr double kX0 = -20000.0;  // model coordinates of pixel (0, 0)
constexpr double kY0 = 6000000.0;
constexpr double kPixel = 50.0;  // metres per pixel

// Writes into the test's chart folder; returns the path.
inline std::string WriteTestChart(const std::string& name, const chartwriter::ChartSpec& spec) {
  const std::string dir = testenv::Folder("charts");
  std::string path = dir + name;
  chartwriter::WriteChart(path, spec);
  return path;
}

// The position of a chart pixel on the Mercator charts below, computed
// independently of the code under test (bisection on the isometric latitude).
inline tagXY MercatorGeoOfPixel(double px, double py) {
  double e = std::sqrt(2 / kInvF - 1 / (kInvF * kInvF));
  double X = kX0 + px * kPixel;
  double Y = kY0 - py * kPixel;
  double psi = Y / kA;
  double lo = -1.5, hi = 1.5;
  for (int i = 0; i < 200; ++i) {
    double mid = (lo + hi) / 2;
    double s = std::sin(mid);
    double value = 0.5 * std::log((1 + s) / (1 - s)) - e / 2 * std::log((1 + e * s) / (1 - e * s));
    (value < psi ? lo : hi) = mid;
  }
  return {X / kA, lo};
}

// A Mercator chart (WGS 84, origin at 0/0) of w x h pixels of 50 m, with a
// ramp palette, pixel value (x + 3y) mod 256 and its corners as bounding
// polygon.
inline chartwriter::ChartSpec MercatorChart(int w, int h) {
  chartwriter::ChartSpec s;
  s.width = w;
  s.height = h;
  s.palette = chartwriter::RampPalette();
  s.pixel = [](int x, int y) { return uint32_t((x + 3 * y) % 256); };
  s.tiepoints = {0, 0, 0, kX0, kY0, 0};
  s.pixelScale = {kPixel, kPixel, 0};
  chartwriter::AddUserEllipsoid(s, kA, kInvF);
  chartwriter::AddMercator(s, 0, 0, 0, 0);
  std::vector<chartwriter::Vertex> v;
  for (auto [px, py] : {std::pair{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}) {
    tagXY g = MercatorGeoOfPixel(px, py);
    v.push_back({double(px), double(py), g.x, g.y});
  }
  chartwriter::AddBoundary(s, v);
  return s;
}

}  // namespace charttest
