#pragma once
// The rules a chart window follows the vessel by: the direction the chart is
// shifted ahead of the vessel (with hysteresis between the bands), the point
// one sixth of the window ahead, the choice of the next chart when the vessel
// leaves the loaded one, the overview-chart threshold and the print date
// text of a chart.
#include <string>
#include <vector>

#include "platform/core/DC.h"

class CGTIFFChartCatalogueEntry;

// Look-ahead directions.
enum enumLookAhead {
  LOOK_AHEAD_NONE = 0,
  LOOK_AHEAD_EAST = 1,
  LOOK_AHEAD_SOUTH = 2,
  LOOK_AHEAD_WEST = 3,
  LOOK_AHEAD_NORTH = 4
};

// The direction for a course over ground (radians, 0..2 pi; DBL_MAX counts as
// north): the current direction is kept while the course stays within its
// wide band, otherwise (and when none is chosen yet) a new one is chosen from
// the narrow bands.
int ChooseLookAhead(int current, double course);

// The client point moved one sixth of the window (w x h) towards the
// direction; integer division truncating towards zero. Unchanged for
// LOOK_AHEAD_NONE.
CPoint ShiftAhead(CPoint point, int direction, int width, int height);

// A chart of this scale number or smaller scale is an overview chart.
constexpr unsigned kOverviewScale = 1500000;
inline bool IsOverviewScale(unsigned scale) { return scale >= kOverviewScale; }

// Among the charts holding the vessel, the one to load instead of the loaded
// chart (number, scale number): -1 when the loaded chart is among them or
// nothing fits; otherwise the index of the chart with the largest scale
// number not above the loaded one, else of the one with the smallest scale
// number not below it (the first found wins a tie).
int ChooseNextChart(const std::vector<CGTIFFChartCatalogueEntry>& charts,
                    const std::string& loadedNumber, unsigned loadedScale);

// "dd/mm/yyyy" as "yyyy-mm-dd"; "" when the date cannot be read.
std::string FormatPrintDateText(const std::string& printDate);
