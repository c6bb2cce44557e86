#pragma once
// The printer set-up: the print dialog in its set-up form over a printer
// settings record. The user chooses the printer (or a PDF file), the paper,
// the orientation and the copies; on OK the record takes them.
#include <functional>
#include <string>

class CPrinterSettings;
class QPrinter;
class QWidget;

// The text returned when no printer was chosen (the dialog was cancelled).
extern const char* const kPrinterNotSet;

// Runs the set-up dialog over the settings (mode is kept for the callers'
// sake; every mode shows the same dialog). Returns the chosen printer's
// name ("PDF" for output into a file), or kPrinterNotSet with the settings
// unchanged when the user cancelled.
std::string SetupPrinter(CPrinterSettings* settings, QWidget* parent, int mode);

// Replaces the dialog (tests): the function gets the printer with the
// settings applied and returns true for OK. An empty function restores the
// real dialog.
void SetPrinterSetupDialog(std::function<bool(QPrinter*, QWidget*)> dialog);
