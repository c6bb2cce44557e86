// The console options in the settings store: defaults, only bit 0 of each
// switch, the side, and the two masks stored beside the switches.
#include <gtest/gtest.h>

#include "console/ConsoleOptions.h"
#include "platform/core/Profile.h"

TEST(ConsoleOptions, DefaultsByBranding) {
  const tagConsoleOptions with = DefaultConsoleOptions(true);
  EXPECT_EQ(with.vesselMask, 0x3F);
  EXPECT_EQ(with.secondGpsMask, 1);
  EXPECT_EQ(with.vesselCursorMask, 7);
  EXPECT_EQ(with.activeWaypointMask, 0x1FF);
  EXPECT_EQ(with.tideMask, 3);
  EXPECT_EQ(with.activeTargetMask, 0x7F);
  EXPECT_EQ(with.aisTargetMask, 0x7FFFF);
  EXPECT_EQ(with.alignment, 0x1000);
  EXPECT_EQ(DefaultConsoleOptions(false).secondGpsMask, 0);
}

TEST(ConsoleOptions, FreshStoreShowsEverythingDockedLeft) {
  tagConsoleOptions o = DefaultConsoleOptions(false);
  o.vesselMask = 0;
  o.tideMask = 0;
  LoadConsoleOptions(&o);
  EXPECT_EQ(o.vesselMask, 0x3F);
  EXPECT_EQ(o.tideMask, 3);
  EXPECT_EQ(o.secondGpsMask, 0);
  EXPECT_EQ(o.aisTargetMask, 0x7FFFF);
  EXPECT_EQ(o.alignment, 0x1000);
}

TEST(ConsoleOptions, OnlyBitZeroOfASwitchAndOnlyTwoSides) {
  WriteProfileInt("Console Options", "Vessel Speed", 2);
  WriteProfileInt("Console Options", "Tide Drift", 3);
  WriteProfileInt("Console Options", "Align", 8192);
  tagConsoleOptions o;
  LoadConsoleOptions(&o);
  EXPECT_EQ(o.vesselMask, 0x3F & ~4);
  EXPECT_EQ(o.tideMask, 3);
  EXPECT_EQ(o.alignment, 0x1000);
  WriteProfileInt("Console Options", "Align", 16384);
  LoadConsoleOptions(&o);
  EXPECT_EQ(o.alignment, 0x4000);
}

TEST(ConsoleOptions, SaveThenLoadKeepsEveryField) {
  tagConsoleOptions o;
  o.vesselMask = 0x15;
  o.secondGpsMask = 1;
  o.vesselCursorMask = 2;
  o.activeWaypointMask = 0x155;
  o.tideMask = 1;
  o.activeTargetMask = 0x41;
  o.aisTargetMask = 0x40001;
  o.alignment = 0x4000;
  ASSERT_EQ(SaveConsoleOptions(o), 1);
  EXPECT_EQ(GetProfileInt("Console Options", "Active Waypoint XTE", -1), 0);
  EXPECT_EQ(GetProfileInt("Console Options", "Active Waypoint ETA", -1), 1);
  EXPECT_EQ(GetProfileInt("Console Options", "2nd GPS Items", -1), 1);
  EXPECT_EQ(GetProfileInt("Console Options", "AIS Target Items", -1), 0x40001);
  tagConsoleOptions back = DefaultConsoleOptions(false);
  LoadConsoleOptions(&back);
  EXPECT_EQ(back.vesselMask, o.vesselMask);
  EXPECT_EQ(back.secondGpsMask, o.secondGpsMask);
  EXPECT_EQ(back.vesselCursorMask, o.vesselCursorMask);
  EXPECT_EQ(back.activeWaypointMask, o.activeWaypointMask);
  EXPECT_EQ(back.tideMask, o.tideMask);
  EXPECT_EQ(back.activeTargetMask, o.activeTargetMask);
  EXPECT_EQ(back.aisTargetMask, o.aisTargetMask);
  EXPECT_EQ(back.alignment, o.alignment);
  int count = 0;
  ConsoleSwitches(&count);
  EXPECT_EQ(count, 27);
}
