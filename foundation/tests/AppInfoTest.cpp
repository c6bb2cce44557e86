/*
 * Checks the texts taken from a version record and the functions that find, create, copy and
 * delete the program's folders, working on real folders on disk. Expected paths are built from
 * directories the test environment hands out, so the results can be compared exactly. Much of the
 * state is shared by the whole process: the registry key, the loaded version info, the stored
 * paths and the HOME variable. A test that depends on one of these sets it first, and HOME keeps
 * its last value afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/AppInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/Profile.h"
#include "platform/core/VersionRecord.h"
#include "testsupport/TestEnv.h"
#include "testsupport/TestMedium.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, because an output stream creates a file but no folder. A file
// already there is truncated, and empty content leaves a file of zero length.
void Touch(const std::string& path, const std::string& content = "data") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << content;
}

const VersionRecord kBeta{"FoundTestBeta",  "Test Product", "test", "Test Company",
                          "Copyright test", {1, 10, 0, 0},  true};
const VersionRecord kRelease{"FoundTestRelease", "Other Product", "test", "Test Company",
                             "Copyright test",   {2, 0, 3, 7},    false};
// Must stay below both records: variables of one file are initialized in the order they are
// written, and this one runs the registration before main.
const bool kRegistered = RegisterVersionRecord(kBeta) && RegisterVersionRecord(kRelease);

}  // namespace

TEST(AppInfo, VersionTextsFromTheVersionRecord) {
  ASSERT_TRUE(kRegistered);
  LoadVersionInfo("FoundTestBeta");
  EXPECT_EQ(GetAppTitle(), "FoundTestBeta");
  EXPECT_EQ(GetAppVersionText(), "1.10.0.0 (BETA)");
  EXPECT_EQ(GetAppProductName(), "Test Product");
  EXPECT_EQ(GetAppCompanyName(), "Test Company");
  EXPECT_EQ(GetAppLegalCopyright(), "Copyright test");
  LoadVersionInfo("FoundTestRelease");
  EXPECT_EQ(GetAppVersionText(), "2.0.3.7");
  EXPECT_EQ(GetAppProductName(), "Other Product");
  // An unknown module has to clear the texts; otherwise those of FoundTestRelease, loaded just
  // before, would still show.
  LoadVersionInfo("NoSuchModule");
  EXPECT_EQ(GetAppVersionText(), "");
  EXPECT_EQ(GetAppProductName(), "");
  // Null stands for the running executable, whose title and folder are then expected.
  LoadVersionInfo(nullptr);
  EXPECT_EQ(GetAppTitle(), folders::ExecutableTitle());
  EXPECT_EQ(GetAppFolder(), fs::path(folders::ExecutablePath()).parent_path().string() + "/");
}

TEST(AppFolders, DataFoldersAreCreated) {
  SetRegistryKey("Tessaly Test");
  // ZARN_PROGRAMDATA must be set before this test runs, since its value is the root of the program
  // data folders expected here.
  const std::string root = folders::WithSlash(std::getenv("ZARN_PROGRAMDATA"));
  EXPECT_EQ(GetProgramDataFolder(), root);
  EXPECT_EQ(GetAppDataFolder(), root + "Tessaly Test/");
  EXPECT_TRUE(fs::is_directory(root + "Tessaly Test"));
  EXPECT_EQ(GetGlobalDataFolder(), root + "Global/");
  EXPECT_TRUE(fs::is_directory(root + "Global"));
  EXPECT_EQ(GetTidesDataFolder(), root + "Tides/");
  // The trailing backslash of the argument comes back as a single slash.
  EXPECT_EQ(GetProgramDataSubfolder("Wrecks\\"), root + "Wrecks/");
  EXPECT_TRUE(fs::is_directory(root + "Wrecks"));

  const std::string base = testenv::MakeDir("create");
  EXPECT_EQ(CreateFolderPath(base + "one/two/three"), 1);
  EXPECT_TRUE(fs::is_directory(base + "one/two/three"));
  EXPECT_EQ(CreateFolderPath(base + "one\\two\\four\\"), 1);  // '\' accepted
  EXPECT_TRUE(fs::is_directory(base + "one/two/four"));
  Touch(base + "file");
  // "file" is a regular file, so no folder can be made below it and the result is 0.
  EXPECT_EQ(CreateFolderPath(base + "file/below"), 0);
  EXPECT_EQ(CreateFolderPath(""), 0);
}

TEST(AppFolders, PathsFolders) {
  SetRegistryKey("Tessaly Test");
  const std::string home = testenv::MakeDir("home");
  setenv("HOME", home.c_str(), 1);
  // With no path stored for it, the work area is expected below the application data folder, and
  // asking for it creates it.
  const std::string work = GetAppDataFolder() + "WorkArea/";
  EXPECT_EQ(GetWorkAreaFolder(), work);
  EXPECT_TRUE(fs::is_directory(work));
  // Only "stored" exists at this point; "Work" has to be created by the getter.
  const std::string mine = testenv::MakeDir("stored") + "Work/";
  WritePathsFolder(mine.c_str(), "WorkArea");
  EXPECT_EQ(GetWorkAreaFolder(), mine);
  EXPECT_TRUE(fs::is_directory(mine));
  WritePathsFolder("", "Charts");  // an empty stored path: the home folder's
  EXPECT_EQ(GetPathsFolder("Charts"), home + "Charts/");
  EXPECT_TRUE(fs::is_directory(home + "Charts"));
  // The default "x" would come back if nothing were stored, so this shows that the fallback path
  // was written to the profile in place of the empty one.
  EXPECT_EQ(GetProfileString("Paths", "Charts", "x"), home + "Charts/");
}

TEST(AppFolders, LastOpenSaveFile) {
  // Holds only while no CHT file has been recorded, so it has to come before the calls that set
  // one.
  EXPECT_EQ(GetLastOpenSaveFile("CHT"), "");
  SetLastOpenSaveFile("/media/usb/update1.CHT");
  SetLastOpenSaveFile("/home/u/route.RTE");
  // The route was recorded later, yet the answer is the latest file with the requested extension,
  // compared without regard to case.
  EXPECT_EQ(GetLastOpenSaveFile("CHT"), "/media/usb/update1.CHT");
  EXPECT_EQ(GetLastOpenSaveFile("cht"), "/media/usb/update1.CHT");
  // A null or empty extension asks for the latest file of whatever type.
  EXPECT_EQ(GetLastOpenSaveFile(nullptr), "/home/u/route.RTE");
  EXPECT_EQ(GetLastOpenSaveFile(""), "/home/u/route.RTE");
  SetLastOpenSaveFile("/media/usb/update2.CHT");
  SetLastOpenSaveFile("/media/usb/update1.CHT");  // chosen again: most recent again
  EXPECT_EQ(GetLastOpenSaveFile("CHT"), "/media/usb/update1.CHT");
  // Records f0 to f29; however many entries are kept, the newest one has to be among them.
  for (int i = 0; i < 30; ++i) SetLastOpenSaveFile("/d/f" + std::to_string(i) + ".CHT");
  EXPECT_EQ(GetLastOpenSaveFile("CHT"), "/d/f29.CHT");
}

TEST(AppFolders, RemoveDirectoryTree) {
  const std::string base = testenv::MakeDir("remove");
  Touch(base + "outer/inner/file.txt");
  Touch(base + "outer/inner/sub/deep.txt");
  Touch(base + "outer/inner/.hidden/x");  // hidden folders are removed as well
  Touch(base + "outer/inner/readonly.txt");
  chmod((base + "outer/inner/readonly.txt").c_str(), 0444);
  Touch(base + "outside/keep.txt");
  fs::create_directory_symlink(base + "outside", base + "outer/inner/link");
  // The argument names a file, but what is deleted is the folder holding it:
  // ".../outer/inner/file.txt" removes "inner" with everything in it and leaves "outer".
  EXPECT_EQ(RemoveDirectoryTree(base + "outer/inner/file.txt"), 1);
  EXPECT_FALSE(fs::exists(base + "outer/inner"));
  EXPECT_TRUE(fs::is_directory(base + "outer"));
  EXPECT_TRUE(fs::exists(base + "outside/keep.txt"));  // the link was not followed

  // A link named as the folder is refused, and its target stays.
  fs::create_directory_symlink(base + "outside", base + "outer/viaLink");
  EXPECT_EQ(RemoveDirectoryTree(base + "outer/viaLink/keep.txt"), 0);
  EXPECT_TRUE(fs::exists(base + "outside/keep.txt"));

  // An empty folder, a missing folder, a file in the root.
  fs::create_directories(base + "empty");
  // With a trailing slash the folder itself is the one removed.
  EXPECT_EQ(RemoveDirectoryTree(base + "empty/"), 1);
  EXPECT_FALSE(fs::exists(base + "empty"));
  EXPECT_EQ(RemoveDirectoryTree(base + "missing/x"), 0);
  EXPECT_EQ(RemoveDirectoryTree("/etc-not-here"), 1);  // nothing to delete
  EXPECT_EQ(RemoveDirectoryTree("noslash"), 1);

  // The home folder is refused however it is written.
  const std::string home = testenv::MakeDir("homeguard");
  Touch(home + "precious.txt");
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(RemoveDirectoryTree(home + "precious.txt"), 0);
  // "sub" does not exist, so the guard has to resolve ".." in the path to see that this is the
  // home folder again.
  EXPECT_EQ(RemoveDirectoryTree(home + "sub/../x"), 0);
  EXPECT_TRUE(fs::exists(home + "precious.txt"));
  // Two other spellings of a file in the root, expected to give the same 1 as the plain spelling
  // above.
  EXPECT_EQ(RemoveDirectoryTree("/./x"), 1);
  EXPECT_EQ(RemoveDirectoryTree("//x"), 1);
}

TEST(AppFolders, DrivesAndCopyingFromMedia) {
  const std::string medium = testenv::MakeMedium("medium");
  // The installed data folder is no medium.
  setenv("ZARN_DATA_DIR", testenv::MakeDir("installed").c_str(), 1);
  const std::string home = testenv::MakeDir("home2");
  setenv("HOME", home.c_str(), 1);
  std::vector<std::string> drives;
  EXPECT_EQ(GetDrivesOfType(drives, 0x24), 1);
  // Looking at the last entry leaves room for other drives listed ahead of the medium.
  EXPECT_EQ(drives.back(), medium);
  EXPECT_EQ(GetDrivesOfType(drives, 0x8), 1);
  EXPECT_EQ(drives[0], home);
  EXPECT_EQ(GetDrivesOfType(drives, 0), 0);
  EXPECT_EQ(DriveExists(medium), 1);
  EXPECT_EQ(DriveExists(medium + "nope/"), 0);

  // The folder is found on the medium whatever the case of its name.
  Touch(medium + "GLOBAL/model.cof", "coefficients");
  Touch(medium + "GLOBAL/empty.txt", "");
  fs::create_directories(medium + "GLOBAL/subfolder");
  EXPECT_EQ(CopyDataFolderFromMedia("Global\\", nullptr), 1);
  const std::string dest = GetProgramDataFolder() + "Global/";
  EXPECT_TRUE(fs::exists(dest + "model.cof"));
  EXPECT_FALSE(fs::exists(dest + "empty.txt"));  // empty files are not copied
  EXPECT_FALSE(fs::exists(dest + "subfolder"));

  // Not on any medium: the download folder in the home folder.
  Touch(home + "Quorvane Download/Tides/port.dat", "tide");
  // Without a download folder name the home folder is not searched, hence 0 although the file is
  // there; the next call names the folder and finds it.
  EXPECT_EQ(CopyDataFolderFromMedia("Tides", nullptr), 0);
  EXPECT_EQ(CopyDataFolderFromMedia("Tides", "Quorvane Download"), 1);
  EXPECT_TRUE(fs::exists(GetProgramDataFolder() + "Tides/port.dat"));

  // CopyFolderFiles overwrites older copies.
  const std::string src = testenv::MakeDir("src");
  const std::string dst = testenv::MakeDir("dst");
  Touch(src + "Data/a.txt", "new");
  Touch(dst + "Data/a.txt", "old");
  // Mode 0444 stops an ordinary user from opening the old copy for writing, so the copy has to get
  // past a read-only target.
  chmod((dst + "Data/a.txt").c_str(), 0444);
  CopyFolderFiles(src.c_str(), dst.c_str(), "Data");
  std::ifstream in(dst + "Data/a.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // Removed so that later tests in the same process do not see this data folder.
  unsetenv("ZARN_DATA_DIR");
}
