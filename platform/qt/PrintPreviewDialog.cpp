#include "platform/qt/PrintPreviewDialog.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/Printing.h"

CPrintPreviewDialog::CPrintPreviewDialog(QWidget* parent) : CDialog(parent) {
  OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CPrintPreviewDialog::~CPrintPreviewDialog() = default;

bool CPrintPreviewDialog::OnPreparePrinting(CPrintInfo*) { return true; }
void CPrintPreviewDialog::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CPrintPreviewDialog::OnPrepareDC(CDC*, CPrintInfo*) {}
void CPrintPreviewDialog::OnPrint(CDC*, CPrintInfo*) {}
void CPrintPreviewDialog::OnEndPrinting(CDC*, CPrintInfo*) {}

QPrinter* CPrintPreviewDialog::GetPrinter() {
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return m_pPrinter.get();
}

int CPrintPreviewDialog::PrintTo(QPrinter* printer, bool preview) {
  if (!printer) return -1;
  CPrintInfo info;
  info.m_bPreview = preview;
  if (!OnPreparePrinting(&info)) return -1;
  CPrintJob job(printer);
  if (!job.StartDoc(m_docName)) return -1;
  OnBeginPrinting(job.GetDC(), &info);
  int printed = 0;
  for (int page = info.m_nMinPage; page <= info.m_nMaxPage; ++page) {
    info.m_nCurPage = page;
    if (!job.StartPage()) break;
    CDC* dc = job.GetDC();
    OnPrepareDC(dc, &info);
    if (!info.m_bContinuePrinting) break;
    info.m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    OnPrint(dc, &info);
    job.EndPage();
    ++printed;
  }
  OnEndPrinting(job.GetDC(), &info);
  m_nPreviewPages = printed;
  if (!job.EndDoc()) return -1;
  return printed;
}

void CPrintPreviewDialog::OnFilePrint() {
  if (!RunPrintDialog(GetPrinter(), this, m_docName)) return;
  PrintTo(GetPrinter(), false);
}

void CPrintPreviewDialog::OnFilePrintPreview() {
  QPrintPreviewDialog dialog(GetPrinter(), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
          [this](QPrinter* printer) { PrintTo(printer, true); });
  m_bPreviewing = true;
  dialog.exec();
  m_bPreviewing = false;
}
