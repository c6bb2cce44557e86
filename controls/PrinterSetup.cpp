/*
 * Edits a printer settings record through a temporary QPrinter: the record is applied to the
 * printer, a dialog changes the printer, and only an accepted dialog is read back into the record.
 * The dialog is the real one unless a replacement is held in the function-local hook.
 */
#include "controls/PrinterSetup.h"

#include <QPrinter>

#include "controls/PrinterSettings.h"
#include "platform/qt/PrintDialogSetup.h"

const char* const kPrinterNotSet = "Printer not set.";

namespace {

std::function<bool(QPrinter*, QWidget*)>& DialogHook() {
  // Built on first use, so it is ready whenever a caller first sets or runs it.
  static std::function<bool(QPrinter*, QWidget*)> hook;
  return hook;
}

bool RunSetupDialog(QPrinter* printer, QWidget* parent) {
  tagPrintDialogOptions options;
  options.title = "Print Setup";
  options.acceptText = "OK";
  return RunPrintDialog(printer, parent, std::string(), options);
}

}  // namespace

std::string SetupPrinter(CPrinterSettings* settings, QWidget* parent, int mode) {
  (void)mode;
  if (!settings) return kPrinterNotSet;
  QPrinter printer(QPrinter::HighResolution);
  settings->ApplyTo(&printer);
  const bool ok = DialogHook() ? DialogHook()(&printer, parent) : RunSetupDialog(&printer, parent);
  if (!ok) return kPrinterNotSet;
  settings->TakeFrom(&printer);
  // Tested before the name, so output into a file reads "PDF" whatever printer name is set.
  if (printer.outputFormat() == QPrinter::PdfFormat) return "PDF";
  const std::string name = printer.printerName().toStdString();
  return name.empty() ? std::string("PDF") : name;
}

void SetPrinterSetupDialog(std::function<bool(QPrinter*, QWidget*)> dialog) {
  DialogHook() = std::move(dialog);
}
