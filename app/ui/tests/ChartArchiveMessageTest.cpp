// The chart installation's messages in the program: the chart archives
// refused at a start are named, each with its reason, in one report after
// the terms; the chart corrections folder is the program's own.
#include <gtest/gtest.h>

#include <QDialog>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCorrectionFile.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/ZipWriter.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

// Thirteen archives in the download folder that cannot be installed, of
// every kind of fault: the start shows no box for them before the terms,
// and one report after the terms names each archive with its reason in
// words.
TEST(ChartArchiveMessage, RefusedArchivesAtAStartGiveOneReportAfterTheTerms) {
  // The program's own data, no removable medium.
  const std::string medium = testenv::MakeDir("medium");
  fs::copy(std::string(ZARN_SOURCE_DIR "/data"), medium, fs::copy_options::recursive);
  const std::string download = GetSystemDriveRoot() + "Quorvane Download/";
  fs::create_directories(download);
  // A real archive cut short, made by zip(1).
  const std::string source = testenv::MakeDir("cut");
  testenv::WriteFileBytes(source + "readme.txt", std::string(4000, 'x'));
  const std::string whole = testenv::Root() + "whole.zip";
  ASSERT_EQ(std::system(("cd '" + source + "' && zip -q '" + whole + "' readme.txt").c_str()), 0);
  const std::string wholeBytes = testenv::ReadFileBytes(whole);
  struct Kind {
    const char* what;
    std::function<bool(const std::string& path)> make;
  };
  const Kind kinds[] = {
      {"a web page saved in its place",
       [](const std::string& p) {
         testenv::WriteFileBytes(p, "<html>The page you asked for</html>");
         return true;
       }},
      {"an empty file",
       [](const std::string& p) {
         testenv::WriteFileBytes(p, "");
         return true;
       }},
      {"the catalogue twice",
       [](const std::string& p) {
         return testzip::WriteZip(p,
                                  {{"Charts/Folio.CAT", "first"}, {"Charts/Folio.CAT", "second"}});
       }},
      {"no catalogue",
       [](const std::string& p) {
         return testzip::WriteZip(p, {{"readme.txt", "no charts here"}});
       }},
      {"an entry outside its folder",
       [](const std::string& p) {
         return testzip::WriteZip(p, {{"../Charts/Folio.CAT", "x"}});
       }},
      {"a download cut short",
       [&](const std::string& p) {
         testenv::WriteFileBytes(p, wholeBytes.substr(0, wholeBytes.size() / 2));
         return true;
       }},
      {"entries sharing one packed stream",
       [](const std::string& p) {
         testenv::WriteFileBytes(
             p, testzip::MakeOverlappingZip({"Charts/Folio.CAT", "Charts/a.gtx", "Charts/b.gtx"},
                                            100000, false)
                    .bytes);
         return true;
       }},
  };
  std::vector<std::string> archives;
  for (int i = 1; i <= 13; ++i) {
    const Kind& kind = kinds[size_t(i - 1) % (sizeof kinds / sizeof kinds[0])];
    archives.push_back(download + Format("Bad %02d.CHT", i));
    ASSERT_TRUE(kind.make(archives.back())) << kind.what;
  }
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

  // The splash comes first, then the terms; every box is kept.
  std::vector<std::string> beforeTerms, afterTerms;
  bool termsAccepted = false;
  std::function<void(QWidget*)> keep = [&](QWidget* w) {
    if (w->windowTitle().contains("Splash")) {
      qttest::OnNextModal([&](QWidget* terms) {
        static_cast<QDialog*>(terms)->accept();
        termsAccepted = true;
        qttest::OnNextModal(keep);
      });
      w->close();
      return;
    }
    (termsAccepted ? afterTerms : beforeTerms).push_back(qttest::DumpControlTree(w));
    if (termsAccepted) qttest::SaveScreenshot(w, "zarn-refused-archives-report");
    qttest::OnNextModal(keep);
    w->close();
  };
  qttest::OnNextModal(keep);
  EXPECT_EQ(frame->StartUp(), 1);
  qttest::CancelPendingModalActions();
  EXPECT_TRUE(termsAccepted);
  EXPECT_TRUE(beforeTerms.empty())
      << beforeTerms.size() << " boxes before the terms: " << beforeTerms.front();
  ASSERT_EQ(afterTerms.size(), 1u) << "one report";
  const std::string& report = afterTerms[0];
  EXPECT_NE(report.find("Archives not installed (13):"), std::string::npos) << report;
  // Each archive named once, with a sentence in words.
  for (const std::string& archive : archives) {
    const size_t at = report.find(archive + " is not a valid chart file: ");
    ASSERT_NE(at, std::string::npos) << archive << "\n" << report;
    EXPECT_EQ(report.find(archive + " ", at + 1), std::string::npos) << archive;
    const size_t end = report.find("\\n", at);
    const std::string line = report.substr(at, end == std::string::npos ? end : end - at);
    EXPECT_EQ(line.find('['), std::string::npos) << "no bare code: " << line;
    EXPECT_EQ(line.back(), '.') << line;
  }
  // The duplicate catalogue's reason, as the archive check words it.
  EXPECT_NE(report.find(archives[2] + " is not a valid chart file: the archive holds the entry "
                                      "\\\"Charts/Folio.CAT\\\" more than once."),
            std::string::npos)
      << report;
  // Entries that share their data, as the archive check words it.
  EXPECT_NE(report.find(archives[6] + " is not a valid chart file: the archive is damaged: the "
                                      "entries \\\"Charts/Folio.CAT\\\" and \\\"Charts/a.gtx\\\" "
                                      "share their data."),
            std::string::npos)
      << report;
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
