// The records the loader makes of the benchmark's 100,000-record database,
// every stored value of every record written out and reduced to a digest.
// The digest was taken from the loader before its speed work; any change in
// what a record holds after loading (a value, a text byte, the order, the
// counters or the found list) changes it.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "testsupport/WreckData.h"
#include "wrecks/WreckList.h"
#include "wrecks/WreckThread.h"

namespace {

constexpr double kDeg = 0.017453292519943;

// FNV-1a, 64 bits, fed with length-prefixed fields so that no two dumps run
// together alike.
class Dump {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      m_hash ^= p[i];
      m_hash *= 0x100000001b3ULL;
    }
  }
  template <class T>
  void Value(T v) {
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& s) {
    Value<uint64_t>(s.size());
    Bytes(s.data(), s.size());
  }
  void Point(const tagXY& p) {
    Value(p.x);
    Value(p.y);
  }
  uint64_t Hash() const { return m_hash; }

 private:
  uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// Every value a record keeps. The dates a record did not give are today's
// (and the time of depth is always the time of loading), so they go in only
// where a date text set them.
void DumpRecord(Dump& d, const CWreck& w) {
  d.Value(w.GetWreckFlag());
  d.Value(w.GetObjectID());
  d.Value(static_cast<int>(w.GetUpdate()));
  d.Value(w.GetWreckCategory());
  d.Value(w.GetObstructionCategory());
  d.Value(static_cast<int>(w.GetState()));
  d.Text(w.GetStateStr());
  d.Value(w.GetStatus());
  d.Value(w.GetClassification());
  d.Point(w.GetGeog());
  d.Text(w.GetHorizontalDatumCode());
  d.Point(w.GetWgs84Position());
  d.Value(w.GetWgs84Flag());
  d.Value(w.GetWgs84Origin());
  d.Value(w.GetAgreeWithChart());
  for (const auto* list : {&w.GetPositionList1(), &w.GetPositionList2()}) {
    d.Value<uint64_t>(list->size());
    for (const tagXY& p : *list) d.Point(p);
  }
  d.Value(w.GetPreviousPositionLatitude());
  d.Value(w.GetPreviousPositionLongitude());
  d.Value(static_cast<int>(w.GetPositionMethod()));
  d.Text(w.GetPositionMethodCode());
  d.Value(w.GetPositionQualityCode());
  d.Value(w.GetPositionAccuracy());
  d.Value(w.GetDepth());
  d.Value(w.GetTideCorrected());
  d.Value(w.GetDryingHeight());
  d.Value(w.GetHeight());
  d.Value(w.GetDepthMethod());
  d.Value(w.GetDepthQuality());
  d.Value(w.GetDepthAccuracy());
  d.Value(w.GetWaterDepth());
  d.Value(w.GetWaterLevelEffect());
  d.Value(static_cast<int>(w.GetSubmerged()));
  d.Value(w.GetVerticalDatum());
  d.Value(w.GetYearReported());
  d.Text(w.GetName());
  d.Text(w.GetType());
  d.Text(w.GetFlag());
  d.Value(w.GetCountryCode());
  d.Value(w.GetLength());
  d.Value(w.GetBeam());
  d.Value(w.GetDraft());
  d.Value(w.GetExactLength());
  d.Value(w.GetExactWidth());
  d.Value(w.GetExactHeight());
  d.Value(w.GetSonarLength());
  d.Value(w.GetSonarWidth());
  d.Value(w.GetShadowHeight());
  d.Value(w.GetOrientation());
  d.Value(w.GetTonnage());
  d.Value(w.GetTonnageType());
  d.Text(w.GetCargo());
  d.Value(w.GetConspicVisual());
  d.Value(w.GetConspicRadar());
  d.Value(w.GetYearSunk());
  d.Text(w.GetDateSunkStr());
  d.Value(w.GetNonSubContact());
  d.Value(w.GetBottomTexture());
  d.Value(w.GetMagneticAnomaly());
  d.Value(w.GetSonarSignalStrength());
  d.Value(w.GetScourDepth());
  d.Value(w.GetScourLength());
  d.Value(w.GetScourOrientation());
  d.Text(w.GetDebrisFieldStr());
  d.Value(w.GetDived());
  d.Text(w.GetMarkersStr());
  d.Text(w.GetCircumstancesOfLossStr());
  d.Text(w.GetSurveyingDetailsStr());
  d.Text(w.GetGeneralCommentsStr());
  d.Text(w.GetChartSymbols());
  d.Text(w.GetChartingCommentsStr());
  d.Text(w.GetDateLastAmendedStr());
  d.Text(w.GetDatePositionAmendedStr());
  if (!w.GetDateLastAmendedStr().empty()) {
    d.Value(w.GetJulianDayExamined());
    d.Value(w.GetYearExamined());
  }
  if (!w.GetDatePositionAmendedStr().empty()) {
    d.Value(w.GetJulianDayLocated());
    d.Value(w.GetYearLocated());
  }
  d.Text(w.GetGeneralArea());
  d.Value(w.GetDebrisLength());
  d.Value(w.GetDebrisDirection());
}

void DumpList(Dump& d, const CWreckList& list) {
  d.Value(list.GetSize());
  d.Value(list.GetTotalWrecks());
  d.Value(list.GetTotalObstructions());
  d.Value(list.GetNamedWrecks());
  for (const CWreck& w : list.GetData()) DumpRecord(d, w);
}

}  // namespace

TEST(WreckRecordDump, BenchmarkDatabaseLoadsToTheSameRecords) {
  const std::string folder = GetWrecksDataFolder();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    std::filesystem::remove_all(entry.path(), error);
  // The benchmark's file: 100,000 records, seed 4242, September 2026.
  ASSERT_TRUE(wreckdata::MakeDatabaseFile(folder + "Sep2026.WRK", 100000, 4242, 9, 2026));

  CWreckList full, found;
  found.SetLatitude(41.4 * kDeg);
  found.SetLongitude(-71.3 * kDeg);
  found.SetRadius(10.0);
  CWreckThread worker;
  worker.SetLists(&full, &found);
  worker.SetToday(12, 2026);
  worker.Run();
  std::filesystem::remove(folder + "Sep2026.WRK", error);

  ASSERT_EQ(full.GetSize(), 100000);
  EXPECT_EQ(worker.GetLoadReport(), "");
  Dump fullDump, foundDump;
  DumpList(fullDump, full);
  DumpList(foundDump, found);
  char text[64];
  std::snprintf(text, sizeof text, "%016" PRIx64 " %016" PRIx64, fullDump.Hash(), foundDump.Hash());
  EXPECT_EQ(std::string(text), "bd7fa529e6c448af 48c03d178807dbe0")
      << "found " << found.GetSize() << " records in the search area";
}

// A record a list loads (decoded in two steps) holds what Decode makes of
// the same text, whatever the order, repetition or spelling of the fields
// the first step reads; it stays whole when copied, when its list is gone,
// and when a value is set before any is read.
TEST(WreckRecordDump, DeferredDecodingGivesWhatDecodeGives) {
  auto rec = [](std::string s) {
    for (char& c : s)
      if (c == '|') c = wreckdata::kSeparator;
    return s;
  };
  std::vector<std::string> texts = {
      rec("FE12 Wreck|0141.5,-71.25|0641.5,-71.25|26Unknown|0212|"),
      rec("FE7 Obstn|26Foul|022|"),
      rec("FE7 Obstn|26Obstruction|"),
      rec("FE5 Wreck|FE6 Obstn|26Foul|"),
      rec("FE5|26Foul|FE9 Wreck|0841.1,-71.1|"),
      rec("FE1 Wreck| 641.1,-71.1|+841.2,-71.2|6x41.3,-71.3|8|"),
      rec("FE4 Wreck|26\xC9toile|28Fran\xE7"
          "ais|06 41.0,-71.0|"),
      rec("FE8 Wreck|26Named|0641,-71"),
      rec("FE1\xE9"
          "2 Wreck|0641.5\xE9,-71\xE9|0841\x80.5,-7\x9D"
          "1|26\xC9|"),
      rec("FE\xA0"
          "12 Obstn|0641.5,-71.25|0841.5,-71.25|2612|0811,12|0612,13|"),
      rec("FE2 Wreck|26|"),
      rec("FE2 Wreck|26unknown |"),
      rec("FE2 Wreck|26Unknown|26Real|"),
      rec("FE2 Wreck|26Real|26UNKNOWN|"),
      rec("FE|"),
      rec("FE"),
      rec("XX1 Wreck|26Real|"),
  };
  // Zero bytes at every place of a record longer than one block of the
  // field splitter.
  const std::string zeroed = rec("FE3 Wreck|0641.0,-71.0|26Long Name Of A Ship|0841,-71|6112**34|");
  for (size_t at = 0; at < zeroed.size(); ++at) {
    std::string t = zeroed;
    t[at] = '\0';
    texts.push_back(t);
  }
  wreckdata::Random random(7);
  for (std::string& t : wreckdata::MakeRecords(random, 300, 1, wreckdata::WreckArea::Wide))
    texts.push_back(t);

  for (const std::string& text : texts) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    CWreck whole;
    const bool isRecord = whole.Decode(bytes, text.size());
    CWreckList list;
    list.Decode(bytes, text.size());
    ASSERT_EQ(list.GetSize(), isRecord ? 1 : 0) << text;
    if (!isRecord) continue;
    const CWreck& loaded = list.ElementAt(0);
    EXPECT_TRUE(loaded.IsDeferred());
    EXPECT_EQ(loaded.HasName(), whole.HasName()) << text;
    EXPECT_EQ(list.GetNamedWrecks(), whole.GetWreckFlag() && whole.HasName() ? 1 : 0) << text;
    EXPECT_EQ(loaded.GetObjectID(), whole.GetObjectID()) << text;
    EXPECT_EQ(loaded.GetWreckFlag(), whole.GetWreckFlag()) << text;
    EXPECT_EQ(loaded.GetWgs84Position().y, whole.GetWgs84Position().y) << text;
    EXPECT_EQ(loaded.GetGeog().x, whole.GetGeog().x) << text;
    EXPECT_TRUE(loaded.IsDeferred()) << "the values of the first step decoded the rest";

    CWreck copy = loaded;  // deferred too, outliving its list
    CWreck edited = loaded;
    edited.SetDepth(123.5f);
    Dump expected, got, copied;
    DumpRecord(expected, whole);
    DumpRecord(got, loaded);
    EXPECT_FALSE(loaded.IsDeferred());
    list.RemoveAll();
    DumpRecord(copied, copy);
    EXPECT_EQ(got.Hash(), expected.Hash()) << text;
    EXPECT_EQ(copied.Hash(), expected.Hash()) << text;
    EXPECT_EQ(edited.GetDepth(), 123.5f);
    EXPECT_EQ(edited.GetName(), whole.GetName());
    EXPECT_EQ(edited.GetCategory(), whole.GetCategory());
  }
}
