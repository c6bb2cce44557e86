// The printed wreck report and the splash: which line and column each text
// of the page takes (on a recording drawing context with a printer's page),
// the page printed to PDF through the Print button and read back with
// poppler's pdftotext (rendered to PNG with pdftoppm for people to look at),
// the stored reporter's name, and the splash's two answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/Printing.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/Wreck.h"
#include "wrecks/ui/WreckPrintDlg.h"

namespace {

// Builds one wreck from a readable record in which '|' stands for the field separator. A record
// that does not decode fails the test here, at its cause, but the wreck is still returned and the
// test runs on.
CWreck Decoded(std::string text) {
  for (char& c : text)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  CWreck w;
  EXPECT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  return w;
}

// The report a diver would print: echo-sounder least depth, sonar contact,
// scour, debris.
CWreck Examined() {
  CWreck w = Decoded(
      "FE4711 Wreck|0851.12,1.31|13GPS|26Anna Kristina|60Buoy|61Torpedoed in fog.|"
      "63Lies on her port side.|");
  // Method 1 prints the depth as "Least Depth by echo sounder", with the tide line below it. The
  // depth gauge case further down changes this to 4.
  w.SetDepthMethod(1);
  w.SetDepth(12.5f);
  w.SetTideCorrected(false);
  // A water depth of 0 means there is none to report, so no "General Depth" text is printed.
  w.SetWaterDepth(0);
  w.SetSonarLength(80);
  // An exact length is printed as "Measured", while the height of 4 m above the bottom is printed
  // as "Estimated".
  w.SetExactLength(true);
  w.SetShadowHeight(4);
  w.SetOrientation(350);
  // The codes set here are printed as words: signal strength 3 as Moderate, magnetic anomaly 2 as
  // Slight and, below, bottom texture 4 as Sand.
  w.SetSonarSignalStrength(3);
  w.SetMagneticAnomaly(2);
  w.SetScourDepth(1.5f);
  w.SetScourLength(20);
  w.SetScourOrientation(45);
  w.SetBottomTexture(4);
  w.SetDebrisLength(30);
  w.SetDebrisDirection(90);
  w.SetGeneralArea("Dover Strait");
  return w;
}

// Both count from 0 at the top left corner of the draw rectangle, in line heights down and
// character widths across.
struct Placed {
  int line, column;
};

// Every text of the page by its grid place.
std::map<std::string, Placed> PrintedPlaces(CWreckPrintDlg& dlg, CWreck& w, RecordingDC& dc) {
  CPrintInfo info;
  info.m_rectDraw = CRect(0, 0, 2480, 3508);  // A4 at 300 dpi
  dlg.SetData(&w);
  EXPECT_TRUE(dlg.OnPreparePrinting(&info));
  EXPECT_EQ(info.GetMaxPage(), 1);
  // One recording context serves several reports within a test, so the texts of the report before
  // have to go first.
  dc.Clear();
  dlg.OnPrint(&dc, &info);
  std::map<std::string, Placed> places;
  const CRect& r = dlg.GetDrawRect();
  for (const DCRecord& rec : dc.Of(DCOp::TextOut)) {
    // A text has to start exactly on a grid line. Without this check the division below would
    // round a misplaced text down to the line above it and hide the error.
    EXPECT_EQ((rec.points[0].y - r.top) % dlg.GetLineHeight(), 0) << rec.text;
    // The text is the key, so of two equal texts only the place of the last is kept. With a left
    // edge of 400 and a character width of 23, a text at x = 860 is in column (860 - 400) / 23 =
    // 20.
    places[rec.text] = {(rec.points[0].y - r.top) / dlg.GetLineHeight(),
                        (rec.points[0].x - r.left) / dlg.GetCharWidth()};
  }
  return places;
}

// Returns what the command writes to its standard output. The exit status is dropped, and a
// command that cannot be started gives an empty string, so callers judge by the output alone.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

}  // namespace

TEST(WreckPrint, TextsOnTheirGridLines) {
  CWreck w = Examined();
  CWreckPrintDlg dlg;
  dlg.GetNameEdit()->setText("J. Diver");
  dlg.GetDate().dayOfYear = 45;
  dlg.GetDate().year = 2026;
  RecordingDC dc(2480, 3508, 300, 300, true);
  const auto places = PrintedPlaces(dlg, w, dc);
  EXPECT_EQ(dlg.GetDrawRect().left, 400);
  EXPECT_EQ(dlg.GetDrawRect().bottom, 3308);
  // Both divisions drop the remainder: 3108 / 53 gives lines of 58 dots and 1880 / 80 gives
  // characters of 23 dots, so the grid stays within the rectangle.
  EXPECT_EQ(dlg.GetLineHeight(), 3108 / 53);
  EXPECT_EQ(dlg.GetCharWidth(), 1880 / 80);
  struct Case {
    const char* text;
    int line, column;
  };
  // The whole text is the key, so its inner blanks count as well: they line the figures up.
  // Changing a width in the report's formatting means changing the text here.
  const Case cases[] = {
      {"Quorvane Tessaly Limited.", 0, 25},
      {"REPORT OF WRECK EXAMINATION", 2, 0},
      {"Wreck No: 4711", 2, 45},
      {"General Area: Dover Strait", 4, 0},
      {"Vessel Name: Anna Kristina", 8, 0},
      {"Method of Positioning: GPS", 16, 0},
      {"WGS84 Position", 20, 0},
      {"Corrected to agree with the chart", 20, 40},
      {"Depth Data:", 22, 0},
      {"Least Depth by echo sounder:    12.50m.", 22, 20},
      {"Contact Data:", 26, 0},
      {"Height above bottom:   4.00m.  Estimated", 26, 20},
      {"Length:                        80.00m.  Measured", 27, 20},
      {"Orientation: 350\u00b0 / 170\u00b0   (Bows: 350\u00b0)", 30, 20},
      {"Sonar Signal Strength: Moderate", 32, 0},
      {"Magnetic Anomaly     : Slight", 34, 0},
      {"Scour Depth:   1.50m.", 35, 0},
      {"Scour Length:  20.00m.", 35, 28},
      {"Direction (Towards):  45\u00b0", 35, 56},
      {"Bottom Texture: Sand", 36, 0},
      {"Debris Field: ", 38, 0},
      {"Length:  30.00 m      Direction (Towards):  90\u00b0", 38, 20},
      {"Buoyage: Buoy", 40, 0},
      {"Reported By : J. Diver       Date 14 Feb 2026", 48, 0},
      {"Please feel free to use as required", 50, 0},
      {"Photographs and other graphics may be used", 51, 0},
  };
  for (const Case& c : cases) {
    auto it = places.find(c.text);
    // An ASSERT, because the iterator is dereferenced on the next lines.
    ASSERT_NE(it, places.end()) << c.text;
    EXPECT_EQ(it->second.line, c.line) << c.text;
    EXPECT_EQ(it->second.column, c.column) << c.text;
  }
  // No general depth without a water depth; the tide line on line 24.
  bool tide = false;
  // The tide text is matched only by its beginning, as what follows "Observed" is not checked
  // here. rfind with position 0 tests for a prefix.
  for (const auto& [text, at] : places) {
    EXPECT_EQ(text.find("General Depth"), std::string::npos);
    if (text.rfind("Depths NOT corrected for height of tide      Observed ", 0) == 0)
      tide = at.line == 24;
  }
  EXPECT_TRUE(tide);
  // The two blocks, word-wrapped into their rows.
  const std::vector<DCRecord> blocks = dc.Of(DCOp::DrawText);
  // The count is asserted before the blocks are indexed. They are recorded as DrawText and not as
  // TextOut, so they do not appear among the places.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].text, "Details of Loss: Torpedoed in fog.");
  EXPECT_EQ(blocks[0].rect.top, dlg.GetDrawRect().top + 10 * dlg.GetLineHeight());
  EXPECT_EQ(blocks[1].text, "Description : Lies on her port side.");
  // Only the word wrap flag is compared, so other format flags may be set beside it.
  EXPECT_EQ(blocks[1].format & DT_WORDBREAK, DT_WORDBREAK);
  // Header lines bold and underlined, the body plain, in the line's height.
  for (const DCRecord& rec : dc.Of(DCOp::TextOut)) {
    const bool header = rec.text.rfind("Quorvane", 0) == 0 || rec.text.rfind("REPORT", 0) == 0 ||
                        rec.text.rfind("Wreck No", 0) == 0;
    EXPECT_EQ(rec.font.underline, header) << rec.text;
    EXPECT_EQ(rec.font.weight, header ? 700 : 400) << rec.text;
    EXPECT_EQ(rec.font.height, dlg.GetLineHeight());
  }
}

TEST(WreckPrint, DepthGaugeConsentAndOrientationCases) {
  RecordingDC dc(2480, 3508, 300, 300, true);
  // Depth gauge: its two lines, no tide line.
  {
    CWreck w = Examined();
    // Method 4 is the depth gauge. The same 12.5 m is now printed as the depth to the bottom, and
    // the height of the wreck takes the line below it.
    w.SetDepthMethod(4);
    w.SetHeight(3.25f);
    CWreckPrintDlg dlg;
    dlg.GetConfidenceCheck()->setChecked(true);
    dlg.GetPhotographsCheck()->setChecked(false);
    const auto places = PrintedPlaces(dlg, w, dc);
    EXPECT_EQ(places.at("Depth to bottom by Depth Gauge:  12.50m.").line, 22);
    EXPECT_EQ(places.at("Height of wreck by Depth Gauge:   3.25m.").line, 23);
    for (const auto& [text, at] : places) EXPECT_EQ(text.find("tide"), std::string::npos) << text;
    // Kept in confidence: three consent lines, the last inside the page.
    EXPECT_EQ(places.at("Please keep as Commercial in Confidence for a period of 5 years").line,
              50);
    EXPECT_EQ(places.at("However I understand the object must be charted if significant").line, 51);
    EXPECT_EQ(places.at("Photographs and other graphics may NOT be used").line, 52);
    const int lastTop = dlg.GetDrawRect().top + 52 * dlg.GetLineHeight();
    EXPECT_LE(lastTop + dlg.GetLineHeight(), dlg.GetDrawRect().bottom);
  }
  // The orientation axis and its reciprocal; no scour: "Scour:" alone.
  struct Case {
    float orientation;
    const char* text;
  };
  // The axis drops the fraction and the bows are rounded: 200.7 prints as 200 and 201. The
  // reciprocal wraps at 360, so 200 + 180 = 380 prints as 020 and 350 gives 170. Three digits are
  // printed, with leading zeros.
  for (const Case c : {Case{350.0f, "Orientation: 350\u00b0 / 170\u00b0   (Bows: 350\u00b0)"},
                       Case{200.7f, "Orientation: 200\u00b0 / 020\u00b0   (Bows: 201\u00b0)"},
                       Case{10.0f, "Orientation: 010\u00b0 / 190\u00b0   (Bows: 010\u00b0)"}}) {
    CWreck w = Examined();
    w.SetOrientation(c.orientation);
    w.SetScourDepth(0);
    w.SetScourLength(0);
    w.SetSonarSignalStrength(-1);  // no such code: an empty text, nothing read outside the table
    CWreckPrintDlg dlg;
    const auto places = PrintedPlaces(dlg, w, dc);
    EXPECT_EQ(places.count(c.text), 1u) << c.orientation;
    EXPECT_EQ(places.at("Scour:").line, 35);
    EXPECT_EQ(places.at("Scour:").column, 56);
    // The label is still printed, with its trailing blank and nothing after it.
    EXPECT_EQ(places.count("Sonar Signal Strength: "), 1u);
  }
}

// Line 16 prints the method the record holds; a record whose method was
// never chosen (the form's "Select Me") prints no method at all.
TEST(WreckPrint, MethodOfPositioningAsChosen) {
  RecordingDC dc(2480, 3508, 300, 300, true);
  struct Case {
    const char* tag;  // tag 13 as stored, or null for none
    int chosen;       // the form's method box index, or -1 for untouched
    const char* printed;
  };
  // The cases cover a method that comes with the record, one chosen in the form, and a choice that
  // replaces the record's. A method outside the form's list, such as EDM, prints as Other.
  const Case cases[] = {
      {"13GPS|", -1, "Method of Positioning: GPS"},
      {"13DGPS|", -1, "Method of Positioning: DGPS"},
      {"13OTHER|", -1, "Method of Positioning: Other"},
      {"13EDM|", -1, "Method of Positioning: Other"},  // a method the form does not list
      {nullptr, -1, nullptr},                          // never chosen
      {"13GPS|", 0, nullptr},                          // "Select Me" chosen again
      {nullptr, 3, "Method of Positioning: Other"},
      {nullptr, 1, "Method of Positioning: GPS"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.tag ? c.tag : "none") + Format(" %d", c.chosen);
    // The tag is put in with its own closing '|', so a null tag leaves a valid record that simply
    // lacks the field.
    CWreck w = Decoded(std::string("FE4711 Wreck|0851.12,1.31|") + (c.tag ? c.tag : "") +
                       "26Anna Kristina|");
    // The index of the form's box is used as the enum value, so the two have to keep the same
    // order: 0 is "Select Me", 1 GPS and 3 Other. With -1 the record stays as decoded.
    if (c.chosen >= 0) w.SetPositionMethod(static_cast<WRECK_POSITION>(c.chosen));
    CWreckPrintDlg dlg;
    const auto places = PrintedPlaces(dlg, w, dc);
    std::vector<std::string> method;
    for (const auto& [text, at] : places)
      if (text.find("Positioning") != std::string::npos || at.line == 16) method.push_back(text);
    if (c.printed) {
      ASSERT_EQ(method.size(), 1u) << label;
      EXPECT_EQ(method[0], c.printed) << label;
      EXPECT_EQ(places.at(c.printed).line, 16) << label;
      EXPECT_EQ(places.at(c.printed).column, 0) << label;
    } else {
      EXPECT_TRUE(method.empty()) << label << ": " << (method.empty() ? "" : method[0]);
    }
  }
}

TEST(WreckPrint, PrintButtonWritesThePdfWithTheLinesInOrder) {
  if (Shell("command -v pdftotext").empty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string pdf = qttest::OutputDir() + "WreckReport.pdf";
  // A PDF left from an earlier run would otherwise be read back if this run wrote none.
  std::remove(pdf.c_str());
  auto printer = MakePdfPrinter(pdf);
  CWreck w = Examined();
  CWreckPrintDlg dlg;
  dlg.SetData(&w);
  // The dialog gets only the pointer; the test keeps the printer and has to keep it alive until
  // the printing is done.
  dlg.SetPrinter(printer.get());
  int pages = 0;
  qttest::OnNextModal([&](QWidget*) {
    dlg.GetNameEdit()->setText("J. Diver");
    dlg.GetConfidenceCheck()->setChecked(true);
    qttest::ProcessEvents();
    qttest::SaveScreenshot(&dlg, "WreckPrintDlg");
    dlg.findChild<QPushButton*>("57607")->click();
    // Not a count of pages but a sign that the Print button laid out a page, since the draw
    // rectangle then has a height. The real page count is checked with pdfinfo below.
    pages = dlg.GetDrawRect().Height() > 0 ? 1 : 0;
    dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(pages, 1);
  // The printer is destroyed before the file is read, so that the PDF is complete and closed. The
  // dialog must not print after this.
  printer.reset();
  const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Lines with nothing but blanks and form feeds are left out, so neighbouring indexes in lines
  // are neighbouring printed lines, whatever gaps pdftotext leaves between them.
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
  ASSERT_FALSE(lines.empty()) << text;
  EXPECT_NE(lines.front().find("Quorvane Tessaly Limited."), std::string::npos);
  // The page reads as printed, spelt right (these words were once printed
  // misspelt).
  for (const char* right : {"REPORT OF WRECK EXAMINATION", "Date Located:", "Debris Field:",
                            "Buoyage: Buoy", "Bottom Texture:", "Least Depth by echo sounder:",
                            "Please keep as Commercial in Confidence"})
    EXPECT_NE(text.find(right), std::string::npos) << right << "\n" << text;
  for (const char* wrong : {"RERPORT", "Filed", "Bouyage", "Loacted", "refered", "botton",
                            "Coffidence", "Exmaniation", " whit "})
    EXPECT_EQ(text.find(wrong), std::string::npos) << wrong << "\n" << text;
  // Gives the index of the first line holding the text, or -1. The magnetic row is asserted first
  // because it is used as an index.
  auto row = [&](const char* what) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(what) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int magnetic = row("Magnetic Anomaly");
  ASSERT_GE(magnetic, 0) << text;
  EXPECT_EQ(lines[magnetic].find("Scour"), std::string::npos) << lines[magnetic];
  EXPECT_EQ(row("Scour Depth"), magnetic + 1);
  EXPECT_EQ(row("Scour Length"), magnetic + 1);
  EXPECT_EQ(row("Bottom Texture"), magnetic + 2);
  EXPECT_EQ(row("However I understand"), row("Please keep as Commercial") + 1);
  // The photographs box was left as the dialog sets it, which is checked, so the last line grants
  // the use.
  EXPECT_EQ(row("Photographs and other graphics may be used"), static_cast<int>(lines.size()) - 1);
  // sed prints only what follows "Pages:", so the output is the number and its line end.
  EXPECT_EQ(Shell("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'"), "1\n");
  // The page as a picture, for people to look at.
  std::system(
      ("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + qttest::OutputDir() + "WreckReportPage'")
          .c_str());
  EXPECT_TRUE(std::ifstream(qttest::OutputDir() + "WreckReportPage.png").good());
}

TEST(WreckPrint, ReporterNameIsThereNextTime) {
  {
    CWreckPrintDlg dlg;
    qttest::OnNextModal([&](QWidget*) {
      EXPECT_TRUE(dlg.GetPhotographsCheck()->isChecked());
      EXPECT_FALSE(dlg.GetConfidenceCheck()->isChecked());
      dlg.GetNameEdit()->setText("A. Surveyor");
      // The focus event is sent by hand, since setText alone does not finish an edit as leaving
      // the field does. The dialog is then cancelled, so the name has to be kept without an OK.
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(dlg.GetNameEdit(), &out);
      dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
  }
  // The first dialog is already destroyed, so the name can only come from what was stored.
  CWreckPrintDlg again;
  qttest::OnNextModal([&](QWidget*) {
    EXPECT_EQ(again.GetNameEdit()->text().toStdString(), "A. Surveyor");
    again.EndDialog(IDOK);
  });
  again.DoModal();
}

TEST(WreckSplash, AcceptAndDecline) {
  for (int button : {IDCANCEL, IDOK}) {
    CWreckSplash splash;
    qttest::OnNextModal([&](QWidget*) {
      // The title has to be pure red in both rounds, whichever button ends the splash.
      EXPECT_EQ(splash.GetTitle()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
      if (button == IDOK) {
        qttest::ProcessEvents();
        qttest::SaveScreenshot(&splash, "WreckSplash");
      }
      splash.findChild<QPushButton*>(QString::number(button))->click();
    });
    EXPECT_EQ(splash.DoModal(), button);
  }
  EXPECT_EQ(WreckSplashPicture().size(), QSize(480, 360));
}

namespace {

// Runs the action on the print dialog once it is the modal window.
void OnPrintDialog(std::function<void(QPrintDialog*)> action) {
  // Looks again after 10 ms until the active modal window is a print dialog, because the report
  // dialog is the modal one at first. The action is captured by value, so it outlives the call
  // that set the timer. There is no limit to the tries.
  QTimer::singleShot(10, [action] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return OnPrintDialog(action);
    action(dialog);
  });
}

}  // namespace

TEST(WreckPrint, PrintOffersAPdfFileAsTheDefaultWithoutAPrinter) {
  // With a printer installed the print dialog may start on that printer, so the default checked
  // here holds only without one.
  if (SystemHasPrinter()) GTEST_SKIP() << "a printer is installed; this is the no-printer case";
  CWreck w = Examined();
  CWreckPrintDlg dlg;
  dlg.SetData(&w);
  std::string current, file;
  bool seen = false;
  qttest::OnNextModal([&](QWidget*) {
    // Set up before the Print button is clicked, because the click does not return while the print
    // dialog is open.
    OnPrintDialog([&](QPrintDialog* dialog) {
      seen = true;
      // The two fields are found by the object names inside Qt's own print dialog. If one is not
      // found, its string stays empty and the comparison at the end fails.
      if (auto* combo = dialog->findChild<QComboBox*>("printers"))
        current = combo->currentText().toStdString();
      if (auto* edit = dialog->findChild<QLineEdit*>("filename")) file = edit->text().toStdString();
      // Rejecting the print dialog prints nothing and leaves the report dialog open, so its OK
      // button can still be pressed.
      dialog->reject();
    });
    dlg.findChild<QPushButton*>("57607")->click();
    dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Without this the empty strings below would give a misleading failure when the print dialog
  // never appeared.
  ASSERT_TRUE(seen);
  EXPECT_EQ(current, "Print to File (PDF)");
  // The suggested file is named after the wreck, here from "Wreck Anna Kristina".
  EXPECT_EQ(file, DefaultPdfPath("Wreck " + w.GetName()));
}
