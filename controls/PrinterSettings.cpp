/*
 * Keeps printer choices as plain numbers and names, moves them between a text file and a QPrinter,
 * and holds one program-wide default. Read or TakeFrom fills an object and marks it valid, which
 * MakeDefault requires; Write and ApplyTo pass the values on. MakeDefault installs a copy and
 * keeps the former default inside the calling object, so RestoreDefault has to be called on that
 * same object.
 */
#include "controls/PrinterSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <sstream>

#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace {

// Owns the current default; null while none is set.
std::unique_ptr<CPrinterSettings> g_default;

// Numbers without a case, 9 among them, give A4, so an unknown paper in a file still maps to a
// page size.
QPageSize::PageSizeId PaperToQt(int paper) {
  switch (paper) {
    case 1:
      return QPageSize::Letter;
    case 5:
      return QPageSize::Legal;
    case 8:
      return QPageSize::A3;
    case 11:
      return QPageSize::A5;
    default:
      return QPageSize::A4;
  }
}

// The reverse of PaperToQt for 1, 5, 8, 9 and 11. Other Qt sizes become 9, so a Tabloid page comes
// back as A4.
int QtToPaper(QPageSize::PageSizeId id) {
  switch (id) {
    case QPageSize::Letter:
      return 1;
    case QPageSize::Legal:
      return 5;
    case QPageSize::A3:
      return 8;
    case QPageSize::A5:
      return 11;
    default:
      return 9;
  }
}

// Read compares the first line with this text exactly; changing it makes existing files fail with
// -12.
constexpr const char* kMagic = "ZARN printer settings 1";
// A settings file is a few hundred bytes; anything larger is not one.
constexpr size_t kMaxFileSize = 64 * 1024;

}  // namespace

std::string CPrinterSettings::GetPath() const {
  return m_folder.empty() ? m_name : folders::WithSlash(m_folder) + m_name;
}

int CPrinterSettings::Read() {
  std::string content;
  FileReadError error = FileReadError::None;
  // The codes are those FileErrorText words: -11 for a file that cannot be opened, -12 for other
  // read failures.
  if (!ReadWholeFile(GetPath(), &content, kMaxFileSize, &error))
    return error == FileReadError::Open ? -11 : -12;
  std::istringstream in(content);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return -12;
  // Values are gathered in locals and copied to the members at the end, so a failed read keeps the
  // old settings. Keys absent from the file keep the defaults of these types.
  PrinterDevMode mode;
  PrinterDevNames names;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so a device name may contain more of them. Text that is no
    // number gives 0, which the checks below turn into a usable value: Copies=0 becomes 1,
    // Duplex=7 becomes 1.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    const int v = std::atoi(value.c_str());
    if (key == "Orientation")
      mode.orientation = v == 2 ? 2 : 1;
    else if (key == "Paper")
      mode.paperSize = v;
    else if (key == "Copies")
      mode.copies = v < 1 ? 1 : v;
    else if (key == "Colour")
      mode.colour = v == 1 ? 1 : 2;
    else if (key == "Duplex")
      mode.duplex = v >= 1 && v <= 3 ? v : 1;
    else if (key == "Resolution")
      mode.resolution = v > 0 ? v : 300;
    else if (key == "Driver")
      names.driver = value;
    else if (key == "Device")
      names.device = value;
    else if (key == "Output")
      names.output = value;
  }
  m_mode = mode;
  m_names = names;
  m_valid = true;
  return 1;
}

// The key names must match those Read compares, since Read passes over unknown ones silently.
int CPrinterSettings::Write() const {
  std::string out = std::string(kMagic) + "\n";
  out += Format("Orientation=%d\nPaper=%d\nCopies=%d\nColour=%d\nDuplex=%d\nResolution=%d\n",
                m_mode.orientation, m_mode.paperSize, m_mode.copies, m_mode.colour, m_mode.duplex,
                m_mode.resolution);
  out += "Driver=" + m_names.driver + "\nDevice=" + m_names.device + "\nOutput=" + m_names.output +
         "\n";
  std::string error;
  if (SaveFileAtomic(GetPath(), out, &error)) return 1;
  // Tells the two failures apart: if no file can be created beside the target the answer is -11,
  // otherwise -13 for a failed write. The probe is removed again.
  FILE* probe = std::fopen((GetPath() + ".probe").c_str(), "wb");
  if (!probe) return -11;
  std::fclose(probe);
  std::remove((GetPath() + ".probe").c_str());
  return -13;
}

void CPrinterSettings::ApplyTo(QPrinter* printer) const {
  if (!printer) return;
  // Empty names are skipped, so the printer keeps its own device and output.
  if (!m_names.device.empty()) printer->setPrinterName(QString::fromStdString(m_names.device));
  if (!m_names.output.empty()) printer->setOutputFileName(QString::fromStdString(m_names.output));
  printer->setPageSize(QPageSize(PaperToQt(m_mode.paperSize)));
  printer->setPageOrientation(m_mode.orientation == 2 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  printer->setCopyCount(m_mode.copies);
  printer->setColorMode(m_mode.colour == 1 ? QPrinter::GrayScale : QPrinter::Color);
  printer->setDuplex(m_mode.duplex == 2   ? QPrinter::DuplexLongSide
                     : m_mode.duplex == 3 ? QPrinter::DuplexShortSide
                                          : QPrinter::DuplexNone);
}

void CPrinterSettings::TakeFrom(const QPrinter* printer) {
  if (!printer) return;
  // The driver name is not taken from the printer and stays as it was.
  m_names.device = printer->printerName().toStdString();
  m_names.output = printer->outputFileName().toStdString();
  m_mode.paperSize = QtToPaper(printer->pageLayout().pageSize().id());
  m_mode.orientation = printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  m_mode.copies = printer->copyCount();
  m_mode.colour = printer->colorMode() == QPrinter::GrayScale ? 1 : 2;
  m_mode.duplex = printer->duplex() == QPrinter::DuplexLongSide    ? 2
                  : printer->duplex() == QPrinter::DuplexShortSide ? 3
                                                                   : 1;
  m_mode.resolution = printer->resolution();
  m_valid = true;
}

// Fails without valid settings. With default A in place, the call moves A into m_previous and
// installs a copy of this object, so later changes here do not alter the default.
bool CPrinterSettings::MakeDefault() {
  if (!m_valid) return false;
  m_hadPrevious = g_default != nullptr;
  m_previous = std::move(g_default);
  g_default = std::make_unique<CPrinterSettings>();
  g_default->m_mode = m_mode;
  g_default->m_names = m_names;
  g_default->m_valid = true;
  m_madeDefault = true;
  return true;
}

// Puts back what MakeDefault saved, or no default if there was none. A second call returns false
// and changes nothing.
bool CPrinterSettings::RestoreDefault() {
  if (!m_madeDefault) return false;
  g_default = m_hadPrevious ? std::move(m_previous) : nullptr;
  m_madeDefault = false;
  return true;
}

// The pointer is borrowed and may be null; RestoreDefault destroys the object it points to, so it
// should not be kept.
const CPrinterSettings* CPrinterSettings::GetDefault() { return g_default.get(); }
