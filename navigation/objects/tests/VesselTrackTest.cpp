// The voyage log: record lines byte by byte, the log conditions over a
// stream of vessel records, diverting to the temporary file and merging,
// whole-log rewrites, the CSV export, raw lines and the track drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "NavTestSupport.h"
#include "foundation/AppServices.h"
#include "foundation/DateTime.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/FileIO.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"

using namespace navtest;

namespace {

std::string ReadAll(const std::string& path) {
  std::string s;
  ReadWholeFile(path, &s);
  return s;
}

CLogEntry Record(double time, double latDeg, double lonDeg, double course) {
  CLogEntry e;
  e.m_dTime = time;
  e.m_Position = Geo(latDeg, lonDeg);
  e.m_nState = 0;
  e.m_dCourse = course;
  e.m_dSpeed = 5;
  e.m_Name = "WP";
  e.m_Text = "auto";
  return e;
}

class VesselTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetDataFolder(m_folder, DATA_FOLDER_LOGS);
    for (const char* f : {"T1.LOG", "LOG.TMP", "T1.RAW", "export.csv"})
      std::filesystem::remove(m_folder + f);
    m_track = std::make_unique<CVesselTrack>();
  }
  void OpenLog() {
    m_track->Reset();
    ASSERT_EQ(m_track->Open("T1"), 1);
    m_track->SetRecordTrack(true);
  }
  std::string m_folder;
  std::unique_ptr<CVesselTrack> m_track;
};

TEST(LogEntryLine, GoldenLineAndNoValuesAsMinusOne) {
  CLogEntry e;
  e.m_dTime = 1000.5;
  e.m_Position = {-0.1, 0.9};
  e.m_nState = 3;
  e.m_dCourse = 45;
  e.m_dRange = 1852;
  e.m_Name = "Nab Tower";
  e.m_Text = "Passed \xC3\xA9tude";  // é in UTF-8 becomes 0xE9 in the file
  EXPECT_EQ(FormatLogEntryLine(e),
            "1000.500000,-0.100000,0.900000,3,45.000000,-1.000000,1852.000000,-1.000000,"
            "\xAB"
            "Nab Tower\xBB,\xAB"
            "Passed \xE9tude\xBB\r\n");

  CLogEntry back;
  ASSERT_EQ(ParseLogEntryLine(
                "1000.500000,-0.100000,-1.000000,3,45.000000,-1.000000,1852.000000,-1.000000,"
                "\xAB"
                "Nab Tower\xBB,\xAB"
                "Passed \xE9tude\xBB",
                &back),
            1);
  EXPECT_EQ(back.m_dTime, 1000.5);
  EXPECT_EQ(back.m_Position.x, -0.1);
  EXPECT_EQ(back.m_Position.y, DBL_MAX);  // a stored -1 reads back as no value
  EXPECT_EQ(back.m_dSpeed, DBL_MAX);
  EXPECT_EQ(back.m_dBearing, DBL_MAX);
  EXPECT_EQ(back.m_dRange, 1852);
  EXPECT_EQ(back.m_Name, "Nab Tower");
  EXPECT_EQ(back.m_Text, e.m_Text);
}

TEST(LogEntryLine, ParseCases) {
  const std::string numbers = "1.0,0.1,0.2,0,10.0,5.0,-1.0,-1.0,";
  const std::string longName(300, 'n'), longText(5000, 't');
  struct Case {
    std::string line;
    int rc;
    std::string name, text;
  } cases[] = {
      {numbers + "\xAB\xBB,\xAB"
                 "x\xBB",
       1, "", "x"},  // empty name is a readable record
      {numbers + "\xAB"
                 "A\xBB,\xAB\xBB",
       1, "A", ""},
      {numbers + "\xAB"
                 "A\xBB",
       1, "A", ""},  // no text field at all
      {numbers + "\xAB" + longName + "\xBB,\xAB" + longText + "\xBB", 1, std::string(256, 'n'),
       std::string(4096, 't')},
      {"1.0,0.1,0.2,0,10.0,5.0,-1.0", -18, "", ""},
      {numbers + "no quotes", -18, "", ""},
      {"", -18, "", ""},
      {"x,0.1,0.2,0,10.0,5.0,-1.0,-1.0,\xAB"
       "A\xBB,\xAB\xBB",
       -18, "", ""},
  };
  for (const Case& c : cases) {
    CLogEntry e;
    ASSERT_EQ(ParseLogEntryLine(c.line, &e), c.rc) << c.line.substr(0, 60);
    if (c.rc != 1) continue;
    EXPECT_EQ(e.m_Name, c.name);
    EXPECT_EQ(e.m_Text, c.text);
  }
}

TEST_F(VesselTrackTest, LineBreaksInTextsKeepTheLogReadable) {
  OpenLog();
  CLogEntry e = Record(10, 50, -1, 90);
  e.m_Name = "";
  e.m_Text = "first\r\nsecond\nthird \xC2\xBB end";
  ASSERT_EQ(m_track->AppendEntry(&e), 1);
  ASSERT_EQ(m_track->AppendEntry(&e), 1);
  tagLogEntryArray all;
  ASSERT_EQ(m_track->ReadEntries(nullptr, &all), 1);
  ASSERT_EQ(all.Count(), 2u);
  EXPECT_EQ(all.entries[1]->m_Text, "first second third   end");
  EXPECT_EQ(all.entries[1]->m_Name, "");
}

TEST_F(VesselTrackTest, LogConditionsOverARecordStream) {
  OpenLog();
  m_track->SetTimeInterval(60);
  m_track->SetCourseChange(2);
  m_track->SetDistanceInterval(1000);
  // Each step: the record handed to Update and whether it is logged.
  struct Step {
    double time, lat, lon, course;
    bool logged;
  } steps[] = {
      {0, 50, -1, 359, false},       // first record only remembered
      {59, 50, -1, 0, false},        // 1 degree, 59 s, no distance
      {60, 50, -1, 0, true},         // the interval exactly
      {61, 50, -1, 1, false},        // 1 degree from 0
      {62, 50, -1, 358, true},       // 0 -> 358 is 2 degrees across north
      {63, 50, -1, DBL_MAX, false},  // no course never triggers
      {64, 50.005, -1, 358, false},  // about 556 m
      {65, 50.01, -1, 358, true},    // about 1112 m
  };
  int logged = 0;
  for (const Step& s : steps) {
    const CLogEntry c = Record(s.time, s.lat, s.lon, s.course);
    ASSERT_EQ(m_track->Update(&c), 1);
    if (s.logged) ++logged;
    EXPECT_EQ(m_track->GetWriteIndex(), logged) << "time " << s.time;
    if (s.logged) {
      EXPECT_EQ(m_track->GetLastLogged().m_dTime, s.time);
    }
  }
  tagLogEntryArray all;
  ASSERT_EQ(m_track->ReadEntries(nullptr, &all), 1);
  ASSERT_EQ(all.Count(), 3u);
  EXPECT_EQ(all.entries[2]->m_dTime, 65);
}

TEST_F(VesselTrackTest, ModeZeroRecordOffAndNoLog) {
  CLogEntry a = Record(0, 50, -1, 0), b = Record(1000, 51, -1, 90);
  // Log mode 0: nothing is ever due.
  OpenLog();
  m_track->SetLogMode(0);
  m_track->Update(&a);
  m_track->Update(&b);
  EXPECT_EQ(m_track->GetWriteIndex(), 0);
  // Record Track off: not even the last logged record moves.
  m_track->SetLogMode(7);
  m_track->SetRecordTrack(false);
  m_track->Update(&b);
  EXPECT_EQ(m_track->GetLastLogged().m_dTime, 0);
  EXPECT_EQ(m_track->GetWriteIndex(), 0);
  EXPECT_FALSE(m_track->FileExists(0));
  // No log open: the track and the last record, but no file.
  m_track->Reset();
  m_track->Open("");
  m_track->SetRecordTrack(true);
  m_track->Update(&a);
  m_track->Update(&b);
  EXPECT_EQ(m_track->GetWriteIndex(), 1);
  EXPECT_EQ(m_track->GetLastLogged().m_dTime, 1000);
}

TEST_F(VesselTrackTest, OpenRebuildsTheTrackAndTheRingWraps) {
  OpenLog();
  CLogEntry a = Record(0, 50, -1, 0), b = Record(100, 50.1, -1, 0), c = Record(200, 50.2, -1, 0);
  m_track->Update(&a);
  m_track->Update(&b);
  m_track->Update(&c);
  m_track->Reset();
  ASSERT_EQ(m_track->Open("T1"), 1);
  EXPECT_EQ(m_track->GetWriteIndex(), 2);
  EXPECT_NEAR(m_track->GetSlot(1).y, c.m_Position.y, 1e-6);  // six decimals in the file
  EXPECT_EQ(m_track->GetLastLogged().m_dTime, DBL_MAX);

  m_track->ClearTrack();
  for (int i = 0; i <= kTrackSlots; ++i) {
    const tagXY p{0.01 + i * 1e-6, 0.8};
    m_track->AddTrackPoint(&p);
  }
  EXPECT_EQ(m_track->GetWriteIndex(), 1);
  EXPECT_DOUBLE_EQ(m_track->GetSlot(0).x, 0.01 + kTrackSlots * 1e-6);
}

TEST_F(VesselTrackTest, DivertedRecordsAreMergedAfterTheRewrite) {
  OpenLog();
  CLogEntry a = Record(0, 50, -1, 0), b = Record(100, 50, -1, 0), c = Record(200, 50, -1, 0);
  m_track->Update(&a);
  m_track->Update(&b);  // logged to T1.LOG
  ASSERT_EQ(m_track->DivertToTempFile(true), 1);
  m_track->Update(&c);  // logged to LOG.TMP
  EXPECT_TRUE(m_track->FileExists(1));
  // The dialog rewrites the log meanwhile: it edits the one record.
  tagLogEntryArray all;
  ASSERT_EQ(m_track->ReadEntries(nullptr, &all), 1);
  ASSERT_EQ(all.Count(), 1u);
  all.entries[0]->m_Text = "edited";
  ASSERT_EQ(m_track->WriteEntries(nullptr, &all), 1);
  ASSERT_EQ(m_track->DivertToTempFile(false), 1);
  EXPECT_FALSE(m_track->IsDiverted());
  ASSERT_EQ(m_track->ReadEntries(nullptr, &all), 1);
  ASSERT_EQ(all.Count(), 2u);
  EXPECT_EQ(all.entries[0]->m_Text, "edited");
  EXPECT_EQ(all.entries[1]->m_dTime, 200);
  // Undiverting again without a temporary file does nothing; Reset deletes it.
  m_track->Reset();
  EXPECT_FALSE(m_track->FileExists(1));
  EXPECT_EQ(m_track->DivertToTempFile(false), 1);
  // An empty array deletes the log.
  CVesselTrack::FreeEntries(&all);
  ASSERT_EQ(m_track->WriteEntries(nullptr, &all), 1);
  EXPECT_FALSE(m_track->FileExists(0));
}

TEST_F(VesselTrackTest, ReadEntriesDropsEverythingOnADamagedLine) {
  OpenLog();
  const CLogEntry a = Record(0, 50, -1, 0);
  testenv::WriteFileBytes(m_track->GetFilePath(0),
                          FormatLogEntryLine(a) + "garbage\r\n" + FormatLogEntryLine(a));
  tagLogEntryArray all;
  EXPECT_EQ(m_track->ReadEntries(nullptr, &all), -18);
  EXPECT_EQ(all.Count(), 0u);
  EXPECT_EQ(m_track->ReadEntries((m_folder + "missing.LOG").c_str(), &all), -11);
}

TEST_F(VesselTrackTest, ExportWritesOneCsvLinePerRecord) {
  const std::string out = m_folder + "export.csv";
  EXPECT_EQ(m_track->Export(out.c_str()), 0);  // no log open
  OpenLog();
  EXPECT_EQ(m_track->Export(out.c_str()), -11);  // no log file yet
  testenv::WriteFileBytes(m_track->GetFilePath(0), "");
  EXPECT_EQ(m_track->Export(out.c_str()), 1);  // no records: no file
  EXPECT_FALSE(std::filesystem::exists(out));
  CLogEntry e = Record(3661, 50.5, -1.25, 90);
  e.m_Name = "Nab";
  e.m_Text = "note";
  ASSERT_EQ(m_track->AppendEntry(&e), 1);
  ASSERT_EQ(m_track->AppendEntry(&e), 1);
  ASSERT_EQ(m_track->Export(out.c_str()), 1);
  const std::string csv = ReadAll(out);
  const size_t firstEnd = csv.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string line = csv.substr(0, firstEnd);
  EXPECT_EQ(line.rfind("02/01/2000,01:01:01", 0), 0u) << line;
  EXPECT_NE(line.find(",Nab,"), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 5), ",note");
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9);
  EXPECT_EQ(csv.substr(firstEnd + 2), line + "\r\n");
}

TEST_F(VesselTrackTest, RawLinesAppendOnlyWhileRawLoggingWithALog) {
  EXPECT_EQ(m_track->OpenRawFile(), 0);
  OpenLog();
  EXPECT_EQ(m_track->WriteRawSentence("$GPGLL,1\r\n"), 1);  // raw logging off
  EXPECT_FALSE(m_track->FileExists(2));
  m_track->SetRawLogging(true);
  EXPECT_EQ(m_track->WriteRawSentence("$GPGLL,1\r\n"), 1);
  EXPECT_FALSE(m_track->IsRawFileOpen());
  ASSERT_EQ(m_track->OpenRawFile(), 1);
  EXPECT_EQ(m_track->WriteRawSentence("$GPRMC,2\r\n"), 1);
  EXPECT_TRUE(m_track->IsRawFileOpen());
  EXPECT_EQ(m_track->CloseRawFile(), 1);
  EXPECT_EQ(ReadAll(m_track->GetFilePath(2)), "$GPGLL,1\r\n$GPRMC,2\r\n");
}

TEST_F(VesselTrackTest, DrawJoinsPositionsToTheVesselWithDots) {
  TestChart chart;
  RecordingDC dc;
  const tagXY p1 = Geo(50, -5), p2 = Geo(50, -4), p3 = Geo(50, -3), oneZero = {0, Geo(50, -2).y};
  m_track->AddTrackPoint(&p1);
  m_track->AddTrackPoint(&p2);
  m_track->AddTrackPoint(&oneZero);  // dotted, never joined
  m_track->AddTrackPoint(&p3);
  const tagXY vessel = Geo(50, -2);
  ASSERT_EQ(m_track->Draw(&dc, &chart, false, &vessel), 1);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 2u);  // p1-p2 and p3-vessel
  EXPECT_EQ(lines[0].points[0], chart.Client(50, -5));
  EXPECT_EQ(lines[1].points[1], chart.Client(50, -2));
  EXPECT_EQ(lines[0].pen.style, PS_DOT);
  const auto dots = dc.Of(DCOp::Ellipse);
  ASSERT_EQ(dots.size(), 4u);  // the slot with one zero coordinate is dotted too
  EXPECT_EQ(dots[0].rect, CRect(chart.Client(50, -5).x - 2, chart.Client(50, -5).y - 2,
                                chart.Client(50, -5).x + 2, chart.Client(50, -5).y + 2));

  RecordingDC none;
  m_track->SetDisplayTrack(false);
  EXPECT_EQ(m_track->Draw(&none, &chart, false, &vessel), 1);
  EXPECT_TRUE(none.Records().empty());
}

TEST_F(VesselTrackTest, FullRingDrawsOldestToNewestAndJoinsTheVessel) {
  TestChart chart(-6, 51, 1, 49, 10);
  for (int i = 0; i < kTrackSlots + 5; ++i) {
    const tagXY p = Geo(50, -5 + i * 0.0003);
    m_track->AddTrackPoint(&p);
  }
  const tagXY vessel = Geo(50.5, 0);
  RecordingDC dc;
  ASSERT_EQ(m_track->Draw(&dc, &chart, false, &vessel), 1);
  const auto lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), size_t(kTrackSlots));  // 10799 joins and the vessel segment
  EXPECT_EQ(lines.back().points[1], chart.Client(50.5, 0));
  for (const auto& l : lines)
    EXPECT_LE(l.points[0].x, l.points[1].x);  // never newest back to oldest
}

}  // namespace
