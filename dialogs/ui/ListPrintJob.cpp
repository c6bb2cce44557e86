#include "dialogs/ui/ListPrintJob.h"

#include <QPrinter>

#include "controls/PrinterSettings.h"
#include "widgets/MessageBox.h"
#include "platform/qt/PrintDialogSetup.h"

int PrintListTableOn(QPrinter* printer, int firstPage, int lastPage, int copies, bool collate,
                     const std::string& documentName, const std::vector<std::string>& titleLines,
                     const std::vector<std::string>& headings,
                     const std::vector<std::string>& cells) {
  if (!printer) return 0;
  printer->setCopyCount(1);
  CQtListPrintDevice device(printer);
  return PrintListTable(&device, firstPage, lastPage, copies, collate, documentName, titleLines,
                        headings, cells);
}

int RunListPrintDialog(QWidget* parent, CPrinterSettings* settings, QPrinter* printer,
                       tagListPrintChoice* choice, const std::string& documentName) {
  if (settings) settings->ApplyTo(printer);
  // The lists print whole: no page range, no selection; a PDF file is
  // always offered beside the printers.
  if (!RunPrintDialog(printer, parent, documentName)) return 0;
  if (settings) {
    settings->TakeFrom(printer);
    if (settings->Write() != 1) {
      ErrorMessageBox("Failed to write printer settings file.", nullptr, 0x300010);
      return -1;
    }
  }
  choice->copies = printer->copyCount() > 0 ? printer->copyCount() : 1;
  choice->collate = choice->copies > 1 && printer->collateCopies();
  if (printer->printRange() == QPrinter::PageRange) {
    choice->firstPage = printer->fromPage();
    choice->lastPage = printer->toPage();
  }
  return 1;
}
