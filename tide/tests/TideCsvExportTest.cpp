// Tide CSV export: heights and high and low water files byte for byte
// against golden files (made by this exporter from the fixture year and
// checked by hand; ZARN_UPDATE_GOLDEN=1 rewrites them), the events file
// against the engine's own high and low waters, and the faults mended.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "tide/TideCsvExport.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;
namespace fs = std::filesystem;

namespace {

constexpr int kTideCsvExportYear = 2024;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ExpectGolden(const std::string& produced, const char* name) {
  const std::string golden = std::string(ZARN_TEST_DATA_DIR) + "/csv/" + name;
  if (const char* u = std::getenv("ZARN_UPDATE_GOLDEN"); u && *u == '1') {
    fs::create_directories(fs::path(golden).parent_path());
    std::ofstream(golden, std::ios::binary) << ReadAll(produced);
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(ReadAll(produced), ReadAll(golden)) << name;
}

class TideCsvExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto plus = Port("0002", "HOUR AHEAD");
    plus.zone = 100;
    auto minus = Port("0003", "A/B");
    minus.zone = -100;
    WriteStreamYear(kTideCsvExportYear, {Port("0001", "DOVER"), plus, minus});
    engine.SetYear(kTideCsvExportYear);
    dir = GetTidesDataFolder() + "export/";
    fs::create_directories(dir);
    o.path = dir;
  }
  double At(int day, double seconds = 0) {
    return DayOfYearToTimeValue(day, kTideCsvExportYear, seconds);
  }
  CTideEngine engine;
  std::string dir;
  TideCsvOptions o;
};

}  // namespace

TEST_F(TideCsvExportTest, EdgeCasesMatchTheGoldenFiles) {
  const CTidalPort* dover = engine.GetPorts()[0];
  // One line at 00:00.
  o.start = o.stop = At(1);
  TideCsvResult r = ExportTideCsv(&engine, dover, "one", o);
  ASSERT_EQ(r.code, TIDE_CSV_OK);
  EXPECT_EQ(r.heightsPath, dir + "one Hts UT(GMT).csv");
  EXPECT_EQ(r.heightLines, 1);
  ExpectGolden(r.heightsPath, "one.csv");
  // 25 Julian lines, seconds of the day.
  o.start = At(1);
  o.stop = At(2);
  o.interval = 60;
  r = ExportTideCsv(&engine, dover, "julian", o);
  EXPECT_EQ(r.heightLines, 25);
  const std::string text = ReadAll(r.heightsPath);
  EXPECT_EQ(text.substr(0, 10), "1, 2024,0,");
  EXPECT_NE(text.find("\r\n1, 2024,3600,"), std::string::npos);
  ExpectGolden(r.heightsPath, "julian.csv");
  // No date, HH:MM.
  o.dateMode = 0;
  o.timeMode = 1;
  r = ExportTideCsv(&engine, dover, "hhmm", o);
  EXPECT_EQ(ReadAll(r.heightsPath).substr(0, 6), "00:00,");
  ExpectGolden(r.heightsPath, "hhmm.csv");
  // The two date forms.
  o.dateMode = 1;
  o.stop = At(1, 7200);
  r = ExportTideCsv(&engine, dover, "dmy", o);
  ExpectGolden(r.heightsPath, "dmy.csv");
  o.dateMode = 2;
  r = ExportTideCsv(&engine, dover, "dby", o);
  ExpectGolden(r.heightsPath, "dby.csv");
  // Zones in the names; a '/' in a name makes no folder.
  r = ExportTideCsv(&engine, engine.GetPorts()[1], "0002 - HOUR AHEAD", o);
  EXPECT_EQ(r.heightsPath, dir + "0002 - HOUR AHEAD Hts 01:00.csv");
  r = ExportTideCsv(&engine, engine.GetPorts()[2], "0003 - A/B", o);
  EXPECT_EQ(r.heightsPath, dir + "0003 - A-B Hts -01:00.csv");
  EXPECT_TRUE(fs::exists(r.heightsPath));
}

TEST_F(TideCsvExportTest, HighAndLowOnlyListsTheEnginesEvents) {
  CTidalPort* dover = engine.GetPorts()[0];
  engine.ComputePortCurve(dover);
  o.heightsFile = false;
  o.hiLowFile = true;
  o.start = At(40);
  o.stop = At(43);
  const TideCsvResult r = ExportTideCsv(&engine, dover, "hilo", o);
  ASSERT_EQ(r.code, TIDE_CSV_OK);
  EXPECT_TRUE(r.heightsPath.empty());
  EXPECT_FALSE(fs::exists(dir + "hilo Hts UT(GMT).csv"));
  EXPECT_EQ(r.hiLowPath, dir + "hilo HiLo UT(GMT).txt");
  std::string expected;
  for (const HiLowDef& e : dover->GetHiLows()) {
    if (e.time < o.start + 180 || e.time > o.stop - 180) continue;
    int d = 0, y = 0;
    double s = 0;
    TimeValueToDayOfYear(e.time, &d, &y, &s);
    expected += Format("%s,%s,%.2lf,%c\r\n", FormatDayOfYear(d, y, 1).c_str(),
                       FormatTimeValue(s, 0).c_str(), e.height, e.type);
  }
  EXPECT_GE(r.hiLowLines, 10);
  EXPECT_EQ(ReadAll(r.hiLowPath), expected);
  ExpectGolden(r.hiLowPath, "hilo.txt");
}

TEST_F(TideCsvExportTest, MendedFaults) {
  const CTidalPort* dover = engine.GetPorts()[0];
  // No false turning point from the zeros of the empty history.
  o.hiLowFile = true;
  o.heightsFile = false;
  o.start = At(50);
  o.stop = At(50, 600);
  TideCsvResult r = ExportTideCsv(&engine, dover, "start", o);
  EXPECT_EQ(r.hiLowLines, 0);
  // Start = stop: one sample, progress without dividing by zero.
  o.hiLowFile = false;
  o.heightsFile = true;
  o.start = o.stop = At(50, 900);
  double last = -1;
  r = ExportTideCsv(&engine, dover, "same", o, [&](double f) { last = f; });
  EXPECT_EQ(r.heightLines, 1);
  EXPECT_EQ(last, 1.0);
  // Past the loaded year: no made-up heights, and the result says so.
  o.start = At(366, 22 * 3600);
  o.stop = DayOfYearToTimeValue(1, kTideCsvExportYear + 1, 3 * 3600);
  o.interval = 60;
  r = ExportTideCsv(&engine, dover, "past", o);
  EXPECT_EQ(r.heightLines, 2);
  EXPECT_GT(r.missing, 0);
  EXPECT_EQ(ReadAll(r.heightsPath).find("2025"), std::string::npos);
  // Neither file can be written.
  o.path = dir + "missing/folder/";
  r = ExportTideCsv(&engine, dover, "none", o);
  EXPECT_EQ(r.code, TIDE_CSV_WRITE_FAILED);
  EXPECT_EQ(TideCsvZoneText(0), "UT(GMT)");
  EXPECT_EQ(TideCsvZoneText(-5400), "-01:30");
}
