// Chart notice and correction files read from small fixtures made here.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ChartCorrectionFile.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "testsupport/TestEnv.h"

namespace {

struct Item {
  int number;
  std::string label;
  std::vector<tagXY> outline;
  std::string text;           // bytes after the outline
  int32_t textLength = -1;    // -1: the text's size
  int32_t outlineCount = -1;  // -1: the outline's size
};

void PutDouble(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out += char(uint8_t(bits >> (8 * i)));
}

std::string FileBytes(const std::vector<Item>& items,
                      const std::string& version = std::string("Ver:1.0.0.1\0", 12)) {
  std::string out = version;
  for (const Item& it : items) {
    ChartCorrectionRecord r;
    r.SetNumber(it.number);
    r.SetLabel(it.label);
    r.SetPanelFlag(25, 1);
    r.SetLatitude(0.8);
    r.SetLongitude(-0.02);
    r.raw[330] = 0x5C;  // a byte the program does not interpret
    r.SetOutlineCount(it.outlineCount >= 0 ? it.outlineCount : int32_t(it.outline.size()));
    r.SetTextLength(it.textLength >= 0 ? it.textLength : int32_t(it.text.size()));
    out.append(reinterpret_cast<const char*>(r.raw), ChartCorrectionRecord::kSize);
    for (const tagXY& p : it.outline) {
      PutDouble(out, p.x);
      PutDouble(out, p.y);
    }
    out += it.text;
  }
  return out;
}

class CorrectionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::MakeDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetChartCorrectionFolders(root + "Charts", root + "Corrections");
  }
  void Write(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root + relative).parent_path());
    std::ofstream(root + relative, std::ios::binary) << bytes;
  }
  CSettingsStore store;  // as the program does at start
  std::string root;
};

}  // namespace

TEST_F(CorrectionFiles, FileNames) {
  CChartCorrectionFile f;
  f.SetType(CChartCorrectionFile::kNotices);
  EXPECT_EQ(f.GetFileName("1234 A", "0104"), root + "Charts/1234/1234_A-0104.NTE");
  EXPECT_TRUE(std::filesystem::is_directory(root + "Charts/1234"));
  f.SetType(CChartCorrectionFile::kCorrections);
  EXPECT_EQ(f.GetFileName("2.5 B", "0104"), root + "Corrections/2+5_B-0104.CRN");
  EXPECT_EQ(f.GetFileName("", "0104"), "");
  EXPECT_EQ(f.GetFileName("1", ""), "");
  f.SetType(3);
  EXPECT_EQ(f.GetFileName("1", "0104"), "");
  SetChartCorrectionFolders("", root + "Corrections");
  f.SetType(CChartCorrectionFile::kNotices);
  EXPECT_EQ(f.GetFileName("1", "0104"), "");
}

// A chart number that is no name (the binary record of a foreign file read
// as text) names no notices file and makes nothing in the chart store.
TEST_F(CorrectionFiles, ANumberThatIsNoNameMakesNoFolder) {
  CChartCorrectionFile f;
  f.SetType(CChartCorrectionFile::kNotices);
  const char kDouble[] = "{\x14\xC2\xAEG\xC3\xA1z\xC3\xAC?1234";  // 0.89's bytes as text
  for (const std::string& number :
       {std::string(kDouble), std::string("12\t34"), std::string("   "), std::string("12\xC2\x81"),
        std::string("\xFF\xFE"
                    "12")}) {
    SCOPED_TRACE(number);
    f.SetChartNumber(number.c_str());
    f.SetPrintDate("0104");
    EXPECT_EQ(f.GetFileName(number.c_str(), "0104"), "");
    EXPECT_EQ(f.GetRecordCount(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(root + "Charts"));
  // Names in any script are names.
  EXPECT_EQ(f.GetFileName("\xCE\x91\xCE\x92 7", "0104"),
            root + "Charts/\xCE\x91\xCE\x92/\xCE\x91\xCE\x92_7-0104.NTE");
}

TEST_F(CorrectionFiles, ReadsRecordsOutlinesAndTexts) {
  Write("Charts/1234/1234_A-0104.NTE",
        FileBytes(
            {{1, "Wreck", {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}, std::string("New light\0junk", 14)},
             {2, "Buoy", {}, ""}}));
  CChartCorrectionFile f;
  f.SetChartNumber("1234 A");
  f.SetPrintDate("0104");
  f.SetType(CChartCorrectionFile::kNotices);
  ASSERT_EQ(f.GetRecordCount(), 2);
  ChartCorrectionRecord r = f.GetRecord(0);
  EXPECT_EQ(r.GetNumber(), 1);
  EXPECT_EQ(r.GetLabel(), "Wreck");
  EXPECT_EQ(r.GetPanelFlag(25), 1);
  EXPECT_DOUBLE_EQ(r.GetLatitude(), 0.8);
  EXPECT_DOUBLE_EQ(r.GetLongitude(), -0.02);
  EXPECT_EQ(r.raw[330], 0x5C);
  ASSERT_EQ(f.GetOutline(0).size(), 3u);
  EXPECT_DOUBLE_EQ(f.GetOutline(0)[2].y, 0.6);
  EXPECT_EQ(f.GetText(0), "New light");
  EXPECT_TRUE(f.GetOutline(1).empty());
  EXPECT_EQ(f.GetText(1), "");
  EXPECT_EQ(f.GetText(2), "");
  EXPECT_TRUE(f.GetOutline(5).empty());
  // The number and date were stored in the settings.
  CChartCorrectionFile again;
  EXPECT_EQ(again.GetChartNumber(), "1234 A");
  EXPECT_EQ(again.GetPrintDate(), "0104");

  // Past the end: a new record numbered count + 1 with this year.
  ChartCorrectionRecord n = f.GetRecord(2);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(n.GetNumber(), 3);
  EXPECT_EQ(n.GetYear(), (local.tm_year + 1900) % 100);
  EXPECT_EQ(n.GetChartFlag(), 1);
  EXPECT_EQ(n.GetNewFlag(), 1);
  EXPECT_EQ(n.GetOutlineCount(), 0);

  // Changing the type reads the other kind for the same chart and date.
  Write("Corrections/1234_A-0104.CRN", FileBytes({{7, "Light", {}, ""}}));
  f.SetType(CChartCorrectionFile::kCorrections);
  ASSERT_EQ(f.GetRecordCount(), 1);
  EXPECT_EQ(f.GetRecord(0).GetNumber(), 7);
}

TEST_F(CorrectionFiles, HeadersAndDamagedFiles) {
  CChartCorrectionFile f;
  f.SetChartNumber("9");
  f.SetPrintDate("0101");
  struct Case {
    const char* name;
    std::string bytes;
    bool loaded;
    int records;
  };
  std::string cutRecord = FileBytes({{1, "A", {}, ""}});
  cutRecord.resize(cutRecord.size() - 10);
  const Case cases[] = {
      {"version only", FileBytes({}), true, 0},
      {"other version", FileBytes({{1, "A", {}, ""}}, std::string("Ver:1.0.0.2\0", 12)), true, 0},
      {"cut record", cutRecord, true, 0},
      {"negative counts", FileBytes({{1, "A", {}, "", -5, -7}}), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Corrections/9-0101.CRN", c.bytes);
    f.SetType(CChartCorrectionFile::kCorrections);
    EXPECT_EQ(f.Load(), c.loaded);
    EXPECT_EQ(f.GetRecordCount(), c.records);
  }
  // Read as far as the file goes.
  EXPECT_EQ(f.GetRecordCount(), 1);
  std::filesystem::remove(root + "Corrections/9-0101.CRN");
  EXPECT_FALSE(f.Load());
  EXPECT_EQ(f.GetRecordCount(), 0);
  // An empty chart number: nothing read.
  f.SetChartNumber("");
  EXPECT_FALSE(f.Load());
}

TEST_F(CorrectionFiles, OutlineAndTextReadAsFarAsTheFileGoes) {
  Write("Corrections/9-0101.CRN", FileBytes({{1, "A", {{1, 2}}, "xy", 1000000, 500}}));
  CChartCorrectionFile f;
  f.SetChartNumber("9");
  f.SetPrintDate("0101");
  f.SetType(CChartCorrectionFile::kCorrections);
  ASSERT_EQ(f.GetRecordCount(), 1);
  // 500 points announced, 18 bytes there: one point, then the 2 bytes left
  // as text.
  EXPECT_EQ(f.GetOutline(0).size(), 1u);
  EXPECT_EQ(f.GetText(0), "xy");
}

TEST_F(CorrectionFiles, NamesMatchWithoutRegardToCase) {
  Write("charts/1234/1234_a-0104.nte", FileBytes({{4, "L", {}, ""}}));
  CChartCorrectionFile f;
  f.SetChartNumber("1234 A");
  f.SetPrintDate("0104");
  SetChartCorrectionFolders(root + "charts", root + "Corrections");
  f.SetType(CChartCorrectionFile::kNotices);
  ASSERT_EQ(f.GetRecordCount(), 1);
  EXPECT_EQ(f.GetRecord(0).GetNumber(), 4);
}

// Reading the chart number and print date at construction writes nothing
// back: the settings get no empty "Chart Number" or "Print Date" values.
TEST(CorrectionFileSettings, ConstructorWritesNoEmptyValues) {
  SetRegistryKey("Correction Test");
  CSettingsStore store;
  ASSERT_NE(CSettingsStore::IsFileBased(), 1);
  const std::string key = CSettingsStore::GetKeyPath("Settings");
  {
    CChartCorrectionFile file;
    EXPECT_EQ(file.GetChartNumber(), "");
    EXPECT_EQ(file.GetPrintDate(), "");
  }
  std::string value;
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, key, "Chart Number", &value));
  EXPECT_FALSE(registry::ReadString(HKEY_CURRENT_USER, key, "Print Date", &value));
  // Stored values are still read.
  CSettingsStore::WriteString("Settings", "Chart Number", "1234 A");
  CChartCorrectionFile file;
  EXPECT_EQ(file.GetChartNumber(), "1234 A");
}
