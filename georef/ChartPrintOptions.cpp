// The chart print options in the settings store.
#include "georef/ChartPrintOptions.h"

#include "platform/core/Profile.h"

namespace {
// Loads and saves the print options by walking one table that ties each flag of the record to its
// setting name, so both directions use the same names and a new flag needs only its member and a
// table row, with the array size raised.
constexpr const char* kSection = "Print Options";
}

// The names are the stored keys: after renaming one, its saved value is no longer found and the
// flag loads as 0.
const ChartPrintOptionFlag kChartPrintOptionFlags[12] = {
    {&tagChartPrintOptions::waypoints, "Waypoints", 5255},
    {&tagChartPrintOptions::routes, "Routes", 5256},
    {&tagChartPrintOptions::boundaries, "Boundaries", 5257},
    {&tagChartPrintOptions::dividers, "Dividers", 5258},
    {&tagChartPrintOptions::ebls, "EBLR's", 5259},
    {&tagChartPrintOptions::vessel, "Vessel", 5260},
    {&tagChartPrintOptions::vesselTrack, "Vessel Track", 5261},
    {&tagChartPrintOptions::vesselRangeRings, "Vessel Range Rings", 5267},
    {&tagChartPrintOptions::anchorAlarms, "Anchor Alarms", 5262},
    {&tagChartPrintOptions::manOverboard, "Man Overboard", 5263},
    {&tagChartPrintOptions::targets, "ARPA/AIS Targets", 5264},
    {&tagChartPrintOptions::tidalStreams, "Tidal Streams", 5269},
};

void LoadChartPrintOptions(tagChartPrintOptions* options) {
  if (options == nullptr) return;
  int mode = GetProfileInt(kSection, "Label Mode", 0);
  options->labelMode = mode >= 0 && mode <= 2 ? mode : 0;
  for (const ChartPrintOptionFlag& f : kChartPrintOptionFlags)
    options->*f.field = GetProfileInt(kSection, f.name, 0) != 0 ? 1 : 0;
}

bool SaveChartPrintOptions(const tagChartPrintOptions& options) {
  bool ok = WriteProfileInt(kSection, "Label Mode", options.labelMode);
  // &= does not short-circuit, so the remaining flags are still written after one fails.
  for (const ChartPrintOptionFlag& f : kChartPrintOptionFlags)
    ok &= WriteProfileInt(kSection, f.name, options.*f.field ? 1 : 0);
  return ok;
}
