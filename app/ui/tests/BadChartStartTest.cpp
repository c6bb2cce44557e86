// A chart that cannot be opened never stops the program: a start whose
// installed demo chart was spoilt after it was installed names the file and
// its reason once, goes on without the chart and shows the main window.
#include <gtest/gtest.h>

#include <QDialog>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/WindowLayout.h"
#include "app/demo/DemoData.h"
#include "app/startup/ui/StartupWindows.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Answers every window the start shows: the splash is closed, the terms
// accepted, any other box kept (its control tree) and closed.
void AnswerStartWindows(std::vector<std::string>* boxes) {
  qttest::OnNextModal([boxes](QWidget* w) {
    AnswerStartWindows(boxes);
    if (dynamic_cast<CDisclaimerDlg*>(w)) {
      static_cast<QDialog*>(w)->accept();
      return;
    }
    if (!dynamic_cast<CSplashDlg*>(w)) {
      boxes->push_back(qttest::DumpControlTree(w));
      qttest::SaveScreenshot(w, "zarn-unreadable-chart-" + std::to_string(boxes->size()));
    }
    w->close();
  });
}

}  // namespace

TEST(BadChartStart, AnUnreadableDemoChartIsNamedOnceAndTheMainWindowShows) {
  // The demo folio installed as a first start installs it (the installation
  // checks every chart, so a spoilt chart never gets in), then the installed
  // chart's file spoilt (a file that is no TIFF file at all).
  const std::string medium = testenv::MakeDir("medium-bad-chart");
  fs::copy(std::string(ZARN_SOURCE_DIR "/data"), medium, fs::copy_options::recursive);
  const char* saved = std::getenv("ZARN_DATA_DIR");
  const std::string savedDir = saved ? saved : "";
  setenv("ZARN_DATA_DIR", medium.c_str(), 1);
  CreateFolderPath(GetAppDataFolder() + "Charts/");
  {
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    ASSERT_EQ(installed.InstallFolio(medium, FindMediaCatalogues(medium).front(), kDemoFolioName,
                                     nullptr, nullptr),
              1);
  }
  const std::string chartFile = GetAppDataFolder() + "Charts/9001/9001.GTX";
  ASSERT_TRUE(fs::exists(chartFile));
  std::ofstream(chartFile, std::ios::binary | std::ios::trunc) << "This is no chart at all.\n";

  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);  // never ask to connect
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();

  std::vector<std::string> boxes;
  AnswerStartWindows(&boxes);
  const int result = frame->StartUp();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::CancelPendingModalActions();

  // The start goes on: the main window shows, without a chart window for
  // the chart that cannot be opened.
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(frame->isVisible());
  for (CZARNDoc* doc : frame->GetChartDocuments()) EXPECT_FALSE(doc->IsValidChartLoaded());
  // One message names the chart, its file and what is wrong with it.
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& box = boxes.front();
  EXPECT_NE(box.find("9001"), std::string::npos) << box;
  EXPECT_NE(box.find("Charts/9001/9001.GTX"), std::string::npos) << box;
  EXPECT_NE(box.find("cannot be read as a TIFF file"), std::string::npos) << box;
  EXPECT_EQ(box.find("enough memory"), std::string::npos) << box;
  qttest::SaveScreenshot(frame, "zarn-started-without-bad-chart");

  InstallProgramHooks(nullptr);
  tmpl->CloseAllDocuments();
  delete frame;
  tmpl.reset();
  InstallBrandingResources(nullptr);
  FreeStartupGlobals();
  if (saved)
    setenv("ZARN_DATA_DIR", savedDir.c_str(), 1);
  else
    unsetenv("ZARN_DATA_DIR");
}

TEST(BadChartStart, TheChartsOneStartCannotOpenComeInOneReport) {
  // The demo folio installed, then three more charts of it under their own
  // numbers, each spoilt after it was installed: cut short (its directory
  // lost), no TIFF file at all, and gone. The last run's windows showed all four.
  const std::string medium = testenv::MakeDir("medium-bad-charts");
  fs::copy(std::string(ZARN_SOURCE_DIR "/data"), medium, fs::copy_options::recursive);
  const char* saved = std::getenv("ZARN_DATA_DIR");
  const std::string savedDir = saved ? saved : "";
  setenv("ZARN_DATA_DIR", medium.c_str(), 1);
  const std::string charts = GetAppDataFolder() + "Charts/";
  CreateFolderPath(charts);
  tagWindowLayout layout;
  {
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    ASSERT_EQ(installed.InstallFolio(medium, FindMediaCatalogues(medium).front(), kDemoFolioName,
                                     nullptr, nullptr),
              1);
    CGTIFFChartCatalogueEntry entry = installed.GetEntries().front();
    const std::string good = charts + "9001/9001.GTX";
    const auto size = fs::file_size(good);
    for (const char* number : {"9002", "9003", "9004"}) {
      entry.m_number = number;
      fs::create_directories(charts + number);
      ASSERT_TRUE(installed.InsertEntry(entry, false));
      const std::string file = charts + number + "/" + number + ".GTX";
      fs::copy_file(good, file);
      if (std::string(number) == "9002") fs::resize_file(file, size / 2);
      if (std::string(number) == "9003")
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "This is no chart at all.\n";
      if (std::string(number) == "9004") fs::remove(file);
    }
    for (const char* number : {"9001", "9002", "9003", "9004"}) {
      tagWindowLayoutRecord record;
      record.chartNumber = number;
      layout.records.push_back(record);
    }
  }
  ASSERT_EQ(WriteWindowLayout(GetWindowLayoutPath().c_str(), layout), 1);

  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);  // never ask to connect
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();

  std::vector<std::string> boxes;
  AnswerStartWindows(&boxes);
  EXPECT_EQ(frame->StartUp(), 1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::CancelPendingModalActions();

  // The good chart opens; the three others are named, each with its reason
  // and its name in the first line of its part, in one box.
  int loaded = 0;
  for (CZARNDoc* doc : frame->GetChartDocuments()) loaded += doc->IsValidChartLoaded();
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& box = boxes.front();
  EXPECT_NE(box.find("3 charts could not be opened"), std::string::npos) << box;
  // (The control tree writes a quotation mark as \".)
  for (const char* number : {"9002", "9003", "9004"}) {
    EXPECT_NE(box.find(std::string("Chart - \\\"") + number +
                       "\\\" cannot be opened: it is not a valid chart file.\\n\\\"" + charts +
                       number + "/" + number + ".GTX\\\" cannot be read as a TIFF file: "),
              std::string::npos)
        << box;
  }
  // The system's own words, in the user's language.
  EXPECT_NE(box.find(std::string("Charts/9004/9004.GTX: ") + std::strerror(ENOENT)),
            std::string::npos)
      << box;
  EXPECT_EQ(box.find("9001"), std::string::npos) << box;

  InstallProgramHooks(nullptr);
  tmpl->CloseAllDocuments();
  delete frame;
  tmpl.reset();
  InstallBrandingResources(nullptr);
  FreeStartupGlobals();
  if (saved)
    setenv("ZARN_DATA_DIR", savedDir.c_str(), 1);
  else
    unsetenv("ZARN_DATA_DIR");
}
