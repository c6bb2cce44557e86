// The wreck list: loading records, updates, the three filters, the options in
// the INI file and the names of the database files.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/Geodesy.h"
#include "foundation/SettingsStore.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "wrecks/WreckList.h"

namespace {

std::string Rec(std::string s) {
  for (char& c : s)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  return s;
}

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

int Decode(CWreckList& list, const std::string& fields) {
  const std::string text = Rec(fields);
  return list.Decode(Bytes(text), text.size());
}

int Insert(CWreckList& list, const std::string& fields) {
  const std::string text = Rec(fields);
  return list.Insert(Bytes(text), text.size());
}

CWreck Make(const std::string& fields) {
  const std::string text = Rec(fields);
  CWreck w;
  EXPECT_TRUE(w.Decode(Bytes(text), text.size()));
  return w;
}

std::string IniText() {
  CIniFile ini;
  std::ifstream in(ini.GetFilePath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(WreckList, DecodeCountsAndInsertReplacesOrAppends) {
  CWreckList list;
  EXPECT_EQ(Decode(list, "FE42 Wreck|26Anna|"), 1);
  EXPECT_EQ(Decode(list, "FE43 Wreck|"), 2);
  EXPECT_EQ(Decode(list, "FE44 Obstn|26Foul|"), 3);
  EXPECT_EQ(Decode(list, "DSHDR1 03/2005"), 3);  // a header is no record
  EXPECT_EQ(list.GetTotalWrecks(), 2);
  EXPECT_EQ(list.GetNamedWrecks(), 1);
  EXPECT_EQ(list.GetTotalObstructions(), 1);

  // Wreck 42 is replaced and marked; the counters stay.
  EXPECT_EQ(Insert(list, "FE42 Wreck|26Anna Maria|"), 3);
  EXPECT_EQ(list.GetAt(0).GetName(), "Anna Maria");
  EXPECT_EQ(list.GetAt(0).GetUpdate(), WRECK_REPLACED);
  EXPECT_EQ(list.GetTotalWrecks(), 2);
  EXPECT_EQ(list.GetNamedWrecks(), 1);
  // Obstruction 42 is another record: appended, counted, not marked.
  EXPECT_EQ(Insert(list, "FE42 Obstn|26Snag|"), 4);
  EXPECT_FALSE(list.GetAt(3).GetWreckFlag());
  EXPECT_EQ(list.GetAt(3).GetUpdate(), WRECK_AS_LOADED);
  EXPECT_EQ(list.GetAt(0).GetName(), "Anna Maria");
  EXPECT_EQ(list.GetTotalObstructions(), 2);
  // A new named wreck is counted as Decode counts it.
  EXPECT_EQ(Insert(list, "FE99 Wreck|26Brave|"), 5);
  EXPECT_EQ(list.GetNamedWrecks(), 2);
  // Only the first of two equal records is replaced.
  Decode(list, "FE43 Wreck|26Second 43|");
  Insert(list, "FE43 Wreck|26New 43|");
  EXPECT_EQ(list.GetAt(1).GetName(), "New 43");
  EXPECT_EQ(list.GetAt(5).GetName(), "Second 43");
  // Texts that are not records change nothing.
  EXPECT_EQ(Insert(list, "DSHDR1 04/2005"), 6);

  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetTotalWrecks(), 0);
  EXPECT_EQ(list.GetTotalObstructions(), 0);
  EXPECT_EQ(list.GetNamedWrecks(), 0);
}

TEST(WreckList, AddByDateTakesBothBoundYears) {
  CWreckList found;
  found.SetStartYear(1900);
  found.SetStopYear(1900);
  struct Case {
    const char* fields;
    bool taken;
  } cases[] = {{"FE1 Wreck|4101/01/1900|", true},   {"FE2 Wreck|4131/12/1900|", true},
               {"FE3 Wreck|41?\?/?\?/1900|", true}, {"FE4 Wreck|4131/12/1899|", false},
               {"FE5 Wreck|4101/01/1901|", false},  {"FE6 Wreck|", false}};
  for (const Case& c : cases) EXPECT_EQ(found.AddByDate(Make(c.fields)), c.taken) << c.fields;
  EXPECT_EQ(found.GetSize(), 3);
  // Records without a date of loss only with a start year of 0 or less.
  found.SetStartYear(0);
  EXPECT_TRUE(found.AddByDate(Make("FE6 Wreck|")));
  // Start after stop finds nothing.
  found.SetStartYear(1950);
  found.SetStopYear(1940);
  EXPECT_FALSE(found.AddByDate(Make("FE7 Wreck|4101/01/1945|")));
  EXPECT_EQ(found.GetTotalWrecks(), 0);  // filters do not count
}

TEST(WreckList, AddByNameUpperCasesTheSearchName) {
  CWreckList found;
  found.SetName("hms");
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"HMS Hood", true},      {"Hms Victory", true}, {"ThamesMouth", false},
               {"H.M.S. Brave", false}, {"Ahmsted", true},     {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(found.AddByName(Make(std::string("FE1 Wreck|26") + c.name + "|")), c.taken) << c.name;
  EXPECT_EQ(found.GetName(), "HMS");
  found.SaveSearchOptions();
  EXPECT_NE(IniText().find("Name=HMS\r\n"), std::string::npos);
  // An empty search name takes every record, named or not.
  found.SetName("");
  EXPECT_TRUE(found.AddByName(Make("FE2 Wreck|")));
  EXPECT_TRUE(found.AddByName(Make("FE3 Obstn|26Rock|")));
}

// Names come as Windows-1252 bytes and are compared letter by letter without
// regard to case, accented letters included.
TEST(WreckList, AddByNameFoldsAccentedLetters) {
  struct Case {
    const char* search;  // UTF-8
    const char* stored;  // the search name afterwards
    std::vector<const char*> taken;
  } cases[] = {
      {"\xC3\xA9toile", "\xC3\x89TOILE", {"\xC9toile du Nord", "L'\xC9TOILE", "Belle \xE9toile"}},
      {"\xC5\x93uvre", "\xC5\x92UVRE", {"\x8Cuvre", "Chef d'\x9Cuvre"}},
      {"\xC3\xBF", "\xC5\xB8", {"\x9Fvonne", "Y\xFF"}},
      {"\xC5\xA1ibenik", "\xC5\xA0IBENIK", {"\x8Aibenik", "\x9Aibenik"}},
      {"stra\xC3\x9F"
       "e",
       "STRA\xC3\x9F"
       "E",
       {"Stra\xDF"
        "e"}},
  };
  // Records in Windows-1252, as the files hold them.
  const char* names[] = {"\xC9toile du Nord",
                         "L'\xC9TOILE",
                         "Belle \xE9toile",
                         "Etoile",
                         "\x8Cuvre",
                         "Chef d'\x9Cuvre",
                         "\x9Fvonne",
                         "Y\xFF",
                         "\x8Aibenik",
                         "\x9Aibenik",
                         "Stra\xDF"
                         "e",
                         "Strasse"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CWreckList found;
    found.SetName(c.search);
    std::vector<std::string> taken;
    for (const char* name : names) {
      const CWreck w = Make(std::string("FE1 Wreck|26") + name + "|");
      if (found.AddByName(w)) taken.push_back(text::Utf8ToCp1252(w.GetName()));
    }
    EXPECT_EQ(taken, std::vector<std::string>(c.taken.begin(), c.taken.end()));
    EXPECT_EQ(found.GetName(), c.stored);
  }
}

TEST(WreckList, SettingsDefaultsAreNotWrittenBack) {
  {
    CWreckList list;
    EXPECT_EQ(list.GetFileName(), "");
    EXPECT_DOUBLE_EQ(list.GetLatitude(), 0.9250245035569791);
    EXPECT_DOUBLE_EQ(list.GetLongitude(), 0.034906585039886);
    EXPECT_DOUBLE_EQ(list.GetRadius(), 1.0);
    EXPECT_EQ(list.GetStartYear(), 1900);
    EXPECT_EQ(list.GetStopYear(), 2010);
    EXPECT_EQ(list.GetName(), "HMS");
    EXPECT_EQ(list.GetMaximumDepth(), 9999);
    EXPECT_TRUE(list.GetDisplay());
    EXPECT_EQ(list.GetIconMode(), 0);
    EXPECT_EQ(list.GetSymbolSize(), 2);
    EXPECT_EQ(list.GetTextSize(), 1);
    EXPECT_EQ(list.GetFontWeight(), 700);
    EXPECT_EQ(list.GetLabelMode(), LABEL_BOTTOM);
    EXPECT_EQ(list.GetTextColour(), 0u);
  }
  EXPECT_EQ(IniText().find("[Wrecks]"), std::string::npos);
}

TEST(WreckList, OptionsRoundTripThroughTheIniFileWhateverTheStoreSays) {
  // The store is set to the registry; the wreck options still go to the INI file.
  CSettingsStore store;
  {
    CWreckList list;
    list.SetLatitude(0.7);
    list.SetLongitude(-1.25);
    list.SetRadius(12.5);
    list.SetStartYear(1850);
    list.SetStopYear(1945);
    list.SetName("Anna");
    list.SetMaximumDepth(60);
    list.SaveSearchOptions();
    list.SetIconMode(3);
    list.SetSymbolSize(SYMBOL_SIZE_1);
    list.SetTextSize(TEXT_SIZE_3);
    list.SetFontWeight(400);
    list.SetLabelMode(LABEL_LEFT);
    list.SetTextColour(0x00FF8000);
    list.SetDisplay(false);
    list.SetDate(3, 2005);
  }
  const std::string ini = IniText();
  for (const char* key :
       {"FileName=Mar2005", "Start Year=1850", "Stop Year=1945", "Name=Anna", "Maximum Depth=60",
        "Icon Mode=3", "Symbol Size=1", "Text Size=3", "FontWeight=400", "Label Mode=2",
        "Text Colour=16744448", "Display=0", "Latitude=", "Longitude=", "Radius="})
    EXPECT_NE(ini.find(std::string(key)), std::string::npos) << key << "\n" << ini;
  CWreckList again;
  EXPECT_DOUBLE_EQ(again.GetLatitude(), 0.7);
  EXPECT_DOUBLE_EQ(again.GetLongitude(), -1.25);
  EXPECT_DOUBLE_EQ(again.GetRadius(), 12.5);
  EXPECT_EQ(again.GetStartYear(), 1850);
  EXPECT_EQ(again.GetStopYear(), 1945);
  EXPECT_EQ(again.GetName(), "Anna");
  EXPECT_EQ(again.GetMaximumDepth(), 60);
  EXPECT_EQ(again.GetIconMode(), 3);
  EXPECT_EQ(again.GetSymbolSize(), SYMBOL_SIZE_1);
  EXPECT_EQ(again.GetTextSize(), TEXT_SIZE_3);
  EXPECT_EQ(again.GetFontWeight(), 400);
  EXPECT_EQ(again.GetLabelMode(), LABEL_LEFT);
  EXPECT_EQ(again.GetTextColour(), 0x00FF8000u);
  EXPECT_FALSE(again.GetDisplay());
  EXPECT_EQ(again.GetFileName(), "Mar2005");
  // Search setters alone write nothing.
  again.SetRadius(99.0);
  CWreckList third;
  EXPECT_DOUBLE_EQ(third.GetRadius(), 12.5);
}

// The search centre and radius, set through the list and saved, come back
// at the next start when a search by position takes them (a position on the
// earth, a radius of 0.01 to 500 NM); any other double comes back as the
// built-in value, and the event log names the setting once.
TEST(WreckList, EverySearchCentreAndRadiusIsTakenOrReplaced) {
  std::vector<std::string> notes;
  eventlog::SetHookForTest([&](const EventLogReport& r) { notes.push_back(r.text); });
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double halfPi = std::acos(0.0), pi = 2 * halfPi;
  const double values[] = {0.0,    -0.0,     5e-324,  0.005,   0.01,    1.0,
                           halfPi, pi,       4.0,     499.999, 500.0,   500.0001,
                           1e64,   1e300,    DBL_MAX, -1.0,    -halfPi, -pi,
                           -4.0,   -DBL_MAX, nan,     inf,     -inf,    std::nextafter(pi, 4.0)};
  const struct {
    const char* name;
    void (CWreckList::*set)(double);
    double (CWreckList::*get)() const;
    double low, high, fallback;
  } rows[] = {
      {"Latitude", &CWreckList::SetLatitude, &CWreckList::GetLatitude, -halfPi, halfPi,
       0.9250245035569791},
      {"Longitude", &CWreckList::SetLongitude, &CWreckList::GetLongitude, -pi, pi,
       0.034906585039886},
      {"Radius", &CWreckList::SetRadius, &CWreckList::GetRadius, 0.01, 500.0, 1.0},
  };
  for (const auto& row : rows)
    for (double v : values) {
      const std::string what = std::string(row.name) + " " + std::to_string(v);
      {
        CWreckList list;
        (list.*row.set)(v);
        list.SaveSearchOptions();
      }
      notes.clear();
      const CWreckList next;
      const bool legal = v >= row.low && v <= row.high;
      const double got = (next.*row.get)();
      if (legal) {
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << what << " read back as " << got;
      } else {
        EXPECT_EQ(got, row.fallback) << what;
      }
      int naming = 0;
      for (const std::string& t : notes)
        naming += t.find('"' + std::string(row.name) + '"') != std::string::npos;
      EXPECT_EQ(naming, legal ? 0 : 1) << what;
      // Put the setting back for the next row.
      CWreckList reset;
      (reset.*row.set)(row.fallback);
      reset.SaveSearchOptions();
    }
  eventlog::SetHookForTest({});
}

TEST(WreckList, FileNames) {
  CWreckList list;
  const std::string folder = GetWrecksDataFolder();
  list.SetDate(3, 2005);
  EXPECT_EQ(list.GetFileName(), "Mar2005");
  EXPECT_EQ(list.GetFullPath(), folder + "Mar2005.WRK");
  EXPECT_EQ(list.GetFullPath(12, 2004, "WKU"), folder + "Dec2004.WKU");
  EXPECT_EQ(list.GetMask(), folder + "*.WRK");
  EXPECT_EQ(list.GetUpdateMask(), folder + "*.WKU");
  EXPECT_EQ(WreckMonthIndex(1, 2000), 0);
  EXPECT_EQ(WreckMonthIndex(12, 2000), 11);
  EXPECT_EQ(WreckMonthIndex(3, 2005), 62);
  EXPECT_EQ(WreckMonthFromIndex(62), 3);
  EXPECT_EQ(WreckYearFromIndex(62), 2005);
  EXPECT_EQ(WreckMonthFromIndex(11), 12);
  EXPECT_EQ(WreckYearFromIndex(11), 2000);

  // Masks match without regard to case, in name order.
  for (const char* name : {"b.wrk", "A.WRK", "c.Wrk", "d.WKU", "e.wrkx"})
    std::ofstream(folder + name) << "x";
  const std::vector<std::string> found = CWreckList::FindFiles(list.GetMask());
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], folder + "A.WRK");
  EXPECT_EQ(found[1], folder + "b.wrk");
  EXPECT_EQ(found[2], folder + "c.Wrk");
  EXPECT_EQ(CWreckList::FindFiles(list.GetUpdateMask()).size(), 1u);
}

// The radius boundary, with distances from GeographicLib's GeodSolve
// (tests/data/geodsolve_direct.txt): points at the radius and one metre beyond.
TEST(WreckListByPosition, RadiusBoundaryAgainstGeodSolve) {
  std::ifstream in(std::string(ZARN_TEST_DATA_DIR) + "/geodsolve_direct.txt");
  ASSERT_TRUE(in);
  CGeodesy geodesy;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double lat1, lon1, azi, s, lat2, lon2, azi2;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &lat1, &lon1, &azi, &s,
                          &lat2, &lon2, &azi2),
              7);
    ++rows;
    const double radiusMetres = std::floor(s / 1852.0 * 2.0 + 0.5) / 2.0 * 1852.0;  // 2.5 or 50 nm
    const bool beyond = s > radiusMetres;
    CWreckList found;
    found.SetLatitude(lat1 * 0.017453292519943);
    found.SetLongitude(lon1 * 0.017453292519943);
    // GeographicLib and the range formula agree to a millimetre.
    found.SetRadius((radiusMetres + 0.001) / 1852.0);
    CWreck w = Make(Format("FE1 Wreck|08%.14f,%.14f|", lat2, lon2));
    double ours = 0;
    geodesy.GreatCircleRangeBearing(w.GetWgs84PositionLatitude(), w.GetWgs84PositionLongitude(),
                                    found.GetLatitude(), found.GetLongitude(), &ours, nullptr,
                                    nullptr);
    EXPECT_NEAR(ours, s, 0.001) << line;
    EXPECT_EQ(found.AddByPosition(w), !beyond) << line;
  }
  EXPECT_EQ(rows, 16);
}

TEST(WreckListByPosition, RecordExactlyAtTheRadiusIsFound) {
  CWreckList found;
  found.SetLatitude(41.4 * 0.017453292519943);
  found.SetLongitude(-71.3 * 0.017453292519943);
  CWreck w = Make("FE1 Wreck|0841.429471522,-71.260832231|");
  CGeodesy geodesy;
  double metres = 0;
  geodesy.GreatCircleRangeBearing(w.GetWgs84PositionLatitude(), w.GetWgs84PositionLongitude(),
                                  found.GetLatitude(), found.GetLongitude(), &metres, nullptr,
                                  nullptr);
  const double miles = metres * 0.0005399568034557236;
  found.SetRadius(miles);
  EXPECT_TRUE(found.AddByPosition(w));
  found.SetRadius(std::nextafter(miles, 0.0));
  EXPECT_FALSE(found.AddByPosition(w));
  EXPECT_EQ(found.GetSize(), 1);
}

TEST(WreckListByPosition, RecordsWithoutAWgs84Position) {
  CWreckList found;
  found.SetLatitude(41.4 * 0.017453292519943);
  found.SetLongitude(-71.3 * 0.017453292519943);
  found.SetRadius(2.0);
  // Measured from the charted position instead.
  EXPECT_TRUE(found.AddByPosition(Make("FE1 Wreck|0641.41,-71.31|")));
  EXPECT_FALSE(found.AddByPosition(Make("FE2 Wreck|0641.6,-71.31|")));
  // With no position at all it is never found, even around 0 N 0 E.
  found.SetLatitude(0.0);
  found.SetLongitude(0.0);
  EXPECT_FALSE(found.AddByPosition(Make("FE3 Wreck|26Nowhere|")));
  // A WGS 84 position at 0 N 0 E is a position.
  EXPECT_TRUE(found.AddByPosition(Make("FE4 Wreck|080,0|")));
  EXPECT_EQ(found.GetSize(), 2);
}
