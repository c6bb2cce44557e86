// Charts as a user gets them, in the program: a folio archive downloaded
// into "~/Quorvane Download/" installs from the chart list beside the demo;
// a removable medium wins over the download folder; the first start copies
// the data that comes with the charts and loads its tides and wrecks without
// a restart. The archives are made with the zip program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/demo/DemoData.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/ZARNApp.h"
#include "app/ui/tests/ProgramFrame.h"
#include "app/ui/tests/SplashBoxes.h"
#include "chartframework/ChartLookup.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "controls/ListCtrl.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "georef/ui/ChartListDlg.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/ChartWriter.h"
#include "testsupport/TestEnv.h"
#include "testsupport/TestMedium.h"
#include "testsupport/WreckData.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TideEngine.h"
#include "wrecks/WreckList.h"

namespace fs = std::filesystem;

namespace {

// A folio "M4" in folder: Charts/Folio.CAT and one chart file per number
// (a small chart that opens, as the installation checks).
void MakeFolio(const std::string& folder, const std::vector<std::string>& numbers) {
  fs::create_directories(folder + "Charts");
  CGTIFFChartCatalogue folio(folder + "Charts/Folio.CAT", true);
  folio.SetFolioName("M4");
  for (const std::string& n : numbers) {
    fs::create_directories(folder + "Charts/" + n);
    ASSERT_TRUE(chartwriter::WriteChart(folder + "Charts/" + n + "/" + n + ".GTX",
                                        charttest::MercatorChart(64, 48)));
    CGTIFFChartCatalogueEntry e;
    e.m_number = n;
    e.m_name = "Chart " + n;
    e.m_scale = 25000;
    e.m_editionDate = "01/02/2026";
    e.m_folioDate = "01/04/2026";
    e.m_folioMembership = "M4";
    e.m_vertexes = {{0, 0, -1.25, 0.87}, {99, 0, -1.24, 0.87}, {99, 99, -1.24, 0.86}};
    folio.InsertEntry(e, false);
  }
  ASSERT_TRUE(folio.Write());
}

// Zips what folder holds (its relative paths) into archive with zip(1).
void Zip(const std::string& folder, const std::string& archive, const std::string& what) {
  fs::create_directories(fs::path(archive).parent_path());
  const std::string command =
      "cd '" + folder + "' && zip -qr '" + archive + "' " + what + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The program's frame with its commands, started on a fresh home: the
// installed data folder given, the media roots and the download folder of
// the test.
struct Program {
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  std::string savedData;
  bool hadData = false;

  explicit Program(const std::string& dataDir) {
    const char* d = std::getenv("ZARN_DATA_DIR");
    hadData = d != nullptr;
    savedData = d ? d : "";
    setenv("ZARN_DATA_DIR", dataDir.c_str(), 1);
  }
  ~Program() {
    InstallProgramHooks(nullptr);
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
    if (hadData)
      setenv("ZARN_DATA_DIR", savedData.c_str(), 1);
    else
      unsetenv("ZARN_DATA_DIR");
  }
  // The start-up; the boxes before the splash are answered by the ids.
  int Start(std::vector<std::string>* boxes = nullptr, const std::string& shots = {}) {
    return frametest::StartProgramFrame(tmpl, frame, boxes, shots);
  }
};

std::string DataWithoutDemoTidesAndWrecks() {
  const std::string data = testenv::MakeDir("installed");
  fs::copy(std::string(ZARN_SOURCE_DIR "/data"), data, fs::copy_options::recursive);
  fs::remove_all(data + "demo/Tides");
  fs::remove_all(data + "demo/Wrecks");
  return data;
}

}  // namespace

TEST(ChartMediaInstall, AFolioDownloadedInstallsFromTheChartListBesideTheDemo) {
  testenv::MakeMedium("none");  // one medium, empty
  Program program(std::string(ZARN_SOURCE_DIR "/data"));
  std::vector<std::string> boxes;
  ASSERT_EQ(program.Start(&boxes), 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();  // the demo needs no word
  CGTIFFChartCatalogue* catalogue = g_pChartCatalogue;
  ASSERT_NE(catalogue, nullptr);
  unsigned scale = 0;
  ASSERT_TRUE(catalogue->FindChart(kDemoChartNumber, &scale));
  std::string demoChart;
  ASSERT_EQ(GetCatalogueChartFile(catalogue, kDemoChartNumber, &demoChart), 1);
  const std::string demoBytes = testenv::ReadFileBytes(demoChart);
  const int demoEntries = catalogue->GetEntryCount();

  // The user downloads a folio.
  const std::string folio = testenv::MakeDir("folio");
  ASSERT_NO_FATAL_FAILURE(MakeFolio(folio, {"7001", "7002"}));
  const std::string download = GetSystemDriveRoot() + "Quorvane Download/";
  ASSERT_NO_FATAL_FAILURE(Zip(folio, download + "Folio 7.CHT", "Charts"));
  EXPECT_EQ(FindChartMediaDrive(), GetSystemDriveRoot());

  CChartListDlg dlg(catalogue, program.frame);
  dlg.SetEntries(catalogue->GetEntries());
  ASSERT_TRUE(dlg.OnInitDialog());
  dlg.resize(900, 360);
  dlg.show();
  {
    qttest::CModalAnswers report({IDOK}, "chart-media-download-report");
    dlg.OnInstall();
    ASSERT_EQ(report.texts.size(), 1u);
    EXPECT_NE(report.texts[0].find("Charts installed from " + download), std::string::npos)
        << report.texts[0];
    EXPECT_NE(report.texts[0].find(": 2 charts (Folio 7.CHT)"), std::string::npos)
        << report.texts[0];
  }
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(&dlg, "chart-media-download-installed");
  EXPECT_TRUE(catalogue->FindChart("7001", &scale));
  EXPECT_TRUE(catalogue->FindChart("7002", &scale));
  EXPECT_EQ(catalogue->GetEntryCount(), demoEntries + 2);
  EXPECT_EQ(dlg.GetList()->GetItemCount(), demoEntries + 2);
  EXPECT_EQ(testenv::ReadFileBytes(GetAppDataFolder() + "Charts/7001/7001.GTX"),
            testenv::ReadFileBytes(folio + "Charts/7001/7001.GTX"));
  // The demo is as it was, and still in the catalogue.
  EXPECT_TRUE(catalogue->FindChart(kDemoChartNumber, &scale));
  EXPECT_EQ(testenv::ReadFileBytes(demoChart), demoBytes);
  // The catalogue on disk says the same.
  CGTIFFChartCatalogue onDisk(GetInstalledCataloguePath(), false);
  EXPECT_EQ(onDisk.GetEntryCount(), demoEntries + 2);

  // A download that is no zip archive is refused with its name and reason.
  fs::remove(download + "Folio 7.CHT");
  testenv::WriteFileBytes(download + "Folio 8.CHT", "<html>The page you asked for</html>");
  {
    qttest::CModalAnswers refused({IDOK}, "chart-media-refused");
    dlg.OnInstall();
    ASSERT_EQ(refused.texts.size(), 1u);
    // One sentence: the path, then the reason.
    EXPECT_NE(refused.texts[0].find(download +
                                    "Folio 8.CHT is not a valid chart file: the file is not a zip "
                                    "archive."),
              std::string::npos)
        << refused.texts[0];
  }
  EXPECT_EQ(catalogue->GetEntryCount(), demoEntries + 2);
  dlg.close();
}

TEST(ChartMediaInstall, ARemovableMediumWinsOverTheDownloadFolderAtTheFirstStart) {
  const std::string medium = testenv::MakeMedium("USB STICK");
  const std::string onMedium = testenv::MakeDir("folio-medium");
  const std::string downloaded = testenv::MakeDir("folio-download");
  ASSERT_NO_FATAL_FAILURE(MakeFolio(onMedium, {"7100"}));
  ASSERT_NO_FATAL_FAILURE(MakeFolio(downloaded, {"7200"}));
  ASSERT_NO_FATAL_FAILURE(Zip(onMedium, medium + "Folio.CHT", "Charts"));
  ASSERT_NO_FATAL_FAILURE(
      Zip(downloaded, GetSystemDriveRoot() + "Quorvane Download/Folio.CHT", "Charts"));

  Program program(std::string(ZARN_SOURCE_DIR "/data"));
  std::vector<std::string> boxes;
  ASSERT_EQ(program.Start(&boxes), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Charts installed from " + medium), std::string::npos) << boxes[0];
  unsigned scale = 0;
  EXPECT_TRUE(g_pChartCatalogue->FindChart("7100", &scale));
  EXPECT_FALSE(g_pChartCatalogue->FindChart("7200", &scale));
  EXPECT_TRUE(g_pChartCatalogue->FindChart(kDemoChartNumber, &scale));
}

TEST(ChartMediaInstall, FirstStartCopiesTheDataOfTheMediumAndLoadsItsTidesAndWrecks) {
  int year = 0, doy = 0;
  TimeValueToDayOfYear(GetCurrentTimeValue(), &doy, &year);
  const std::string demoTides = std::string(ZARN_SOURCE_DIR "/data/demo/Tides/");
  if (text::FindFileNoCase(demoTides, Format("Ports%02d.DAT", year % 100)).empty())
    GTEST_SKIP() << "the tide data of the fixture has no year " << year;

  // The medium: a folio, the folder Global, and the tide and wreck archives.
  const std::string medium = testenv::MakeMedium("CHARTS");
  const std::string folio = testenv::MakeDir("folio");
  ASSERT_NO_FATAL_FAILURE(MakeFolio(folio, {"7300"}));
  ASSERT_NO_FATAL_FAILURE(Zip(folio, medium + "Folio.CHT", "Charts"));
  testenv::WriteFileBytes(medium + "Global/Organisations.txt", "publisher list");
  ASSERT_NO_FATAL_FAILURE(Zip(demoTides, medium + "Tide Data.TDZ", "."));
  const std::string wrecks = testenv::MakeDir("wrecks");
  ASSERT_TRUE(wreckdata::MakeDatabaseFile(wrecks + "Jan2026.WRK", 40, 7, 1, 2026));
  ASSERT_NO_FATAL_FAILURE(Zip(wrecks, medium + "Wreck Data.WKZ", "Jan2026.WRK"));

  // The program's data without demo tides or wrecks: what loads comes from
  // the medium.
  Program program(DataWithoutDemoTidesAndWrecks());
  std::vector<std::string> boxes;
  ASSERT_EQ(program.Start(&boxes, "chart-media-first-start"), 1);
  ASSERT_EQ(boxes.size(), 1u);
  for (const char* said : {"Charts installed from", ": 1 chart (Folio.CHT)",
                           "Data copied:", "Global", "Tide Data", "Wreck Data"})
    EXPECT_NE(boxes[0].find(said), std::string::npos) << said << " in " << boxes[0];

  EXPECT_EQ(testenv::ReadFileBytes(GetProgramDataFolder() + "Global/Organisations.txt"),
            "publisher list");
  EXPECT_FALSE(
      text::FindFileNoCase(GetTidesDataFolder(), Format("Ports%02d.DAT", year % 100)).empty());
  EXPECT_TRUE(fs::exists(GetWrecksDataFolder() + "Jan2026.WRK"));
  // Loaded in the same run.
  EXPECT_EQ(program.frame->Model().TideEngine().GetPortCount(), 3);
  EXPECT_EQ(program.frame->Model().Wrecks().GetSize(), 40);
  unsigned scale = 0;
  EXPECT_TRUE(g_pChartCatalogue->FindChart("7300", &scale));
}
