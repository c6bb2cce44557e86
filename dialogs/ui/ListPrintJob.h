#pragma once
// List printing on a Qt printer: the print job as the table printer's
// device, and the print dialog the lists run before it.
#include <string>
#include <vector>

#include "dialogs/ListPrint.h"
#include "platform/qt/Printing.h"

class QPrinter;
class QWidget;
class CPrinterSettings;

class CQtListPrintDevice : public CListPrintDevice {
 public:
  explicit CQtListPrintDevice(QPrinter* printer) : m_job(printer) {}
  bool StartDoc(const std::string& name) override { return m_job.StartDoc(name); }
  bool StartPage() override { return m_job.StartPage(); }
  bool EndPage() override { return m_job.EndPage(); }
  bool EndDoc() override { return m_job.EndDoc(); }
  CDC* GetDC() override { return m_job.GetDC(); }

 private:
  CPrintJob m_job;
};

// PrintListTable on the printer; the copies are made by the table printer,
// so the printer's own copy count is set to 1.
int PrintListTableOn(QPrinter* printer, int firstPage, int lastPage, int copies, bool collate,
                     const std::string& documentName, const std::vector<std::string>& titleLines,
                     const std::vector<std::string>& headings,
                     const std::vector<std::string>& cells);

// The choices of the print dialog.
struct tagListPrintChoice {
  int firstPage = -1;
  int lastPage = -1;
  int copies = 1;
  bool collate = false;
};
// Runs the print dialog on printer seeded with the stored printer settings
// (the shared print dialog set-up: a PDF file named after the document is
// offered, and is the default without a printer); on OK the settings are taken back and written: 1
// printed may go on, 0 the user cancelled, -1 the settings could not be written (the error box is
// shown).
int RunListPrintDialog(QWidget* parent, CPrinterSettings* settings, QPrinter* printer,
                       tagListPrintChoice* choice, const std::string& documentName);
