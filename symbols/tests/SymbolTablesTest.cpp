// The description tables, counts and prompts of the chart icons and symbols.
#include <gtest/gtest.h>

#include "symbols/SymbolTables.h"

using namespace symbols;

TEST(SymbolTables, CountsAndBitmapsOfEveryFamily) {
  // Written out here rather than taken from the tables, so a count changed by accident makes the
  // test fail.
  const int marks[] = {47, 47, 47, 47, 47, 47, 14, 10, 23, 16};
  for (int f = 1; f <= 10; ++f) {
    EXPECT_EQ(MarkFamilyCount(f), marks[f - 1]) << f;
    // The mark strips are numbered in sequence, so family 7 must give 22207.
    EXPECT_EQ(MarkFamilyBitmapId(f), 22200 + f) << f;
  }
  // Just below, just above and negative: the three ways a family number can miss 1 to 10.
  for (int outside : {0, 11, -1}) {
    EXPECT_EQ(MarkFamilyCount(outside), 0);
    EXPECT_EQ(MarkFamilyBitmapId(outside), 0);
  }
  EXPECT_EQ(kLightCount, 11);
  const int iconIds[] = {22214, 22212, 30710, 2025, 2027, 2015, 2019, 2028};
  for (int f = 1; f <= 8; ++f) EXPECT_EQ(IconFamilyBitmapId(f), iconIds[f - 1]) << f;
  EXPECT_EQ(IconFamilyBitmapId(0), 0);
  EXPECT_EQ(IconFamilyBitmapId(9), 0);
  // The std::string makes the comparison one of text; two char pointers would be compared by
  // address.
  EXPECT_EQ(kMarkFamilyNames[0], std::string("Symbols"));
  EXPECT_EQ(kMarkFamilyNames[7], std::string("Preferred Channel Buoys"));
  EXPECT_EQ(kIconFamilyNames[7], nullptr);
}

TEST(SymbolTables, PromptsByFamilyAndIndex) {
  struct Case {
    bool icon;
    int family;
    unsigned index;
    const char* text;
  };
  // The pairs around a limit matter most: index 32 is the last charting icon and 33 the first past
  // it. The odd spellings are expected as they stand, so correcting a table entry means changing
  // its case here too.
  const Case cases[] = {
      {true, 1, 0, "Tidal Height"},
      {true, 1, 32, "Notice"},
      {true, 1, 33, ""},  // past the family
      {true, 2, 2, "Diver Down"},
      {true, 2, 3, ""},
      {true, 3, 0, ""},
      {true, 8, 1, ""},
      {false, 1, 4, "pillar buoy with Black Conical Topmark"},
      {false, 6, 46, "Barrel buoy with White Conical Topmark"},
      {false, 6, 47, ""},
      {false, 7, 2, "Copnical Buoy To Starboard"},
      {false, 8, 3, "West Pillar"},
      {false, 8, 9, "West Spar"},
      {false, 8, 10, ""},
      {false, 9, 14, "?Bar Beacon?"},
      {false, 10, 15, "Submerged Wreck"},
      {false, 11, 0, ""},
      {false, 0, 0, ""},
  };
  // The family and index are added to the message because one loop runs all the cases.
  for (const Case& c : cases)
    EXPECT_EQ(c.icon ? IconPrompt(c.family, c.index) : MarkPrompt(c.family, c.index), c.text)
        << (c.icon ? "icon " : "mark ") << c.family << "/" << c.index;
  EXPECT_EQ(LightsPrompt(0), "No Light");
  // Index 6 opens the second run of directions and has the same text as index 1.
  EXPECT_EQ(LightsPrompt(6), "Southwest Facing Light");
  EXPECT_EQ(LightsPrompt(10), "Northwest Facing Light");
  EXPECT_EQ(LightsPrompt(11), "");
}
