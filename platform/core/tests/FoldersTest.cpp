#include "platform/core/Folders.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/core/Registry.h"
#include "testsupport/TestEnv.h"

namespace {

// Sets or clears environment variables for one test and restores them.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Set(const char* name, const char* value) {
    if (!m_saved.count(name)) {
      const char* v = getenv(name);
      m_saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(FoldersTest, EnvironmentDecidesEachFolder) {
  const std::string root = testenv::Root();
  EXPECT_EQ(root + "program/", folders::ProgramFolder());
  EXPECT_EQ(root + "programdata/", folders::ProgramDataRoot());
  EXPECT_EQ(root + "config/zarn/", folders::ConfigFolder());
  EXPECT_EQ(root + "config/registry.sqlite3", registry::DatabasePath());

  EnvGuard env;
  env.Set("HOME", (root + "home").c_str());
  EXPECT_EQ(root + "home/", folders::HomeFolder());

  // Backslashes and a missing folder: the program folder is made on demand.
  env.Set("ZARN_PROGRAM_DIR", (root + "other\\prog").c_str());
  EXPECT_EQ(root + "other/prog/", folders::ProgramFolder());
  EXPECT_TRUE(IsDir(root + "other/prog"));

  // Without the ZARN_ variables the XDG folders and then the home defaults apply.
  env.Set("ZARN_PROGRAMDATA", nullptr);
  env.Set("ZARN_REGISTRY", nullptr);
  EXPECT_EQ(root + "data/zarn/", folders::ProgramDataRoot());
  EXPECT_EQ(root + "config/zarn/registry.sqlite3", registry::DatabasePath());
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(root + "home/.local/share/zarn/", folders::ProgramDataRoot());
  EXPECT_EQ(root + "home/.config/zarn/", folders::ConfigFolder());
  EXPECT_EQ(root + "home/.config/zarn/registry.sqlite3", registry::DatabasePath());

  // Without ZARN_PROGRAM_DIR the user's own config folder, even when the
  // executable's folder (a build tree, a home installation) is writable.
  env.Set("ZARN_PROGRAM_DIR", nullptr);
  const std::string exe = folders::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.substr(0, exe.rfind('/') + 1), folders::ExecutableFolder());
  EXPECT_EQ(folders::ConfigFolder(), folders::ProgramFolder());
  EXPECT_EQ("platform_core_tests", folders::ExecutableTitle());
}

// Files an older version wrote beside the program move into the user's
// folder once; a file the user already has there is never replaced.
TEST(FoldersTest, FilesBesideTheProgramAreTakenOverOnce) {
  const std::string beside = folders::ExecutableFolder();
  ASSERT_FALSE(beside.empty());
  if (access(beside.c_str(), W_OK) != 0) GTEST_SKIP() << "the test's folder is not writable";
  const std::string tag = "takeover-" + std::to_string(getpid());
  const std::string layout = tag + ".CFG", ini = tag + ".INI", missing = tag + ".PSF";
  testenv::WriteFileBytes(beside + layout, "old layout");
  testenv::WriteFileBytes(beside + ini, "old ini");
  const std::string mine = folders::ProgramFolder();
  testenv::WriteFileBytes(mine + ini, "my ini");

  EXPECT_EQ(1, folders::TakeOverFilesBesideProgram({layout, ini, missing}));
  EXPECT_EQ("old layout", testenv::ReadFileBytes(mine + layout));
  EXPECT_FALSE(std::filesystem::exists(beside + layout));
  // The user's own INI stays, and so does the one beside the program.
  EXPECT_EQ("my ini", testenv::ReadFileBytes(mine + ini));
  EXPECT_EQ("old ini", testenv::ReadFileBytes(beside + ini));
  EXPECT_FALSE(std::filesystem::exists(mine + missing));
  // Once taken over, a second start moves nothing.
  EXPECT_EQ(0, folders::TakeOverFilesBesideProgram({layout, ini, missing}));
  std::filesystem::remove(beside + ini);
}

TEST(FoldersTest, RemovableMediaAreMountsUnderTheMediaRoots) {
  const std::string mounts =
      "/dev/vda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdc1 /run/media/ann/CHARTS vfat rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040STICK vfat rw,nosuid 0 0\n"
      "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
      "/dev/sdd1 /mnt ext4 rw 0 0\n"
      "/dev/sde1 /mnt2 ext4 rw 0 0\n"
      "/dev/sdf1 /home/media ext4 rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040STICK vfat rw,nosuid 0 0\n"
      "garbage\n";
  EXPECT_EQ((std::vector<std::string>{"/media/ann/USB STICK/", "/media/cdrom0/", "/mnt/",
                                      "/run/media/ann/CHARTS/"}),
            folders::RemovableMediaFromMounts(mounts));

  // The installed data folder is never a medium.
  EnvGuard env;
  const std::string data = testenv::MakeDir("installed");
  env.Set("ZARN_DATA_DIR", data.c_str());
  EXPECT_EQ(data, folders::InstalledDataFolder());
  for (const std::string& medium : folders::RemovableMedia()) EXPECT_NE(data, medium);
  // The roots given instead: their folders, root by root, each in name order.
  const std::string a = testenv::MakeDir("roots-a"), b = testenv::MakeDir("roots-b");
  for (const std::string& f : {b + "USB", a + "stick2", a + "Disc", a + "stick10"})
    folders::CreateFolderTree(f);
  std::ofstream(a + "file.txt") << "a file is no medium";
  env.Set("ZARN_MEDIA_ROOTS", (b + ":" + a).c_str());
  EXPECT_EQ((std::vector<std::string>{b + "USB/", a + "Disc/", a + "stick10/", a + "stick2/"}),
            folders::RemovableMedia());
  env.Set("ZARN_MEDIA_ROOTS", nullptr);
  env.Set("ZARN_DATA_DIR", nullptr);
  const std::string installed = folders::InstalledDataFolder();
  EXPECT_EQ('/', installed.back());
}

TEST(FoldersTest, PathHelpers) {
  EXPECT_EQ("a/b/", folders::WithSlash("a\\b"));
  EXPECT_EQ("a/b/", folders::WithSlash("a/b/"));
  EXPECT_EQ("", folders::WithSlash(""));
  const std::string root = testenv::Root();
  EXPECT_TRUE(folders::CreateFolderTree(root + "x\\y/z"));
  EXPECT_TRUE(IsDir(root + "x/y/z"));
  EXPECT_TRUE(folders::CreateFolderTree(root + "x/y/z/"));  // already there
  EXPECT_FALSE(folders::CreateFolderTree(""));
  EXPECT_FALSE(folders::CreateFolderTree("/proc/zarn-cannot-be-made"));
}

// The process's temporary folders: one per tag, private, and gone when the
// program ends - but only the process that made them removes them.
TEST(FoldersTest, ProcessTempFoldersGoWithTheProcessThatMadeThem) {
  const std::string kept = folders::ProcessTempFolder("keep");
  ASSERT_FALSE(kept.empty());
  const std::string tmp = testenv::MakeDir("child-tmp");
  const std::string report = testenv::Root() + "child-report.txt";
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string a = folders::ProcessTempFolder("pictures");
    const std::string b = folders::ProcessTempFolder("other");
    std::ofstream(a + "picture.bmp") << "BM";
    std::ofstream(report) << a << "\n"
                          << b << "\n"
                          << (folders::ProcessTempFolder("pictures") == a) << "\n";
    std::exit(0);  // a normal end: the process's own folders go
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream in(report);
  std::string a, b, same;
  std::getline(in, a);
  std::getline(in, b);
  std::getline(in, same);
  EXPECT_EQ(0u, a.rfind(tmp + "zarn-pictures-", 0)) << a;
  EXPECT_EQ(0u, b.rfind(tmp + "zarn-other-", 0)) << b;
  EXPECT_EQ("1", same);
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "left behind in " << tmp;
  // The child's end did not take the parent's folder with it.
  EXPECT_TRUE(IsDir(kept));
  struct stat st {};
  ASSERT_EQ(0, stat(kept.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777u);
}

// A killed process cannot remove its folders: the next start does, and only
// those of processes that are gone. A running process's folder, a folder of
// another kind and a file stay.
TEST(FoldersTest, FoldersOfDeadProcessesAreRemovedAndOthersStay) {
  const std::string tmp = testenv::MakeDir("sweep-tmp");
  const std::string killedReport = testenv::Root() + "killed-report.txt";
  const std::string liveReport = testenv::Root() + "live-report.txt";
  std::fflush(nullptr);
  // One child is killed once its folders are made (nothing of its end runs).
  const pid_t killed = fork();
  ASSERT_NE(-1, killed);
  if (killed == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string a = folders::ProcessTempFolder("bitmaps");
    const std::string b = folders::ProcessTempFolder("calvoro");
    std::ofstream(a + "picture.bmp") << "BM";
    std::ofstream(killedReport) << a << "\n" << b << "\n";
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(killed, waitpid(killed, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));
  // The other runs until the test lets it go.
  int go[2], made[2];
  ASSERT_EQ(0, pipe(go));
  ASSERT_EQ(0, pipe(made));
  const pid_t live = fork();
  ASSERT_NE(-1, live);
  if (live == 0) {
    close(go[1]);
    close(made[0]);
    setenv("TMPDIR", tmp.c_str(), 1);
    std::ofstream(liveReport) << folders::ProcessTempFolder("bitmaps") << "\n";
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(made[1], &byte, 1);
    n = read(go[0], &byte, 1);  // returns when the test closes its end
    std::exit(0);
  }
  close(go[0]);
  close(made[1]);
  char byte = 0;
  ASSERT_EQ(1, read(made[0], &byte, 1));
  close(made[0]);
  std::ifstream killedIn(killedReport), liveIn(liveReport);
  std::string a, b, kept;
  std::getline(killedIn, a);
  std::getline(killedIn, b);
  std::getline(liveIn, kept);
  ASSERT_TRUE(IsDir(a) && IsDir(b) && IsDir(kept)) << a << " " << b << " " << kept;
  EXPECT_NE(a.find("-" + std::to_string(killed) + "-"), std::string::npos) << a;
  // Not of this kind: an older name without a process, and a plain file.
  ASSERT_TRUE(std::filesystem::create_directory(tmp + "zarn-bitmaps-Ab12Cd"));
  std::ofstream(tmp + "zarn-bitmaps-" + std::to_string(killed) + "-Ef34Gh") << "file";

  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  const int removed = folders::RemoveDeadProcessTempFolders();
  if (saved)
    setenv("TMPDIR", before.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(2, removed);
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(b));
  EXPECT_TRUE(IsDir(kept)) << "the running process keeps its folder";
  EXPECT_TRUE(IsDir(tmp + "zarn-bitmaps-Ab12Cd"));
  EXPECT_TRUE(
      std::filesystem::is_regular_file(tmp + "zarn-bitmaps-" + std::to_string(killed) + "-Ef34Gh"));
  close(go[1]);
  ASSERT_EQ(live, waitpid(live, &status, 0));
  EXPECT_FALSE(std::filesystem::exists(kept)) << "its own end removed it";
}

}  // namespace
