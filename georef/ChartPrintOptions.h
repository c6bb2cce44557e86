#pragma once
// The chart print options: which overlays go onto a printed chart and how its
// labels are printed. The one record of the program: the main frame owns it
// (its settings record), the print options dialog edits it, and the frame
// reads and writes it with LoadChartPrintOptions and SaveChartPrintOptions in
// the profile section "Print Options".
#include <cstdint>

struct tagChartPrintOptions {
  int32_t labelMode = 0;  // 0 defaults, 1 all labels, 2 no labels
  uint8_t waypoints = 0;
  uint8_t routes = 0;
  uint8_t boundaries = 0;
  uint8_t dividers = 0;
  uint8_t ebls = 0;
  uint8_t vessel = 0;
  uint8_t vesselTrack = 0;
  uint8_t vesselRangeRings = 0;
  uint8_t anchorAlarms = 0;
  uint8_t manOverboard = 0;
  uint8_t targets = 0;  // ARPA/AIS targets
  uint8_t tidalStreams = 0;

  bool operator==(const tagChartPrintOptions&) const = default;
};

// The twelve flags in the dialog's order, with their setting names.
struct ChartPrintOptionFlag {
  uint8_t tagChartPrintOptions::*field;
  const char* name;
  int controlId;
};
extern const ChartPrintOptionFlag kChartPrintOptionFlags[12];

// Reads the record from the application profile's "Print Options" (every
// value defaulting to 0; a label mode outside 0..2 becomes 0, a flag other
// than 0 becomes 1).
void LoadChartPrintOptions(tagChartPrintOptions* options);
// Writes the record under the same names; false when a value was not written.
bool SaveChartPrintOptions(const tagChartPrintOptions& options);
