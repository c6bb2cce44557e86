#include "controls/PrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>

#include "controls/PrinterSettings.h"

const char* const kPrinterNotSet = "Printer not set.";

namespace {

std::function<bool(QPrinter*, QWidget*)>& DialogHook() {
  static std::function<bool(QPrinter*, QWidget*)> hook;
  return hook;
}

bool RunPrintDialog(QPrinter* printer, QWidget* parent) {
  QPrintDialog dialog(printer, parent);
  dialog.setWindowTitle("Print Setup");
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

std::string SetupPrinter(CPrinterSettings* settings, QWidget* parent, int mode) {
  (void)mode;
  if (!settings) return kPrinterNotSet;
  QPrinter printer(QPrinter::HighResolution);
  settings->ApplyTo(&printer);
  const bool ok = DialogHook() ? DialogHook()(&printer, parent) : RunPrintDialog(&printer, parent);
  if (!ok) return kPrinterNotSet;
  settings->TakeFrom(&printer);
  if (printer.outputFormat() == QPrinter::PdfFormat) return "PDF";
  const std::string name = printer.printerName().toStdString();
  return name.empty() ? std::string("PDF") : name;
}

void SetPrinterSetupDialog(std::function<bool(QPrinter*, QWidget*)> dialog) {
  DialogHook() = std::move(dialog);
}
