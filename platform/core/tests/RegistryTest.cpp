/*
 * Drives the registry calls against a store kept in an SQLite file, from plain typed values up to
 * concurrent writers, a writer killed mid-write and a damaged file. The Reg calls work on handles
 * and return error codes, while the registry helpers take root, path and name in one go and return
 * a bool. registry::Reset drops the open connection, so a test calls it to make later reads come
 * from the file and to have nothing open across fork(). Some checks go round the registry code and
 * look at the database through SQLite or at the files beside it.
 */
#include "platform/core/Registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Folders.h"

namespace {

const char* const kKey = "Software\\Tessaly Limited\\ZARN\\Test";

// Runs fn in a child process; returns the child's exit code (-1 on a signal).
template <class Fn>
pid_t Spawn(Fn fn) {
  const pid_t pid = fork();
  // The child leaves through _exit, so the test framework's cleanup and the exit handlers do not
  // run a second time in it. A true result becomes exit code 0, which the parent collects with
  // WaitExit.
  if (pid == 0) _exit(fn() ? 0 : 1);
  return pid;
}

// Blocks until the child has ended. A failed waitpid and a child ended by a signal both give -1,
// so comparing the result with 0 catches them as well as an ordinary failure code.
int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the file on a connection of its own and returns the first row of SQLite's integrity check,
// which is "ok" for a sound database. If the open, the prepare or the step fails, the text stays
// "cannot open", so no failure can pass for "ok".
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The statement must be finalized before sqlite3_close, which refuses to close a connection
    // with statements left; finalizing a null statement does nothing.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// Resetting on both sides keeps a connection from passing from one test to the next. It does not
// erase values: several tests write, reset and then read the same values back.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { registry::Reset(); }
  void TearDown() override { registry::Reset(); }
};

TEST_F(RegistryTest, TypedValuesReadBackWithTheirTypes) {
  HKEY key = nullptr;
  bool created = false;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS, &key, &created));
  EXPECT_TRUE(created);
  const char text[] = "Chart folder";
  const DWORD number = 0xDEADBEEF;
  // Zeros at the start and end would cut the blob short if it were handled as C text anywhere on
  // the way.
  const uint8_t blob[] = {0, 1, 2, 0xFF, 0};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Name", REG_SZ, text, sizeof text));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Count", REG_DWORD, &number, 4));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Blob", REG_BINARY, blob, sizeof blob));
  // A null name addresses the key's default value, which is read back below under the empty name.
  // The length 8 counts the seven letters and the terminating zero.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, nullptr, REG_SZ, "default", 8));
  ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));

  // Paths and value names match without regard to case; '/' works as '\'.
  registry::Reset();
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "software/TESSALY LIMITED/zarn/test", 0,
                                        KEY_READ, &key));
  struct Expect {
    const char* name;
    DWORD type;
    std::vector<uint8_t> bytes;
  };
  // The expected bytes are the raw stored form. 0xDEADBEEF appears as EF BE AD DE, lowest byte
  // first, and texts include their zero, so "Chart folder" takes 13 bytes. Names are spelled in
  // another case than when written to show that lookup ignores it.
  const Expect cases[] = {
      {"name", REG_SZ, std::vector<uint8_t>(text, text + sizeof text)},
      {"COUNT", REG_DWORD, {0xEF, 0xBE, 0xAD, 0xDE}},
      {"Blob", REG_BINARY, std::vector<uint8_t>(blob, blob + sizeof blob)},
      {"", REG_SZ, {'d', 'e', 'f', 'a', 'u', 'l', 't', 0}},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD type = 0, size = 0;
    // With a null buffer the call reports only the type and the size. The second call below takes
    // the buffer's capacity in size and replaces it with the number of bytes stored.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, c.name, &type, nullptr, &size));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.bytes.size(), size);
    // The buffer is larger than the values and filled with 0xAA, so bytes reported but not written
    // would show up in the comparison after the resize.
    std::vector<uint8_t> buf(64, 0xAA);
    size = static_cast<DWORD>(buf.size());
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, c.name, &type, buf.data(), &size));
    buf.resize(size);
    EXPECT_EQ(c.bytes, buf);
  }
  RegCloseKey(key);

  std::string s;
  DWORD d = 0;
  std::vector<uint8_t> b;
  EXPECT_TRUE(registry::ReadString(HKEY_CURRENT_USER, kKey, "Name", &s));
  EXPECT_EQ("Chart folder", s);
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "Count", &d));
  EXPECT_EQ(0xDEADBEEFu, d);
  EXPECT_TRUE(registry::ReadBinary(HKEY_CURRENT_USER, kKey, "Blob", &b));
  EXPECT_EQ(std::vector<uint8_t>(blob, blob + sizeof blob), b);

  // The typed helpers write in one go, creating the key, and overwrite.
  EXPECT_TRUE(registry::WriteString(HKEY_CURRENT_USER, "Software\\New\\Deep", "Text", "Ärger €"));
  EXPECT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\New\\Deep", "Text2", 7));
  EXPECT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\New\\Deep", "Text2", 8));
  EXPECT_TRUE(registry::ReadString(HKEY_CURRENT_USER, "Software\\New\\Deep", "Text", &s));
  EXPECT_EQ("Ärger €", s);
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, "Software\\New\\Deep", "Text2", &d));
  EXPECT_EQ(8u, d);
}

TEST_F(RegistryTest, WrongTypeAndSmallBufferFailAsOnWindows) {
  ASSERT_TRUE(registry::WriteString(HKEY_CURRENT_USER, kKey, "Port", "COM1 on ttyS0"));
  // The starting value 123, like "unchanged" further down, shows that a read refused for its type
  // leaves the caller's variable alone.
  DWORD d = 123;
  EXPECT_FALSE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "Port", &d));
  EXPECT_EQ(123u, d);
  std::vector<uint8_t> b;
  EXPECT_FALSE(registry::ReadBinary(HKEY_CURRENT_USER, kKey, "Port", &b));
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "Number", 5));
  std::string s = "unchanged";
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, kKey, "Number", &s));
  EXPECT_EQ("unchanged", s);
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, kKey, "Missing", &s));

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
  uint8_t four[4] = {9, 9, 9, 9};
  DWORD size = sizeof four, type = 0;
  // The 13 characters of "COM1 on ttyS0" and the zero need 14 bytes and only 4 are offered. The
  // call must report the size needed and leave the buffer as it was, so a caller can allocate and
  // ask again.
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Port", &type, four, &size));
  EXPECT_EQ(14u, size);  // text and its terminating zero
  EXPECT_EQ(0, std::memcmp(four, "\x09\x09\x09\x09", 4));
  // The failed call left 14 in size, so it is set back to the buffer's real capacity before the
  // next use.
  size = 4;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "Missing", &type, four, &size));
  // A buffer without a size is refused, since the call could not know how much room there is.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueEx(key, "Port", &type, four, nullptr));
  RegCloseKey(key);
}

TEST_F(RegistryTest, BadCallsAreRefused) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &key));
  // A failed open must not leave anything in key that looks like a handle.
  EXPECT_EQ(nullptr, key);
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS, &key));
  const uint8_t three[3] = {1, 2, 3};
  // A REG_DWORD is exactly four bytes; three are refused rather than padded.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(key, "D", REG_DWORD, three, 3));
  // A text stored without its zero still reads back terminated.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "S", REG_SZ, "abc", 3));
  char buf[8] = {};
  DWORD size = sizeof buf;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "S", nullptr, buf, &size));
  // Three letters were stored, and the fourth byte is the zero added for the reader.
  EXPECT_EQ(4u, size);
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(key, "Nothing"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "s"));
  // With null for type, data and size the query only asks whether the value exists. It is gone
  // although it was deleted as "s", because names match without regard to case.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "S", nullptr, nullptr, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  // A closed handle is recognised, not used.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));

  // A key opened for reading cannot be written through.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(key, "X", REG_SZ, "x", 2));
  RegCloseKey(key);

  // HKEY_LOCAL_MACHINE is a read-only view of a few machine facts.
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\X", KEY_ALL_ACCESS, &key));
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyEx(HKEY_LOCAL_MACHINE,
                         "software\\microsoft\\windows nt\\currentversion\\profilelist", 0,
                         KEY_READ, &key));
  char folder[512];
  size = sizeof folder;
  DWORD type = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "ProgramData", &type, folder, &size));
  EXPECT_EQ(REG_SZ, type);
  // The registry value has no slash at its end while ProgramDataRoot has one, hence the slash
  // added here.
  EXPECT_EQ(folders::ProgramDataRoot(), std::string(folder) + "/");
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(key, "ProgramData", REG_SZ, "x", 2));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValue(key, "ProgramData"));
  RegCloseKey(key);
  std::string host;
  EXPECT_TRUE(registry::ReadString(HKEY_LOCAL_MACHINE,
                                   "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                                   "ComputerName", &host));
  // The name depends on the machine, so only its presence can be checked.
  EXPECT_FALSE(host.empty());
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubtreeOnlyAndEnumerates) {
  // The siblings Abcd and Abc_ begin with the same letters as Abc, and only Sub\Deeper lies below
  // it. A delete that compared plain text prefixes instead of whole path parts would take the
  // siblings too, which the loop after the delete would catch.
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\Z\\Abc", "v", 1));
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\Z\\Abc\\Sub\\Deeper", "v", 2));
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\Z\\Abcd", "v", 3));  // same prefix
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\Z\\Abc_", "v", 4));
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, "Software\\Z\\Ab", "v", 5));

  HKEY z = nullptr, abc = nullptr, key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Z", 0, KEY_ALL_ACCESS, &z));
  std::vector<std::string> names;
  std::string name;
  for (DWORD i = 0; RegEnumKey(z, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
  // Only direct children are listed, so Sub and Deeper are missing. The order is by name and not
  // by creation: Ab was written last but comes first, and '_' (0x5F) sorts before 'd' (0x64).
  EXPECT_EQ((std::vector<std::string>{"Ab", "Abc", "Abc_", "Abcd"}), names);

  // This handle is opened before the delete on purpose, so that it outlives its key for the checks
  // below. It also shows that a path can be relative to an open key.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(z, "ABC", 0, KEY_ALL_ACCESS, &abc));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKey(z, "abc"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKey(z, "abc"));
  DWORD d = 0;
  EXPECT_FALSE(registry::ReadDword(HKEY_CURRENT_USER, "Software\\Z\\Abc\\Sub\\Deeper", "v", &d));
  for (const char* sibling : {"Abcd", "Abc_", "Ab"})
    EXPECT_TRUE(
        registry::ReadDword(HKEY_CURRENT_USER, std::string("Software\\Z\\") + sibling, "v", &d))
        << sibling;
  // Writing through a handle of the deleted key fails instead of reviving it.
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueEx(abc, "w", REG_DWORD, &d, 4));
  EXPECT_EQ(ERROR_KEY_DELETED, RegCreateKeyEx(abc, "Child", KEY_ALL_ACCESS, &key));
  // The key is gone but its handle still exists and must be closed like any other.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(abc));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Z\\Abc", 0, KEY_READ, &abc));
  RegCloseKey(z);

  // Values enumerate in the order they were first written.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\E", KEY_ALL_ACCESS, &key));
  for (const char* n : {"Zulu", "Alpha", "Mike"})
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, n, REG_SZ, "x", 2));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueEx(key, "alpha", REG_DWORD, &d, 4));  // overwrite keeps the place
  names.clear();
  std::vector<DWORD> types;
  DWORD type = 0;
  for (DWORD i = 0; RegEnumValue(key, i, &name, &type) == ERROR_SUCCESS; ++i) {
    names.push_back(name);
    types.push_back(type);
  }
  // Writing "alpha" changed the type of the second value to REG_DWORD, but the value kept its
  // place and its first spelling, "Alpha".
  EXPECT_EQ((std::vector<std::string>{"Zulu", "Alpha", "Mike"}), names);
  EXPECT_EQ((std::vector<DWORD>{REG_SZ, REG_DWORD, REG_SZ}), types);
  RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesStayValidAcrossReset) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS, &key));
  const DWORD v = 42;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Before", REG_DWORD, &v, 4));
  registry::Reset();
  // The handle was opened before the reset and must still write to the same key. Reading both
  // values by path afterwards shows that they ended up together in one store.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "After", REG_DWORD, &v, 4));
  DWORD out = 0;
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "Before", &out));
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "After", &out));
  RegCloseKey(key);
  // The store's path is taken from this environment variable, which the damaged-store test uses to
  // point the store at another file.
  EXPECT_EQ(getenv("ZARN_REGISTRY"), registry::DatabasePath());
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 1000;
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "Start", 1));
  // A process must not carry an open database connection through fork().
  registry::Reset();
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    // Each child opens its own connection with its first write. The names carry the child's
    // number, p0_0 to p0_999 and p1_0 to p1_999, so the two sets cannot hide each other's losses;
    // only "Shared" is written by both.
    children.push_back(Spawn([p] {
      for (int i = 0; i < kWrites; ++i) {
        const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        if (!registry::WriteDword(HKEY_CURRENT_USER, kKey, name, static_cast<DWORD>(i)))
          return false;
        // Both also update one shared value now and then.
        if (i % 10 == 0 &&
            !registry::WriteDword(HKEY_CURRENT_USER, kKey, "Shared", static_cast<DWORD>(p)))
          return false;
      }
      return true;
    }));
  }
  for (pid_t c : children) EXPECT_EQ(0, WaitExit(c));
  registry::Reset();
  int found = 0;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kWrites; ++i) {
      // 0xFFFF lies outside the written range of 0 to 999, so a read that succeeds without setting
      // v is not counted as found.
      DWORD v = 0xFFFF;
      if (registry::ReadDword(HKEY_CURRENT_USER, kKey,
                              "p" + std::to_string(p) + "_" + std::to_string(i), &v) &&
          v == static_cast<DWORD>(i))
        ++found;
    }
  EXPECT_EQ(2 * kWrites, found);
  EXPECT_EQ("ok", IntegrityCheck(registry::DatabasePath()));
}

TEST_F(RegistryTest, WriterKilledMidWriteLeavesEveryCommittedValue) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    registry::Reset();
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      std::vector<uint8_t> blob(4096);
      // The child never ends this loop normally. It exits with 2 if a registry write fails and 3
      // if the pipe write fails, and the parent tells both from the kill by checking that a signal
      // ended it.
      for (uint32_t i = 0;; ++i) {
        const std::string name = "r" + std::to_string(round) + "_" + std::to_string(i);
        std::memset(blob.data(), static_cast<int>(i & 0xFF), blob.size());
        if (!registry::WriteBinary(HKEY_CURRENT_USER, kKey, name, blob.data(), blob.size()))
          _exit(2);
        if (!registry::WriteDword(HKEY_CURRENT_USER, kKey, "Counter", i)) _exit(2);
        // The number is sent only after both the blob and the counter were written. Receiving i
        // therefore proves that both writes had returned success, which the checks after the kill
        // depend on; reporting earlier would make them fail at random.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    // The parent has to close its own copy of the write end. While that stays open, the reading
    // loop after the kill would never see the end of the pipe and would hang.
    close(fds[1]);
    // Let it commit a few values, then kill it at some point of a write.
    uint32_t last = 0;
    int reported = 0;
    // The six rounds wait for 5, 12, 19, 26, 33 and 40 reports, and the sleep below grows from 0
    // to 3500 microseconds, so the kill falls at different points of the write cycle.
    const int killAfter = 5 + round * 7;
    while (reported < killAfter && read(fds[0], &last, sizeof last) == sizeof last) ++reported;
    usleep(static_cast<useconds_t>(round * 700));
    kill(child, SIGKILL);
    // Numbers sent before the child died are still in the pipe. They are drained here so that last
    // holds the final number reported, not just the one at which the wait stopped.
    uint32_t v;
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v, ++reported;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);
    ASSERT_GT(reported, 0);

    registry::Reset();
    EXPECT_EQ("ok", IntegrityCheck(registry::DatabasePath()));
    DWORD counter = 0;
    ASSERT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "Counter", &counter));
    // Every reported value was committed; at most the one in flight follows.
    EXPECT_GE(counter, last);
    // If last is 12, the counter is 12, or 13 when the child died after writing the counter but
    // before reporting it.
    EXPECT_LE(counter, last + 1);
    for (uint32_t i = 0; i <= last; ++i) {
      std::vector<uint8_t> blob;
      ASSERT_TRUE(registry::ReadBinary(
          HKEY_CURRENT_USER, kKey, "r" + std::to_string(round) + "_" + std::to_string(i), &blob))
          << i;
      ASSERT_EQ(4096u, blob.size());
      // The child filled the whole blob with the low byte of i, so the full length and a correct
      // final byte show that the value was not cut off.
      EXPECT_EQ(static_cast<uint8_t>(i & 0xFF), blob[4095]);
    }
  }
}

TEST_F(RegistryTest, WorkerThreadsReadWhileTheMainThreadWrites) {
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "Speed", 0));
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop) {
        DWORD v = 0;
        // "Speed" exists before the readers start, so each read has to succeed whatever the writer
        // is doing. Only failures are counted; the value seen depends on timing.
        if (!registry::ReadDword(HKEY_CURRENT_USER, kKey, "Speed", &v)) ++bad;
      }
    });
  for (DWORD i = 1; i <= 200; ++i)
    ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "Speed", i));
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(0, bad.load());
}

}  // namespace

namespace {

TEST_F(RegistryTest, DamagedStoreFailsWithoutBeingOverwritten) {
  // The value is copied into a string because the pointer from getenv may no longer be valid once
  // setenv changes the variable.
  const std::string saved = getenv("ZARN_REGISTRY");
  const std::string path = folders::WithSlash(folders::ConfigFolder()) + "damaged.sqlite3";
  folders::CreateFolderTree(folders::ConfigFolder());
  // 5000 letters carry no SQLite header, so the file cannot be opened as a database.
  const std::string garbage(5000, 'G');
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fwrite(garbage.data(), 1, garbage.size(), f);
  fclose(f);
  setenv("ZARN_REGISTRY", path.c_str(), 1);
  registry::Reset();
  DWORD d = 0;
  EXPECT_FALSE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "v", 1));
  EXPECT_FALSE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "v", &d));
  HKEY key = nullptr;
  // The helpers above only return false; the handle call also tells that the store itself failed.
  EXPECT_EQ(ERROR_REGISTRY_IO_FAILED,
            RegCreateKeyEx(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS, &key));
  f = fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  // Reading up to 6000 bytes, more than the 5000 written, makes the comparison also catch anything
  // appended to the file.
  std::string back(6000, '\0');
  back.resize(fread(back.data(), 1, back.size(), f));
  fclose(f);
  EXPECT_EQ(garbage, back);
  setenv("ZARN_REGISTRY", saved.c_str(), 1);
  // The variable is put back before the reset, so the next access opens the usual store again. The
  // write below shows that the earlier failure does not stick.
  registry::Reset();
  EXPECT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "v", 1));
}

}  // namespace

TEST_F(RegistryTest, ProgramEndLeavesOnlyTheDatabase) {
  const std::string path = registry::DatabasePath();
  ASSERT_TRUE(registry::WriteString(HKEY_CURRENT_USER, kKey, "Before", "x"));
  registry::Reset();
  // A program that writes and ends the ordinary way (exit runs its end
  // handlers, unlike the _exit of Spawn).
  const pid_t pid = fork();
  if (pid == 0) {
    const bool wrote = registry::WriteString(HKEY_CURRENT_USER, kKey, "Written", "at the end");
    // SQLite keeps its write-ahead log in "-wal" and the index to it in "-shm" beside the
    // database. Seeing the log while the store is open gives the later checks their meaning: its
    // absence then comes from closing, not from a log that never existed.
    const bool logWhileOpen = ::access((path + "-wal").c_str(), F_OK) == 0;
    std::exit(wrote && logWhileOpen ? 0 : 1);
  }
  ASSERT_EQ(0, WaitExit(pid));
  EXPECT_NE(0, ::access((path + "-wal").c_str(), F_OK));
  EXPECT_NE(0, ::access((path + "-shm").c_str(), F_OK));
  std::string value;
  EXPECT_TRUE(registry::ReadString(HKEY_CURRENT_USER, kKey, "Written", &value));
  EXPECT_EQ("at the end", value);
  // Closing in this process leaves the same: the database alone.
  registry::Reset();
  EXPECT_NE(0, ::access((path + "-wal").c_str(), F_OK));
  EXPECT_NE(0, ::access((path + "-shm").c_str(), F_OK));
}

namespace {

// The number of values another connection sees in the store.
int ValuesSeenFromOutside() {
  // The separate connection sees committed rows only, which is what lets the batch test tell
  // pending writes from finished ones. Any failure leaves the count at -1, which no real count can
  // equal.
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(registry::DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM vals", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return count;
}

}  // namespace

// A batch of writes is one transaction: this process reads its writes at
// once, another sees none of them until the outermost batch ends, then all;
// a failed write inside the batch takes nothing else with it.
TEST_F(RegistryTest, BatchOfWritesCommitsOnceAtTheEnd) {
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "before", 1));
  // The count covers the whole store and not just this key, so the test needs a store without
  // other values at its start.
  ASSERT_EQ(ValuesSeenFromOutside(), 1);
  {
    registry::CWriteBatch batch;
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "v" + std::to_string(i), DWORD(i)));
    {
      registry::CWriteBatch inner;
      ASSERT_TRUE(registry::WriteString(HKEY_CURRENT_USER, kKey, "inner", "x"));
      // Refused (machine key): the batch goes on.
      EXPECT_FALSE(registry::WriteDword(HKEY_LOCAL_MACHINE, "Software\\X", "no", 1));
    }
    DWORD v = 0;
    ASSERT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, kKey, "v39", &v));
    EXPECT_EQ(v, 39u);
    EXPECT_EQ(ValuesSeenFromOutside(), 1) << "the inner batch's end does not commit";
  }
  // One value from before, forty from the loop and "inner" make 42; the refused write adds none.
  EXPECT_EQ(ValuesSeenFromOutside(), 42);
  // Ending the store inside a batch keeps what was written.
  {
    registry::CWriteBatch batch;
    ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "last", 7));
    // The batch object is still alive here and is destroyed only after its store has been closed,
    // so its end must cope with that.
    registry::Reset();
  }
  EXPECT_EQ(ValuesSeenFromOutside(), 43);
  ASSERT_TRUE(registry::WriteDword(HKEY_CURRENT_USER, kKey, "after", 8));
  // The new value is visible outside at once, so no transaction was left open by the interrupted
  // batch.
  EXPECT_EQ(ValuesSeenFromOutside(), 44);
}
