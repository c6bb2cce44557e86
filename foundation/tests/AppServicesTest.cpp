// Data folders by kind, file lists, unit texts, unit conversions and the
// distance text.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "testsupport/TestEnv.h"

namespace {

// Checks the folder, file list, unit and distance helpers, several of which depend on one shared
// global, g_ProgramOptions. The conversions and FormatDistance take their units from its fields
// rather than from arguments, so a test sets those fields before it calls. The fixture restores
// the initial options before and after each test, so units or decimals chosen in one test cannot
// change the results of the next.
class AppServices : public ::testing::Test {
 protected:
  void SetUp() override { SetInitialProgramOptions(&g_ProgramOptions); }
  void TearDown() override { SetInitialProgramOptions(&g_ProgramOptions); }
};

TEST_F(AppServices, DataFoldersByKind) {
  struct {
    int kind;
    const char* sub;
  } kinds[] = {{0, "Logs/"}, {1, "Routes/"},      {2, "Waypoints/"}, {3, "Boundaries/"},
               {4, "Data/"}, {6, "Corrections/"}, {7, "General/"}};
  for (const auto& k : kinds) {
    std::string out;
    EXPECT_EQ(GetDataFolder(out, k.kind), 1);
    EXPECT_EQ(out, GetAppDataFolder() + k.sub);
    EXPECT_TRUE(std::filesystem::is_directory(out)) << out;
  }
  // Kind 5 names no folder: the text stays and that folder is created.
  std::string other = testenv::Root() + "elsewhere/deeper/";
  // Two levels are missing under the root here, so the call has to create the parent folder as
  // well.
  EXPECT_EQ(GetDataFolder(other, 5), 1);
  EXPECT_EQ(other, testenv::Root() + "elsewhere/deeper/");
  EXPECT_TRUE(std::filesystem::is_directory(other));
}

TEST_F(AppServices, ListFolderFiles) {
  const std::string dir = testenv::MakeDir("lists");
  // The names are created out of order and in mixed case: the list must come back sorted, match
  // "WPT" without regard to case, and drop only the last extension, so "x.y.WPT" gives "x.y".
  for (const char* name : {"B.wpt", "A.WPT", "route.RTE", "noext", "x.y.WPT"})
    std::ofstream(dir + name) << "x";
  // A folder whose name ends in the wanted extension must not be listed as a file.
  std::filesystem::create_directories(dir + "sub.WPT");
  std::vector<std::string> out{"stale"};
  EXPECT_EQ(ListFolderFiles(dir.c_str(), "WPT", out), 3);
  EXPECT_EQ(out, (std::vector<std::string>{"A", "B", "x.y"}));
  // A null extension lists all five files and keeps their names whole, including the one with no
  // extension.
  EXPECT_EQ(ListFolderFiles(dir.c_str(), nullptr, out), 5);
  EXPECT_EQ(out, (std::vector<std::string>{"A.WPT", "B.wpt", "noext", "route.RTE", "x.y.WPT"}));
  // The vector still holds five names here, so a missing folder must empty it as well as return 0.
  EXPECT_EQ(ListFolderFiles((dir + "missing/").c_str(), "WPT", out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ListFolderFiles(testenv::MakeDir("empty").c_str(), "RTE", out), 0);
}

TEST_F(AppServices, UnitTexts) {
  const char* distance[] = {"NM", "M", "Km"};
  const char* speed[] = {"Kts", "MPH", "KPH"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetDistanceUnitsText(i), distance[i]);
    EXPECT_EQ(GetSpeedUnitsText(i), speed[i]);
  }
  EXPECT_EQ(GetDistanceUnitsText(3), "");
  EXPECT_EQ(GetSpeedUnitsText(-1), "");
  std::string out = "x";
  GetSpeedUnitsText(out, 2);
  EXPECT_EQ(out, "KPH");
}

TEST_F(AppServices, UnitConversions) {
  const double lat = 0.0;  // nautical mile 1842.9 m
  const double nm = GetNauticalMile(&lat);
  struct {
    int unit;
    double metres, distance;
    double knots, speed;
  } cases[] = {
      {0, 1852.0, 1852.0 / nm, 10.0, 10.0},
      {1, 1609.344, 1.0, 10.0, 10.0 * nm / 1609.344},
      {2, 1852.0, 1.852, 10.0, 10.0 * nm / 1000},
  };
  for (const auto& c : cases) {
    g_ProgramOptions.nDistanceUnits = c.unit;
    g_ProgramOptions.nSpeedUnits = c.unit;
    EXPECT_NEAR(MetresToDistanceUnits(c.metres, &lat), c.distance, 1e-9) << c.unit;
    EXPECT_NEAR(DistanceUnitsToMetres(c.distance, &lat), c.metres, 1e-9) << c.unit;
    EXPECT_NEAR(KnotsToSpeedUnits(c.knots, &lat), c.speed, 1e-9) << c.unit;
    EXPECT_NEAR(SpeedUnitsToKnots(c.speed, &lat), c.knots, 1e-9) << c.unit;
    // DBL_MAX marks a missing value and must pass through unscaled, or later code could no longer
    // recognise it.
    EXPECT_EQ(KnotsToSpeedUnits(DBL_MAX, &lat), DBL_MAX);
    EXPECT_EQ(MetresToDistanceUnits(DBL_MAX, &lat), DBL_MAX);
    EXPECT_EQ(SpeedUnitsToKnots(0.0, &lat), 0.0);
    EXPECT_EQ(MetresToDistanceUnits(0.0, &lat), 0.0);
  }
}

TEST_F(AppServices, FormatDistance) {
  const double lat = 0.0;
  const double nm = GetNauticalMile(&lat);
  // Relies on the initial options, nautical miles with two decimals. The second argument 1 appends
  // the unit text; 0 leaves it off.
  EXPECT_EQ(FormatDistance(nm * 1.5, 1, &lat), " 1.50 NM");
  g_ProgramOptions.nRangesDP = 3;
  EXPECT_EQ(FormatDistance(nm * 12.3456, 0, &lat), "12.346");
  g_ProgramOptions.nDistanceUnits = 2;
  // Kilometres need no nautical mile, so the latitude may be null; the three decimals set above
  // still apply.
  EXPECT_EQ(FormatDistance(123456.0, 1, nullptr), "123.456 Km");
  EXPECT_EQ(FormatDistance(DBL_MAX, 1, &lat), GetNoValueText());
  EXPECT_FALSE(GetNoValueText().empty());
}

// A cross-track error is signed by its side; one that rounds to nothing,
// or a negative zero, shows no sign.
TEST_F(AppServices, SignedDistanceThatRoundsToNothingHasNoSign) {
  const double lat = 0.0;
  // Distances are multiples of this mile, so 0.004 falls below the 0.005 rounding limit and shows
  // as 0.00, while 0.006 shows as 0.01.
  const double nm = GetNauticalMile(&lat);
  struct Case {
    double metres;
    const char* text;
  } cases[] = {
      {-0.0, " 0.00 NM"},        {-nm * 0.004, " 0.00 NM"}, {nm * 0.004, " 0.00 NM"},
      {-nm * 0.006, "-0.01 NM"}, {-nm * 1.5, "-1.50 NM"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDistance(c.metres, 1, &lat), c.text) << c.metres;
}

}  // namespace
