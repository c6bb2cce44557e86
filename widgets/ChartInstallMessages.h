#pragma once
// The chart installation's messages on screen: chart errors and the
// installation's failures in the program's error box.
#include <string>

class CWnd;

// The text of FormatChartErrorMessage in an error box without a parent
// (style 0x300010).
void ReportChartError(int code, const std::string& chartName);
// Installs the function that shows the installation's failures in an error
// box (SetChartMessageFunction); the application calls it at start.
void InstallChartMessageBox();
