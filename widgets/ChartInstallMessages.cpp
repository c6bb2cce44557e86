/*
 * Builds chart error texts with FormatChartErrorMessage and shows them in the modal error box.
 * Several errors are joined into one text first, so the user answers a single box.
 */
#include "widgets/ChartInstallMessages.h"

#include "foundation/ChartInstall.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

void ReportChartError(int code, const std::string& chartName) {
  std::string text;
  FormatChartErrorMessage(code, chartName, text);
  ErrorMessageBox(text, nullptr, kErrorStyle);
}

std::string ChartErrorReportText(const ChartErrorList& errors) {
  if (errors.empty()) return std::string();
  std::string text;
  if (errors.size() > 1) text = Format("%zu charts could not be opened:\n", errors.size());
  for (const auto& [code, name] : errors) {
    std::string one;
    FormatChartErrorMessage(code, name, one);
    // One error gets no leading line feed. With two or more, the count line already ends in one,
    // so this adds a blank line before the first error.
    if (!text.empty()) text += "\n";
    text += one;
  }
  return text;
}

void ReportChartErrors(const ChartErrorList& errors, CWnd* parent) {
  const std::string text = ChartErrorReportText(errors);
  if (!text.empty()) ErrorMessageBox(text, parent, kErrorStyle);
}

void InstallChartMessageBox() {
  SetChartMessageFunction(
      [](const std::string& text, CWnd* parent) { ErrorMessageBox(text, parent, kErrorStyle); });
}
