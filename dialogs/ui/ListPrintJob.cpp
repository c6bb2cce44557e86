#include "dialogs/ui/ListPrintJob.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "controls/PrinterSettings.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/QtDC.h"
#include "widgets/MessageBox.h"

int PrintListTableOn(QPrinter* printer, int firstPage, int lastPage, int copies, bool collate,
                     const std::string& documentName, const std::vector<std::string>& titleLines,
                     const std::vector<std::string>& headings,
                     const std::vector<std::string>& cells) {
  if (!printer) return 0;
  printer->setCopyCount(1);
  // A table too wide for readable type across an upright page is printed
  // with the page turned, when that gives it larger type.
  if (printer->pageLayout().orientation() == QPageLayout::Portrait && !headings.empty()) {
    QImage scratch(8, 8, QImage::Format_RGB32);
    QPainter painter(&scratch);
    auto sizeOn = [&] {
      CQtDC measure(&painter, CPrintJob::PrinterDevice(printer));
      return ListTableFontSize(&measure, titleLines, headings, cells);
    };
    const int upright = sizeOn();
    if (upright < kListMinimumPoints) {
      printer->setPageOrientation(QPageLayout::Landscape);
      if (sizeOn() <= upright) printer->setPageOrientation(QPageLayout::Portrait);
    }
  }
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
