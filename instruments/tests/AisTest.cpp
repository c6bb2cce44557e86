#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/SettingsStore.h"
#include "instruments/Ais.h"
#include "instruments/FieldTokenizer.h"
#include "platform/core/Clock.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;

class AisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ms = 9'000'000;
    monoclock::SetSourceForTest([] { return s_ms; });
    SetRegistryKey("Test Company");
    CSettingsStore store;
    CSettingsStore::WriteInt("AIS", "Compute Checksums", 1);
  }
  void TearDown() override {
    // Leave the device settings as a fresh installation has them.
    CSettingsStore::WriteInt("AIS", "Compute Checksums", 1);
    CTimeout targets;
    targets.SetIntervalValueName(CTargetDevice::kTargetTimeoutValueName);
    targets.Load("AIS", 300);
    targets.SetTimeoutInterval(300);
    monoclock::ResetSource();
  }
  static void Advance(int64_t ms) { s_ms += ms; }
  static inline int64_t s_ms = 0;
};

// "!" + body + "*hh".
std::string Sentence(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "!" + body + Format("*%02X", x);
}

std::string Vdm(const std::string& payload, int fill = 0, const char* kind = "AIVDM") {
  return Sentence(Format("%s,1,1,,A,%s,%d", kind, payload.c_str(), fill));
}

// Builds a payload bit by bit and armours it.
class PayloadWriter {
 public:
  PayloadWriter& Put(long value, int width) {
    for (int i = width - 1; i >= 0; --i) m_bits.push_back(static_cast<int>((value >> i) & 1));
    return *this;
  }
  PayloadWriter& PutText(const std::string& text, int chars) {
    for (int i = 0; i < chars; ++i) {
      int c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '@';
      Put(c >= 64 ? c - 64 : c, 6);
    }
    return *this;
  }
  std::string Armour(int* fill) const {
    std::vector<int> bits = m_bits;
    *fill = static_cast<int>((6 - bits.size() % 6) % 6);
    bits.resize(bits.size() + static_cast<size_t>(*fill), 0);
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 6) {
      int v = 0;
      for (int k = 0; k < 6; ++k) v = v * 2 + bits[i + static_cast<size_t>(k)];
      out += static_cast<char>(CAis::SixBitToAscii(v));
    }
    return out;
  }

 private:
  std::vector<int> m_bits;
};

struct Report {
  int type = 1;
  long mmsi = 211000001;
  int status = 0;
  long rot = 0;
  long speed = 0;
  int accuracy = 0;
  long lon = 0;  // 1/10000 minute
  long lat = 0;
  long course = 0;
  long heading = 0;
};

std::string PositionLine(const Report& r, const char* kind = "AIVDM") {
  PayloadWriter w;
  w.Put(r.type, 6).Put(0, 2).Put(r.mmsi, 30).Put(r.status, 4).Put(r.rot, 8).Put(r.speed, 10);
  w.Put(r.accuracy, 1).Put(r.lon, 28).Put(r.lat, 27).Put(r.course, 12).Put(r.heading, 9);
  w.Put(0, 6 + 2 + 3 + 1 + 19);
  int fill = 0;
  std::string payload = w.Armour(&fill);
  return Vdm(payload, fill, kind);
}

struct Voyage {
  long mmsi = 235000002;
  long imo = 0;
  std::string callSign = "MABC7";
  std::string name = "SEA WIND";
  int shipType = 36;
  int bow = 0, stern = 0, port = 0, starboard = 0;
  int sensor = 1;
  int month = 6, day = 1, hour = 8, minute = 30;
  int draught = 0;
  std::string destination = "COWES";
};

std::string VoyagePayload(const Voyage& v, int* fill) {
  PayloadWriter w;
  w.Put(5, 6).Put(0, 2).Put(v.mmsi, 30).Put(0, 2).Put(v.imo, 30);
  w.PutText(v.callSign, 7).PutText(v.name, 20).Put(v.shipType, 8);
  w.Put(v.bow, 9).Put(v.stern, 9).Put(v.port, 6).Put(v.starboard, 6).Put(v.sensor, 4);
  w.Put(v.month, 4).Put(v.day, 5).Put(v.hour, 5).Put(v.minute, 6).Put(v.draught, 8);
  w.PutText(v.destination, 20).Put(0, 1).Put(0, 1);
  return w.Armour(fill);
}

std::string VoyageLine(const Voyage& v) {
  int fill = 0;
  std::string payload = VoyagePayload(v, &fill);
  return Vdm(payload, fill);
}

// Published decodes of real messages.
TEST_F(AisTest, PositionReportsOfTypes1To3) {
  struct Case {
    const char* line;
    long mmsi;
    int status;
    const char* rotText;
    double sog;
    int accuracy;
    double lon, lat, cog;
    double heading;  // -1 not available
  };
  const Case cases[] = {
      {"!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A", 371798000, 0, "< -010.0", 12.3, 2,
       -123.395383333, 48.38163333333, 224.0, 215},
      {"!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42", 440348000, 0, nullptr, 0.0, 1, -70.7582,
       43.08015, 93.4, -1},
      {"!AIVDM,1,1,,B,25Cjtd0Oj;Jp7ilG7=UkKBoB0<06,0*60", 356302000, 0, "> 010.0", 13.9, 1,
       -71.62614333333, 40.39235833333, 87.7, 91},
      {"!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0*40", 563808000, 5, "000.0", 0.0, 2,
       -76.32753333333, 36.91, 252.0, 352},
      {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C", 477553000, 5, "000.0", 0.0, 1,
       -122.345833333, 47.58283333333, 51.0, 181},
  };
  CAis ais;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ais.Decode(c.line, 1), static_cast<unsigned long>(c.mmsi));
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(static_cast<unsigned long>(c.mmsi), &t), 1);
    EXPECT_EQ(t->GetMMSIText(), std::to_string(c.mmsi));
    EXPECT_EQ(t->GetNavStatus(), c.status);
    EXPECT_EQ(t->GetNavStatusText(), CAis::Status[c.status]);
    if (c.rotText) {
      EXPECT_EQ(t->GetROTText(), c.rotText);
    } else {
      EXPECT_EQ(t->GetROT(), DBL_MAX);
      EXPECT_EQ(t->GetROTText(), GetNoValueText());
    }
    EXPECT_NEAR(t->GetSOG(), c.sog, 1e-9);
    EXPECT_EQ(t->GetAccuracy(), c.accuracy);
    EXPECT_NEAR(t->GetPosition().x * kRadToDeg, c.lon, 1e-6);
    EXPECT_NEAR(t->GetPosition().y * kRadToDeg, c.lat, 1e-6);
    EXPECT_NEAR(t->GetCOG() * kRadToDeg, c.cog, 1e-6);
    if (c.heading < 0) {
      EXPECT_EQ(t->GetHeading(), kNoValue);
      EXPECT_EQ(t->GetHeadingText(), "n/a");
    } else {
      EXPECT_NEAR(t->GetHeading() * kRadToDeg, c.heading, 1e-6);
    }
    EXPECT_EQ(t->GetMessageCount(), 1);
  }
  EXPECT_EQ(ais.GetNoTargets(), 5);
  // A second report of the same vessel updates it.
  ais.Decode(cases[0].line, 1);
  EXPECT_EQ(ais.GetNoTargets(), 5);
  EXPECT_EQ(ais.GetpTarget(0)->GetMessageCount(), 2);
}

// '@' is "no character": it ends a text, whatever follows it.
TEST_F(AisTest, AtSignEndsTheText) {
  Voyage v;
  v.name = "GUATEMALA@@@@@@B";
  v.callSign = "HP@1234";
  v.destination = "BALBOA  @X";
  CAis ais;
  ASSERT_EQ(ais.Decode(VoyageLine(v).c_str(), 1), static_cast<unsigned long>(v.mmsi));
  CAisTarget* t = nullptr;
  ASSERT_EQ(ais.GetTarget(static_cast<unsigned long>(v.mmsi), &t), 1);
  EXPECT_EQ(t->GetName(), "GUATEMALA");
  EXPECT_EQ(t->GetCallSign(), "HP");
  EXPECT_EQ(t->GetDestination(), "BALBOA");  // trailing spaces trimmed as before
}

// A blank name (all "@", as unconfigured transponders send, or spaces) is no
// name; a position beyond the globe is no position, the poles and the date
// line are.
TEST_F(AisTest, BlankNamesAndPositionsBeyondTheGlobeAreNotValues) {
  for (const char* name : {"", "@@@@@@@@@@@@@@@@@@@@", "                    ", "  @X"}) {
    Voyage v;
    v.name = name;
    CAis ais;
    ASSERT_EQ(ais.Decode(VoyageLine(v).c_str(), 1), static_cast<unsigned long>(v.mmsi));
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(static_cast<unsigned long>(v.mmsi), &t), 1);
    EXPECT_EQ(t->GetName(), "n/a") << '"' << name << '"';
  }
  constexpr long kDegree = 600000L;  // 1/10000 minute
  const struct {
    long lat, lon;
    bool latKnown, lonKnown;
  } cases[] = {
      {90 * kDegree, 180 * kDegree, true, true},
      {-90 * kDegree, -180 * kDegree, true, true},
      {90 * kDegree + 1, 180 * kDegree + 1, false, false},
      {-(90 * kDegree + 1), -(180 * kDegree + 1), false, false},
      {static_cast<long>(90.5 * kDegree), static_cast<long>(180.5 * kDegree), false, false},
      {91 * kDegree, 181 * kDegree, false, false},  // "not available"
      {50 * kDegree, static_cast<long>(180.75 * kDegree), true, false},
  };
  for (const auto& c : cases) {
    Report r;
    r.lat = c.lat;
    r.lon = c.lon;
    CAis ais;
    ASSERT_EQ(ais.Decode(PositionLine(r).c_str(), 1), static_cast<unsigned long>(r.mmsi));
    const tagXY& p = ais.GetpTarget(0)->GetPosition();
    EXPECT_EQ(p.y != DBL_MAX, c.latKnown) << c.lat;
    EXPECT_EQ(p.x != DBL_MAX, c.lonKnown) << c.lon;
  }
}

// The stored target time-out survives a restart: the decoder does not write
// its default over it.
TEST_F(AisTest, StoredTargetTimeOutSurvivesARestart) {
  {
    CAis first;
    EXPECT_EQ(first.GetTargetTimeout().GetTimeoutInterval(), 300);
    first.GetTargetTimeout().SetTimeoutInterval(600);
  }
  CAis second;
  EXPECT_EQ(second.GetTargetTimeout().GetTimeoutInterval(), 600);
  EXPECT_EQ(second.GetTimeoutInterval(), 15);  // the device's own stays apart
}

TEST_F(AisTest, TwoSentenceStaticAndVoyageData) {
  const char* part1 =
      "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C";
  const char* part2 = "!AIVDM,2,2,1,A,88888888880,2*25";
  CAis ais;
  EXPECT_EQ(ais.Decode(part1, 1), 0u);
  EXPECT_EQ(ais.GetNoTargets(), 0);
  EXPECT_EQ(ais.Decode(part2, 1), 351759000u);
  CAisTarget* t = nullptr;
  ASSERT_EQ(ais.GetTarget(351759000ul, &t), 1);
  EXPECT_EQ(t->GetIMO(), 9134270);
  EXPECT_EQ(t->GetIMOText(), "9134270");
  EXPECT_EQ(t->GetCallSign(), "3FOF8");
  EXPECT_EQ(t->GetName(), "EVER DIADEM");
  EXPECT_EQ(t->GetShipType(), 70);
  EXPECT_EQ(t->GetShipTypeText(), "Cargo Ship");
  EXPECT_FALSE(t->IsHazardous());
  EXPECT_EQ(t->GetDimBow(), 225);
  EXPECT_EQ(t->GetDimStern(), 70);
  EXPECT_EQ(t->GetDimPort(), 1);
  EXPECT_EQ(t->GetDimStarboard(), 31);
  EXPECT_EQ(t->GetLengthText(), "  295");
  EXPECT_EQ(t->GetBeamText(), "   32");
  EXPECT_EQ(t->GetNavSensorText(), "GPS");
  EXPECT_EQ(t->GetETAText(), "15 May  14:00");
  EXPECT_DOUBLE_EQ(t->GetDraught(), 12.2);
  EXPECT_EQ(t->GetDraughtText(), "012.2");
  EXPECT_EQ(t->GetDestination(), "NEW YORK");
  EXPECT_EQ(t->GetMessageCount(), 0);  // static data is not a report

  // The same message about the own vessel.
  std::string own1 = part1, own2 = part2;
  own1[5] = 'O';
  own2[5] = 'O';
  CAis own;
  own.SetComputeChecksums(false);
  EXPECT_EQ(own.Decode(own1.c_str(), 0), 0u);
  EXPECT_EQ(own.Decode(own2.c_str(), 0), 351759000u);
  EXPECT_EQ(own.GetOwnVesselRecord().GetName(), "EVER DIADEM");
  EXPECT_EQ(own.GetNoTargets(), 0);
  CAisTarget* ownTarget = nullptr;
  EXPECT_EQ(own.GetOwnVessel(&ownTarget), 0);  // no position report yet
}

TEST_F(AisTest, OwnVesselAndOtherVesselsFlag) {
  CAis ais;
  Report r;
  r.mmsi = 232000123;
  r.lat = 50 * 600000L;
  EXPECT_EQ(ais.Decode(PositionLine(r, "AIVDO").c_str(), 0), 232000123u);
  CAisTarget* own = nullptr;
  ASSERT_EQ(ais.GetOwnVessel(&own), 1);
  EXPECT_EQ(ais.IsOwnVessel(232000123), 1);
  EXPECT_EQ(ais.IsOwnVessel(232000124), 0);
  EXPECT_EQ(own->GetMMSIText(), "232000123");

  // Other vessels are stored only when asked to.
  r.mmsi = 211000001;
  EXPECT_EQ(ais.Decode(PositionLine(r).c_str(), 0), 211000001u);
  EXPECT_EQ(ais.GetNoTargets(), 0);

  // Other sentences are not AIS input; a sentence name that is no talker
  // and VDM is not either.
  EXPECT_EQ(ais.Decode("!B1VDM,1,1,,A,15Mj23`PB`o=Of>KjvnJg8PT0L2R,0*1C", 1), 0u);
  EXPECT_EQ(ais.Decode("!AIVDX,1,1,,A,15Mj23`PB`o=Of>KjvnJg8PT0L2R,0*72", 1), 0u);
  EXPECT_EQ(ais.Decode("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", 1), 0u);
  EXPECT_EQ(ais.Decode(nullptr, 1), 0u);

  // The own vessel's validity ends with the device time-out.
  Advance(15'001);
  ais.TargetTimeout();
  EXPECT_EQ(ais.GetOwnVessel(&own), 0);
}

TEST_F(AisTest, FieldValueTables) {
  CAis ais;
  const std::string na = GetNoValueText();

  // Rate of turn: raw value -> text.
  struct Rot {
    long raw;
    const char* text;
  };
  // Raw +-127: turning faster than 5 degrees in 30 s without a turn
  // indicator, not 720 degrees a minute; no rate, only the direction.
  const Rot rots[] = {{0, "000.0"},   {-10, "-04.5"},   {10, "004.5"},
                      {126, "708.7"}, {127, "> 010.0"}, {-127 & 0xFF, "< -010.0"},
                      {128, nullptr}};
  for (const Rot& c : rots) {
    Report r;
    r.rot = c.raw;
    ais.Decode(PositionLine(r).c_str(), 1);
    CAisTarget* t = ais.GetpTarget(0);
    EXPECT_EQ(t->GetROTText(), c.text ? c.text : na) << c.raw;
    if (c.raw == 127 || c.raw == (-127 & 0xFF)) {
      EXPECT_EQ(t->GetROT(), DBL_MAX) << c.raw;
    }
  }

  // "Not available" values are no values.
  {
    Report r;
    r.mmsi = 211000002;
    r.lon = 181 * 600000L;
    r.lat = 91 * 600000L;
    r.speed = 1023;
    r.course = 3600;
    r.heading = 511;
    ais.Decode(PositionLine(r).c_str(), 1);
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(211000002ul, &t), 1);
    EXPECT_EQ(t->GetPosition().x, DBL_MAX);
    EXPECT_EQ(t->GetPosition().y, DBL_MAX);
    EXPECT_EQ(t->GetLatitudeText(), "n/a");
    EXPECT_EQ(t->GetSOG(), kNoValue);
    EXPECT_EQ(t->GetSOGText(), "n/a");
    EXPECT_EQ(t->GetCOG(), kNoValue);
    EXPECT_EQ(t->GetHeading(), kNoValue);
  }
  // Southern and western positions, limits of speed and course.
  {
    Report r;
    r.mmsi = 211000003;
    r.lon = -(3 * 600000L + 5 * 10000L);
    r.lat = -(33 * 600000L);
    r.speed = 1022;
    r.course = 3599;
    r.heading = 0;
    ais.Decode(PositionLine(r).c_str(), 1);
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(211000003ul, &t), 1);
    EXPECT_NEAR(t->GetPosition().x * kRadToDeg, -(3 + 5 / 60.0), 1e-9);
    EXPECT_NEAR(t->GetPosition().y * kRadToDeg, -33.0, 1e-9);
    EXPECT_EQ(t->GetSOGText(), "> 102");
    EXPECT_NEAR(t->GetCOG() * kRadToDeg, 359.9, 1e-9);
    EXPECT_EQ(t->GetHeadingText(), "000.0\xC2\xB0");
  }

  // Ship types, draught, ETA, dimensions, trailing padding.
  struct VoyageCase {
    const char* label;
    Voyage v;
    const char* shipType;
    bool hazardous;
    const char* eta;
    const char* draught;
  };
  auto make = [](int type, int month, int day, int hour, int minute, int draught) {
    Voyage v;
    v.shipType = type;
    v.month = month;
    v.day = day;
    v.hour = hour;
    v.minute = minute;
    v.draught = draught;
    return v;
  };
  const VoyageCase voyages[] = {
      {"sailing", make(36, 6, 1, 8, 30, 0), "Sailing", false, " 1 Jun  08:30", nullptr},
      {"tug", make(52, 12, 31, 0, 0, 255), "Tug", false, "31 Dec  00:00", "> 25.5"},
      {"hazard A", make(71, 1, 9, 23, 59, 45),
       "Cargo Ship Carring Hazardous Goods or Pollutant Category A", true, " 9 Jan  23:59",
       "004.5"},
      {"cargo", make(70, 0, 9, 12, 0, 1), "Cargo Ship", false, nullptr, "000.1"},
      {"hour 24", make(80, 3, 3, 24, 0, 0), "Tanker", false, nullptr, nullptr},
      {"minute 60", make(84, 3, 3, 1, 60, 0),
       "Tanker Carring Hazardous Goods or Pollutant Category D", true, nullptr, nullptr},
      {"regional", make(120, 3, 0, 1, 1, 0), nullptr, false, nullptr, nullptr},
  };
  for (const VoyageCase& c : voyages) {
    SCOPED_TRACE(c.label);
    Voyage v = c.v;
    v.mmsi = 235000002;
    EXPECT_EQ(ais.Decode(VoyageLine(v).c_str(), 1), 235000002u);
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(235000002ul, &t), 1);
    EXPECT_EQ(t->GetShipTypeText(), c.shipType ? c.shipType : na);
    EXPECT_EQ(t->IsHazardous(), c.hazardous);
    EXPECT_EQ(t->GetETAText(), c.eta ? c.eta : na);
    EXPECT_EQ(t->GetDraughtText(), c.draught ? c.draught : na);
    EXPECT_EQ(HasValue(t->GetDraught()), c.draught != nullptr);
    EXPECT_EQ(t->GetROT(), kNoValue);  // no position report yet
    EXPECT_EQ(t->GetName(), "SEA WIND");
    EXPECT_EQ(t->GetDestination(), "COWES");
    EXPECT_EQ(t->GetIMOText(), na);
    EXPECT_EQ(t->GetLengthText(), na);
  }
  Voyage padded;
  padded.name = "ARROW   ";
  padded.destination = "ST MALO @@ ";
  ais.Decode(VoyageLine(padded).c_str(), 1);
  CAisTarget* t = nullptr;
  ASSERT_EQ(ais.GetTarget(235000002ul, &t), 1);
  EXPECT_EQ(t->GetName(), "ARROW");
  EXPECT_EQ(t->GetDestination(), "ST MALO");
}

// The display texts are made when asked for: a copy made before they were
// asked for gives the texts of its own reports, and the texts asked for
// after reports never read in between are those of the last report.
TEST_F(AisTest, DisplayTextsFollowTheLastReportWhenAskedFor) {
  CAis ais;
  Report r;
  r.rot = 10;
  ais.Decode(PositionLine(r).c_str(), 1);
  const CAisTarget copy = *ais.GetpTarget(0);
  r.rot = 126;
  ais.Decode(PositionLine(r).c_str(), 1);
  r.rot = 127;
  ais.Decode(PositionLine(r).c_str(), 1);
  EXPECT_EQ(copy.GetROTText(), "004.5");
  EXPECT_EQ(ais.GetpTarget(0)->GetROTText(), "> 010.0");
  Voyage v;
  v.mmsi = r.mmsi;
  v.shipType = 71;
  v.draught = 45;
  ais.Decode(VoyageLine(v).c_str(), 1);
  CAisTarget assigned;
  assigned = *ais.GetpTarget(0);
  v.shipType = 36;
  v.draught = 255;
  ais.Decode(VoyageLine(v).c_str(), 1);
  EXPECT_EQ(assigned.GetShipTypeText(),
            "Cargo Ship Carring Hazardous Goods or Pollutant Category A");
  EXPECT_EQ(assigned.GetDraughtText(), "004.5");
  EXPECT_EQ(ais.GetpTarget(0)->GetShipTypeText(), "Sailing");
  EXPECT_EQ(ais.GetpTarget(0)->GetDraughtText(), "> 25.5");
  EXPECT_EQ(ais.GetpTarget(0)->GetROTText(), "> 010.0");
  EXPECT_FALSE(ais.GetpTarget(0)->IsHazardous());
  // Cleared, every text is the not-available text again.
  assigned.Clear();
  EXPECT_EQ(assigned.GetShipTypeText(), GetNoValueText());
  EXPECT_EQ(assigned.GetROTText(), GetNoValueText());
}

TEST_F(AisTest, InterleavedFragmentsNeverSplice) {
  int fillA = 0, fillB = 0;
  Voyage a, b;
  a.mmsi = 244000001;
  a.name = "ALPHA";
  b.mmsi = 244000002;
  b.name = "BRAVO";
  const std::string pa = VoyagePayload(a, &fillA), pb = VoyagePayload(b, &fillB);
  auto frag = [](const std::string& p, int part, const char* seq, const char* channel, int fill) {
    const std::string piece = part == 1 ? p.substr(0, 60) : p.substr(60);
    return Sentence(
        Format("AIVDM,2,%d,%s,%s,%s,%d", part, seq, channel, piece.c_str(), part == 2 ? fill : 0));
  };
  Report single;
  single.mmsi = 211000009;
  single.lat = 600000L;

  CAis ais;
  // Two messages' fragments interleaved, with a single-sentence report and
  // a stray last fragment between them.
  const std::vector<std::pair<std::string, unsigned long>> lines = {
      {frag(pa, 1, "1", "A", fillA), 0},
      {frag(pb, 1, "2", "A", fillB), 0},
      {PositionLine(single), 211000009},
      {frag(pb, 2, "7", "A", fillB), 0},  // its first part never came
      {frag(pb, 2, "2", "B", fillB), 0},  // other channel: not this message
      {frag(pb, 2, "2", "A", fillB), 244000002},
      {frag(pa, 2, "1", "A", fillA), 244000001},
      {frag(pa, 2, "1", "A", fillA), 0},  // already complete
  };
  for (const auto& [line, expected] : lines)
    EXPECT_EQ(ais.Decode(line.c_str(), 1), expected) << line;
  ASSERT_EQ(ais.GetNoTargets(), 3);
  CAisTarget* t = nullptr;
  ASSERT_EQ(ais.GetTarget(244000001ul, &t), 1);
  EXPECT_EQ(t->GetName(), "ALPHA");
  ASSERT_EQ(ais.GetTarget(244000002ul, &t), 1);
  EXPECT_EQ(t->GetName(), "BRAVO");
  ASSERT_EQ(ais.GetTarget(211000009ul, &t), 1);
  EXPECT_NEAR(t->GetPosition().y * kRadToDeg, 1.0, 1e-12);
}

// The text of "name":"..." in one of gpsdecode's JSON lines ("" when absent).
std::string JsonText(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\":\"");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 4;
  return json.substr(from, json.find('"', from) - from);
}

// gpsdecode's name and destination of each type 5 message in the lines, by
// MMSI; false when gpsdecode cannot be run.
bool GpsdecodeVoyages(const std::vector<std::string>& lines,
                      std::map<long, std::pair<std::string, std::string>>* out) {
  const std::string path = ::testing::TempDir() + "ais-station.nmea";
  {
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines) file << line << "\r\n";
  }
  FILE* pipe = popen(("gpsdecode < '" + path + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    const std::string json = buffer;
    if (json.find("\"type\":5,") == std::string::npos) continue;
    const size_t at = json.find("\"mmsi\":");
    if (at == std::string::npos) continue;
    (*out)[std::strtol(json.c_str() + at + 7, nullptr, 10)] = {JsonText(json, "shipname"),
                                                               JsonText(json, "destination")};
  }
  return pclose(pipe) == 0 && !out->empty();
}

// An aggregated network feed interleaves the two-sentence static reports of
// two stations that happen to use the same sequential identifier on the same
// channel: each ship keeps its own name and destination, as gpsdecode reads
// them from each station's lines alone. A line without tag block keeps
// joining as before.
TEST_F(AisTest, FragmentsOfTwoStationsNeverSplice) {
  Voyage a, b;
  a.mmsi = 366000003;
  a.name = "NORTHERN LIGHT";
  a.destination = "SAN FRANCISCO PILOT";
  b.mmsi = 232004506;
  b.name = "SOLENT TRADER";
  b.destination = "SOUTHAMPTON DOCKS";
  // "\tag block\!AIVDM,2,n,3,B,...": the tag block as receivers' feeds write
  // it, with the station, a time and, for the second station, a group.
  const auto tagged = [](const std::string& tags, const std::string& sentence) {
    unsigned x = 0;
    for (char c : tags) x ^= static_cast<unsigned char>(c);
    return "\\" + tags + Format("*%02X", x) + "\\" + sentence;
  };
  const auto parts = [](const Voyage& v) {
    int fill = 0;
    const std::string p = VoyagePayload(v, &fill);
    return std::pair{Sentence("AIVDM,2,1,3,B," + p.substr(0, 60) + ",0"),
                     Sentence(Format("AIVDM,2,2,3,B,%s,%d", p.substr(60).c_str(), fill))};
  };
  const auto [a1, a2] = parts(a);
  const auto [b1, b2] = parts(b);
  std::map<long, std::pair<std::string, std::string>> expected;
  if (!GpsdecodeVoyages({a1, a2}, &expected) || !GpsdecodeVoyages({b1, b2}, &expected))
    GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
  ASSERT_EQ(expected.size(), 2u);

  const std::vector<std::string> feed = {
      tagged("s:r003669945,c:1700000001", a1),
      tagged("g:1-2-0415,s:SOLENT-2,c:1700000001", b1),
      tagged("s:r003669945,c:1700000001", a2),
      // Later sentences of a group name only the group, as feeds send them.
      tagged("g:2-2-0415,c:1700000002", b2),
  };
  CAis ais;
  std::vector<unsigned long> completed;
  for (const std::string& line : feed) {
    std::string sentence, source;
    ASSERT_TRUE(TakeSentence(line, &sentence, &source)) << line;
    if (const unsigned long mmsi = ais.Decode(sentence.c_str(), 1, source))
      completed.push_back(mmsi);
  }
  EXPECT_EQ(completed, (std::vector<unsigned long>{366000003ul, 232004506ul}));
  for (const auto& [mmsi, values] : expected) {
    CAisTarget* t = nullptr;
    ASSERT_EQ(ais.GetTarget(static_cast<unsigned long>(mmsi), &t), 1) << mmsi;
    EXPECT_EQ(t->GetName(), values.first) << mmsi;
    EXPECT_EQ(t->GetDestination(), values.second) << mmsi;
  }

  // What the tag blocks name: the station and the group's identifier.
  std::string sentence, source;
  ASSERT_TRUE(TakeSentence(feed[1], &sentence, &source));
  EXPECT_EQ(source, "s:SOLENT-2,g:0415");
  ASSERT_TRUE(TakeSentence(feed[0], &sentence, &source));
  EXPECT_EQ(source, "s:r003669945");
  ASSERT_TRUE(TakeSentence(b1, &sentence, &source));
  EXPECT_EQ(source, "");
  // Lines without tag blocks join by sequence and channel, as they always did.
  CAis plain;
  EXPECT_EQ(plain.Decode(b1.c_str(), 1, source), 0u);
  EXPECT_EQ(plain.Decode(b2.c_str(), 1, source), 232004506ul);
}

// Group identifiers are each station's own counter, so an aggregated feed
// repeats them: two stations' two-sentence static reports under one group
// identifier. Parts that name their station join their own station's first
// part; a later part that names only the group joins the one first part
// pending with that group, and is dropped when two stations have one
// pending: no ship ever holds text from another's sentence.
TEST_F(AisTest, TwoStationsWithOneGroupIdentifier) {
  Voyage a, b;
  a.mmsi = 257000001;
  a.name = "BERGEN HAPAG";
  a.destination = "HAMBURG";
  b.mmsi = 366000002;
  b.name = "POLAR TRADER";
  b.destination = "ANCHORAGE";
  const auto tagged = [](const std::string& tags, const std::string& sentence) {
    unsigned x = 0;
    for (char c : tags) x ^= static_cast<unsigned char>(c);
    return "\\" + tags + Format("*%02X", x) + "\\" + sentence;
  };
  const auto parts = [](const Voyage& v) {
    int fill = 0;
    const std::string p = VoyagePayload(v, &fill);
    return std::pair{Sentence("AIVDM,2,1,3,B," + p.substr(0, 60) + ",0"),
                     Sentence(Format("AIVDM,2,2,3,B,%s,%d", p.substr(60).c_str(), fill))};
  };
  const auto [a1, a2] = parts(a);
  const auto [b1, b2] = parts(b);
  const std::string s1 = "s:station1,", s2 = "s:station2,";
  const std::string first = "g:1-2-88,c:1700000001", second = "g:2-2-88,c:1700000001";
  struct Case {
    const char* label;
    std::vector<std::string> feed;
    std::vector<unsigned long> completed;
  } cases[] = {
      {"every part with its station",
       {tagged(s1 + first, a1), tagged(s2 + first, b1), tagged(s1 + second, a2),
        tagged(s2 + second, b2)},
       {257000001ul, 366000002ul}},
      {"later parts by group only, both pending: dropped",
       {tagged(s1 + first, a1), tagged(s2 + first, b1), tagged(second, a2), tagged(second, b2)},
       {}},
      {"later parts by group only, one pending at a time",
       {tagged(s1 + first, a1), tagged(second, a2), tagged(s2 + first, b1), tagged(second, b2)},
       {257000001ul, 366000002ul}},
      {"one station's part completes, the other's pending alone takes the group's part",
       {tagged(s1 + first, a1), tagged(s2 + first, b1), tagged(s2 + second, b2),
        tagged(second, a2)},
       {366000002ul, 257000001ul}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CAis ais;
    std::vector<unsigned long> completed;
    for (const std::string& line : c.feed) {
      std::string sentence, source;
      ASSERT_TRUE(TakeSentence(line, &sentence, &source)) << line;
      if (const unsigned long mmsi = ais.Decode(sentence.c_str(), 1, source))
        completed.push_back(mmsi);
    }
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(ais.GetNoTargets(), int(c.completed.size()));
    for (const Voyage& v : {a, b}) {
      CAisTarget* t = nullptr;
      if (!ais.GetTarget(static_cast<unsigned long>(v.mmsi), &t)) continue;
      EXPECT_EQ(t->GetName(), v.name) << v.mmsi;
      EXPECT_EQ(t->GetDestination(), v.destination) << v.mmsi;
    }
  }
}

TEST_F(AisTest, BadInputIsRefusedWithoutHarm) {
  CAis ais;
  const std::string good = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A";
  // Wrong checksum while checksums are checked; accepted when they are not.
  const std::string badSum = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4B";
  EXPECT_EQ(ais.Decode(badSum.c_str(), 1), 0u);
  EXPECT_EQ(ais.Decode("!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0", 1), 0u);
  ais.SetComputeChecksums(false);
  EXPECT_EQ(ais.Decode(badSum.c_str(), 1), 371798000u);
  ais.Free();
  ais.SetComputeChecksums(true);

  std::string longPayload(300, '1');
  const std::vector<std::string> refused = {
      Vdm("15RTgt0PAso;90TKcjM8"),                           // truncated: too short for its fields
      Vdm("15RTgt0PAso;90TKcjM8|6g208CQ"),                   // a character outside the armouring
      Vdm("15RTgt0PAso;90TKcjM8h6g208CQ", 5).substr(0, 30),  // line cut off
      Vdm("4" + std::string(27, '0')),                       // a type not decoded
      Vdm(""),
      Sentence("AIVDM,0,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0"),
      Sentence("AIVDM,2,3,1,A,15RTgt0PAso;90TKcjM8h6g208CQ,0"),
      Sentence("AIVDM,1,1,,A," + std::string(1100, '5') + ",0"),
  };
  for (const std::string& line : refused) EXPECT_EQ(ais.Decode(line.c_str(), 1), 0u) << line;
  EXPECT_EQ(ais.GetNoTargets(), 0);

  // A payload longer than its fields need decodes its fields.
  EXPECT_EQ(ais.Decode(Vdm(good.substr(14, 28) + longPayload).c_str(), 1), 371798000u);

  // Fragments whose joined payload would pass the limit are dropped.
  const std::string big(600, '5');
  EXPECT_EQ(ais.Decode(Sentence("AIVDM,2,1,4,A," + big + ",0").c_str(), 1), 0u);
  EXPECT_EQ(ais.Decode(Sentence("AIVDM,2,2,4,A," + big + ",0").c_str(), 1), 0u);
  EXPECT_EQ(ais.GetNoTargets(), 1);
}

TEST_F(AisTest, RandomAndTruncatedInputNeverCrashes) {
  std::mt19937 rng(12345);
  const std::string alphabet =
      "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVW`abcdefghijklmnopqrstuvw!*,|~ \r\n\x01\xff";
  const std::vector<std::string> real = {
      "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C",
      "!AIVDM,2,2,1,A,88888888880,2*25",
      "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A",
      "!AIVDM,1,1,,B,25Cjtd0Oj;Jp7ilG7=UkKBoB0<06,0*60",
  };
  CAis ais;
  ais.SetComputeChecksums(false);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    switch (i % 3) {
      case 0: {  // a real sentence cut anywhere
        const std::string& s = real[rng() % real.size()];
        line = s.substr(0, rng() % (s.size() + 1));
        break;
      }
      case 1: {  // random payload of random length, maybe multi-part
        int count = 1 + static_cast<int>(rng() % 3);
        int number = 1 + static_cast<int>(rng() % 3);
        std::string payload;
        size_t n = rng() % 320;
        for (size_t k = 0; k < n; ++k) payload += alphabet[rng() % 40];
        line = Format("!AIVD%c,%d,%d,%d,%c,%s,%d", rng() % 2 ? 'M' : 'O', count, number,
                      static_cast<int>(rng() % 10), rng() % 2 ? 'A' : 'B', payload.c_str(),
                      static_cast<int>(rng() % 8));
        break;
      }
      default: {  // random bytes after a valid start
        line = "!AIVDM,";
        size_t n = rng() % 200;
        for (size_t k = 0; k < n; ++k) line += alphabet[rng() % alphabet.size()];
        break;
      }
    }
    ais.Decode(line.c_str(), 1);
  }
  // Every stored target has the MMSI it is filed under.
  for (int i = 0; i < ais.GetNoTargets(); ++i) {
    CAisTarget* t = nullptr;
    ASSERT_EQ(
        ais.GetTarget(
            static_cast<unsigned long>(static_cast<uint32_t>(ais.GetpTarget(i)->GetMMSI())), &t),
        1);
  }
}

TEST_F(AisTest, TimeoutDeletesSilentTargetsAndKeepsTheSelection) {
  CAis ais;
  for (long m = 1; m <= 4; ++m) {
    Report r;
    r.mmsi = 211000000 + m;
    ais.Decode(PositionLine(r).c_str(), 1);
    Advance(10'000);
  }
  // Selected: the fourth target. The first two fall silent.
  ais.SetActiveTargetIndex(3);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 3);
  ais.SetActiveTargetIndex(4);  // beyond the list: unchanged
  EXPECT_EQ(ais.GetActiveTargetIndex(), 3);
  Advance(300'000 - 20'000);
  ais.TargetTimeout();
  ASSERT_EQ(ais.GetNoTargets(), 2);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 1);
  EXPECT_EQ(ais.GetpTarget(ais.GetActiveTargetIndex())->GetMMSI(), 211000004);

  // Deleting the selected target clears the selection.
  Advance(30'000);
  ais.TargetTimeout();
  EXPECT_EQ(ais.GetNoTargets(), 0);
  EXPECT_EQ(ais.GetActiveTargetIndex(), -1);

  // A time-out of 0 deletes nothing.
  ais.GetTargetTimeout().SetTimeoutInterval(0);
  Report r;
  ais.Decode(PositionLine(r).c_str(), 1);
  Advance(1'000'000);
  ais.TargetTimeout();
  EXPECT_EQ(ais.GetNoTargets(), 1);

  // Copies carry every AIS field.
  CAisTarget copy;
  ASSERT_EQ(ais.GetTarget(0, copy), 1);
  EXPECT_EQ(copy.GetMMSI(), r.mmsi);
  EXPECT_EQ(ais.GetTarget(1, copy), 0);
  EXPECT_EQ(ais.GetpTarget(-1), nullptr);
}

// A crowd of ships heard and timed out: the list keeps room for about the
// targets left, not for the most it ever held, whether all went or a few
// stayed; a list that stays about as full keeps its room.
TEST_F(AisTest, TimedOutTargetsGiveBackTheirRoom) {
  struct Case {
    const char* name;
    int crowd, staying;
    size_t most;  // the room kept at most after the time-out
  };
  const Case cases[] = {
      {"all gone", 5000, 0, 16},
      {"a few stay", 5000, 3, 16},
      {"most stay", 1000, 900, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAis ais;
    for (int i = 0; i < c.crowd; ++i) {
      Report r;
      r.mmsi = 211000000 + i;
      ais.Decode(PositionLine(r).c_str(), 1);
    }
    ASSERT_EQ(ais.GetNoTargets(), c.crowd);
    const size_t busy = ais.TargetRoom();
    Advance(200'000);
    for (int i = 0; i < c.staying; ++i) {
      Report r;
      r.mmsi = 211000000 + i;
      ais.Decode(PositionLine(r).c_str(), 1);
    }
    Advance(200'000);
    ais.TargetTimeout();
    EXPECT_EQ(ais.GetNoTargets(), c.staying);
    EXPECT_LE(ais.TargetRoom(), c.most) << "busy " << busy;
    EXPECT_GE(ais.TargetRoom(), size_t(c.staying));
    for (int i = 0; i < c.staying; ++i) EXPECT_EQ(ais.GetpTarget(i)->GetMMSI(), 211000000 + i);
  }
}

}  // namespace
