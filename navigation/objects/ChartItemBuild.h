#pragma once
// The chart correction and chart notice layers of one chart, built from the
// chart's correction and notice files: which records lie on the chart (by
// the chart's panel letter or digit, or the whole-chart flag) and the items
// made of them.
//
// Threads: window thread only (the lists are the frame's).
#include <string>

#include "foundation/ChartCorrectionFile.h"
#include "navigation/objects/ChartCorrection.h"

// The panel flag entry of a chart number's panel part ("1234 A" -> 0,
// "1234 b" -> 1, "1234 3" -> 27); -1 for a number without a panel part, -2
// for a panel part whose first character is neither a letter nor a digit
// 1..9 (the record's whole-chart flag decides then), -3 for a panel part of
// blanks only (no record lies on it).
int ChartPanelEntry(const std::string& chartNumber);

// True when the record lies on the chart of that number: its panel flag for
// the number's panel is 1, or, for a number without a usable panel part, its
// whole-chart flag is 1.
bool IsChartRecordOnChart(const ChartCorrectionRecord& record, const std::string& chartNumber);

// Empties the list and appends one item for every record of the file that
// lies on the chart: corrections take the records whose notice field (340)
// is clear, notes those where it is set. The result is the file's record
// count; -1 when an item could not be appended (the items so far stay).
int BuildChartCorrectionItems(CChartCorrectionList* list, const CChartCorrectionFile& file,
                              const std::string& chartNumber);
int BuildChartNoteItems(CChartNoteList* list, const CChartCorrectionFile& file,
                        const std::string& chartNumber);
