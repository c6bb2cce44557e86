// What the user is told when a medium holds what cannot be read: the
// message names the path and says that it cannot be read, and nothing is
// installed or reported copied.
//
// The tests run as root in CI, where a chmod 000 file still reads; each case
// fails for root too: a link to /proc/self/mem (a regular file whose first
// byte gives an I/O error, as a scratched disc does), a file where a folder
// is expected (ENOTDIR) and a named pipe where a file is expected.
#include "georef/MediaInstall.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/TextHelpers.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"
#include "testsupport/TestMedium.h"

namespace fs = std::filesystem;

namespace {

// A folio "M4" on the medium: Charts/Folio.CAT and one chart file per number.
void MediaInstallMakeFolio(const std::string& root, const std::vector<std::string>& numbers) {
  const std::string folder = root + "Charts/";
  fs::create_directories(folder);
  CGTIFFChartCatalogue catalogue(folder + "Folio.CAT", true);
  catalogue.SetFolioName("M4");
  for (const std::string& number : numbers) {
    const std::string base = folder + ChartBaseNumberToFileName(number) + "/";
    fs::create_directories(base);
    testenv::WriteFileBytes(base + ChartNumberToFileName(number) + ".GTX", "chart " + number);
    CGTIFFChartCatalogueEntry e;
    e.m_number = number;
    e.m_name = "Chart " + number;
    e.m_folioDate = "01/03/2021";
    e.m_scale = 50000;
    e.m_folioMembership = "M4";
    e.m_vertexes = {
        {0, 0, -0.01, 0.87}, {99, 0, 0.01, 0.87}, {99, 99, 0.01, 0.86}, {0, 99, -0.01, 0.86}};
    catalogue.InsertEntry(e, false);
  }
  catalogue.Write();
}

// Every file below a folder with its content ("/" marks a folder).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out[fs::relative(e.path(), folder).string()] =
        e.is_directory() ? "/" : testenv::ReadFileBytes(e.path().string());
  return out;
}

}  // namespace

TEST(MediaInstall, WhatCannotBeReadIsNamedWithItsReason) {
  const std::string home = testenv::MakeDir("home");
  setenv("HOME", home.c_str(), 1);
  fs::create_directories(GetAppDataFolder() + "Charts");
  std::vector<std::string> messages;
  SetChartMessageFunction([&](const std::string& text, CWnd*) { messages.push_back(text); });

  struct Case {
    const char* what;
    std::function<void(const std::string& medium)> spoil;
    std::string path;  // relative to the medium
    std::string message;
    int result;
  } cases[] = {
      {"a catalogue whose bytes cannot be read",
       [](const std::string& m) {
         fs::create_directories(m + "Charts");
         fs::create_symlink("/proc/self/mem", m + "Charts/Folio.CAT");
       },
       "Charts/Folio.CAT",
       "The chart catalogue %s cannot be read: Input/output error. Nothing was installed.", 0},
      {"a chart folder that cannot be listed",
       [](const std::string& m) {
         MediaInstallMakeFolio(m, {"1234", "5678"});
         fs::remove_all(m + "Charts/5678");
         testenv::WriteFileBytes(m + "Charts/5678", "a file in the folder's place");
       },
       "Charts/5678", "The chart folder %s cannot be read: Not a directory.",
       CHART_INSTALL_READ_ERROR},
      {"a named pipe as a chart file",
       [](const std::string& m) {
         MediaInstallMakeFolio(m, {"1234", "5678"});
         fs::remove(m + "Charts/5678/5678.GTX");
         ASSERT_EQ(::mkfifo((m + "Charts/5678/5678.GTX").c_str(), 0644), 0);
       },
       "Charts/5678/5678.GTX", "The chart file %s cannot be read: Is a named pipe.",
       CHART_INSTALL_READ_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string medium = testenv::MakeMedium("medium");
    c.spoil(medium);
    CGTIFFChartCatalogue installed(GetInstalledCataloguePath(), true);
    const auto before = Snapshot(GetAppDataFolder());
    messages.clear();
    tagMediaInstallReport report;
    EXPECT_EQ(InstallChartsFromMedia(installed, medium, nullptr, nullptr, &report), c.result);
    EXPECT_EQ(messages,
              std::vector<std::string>{Format(c.message.c_str(), (medium + c.path).c_str())});
    EXPECT_TRUE(report.installed.empty());
    EXPECT_EQ(Snapshot(GetAppDataFolder()), before);
  }
  SetChartMessageFunction(nullptr);
}

// The data folder "Global" is reported copied only when something was
// copied; one that cannot be listed (a file in its place) says so.
TEST(MediaInstall, ADataFolderIsCopiedOnlyWhenSomethingWas) {
  const std::string home = testenv::MakeDir("home");
  setenv("HOME", home.c_str(), 1);
  const std::string copied = GetProgramDataFolder() + "Global/";
  std::string error;

  std::string medium = testenv::MakeMedium("medium");
  testenv::WriteFileBytes(medium + "Global", "a file in the folder's place");
  EXPECT_EQ(CopyDataFolderFromMedia("Global/", nullptr, &error), 0);
  EXPECT_EQ(error, "The folder " + medium + "Global cannot be read: Not a directory.");

  // A folder with nothing to copy (an empty file and a folder are not copied).
  medium = testenv::MakeMedium("medium2");
  fs::create_directories(medium + "Global/sub");
  testenv::WriteFileBytes(medium + "Global/empty.cof", "");
  EXPECT_EQ(CopyDataFolderFromMedia("Global/", nullptr, &error), 0);
  EXPECT_EQ(error, "");

  testenv::WriteFileBytes(medium + "Global/model.cof", "coefficients");
  EXPECT_EQ(CopyDataFolderFromMedia("Global/", nullptr, &error), 1);
  EXPECT_EQ(error, "");
  EXPECT_EQ(testenv::ReadFileBytes(copied + "model.cof"), "coefficients");
}
