#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/SettingsStore.h"
#include "platform/core/EventLog.h"
#include "platform/core/Folders.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "testsupport/TestEnv.h"

namespace {

class RegistryStore : public testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Tessaly Test");
    CSettingsStore store;
    WriteProfileInt("Settings", "File Based", 0);
    ASSERT_NE(CSettingsStore::IsFileBased(), 1);
  }
  void TearDown() override { CSettingsStore::SetCompanyName(nullptr); }
  static std::string Key(const char* section) {
    return "Software\\Tessaly Test\\" + folders::ExecutableTitle() + "\\" + section;
  }
};

class IniStore : public testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey(nullptr);  // no registry key: the INI file
    CSettingsStore store;
    ASSERT_EQ(CSettingsStore::IsFileBased(), 1);
    path = folders::ProgramFolder() + folders::ExecutableTitle() + ".INI";
    std::remove(path.c_str());
  }
  std::string path;
};

}  // namespace

TEST_F(RegistryStore, DefaultsWrittenBackOnlyByGetStringAndGetInt) {
  EXPECT_EQ(CSettingsStore::GetInt("RegDefaults", "Seven", 7), 7);
  DWORD v = 0;
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, Key("RegDefaults"), "Seven", &v));
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(CSettingsStore::GetInt("RegDefaults", "Seven", 9), 7);  // now stored

  EXPECT_EQ(CSettingsStore::GetUInt("RegDefaults", "Eight", 8), 8u);
  EXPECT_FALSE(registry::ReadDword(HKEY_CURRENT_USER, Key("RegDefaults"), "Eight", &v));
  EXPECT_EQ(CSettingsStore::GetDouble("RegDefaults", "Pi", 3.5), 3.5);
  uint8_t buf[4];
  EXPECT_EQ(CSettingsStore::GetBinary("RegDefaults", "Blob", buf, 4), 0);
  EXPECT_FALSE(CSettingsStore::GetBool("RegDefaults", "FlagNotWritten", 2));  // as GetInt of 0
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, Key("RegDefaults"), "FlagNotWritten", &v));

  EXPECT_EQ(CSettingsStore::GetString("RegDefaults", "NoDefault", nullptr), "");
  std::string s;
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, Key("RegDefaults"), "NoDefault", &s));
  EXPECT_EQ(CSettingsStore::GetString("RegDefaults", "Name", "dflt"), "dflt");
  EXPECT_TRUE(registry::ReadString(HKEY_CURRENT_USER, Key("RegDefaults"), "Name", &s));
  EXPECT_EQ(s, "dflt");
}

TEST_F(RegistryStore, ValueTypesAreKept) {
  const std::string key = Key("RegTypes");
  ASSERT_TRUE(registry::WriteString(HKEY_CURRENT_USER, key, "Text1", "1"));
  EXPECT_EQ(CSettingsStore::GetInt("RegTypes", "Text1", 5), 0);  // wrong type
  EXPECT_EQ(CSettingsStore::GetUInt("RegTypes", "Text1", 5), 0u);
  uint8_t buf[8];
  EXPECT_EQ(CSettingsStore::GetBinary("RegTypes", "Text1", buf, 8), 0);

  EXPECT_EQ(CSettingsStore::WriteUInt("RegTypes", "U", 4000000000u), 1);
  EXPECT_EQ(CSettingsStore::GetUInt("RegTypes", "U", 0), 4000000000u);
  EXPECT_EQ(CSettingsStore::WriteInt("RegTypes", "I", -5), 1);
  EXPECT_EQ(CSettingsStore::GetInt("RegTypes", "I", 0), -5);
  EXPECT_EQ(CSettingsStore::GetString("RegTypes", "I", nullptr).size(), 4u);  // bytes taken as text

  struct BoolCase {
    uint8_t written;
    DWORD stored;
  } bools[] = {{1, 1}, {0, 0}, {2, 0}, {255, 0}};
  for (const BoolCase& b : bools) {
    EXPECT_EQ(CSettingsStore::WriteBool("RegTypes", "B", b.written), 1);
    DWORD v = 99;
    EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, key, "B", &v));
    EXPECT_EQ(v, b.stored) << int(b.written);
    EXPECT_EQ(CSettingsStore::GetBool("RegTypes", "B", 1), b.stored == 1);
  }

  EXPECT_EQ(CSettingsStore::WriteDouble("RegTypes", "D", -1234.5e-7), 1);
  EXPECT_EQ(CSettingsStore::GetDouble("RegTypes", "D", 0), -1234.5e-7);
  std::vector<uint8_t> raw;
  ASSERT_TRUE(registry::ReadBinary(HKEY_CURRENT_USER, key, "D", &raw));
  ASSERT_EQ(raw.size(), 8u);
  double back;
  std::memcpy(&back, raw.data(), 8);
  EXPECT_EQ(back, -1234.5e-7);

  const uint8_t four[4] = {1, 2, 3, 4};
  EXPECT_EQ(CSettingsStore::WriteBinary("RegTypes", "Short", four, 4), 1);
  EXPECT_EQ(CSettingsStore::GetDouble("RegTypes", "Short", 2.5), 2.5);  // not a whole double
  uint8_t small[2];
  EXPECT_EQ(CSettingsStore::GetBinary("RegTypes", "Short", small, 2), 0);  // does not fit
  uint8_t big[16] = {};
  EXPECT_EQ(CSettingsStore::GetBinary("RegTypes", "Short", big, 16), 4);
  EXPECT_EQ(big[3], 4);

  EXPECT_EQ(CSettingsStore::WriteString("RegTypes", "S", "abc"), 1);
  EXPECT_EQ(CSettingsStore::WriteString("RegTypes", "S", nullptr), 1);  // removes it
  std::string s;
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, key, "S", &s));
}

TEST_F(RegistryStore, LongValuesReadBackWhole) {
  const std::string longText(300, 'x');
  EXPECT_EQ(CSettingsStore::WriteString("RegLong", "Text", longText), 1);
  EXPECT_EQ(CSettingsStore::GetString("RegLong", "Text", "short default"), longText);
  std::string stored;
  ASSERT_TRUE(registry::ReadString(HKEY_CURRENT_USER, Key("RegLong"), "Text", &stored));
  EXPECT_EQ(stored, longText);        // not overwritten by the default
  const std::string exact(259, 'y');  // just fits the designed buffer
  CSettingsStore::WriteString("RegLong", "Exact", exact);
  EXPECT_EQ(CSettingsStore::GetString("RegLong", "Exact", nullptr), exact);
  // A long value of another type is not replaced by an int default either.
  EXPECT_EQ(CSettingsStore::GetInt("RegLong", "Text", 3), 3);
  ASSERT_TRUE(registry::ReadString(HKEY_CURRENT_USER, Key("RegLong"), "Text", &stored));
  EXPECT_EQ(stored, longText);
}

TEST_F(RegistryStore, KeyPathsAndKeyChain) {
  const std::string app = folders::ExecutableTitle();
  EXPECT_EQ(CSettingsStore::GetAppName(), app);
  EXPECT_EQ(CSettingsStore::GetCompanyName(), "Tessaly Test");
  EXPECT_EQ(CSettingsStore::GetKeyPath("Sec"), "Software\\Tessaly Test\\" + app + "\\Sec");
  EXPECT_EQ(CSettingsStore::GetKeyPath(nullptr), "Software\\Tessaly Test\\" + app);
  CSettingsStore::SetSubKey("Sub");
  EXPECT_EQ(CSettingsStore::GetKeyPath("Sec"), "Software\\Tessaly Test\\" + app + "\\Sub\\Sec");
  EXPECT_EQ(CSettingsStore::GetKeyPath(nullptr), "Software\\Tessaly Test\\" + app + "\\Sub");
  HKEY key = nullptr;
  EXPECT_EQ(CSettingsStore::OpenKeyChain("Sec", &key), 5);
  ASSERT_NE(key, nullptr);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(key, "Chained", REG_DWORD, &one, 4), ERROR_SUCCESS);
  CSettingsStore::CloseKeyChain();
  DWORD v = 0;
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER,
                                  "Software\\Tessaly Test\\" + app + "\\Sub\\Sec", "Chained", &v));
  EXPECT_EQ(CSettingsStore::WriteInt("Sec", "ViaSub", 4), 1);
  EXPECT_EQ(CSettingsStore::GetInt("Sec", "ViaSub", 0), 4);
  { CSettingsStore reset; }  // construction drops the sub-key
  EXPECT_EQ(CSettingsStore::GetKeyPath("Sec"), "Software\\Tessaly Test\\" + app + "\\Sec");
  EXPECT_EQ(CSettingsStore::OpenKeyChain(nullptr, &key), 3);
  CSettingsStore::CloseKeyChain();

  CSettingsStore::SetCompanyName("Other Company");
  EXPECT_EQ(CSettingsStore::GetCompanyName(), "Other Company");
  EXPECT_EQ(CSettingsStore::GetKeyPath("Sec"), "Software\\Other Company\\" + app + "\\Sec");
  CSettingsStore::SetCompanyName(nullptr);
  SetRegistryKey(nullptr);
  EXPECT_EQ(CSettingsStore::GetCompanyName(), "Halvek Technology Limited");
}

TEST_F(RegistryStore, FileBasedSwitch) {
  const std::string ini = folders::ProgramFolder() + folders::ExecutableTitle() + ".INI";
  std::remove(ini.c_str());
  WriteProfileInt("Settings", "File Based", 2);  // only exactly 1 selects the file
  EXPECT_EQ(CSettingsStore::WriteInt("Switch", "N", 1), 1);
  DWORD v = 0;
  EXPECT_TRUE(registry::ReadDword(HKEY_CURRENT_USER, Key("Switch"), "N", &v));
  WriteProfileInt("Settings", "File Based", 1);
  EXPECT_EQ(CSettingsStore::IsFileBased(), 1);
  EXPECT_EQ(CSettingsStore::WriteInt("Switch", "N", 2), 1);
  EXPECT_EQ(testenv::ReadFileBytes(ini), "[Switch]\r\nN=2\r\n");
  EXPECT_EQ(CSettingsStore::GetInt("Switch", "N", 0), 2);
  WriteProfileInt("Settings", "File Based", 0);
  EXPECT_EQ(CSettingsStore::GetInt("Switch", "N", 0), 1);
  std::remove(ini.c_str());
}

TEST_F(RegistryStore, SettingsNamedFiles) {
  CIniFile ini;
  ini.SetPathFromSettings("Device X", nullptr);
  EXPECT_EQ(ini.GetFilePath(), GetWorkAreaFolder() + "Device X.INI");
  std::string s;
  EXPECT_TRUE(registry::ReadString(HKEY_CURRENT_USER, Key("Device X"), "File Name", &s));
  EXPECT_EQ(s, "Device X");
  CSettingsStore::WriteString("Device X", "Path", "/tmp/somewhere");
  CSettingsStore::WriteString("Device X", "File Name", "logger");
  ini.SetPathFromSettings("Device X", "CFG");
  EXPECT_EQ(ini.GetFilePath(), "/tmp/somewhere/logger.CFG");
}

TEST(Profile, ReadsAndWritesTheRegistry) {
  SetRegistryKey("Tessaly Test");
  // The settings store follows the application's profile key.
  EXPECT_EQ(CSettingsStore::IsFileBased(), 0);
  EXPECT_EQ(CSettingsStore::GetCompanyName(), "Tessaly Test");
  EXPECT_EQ(GetProfileKeyPath("Paths"),
            "Software\\Tessaly Test\\" + folders::ExecutableTitle() + "\\Paths");
  EXPECT_EQ(GetProfileInt("ProfileT", "N", 42), 42);
  EXPECT_TRUE(WriteProfileInt("ProfileT", "N", -3));
  EXPECT_EQ(GetProfileInt("ProfileT", "N", 42), -3);
  EXPECT_TRUE(WriteProfileString("ProfileT", "S", std::string(600, 'z').c_str()));
  EXPECT_EQ(GetProfileString("ProfileT", "S", "d"), std::string(600, 'z'));
  EXPECT_EQ(GetProfileInt("ProfileT", "S", 7), 7);  // a text is no int
  EXPECT_TRUE(WriteProfileString("ProfileT", "S", nullptr));
  EXPECT_EQ(GetProfileString("ProfileT", "S", "d"), "d");
  const uint8_t bytes[3] = {9, 8, 7};
  EXPECT_TRUE(WriteProfileBinary("ProfileT", "B", bytes, 3));
  std::vector<uint8_t> back;
  EXPECT_TRUE(GetProfileBinary("ProfileT", "B", &back));
  EXPECT_EQ(back, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_FALSE(GetProfileBinary("ProfileT", "Missing", &back));
}

TEST_F(IniStore, InsertsBeforeTheNextSectionAndDropsBlankLines) {
  testenv::WriteFileBytes(path, "[First]\r\nA=1\r\n\r\n[Second]\r\nC=3\r\n");
  EXPECT_EQ(CSettingsStore::WriteInt("First", "B", 2), 1);
  EXPECT_EQ(testenv::ReadFileBytes(path), "[First]\r\nA=1\r\nB=2\r\n[Second]\r\nC=3\r\n");
  EXPECT_EQ(CSettingsStore::WriteString("Second", "D", "4"), 1);  // last section: no new header
  EXPECT_EQ(CSettingsStore::WriteString("Third", "E", "5"), 1);   // missing section
  EXPECT_EQ(testenv::ReadFileBytes(path),
            "[First]\r\nA=1\r\nB=2\r\n[Second]\r\nC=3\r\nD=4\r\n[Third]\r\nE=5\r\n");
  // Headers match without regard to case, entries with regard to case.
  EXPECT_EQ(CSettingsStore::WriteString("FIRST", "A", "9"), 1);
  EXPECT_EQ(CSettingsStore::WriteString("first", "a", "lower"), 1);
  EXPECT_EQ(testenv::ReadFileBytes(path),
            "[First]\r\nA=9\r\nB=2\r\na=lower\r\n[Second]\r\nC=3\r\nD=4\r\n[Third]\r\nE=5\r\n");
  EXPECT_EQ(CSettingsStore::GetString("first", "A", nullptr), "9");
  EXPECT_EQ(CSettingsStore::GetString("First", "a", nullptr), "lower");
  EXPECT_EQ(CSettingsStore::GetString("Second", "A", "none"), "none");  // other section
  // A null text removes the entry.
  EXPECT_EQ(CSettingsStore::WriteString("First", "B", nullptr), 1);
  EXPECT_EQ(CSettingsStore::GetString("First", "B", "gone"), "gone");
  EXPECT_EQ(testenv::ReadFileBytes(path).find("B=2"), std::string::npos);
}

TEST_F(IniStore, ValuesAndDefaults) {
  testenv::WriteFileBytes(path,
                          "[Vals]\nA=x=y\nN= -12abc\nBig=4294967295\nEmpty=\n[Other]\nA=other\n");
  EXPECT_EQ(CSettingsStore::GetString("Vals", "A", nullptr), "x=y");
  EXPECT_EQ(CSettingsStore::GetString("Vals", "Empty", "d"), "");
  EXPECT_EQ(CSettingsStore::GetInt("Vals", "N", 0), -12);
  EXPECT_EQ(CSettingsStore::GetInt("Vals", "Big", 0), -1);
  EXPECT_EQ(CSettingsStore::GetUInt("Vals", "Big", 0), 4294967295u);
  // Defaults are returned, never written back.
  const std::string before = testenv::ReadFileBytes(path);
  EXPECT_EQ(CSettingsStore::GetInt("Vals", "Missing", -1), -1);
  EXPECT_EQ(CSettingsStore::GetUInt("Vals", "Missing", 17), 17u);
  EXPECT_EQ(CSettingsStore::GetString("Vals", "Missing", "abc"), "abc");
  EXPECT_EQ(CSettingsStore::GetDouble("Vals", "Missing", 1.25), 1.25);
  EXPECT_EQ(testenv::ReadFileBytes(path), before);

  EXPECT_EQ(CSettingsStore::WriteBool("Vals", "Flag", 2), 1);
  EXPECT_EQ(CSettingsStore::GetString("Vals", "Flag", nullptr), "0");
  EXPECT_EQ(CSettingsStore::WriteBool("Vals", "Flag", 1), 1);
  EXPECT_TRUE(CSettingsStore::GetBool("Vals", "Flag", 0));
  EXPECT_EQ(CSettingsStore::WriteUInt("Vals", "U", 4000000000u), 1);
  EXPECT_EQ(CSettingsStore::GetString("Vals", "U", nullptr), "4000000000");
  EXPECT_EQ(CSettingsStore::WriteInt("Vals", "I", -7), 1);
  EXPECT_EQ(CSettingsStore::GetString("Vals", "I", nullptr), "-7");

  const uint8_t bytes[3] = {1, 2, 3};
  EXPECT_EQ(CSettingsStore::WriteBinary("Vals", "Bin", bytes, 3), 1);
  EXPECT_EQ(CSettingsStore::GetString("Vals", "Bin", nullptr), "01020306");
  uint8_t back[4] = {};
  EXPECT_EQ(CSettingsStore::GetBinary("Vals", "Bin", back, 3), 3);
  EXPECT_EQ(back[2], 3);
  EXPECT_EQ(CSettingsStore::GetBinary("Vals", "Bin", back, 4), 0);  // wrong size

  EXPECT_EQ(CSettingsStore::WriteDouble("Vals", "D", 51.4778), 1);
  EXPECT_EQ(CSettingsStore::GetDouble("Vals", "D", 0), 51.4778);
  std::string hex = CSettingsStore::GetString("Vals", "D", nullptr);
  ASSERT_EQ(hex.size(), 18u);
  hex[17] = hex[17] == '0' ? '1' : '0';  // spoil the check byte
  CSettingsStore::WriteString("Vals", "D", hex);
  EXPECT_EQ(CSettingsStore::GetDouble("Vals", "D", -2.0), -2.0);
}

// A line break in a value (or a name) would split the entry into two lines
// and add a phantom entry; such writes are refused and change nothing.
TEST_F(IniStore, LineBreaksAreRefusedNotWrittenAsTwoLines) {
  testenv::WriteFileBytes(path, "[S]\r\nA=1\r\n");
  const struct {
    const char* section;
    const char* entry;
    const char* value;
  } cases[] = {{"S", "V", "one\ntwo=3"},
               {"S", "V", "one\r\ntwo=3"},
               {"S", "A", "x\r"},
               {"S", "B\nC", "1"},
               {"S\n[T]", "V", "1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CSettingsStore::WriteString(c.section, c.entry, c.value), 0) << c.value;
    EXPECT_EQ(testenv::ReadFileBytes(path), "[S]\r\nA=1\r\n") << c.value;
  }
  EXPECT_EQ(CSettingsStore::GetString("S", "two", "none"), "none");
  EXPECT_EQ(CSettingsStore::GetString("S", "A", ""), "1");
}

TEST_F(IniStore, MissingAndUnwritableFiles) {
  EXPECT_EQ(CSettingsStore::GetString("Nothing", "X", "d"), "d");
  EXPECT_EQ(CSettingsStore::GetInt("Nothing", "X", 3), 3);
  EXPECT_EQ(CSettingsStore::WriteString("Fresh", "X", "1"), 1);  // creates the file
  EXPECT_EQ(testenv::ReadFileBytes(path), "[Fresh]\r\nX=1\r\n");

  CIniFile ini;
  EXPECT_EQ(ini.GetFilePath(), path);
  ini.SetPath("/nonexistent-zarn-folder/", "x", nullptr);
  EXPECT_EQ(ini.GetFilePath(), "/nonexistent-zarn-folder/x.INI");
  EXPECT_EQ(ini.WriteString("S", "E", "v"), 0);
  EXPECT_EQ(ini.GetString("S", "E", "d"), "d");
}

// A batch holds the store's writes and rewrites the file once, when the last
// (outermost) batch ends; reads see what it holds meanwhile.
TEST_F(IniStore, ABatchRewritesTheFileOnceAtItsEnd) {
  const std::string before = "[Keep]\r\nK=1\r\n[Dev]\r\nGone=x\r\n";
  testenv::WriteFileBytes(path, before);
  {
    CSettingsWriteBatch outer;
    EXPECT_EQ(CSettingsStore::WriteInt("Dev", "Enable", 1), 1);
    {
      CSettingsWriteBatch inner;
      EXPECT_EQ(CSettingsStore::WriteString("Dev", "Log Name", "LOG"), 1);
      EXPECT_EQ(CSettingsStore::WriteString("Dev", "Gone", nullptr), 1);
      EXPECT_EQ(CSettingsStore::WriteDouble("Dev", "Log Interval", 60.0), 1);
    }
    EXPECT_EQ(CSettingsStore::WriteUInt("Fresh", "Max File Size", 4000000000u), 1);
    // Nothing reached the file yet, not even at the inner batch's end ...
    EXPECT_EQ(testenv::ReadFileBytes(path), before);
    // ... but every read sees the values held.
    EXPECT_EQ(CSettingsStore::GetInt("Dev", "Enable", 7), 1);
    EXPECT_EQ(CSettingsStore::GetString("dev", "Log Name", nullptr), "LOG");
    EXPECT_EQ(CSettingsStore::GetString("Dev", "Gone", "none"), "none");
    EXPECT_EQ(CSettingsStore::GetDouble("Dev", "Log Interval", 0.0), 60.0);
    EXPECT_EQ(CSettingsStore::GetUInt("Fresh", "Max File Size", 0), 4000000000u);
    EXPECT_EQ(CSettingsStore::GetInt("Keep", "K", 0), 1);
  }
  EXPECT_EQ(testenv::ReadFileBytes(path),
            "[Keep]\r\nK=1\r\n[Dev]\r\nEnable=1\r\nLog Name=LOG\r\n"
            "Log Interval=" +
                CSettingsStore::GetString("Dev", "Log Interval", nullptr) +
                "\r\n[Fresh]\r\nMax File Size=4000000000\r\n");
  // After the batch, writes go straight to the file again.
  EXPECT_EQ(CSettingsStore::WriteInt("Keep", "K", 2), 1);
  EXPECT_NE(testenv::ReadFileBytes(path).find("K=2\r\n"), std::string::npos);
}

// Only the store's own file is held: another INI file written during a
// batch (a device's time-out file) is written at once.
TEST_F(IniStore, ABatchHoldsOnlyTheStoresFile) {
  const std::string other = testenv::MakeDir("other") + "Timeouts.INI";
  CSettingsWriteBatch batch;
  CIniFile ini;
  ini.SetPath(testenv::Folder("other").c_str(), "Timeouts", "INI");
  ASSERT_EQ(ini.GetFilePath(), other);
  EXPECT_EQ(ini.WriteInt("GPS", "TimeoutInterval", 20), 1);
  EXPECT_EQ(testenv::ReadFileBytes(other), "[GPS]\r\nTimeoutInterval=20\r\n");
}

// A batch that cannot write the file at its end says so in the event log
// (the writes it held reported success).
TEST_F(IniStore, AFailedWriteAtTheBatchEndIsReported) {
  std::vector<EventLogReport> reports;
  eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // a folder where the file should be
  {
    CSettingsWriteBatch batch;
    EXPECT_EQ(CSettingsStore::WriteInt("Dev", "Enable", 1), 1);
  }
  eventlog::SetHookForTest({});
  ::rmdir(path.c_str());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, EVENTLOG_ERROR_TYPE);
  EXPECT_NE(reports[0].text.find(path), std::string::npos) << reports[0].text;
}
