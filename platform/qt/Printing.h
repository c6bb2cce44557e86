#pragma once
// Printing: a print job on a QPrinter with a drawing context for its pages,
// the view printing loop (print and print preview), and a PDF printer that
// works without a display.
#include <QPageLayout>
#include <QPageSize>
#include <memory>
#include <string>

#include "platform/core/DC.h"

class QPainter;
class QPrinter;
class QWidget;
class CQtDC;
class CView;

class CPrintJob {
 public:
  explicit CPrintJob(QPrinter* printer);
  ~CPrintJob();

  // Device facts of the printer's printable area (usable before StartDoc).
  static CDC::Device PrinterDevice(QPrinter* printer);

  // Starts the document (the job's name); false when the printer cannot
  // be opened.
  bool StartDoc(const std::string& name);
  // Starts a page (the first page is open from StartDoc on).
  bool StartPage();
  bool EndPage();
  // Ends the document; false when the printer reports an error.
  bool EndDoc();
  void AbortDoc();
  // The page's drawing context between StartDoc and EndDoc.
  CDC* GetDC() const;
  int PagesStarted() const { return m_pages; }

 private:
  QPrinter* m_printer;
  std::unique_ptr<QPainter> m_painter;
  std::unique_ptr<CQtDC> m_dc;
  int m_pages = 0;
  bool m_pageOpen = false;
};

// The view's print loop: OnPreparePrinting, OnBeginPrinting, then for each
// page OnPrepareDC and OnPrint, OnEndPrinting. Returns the number of pages
// printed, or -1 when the job failed or was refused.
int PrintView(CView* view, QPrinter* printer, bool preview = false);
// The print preview window of a view (modal).
void PrintPreview(CView* view, QWidget* parent = nullptr);

// A printer writing a PDF file.
std::unique_ptr<QPrinter> MakePdfPrinter(
    const std::string& path, QPageSize::PageSizeId size = QPageSize::A4,
    QPageLayout::Orientation orientation = QPageLayout::Portrait, int dpi = 300);
