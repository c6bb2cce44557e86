// The CDL gyro and the Simrad 410 positioning system: their lines, the
// simulation and their variables.
#include <gtest/gtest.h>

#include <cmath>

#include "instruments/CDLGyro.h"
#include "instruments/Simrad410.h"
#include "instruments/VarList.h"
#include "platform/core/Profile.h"

namespace {

constexpr double kDeg = 0.017453292519943;

TEST(SensorTest, GyroLinesInBothForms) {
  struct Case {
    const char* line;
    int result;
    double heading, pitch, roll;
  };
  const Case cases[] = {
      {"H3595P+0012R-0034", 1, 359.5, 1.2, -3.4},
      {"H359.5P+001.2R-003.4", 1, 359.5, 1.2, -3.4},
      {"H0450P-0100R+0005\r\n", 1, 45.0, -10.0, 0.5},
      {"$HEHDT,123.4,T*2B", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"H3595", 0, 0, 0, 0},  // too short for either form
      {"H3595X+0012R-0034", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CCDLGyro gyro;
    EXPECT_EQ(gyro.Decode(c.line), c.result) << c.line;
    EXPECT_NEAR(gyro.GetGyro(), c.heading, 1e-9) << c.line;
    EXPECT_NEAR(gyro.GetPitch(), c.pitch, 1e-9) << c.line;
    EXPECT_NEAR(gyro.GetRoll(), c.roll, 1e-9) << c.line;
    EXPECT_EQ(gyro.GetTimedOut(), c.result == 0) << c.line;
  }
  CCDLGyro gyro;
  EXPECT_EQ(gyro.Decode(nullptr), 0);
}

TEST(SensorTest, SimradSentences) {
  CSimrad410 usbl;
  EXPECT_EQ(usbl.Decode("$PSIMSNS,a,b,c,d,1.5,-2.0,0.3,123.4"), 1);
  EXPECT_DOUBLE_EQ(usbl.GetRoll(), 1.5);
  EXPECT_DOUBLE_EQ(usbl.GetPitch(), -2.0);
  EXPECT_DOUBLE_EQ(usbl.GetHeave(), 0.3);
  EXPECT_DOUBLE_EQ(usbl.GetGyro(), 123.4);
  EXPECT_FALSE(usbl.GetTimedOut());

  // Status not "A": 0, but the code is kept.
  CSimrad410 bad;
  EXPECT_EQ(bad.Decode("$PSIMSSB,120000,B12,V,x,C,H,x,1.0,2.0,3.0"), 0);
  EXPECT_EQ(bad.GetCode(), 12);
  EXPECT_DOUBLE_EQ(bad.GetX(), 0.0);
  EXPECT_TRUE(bad.GetTimedOut());

  // Cartesian, polar and UTM transponder positions.
  EXPECT_EQ(usbl.Decode("$PSIMSSB,120000,B07,A,x,C,H,x,12.5,-4.0,30.0"), 1);
  EXPECT_EQ(usbl.GetCode(), 7);
  EXPECT_DOUBLE_EQ(usbl.GetX(), 12.5);
  EXPECT_DOUBLE_EQ(usbl.GetY(), -4.0);
  EXPECT_DOUBLE_EQ(usbl.GetZ(), 30.0);
  EXPECT_EQ(usbl.Decode("$PSIMSSB,120000,B03,A,x,P,H,x,10.0,90.0,25.0"), 1);
  EXPECT_NEAR(usbl.GetX(), 10.0, 1e-9);
  EXPECT_NEAR(usbl.GetY(), 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(usbl.GetZ(), 25.0);
  EXPECT_EQ(usbl.Decode("$PSIMSSB,120000,B03,A,x,U,x,N,6543210.0,456789.0"), 1);
  EXPECT_DOUBLE_EQ(usbl.GetNorthing(), 6543210.0);
  EXPECT_DOUBLE_EQ(usbl.GetEasting(), 456789.0);
  EXPECT_EQ(usbl.Decode("$PSIMSSB,120000,B03,A,x,U,x,E,400000.0,6500000.0"), 1);
  EXPECT_DOUBLE_EQ(usbl.GetEasting(), 400000.0);
  EXPECT_DOUBLE_EQ(usbl.GetNorthing(), 6500000.0);
  // A truncated sentence runs past its end: 0, the values read stay.
  EXPECT_EQ(usbl.Decode("$PSIMSSB,120000,B05,A,x,C,H,x,1.0"), 0);
  EXPECT_DOUBLE_EQ(usbl.GetX(), 1.0);

  // Geographic and grid positions.
  EXPECT_EQ(usbl.Decode("$PSIMGPS,120000,x,5030.00,S,00215.00,W"), 1);
  EXPECT_NEAR(usbl.GetLatitude(), -50.5 * kDeg, 1e-12);
  EXPECT_NEAR(usbl.GetLongitude(), -2.25 * kDeg, 1e-12);
  EXPECT_EQ(usbl.Decode("$PSIMGPS,120000,U,6500000.0,x,400000.0"), 1);
  EXPECT_DOUBLE_EQ(usbl.GetNorthing(), 6500000.0);
  EXPECT_DOUBLE_EQ(usbl.GetEasting(), 400000.0);

  // Other sentences.
  EXPECT_EQ(usbl.Decode("$GPGGA,1,2,3"), 0);
  EXPECT_EQ(usbl.Decode(""), 0);
  EXPECT_EQ(usbl.Decode(nullptr), 0);
}

TEST(SensorTest, SimulationStaysPlausible) {
  CCDLGyro gyro;
  CSimrad410 usbl;
  int dropOuts = 0;
  for (int i = 0; i < 2000; ++i) {
    gyro.Simulate();
    usbl.Simulate();
    ASSERT_GE(gyro.GetGyro(), -0.1);
    ASSERT_LE(gyro.GetGyro(), 360.0);
    ASSERT_LE(gyro.GetPitch(), 5.0);
    ASSERT_LE(gyro.GetRoll(), 5.0);
    ASSERT_EQ(usbl.GetCode(), 7);
    ASSERT_GE(usbl.GetX(), 20.0);
    ASSERT_LE(usbl.GetX(), 55.0);
    ASSERT_GE(usbl.GetZ(), 40.0);
    if (gyro.GetTimedOut()) ++dropOuts;
  }
  // About one draw in two hundred is a drop-out.
  EXPECT_LT(dropOuts, 60);
}

TEST(SensorTest, VariablesAndDisplaysFollowTheEnableFlag) {
  SetRegistryKey("Test Company");
  CCDLGyro gyro;
  gyro.Load();
  CVarList list;
  gyro.SetVariableList(&list);
  ASSERT_NE(list.Lookup("GPR", nullptr, nullptr, "Roll"), nullptr);
  CSimrad410 usbl;
  usbl.Load();
  usbl.SetVariableList(&list);
  EXPECT_NE(list.Lookup("USBL", "Cartesian", nullptr, "Z"), nullptr);
  EXPECT_NE(list.Lookup("USBL", "MRU", nullptr, "Heave"), nullptr);
  EXPECT_NE(list.Lookup("USBL", nullptr, nullptr, "Gyro"), nullptr);
  // Without a window layer no window is made.
  EXPECT_EQ(gyro.SetupDisplay(), 0);
  EXPECT_EQ(gyro.GetAlphaMru(), nullptr);

  CCDLGyro off;
  off.Load();
  off.SetEnable(false);
  CVarList none;
  off.SetVariableList(&none);
  EXPECT_EQ(none.Lookup("GPR", nullptr, nullptr, "Roll"), nullptr);
  EXPECT_EQ(off.SetupDisplay(), 0);
  off.SetEnable(true);
}

}  // namespace
