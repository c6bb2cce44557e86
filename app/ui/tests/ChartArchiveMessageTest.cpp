// The chart installation's messages in the program: a chart archive that is
// refused at the first start shows its name and the reason in an error box; the chart
// corrections folder is the program's own.
#include <gtest/gtest.h>

#include <QDialog>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/StartupGlobals.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCorrectionFile.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/ZipWriter.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

TEST(ChartArchiveMessage, ARefusedArchiveInTheDownloadFolderShowsAnErrorBox) {
  // The program's own data, and in the download folder an archive that
  // holds its catalogue twice; no removable medium.
  const std::string medium = testenv::MakeDir("medium");
  fs::copy(std::string(ZARN_SOURCE_DIR) + "/data", medium, fs::copy_options::recursive);
  const std::string broken = GetSystemDriveRoot() + "Quorvane Download/Broken.CHT";
  fs::create_directories(GetSystemDriveRoot() + "Quorvane Download");
  ASSERT_TRUE(
      testzip::WriteZip(broken, {{"Charts/Folio.CAT", "first"}, {"Charts/Folio.CAT", "second"}}));
  setenv("ZARN_MEDIA_ROOTS", testenv::MakeDir("media").c_str(), 1);
  const char* saved = std::getenv("ZARN_DATA_DIR");
  const std::string savedDir = saved ? saved : "";
  setenv("ZARN_DATA_DIR", medium.c_str(), 1);

  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);  // never ask to connect
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();

  // The box comes first; then the splash is clicked away and the terms accepted.
  std::string box;
  qttest::OnNextModal([&](QWidget* first) {
    box = qttest::DumpControlTree(first);
    qttest::SaveScreenshot(first, "zarn-refused-archive");
    qttest::OnNextModal([&](QWidget* splash) {
      qttest::OnNextModal([&](QWidget* terms) { static_cast<QDialog*>(terms)->accept(); });
      splash->close();
    });
    first->close();
  });
  EXPECT_EQ(frame->StartUp(), 1);
  // One sentence: the path, then the reason.
  EXPECT_NE(box.find(broken + " is not a valid chart file: the archive holds the entry "
                              "\\\"Charts/Folio.CAT\\\" more than once."),
            std::string::npos)
      << box;
  // Chart corrections are the program's own data, not a folder of the
  // working folder.
  EXPECT_EQ(GetChartCorrectionsFolder(), GetAppDataFolder() + "Corrections");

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
