// Reading the seven yearly files: text fields, zones, record counts, the
// correction files and how they find their ports.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"

using namespace tidetest;

namespace {

constexpr int kTideFilesYear = 2010;

const double* Values13(double base) {
  static double v[13];
  for (int i = 0; i < 13; ++i) v[i] = base + i;
  return v;
}

}  // namespace

TEST(TideFiles, DataFileNamesFollowKindAndYear) {
  const std::string folder = GetTidesDataFolder();
  EXPECT_EQ(GetTideDataFileName("TAF", 2010), folder + "TAF10.DAT");
  EXPECT_EQ(GetTideDataFileName("TableVI", 2009), folder + "TableVI09.DAT");
  // A file copied with another case is found all the same.
  Write("Ports", 2011, {});
  std::rename(PathOf("Ports", 2011).c_str(), (folder + "ports11.dat").c_str());
  EXPECT_EQ(GetTideDataFileName("Ports", 2011), folder + "ports11.dat");
}

TEST(TideFiles, PortRecordTextsZoneAndPosition) {
  auto full = Port("0001", std::string(40, 'N'));
  full.country = "Great Britain";
  full.longitude = -1.5;
  full.latitude = 50.25;
  full.zone = -130;
  auto plain = Port("12A", "Dover");
  plain.zone = 0;
  auto east = Port("3", "Bombay");
  east.zone = 530;
  Write("Ports", kTideFilesYear, Ports({full, plain, east}));

  CTideEngine engine;
  engine.ReadPorts(kTideFilesYear);
  ASSERT_EQ(engine.GetPortCount(), 3);
  const CTidalPort* p = engine.GetPorts()[0];
  EXPECT_EQ(p->m_name, std::string(40, 'N'));  // fills the field, ended by the plain terminator
  EXPECT_EQ(p->m_number, "0001");
  EXPECT_EQ(p->m_country, "Great Britain");
  EXPECT_EQ(p->m_zone, -5400);
  EXPECT_DOUBLE_EQ(p->m_longitude, -1.5 * 0.017453292519943);
  EXPECT_DOUBLE_EQ(p->m_latitude, 50.25 * 0.017453292519943);
  EXPECT_DOUBLE_EQ(p->m_hM2, 1.5);
  EXPECT_DOUBLE_EQ(p->m_gO1, 190);
  EXPECT_EQ(engine.GetPorts()[1]->m_zone, 0);
  EXPECT_EQ(engine.GetPorts()[2]->m_zone, 5 * 3600 + 30 * 60);
}

TEST(TideFiles, BadRecordsAreSkippedAndPartialRecordsIgnored) {
  auto bad = Port("0002");
  bad.hM2 = std::numeric_limits<double>::quiet_NaN();
  auto records = Ports({Port("0001"), bad, Port("0003")});
  records.push_back(std::vector<uint8_t>(100, 0));  // a trailing partial record
  Write("Ports", kTideFilesYear, records);
  CTideEngine engine;
  engine.ReadPorts(kTideFilesYear);
  ASSERT_EQ(engine.GetPortCount(), 2);
  EXPECT_EQ(engine.GetPorts()[1]->m_number, "0003");
}

TEST(TideFiles, MissingFilesLeaveNothing) {
  CTideEngine engine;
  engine.SetYear(1990);
  EXPECT_EQ(engine.GetPortCount(), 0);
  EXPECT_TRUE(engine.GetTidalFactors().empty());
  EXPECT_EQ(engine.SelectPort(0), nullptr);
  int hint = 0;
  EXPECT_EQ(engine.FindPortByNumber("0001", &hint), nullptr);
}

TEST(TideFiles, SeasonalRangesReachTheirPorts) {
  struct Case {
    const char* first;
    const char* last;
    const char* changed;  // one letter a port, 'x' changed
  };
  const Case cases[] = {
      {"0001", "0003", "xxx-"}, {"0002", "0002", "-x--"}, {"0004", "0004", "---x"},
      {"0003", "0001", "----"},  // the last number comes first: the walk ends
      {"0009", "0009", "----"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    Write("Ports", kTideFilesYear, Ports({Port("0001"), Port("0002"), Port("0003"), Port("0004")}));
    Write("Seasonal", kTideFilesYear,
          {tidewriter::EncodeSeasonalRecord(c.first, c.last, Values13(0.5))});
    CTideEngine engine;
    engine.ReadPorts(kTideFilesYear);
    ASSERT_EQ(engine.GetPortCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const SeasonalChangeDef& s = engine.GetPorts()[i]->m_seasonalLevel;
      EXPECT_EQ(s.use != 0, c.changed[i] == 'x') << "port " << i;
      EXPECT_EQ(s.value[12], c.changed[i] == 'x' ? 12.5 : 0.0);
    }
  }
}

TEST(TideFiles, ConstituentTagsChooseTheirBlocks) {
  Write("Ports", kTideFilesYear, Ports({Port("12A"), Port("0002")}));
  Write("M2", kTideFilesYear,
        {tidewriter::EncodeConstituentRecord("12a", "HM", Values13(1.0)),
         tidewriter::EncodeConstituentRecord("12A", "g", Values13(100.0)),
         tidewriter::EncodeConstituentRecord("0002", "x", Values13(5.0)),
         tidewriter::EncodeConstituentRecord("0099", "Hm", Values13(5.0))});
  Write("S2", kTideFilesYear, {tidewriter::EncodeConstituentRecord("0002", "gS2", Values13(7.0))});
  Write("TableVI", kTideFilesYear,
        {tidewriter::EncodeTableVIRecord("12a", 2, 3.3,
                                         std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}.data())});
  CTideEngine engine;
  engine.ReadPorts(kTideFilesYear);
  const CTidalPort* a = engine.GetPorts()[0];
  const CTidalPort* b = engine.GetPorts()[1];
  EXPECT_EQ(a->m_seasonalM2H.use, 1);
  EXPECT_DOUBLE_EQ(a->m_seasonalM2H.value[0], 1.0);
  EXPECT_EQ(a->m_seasonalM2g.use, 1);
  EXPECT_DOUBLE_EQ(a->m_seasonalM2g.value[11], 111.0);
  EXPECT_EQ(b->m_seasonalM2H.use, 0);  // "x" changes nothing
  EXPECT_EQ(b->m_seasonalM2g.use, 0);
  EXPECT_EQ(b->m_seasonalS2g.use, 1);
  EXPECT_DOUBLE_EQ(b->m_seasonalS2g.value[0], 7.0);
  EXPECT_EQ(a->m_shallowWater.use, 1);  // "12a" reaches "12A"
  EXPECT_EQ(a->m_shallowWater.daysToSprings, 2);
  EXPECT_DOUBLE_EQ(a->m_shallowWater.averageLevel, 3.3);
  EXPECT_DOUBLE_EQ(a->m_shallowWater.level[7], 8.0);
}

TEST(TideFiles, DailyRecordsCoverTheDaysBeforeTheLast) {
  // Heights for day d use records d - 1 and d: 365 records cover days 1 to
  // 364 of a common year; day 365 needs the 366th.
  Write("Ports", kTideFilesYear, Ports({Port("0001")}));
  for (int records : {365, 366}) {
    SCOPED_TRACE(records);
    Write("TAF", kTideFilesYear, SteadyFactors(records));
    CTideEngine engine;
    engine.SetYear(kTideFilesYear);
    CTidalPort* port = engine.SelectPort(0);
    ASSERT_NE(port, nullptr);
    EXPECT_NE(engine.GetHeight(364, kTideFilesYear, 43200, port), DBL_MAX);
    const double last = engine.GetHeight(365, kTideFilesYear, 43200, port);
    if (records == 365)
      EXPECT_EQ(last, DBL_MAX);
    else
      EXPECT_NE(last, DBL_MAX);
    // The curve has no value on the uncovered day (and never at the
    // period's end, 1 January next year).
    EXPECT_EQ(port->GetSampleHeight(364 * 1440 + 600) == DBL_MAX, records == 365);
    EXPECT_EQ(port->GetSampleHeight(port->GetSampleCount() - 1), DBL_MAX);
  }
}

TEST(TideFiles, PortsAreReadFromPart3WhenThereIsNoPortsFile) {
  // A tide folder laid out with the other name of the port file.
  constexpr int year = 2013;
  Write("Part3", year, Ports({Port("0001", "DOVER"), Port("0002", "CALAIS")}));
  CTideEngine engine;
  engine.SetYear(year);
  ASSERT_EQ(engine.GetPortCount(), 2);
  EXPECT_EQ(engine.GetPorts()[1]->m_name, "CALAIS");
  // With both, Ports<yy>.DAT is the one read.
  Write("Ports", year, Ports({Port("0003", "BREST")}));
  engine.SetYear(year);
  ASSERT_EQ(engine.GetPortCount(), 1);
  EXPECT_EQ(engine.GetPorts()[0]->m_name, "BREST");
  std::remove(PathOf("Part3", year).c_str());
  std::remove(PathOf("Ports", year).c_str());
}

TEST(TideFiles, ConstantsBeyondATideAreNotRead) {
  // Ports: a mean level or an amplitude beyond 50 m leaves the port out.
  constexpr int year = 2014;
  struct Case {
    const char* number;
    double tidewriter::PortRecord::*field;
    double value;
    bool read;
  };
  const Case cases[] = {
      {"0001", &tidewriter::PortRecord::hM2, 1e7, false},
      {"0002", &tidewriter::PortRecord::hM2, 1e300, false},
      {"0003", &tidewriter::PortRecord::z0, -1e7, false},
      {"0004", &tidewriter::PortRecord::hS2, 50.5, false},
      {"0005", &tidewriter::PortRecord::hK1, -60, false},
      {"0006", &tidewriter::PortRecord::hO1, 1e300, false},
      {"0007", &tidewriter::PortRecord::hM2, 50, true},   // the bound itself
      {"0008", &tidewriter::PortRecord::gM2, 1e7, true},  // a phase is no level
      {"0009", &tidewriter::PortRecord::z0, 3.5, true},
  };
  std::vector<tidewriter::PortRecord> ports;
  for (const Case& c : cases) {
    tidewriter::PortRecord p = Port(c.number);
    p.*c.field = c.value;
    ports.push_back(p);
  }
  Write("Ports", year, Ports(ports));
  // Corrections: levels and amplitudes beyond 50 m are not taken either.
  double huge[13];
  for (double& v : huge) v = 1e7;
  Write("TableVI", year, {tidewriter::EncodeTableVIRecord("0007", 2, 3.3, huge)});
  Write("Seasonal", year, {tidewriter::EncodeSeasonalRecord("0007", "0009", huge)});
  Write("M2", year,
        {tidewriter::EncodeConstituentRecord("0007", "Hm", huge),
         tidewriter::EncodeConstituentRecord("0007", "g", huge)});
  CTideEngine engine;
  engine.ReadPorts(year);
  std::string read;
  for (const CTidalPort* p : engine.GetPorts()) read += p->m_number + " ";
  EXPECT_EQ(read, "0007 0008 0009 ");
  // Each port left out is named with its file and the reason, once.
  const std::vector<std::string>& notices = engine.GetDataNotices();
  ASSERT_EQ(notices.size(), 6u);
  EXPECT_EQ(notices[0], "Tide port 0001 \"PORT\" in " + PathOf("Ports", year) +
                            " was left out: its amplitude of M2 of 1e+07 m is beyond any tide "
                            "(at most 50 m).");
  EXPECT_NE(notices[2].find("mean level Z0 of -1e+07 m"), std::string::npos) << notices[2];
  EXPECT_NE(notices[5].find("amplitude of O1 of 1e+300 m"), std::string::npos) << notices[5];
  const CTidalPort* p = engine.GetPorts()[0];
  EXPECT_EQ(p->m_shallowWater.use, 0);
  EXPECT_EQ(p->m_seasonalLevel.use, 0);
  EXPECT_EQ(p->m_seasonalM2H.use, 0);
  EXPECT_EQ(p->m_seasonalM2g.use, 1);  // phases in degrees
  for (const char* kind : {"Ports", "TableVI", "Seasonal", "M2"})
    std::remove(PathOf(kind, year).c_str());
}
