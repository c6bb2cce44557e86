#pragma once
// Helpers of the georeferencing tests, core and window tests alike: workbooks
// made with Debian's python3-xlwt and read back with python3-xlrd
// (tests/data/workbook.py), commands run with their output, the source charts
// and tables of an import, and a chart update package with the charts it
// updates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "chartframework/ChartTransform.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Text.h"
#include "testsupport/ChartWriter.h"
#include "testsupport/TestEnv.h"

namespace georeftest {

// The output of a shell command (stdout), and its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string WorkbookScript() {
  return std::string(ZARN_SOURCE_DIR) + "/georef/tests/data/workbook.py";
}

// Writes a workbook from its JSON description; true when python made it.
inline bool MakeWorkbook(const std::string& path, const std::string& json) {
  std::string spec = path + ".json";
  testenv::WriteFileBytes(spec, json);
  int status = -1;
  Run("/usr/bin/python3 " + Quote(WorkbookScript()) + " write " + Quote(spec) + " " + Quote(path) +
          " 2>&1",
      &status);
  return status == 0;
}

// Every sheet as xlrd reads it (see workbook.py).
inline std::string DumpWithXlrd(const std::string& path) {
  return Run("/usr/bin/python3 " + Quote(WorkbookScript()) + " dump " + Quote(path));
}

// Import sources -----------------------------------------------------------

// A Mercator chart of 40 x 30 pixels georeferenced by three tiepoints
// (corners in degrees) and the pixel size between them, 8-bit palette, pixel
// values from seed.
inline chartwriter::ChartSpec SourceChart(double west, double north, double east, double south,
                                          int seed) {
  chartwriter::ChartSpec s;
  s.width = 40;
  s.height = 30;
  s.rowsPerStrip = 7;
  s.palette = chartwriter::RampPalette();
  s.pixel = [seed](int x, int y) { return uint32_t((x * 5 + y * 3 + seed) % 256); };
  double refLat = (north + south) / 2;
  double e2 = 2 / 298.257223563 - 1 / (298.257223563 * 298.257223563);
  double mpT = MeridionalParts(north * CHART_DEG_TO_RAD, e2);
  double mpB = MeridionalParts(south * CHART_DEG_TO_RAD, e2);
  double refRow = (mpT - MeridionalParts(refLat * CHART_DEG_TO_RAD, e2)) / (mpT - mpB) * 29;
  s.tiepoints = {0, 0, 0, west, north, 0, 39, 29, 0, east, south, 0, 0, refRow, 0, 0, refLat, 0};
  // The pixel size that carries the first tiepoint onto the second, so that
  // tools reading the first tiepoint and the scale find the same corners.
  s.pixelScale = {(east - west) / 39, (north - south) / 29, 0};
  chartwriter::AddUserEllipsoid(s, 6378137.0, 298.257223563);
  chartwriter::AddMercator(s, 0.0, 0.0, 0, 0);
  return s;
}

// Degrees as the limits table's degree and minute columns.
inline std::string LimitsAngle(double deg, int degWidth) {
  double a = std::fabs(deg);
  int d = int(a);
  double m = (a - d) * 60;
  std::string degrees = (deg < 0 ? "-" : "") + std::to_string(d);
  return Format("%*s%6.2f", degWidth, degrees.c_str(), m);
}

// One line of the publisher's limits table.
inline std::string LimitsLine(const char* chart, int panel, int scale, double north, double south,
                              double east, double west) {
  return Format("%-8s%4d%10d", chart, panel, scale) + LimitsAngle(north, 5) +
         LimitsAngle(south, 5) + LimitsAngle(east, 6) + LimitsAngle(west, 6) + "  0 50  0.00\n";
}

// The folders of an import: the medium's charts and tables, and the session
// folder, which the settings name as the folder of the last session, "Test".
struct ImportTree {
  std::string root, charts, tables, folder;
};

inline ImportTree MakeImportTree() {
  ImportTree t;
  t.root = testenv::MakeDir("import");
  t.charts = t.root + "media/charts/";
  t.tables = t.root + "media/tables/";
  t.folder = t.root + "session/";
  std::filesystem::create_directories(t.charts);
  std::filesystem::create_directories(t.tables);
  std::filesystem::create_directories(t.folder);
  CSettingsStore::WriteString("GRSession", "LastSession", "Test");
  CSettingsStore::WriteString("GRSession\\Test", "Folder", t.folder);
  return t;
}

// The tables of an import: the metadata workbook from its JSON description,
// the source breakdown (chart 2 from "GB") and the limits table.
inline void WriteImportTables(const ImportTree& t, const std::string& metadataJson,
                              const std::string& limits) {
  EXPECT_TRUE(MakeWorkbook(t.tables + "Quarterly Extract of Metadata for Raster Charts 2009 Q1.xls",
                           metadataJson));
  EXPECT_TRUE(MakeWorkbook(
      t.tables + "Source breakdown for Raster and Vector charts 2009.xls",
      R"({"sheets":[{"name":"Source Breakdown","rows":[["Chart","Organisation_ID"],[2,"GB"]]}]})"));
  testenv::WriteFileBytes(t.tables + "chart_limits.dat", limits);
}

// Chart updates ------------------------------------------------------------

inline CGTIFFChartCatalogueEntry UpdateEntry(const std::string& number,
                                             const std::string& edition) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_name = "Chart " + number;
  e.m_folioDate = "01/04/2009";
  e.m_editionDate = edition;
  e.m_scale = 50000;
  e.m_folioMembership = "M1";
  return e;
}

// Installed charts 1121 (Mar 2008, its chart file read-only) and 2182A (Jun
// 2009), each file "old <number>"; an update package (made by Info-ZIP's zip,
// which the caller checks for) with a newer 1121, the same month of 2182A
// and a chart 60 that is not installed, each with its chart file
// "new <number>", a note and a picture. With an escaping entry the package
// also holds "../outside.txt", which would land outside the extraction
// folder.
struct UpdateCharts {
  std::string root, charts, package;
  std::unique_ptr<CGTIFFChartCatalogue> installed;

  UpdateCharts(const std::string& folder, const std::string& packageName, bool escapingEntry)
      : root(testenv::MakeDir(folder)), charts(root + "Charts/"), package(root + packageName) {
    namespace fs = std::filesystem;
    fs::create_directories(charts);
    installed = std::make_unique<CGTIFFChartCatalogue>(charts + "Folio.CAT", true);
    for (auto [n, ed] : {std::pair{"1121", "01/03/2008"}, {"2182A", "01/06/2009"}}) {
      testenv::WriteFileBytes(charts + n + "/" + n + ".GTX", std::string("old ") + n);
      installed->InsertEntry(UpdateEntry(n, ed), false);
    }
    ::chmod((charts + "1121/1121.GTX").c_str(), 0444);

    std::string pkg = root + "pkg/";
    fs::create_directories(pkg + "Charts");
    {
      CGTIFFChartCatalogue update(pkg + "Charts/Folio.CAT", true);
      for (auto [n, ed] :
           {std::pair{"1121", "01/05/2009"}, {"2182A", "28/06/2009"}, {"60", "01/01/2009"}}) {
        testenv::WriteFileBytes(pkg + "Charts/" + n + "/" + n + ".GTX", std::string("new ") + n);
        testenv::WriteFileBytes(pkg + "Charts/" + n + "/" + n + ".NTE", std::string("note ") + n);
        testenv::WriteFileBytes(pkg + "Charts/" + n + "/" + n + "_1.tif", "picture");
        update.InsertEntry(UpdateEntry(n, ed), false);
      }
    }
    if (escapingEntry) testenv::WriteFileBytes(root + "outside.txt", "escape");
    int status = -1;
    Run("cd " + Quote(pkg) + " && zip -qr " + Quote(package) + " Charts" +
            (escapingEntry ? " ../outside.txt" : "") + " 2>&1",
        &status);
    EXPECT_EQ(status, 0);
    if (escapingEntry) fs::remove(root + "outside.txt");
  }
};

}  // namespace georeftest
