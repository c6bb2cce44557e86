#pragma once
// The families of chart icons and chart symbols, their counts and their
// English descriptions, as the chart icon and chart symbol classes and the
// lists that show them use them.
#include <string>

// Icon families: strips of 32 x 32 cells.
enum ICON_FAMILY {
  ICON_FAMILY_CHARTING = 1,
  ICON_FAMILY_DIVING = 2,
  ICON_FAMILY_POSITION_QUALITY = 3,
  ICON_FAMILY_FLAGS = 4,
  ICON_FAMILY_WRECK_CATEGORY = 5,
  ICON_FAMILY_WRECK_STATUS = 6,
  ICON_FAMILY_WRECK_SUBMERGED = 7,
  ICON_FAMILY_TIDE = 8
};

// Mark families: strips of 32 x 96 cells.
enum MARK_FAMILY {
  MARK_FAMILY_PORT_BUOYS = 1,
  MARK_FAMILY_STARBOARD_BUOYS = 2,
  MARK_FAMILY_SPECIAL_BUOYS = 3,
  MARK_FAMILY_RACING_BUOYS = 4,
  MARK_FAMILY_RED_WHITE_BUOYS = 5,
  MARK_FAMILY_BLACK_BUOYS = 6,
  MARK_FAMILY_PREFERRED_CHANNEL = 7,
  MARK_FAMILY_CARDINALS = 8,
  MARK_FAMILY_BEACONS = 9,
  MARK_FAMILY_MISCELLANEOUS = 10
};

namespace symbols {

// Bitmap resource numbers of the families (0 outside 1..8 / 1..10).
int IconFamilyBitmapId(int family);
int MarkFamilyBitmapId(int family);
constexpr int kLightsBitmapId = 22213;
// Cells in a family's strip (0 outside the families).
int IconFamilyCount(int family);
int MarkFamilyCount(int family);
constexpr int kLightCount = 11;

// The tables, exactly as the lists show them.
extern const char* const kIconFamilyNames[8];  // then null
extern const char* const kChartIconDescriptions[33];
extern const char* const kDivingIconDescriptions[3];
extern const char* const kMarkFamilyNames[11];  // "Symbols", then families 1..10
extern const char* const kBuoyDescriptions[47];
extern const char* const kPreferredChannelBuoyDescriptions[14];
extern const char* const kCardinalDescriptions[10];
extern const char* const kBeaconDescriptions[23];
extern const char* const kMiscSymbolDescriptions[16];
extern const char* const kLightDirectionDescriptions[11];
extern const char* const kLightsName;  // "Lights"

// The description of an icon (families 1 and 2) or a mark; "" for another
// family or an index past the family's count.
std::string IconPrompt(int family, unsigned index);
std::string MarkPrompt(int family, unsigned index);
std::string LightsPrompt(unsigned index);

}  // namespace symbols
