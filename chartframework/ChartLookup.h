#pragma once
// What the chart windows need of the catalogue without a window: the chart
// file of a chart number and the row order of the chart manager's list.
#include <cstdint>
#include <string>

#include "foundation/ProgressMode.h"  // enumProgressMode, ChartProgressFunction

class CGTIFFChartCatalogue;
class CWnd;

// No catalogue, or the chart number is not in it.
constexpr int CHART_ERROR_NOT_IN_CATALOGUE = -109;

// The file of a catalogue chart: the catalogue's chart path of the number
// (folder, base-number folder, file form of the number) with ".GTX". 1, or
// CHART_ERROR_NOT_IN_CATALOGUE (path untouched). *value, when given,
// receives the entry's scale.
int GetCatalogueChartFile(const CGTIFFChartCatalogue* catalogue, const std::string& number,
                          std::string* path, unsigned* value = nullptr);

// One row of the chart manager's list.
struct ChartRow {
  std::string number;  // up to 32 bytes
  std::string title;   // up to 128 bytes
  unsigned scale = 0;
};

// Row order of the chart manager for a sort column (0 number, 1 title,
// 2 scale), negative when a comes first. Numbers starting with a digit come
// before the others and sort by their leading integer ("1A" < "2" < "10");
// other numbers sort by their letter prefix (without regard to case), then
// the integer after it ("BA 3" < "BA 12"), then the rest. The title column
// sorts by title (without regard to case), the scale column by scale, each
// then by number. A strict weak order in both directions.
int CompareChartRows(const ChartRow& a, const ChartRow& b, int column, bool ascending);
