#pragma once
// The print preview dialog base: a dialog whose Print (57607) and Preview
// (57609) commands run the printing steps of the derived class for the
// printer or for an on-screen preview, calling OnPrint once per page with
// the page number and the drawing rectangle in the print information.
// Derived classes draw the pages; the buttons that trigger the commands are
// theirs (OnFilePrint, OnFilePrintPreview).
#include <memory>
#include <string>

#include "platform/qt/Dialog.h"
#include "platform/qt/View.h"

class QPrinter;

constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;

class CPrintPreviewDialog : public CDialog {
  Q_OBJECT
 public:
  explicit CPrintPreviewDialog(QWidget* parent = nullptr);
  ~CPrintPreviewDialog() override;

  // The printing steps, in this order for a job.
  virtual bool OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

  // Runs a job on the printer: the number of pages printed, -1 when refused
  // or failed.
  int PrintTo(QPrinter* printer, bool preview = false);
  // The commands: the printer dialog then the job; the preview window.
  void OnFilePrint();
  void OnFilePrintPreview();
  // The printer the commands use (kept between jobs).
  QPrinter* GetPrinter();
  void SetDocumentName(const std::string& name) { m_docName = name; }

 protected:
  bool m_bPreviewing = false;  // a preview window is open
  int m_nPreviewPages = 0;     // pages drawn by the last job
  std::unique_ptr<QPrinter> m_pPrinter;

 private:
  std::string m_docName;
};
