#pragma once
// The program's printer: the device (printer name, driver, output) and its
// mode (orientation, paper, copies, colour, duplex, resolution) kept in a
// small text file of our own whose folder and name the caller sets. The
// settings can be made the framework's default printer (used by every print
// job started without a printer of its own) and the previous default
// restored.
#include <memory>
#include <string>

class QPrinter;

struct PrinterDevMode {
  int orientation = 1;  // 1 portrait, 2 landscape
  int paperSize = 9;    // 9 A4, 8 A3, 1 Letter, 5 Legal, 11 A5
  int copies = 1;
  int colour = 2;  // 1 monochrome, 2 colour
  int duplex = 1;  // 1 simplex, 2 long edge, 3 short edge
  int resolution = 300;
  friend bool operator==(const PrinterDevMode&, const PrinterDevMode&) = default;
};

struct PrinterDevNames {
  std::string driver;
  std::string device;  // the printer's name; "" the system's default printer
  std::string output;  // a file to print into ("" none)
  friend bool operator==(const PrinterDevNames&, const PrinterDevNames&) = default;
};

class CPrinterSettings {
 public:
  CPrinterSettings() = default;
  void SetFolder(const std::string& folder) { m_folder = folder; }
  void SetFileName(const std::string& name) { m_name = name; }
  std::string GetPath() const;

  // 1 read; -11 the file cannot be opened, -12 it cannot be read, is larger
  // than 64 KiB or is not a printer settings file (the settings are then
  // unchanged).
  int Read();
  // 1 written; -11 cannot be created, -13 write error, -14 close error.
  int Write() const;

  PrinterDevMode GetDevModeCopy() const { return m_mode; }
  PrinterDevNames GetDevNamesCopy() const { return m_names; }
  void SetDevMode(const PrinterDevMode& mode) {
    m_mode = mode;
    m_valid = true;
  }
  void SetDevNames(const PrinterDevNames& names) {
    m_names = names;
    m_valid = true;
  }
  bool IsValid() const { return m_valid; }

  // Printer <-> settings.
  void ApplyTo(QPrinter* printer) const;
  void TakeFrom(const QPrinter* printer);

  // Makes these settings the framework's default printer; Restore puts the
  // previous default back. Returns false when nothing was changed.
  bool MakeDefault();
  bool RestoreDefault();
  // The default printer settings (null: the system's own).
  static const CPrinterSettings* GetDefault();

 private:
  std::string m_folder;
  std::string m_name = "Printer.dat";
  PrinterDevMode m_mode;
  PrinterDevNames m_names;
  bool m_valid = false;
  std::unique_ptr<CPrinterSettings> m_previous;
  bool m_madeDefault = false;
  bool m_hadPrevious = false;
};
