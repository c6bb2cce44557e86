// Tide tables printed to PDF: three pages, the port header and the months,
// each day's high and low waters; Print and Preview only after "I Agree".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/Printing.h"
#include "testsupport/PdfCheck.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TideEngine.h"
#include "tide/TideTables.h"
#include "tide/tests/TideFixtures.h"
#include "tide/ui/TideTablesPrintPreviewDlg.h"

using namespace tidetest;

namespace {

// The text with every run of blanks and line ends made one blank.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

}  // namespace

TEST(TideTablesPrint, ThreePagesToPdf) {
  // A computer on UTC, a port whose clocks are an hour behind UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  constexpr int kYear = 2024;
  auto p = Port("0001", "DOVER");
  p.zone = 100;
  WriteStreamYear(kYear, {p});
  CTideEngine engine;
  engine.SetYear(kYear);
  const CTidalPort* port = engine.GetCurrentPort();
  ASSERT_NE(port, nullptr);
  CTideTablesPrintPreviewDlg dlg(&engine);
  dlg.OnInitDialog();
  EXPECT_FALSE(dlg.m_pPrint->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.m_pPreview->isVisibleTo(&dlg));
  dlg.m_pAgree->setChecked(true);
  EXPECT_TRUE(dlg.m_pPrint->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.m_pPreview->isVisibleTo(&dlg));
  dlg.show();
  qttest::SaveScreenshot(&dlg, "tide_tables_print");
  dlg.m_pAgree->setChecked(false);
  EXPECT_FALSE(dlg.m_pPrint->isVisibleTo(&dlg));

  const std::string pdf = qttest::OutputDir() + "tide_tables.pdf";
  auto printer = MakePdfPrinter(pdf, QPageSize::A4, QPageLayout::Landscape);
  EXPECT_EQ(dlg.PrintTo(printer.get()), 3);
  printer.reset();
  const std::string info = pdfcheck::Run("pdfinfo '" + pdf + "'");
  EXPECT_NE(Squeeze(info).find("Pages: 3 "), std::string::npos) << info;
  const std::string page1 = Squeeze(pdfcheck::Run("pdftotext -f 1 -l 1 -layout '" + pdf + "' -"));
  EXPECT_NE(page1.find("ENGLAND"), std::string::npos);
  EXPECT_NE(page1.find("DOVER"), std::string::npos);
  EXPECT_NE(page1.find("TIMES AND HEIGHTS OF HIGH AND LOW WATERS"), std::string::npos);
  // The zone with its sign: the port's clocks are an hour behind UTC. No
  // zone of England keeps that standard time, so no summer rules are known
  // for the port, and every page says so.
  for (int page = 1; page <= 3; ++page) {
    const std::string text =
        Squeeze(pdfcheck::Run(Format("pdftotext -f %d -l %d -layout '", page, page) + pdf + "' -"));
    EXPECT_NE(text.find("Times: UTC-01:00 (local standard time); summer time not known for this "
                        "port: check local rules"),
              std::string::npos)
        << page << ": " << text;
    EXPECT_NE(text.find("TIMES AND HEIGHTS OF HIGH AND LOW WATERS"), std::string::npos) << text;
  }
  for (const char* m : {"JANUARY", "FEBRUARY", "MARCH", "APRIL"})
    EXPECT_NE(page1.find(m), std::string::npos) << m;
  EXPECT_EQ(page1.find("MAY"), std::string::npos);
  // Every day's events: each time and each height a word of its own, in
  // the order printed (times and heights never run together).
  const std::vector<std::string> words = pdfcheck::Words(pdfcheck::LayoutText(pdf, 1));
  int checked = 0;
  for (int day : {3, 17, 28}) {
    for (int month = 1; month <= 4; ++month) {
      std::vector<std::string> expected;
      for (const HiLowDef& e : tidetables::DayEvents(port, day, month, kYear)) {
        int d = 0, y = 0;
        double s = 0;
        TimeValueToDayOfYear(e.time, &d, &y, &s);
        expected.push_back(FormatTimeValue(s, 4));
        expected.push_back(tidetables::HeightText(e.height));
      }
      ASSERT_FALSE(expected.empty());
      EXPECT_NE(std::search(words.begin(), words.end(), expected.begin(), expected.end()),
                words.end())
          << day << "/" << month << ": " << ::testing::PrintToString(expected);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
  EXPECT_EQ(std::count(words.begin(), words.end(), "-0.0"), 0);
  // Readable type: nothing under 7 points (to the third of a point the
  // reader gives), on pages laid across.
  const std::vector<double> sizes = pdfcheck::TextSizes(pdf);
  ASSERT_FALSE(sizes.empty());
  EXPECT_GE(*std::min_element(sizes.begin(), sizes.end()), 7.0 - 1.0 / 6)
      << ::testing::PrintToString(sizes);
  for (const auto& [w, h] : pdfcheck::PageSizes(pdf)) EXPECT_GT(w, h);
  EXPECT_NE(pdfcheck::Fonts(pdf).find("LiberationSansNarrow"), std::string::npos)
      << pdfcheck::Fonts(pdf);
  std::system(
      ("pdftoppm -r 60 -png '" + pdf + "' '" + qttest::OutputDir() + "tide_tables'").c_str());
  const std::string page3 = Squeeze(pdfcheck::Run("pdftotext -f 3 -l 3 -layout '" + pdf + "' -"));
  EXPECT_NE(page3.find("DECEMBER"), std::string::npos);
}

// Printed at Newport with the computer on New York time: each page says its
// times are standard time and what to add on its summer days.
TEST(TideTablesPrint, PagesNameTheirClockInThePdf) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  constexpr int kYear = 2024;
  auto p = Port("2660", "NEWPORT");
  p.country = "USA";
  p.zone = 500;
  WriteStreamYear(kYear, {p});
  CTideEngine engine;
  engine.SetYear(kYear);
  ASSERT_NE(engine.GetCurrentPort(), nullptr);
  CTideTablesPrintPreviewDlg dlg(&engine);
  dlg.OnInitDialog();
  dlg.m_pAgree->setChecked(true);
  const std::string pdf = qttest::OutputDir() + "tide_tables_newport.pdf";
  auto printer = MakePdfPrinter(pdf, QPageSize::A4, QPageLayout::Landscape);
  EXPECT_EQ(dlg.PrintTo(printer.get()), 3);
  printer.reset();
  const char* const headings[3] = {
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) from 10 Mar",
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00)",
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) to 2 Nov"};
  for (int page = 1; page <= 3; ++page) {
    const std::string text =
        Squeeze(pdfcheck::Run(Format("pdftotext -f %d -l %d -layout '", page, page) + pdf + "' -"));
    EXPECT_NE(text.find(headings[page - 1]), std::string::npos) << page << ": " << text;
    // The heading stays clear of the description beside it.
    EXPECT_NE(text.find("TIMES AND HEIGHTS OF HIGH AND LOW WATERS"), std::string::npos) << text;
  }
  std::system(("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + qttest::OutputDir() +
               "tide_tables_newport'")
                  .c_str());
  setenv("TZ", "UTC", 1);
  tzset();
}

// The demo's Newport (USA, UTC-05:00) printed for 2026 on a computer in
// another zone: each page says what to add on its summer days by the port's
// own rules (8 March to 31 October), as on a computer in the port's zone.
class TideTablesPrintZone : public ::testing::TestWithParam<const char*> {};

TEST_P(TideTablesPrintZone, SummerPagesSayWhatToAddWhereverTheComputerIs) {
  setenv("TZ", GetParam(), 1);
  tzset();
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(ZARN_SOURCE_DIR) / "data/demo/Tides";
  for (const auto& entry : fs::directory_iterator(demo))
    fs::copy_file(entry.path(), fs::path(GetTidesDataFolder()) / entry.path().filename());
  CTideEngine engine;
  engine.SetYear(2026);
  int newport = -1;
  for (size_t i = 0; i < engine.GetPorts().size(); ++i)
    if (engine.GetPorts()[i]->m_number == "2660") newport = static_cast<int>(i);
  ASSERT_GE(newport, 0);
  ASSERT_NE(engine.SelectPort(newport), nullptr);
  CTideTablesPrintPreviewDlg dlg(&engine);
  dlg.OnInitDialog();
  dlg.m_pAgree->setChecked(true);
  std::string zoneName = GetParam();
  std::replace(zoneName.begin(), zoneName.end(), '/', '_');
  const std::string pdf = qttest::OutputDir() + "tide_tables_demo_" + zoneName + ".pdf";
  auto printer = MakePdfPrinter(pdf, QPageSize::A4, QPageLayout::Landscape);
  EXPECT_EQ(dlg.PrintTo(printer.get()), 3);
  printer.reset();
  const char* const headings[3] = {
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) from 8 Mar",
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00)",
      "Times: UTC-05:00 (local standard time); add 1 h for summer time (UTC-04:00) to 31 Oct"};
  for (int page = 1; page <= 3; ++page) {
    const std::string text =
        Squeeze(pdfcheck::Run(Format("pdftotext -f %d -l %d -layout '", page, page) + pdf + "' -"));
    EXPECT_NE(text.find("USA \xE2\x80\x94 NEWPORT"), std::string::npos) << text;
    EXPECT_NE(text.find(headings[page - 1]), std::string::npos) << page << ": " << text;
    EXPECT_EQ(text.find("not known"), std::string::npos) << page << ": " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(ComputerZones, TideTablesPrintZone,
                         ::testing::Values("UTC", "Europe/London", "America/New_York"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(TideTablesPrint, PrintOffersAPdfFileAsTheDefaultWithoutAPrinter) {
  if (SystemHasPrinter()) GTEST_SKIP() << "a printer is installed; this is the no-printer case";
  constexpr int kYear = 2024;
  WriteStreamYear(kYear, {Port("0001", "DOVER")});
  CTideEngine engine;
  engine.SetYear(kYear);
  CTideTablesPrintPreviewDlg dlg(&engine);
  dlg.OnInitDialog();
  dlg.m_pAgree->setChecked(true);
  dlg.show();
  std::string current, file;
  bool seen = false;
  qttest::OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    seen = true;
    if (auto* combo = dialog->findChild<QComboBox*>("printers"))
      current = combo->currentText().toStdString();
    if (auto* edit = dialog->findChild<QLineEdit*>("filename")) file = edit->text().toStdString();
    dialog->reject();
  });
  dlg.m_pPrint->click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(current, "Print to File (PDF)");
  EXPECT_EQ(file, DefaultPdfPath("Tide Tables"));
}
