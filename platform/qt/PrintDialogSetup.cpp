#include "platform/qt/PrintDialogSetup.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>

bool SystemHasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::string GetDocumentsFolder() {
  // Nothing is created here: the dialog may be cancelled.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  std::string out = QDir::cleanPath(folder).toStdString();
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

namespace {

// The document name made safe as a file name ("print" when nothing is left).
std::string PdfFileName(const std::string& documentName) {
  std::string name;
  for (char ch : documentName) {
    const unsigned char u = static_cast<unsigned char>(ch);
    // Path separators and characters other desktops refuse in names.
    const bool bad = u < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' ||
                     ch == '"' || ch == '<' || ch == '>' || ch == '|';
    name += bad ? '_' : ch;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(name.begin());
  if (name.empty()) name = "print";
  return name + ".pdf";
}

}  // namespace

std::string DefaultPdfPath(const std::string& documentName) {
  return GetDocumentsFolder() + PdfFileName(documentName);
}

void PreparePrinterForDialog(QPrinter* printer, const std::string& documentName) {
  if (!printer) return;
  if (!documentName.empty()) printer->setDocName(QString::fromStdString(documentName));
  const bool chosenAvailable =
      printer->outputFormat() == QPrinter::NativeFormat && printer->isValid() &&
      (printer->printerName().isEmpty() ||
       QPrinterInfo::availablePrinterNames().contains(printer->printerName()));
  if (SystemHasPrinter() && chosenAvailable) return;
  printer->setOutputFormat(QPrinter::PdfFormat);
  const QFileInfo last(printer->outputFileName());
  if (printer->outputFileName().isEmpty() || !last.absoluteDir().exists())
    printer->setOutputFileName(QString::fromStdString(DefaultPdfPath(documentName)));
  else if (!documentName.empty())
    // The folder chosen last time, the name of this document.
    printer->setOutputFileName(
        last.absoluteDir().filePath(QString::fromStdString(PdfFileName(documentName))));
}

void SetUpPrintDialog(QPrintDialog* dialog, const tagPrintDialogOptions& options) {
  if (!dialog) return;
  dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog->setOption(QAbstractPrintDialog::PrintPageRange, options.pageRange);
  dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, options.currentPage);
  dialog->setOption(QAbstractPrintDialog::PrintSelection, options.selection);
  if (!options.title.isEmpty()) dialog->setWindowTitle(options.title);
  // A dialog that only chooses the printer does not print: its button says so.
  if (!options.acceptText.isEmpty())
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
      if (QPushButton* accept = box->button(QDialogButtonBox::Ok))
        accept->setText(options.acceptText);
}

bool RunPrintDialog(QPrinter* printer, QWidget* parent, const std::string& documentName,
                    const tagPrintDialogOptions& options) {
  if (!printer) return false;
  PreparePrinterForDialog(printer, documentName);
  QPrintDialog dialog(printer, parent);
  SetUpPrintDialog(&dialog, options);
  return dialog.exec() == QDialog::Accepted;
}
