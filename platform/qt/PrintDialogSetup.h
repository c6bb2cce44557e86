#pragma once
// The one set-up of every print dialog of the program: "Print to File (PDF)"
// is always offered, and on a desktop without a printer it is the choice the
// dialog opens with, writing a file named after the document in the user's
// documents folder.
#include <QString>
#include <string>

class QPrintDialog;
class QPrinter;
class QWidget;

// True when the system offers at least one printer.
bool SystemHasPrinter();

// The user's documents folder (XDG), with a trailing '/'; the home folder
// when there is no documents folder.
std::string GetDocumentsFolder();

// The PDF file a document is printed to by default: the document name made
// safe as a file name, in the documents folder, ending ".pdf".
std::string DefaultPdfPath(const std::string& documentName);

// Gets a printer ready for its print dialog: the document name is set; when
// there is no printer to print on (none installed, or the one chosen is not
// available) the output is PDF: a file named after the document in the
// folder of the file set already (the one chosen last time), else
// DefaultPdfPath.
void PreparePrinterForDialog(QPrinter* printer, const std::string& documentName);

// What a print dialog offers besides the printer and the copies.
struct tagPrintDialogOptions {
  bool pageRange = false;    // the "Pages" choice
  bool currentPage = false;  // the "Current Page" choice
  bool selection = false;    // the "Selection" choice
  QString title;             // the window title ("" Qt's own)
  QString acceptText;        // the accept button's text ("" Qt's "Print")
};

// Sets the dialog's choices; print to file is always on.
void SetUpPrintDialog(QPrintDialog* dialog, const tagPrintDialogOptions& options);

// PreparePrinterForDialog, then the print dialog with SetUpPrintDialog, run
// modally. True when the user pressed Print (the printer then holds the
// choices).
bool RunPrintDialog(QPrinter* printer, QWidget* parent, const std::string& documentName,
                    const tagPrintDialogOptions& options = {});
