// The wreck record: decoding of the tagged record text, the name rule,
// dates, positions, country codes and the derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "wrecks/Wreck.h"

namespace {

// A record text with '|' standing for the field separator.
std::string WreckRec(std::string s) {
  // Rewrites the copy it was given and returns it, so a test literal can show the field layout in
  // plain text. A value that needs a real '|' cannot be written this way.
  for (char& c : s)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  return s;
}

// Passes the full length of the text, so zero bytes inside it count and it is up to Decode to stop
// at them. The check is an EXPECT, not an ASSERT: a refused text is reported with its content, and
// the test goes on with the record as Decode left it.
CWreck Decoded(const std::string& text) {
  CWreck w;
  EXPECT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size())) << text;
  return w;
}

// Radians in one degree, cut to 15 decimals. EXPECT_DOUBLE_EQ allows a difference of four
// representable steps, while this value is about 85 steps from the full-precision pi/180. The
// position checks therefore pin the conversion factor itself; a more exact factor in the decoder
// would make them fail.
constexpr double kWreckDeg = 0.017453292519943;

}  // namespace

// The header runs up to the first separator: "FE", the number, then the word Wreck or Obstn, with
// or without a blank between them. After it come fields made of two digits of tag and the value,
// so "01 2" is tag 01 with the blank-padded value 2.
TEST(WreckDecode, HeaderDecidesKindAndNumber) {
  CWreck w = Decoded(WreckRec("FE1234 Wreck|01 2|"));
  EXPECT_TRUE(w.GetWreckFlag());
  EXPECT_EQ(w.GetObjectID(), 1234);
  EXPECT_EQ(w.GetCategory(), 2);

  CWreck o = Decoded(WreckRec("FE77Obstn|"));
  EXPECT_FALSE(o.GetWreckFlag());
  EXPECT_EQ(o.GetObjectID(), 77);
  EXPECT_EQ(o.GetCategory(), -1);  // no category given

  // A header with neither word leaves the defaults; still a record.
  CWreck n = Decoded(WreckRec("FE55 Hulk|26Anna|"));
  // The number 55 is not taken over, since the header holds neither kind word. The fields after it
  // are still read.
  EXPECT_EQ(n.GetObjectID(), 0);
  EXPECT_EQ(n.GetName(), "Anna");
  // No field at all after the header is still a record.
  EXPECT_TRUE(CWreck().Decode(reinterpret_cast<const unsigned char*>("FE"), 2));
}

TEST(WreckDecode, TextThatIsNotARecordLeavesTheRecordAlone) {
  CWreck w = Decoded(WreckRec("FE9 Wreck|26Keeper|"));
  // The four texts fail on a lower-case 'e', on another line type, on a single byte and on no
  // bytes. A refusal has to come before the record is cleared, or the name and number checked
  // below would be gone.
  for (const std::string& bad : {WreckRec("Fe9 Wreck|26Other|"), std::string("DSHDR1 03/2005"),
                                 std::string("F"), std::string()}) {
    EXPECT_FALSE(w.Decode(reinterpret_cast<const unsigned char*>(bad.data()), bad.size())) << bad;
    EXPECT_EQ(w.GetName(), "Keeper");
    EXPECT_EQ(w.GetObjectID(), 9);
  }
  // A null pointer is refused even though the length claims ten bytes.
  EXPECT_FALSE(w.Decode(nullptr, 10));
}

TEST(WreckDecode, FieldsNeedTheirSeparatorAndDecodeStaysInsideItsLength) {
  // The last field without its separator is no field.
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|26Lost name")).GetName(), "");
  // The separator lies just past the given length: it must not be seen.
  const std::string text = WreckRec("FE1 Wreck|26Outside|");
  CWreck w;
  // The length leaves out the final separator, although it is still there in memory. A decoder
  // that searched past its length would find it and return "Outside".
  ASSERT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size() - 1));
  EXPECT_EQ(w.GetName(), "");
  // A zero byte ends the text early.
  const std::string zero =
      WreckRec("FE1 Wreck|26Before|") + std::string(1, '\0') + WreckRec("27After|");
  // The zero byte is added as a one-character string because a literal holding it would be cut
  // there when turned into a std::string. Tag 27, the type, lies behind it and must stay empty.
  CWreck z = Decoded(zero);
  EXPECT_EQ(z.GetName(), "Before");
  EXPECT_EQ(z.GetType(), "");
  // A text cut inside its header is decoded as far as it goes.
  CWreck cut;
  // Seven bytes cover "FE12 Wr" without its terminator. The kind word is incomplete, so the number
  // 12 is not taken, yet the text still counts as a record.
  EXPECT_TRUE(cut.Decode(reinterpret_cast<const unsigned char*>("FE12 Wr"), 7));
  EXPECT_EQ(cut.GetObjectID(), 0);
}

TEST(WreckDecode, EveryTagOfTheTable) {
  // The tag runs straight into its value: "1612.25" is tag 16 with 12.25, "361200" is tag 36 with
  // 1200 and "0419" is tag 04 with 19. The values differ from the defaults where they can, so that
  // a field stored in the wrong member shows up in the checks below.
  const std::string text = WreckRec(
      "FE42 Wreck|01 4|02 9|03live|0419|05 2|0650.5,-1.25|07OGB|0850.501,-1.251|09100|"
      "1050,1,51,2|1152,3|1249.5,-2.5|13DGPS|14 7|152.5|1612.25|170.8|183.5|19 4|20 2|"
      "210.3|22 35|23 1|24 23|25 1987|26HMS Test|27Trawler|28Norwegian|2945.5|307.25|313.1|"
      "3244|336|341.5|35270.5|361200|37 3|38Coal|39 1|40 0|4105/03/1941|42 1|"
      "430|440|4799|490.75|5012|51 45|52Scattered|53x|5999|60Buoyed|61**Sank.**Fast|"
      "62Seen**twice|63Remark|64WK PA|65Charted|6612/06/1995|6715/01/1990|68 9|");
  CWreck w = Decoded(text);
  EXPECT_TRUE(w.GetWreckFlag());
  EXPECT_EQ(w.GetObjectID(), 42);
  EXPECT_EQ(w.GetWreckCategory(), 4);
  EXPECT_EQ(w.GetObstructionCategory(), 9);
  EXPECT_EQ(w.GetCategory(), 4);  // a wreck category comes first
  EXPECT_EQ(w.GetStateStr(), "live");
  // The word is matched without regard to case, while GetStateStr returns it as it was written.
  EXPECT_EQ(w.GetState(), WRECK_STATE_LIVE);
  // Status codes are mapped, not stored: 19 becomes 3 here, and another test expects 13, 18 and 20
  // to give 1, 2 and 4.
  EXPECT_EQ(w.GetStatus(), 3);
  EXPECT_EQ(w.GetClassification(), 2);
  // The text has degrees with the latitude first; the record holds radians.
  EXPECT_DOUBLE_EQ(w.GetPositionLatitude(), 50.5 * kWreckDeg);
  EXPECT_DOUBLE_EQ(w.GetPositionLongitude(), -1.25 * kWreckDeg);
  EXPECT_EQ(w.GetHorizontalDatumCode(), "OGB");
  EXPECT_DOUBLE_EQ(w.GetWgs84PositionLatitude(), 50.501 * kWreckDeg);
  EXPECT_DOUBLE_EQ(w.GetWgs84PositionLongitude(), -1.251 * kWreckDeg);
  EXPECT_TRUE(w.GetWgs84Flag());
  EXPECT_TRUE(w.GetAgreeWithChart());
  EXPECT_EQ(w.GetWgs84Origin(), 100);
  ASSERT_EQ(w.GetPositionList1().size(), 2u);
  // In a list entry y is the latitude and x the longitude, the reverse of the order in the text.
  EXPECT_DOUBLE_EQ(w.GetPositionList1()[1].y, 51 * kWreckDeg);
  EXPECT_DOUBLE_EQ(w.GetPositionList1()[1].x, 2 * kWreckDeg);
  ASSERT_EQ(w.GetPositionList2().size(), 1u);
  EXPECT_DOUBLE_EQ(w.GetPreviousPositionLatitude(), 49.5 * kWreckDeg);
  EXPECT_EQ(w.GetPositionMethodCode(), "DGPS");
  EXPECT_EQ(w.GetPositionMethod(), WRECK_POSITION_DGPS);
  EXPECT_EQ(w.GetPositionQualityCode(), 7);
  EXPECT_FLOAT_EQ(w.GetPositionAccuracy(), 2.5f);
  EXPECT_FLOAT_EQ(w.GetDepth(), 12.25f);
  EXPECT_FALSE(w.GetTideCorrected());  // tag 20 with quality 2 came after tag 16
  EXPECT_FLOAT_EQ(w.GetDryingHeight(), 0.8f);
  EXPECT_FLOAT_EQ(w.GetHeight(), 3.5f);
  EXPECT_EQ(w.GetDepthMethod(), 4);
  EXPECT_EQ(w.GetDepthQuality(), 2);
  EXPECT_FLOAT_EQ(w.GetDepthAccuracy(), 0.3f);
  EXPECT_EQ(w.GetWaterDepth(), 35);
  EXPECT_EQ(w.GetWaterLevelEffect(), 1);
  // Derived from the water level effect checked just above, not from a tag of its own.
  EXPECT_EQ(w.GetSubmerged(), WRECK_PARTLY_COVERED);
  EXPECT_EQ(w.GetVerticalDatum(), 23);
  EXPECT_EQ(w.GetYearReported(), 1987);
  EXPECT_EQ(w.GetName(), "HMS Test");
  EXPECT_EQ(w.GetType(), "Trawler");
  EXPECT_EQ(w.GetFlag(), "Norwegian");
  EXPECT_EQ(w.GetCountryCode(), 12);
  EXPECT_FLOAT_EQ(w.GetLength(), 45.5f);
  EXPECT_FLOAT_EQ(w.GetBeam(), 7.25f);
  EXPECT_FLOAT_EQ(w.GetDraft(), 3.1f);
  // Tags 32, 33 and 34 give 44, 6 and 1.5, and the matching exact flag is expected to be set for
  // each of the three.
  EXPECT_FLOAT_EQ(w.GetSonarLength(), 44.0f);
  EXPECT_TRUE(w.GetExactLength());
  EXPECT_FLOAT_EQ(w.GetSonarWidth(), 6.0f);
  EXPECT_TRUE(w.GetExactWidth());
  EXPECT_FLOAT_EQ(w.GetShadowHeight(), 1.5f);
  EXPECT_TRUE(w.GetExactHeight());
  EXPECT_FLOAT_EQ(w.GetOrientation(), 270.5f);
  EXPECT_EQ(w.GetTonnage(), 1200);
  EXPECT_EQ(w.GetTonnageType(), 3);
  EXPECT_EQ(w.GetCargo(), "Coal");
  EXPECT_TRUE(w.GetConspicVisual());
  EXPECT_FALSE(w.GetConspicRadar());
  EXPECT_EQ(w.GetDateSunkStr(), "05-Mar-1941");
  EXPECT_EQ(w.GetYearSunk(), 1941);
  EXPECT_TRUE(w.GetNonSubContact());
  EXPECT_FLOAT_EQ(w.GetScourDepth(), 0.75f);
  EXPECT_FLOAT_EQ(w.GetScourLength(), 12.0f);
  EXPECT_FLOAT_EQ(w.GetScourOrientation(), 45.0f);
  EXPECT_EQ(w.GetDebrisFieldStr(), "Scattered");
  EXPECT_EQ(w.GetMarkersStr(), "Buoyed");
  // In the long texts "**" stands for a line break. A leading pair is dropped and an inner one
  // becomes CR LF, so "**Sank.**Fast" turns into two lines without an empty one before them.
  EXPECT_EQ(w.GetCircumstancesOfLossStr(), "Sank.\r\nFast");
  EXPECT_EQ(w.GetSurveyingDetailsStr(), "Seen\r\ntwice");
  EXPECT_EQ(w.GetGeneralCommentsStr(), "Remark");
  EXPECT_EQ(w.GetChartSymbols(), "WK PA");
  EXPECT_EQ(w.GetChartingCommentsStr(), "Charted");
  EXPECT_EQ(w.GetDateLastAmendedStr(), "12-Jun-1995");
  EXPECT_EQ(w.GetYearExamined(), 1995);
  // The day of the year: January to May of 1995 have 151 days, and 12 June is day 163.
  EXPECT_EQ(w.GetJulianDayExamined(), 163);
  EXPECT_EQ(w.GetDatePositionAmendedStr(), "15-Jan-1990");
  EXPECT_EQ(w.GetJulianDayLocated(), 15);
  EXPECT_EQ(w.GetYearLocated(), 1990);
  // Unused tags (43-48, 53-59, 68) changed nothing.
  EXPECT_EQ(w.GetBottomTexture(), 0);
  EXPECT_EQ(w.GetMagneticAnomaly(), 0);
  EXPECT_EQ(w.GetSonarSignalStrength(), 0);
  EXPECT_FALSE(w.GetDived());
}

TEST(WreckDecode, DecodingAgainStartsFromAnEmptyRecord) {
  CWreck w = Decoded(WreckRec("FE5 Wreck|26First|1050,1,51,2|"));
  // Ten is the exact length of "FE6 Obstn|", final separator included. The temporary string lives
  // until the call has returned, so the pointer into it stays valid that long.
  ASSERT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(WreckRec("FE6 Obstn|").data()), 10));
  EXPECT_EQ(w.GetName(), "");
  EXPECT_TRUE(w.GetPositionList1().empty());
  EXPECT_EQ(w.GetObjectID(), 6);
}

// Foul, obstruction and unknown are placeholders and not names when they are the whole name, in
// upper or lower case. The name is then emptied, and for an obstruction without a category the
// first two also supply one: foul gives 7, which GetCategory reports as 8, and obstruction gives
// 1, reported as 6. "Foulness Bank" shows that a mere prefix does not count.
TEST(WreckDecode, NameRule) {
  struct Case {
    const char* text;
    int8_t obstructionCategory;
    int8_t category;
    const char* name;
    const char* plotName;
  } cases[] = {
      {"FE7 Obstn|26FOUL|", 7, 8, "", "WID 7"},
      {"FE8 Obstn|26obstruction|", 1, 6, "", "WID 8"},
      {"FE9 Obstn|02 3|26Foul|", 3, 7, "", "WID 9"},  // a given category stays
      {"FE10 Obstn|26Unknown|", -1, -1, "", "WID 10"},
      {"FE11 Obstn|26Foulness Bank|", -1, -1, "Foulness Bank", "Foulness Bank"},
      {"FE12 Wreck|01 1|26Foul|", -1, 1, "", "WID 12"},  // a wreck keeps its category
      {"FE13 Wreck|26unknown|", -1, -1, "", "WID 13"},
  };
  for (const Case& c : cases) {
    CWreck w = Decoded(WreckRec(c.text));
    EXPECT_EQ(w.GetObstructionCategory(), c.obstructionCategory) << c.text;
    EXPECT_EQ(w.GetCategory(), c.category) << c.text;
    EXPECT_EQ(w.GetName(), c.name) << c.text;
    // Without a name the plot shows "WID " and the object number, so a wreck on the chart still
    // has a label.
    EXPECT_EQ(w.GetPlotName(), c.plotName) << c.text;
  }
}

TEST(WreckDecode, StateStatusMethodAndSubmerged) {
  // State words match in lower case, but position method codes do not: "gps" is unknown and gives
  // the method OTHER with no text.
  CWreck a = Decoded(WreckRec("FE1 Wreck|03abey|13gps|"));
  EXPECT_EQ(a.GetState(), WRECK_STATE_ABEY);
  EXPECT_EQ(a.GetStateStr(), "abey");
  EXPECT_EQ(a.GetPositionMethod(), WRECK_POSITION_OTHER);
  EXPECT_EQ(a.GetPositionMethodStr(), "");
  // An unknown state word is kept as text and leaves the state alone.
  CWreck b = Decoded(WreckRec("FE1 Wreck|03DEAD|03GONE|0413|13GPS|"));
  // The two 03 fields act in turn. DEAD sets state and text, then GONE replaces the text and
  // leaves the state as it was.
  EXPECT_EQ(b.GetState(), WRECK_STATE_DEAD);
  EXPECT_EQ(b.GetStateStr(), "GONE");
  EXPECT_EQ(b.GetStatus(), 1);
  EXPECT_EQ(b.GetPositionMethod(), WRECK_POSITION_GPS);
  // The first element is spelled out as a std::pair so that the type of the list can be deduced;
  // the bare braces after it take the same type. Codes outside the known ones, and text that is no
  // number, give 0.
  for (auto [status, expected] : {std::pair{"18", 2}, {"20", 4}, {"14", 0}, {"x", 0}})
    EXPECT_EQ(Decoded(WreckRec(std::string("FE1 Wreck|04") + status + "|")).GetStatus(), expected);
  // Effects 1, 4, 5 and 6 all fold into 2, partly covered, while 2 gives 1 and 3 gives 3. Zero and
  // 7 give 0.
  for (auto [effect, expected] :
       {std::pair{"1", 2}, {"2", 1}, {"3", 3}, {"4", 2}, {"5", 2}, {"6", 2}, {"7", 0}, {"0", 0}})
    EXPECT_EQ(Decoded(WreckRec(std::string("FE1 Wreck|23") + effect + "|")).GetSubmerged(),
              expected)
        << effect;
  // Tide corrected: set by a depth, then decided by the depth quality.
  EXPECT_TRUE(Decoded(WreckRec("FE1 Wreck|165|")).GetTideCorrected());
  // Tag 16 with depth 5 sets the flag, and a depth quality of 1 after it leaves it set.
  EXPECT_TRUE(Decoded(WreckRec("FE1 Wreck|165|201|")).GetTideCorrected());
  // The order of the fields matters: the depth in the middle sets the flag, and the quality of 3
  // that follows clears it.
  EXPECT_FALSE(Decoded(WreckRec("FE1 Wreck|201|165x|203|")).GetTideCorrected());
}

TEST(WreckDecode, NumbersAreReadAsFarAsTheyGo) {
  // Reading stops at the first character that does not fit, so "12.5m" gives 12.5, "abc" gives 0
  // and "45e1" gives 450. Integers are narrowed to their member: 70000 becomes 4464 in 16 bits and
  // 300 becomes 44 in 8.
  CWreck w = Decoded(WreckRec("FE1 Wreck|1612.5m|2240000|36 70000|14 300|29abc|3045e1|"));
  EXPECT_FLOAT_EQ(w.GetDepth(), 12.5f);
  EXPECT_EQ(w.GetWaterDepth(), 0);  // deeper than any sea: absent
  EXPECT_EQ(w.GetTonnage(), static_cast<uint16_t>(70000));
  EXPECT_EQ(w.GetPositionQualityCode(), static_cast<int8_t>(300));  // low 8 bits
  EXPECT_FLOAT_EQ(w.GetLength(), 0.0f);
  EXPECT_FLOAT_EQ(w.GetBeam(), 450.0f);
  // Tonnages of large ships fit (unsigned 16 bits).
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|3646328|")).GetTonnage(), 46328);
  // Tags that are not numbers change nothing.
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|AB12|")).GetName(), "");
  // Text with no number at its start gives -1, which differs from a real 0. Leading blanks are
  // skipped, as codes padded to two places need.
  EXPECT_EQ(CWreck::DecodeInteger("X5"), -1);
  EXPECT_EQ(CWreck::DecodeInteger(" 12"), 12);
}

// Values no sea or compass has, and numbers beyond what the fields hold, are
// absent (0, no text) rather than shown as "inf" or turned into ints.
TEST(WreckDecode, AbsurdValuesAreAbsent) {
  using Getter = float (CWreck::*)() const;
  // The limits are tested on both sides. A depth of 12000 is kept and 12000.5 is not; an
  // orientation of 360 is kept, while 361 and -10 are not. Length and beam have no such sea limit
  // here: 3e38 still fits a float and is kept, 1e39 does not and becomes 0.
  struct Case {
    const char* field;
    Getter get;
    float expect;
  } cases[] = {
      {"161e30", &CWreck::GetDepth, 0.0f},          {"1612000.5", &CWreck::GetDepth, 0.0f},
      {"1612000", &CWreck::GetDepth, 12000.0f},     {"161e400", &CWreck::GetDepth, 0.0f},
      {"1799999", &CWreck::GetDryingHeight, 0.0f},  {"21-13000", &CWreck::GetDepthAccuracy, 0.0f},
      {"4915000", &CWreck::GetScourDepth, 0.0f},    {"35361", &CWreck::GetOrientation, 0.0f},
      {"35-10", &CWreck::GetOrientation, 0.0f},     {"35360", &CWreck::GetOrientation, 360.0f},
      {"35270.5", &CWreck::GetOrientation, 270.5f}, {"511e39", &CWreck::GetScourOrientation, 0.0f},
      {"291e39", &CWreck::GetLength, 0.0f},  // beyond a float
      {"303e38", &CWreck::GetBeam, 3e38f},   // within one
  };
  for (const Case& c : cases) {
    CWreck w = Decoded(WreckRec(std::string("FE1 Wreck|") + c.field + "|"));
    // The inner brackets are needed because a call binds tighter than the .* operator.
    EXPECT_EQ((w.*c.get)(), c.expect) << c.field;
  }
  CWreck w = Decoded(WreckRec("FE1 Wreck|161e30|22999999|35400|08 1e999,2.5|"));
  EXPECT_EQ(w.GetDepthStr(), "");
  EXPECT_EQ(w.GetOrientationStr(), "");
  EXPECT_EQ(w.GetWaterDepth(), 0);
  // A coordinate that overflows becomes 0 by itself; the longitude from the same field is still
  // used.
  EXPECT_EQ(w.GetWgs84PositionLatitude(), 0.0);
  EXPECT_NEAR(w.GetWgs84PositionLongitude(), 2.5 * kWreckDeg, 1e-12);
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|2212000|")).GetWaterDepth(), 12000);
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|22-5|")).GetWaterDepth(), 0);

  // Depths set from outside: what an int cannot hold is no depth.
  for (float depth : {1e30f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), -4.0f}) {
    // FindDepth has to test the value before it converts to int, because converting a float that
    // an int cannot hold is undefined in C++. With an unusable depth it falls back on the water
    // depth of 35.
    CWreck d;
    d.SetWaterDepth(35);
    d.SetDepth(depth);
    EXPECT_EQ(d.FindDepth(), 35) << depth;
  }
  CWreck inf;
  inf.SetHeight(std::numeric_limits<float>::infinity());
  EXPECT_EQ(inf.GetHeightStr(), "");
}

TEST(WreckDecode, Dates) {
  struct Case {
    const char* text;
    const char* display;
    short year;
  } cases[] = {
      {"?\?/03/1941", "March 1941", 1941},
      {"?\?/?\?/1941", "1941", 1941},
      {"5/3/1941", "5/3/1941", 41},
      {"31/02/1990", "31-Feb-1990", 1990},
      {"05/03/1941", "05-Mar-1941", 1941},
      {"01/12/1850", "01-Dec-1850", 1850},
      {"Unknown", "Unknown", 0},
      {"", "", 0},
      {"00/03/1941", "00/03/1941", 1941},
      {"12/13/1941", "12/13/1941", 1941},
      {"?\?/00/1941", "?\?/00/1941", 1941},
  };
  for (const Case& c : cases) {
    CWreck w = Decoded(WreckRec(std::string("FE1 Wreck|41") + c.text + "|"));
    EXPECT_EQ(w.GetDateSunkStr(), c.display) << c.text;
    EXPECT_EQ(w.GetYearSunk(), c.year) << c.text;
  }
  CWreck located = Decoded(WreckRec("FE1 Wreck|6712/03/1941|"));
  EXPECT_EQ(located.GetDatePositionAmendedStr(), "12-Mar-1941");
  // Built from the stored day of the year, 71, and not from the text, which is why it has blanks
  // where the display form has hyphens.
  EXPECT_EQ(located.GetLocatedDateStr(), "12 Mar 1941");
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|6715/01/1990|")).GetJulianDayLocated(), 15);
  // A day that does not exist gives day 31 of the year read.
  CWreck bad = Decoded(WreckRec("FE1 Wreck|6631/02/1990|"));
  EXPECT_EQ(bad.GetJulianDayExamined(), 31);
  EXPECT_EQ(bad.GetYearExamined(), 1990);
}

TEST(WreckDecode, PositionsAndPositionLists) {
  tagXY p = CWreck::DecodePosition("41.5,-71.25");
  EXPECT_DOUBLE_EQ(p.y, 41.5 * kWreckDeg);
  EXPECT_DOUBLE_EQ(p.x, -71.25 * kWreckDeg);
  // Without a comma the whole position is (0, 0); the number that is there is not kept as a
  // latitude.
  p = CWreck::DecodePosition("41.5");
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);

  // Numbers are taken in pairs, and whatever is left after the last full pair is decoded as a
  // position of its own. "50,1,51" therefore gives a second entry of (0, 0), while an empty value
  // gives no entry at all.
  struct Case {
    const char* value;
    std::vector<std::pair<double, double>> positions;  // lat, lon
  } cases[] = {
      {"50,1,51,2", {{50, 1}, {51, 2}}},
      {"50,1,51,2,52,3", {{50, 1}, {51, 2}, {52, 3}}},
      {"50", {{0, 0}}},
      {"", {}},
      {"50,1,51", {{50, 1}, {0, 0}}},  // the lone last number has no comma
  };
  for (const Case& c : cases) {
    CWreck w = Decoded(WreckRec(std::string("FE1 Wreck|10") + c.value + "|"));
    // An ASSERT, because the loop below indexes the list by the expected count and would run past
    // a shorter one.
    ASSERT_EQ(w.GetPositionList1().size(), c.positions.size()) << c.value;
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_DOUBLE_EQ(w.GetPositionList1()[i].y, c.positions[i].first * kWreckDeg) << c.value;
      EXPECT_DOUBLE_EQ(w.GetPositionList1()[i].x, c.positions[i].second * kWreckDeg) << c.value;
    }
  }
  // Copies carry the lists element by element.
  CWreck w = Decoded(WreckRec("FE1 Wreck|1050,1,51,2|1152,3|"));
  CWreck copy(w);
  CWreck assigned;
  assigned = w;
  // Clearing the source after copying shows that neither the copy nor the assigned record shares
  // its lists.
  w.Clear();
  EXPECT_EQ(copy.GetPositionList1().size(), 2u);
  EXPECT_EQ(assigned.GetPositionList2().size(), 1u);
}

TEST(WreckDecode, TextsAreWindows1252InTheFile) {
  // A \x escape takes in as many hex digits as follow. The 'o' and the blank end these two; a
  // letter from a to f straight after the code would be swallowed.
  const std::string text = WreckRec("FE1 Wreck|26Se\xF1ora|61**Caf\xE9 owner|");
  CWreck w = Decoded(text);
  // The getters return UTF-8, so the single byte F1 becomes the two bytes C3 B1.
  EXPECT_EQ(w.GetName(), "Se\xC3\xB1ora");
  EXPECT_EQ(w.GetCircumstancesOfLossStr(), "Caf\xC3\xA9 owner");
}

TEST(WreckRecord, ClearAndDerivedValues) {
  CWreck w;
  EXPECT_EQ(w.GetCategory(), -1);
  EXPECT_EQ(w.GetPositionMethod(), WRECK_POSITION_OTHER);
  int year = 0;
  const int today = GetDayOfYearNow(&year);
  // A new record is not dated zero: it carries the current day and year, and a time of depth in
  // seconds since midnight, below 86400.
  EXPECT_EQ(w.GetJulianDayLocated(), today);
  EXPECT_EQ(w.GetYearExamined(), year);
  EXPECT_GE(w.GetTimeDepth(), 0);
  EXPECT_LT(w.GetTimeDepth(), 86400);

  // Times of depth after 09:06:07 keep their value.
  w.SetTimeDepth(50000);
  EXPECT_EQ(w.GetTimeDepth(), 50000);
  // 50000 seconds are 13 hours (46800), 53 minutes (3180) and 20 seconds. The trailing blank
  // belongs to the text.
  EXPECT_EQ(w.GetDepthTimeStr(), "13:53:20 ");

  w.SetWaterDepth(35);
  EXPECT_EQ(w.FindDepth(), 35);
  w.SetDepth(12.7f);
  // A usable depth comes before the water depth, and 12.7 is cut to 12, not rounded to 13.
  EXPECT_EQ(w.FindDepth(), 12);

  // The codes fall into four groups that do not follow their order: 1, 10 and 11 share one, as do
  // 2, 6 and 9. Zero and codes past 11 end in the last group.
  struct QualityCase {
    int code;
    WRECK_POSITION_QUALITY quality;
  } qualities[] = {{1, WRECK_POSITION_QUALITY_1},  {10, WRECK_POSITION_QUALITY_1},
                   {11, WRECK_POSITION_QUALITY_1}, {2, WRECK_POSITION_QUALITY_0},
                   {6, WRECK_POSITION_QUALITY_0},  {9, WRECK_POSITION_QUALITY_0},
                   {7, WRECK_POSITION_QUALITY_2},  {8, WRECK_POSITION_QUALITY_2},
                   {0, WRECK_POSITION_QUALITY_3},  {12, WRECK_POSITION_QUALITY_3}};
  for (const QualityCase& c : qualities) {
    CWreck q = Decoded(WreckRec("FE1 Wreck|14" + std::to_string(c.code) + "|"));
    EXPECT_EQ(q.GetPositionQuality(), c.quality) << c.code;
  }
  // Wreck categories count up to 5. Obstruction categories are mapped into the numbers above that,
  // so 1, 3, 7 and 9 become 6, 7, 8 and 9, and others such as 2 give -1. In "010|023|" the wreck
  // category is 0, which counts as not given, so the obstruction decides.
  struct CategoryCase {
    const char* fields;
    int category;
  } categories[] = {{"015|", 5}, {"016|", -1}, {"021|", 6},  {"023|", 7},
                    {"027|", 8}, {"029|", 9},  {"022|", -1}, {"010|023|", 7}};
  for (const CategoryCase& c : categories)
    EXPECT_EQ(Decoded(WreckRec(std::string("FE1 Obstn|") + c.fields)).GetCategory(), c.category)
        << c.fields;

  // A method outside the table, such as 7, is stored as OTHER but has an empty code, unlike a
  // method set to 3, whose code is "OTHER".
  struct MethodCase {
    int method;
    const char* code;
    WRECK_POSITION stored;
  } methods[] = {{1, "GPS", WRECK_POSITION_GPS},
                 {2, "DGPS", WRECK_POSITION_DGPS},
                 {3, "OTHER", WRECK_POSITION_OTHER},
                 {7, "", WRECK_POSITION_OTHER}};
  for (const MethodCase& c : methods) {
    CWreck m;
    m.SetPositionMethod(static_cast<WRECK_POSITION>(c.method));
    EXPECT_EQ(m.GetPositionMethodCode(), c.code);
    EXPECT_EQ(m.GetPositionMethod(), c.stored);
  }
}

TEST(WreckCountry, CodeFromFlagText) {
  // Country words must not match in the middle of another word: "Romanian" holds "oman", "Busan"
  // holds "usa" and "San Francisco" holds "cis". Longer phrases go before their parts, so
  // "Northern Irish" is 5 and "Irish" 6. Misspellings such as "Britsh" and "Portugese" are
  // accepted on purpose.
  struct Case {
    const char* flag;
    int code;
  } cases[] = {
      {"", 0},
      {"Norwegian trawler", 12},
      {"Northern Irish", 5},
      {"Guam, Mariana Islands", 74},
      {"Mariana Islands", 74},
      {"Netherlands", 16},
      {"Dutch", 16},
      {"ENGLAND", 2},
      {"Romanian", 88},  // Romania, not Oman
      {"Rumanian", 88},
      {"Busan", 0},  // not USA
      {"Oman", 57},
      {"USA", 43},
      {"American schooner", 43},
      {"Irish", 6},
      {"Northern Ireland", 5},
      {"Hong Kong", 62},
      {"Britsh", 7},
      {"Eire", 6},
      {"Portugese", 21},
      {"CIS", 13},
      {"Faroe", 10},
      {"Britsh from Eire", 6},  // the last special case found wins
      {"San Francisco", 0},
      {"Swiss", 84},
      {"Austro-Hungarian", 94},
      {"Mars", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCountryCodeFromFlag(c.flag), c.code) << c.flag;
  EXPECT_EQ(Decoded(WreckRec("FE1 Wreck|28Danish|")).GetCountryCode(), 14);
}

TEST(WreckCountry, FindNoCase) {
  const char* text = "Hello World";
  // Compares addresses: the result points into the searched text, here at its seventh character,
  // and is not a copy. An empty search text is found at the start.
  EXPECT_EQ(FindNoCase(text, "world"), text + 6);
  EXPECT_EQ(FindNoCase(text, ""), text);
  EXPECT_EQ(FindNoCase(text, "worlds"), nullptr);
  EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
}
