// The chart list in both forms: columns, buttons and sorting, Open and the
// caller's sort column, installing a folio from a medium (package and
// folder), printing to PDF, and an import over the georeferencing fixtures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "chartframework/ui/ChartProgress.h"
#include "controls/ListCtrl.h"
#include "controls/PathDialogs.h"
#include "controls/ProgressBar.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/ClientBase.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextHelpers.h"
#include "georef/ChartLimits.h"
#include "georef/ChartList.h"
#include "georef/GeoRefSession.h"
#include "georef/tests/GeoRefTestSupport.h"
#include "georef/ui/ChartListDlg.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"
#include "platform/qt/SessionEnd.h"
#include "resources/CalvoroClient.h"
#include "testsupport/ChartWriter.h"
#include "testsupport/TestMedium.h"
#include "testsupport/ZipWriter.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

namespace {

// An edition without chart import.
class CNoImportClient : public Quorvane::Calvoro::CCalvoroClient {
 public:
  bool IncludeChartImport() const override { return false; }
};

CGTIFFChartCatalogueEntry Entry(const std::string& number, unsigned scale,
                                const std::string& edition, const std::string& folio) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_name = "Chart " + number;
  e.m_area = "GB";
  e.m_folioDate = "01/04/2019";
  e.m_editionDate = edition;
  e.m_scale = scale;
  e.m_folioMembership = folio;
  e.m_vertexes = {{0, 0, -0.01, 0.87}, {99, 0, 0.01, 0.87}, {99, 99, 0.01, 0.86}};
  return e;
}

std::vector<CGTIFFChartCatalogueEntry> SomeCharts() {
  return {Entry("SC5601", 12500, "01/03/2009", "M1"), Entry("UK", 3500000, "01/01/2008", "M33"),
          Entry("10", 75000, "15/07/2008", "M1"), Entry("SC12", 25000, "01/06/2009", "M16"),
          Entry("2", 150000, "01/12/2007", "M32")};
}

std::vector<std::string> Column(CListCtrl* list, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < list->GetItemCount(); ++r) out.push_back(list->GetItemText(r, col));
  return out;
}

bool Visible(QWidget* dlg, int id) {
  QPushButton* b = dlg->findChild<QPushButton*>(QString::number(id));
  return b && !b->isHidden();
}
bool Enabled(QWidget* dlg, int id) {
  QPushButton* b = dlg->findChild<QPushButton*>(QString::number(id));
  return b && b->isEnabled();
}

}  // namespace

TEST(ChartListDlg, ManagerHasSixColumnsAndSortsByAClickedHeading) {
  const Quorvane::Calvoro::CCalvoroClient client;
  int sortState = -1;  // number, descending
  CChartListDlg dlg(nullptr);
  dlg.SetEntries(SomeCharts());
  dlg.SetSortState(&sortState);
  dlg.SetSelectedNumber("SC12");
  dlg.SetMode(CHART_LIST_MANAGER);
  dlg.SetClient(&client);
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.show();
  CListCtrl* list = dlg.GetList();
  EXPECT_EQ(dlg.windowTitle(), "Chart Manager");
  ASSERT_EQ(list->GetColumnCount(), 6);
  EXPECT_EQ(list->GetColumnHeading(5), "Folio Membership");
  for (int id : {1, 2, 11, 7075, 7093, 7104}) EXPECT_TRUE(Visible(&dlg, id)) << id;
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"UK", "SC5601", "SC12", "10", "2"}));
  EXPECT_EQ(list->GetSortArrowColumn(), 0);
  EXPECT_EQ(list->GetSortArrowDirection(), -1);
  // The preselected chart is the current row.
  EXPECT_EQ(list->GetItemText(dlg.GetCurrentRow(), 0), "SC12");
  EXPECT_EQ(list->GetItemText(0, 4), "Jan 2008");
  EXPECT_EQ(list->GetItemText(0, 5), "Region 1, Tide");

  // The same heading flips the arrow, another starts ascending.
  dlg.OnColumnClick(0);
  EXPECT_EQ(list->GetSortArrowDirection(), 1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"2", "10", "SC12", "SC5601", "UK"}));
  dlg.OnColumnClick(3);
  EXPECT_EQ(dlg.GetSortColumn(), 4);
  EXPECT_EQ(list->GetSortArrowColumn(), 3);
  EXPECT_EQ(list->GetSortArrowDirection(), 1);
  EXPECT_EQ(Column(list, 3),
            (std::vector<std::string>{"1:12500", "1:25000", "1:75000", "1:150000", "1:3500000"}));
  qttest::SaveScreenshot(&dlg, "ChartManagerSortedByScale");

  // Open returns the chosen chart and the sort column; SC12 stayed chosen.
  dlg.OnOK();
  EXPECT_EQ(dlg.GetSelectedNumber(), "SC12");
  EXPECT_EQ(dlg.GetSelectedScale(), 25000u);
  EXPECT_EQ(sortState, 4);
}

TEST(ChartListDlg, ImportOnlyWhenTheEditionIncludesIt) {
  const CNoImportClient client;
  CChartListDlg dlg(nullptr);
  dlg.SetEntries(SomeCharts());
  dlg.SetClient(&client);
  ASSERT_TRUE(dlg.OnInitDialog());
  EXPECT_FALSE(Visible(&dlg, 7093));
  EXPECT_TRUE(Visible(&dlg, 11));
}

TEST(ChartListDlg, SelectionHasThreeColumnsAndStartsByNumberForAStoredFive) {
  int sortState = 5;
  CChartListDlg dlg(nullptr);
  dlg.SetEntries(SomeCharts());
  dlg.SetSortState(&sortState);
  dlg.SetMode(CHART_LIST_SELECTION);
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Chart Selection");
  EXPECT_EQ(dlg.GetList()->GetColumnCount(), 3);
  EXPECT_EQ(dlg.GetSortColumn(), 1);
  for (int id : {1, 2, 7104}) EXPECT_TRUE(Visible(&dlg, id)) << id;
  for (int id : {11, 7075, 7093}) EXPECT_FALSE(Visible(&dlg, id)) << id;
  EXPECT_EQ(Column(dlg.GetList(), 0),
            (std::vector<std::string>{"2", "10", "SC12", "SC5601", "UK"}));
  // The scale column sorts as text here.
  dlg.OnColumnClick(2);
  EXPECT_EQ(Column(dlg.GetList(), 2),
            (std::vector<std::string>{"1:12500", "1:150000", "1:25000", "1:3500000", "1:75000"}));
  qttest::SaveScreenshot(&dlg, "ChartSelection");
  // Cancel leaves the caller's sort column as it was.
  dlg.findChild<QPushButton*>("2")->click();
  EXPECT_EQ(sortState, 5);
}

TEST(ChartListDlg, EmptyListDisablesPrintAndOpen) {
  int sortState = 2;
  CChartListDlg dlg(nullptr);
  dlg.SetSortState(&sortState);
  ASSERT_TRUE(dlg.OnInitDialog());
  EXPECT_EQ(dlg.GetList()->GetItemCount(), 0);
  EXPECT_FALSE(Enabled(&dlg, 7075));
  EXPECT_FALSE(Enabled(&dlg, 1));
  EXPECT_TRUE(Enabled(&dlg, 2));
  qttest::SaveControlTree(&dlg, "ChartManagerEmpty");
  dlg.OnOK();  // nothing chosen: as Cancel
  EXPECT_EQ(dlg.result(), 2);
  EXPECT_EQ(sortState, 2);
}

TEST(ChartListDlg, PrintsEveryEntryInCatalogueOrder) {
  if (georeftest::Run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext missing";
  CChartListDlg dlg(nullptr);
  dlg.SetEntries(SomeCharts());
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.OnColumnClick(3);  // the list's order does not matter
  const std::string pdf = testenv::MakeDir("print") + "charts.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  dlg.OnPrint(&printer);
  const std::string text = georeftest::Run("pdftotext -layout " + georeftest::Quote(pdf) + " -");
  EXPECT_NE(text.find("Chart Listing"), std::string::npos) << text;
  size_t at = text.find("Folio Membership");
  ASSERT_NE(at, std::string::npos) << text;
  for (const CGTIFFChartCatalogueEntry& e : SomeCharts()) {
    // The row's line: the first line below the last row holding its title.
    const size_t title = text.find(e.m_name + " ", at);
    ASSERT_NE(title, std::string::npos) << e.m_name << "\n" << text;
    const size_t begin = text.rfind('\n', title) + 1;
    const std::string line = text.substr(begin, text.find('\n', title) - begin);
    size_t column = 0;
    for (const std::string& cell : ChartListRowTexts(e, CHART_LIST_MANAGER)) {
      const size_t found = line.find(cell, column);
      ASSERT_NE(found, std::string::npos) << cell << " in: " << line;
      column = found + cell.size();  // the columns in their order
    }
    at = begin + line.size();
  }
}

// ---------------------------------------------------------------------------
// Installation from a medium (a folder of the test stands for it).

namespace {

class ChartListInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    medium = testenv::MakeMedium("medium");
    home = testenv::MakeDir("home");
    setenv("HOME", home.c_str(), 1);
    fs::create_directories(GetAppDataFolder() + "Charts");
    fs::create_directories(GetAppDataFolder() + "Charts/0001");
    installed = std::make_unique<CGTIFFChartCatalogue>(GetInstalledCataloguePath(), true);
    installed->InsertEntry(Entry("0001", 50000, "01/01/2018", "M1"), false);
    SetChartMessageFunction([this](const std::string& text, CWnd*) { messages.push_back(text); });
  }
  void TearDown() override { SetChartMessageFunction(nullptr); }

  // A folio ("M4" unless another code is given) of the year in root:
  // Charts/Folio.CAT and the chart files.
  void MakeFolio(const std::string& root, const std::string& folioDate,
                 const std::vector<std::string>& numbers, const std::string& code = "M4") {
    fs::create_directories(root + "Charts");
    CGTIFFChartCatalogue folio(root + "Charts/Folio.CAT", true);
    folio.SetFolioName(code);
    for (const std::string& n : numbers) {
      fs::create_directories(root + "Charts/" + n);
      testenv::WriteFileBytes(root + "Charts/" + n + "/" + n + ".GTX", "chart " + n);
      CGTIFFChartCatalogueEntry e = Entry(n, 25000, "01/02/2019", code);
      e.m_folioDate = folioDate;
      folio.InsertEntry(e, false);
    }
    folio.Write();
  }

  std::unique_ptr<CChartListDlg> Dialog() {
    auto dlg = std::make_unique<CChartListDlg>(installed.get());
    dlg->SetEntries(installed->GetEntries());
    dlg->SetSelectedNumber("0001");
    EXPECT_TRUE(dlg->OnInitDialog());
    dlg->show();
    return dlg;
  }

  std::string medium, home;
  std::unique_ptr<CGTIFFChartCatalogue> installed;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(ChartListInstall, FolioFolderOnTheMediumInstallsAndTheListIsRefilled) {
  MakeFolio(medium, "01/04/2019", {"2000", "0500"});
  auto dlg = Dialog();
  dlg->OnColumnClick(0);  // descending: 0001 is the last row
  ASSERT_EQ(dlg->GetList()->GetItemText(dlg->GetCurrentRow(), 0), "0001");
  {
    // The user is told what was installed.
    qttest::CModalAnswers report({IDOK});
    dlg->OnInstall();
    ASSERT_EQ(report.texts.size(), 1u);
    EXPECT_NE(report.texts[0].find("Charts installed from " + medium), std::string::npos)
        << report.texts[0];
    EXPECT_NE(report.texts[0].find(": 2 charts (Charts/Folio.CAT)"), std::string::npos)
        << report.texts[0];
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(installed->GetEntryCount(), 3);
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Charts/2000/2000.GTX"), "chart 2000");
  ASSERT_EQ(dlg->GetList()->GetItemCount(), 3);
  EXPECT_EQ(Column(dlg->GetList(), 0), (std::vector<std::string>{"2000", "0500", "0001"}));
  // The same chart stays chosen, not the entry of the old position.
  EXPECT_EQ(dlg->GetList()->GetItemText(dlg->GetCurrentRow(), 0), "0001");

  // Again: the same date is asked about; No installs nothing.
  testenv::WriteFileBytes(medium + "Charts/2000/2000.GTX", "chart 2000 again");
  {
    qttest::CModalAnswers answers({7});
    dlg->OnInstall();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Folio is the same date"), std::string::npos);
  }
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Charts/2000/2000.GTX"), "chart 2000");
  // Yes installs it.
  qttest::CModalAnswers yes({6, IDOK});
  dlg->OnInstall();
  EXPECT_EQ(yes.texts.size(), 2u);
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Charts/2000/2000.GTX"),
            "chart 2000 again");
}

TEST_F(ChartListInstall, PackageOnTheMediumInstallsAndAnOlderFolioIsAskedAbout) {
  const std::string folio = testenv::MakeDir("folio");
  MakeFolio(folio, "01/04/2019", {"3000"});
  std::vector<testzip::Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(folio))
    if (e.is_regular_file())
      entries.push_back(
          {fs::relative(e.path(), folio).string(), testenv::ReadFileBytes(e.path().string())});
  std::sort(entries.begin(), entries.end(),
            [](const testzip::Entry& a, const testzip::Entry& b) { return a.name < b.name; });
  ASSERT_TRUE(testzip::WriteZip(medium + "FOLIO4.CHT", entries));
  auto dlg = Dialog();
  {
    qttest::CModalAnswers report({IDOK});
    dlg->OnInstall();
    ASSERT_EQ(report.texts.size(), 1u);
    EXPECT_NE(report.texts[0].find(": 1 chart (FOLIO4.CHT)"), std::string::npos) << report.texts[0];
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(installed->GetEntryCount(), 2);
  EXPECT_EQ(Column(dlg->GetList(), 0), (std::vector<std::string>{"0001", "3000"}));
  for (const auto& e :
       fs::directory_iterator(GetChartExtractionParent()))  // nothing unpacked is left
    EXPECT_NE(e.path().filename().string().rfind("Extract", 0), 0u) << e.path();

  // An older folio on the medium: asked about, No stops.
  fs::remove(medium + "FOLIO4.CHT");
  MakeFolio(medium, "01/04/2017", {"4000"});
  qttest::CModalAnswers answers({7});
  dlg->OnInstall();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("is older than one on PC"), std::string::npos);
  EXPECT_EQ(installed->GetEntryCount(), 2);
}

// The download folder's archives, made with the zip program, each folio on
// its own: a folio that is not newer than the installed one is asked about
// by name, and No passes over that folio alone.
TEST_F(ChartListInstall, EachFolioOfTheDownloadFolderIsAskedAboutOnItsOwn) {
  const std::string download = GetChartDownloadFolder();
  fs::create_directories(download);
  auto zip = [&](const std::string& folder, const std::string& archive) {
    int status = -1;
    georeftest::Run("cd " + georeftest::Quote(folder) + " && zip -qr " +
                        georeftest::Quote(download + archive) + " Charts 2>&1",
                    &status);
    ASSERT_EQ(status, 0) << archive;
  };
  const std::string region3 = testenv::MakeDir("region3"), region4 = testenv::MakeDir("region4");
  MakeFolio(region3, "01/04/2019", {"3001"}, "M4");
  MakeFolio(region4, "01/04/2019", {"4001"}, "M8");
  ASSERT_NO_FATAL_FAILURE(zip(region3, "A.CHT"));
  ASSERT_NO_FATAL_FAILURE(zip(region4, "B.CHT"));
  auto dlg = Dialog();
  QPushButton* install = dlg->findChild<QPushButton*>("11");
  ASSERT_TRUE(install);
  {
    // New folios: no question, one report.
    qttest::CModalAnswers report({IDOK});
    install->click();
    ASSERT_EQ(report.texts.size(), 1u);
    EXPECT_NE(report.texts[0].find("Region 3: 1 chart (A.CHT)"), std::string::npos)
        << report.texts[0];
    EXPECT_NE(report.texts[0].find("Region 4: 1 chart (B.CHT)"), std::string::npos)
        << report.texts[0];
  }
  EXPECT_EQ(installed->GetEntryCount(), 3);

  // Both again: No to Region 3 passes over it alone, Yes copies Region 4
  // alone.
  const std::string charts = GetAppDataFolder() + "Charts/";
  testenv::WriteFileBytes(charts + "3001/3001.GTX", "3001 as the user left it");
  testenv::WriteFileBytes(charts + "4001/4001.GTX", "4001 as the user left it");
  {
    qttest::CModalAnswers answers({IDNO, IDYES, IDOK}, "ChartListInstallPerFolio");
    install->click();
    ASSERT_EQ(answers.texts.size(), 3u);
    for (const auto& [text, folio] : {std::pair{answers.texts[0], "Region 3 (A.CHT)"},
                                      std::pair{answers.texts[1], "Region 4 (B.CHT)"}}) {
      EXPECT_NE(text.find(folio), std::string::npos) << text;
      EXPECT_NE(text.find("Folio is the same date as the one on PC"), std::string::npos) << text;
    }
    EXPECT_NE(answers.texts[2].find("Region 4: 1 chart (B.CHT)"), std::string::npos)
        << answers.texts[2];
    EXPECT_EQ(answers.texts[2].find("Region 3"), std::string::npos) << answers.texts[2];
  }
  EXPECT_EQ(testenv::ReadFileBytes(charts + "3001/3001.GTX"), "3001 as the user left it");
  EXPECT_EQ(testenv::ReadFileBytes(charts + "4001/4001.GTX"), "chart 4001");

  // Another archive of Region 3's edition with a new chart, and a later
  // edition of Region 4 in the same year, install without a question while
  // the archives installed before are asked about (No to both).
  const std::string more3 = testenv::MakeDir("more3"), later4 = testenv::MakeDir("later4");
  MakeFolio(more3, "01/04/2019", {"3001", "3002"}, "M4");
  MakeFolio(later4, "01/10/2019", {"4001"}, "M8");
  testenv::WriteFileBytes(later4 + "Charts/4001/4001.GTX", "4001 of October");
  ASSERT_NO_FATAL_FAILURE(zip(more3, "C.CHT"));
  ASSERT_NO_FATAL_FAILURE(zip(later4, "D.CHT"));
  {
    qttest::CModalAnswers answers({IDNO, IDNO, IDOK});
    install->click();
    ASSERT_EQ(answers.texts.size(), 3u);
    EXPECT_NE(answers.texts[0].find("Region 3 (A.CHT)"), std::string::npos) << answers.texts[0];
    EXPECT_NE(answers.texts[1].find("Region 4 (B.CHT)"), std::string::npos) << answers.texts[1];
    EXPECT_NE(answers.texts[2].find("Region 3: 2 charts (C.CHT)"), std::string::npos)
        << answers.texts[2];
    EXPECT_NE(answers.texts[2].find("Region 4: 1 chart (D.CHT)"), std::string::npos)
        << answers.texts[2];
  }
  EXPECT_EQ(testenv::ReadFileBytes(charts + "4001/4001.GTX"), "4001 of October");
  EXPECT_EQ(Column(dlg->GetList(), 0), (std::vector<std::string>{"0001", "3001", "3002", "4001"}));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

namespace {

// Every file below a folder with its content ("/" marks a folder).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(e.path(), folder).string();
    out[rel] = e.is_directory() ? "/" : testenv::ReadFileBytes(e.path().string());
  }
  return out;
}

// The program's message pump while a progress window waits; onPump runs
// after each turn of it.
std::function<void()> g_onPump;
bool Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (g_onPump) g_onPump();
  return true;
}

// Clicks the Cancel of window's progress window with the mouse the first
// time a turn of the pump finds it; clicked says it did.
void CancelAtFirstSight(ChartProgressFunction window, bool* clicked) {
  *clicked = false;
  g_onPump = [window, clicked] {
    CModelessProgressBar* bar = GetChartProgressBar(window);
    if (*clicked || !bar) return;
    *clicked = true;
    qttest::ClickWithMouse(bar->GetCancelButton());
  };
}

// The installation's window once it shows the second chart (position 1).
CModelessProgressBar* InstallWindowAtSecondChart() {
  CModelessProgressBar* bar = GetChartProgressBar(&ChartInstallProgress);
  return bar && !bar->IsCancelled() && bar->GetPos() == 1.0 ? bar : nullptr;
}

}  // namespace

// The Cancel button of the installation's window, pressed at its second
// chart: nothing is installed (charts, catalogue, corrections as they were),
// and the user is told it was cancelled, not that it failed or succeeded.
TEST_F(ChartListInstall, CancelUndoesTheInstallationAndSaysSo) {
  MakeFolio(medium, "01/04/2019", {"2000", "0500", "0700"});
  testenv::WriteFileBytes(medium + "Corrections/2000.CRN", "correction");
  auto dlg = Dialog();
  const auto before = Snapshot(GetAppDataFolder());
  SetMessagePumpFunction(&Pump);
  bool clicked = false;
  g_onPump = [&] {
    if (clicked) return;
    if (CModelessProgressBar* bar = InstallWindowAtSecondChart()) {
      clicked = true;
      ASSERT_TRUE(bar->GetCancelButton() && bar->GetCancelButton()->isVisible());
      qttest::ClickWithMouse(bar->GetCancelButton());
    }
  };
  qttest::CModalAnswers report({IDOK});
  dlg->OnInstall();
  g_onPump = nullptr;
  SetMessagePumpFunction(nullptr);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(GetChartProgressBar(&ChartInstallProgress), nullptr);
  EXPECT_EQ(CSessionEndTask::Running(), 0);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(report.texts.size(), 1u);
  EXPECT_NE(report.texts[0].find("The installation was cancelled: " + FolioNameOfCode("M4") +
                                 " (Charts/Folio.CAT) was not installed"),
            std::string::npos)
      << report.texts[0];
  EXPECT_EQ(report.texts[0].find("Charts installed"), std::string::npos) << report.texts[0];
  EXPECT_EQ(Snapshot(GetAppDataFolder()), before);
  EXPECT_EQ(installed->GetEntryCount(), 1);
  EXPECT_EQ(Column(dlg->GetList(), 0), std::vector<std::string>{"0001"});
}

// The session ends during the installation (SIGTERM, as at a logout): the
// installation is cancelled and undone, and the close runs from the main
// loop only once the installation has returned.
TEST_F(ChartListInstall, TheSessionsEndCancelsTheInstallationBeforeTheClose) {
  MakeFolio(medium, "01/04/2019", {"2000", "0500", "0700"});
  auto dlg = Dialog();
  const auto before = Snapshot(GetAppDataFolder());
  const int ends[] = {SIGTERM, SIGHUP, SIGINT};
  struct sigaction kept[3];
  for (int i = 0; i < 3; ++i) ::sigaction(ends[i], nullptr, &kept[i]);
  std::vector<std::string> order;
  {
    QEventLoop main;  // stands for the program's main loop
    CSessionEndNotifier* self = nullptr;
    CSessionEndNotifier notifier([&](int) {
      order.push_back("session end");
      self->CloseWhenUnwound([&] {
        order.push_back("close, tasks running: " + std::to_string(CSessionEndTask::Running()));
        main.quit();
      });
    });
    self = &notifier;
    ASSERT_TRUE(notifier.IsInstalled());
    notifier.SetReady();
    SetMessagePumpFunction(&Pump);
    bool raised = false;
    g_onPump = [&] {
      if (!raised && InstallWindowAtSecondChart()) {
        raised = true;
        ::raise(SIGTERM);
      }
    };
    QTimer::singleShot(0, [&] {
      dlg->OnInstall();
      order.push_back("install returned");
    });
    QTimer::singleShot(60000, &main, [&] { main.quit(); });  // a bound on a hang, not a wait
    main.exec();
    g_onPump = nullptr;
    SetMessagePumpFunction(nullptr);
  }
  {
    CSessionEndNotifier fresh(nullptr);  // the process is no longer ending
  }
  for (int i = 0; i < 3; ++i) ::sigaction(ends[i], &kept[i], nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"session end", "install returned",
                                             "close, tasks running: 0"}));
  EXPECT_EQ(GetChartProgressBar(&ChartInstallProgress), nullptr);
  EXPECT_EQ(Snapshot(GetAppDataFolder()), before);
  EXPECT_EQ(installed->GetEntryCount(), 1);
}

TEST_F(ChartListInstall, NoMediumAsksForItThenSaysNoChartsFound) {
  auto dlg = Dialog();
  qttest::CModalAnswers answers({1, 1});
  dlg->OnInstall();
  const std::vector<std::string>& texts = answers.texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("USB flash drive"), std::string::npos);
  EXPECT_NE(texts[1].find("No Chart Files Found"), std::string::npos);
  EXPECT_EQ(installed->GetEntryCount(), 1);
}

// ---------------------------------------------------------------------------
// Import over the georeferencing fixtures (as georef/tests make them).

namespace {

using georeftest::ImportTree;
using georeftest::LimitsLine;
using georeftest::SourceChart;

// Two source charts with their workbooks and limits; the session "Test" in
// its own folder.
ImportTree MakeImportTree() {
  ImportTree t = georeftest::MakeImportTree();
  EXPECT_TRUE(chartwriter::WriteChart(t.charts + "0002.TIF", SourceChart(0.5, 51.5, 1.5, 50.5, 1)));
  EXPECT_TRUE(
      chartwriter::WriteChart(t.charts + "1234.tif", SourceChart(-5.0, 58.0, -3.0, 57.0, 5)));
  georeftest::WriteImportTables(t, R"({"sheets":[
  {"name":"Charts & titles","rows":[
    ["prefix","number","suffix","datum","title","second","scale","panel_count","depth"],
    ["---",2,"-","WGS84","Dover Strait","",75000,0,1],
    ["---",1234,"-","WGS84","Minch","",50000,0,1]]},
  {"name":"Edition date & latest NM","rows":[
    ["prefix","number","suffix","edition","latest"],
    ["---",2,"-",{"date":"2008-07-15"},0]]},
  {"name":"Panels","rows":[
    ["prefix","number","suffix","panel_num","title","scale","c7","c8"]]}]})",
                                LimitsLine("0002", 0, 75000, 51.5, 50.5, 1.5, 0.5) +
                                    LimitsLine("1234", 0, 50000, 58.0, 57.0, -3.0, -5.0));
  return t;
}

class ChartListImport : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPathDialogHook(nullptr);
    FreeGeoRefSession(false);
  }
  CSettingsStore m_store;
};

}  // namespace

TEST_F(ChartListImport, PublishesTheFoliosRemovesTheStagesAndRefillsTheList) {
  if (georeftest::Run("/usr/bin/python3 -c 'import xlwt' 2>&1; echo $?").find('0') != 0)
    GTEST_SKIP() << "python3-xlwt is not installed";
  const ImportTree t = MakeImportTree();
  std::vector<std::string> prompts;
  SetPathDialogHook([&](const std::string& title, bool, const std::string& start) {
    prompts.push_back(title + " | " + start);
    return prompts.size() == 1 ? t.tables : t.charts;
  });
  fs::create_directories(GetAppDataFolder() + "Charts/0001");
  CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
  installed.InsertEntry(Entry("0001", 50000, "01/01/2018", "M1"), false);
  const Quorvane::Calvoro::CCalvoroClient client;
  CChartListDlg dlg(&installed);
  dlg.SetClient(&client);
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.show();
  // Asked for each published folio: Yes for the first, No for the second;
  // then told what was installed.
  qttest::CModalAnswers answers({IDYES, IDNO, IDOK}, "ChartListImportHandOver");
  dlg.findChild<QPushButton*>("7093")->click();

  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].find(" | ")), "Select source of meta-data files.");
  EXPECT_EQ(prompts[1].substr(0, prompts[1].find(" | ")), "Select source of original chart files.");
  EXPECT_NE(prompts[0].find(" | " + folders::HomeFolder()), std::string::npos) << prompts[0];
  // The published folios with their catalogues stay; the stages are gone.
  const std::string published = t.folder + "Published/";
  for (const char* folio : {"R1", "TIDE"}) {
    CGTIFFChartCatalogue catalogue(published + folio + "/Charts/Folio.CAT", false);
    EXPECT_TRUE(catalogue.IsCRCValid()) << folio;
    EXPECT_GE(catalogue.GetEntryCount(), 1) << folio;
  }
  EXPECT_TRUE(fs::exists(published + "R1/Charts/0002/0002.GTX"));
  for (const char* stage : {"Originals", "Working", "Committed"})
    EXPECT_FALSE(fs::exists(t.folder + stage)) << stage;
  // The first folio was installed, the second left where it was published.
  ASSERT_EQ(answers.texts.size(), 3u);
  EXPECT_NE(answers.texts[0].find("Do you want to install them into the chart catalogue ?"),
            std::string::npos)
      << answers.texts[0];
  EXPECT_NE(answers.texts[2].find("Installed: "), std::string::npos) << answers.texts[2];
  EXPECT_NE(answers.texts[2].find("Not installed: "), std::string::npos) << answers.texts[2];
  EXPECT_NE(answers.texts[2].find(published), std::string::npos) << answers.texts[2];
  EXPECT_TRUE(fs::exists(GetAppDataFolder() + "Charts/0002/0002.GTX"));
  // The list is the installed catalogue's again, with the installed folio.
  EXPECT_EQ(Column(dlg.GetList(), 0), (std::vector<std::string>{"0001", "0002", "1234"}));
}

TEST_F(ChartListImport, ACancelledPromptEndsTheImport) {
  const ImportTree t = MakeImportTree();
  int prompts = 0;
  SetPathDialogHook([&](const std::string&, bool, const std::string&) {
    ++prompts;
    return std::string();
  });
  CChartListDlg dlg(nullptr);
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.OnImport();
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(fs::exists(t.folder + "Chart Transformations.dat"));
  EXPECT_FALSE(fs::exists(t.folder + "Published"));
}

// A copy or a transformation cancelled by its window's Cancel button ends
// the import after the chart in hand, saying how many of how many were
// done; nothing is offered for installation.
TEST_F(ChartListImport, ACancelledStepEndsTheImportWithHowFarItGot) {
  if (georeftest::Run("/usr/bin/python3 -c 'import xlwt' 2>&1; echo $?").find('0') != 0)
    GTEST_SKIP() << "python3-xlwt is not installed";
  const struct {
    const char* step;
    ChartProgressFunction window;
    bool published;
    std::string said;
  } cases[] = {
      {"copy", &ChartCopyProgress, false,
       "Copying charts was cancelled: 1 of 2 charts were copied; no chart was transformed."},
      {"transform", &TransformProgress, true,
       "Transforming charts was cancelled: 1 of 2 charts were transformed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const ImportTree t = MakeImportTree();
    SetPathDialogHook([&, n = 0](const std::string&, bool, const std::string&) mutable {
      return ++n == 1 ? t.tables : t.charts;
    });
    fs::create_directories(GetAppDataFolder() + "Charts");
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    const int entriesBefore = installed.GetEntryCount();
    const Quorvane::Calvoro::CCalvoroClient client;
    CChartListDlg dlg(&installed);
    dlg.SetClient(&client);
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.show();
    bool clicked = false;
    CancelAtFirstSight(c.window, &clicked);
    SetMessagePumpFunction(&Pump);
    qttest::CModalAnswers answers({IDOK});
    dlg.findChild<QPushButton*>("7093")->click();
    g_onPump = nullptr;
    SetMessagePumpFunction(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(GetChartProgressBar(c.window), nullptr);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find(c.said), std::string::npos) << answers.texts[0];
    const std::string published = t.folder + "Published/";
    if (c.published) {
      EXPECT_NE(answers.texts[0].find("The published charts are in " + published),
                std::string::npos)
          << answers.texts[0];
      EXPECT_TRUE(fs::exists(published + "R1/Charts/0002/0002.GTX"));
    }
    EXPECT_FALSE(fs::exists(published + "R1/Charts/1234"));
    EXPECT_EQ(installed.GetEntryCount(), entriesBefore);
    FreeGeoRefSession(false);
    SetPathDialogHook(nullptr);
  }
}

// The installation of a published folio cancelled by its window's Cancel:
// that folio is not installed, the folios after it are not asked about, and
// the user is told so.
TEST_F(ChartListImport, ACancelledHandOverInstallsNothingMore) {
  if (georeftest::Run("/usr/bin/python3 -c 'import xlwt' 2>&1; echo $?").find('0') != 0)
    GTEST_SKIP() << "python3-xlwt is not installed";
  const ImportTree t = MakeImportTree();
  SetPathDialogHook([&, n = 0](const std::string&, bool, const std::string&) mutable {
    return ++n == 1 ? t.tables : t.charts;
  });
  fs::create_directories(GetAppDataFolder() + "Charts");
  CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
  const auto before = Snapshot(GetAppDataFolder() + "Charts");
  const Quorvane::Calvoro::CCalvoroClient client;
  CChartListDlg dlg(&installed);
  dlg.SetClient(&client);
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.show();
  bool clicked = false;
  CancelAtFirstSight(&ChartInstallProgress, &clicked);
  SetMessagePumpFunction(&Pump);
  // Yes to the first folio; then only the summary.
  qttest::CModalAnswers answers({IDYES, IDOK});
  dlg.findChild<QPushButton*>("7093")->click();
  g_onPump = nullptr;
  SetMessagePumpFunction(nullptr);
  EXPECT_TRUE(clicked);
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_NE(answers.texts[1].find("The installation of folio "), std::string::npos)
      << answers.texts[1];
  EXPECT_NE(
      answers.texts[1].find(" was cancelled; the installed charts are as they were before it."),
      std::string::npos)
      << answers.texts[1];
  EXPECT_EQ(answers.texts[1].find("Installed: "), std::string::npos) << answers.texts[1];
  EXPECT_NE(answers.texts[1].find("Not installed: "), std::string::npos) << answers.texts[1];
  EXPECT_EQ(installed.GetEntryCount(), 0);
  EXPECT_EQ(Snapshot(GetAppDataFolder() + "Charts"), before);
}

// The limits table's lines that could not be read are named in the window
// that runs the import, with their line numbers and columns; a table read
// whole leaves nothing to say.
TEST(ChartListDlg, LeftOutLimitsLinesAreNamedInTheImportWindow) {
  const std::string folder = testenv::MakeDir("limits");
  const std::string good = LimitsLine("0002", 0, 75000, 51.5, 50.5, 1.5, 0.5);
  std::string bad = LimitsLine("1234", 0, 50000, 58.0, 57.0, -3.0, -5.0);
  bad.replace(12, 10, "     2OOOO");  // the scale columns with letters O for zeros
  testenv::WriteFileBytes(folder + "chart_limits.dat", good + bad);
  SetChartLimitsFile(folder + "chart_limits.dat");
  LoadChartLimits();
  CChartListDlg dlg(nullptr);
  {
    qttest::CModalAnswers answers({IDOK}, "chart_limits_left_out");
    dlg.ReportLeftOutLimitsLines();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("chart_limits.dat: 1 line was left out"), std::string::npos)
        << answers.texts[0];
    // The box's text as the answers record it (quotes escaped).
    EXPECT_NE(answers.texts[0].find("Line 2: the scale \\\"2OOOO\\\" is not a whole number"),
              std::string::npos)
        << answers.texts[0];
  }
  testenv::WriteFileBytes(folder + "chart_limits.dat", good);
  LoadChartLimits();
  {
    qttest::CModalAnswers answers({IDOK});
    dlg.ReportLeftOutLimitsLines();
    EXPECT_TRUE(answers.texts.empty());
  }
  SetChartLimitsFile("");
}
