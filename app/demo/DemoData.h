#pragma once
// The demo data that comes with the program: a chart of Narragansett Bay
// (a folio on the installed data folder, which serves as the installation
// medium, so the chart installation picks it up at the first start) and a
// waypoint and a route database of a passage up the bay, which the first
// start copies into the user's waypoints and routes folders, with a window
// layout that opens the chart on the passage.
//
//   <installed data>/Charts/Folio.CAT              the folio "D1"
//   <installed data>/Charts/9001/9001.GTX          the chart (and its VTX)
//   <installed data>/demo/Waypoints/<name>.WPT     waypoint database
//   <installed data>/demo/Routes/<name>.RTE        route database
//   <installed data>/demo/ZARN.CFG                 window layout of the first start
//
// app/demo/make-demo-data.sh makes all of them (see data/demo/README.md).
#include <cstdint>
#include <string>
#include <vector>

// The chart and its folio.
constexpr const char* kDemoChartNumber = "9001";
constexpr const char* kDemoFolioName = "D1";
// The name of both demo databases.
constexpr const char* kDemoDatabaseName = "Narragansett Bay";

// The colours of the demo chart (0xRRGGBB) in palette order: frame, water,
// land, shoreline, graticule. The chart holds no other colour.
constexpr uint32_t kDemoFrameColour = 0x000000;
constexpr uint32_t kDemoWaterColour = 0xAACDEB;
constexpr uint32_t kDemoLandColour = 0xEEDEAA;
constexpr uint32_t kDemoShoreColour = 0x3C3C3C;
constexpr uint32_t kDemoGridColour = 0x646464;

// Result of InstallDemoDatabases when a file could not be copied.
constexpr int DEMO_DATA_WRITE_ERROR = -13;

// Copies the demo databases of the installed data folder into the waypoints
// and routes folders (created when missing). A database of the same name
// already there is kept, so the user's edits are never overwritten. Returns
// the number of files copied (0 when there was nothing to copy), or -13 when
// a file could not be written; the paths copied are added to *copied when
// given.
int InstallDemoDatabases(std::vector<std::string>* copied = nullptr);

// Copies the demo window layout (one maximised window on the demo chart,
// centred on the route at a zoom level where the whole route shows) to
// layoutPath when no layout file is there: a layout of the user's is never
// replaced. 1 copied, 0 nothing to copy or a layout already there, or -13
// when the file could not be written.
int InstallDemoWindowLayout(const std::string& layoutPath);
