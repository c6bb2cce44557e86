// The wreck record's texts: number texts, code tables, chart symbols, and the
// meaning of the codes against the IHO S-57 enumerations.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AngleFormat.h"
#include "wrecks/Wreck.h"

namespace {

// Turns the readable '|' of the test literals into the separator byte that Decode looks for.
std::string WreckValueTextsRec(std::string s) {
  for (char& c : s)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  return s;
}

// Puts a wreck header with number 3 in front, so callers pass the fields alone, each closed by its
// own '|'. A field without it would be ignored by Decode, and the getter under test would return
// its default.
CWreck WreckValueTextsDecoded(const std::string& fields) {
  const std::string text = WreckValueTextsRec("FE3 Wreck|" + fields);
  CWreck w;
  EXPECT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  return w;
}

}  // namespace

TEST(WreckTexts, NumberTexts) {
  // Zero and negative values mean "not given" and have no text. A tiny positive value still gets
  // one: 0.00001 keeps its five decimals, while 1e-7 loses all of its digits and ends as "0m.".
  // The bytes C2 B0 are the degree sign in UTF-8.
  struct Case {
    float value;
    const char* unit;
    const char* text;
  } cases[] = {{12.5f, "m.", "12.5m."},
               {3.0f, "m.", "3m."},
               {0.1f, "m.", "0.1m."},
               {100.0f, "m.", "100m."},
               {-2.0f, "m.", ""},
               {0.0f, "m.", ""},
               {270.25f, "\xC2\xB0", "270.25\xC2\xB0"},
               {0.00001f, "m.", "0.00001m."},
               {1e-7f, "m.", "0m."}};
  for (const Case& c : cases) EXPECT_EQ(CWreck::MakeFloatStr(c.value, c.unit), c.text) << c.value;
  // Zeros are cut after a decimal point and not before it, or 100 would become 1. A trailing blank
  // goes as well, and so does a point left with no decimals, as in "0.000".
  EXPECT_EQ(TrimTrailingZeros("100"), "100");
  EXPECT_EQ(TrimTrailingZeros("1.500 "), "1.5");
  EXPECT_EQ(TrimTrailingZeros("0.000"), "0");

  // Tags and values touch here too: "183" is tag 18 with 3, "2225" is tag 22 with 25 and "3210" is
  // tag 32 with 10.
  CWreck w = WreckValueTextsDecoded(
      "1612.5|17 0.8|183|210.25|2225|292.5|307|313|3210|334|340.5|35 90|"
      "490.5|5020|51 180.5|150.5|");
  EXPECT_EQ(w.GetDepthStr(), "12.5m.");
  EXPECT_EQ(w.GetDryingHeightStr(), "0.8m.");
  EXPECT_EQ(w.GetHeightStr(), "3m.");
  EXPECT_EQ(w.GetDepthAccuracyStr(), "0.25m.");
  EXPECT_EQ(w.GetWaterDepthStr(), "25m.");
  EXPECT_EQ(w.GetLengthStr(), "2.5m.");
  EXPECT_EQ(w.GetBeamStr(), "7m.");
  EXPECT_EQ(w.GetDraftStr(), "3m.");
  EXPECT_EQ(w.GetSonarLengthStr(), "10m.");
  EXPECT_EQ(w.GetSonarWidthStr(), "4m.");
  EXPECT_EQ(w.GetShadowHeightStr(), "0.5m.");
  EXPECT_EQ(w.GetOrientationStr(), "90\xC2\xB0");
  EXPECT_EQ(w.GetScourDepthStr(), "0.5m.");
  EXPECT_EQ(w.GetScourLengthStr(), "20m.");
  EXPECT_EQ(w.GetScourOrientationStr(), "180.5\xC2\xB0");
  EXPECT_EQ(w.GetPositionAccuracyStr(), "0.5m.");
  // A new record has 0 in these members, which has to show as nothing and not as "0m.".
  CWreck empty;
  EXPECT_EQ(empty.GetDepthStr(), "");
  EXPECT_EQ(empty.GetWaterDepthStr(), "");
  EXPECT_EQ(empty.GetOrientationStr(), "");
}

TEST(WreckTexts, CodeTablesThroughTheGetters) {
  // Each row decodes its fields and compares one getter. Codes outside a table, and gaps within
  // it, must give an empty text. Datum and method codes match whole and in exact case, so "wgd",
  // "WGD " and "G" find nothing. The tonnage text needs a tonnage: "500 " keeps its blank when the
  // type is missing, while a type alone gives nothing. Years are padded to four digits, so 987
  // becomes "0987".
  struct Case {
    const char* fields;
    std::string (CWreck::*getter)() const;
    const char* text;
  } cases[] = {
      {"01 1|", &CWreck::GetCategoryStr, "Non-dangerous wreck"},
      {"01 5|", &CWreck::GetCategoryStr, "Wreck showing any portion of hull or superstructure"},
      {"01 6|", &CWreck::GetCategoryStr, ""},
      {"02 7|", &CWreck::GetCategoryStr, ""},  // obstructions are not named
      {"0413|", &CWreck::GetStatusStr, "Historic"},
      {"0420|", &CWreck::GetStatusStr, "Historic Military"},
      {"0412|", &CWreck::GetStatusStr, ""},
      {"05 3|", &CWreck::GetClassificationStr, "NATO Restricted"},
      {"05 4|", &CWreck::GetClassificationStr, ""},
      {"14 7|", &CWreck::GetPositionQualityStr, "Reported  -  not surveyed"},
      {"1411|", &CWreck::GetPositionQualityStr, "Calculated"},
      {"1412|", &CWreck::GetPositionQualityStr, ""},
      {"19 1|", &CWreck::GetDepthMethodStr, "Found by echo-sounder"},
      {"1914|", &CWreck::GetDepthMethodStr, "Computer generated"},
      {"1915|", &CWreck::GetDepthMethodStr, ""},
      {"20 7|", &CWreck::GetDepthQualityStr, "Least depth unknown, safe clearance at value shown"},
      {"2010|", &CWreck::GetDepthQualityStr, ""},
      {"23 5|", &CWreck::GetWaterLevelEffectStr, "Awash"},
      {"23 7|", &CWreck::GetWaterLevelEffectStr, ""},
      {"24 1|", &CWreck::GetVerticalDatumStr, "Mean Low Water Springs"},
      {"2423|", &CWreck::GetVerticalDatumStr, "Lowest Astronomical Tide"},
      {"24 2|", &CWreck::GetVerticalDatumStr, ""},
      {"09 0|", &CWreck::GetWgs84OriginStr, "WGS84 Datum - Undefined"},
      {"0910|", &CWreck::GetWgs84OriginStr, "WGS84 Datum - 3-D Cartesian Shift (BW)"},
      {"09100|", &CWreck::GetWgs84OriginStr, "WGS84 Datum - Original"},
      {"09 7|", &CWreck::GetWgs84OriginStr, ""},
      {"07WGD|", &CWreck::GetHorizontalDatumStr, "WGS (1984)"},
      {"07ANU|", &CWreck::GetHorizontalDatumStr, "ANGUILLA A4 ASTRO (1956) "},
      {"07ABI|", &CWreck::GetHorizontalDatumStr, "ABIDJAN, IVORY COAST"},
      {"07wgd|", &CWreck::GetHorizontalDatumStr, ""},
      {"07WGD |", &CWreck::GetHorizontalDatumStr, ""},
      {"13GPS|", &CWreck::GetPositionMethodStr, "Global Positioning System"},
      {"13L(C)|", &CWreck::GetPositionMethodStr, "LORAN Chain C"},
      {"13OTHER|", &CWreck::GetPositionMethodStr, "Other"},
      {"13HSA|", &CWreck::GetPositionMethodStr, "Horizontal sextant angle "},
      {"13G|", &CWreck::GetPositionMethodStr, ""},
      {"3612000|37 3|", &CWreck::GetTonnageStr, "12000 Gross"},
      {"36500|37 4|", &CWreck::GetTonnageStr, "500 Net"},
      {"36500|37 1|", &CWreck::GetTonnageStr, "500 Builders Measurement"},
      {"36500|", &CWreck::GetTonnageStr, "500 "},
      {"37 2|", &CWreck::GetTonnageStr, ""},
      {"25 987|", &CWreck::GetYearReportedStr, "0987"},
      {"25 0|", &CWreck::GetYearReportedStr, ""},
      {"26|", &CWreck::GetObjectIDStr, "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ((WreckValueTextsDecoded(c.fields).*c.getter)(), c.text) << c.fields;

  // These three values are set directly, because decoding the full set of tags leaves them at 0.
  // The codes are signed, so a getter has to check the lower end too: -1 must not index in front
  // of the table. Bottom texture 10 lies inside the range but has no name.
  struct SetterCase {
    int8_t code;
    void (CWreck::*setter)(int8_t);
    std::string (CWreck::*getter)() const;
    const char* text;
  } setters[] = {
      {1, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, "Mud"},
      {11, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, "Lava"},
      {14, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, "Coral"},
      {10, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, ""},
      {0, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, ""},
      {15, &CWreck::SetBottomTexture, &CWreck::GetBottomTextureStr, ""},
      {2, &CWreck::SetMagneticAnomaly, &CWreck::GetMagneticAnomalyStr, "Slight"},
      {0, &CWreck::SetMagneticAnomaly, &CWreck::GetMagneticAnomalyStr, ""},
      {5, &CWreck::SetMagneticAnomaly, &CWreck::GetMagneticAnomalyStr, ""},
      {4, &CWreck::SetSonarSignalStrength, &CWreck::GetSonarSignalStrengthStr, "Strong"},
      {2, &CWreck::SetSonarSignalStrength, &CWreck::GetSonarSignalStrengthStr, "Poor"},
      {0, &CWreck::SetSonarSignalStrength, &CWreck::GetSonarSignalStrengthStr, ""},
      {-1, &CWreck::SetSonarSignalStrength, &CWreck::GetSonarSignalStrengthStr, ""},
  };
  for (const SetterCase& c : setters) {
    CWreck w;
    (w.*c.setter)(c.code);
    // The cast makes a failure show the number; an int8_t would be streamed as a character.
    EXPECT_EQ((w.*c.getter)(), c.text) << static_cast<int>(c.code);
  }
  EXPECT_EQ(CWreck::GetMagneticQualityStr(3), "Moderate");
}

TEST(WreckTexts, PositionsAndDates) {
  CWreck w = WreckValueTextsDecoded("0641.5,-71.25|");
  // Three decimals of a minute, as every position on screen.
  EXPECT_EQ(w.GetPositionLatitudeStr(), "41\xC2\xB0 30'.000N");
  // The sign becomes the letter, W for a negative longitude, and the degrees are padded to three
  // places. The fraction 0.25 gives 15 minutes.
  EXPECT_EQ(w.GetPositionLongitudeStr(), "071\xC2\xB0 15'.000W");
  EXPECT_FALSE(w.GetPositionLatitudeStr().empty());
  // A position of exactly (0, 0) has no text; one coordinate of 0 has.
  EXPECT_EQ(w.GetWgs84PositionLatitudeStr(), "");
  EXPECT_EQ(w.GetPreviousPositionLongitudeStr(), "");
  // Tag 08 with a latitude of 0 and a longitude of -71.25. The test for "no position" has to look
  // at both coordinates, or places on the equator would lose their latitude.
  CWreck equator = WreckValueTextsDecoded("080,-71.25|");
  EXPECT_FALSE(equator.GetWgs84PositionLatitudeStr().empty());

  CWreck d;
  // Dates are set as day of the year and year. Day 64 of 1941 is 5 March, since January and
  // February have 59 days. Day 366 exists because 2004 is a leap year.
  d.SetLocatedDate(64, 1941);
  d.SetExaminedDate(1, 2000);
  d.SetDepthDate(366, 2004);
  EXPECT_EQ(d.GetLocatedDateStr(), "05 Mar 1941");
  EXPECT_EQ(d.GetExaminedDateStr(), "01 Jan 2000");
  EXPECT_EQ(d.GetDepthDateStr(), "31 Dec 2004");
  // 3723 seconds are one hour, two minutes and three seconds.
  d.SetTimeDepth(3723);
  EXPECT_EQ(d.GetDepthTimeStr(), "01:02:03 ");
}

TEST(WreckTexts, ChartSymbols) {
  // Codes are taken from the front of the field one after another, and their texts are joined by
  // CR LF. Blanks between codes are optional: "MTSMT" is read as MTS and then MT. From the first
  // place where no code fits, the rest is shown as it stands, so "REP" and "extra words" come
  // through unchanged. Trailing blanks add no line.
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"", ""},
      {"WK PA", "Wreck with least depth indicated/or no depth specified\r\nPosition Approximate"},
      {"DWP", "Dangerous Wreck, shape of wreck using a dotted line"},
      {"DW", "Dangerous Wreck"},
      {"FSW F", "Foul, least depth by wire sweep\r\nFoul/Fisherman's Fastener"},
      {"MTSMT", "Masts showing\r\nMast showing"},
      {"OBL OBW OB",
       "Obstruction Legend\r\nObstruction, shape of obstruction using a dotted/pecked "
       "line\r\nObstruction"},
      {"WKG WKS WK",
       "Wreckage\r\nWrecks\r\nWreck with least depth indicated/or no depth specified"},
      {"Rep", "Reported"},
      {"REP", "REP"},  // codes are case-sensitive
      {"  WK", "WK"},  // the field is not trimmed before the first code
      {"ST extra words",
       "Stranded Wreck, any part of hull or superstructure showing at chart "
       "datum \r\nextra words"},
      {"USC   ", "Unsurveyed depth with safe clearance depth"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WreckValueTextsDecoded(std::string("64") + c.field + "|").GetChartSymbolStr(), c.text)
        << c.field;

  int index = 0;
  // The result is a C string, so its content is compared and not its address. A hit also reports
  // the position in the code table through the second argument.
  EXPECT_STREQ(CWreck::GetChartSymbol("STP", &index),
               "Stranded Wreck, shape of wreck in pecked outline, dries");
  EXPECT_EQ(index, 20);
  // An unknown code gives a null pointer, so a caller has to test the result before using it as
  // text.
  EXPECT_EQ(CWreck::GetChartSymbol("ZZ", &index), nullptr);
  // Every longer code comes before the shorter codes that are its prefix.
  for (int i = 1; ChartSymbolIDTxt[i]; ++i)
    for (int j = i + 1; ChartSymbolIDTxt[j]; ++j)
      EXPECT_NE(std::string(ChartSymbolIDTxt[j]).rfind(ChartSymbolIDTxt[i], 0), 0u)
          << ChartSymbolIDTxt[j] << " is hidden by " << ChartSymbolIDTxt[i];
}

// The codes of the record mean what the IHO S-57 attribute enumerations say
// (GDAL's table, recorded in tests/data). Wordings are compared without case
// and punctuation; a wording still matches when one text's words all appear
// in the other (the record's texts add or drop a word here and there) or the
// two differ by one letter.
namespace {

// Splits at anything that is not a letter or digit and lowers the case: "Found by echo-sounder"
// gives found, by, echo, sounder.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::string w;
  // The added blank closes the last word, which would otherwise be lost at the end of the text.
  for (char c : s + " ") {
    // The cast is needed because these functions are undefined for negative values, which a plain
    // char above 127 can have.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  return words;
}

// Joins without a gap, so that "echo-sounder" and "echosounder" come out the same.
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w;
  return out;
}

// Ignores the order and the number of repeats. An empty second list counts as contained, which is
// why SameMeaning turns away empty texts first.
bool Contains(const std::vector<std::string>& all, const std::vector<std::string>& some) {
  for (const std::string& w : some) {
    bool found = false;
    for (const std::string& a : all) found = found || a == w;
    if (!found) return false;
  }
  return true;
}

// The Levenshtein distance: the fewest letters to insert, delete or replace to turn one text into
// the other. One row is enough, since a cell depends on its left, upper and upper-left neighbours
// alone. "satellite" against "satelite" gives 1.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  // Row zero: making the first j letters of b out of nothing takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the upper-left value, which the next assignment overwrites.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      // The three choices are to delete a letter of a, to insert one of b, or to go on from the
      // diagonal, which costs nothing when the letters are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Goes from strict to loose: equal once joined, then all words of one text found in the other,
// then one letter of difference or one text being the start of the other. The tests work in both
// directions, so the order of the arguments does not matter.
bool SameMeaning(const std::string& ours, const std::string& s57) {
  const auto a = Words(ours), b = Words(s57);
  if (a.empty() || b.empty()) return false;
  const std::string ja = Joined(a), jb = Joined(b);
  if (ja == jb) return true;
  if (Contains(a, b) || Contains(b, a)) return true;
  // "approximate" / "approximated", "satellite" / "satelite"
  return EditDistance(ja, jb) <= 1 || ja.rfind(jb, 0) == 0 || jb.rfind(ja, 0) == 0;
}

// Maps an attribute number to its codes and their meanings. A file that cannot be opened gives an
// empty table and no error here; the caller's check on the size catches that.
std::map<int, std::map<int, std::string>> ReadS57() {
  std::map<int, std::map<int, std::string>> table;
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/s57_enumerations.csv");
  std::string line;
  while (std::getline(in, line)) {
    // Data lines begin with the attribute number, so empty lines and those starting with '#' or a
    // quote are passed over before std::stoi, which throws on text without a number.
    if (line.empty() || line[0] == '#' || line[0] == '"') continue;
    std::istringstream fields(line);
    std::string attribute, id, meaning;
    std::getline(fields, attribute, ',');
    std::getline(fields, id, ',');
    // Reads the rest of the line and not up to a comma, because a meaning may contain commas
    // itself.
    std::getline(fields, meaning);
    // Takes off the outer quotes. The closing one is assumed to be the last character of the line.
    if (!meaning.empty() && meaning.front() == '"') meaning = meaning.substr(1, meaning.size() - 2);
    table[std::stoi(attribute)][std::stoi(id)] = meaning;
  }
  return table;
}

}  // namespace

TEST(WreckTexts, CodesMeanWhatTheS57EnumerationsSay) {
  const auto s57 = ReadS57();
  // Seven attributes, one for each row of the table below. The test stops here if the data is
  // missing, as the at() calls further down would throw.
  ASSERT_EQ(s57.size(), 7u) << "recorded enumerations missing";
  // The texts are indexed by code, and both first and last are included in the range.
  struct Table {
    const char* name;
    const char* const* texts;
    int first, last;
    int attribute;
  } tables[] = {
      {"wreck category (CATWRK)", m_WreckCategoryTxt, 1, 5, 71},
      {"position quality (QUAPOS)", m_PositionQualityTxt, 1, 11, 402},
      {"depth method (TECSOU)", m_DepthMethodTxt, 1, 14, 156},
      {"depth quality (QUASOU)", m_DepthQualityTxt, 1, 9, 125},
      {"water level effect (WATLEV)", m_WaterLevelEffectTxt, 1, 6, 187},
      {"bottom texture (NATSUR)", m_BottomTextureTxt, 1, 14, 113},
      {"obstruction category (CATOBS)", m_ObstructionCategoryTxt, 1, 9, 42},
  };
  for (const Table& t : tables) {
    const auto& meanings = s57.at(t.attribute);
    int compared = 0;
    for (int code = t.first; code <= t.last; ++code) {
      const char* ours = t.texts[code];
      // Gaps are allowed, such as bottom texture 10. A code that does have a name must also exist
      // in S-57, which the next check demands.
      if (!ours || !*ours) continue;  // a code without a name
      ++compared;
      auto it = meanings.find(code);
      ASSERT_NE(it, meanings.end()) << t.name << " code " << code << " is not an S-57 value";
      EXPECT_TRUE(SameMeaning(ours, it->second)) << t.name << " code " << code << ": \"" << ours
                                                 << "\" against S-57 \"" << it->second << "\"";
    }
    // Without this a table with no names at all would pass, since the loop would skip each of its
    // codes.
    EXPECT_GT(compared, 0) << t.name;
  }
  // A shifted table would not pass.
  EXPECT_FALSE(SameMeaning(m_DepthMethodTxt[2], s57.at(156).at(3)));
  // Guards the loose comparison itself: our text for code 2 must not be accepted for the meaning
  // of code 3.
  EXPECT_FALSE(SameMeaning(m_WaterLevelEffectTxt[2], s57.at(187).at(3)));
}
