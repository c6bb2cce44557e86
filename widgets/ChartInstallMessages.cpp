#include "widgets/ChartInstallMessages.h"

#include "foundation/ChartInstall.h"
#include "widgets/MessageBox.h"

namespace {

// Error icon; the box disables its owner while it is shown.
constexpr unsigned kErrorStyle = 0x300010;

}  // namespace

void ReportChartError(int code, const std::string& chartName) {
  std::string text;
  FormatChartErrorMessage(code, chartName, text);
  ErrorMessageBox(text, nullptr, kErrorStyle);
}

void InstallChartMessageBox() {
  SetChartMessageFunction(
      [](const std::string& text, CWnd* parent) { ErrorMessageBox(text, parent, kErrorStyle); });
}
