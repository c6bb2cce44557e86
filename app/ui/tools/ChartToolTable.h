#pragma once
// The program's chart tools: one of each, by tool state.
//
// Threads: user-interface thread only.
class CChartToolBox;

// The one table of the program's chart tools, which the chart views' host
// hands them.
CChartToolBox& ChartToolTable();
