#pragma once
// The chart installation's messages on screen: chart errors and the
// installation's failures in the program's error box.
#include <string>
#include <utility>
#include <vector>

class CWnd;

// The text of FormatChartErrorMessage in an error box without a parent
// (style 0x300010).
void ReportChartError(int code, const std::string& chartName);
// The charts one start could not open, each with its code, in one report:
// each chart's text of FormatChartErrorMessage, after a line that counts
// them when there are several. "" for none.
using ChartErrorList = std::vector<std::pair<int, std::string>>;  // code, chart name
std::string ChartErrorReportText(const ChartErrorList& errors);
// That report in one error box (style 0x300010); nothing for none.
void ReportChartErrors(const ChartErrorList& errors, CWnd* parent);
// Installs the function that shows the installation's failures in an error
// box (SetChartMessageFunction); the application calls it at start.
void InstallChartMessageBox();
