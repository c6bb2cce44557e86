// The demo tide data shipped under data/demo/Tides loads as three ports of
// Narragansett Bay with tides of their known range.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/AppInfo.h"
#include "tide/PortNameList.h"
#include "tide/TideEngine.h"

TEST(DemoTides, ShippedFilesLoad) {
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(ZARN_SOURCE_DIR) / "data/demo/Tides";
  ASSERT_TRUE(fs::exists(demo));
  for (const auto& entry : fs::directory_iterator(demo))
    fs::copy_file(entry.path(), fs::path(GetTidesDataFolder()) / entry.path().filename());
  CPortNameList names;
  ASSERT_EQ(names.Load(), 1);
  EXPECT_EQ(names.GetName("8454000"), "PROVIDENCE");
  for (int year : {2026, 2027}) {
    CTideEngine engine;
    engine.SetYear(year);
    ASSERT_EQ(engine.GetPortCount(), 3) << year;
    int hint = 0;
    CTidalPort* newport = engine.FindPortByNumber("8452660", &hint);
    ASSERT_NE(newport, nullptr);
    EXPECT_EQ(newport->m_zone, 5 * 3600);
    // Mean range about 1.06 m: about 1410 high and low waters, heights
    // between about -0.4 m and 2 m above MLLW.
    const auto& ev = newport->GetHiLows();
    EXPECT_GT(ev.size(), 1390u);
    for (const HiLowDef& e : ev) {
      EXPECT_GT(e.height, -0.6);
      EXPECT_LT(e.height, 2.2);
    }
  }
}
