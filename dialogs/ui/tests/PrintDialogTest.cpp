// The print dialog as the program sets it up: "Print to File (PDF)" is
// offered, and on a desktop without a printer it is the default, writing a
// file named after the document in the user's documents folder. The
// waypoint list is printed that way through its own Print button.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "controls/PrinterSettings.h"
#include "controls/PrinterSetup.h"
#include "dialogs/ui/WptListDlg.h"
#include "dialogs/ui/tests/DialogTestSupport.h"
#include "foundation/AppInfo.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"
#include "platform/qt/PrintDialogSetup.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr const char* kPdfEntry = "Print to File (PDF)";

std::string PrintDialogRunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

bool HaveTool(const char* tool) {
  return PrintDialogRunCommand(std::string("command -v ") + tool +
                               " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// Points the XDG documents folder of this process at a fresh folder of the
// test's own.
std::string UseOwnDocumentsFolder() {
  const std::string docs = testenv::MakeDir("Documents");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  EXPECT_TRUE(config && *config);
  testenv::WriteFileBytes(std::string(config) + "/user-dirs.dirs",
                          "XDG_DOCUMENTS_DIR=\"" + docs.substr(0, docs.size() - 1) + "\"\n");
  return docs;
}

// What the print dialog showed when it opened.
struct ShownDialog {
  bool seen = false;
  std::vector<std::string> printers;
  std::string current;
  std::string file;
  std::string title;
  std::string acceptText;  // the text of the button that closes it with the choice
};

// On the next modal window: notes what the print dialog shows, then
// presses Print (accept) or Cancel.
void InspectNextPrintDialog(ShownDialog* shown, bool accept) {
  qttest::OnNextModal([shown, accept](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    shown->seen = true;
    shown->title = dialog->windowTitle().toStdString();
    if (auto* combo = dialog->findChild<QComboBox*>("printers")) {
      for (int i = 0; i < combo->count(); ++i)
        shown->printers.push_back(combo->itemText(i).toStdString());
      shown->current = combo->currentText().toStdString();
    }
    if (auto* file = dialog->findChild<QLineEdit*>("filename"))
      shown->file = file->text().toStdString();
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
      if (QPushButton* b = box->button(QDialogButtonBox::Ok))
        shown->acceptText = b->text().remove('&').toStdString();
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
}

bool Offers(const ShownDialog& shown, const std::string& entry) {
  return std::find(shown.printers.begin(), shown.printers.end(), entry) != shown.printers.end();
}

}  // namespace

TEST(PrintDialog, WaypointListPrintsToTheDefaultPdfWithoutAPrinter) {
  if (SystemHasPrinter()) GTEST_SKIP() << "a printer is installed; this is the no-printer case";
  if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
    GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) are not installed";
  const std::string docs = UseOwnDocumentsFolder();
  ASSERT_EQ(GetDocumentsFolder(), docs);

  CWaypointList db;
  db.SetName("Solent");
  for (int i = 1; i <= 4; ++i) {
    CWaypoint w;
    w.m_sName = Format("Mark%d", i);
    w.m_Position = {-0.02 * i, 0.88};
    db.Add(&w);
  }
  int sort = -1;
  CPrinterSettings settings;
  settings.SetFolder(testenv::MakeDir("printer-settings"));
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, nullptr, nullptr, nullptr, nullptr, &sort, &settings);
  ASSERT_TRUE(dlg.Open());
  QPushButton* print = nullptr;
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() == "Print") print = b;
  ASSERT_NE(print, nullptr);

  ShownDialog shown;
  InspectNextPrintDialog(&shown, true);
  print->click();
  ASSERT_TRUE(shown.seen);
  EXPECT_TRUE(Offers(shown, kPdfEntry)) << testing::PrintToString(shown.printers);
  EXPECT_EQ(shown.current, kPdfEntry);
  const std::string document = GetAppTitle() + " Waypoint Database Solent";
  const std::string pdf = docs + document + ".pdf";
  EXPECT_EQ(shown.file, pdf);

  const std::string info = PrintDialogRunCommand("pdfinfo '" + pdf + "' 2>&1");
  ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1) << info;
  EXPECT_NE(info.find(document), std::string::npos) << info;
  const std::string text = PrintDialogRunCommand("pdftotext -layout '" + pdf + "' -");
  size_t last = 0;
  for (int i = 1; i <= 4; ++i) {
    const size_t at = text.find(Format("Mark%d", i));
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GT(at, last);
    last = at;
  }
  // The choice is kept for the next print.
  EXPECT_EQ(settings.GetDevNamesCopy().output, pdf);
}

TEST(PrintDialog, PdfOfferedAndChosenAsTheStoredSettingsLeaveIt) {
  if (SystemHasPrinter()) GTEST_SKIP() << "a printer is installed; this is the no-printer case";
  const std::string docs = UseOwnDocumentsFolder();
  const std::string kept = testenv::MakeDir("kept") + "last.pdf";
  struct Case {
    const char* what;
    PrinterDevNames names;
    std::string document;
    std::string file;
  } cases[] = {
      {"no stored printer", {}, "ZARN Route Home/Away", docs + "ZARN Route Home_Away.pdf"},
      {"a stored printer that is gone",
       {"", "Ghost-Printer", ""},
       "Tide Tables",
       docs + "Tide Tables.pdf"},
      {"a stored PDF file: its folder, this document's name",
       {"", "", kept},
       "Chart Listing",
       kept.substr(0, kept.rfind('/') + 1) + "Chart Listing.pdf"},
      {"a stored PDF file in a folder that is gone",
       {"", "", "/nonexistent-zarn/x.pdf"},
       "Log",
       docs + "Log.pdf"},
      {"a stored PDF file, no document name (printer set-up)", {"", "", kept}, "", kept},
      {"no document name", {}, "", docs + "print.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPrinterSettings settings;
    settings.SetDevNames(c.names);
    QPrinter printer(QPrinter::HighResolution);
    settings.ApplyTo(&printer);
    ShownDialog shown;
    InspectNextPrintDialog(&shown, false);
    EXPECT_FALSE(RunPrintDialog(&printer, nullptr, c.document));
    ASSERT_TRUE(shown.seen);
    EXPECT_TRUE(Offers(shown, kPdfEntry));
    EXPECT_EQ(shown.current, kPdfEntry);
    EXPECT_EQ(shown.file, c.file);
  }
}

TEST(PrintDialog, PrinterSetupOffersPdfToo) {
  if (SystemHasPrinter()) GTEST_SKIP() << "a printer is installed; this is the no-printer case";
  const std::string docs = UseOwnDocumentsFolder();
  CPrinterSettings settings;
  settings.SetFolder(testenv::MakeDir("setup"));
  ShownDialog shown;
  InspectNextPrintDialog(&shown, true);
  EXPECT_EQ(SetupPrinter(&settings, nullptr, 1), "PDF");
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.title, "Print Setup");
  EXPECT_EQ(shown.acceptText, "OK");  // setting up prints nothing
  EXPECT_EQ(shown.current, kPdfEntry);
  EXPECT_EQ(settings.GetDevNamesCopy().output, docs + "print.pdf");
}
