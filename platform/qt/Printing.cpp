#include "platform/qt/Printing.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/qt/Document.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/View.h"

CPrintJob::CPrintJob(QPrinter* printer) : m_printer(printer) {}

CPrintJob::~CPrintJob() {
  if (m_painter && m_painter->isActive()) EndDoc();
}

CDC::Device CPrintJob::PrinterDevice(QPrinter* printer) {
  CDC::Device d = CQtDC::DeviceOf(printer);
  d.printing = true;
  return d;
}

bool CPrintJob::StartDoc(const std::string& name) {
  if (!m_printer || m_painter) return false;
  m_printer->setDocName(QString::fromStdString(name));
  m_painter = std::make_unique<QPainter>();
  if (!m_painter->begin(m_printer)) {
    m_painter.reset();
    return false;
  }
  m_dc = std::make_unique<CQtDC>(m_painter.get(), PrinterDevice(m_printer));
  m_pages = 0;
  m_pageOpen = false;
  return true;
}

bool CPrintJob::StartPage() {
  if (!m_painter || m_pageOpen) return false;
  // The printer opens its first page by itself.
  if (m_pages > 0 && !m_printer->newPage()) return false;
  ++m_pages;
  m_pageOpen = true;
  // Each page starts with a fresh drawing state.
  m_dc = std::make_unique<CQtDC>(m_painter.get(), PrinterDevice(m_printer));
  return true;
}

bool CPrintJob::EndPage() {
  if (!m_pageOpen) return false;
  m_pageOpen = false;
  return true;
}

bool CPrintJob::EndDoc() {
  if (!m_painter) return false;
  m_dc.reset();
  bool ok = m_painter->end();
  m_painter.reset();
  return ok && m_printer->printerState() != QPrinter::Error;
}

void CPrintJob::AbortDoc() {
  if (!m_painter) return;
  m_printer->abort();
  m_dc.reset();
  m_painter->end();
  m_painter.reset();
}

CDC* CPrintJob::GetDC() const { return m_dc.get(); }

int PrintView(CView* view, QPrinter* printer, bool preview) {
  if (!view || !printer) return -1;
  CPrintInfo info;
  info.m_bPreview = preview;
  if (!view->OnPreparePrinting(&info)) return -1;
  CPrintJob job(printer);
  std::string name = view->GetDocument() ? view->GetDocument()->GetTitle() : std::string();
  if (!job.StartDoc(name)) return -1;
  view->OnBeginPrinting(job.GetDC(), &info);
  int printed = 0;
  for (int page = info.m_nMinPage; page <= info.m_nMaxPage; ++page) {
    info.m_nCurPage = page;
    if (!job.StartPage()) break;
    CDC* dc = job.GetDC();
    view->OnPrepareDC(dc, &info);
    if (!info.m_bContinuePrinting) break;
    info.m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    view->OnPrint(dc, &info);
    job.EndPage();
    ++printed;
  }
  view->OnEndPrinting(job.GetDC(), &info);
  if (!job.EndDoc()) return -1;
  return printed;
}

void PrintPreview(CView* view, QWidget* parent) {
  if (!view) return;
  QPrintPreviewDialog dialog(parent ? parent : view);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [view](QPrinter* printer) { PrintView(view, printer, true); });
  dialog.exec();
}

std::unique_ptr<QPrinter> MakePdfPrinter(const std::string& path, QPageSize::PageSizeId size,
                                         QPageLayout::Orientation orientation, int dpi) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setResolution(dpi);
  printer->setPageSize(QPageSize(size));
  printer->setPageOrientation(orientation);
  return printer;
}
