/*
 * Holds the names and descriptions of the chart icon and chart symbol families as constant arrays,
 * and answers lookups by family number and cell index. Family numbers start at 1, cell indexes at
 * 0. Two private tables give each family its bitmap number and cell count; the prompt functions
 * choose a description table by family and read it through one shared bounds check. A family or
 * index outside its range gives 0 or an empty string. The data never changes, so the functions
 * need no set-up and may be called in any order.
 */
#include "symbols/SymbolTables.h"

namespace symbols {

// Seven names and a closing null, so a loop can stop at the null. A position here is not a family
// number less one: "Flags" is at 2 while ICON_FAMILY_FLAGS is 4, and "Tide" is at 6 while
// ICON_FAMILY_TIDE is 8. The extern declaration in the header is what makes a const array like
// this one visible to other files.
const char* const kIconFamilyNames[8] = {
    "Charting",          "Diving Marks",    "Flags", "Wreck Status",
    "Wreck/Obstruction", "Wreck Submerged", "Tide",  nullptr};

// Indexed by cell, 0 to 32, so inserting or removing an entry shifts the meaning of every later
// index. The size 33 is repeated in kIconFamilies and in IconPrompt, and the three must change
// together.
const char* const kChartIconDescriptions[33] = {"Tidal Height",
                                                "Telephone",
                                                "Camera",
                                                "Information",
                                                "Man Overboard",
                                                "Question Mark",
                                                "Tide Diamond",
                                                "Route",
                                                "Yellow Pages",
                                                "Warning",
                                                "Notice To Mariners",
                                                "Marina",
                                                "Boat Hoist",
                                                "Boatyard",
                                                "Public House",
                                                "Restaurant",
                                                "Bank/Exchange Office",
                                                "Doctor",
                                                "Chemist",
                                                "Water tap",
                                                "Fuel Station",
                                                "Electricity",
                                                "Bottled Gas",
                                                "Showers",
                                                "Laundrete",
                                                "Public Toilets",
                                                "Post Box",
                                                "Refuse Bin",
                                                "Car Park",
                                                "Camp Site",
                                                "Food/Provisions",
                                                "Correction",
                                                "Notice"};

const char* const kDivingIconDescriptions[3] = {"Fishing Ground", "Scuba Diving", "Diver Down"};

// Entry 0 is a heading, so a mark family's number is its index here without subtracting 1: family
// 7 is "Preferred Channel Buoys" at 7, while its record in kMarkFamilies is at 6.
const char* const kMarkFamilyNames[11] = {"Symbols",         "Port Buoys",
                                          "Starboard Buoys", "Special Buoys",
                                          "Racing Buoys",    "Red and White Buoys",
                                          "Black Buoys",     "Preferred Channel Buoys",
                                          "Cardinals",       "Beacons",
                                          "Miscellaneous"};

// Shared by mark families 1 to 6. Pillar, spherical, conical and cylindrical buoys take seven
// entries each, from 0, 7, 14 and 21, in the order reflector, radar, red cylindrical, red
// spherical, black conical, white conical, no topmark. So 18 = 14 + 4 is the conical buoy with the
// black conical topmark. Spar buoys follow the same order from 32, with a red square topmark
// third; the barrel buoys from 39 put the plain and mooring buoys first.
const char* const kBuoyDescriptions[47] = {"Pillar Buoy with Reflector Topmark",
                                           "Pillar Buoy with Radar Topmark",
                                           "Pillar Buoy with Red Cylindrical Topmark",
                                           "Pillar Buoy with Red Spherical Topmark",
                                           "pillar buoy with Black Conical Topmark",
                                           "Pillar buoy with White Conical Topmark",
                                           "Pillar buoy",
                                           "Spherical Buoy with Reflector Topmark",
                                           "Spherical Buoy with Radar Topmark",
                                           "Spherical Buoy with Red Cylindrical Topmark",
                                           "Spherical Buoy with Red Spherical Topmark",
                                           "Spherical buoy with Black Conical Topmark",
                                           "Spherical buoy with White Conical Topmark",
                                           "Spherical buoy",
                                           "Conical Buoy with Reflector Topmark",
                                           "Conical Buoy with Radar Topmark",
                                           "Conical Buoy with Red Cylindrical Topmark",
                                           "Conical Buoy with Red Spherical Topmark",
                                           "Conical buoy with Black Conical Topmark",
                                           "Conical buoy with White Conical Topmark",
                                           "Conical buoy",
                                           "Cylindrical Buoy with Reflector Topmark",
                                           "Cylindrical Buoy with Radar Topmark",
                                           "Cylindrical Buoy with Red Cylindrical Topmark",
                                           "Cylindrical Buoy with Red Spherical Topmark",
                                           "Cylindrical buoy with Black Conical Topmark",
                                           "Cylindrical buoy with White Conical Topmark",
                                           "Cylindrical buoy",
                                           "Lanby",
                                           "Cylindrical Mooring Buoy",
                                           "Spherical Mooring Buoy",
                                           "Super Buoy",
                                           "Spar Buoy with Reflector Topmark",
                                           "Spar Buoy with Radar Topmark",
                                           "Spar Buoy with Red Square Topmark",
                                           "Spar Buoy with Red Spherical Topmark",
                                           "Spar buoy with Black Conical Topmark",
                                           "Spar buoy with White Conical Topmark",
                                           "Spar buoy",
                                           "Barrel buoy",
                                           "Barrel Mooring Buoy",
                                           "Barrel Buoy with Reflector Topmark",
                                           "Barrel Buoy with Radar Topmark",
                                           "Barrel Buoy with Red Square Topmark",
                                           "Barrel Buoy with Red Spherical Topmark",
                                           "Barrel buoy with Black Conical Topmark",
                                           "Barrel buoy with White Conical Topmark"};

// Seven shapes to starboard, then the same seven to port, so index + 7 turns a starboard entry
// into its port one: 1 is the spherical buoy to starboard, 8 to port. The tests compare the
// spelling of entry 2 letter for letter.
const char* const kPreferredChannelBuoyDescriptions[14] = {
    "Pillar Buoy To Starboard",      "Spherical Buoy To Starboard", "Copnical Buoy To Starboard",
    "Cylindrical Buoy To Starboard", "Spar Buoy To Starboard",      "Pillar Buoy To Starboard",
    "Barrel Buoy To Starboard",      "Pillar Buoy To Port",         "Spherical Buoy To Port",
    "Copnical Buoy To Port",         "Cylindrical Buoy To Port",    "Spar Buoy To Port",
    "Pillar Buoy To Port",           "Barrel Buoy To Port"};

// Pillars are at 0 to 5 and spars at 6 to 9. "South Pillar" and "West Pillar" each occur twice, so
// a text does not identify one index.
const char* const kCardinalDescriptions[10] = {
    "East Pillar",  "North Pillar", "South Pillar", "West Pillar", "West Pillar",
    "South Pillar", "East Spar",    "North Spar",   "South Spar",  "West Spar"};

// The tower beacons at 15 to 21 repeat the order of the small beacons at 0 to 6, so index + 15
// leads from one to the other: 3 is the small north beacon, 18 the north tower beacon. The red and
// white pair stands apart, at 13 and 22.
const char* const kBeaconDescriptions[23] = {"Small Red Beacon with White Cylindrical Topmark",
                                             "Small East Beacon",
                                             "Small Black Beacon With Black Conical Topmark",
                                             "Small North Beacon",
                                             "Small West Beacon",
                                             "Small South Beacon",
                                             "Small Warning Beacon",
                                             "Major Lit Beacon",
                                             "Lit Beacon",
                                             "Manned Light Ship",
                                             "Lit Beacon",
                                             "Unmanned Light Ship",
                                             "Lanby",
                                             "Small Beacon With Red and White Cylindrical Topmark",
                                             "?Bar Beacon?",
                                             "Red Tower Beacon with White Cylindrical Topmark",
                                             "East Tower Beacon",
                                             "Black Tower Beacon With Black Conical Topmark",
                                             "North Tower Beacon",
                                             "West Tower Beacon",
                                             "South Tower Beacon",
                                             "Warning Tower Beacon",
                                             "Tower Beacon With Red and White Cylindrical Topmark"};

// "Tower" stands at both 2 and 6, so a search by text would find only one of the two cells.
const char* const kMiscSymbolDescriptions[16] = {
    "Monument",  "Dangerous Wreck", "Tower", "Water Tower", "Platform", "Lighthouse",  "Tower",
    "Fort",      "?Radio Mast",     "Cairn", "Square",      "Circle",   "Obstruction", "Chimney",
    "Anchorage", "Submerged Wreck"};

// Entry 0 means no light. The five directions at 1 to 5 are repeated in the same order at 6 to 10,
// so the text alone does not tell index 1 from index 6. The size must stay equal to kLightCount in
// the header.
const char* const kLightDirectionDescriptions[11] = {"No Light",
                                                     "Southwest Facing Light",
                                                     "Northeast Facing Light",
                                                     "North Facing Light",
                                                     "South East Facing Light",
                                                     "Northwest Facing Light",
                                                     "Southwest Facing Light",
                                                     "Northeast Facing Light",
                                                     "North Facing Light",
                                                     "South East Facing Light",
                                                     "Northwest Facing Light"};

// A pointer to a literal, set before any run-time initialisation, so static objects in other files
// can copy it while they are being constructed.
const char* const kLightsName = "Lights";

namespace {
// What the lookups need to know of one family, for icons and marks alike.
struct IconFamily {
  // The resource number of the strip.
  int bitmap;
  // The number of cells in the strip, which is also the first index past its end.
  int count;
};
// Record f - 1 belongs to family f of ICON_FAMILY, so the order must follow the enum: family 4,
// the flags, is {2025, 9}. The bitmap numbers follow no sequence and cannot be computed from the
// family.
constexpr IconFamily kIconFamilies[8] = {{22214, 33}, {22212, 3}, {30710, 4}, {2025, 9},
                                         {2027, 10},  {2015, 5},  {2019, 9},  {2028, 2}};
// Record f - 1 belongs to family f of MARK_FAMILY. Each count equals the length of the description
// table that MarkPrompt picks for the family, so the two must be changed together.
constexpr IconFamily kMarkFamilies[10] = {{22201, 47}, {22202, 47}, {22203, 47}, {22204, 47},
                                          {22205, 47}, {22206, 47}, {22207, 14}, {22208, 10},
                                          {22209, 23}, {22210, 16}};

// Count must not exceed the table's length, because the pointer alone does not carry it. No entry
// below count may be null either, since building a std::string from a null pointer is undefined.
std::string Entry(const char* const* table, int count, unsigned index) {
  // The index is unsigned, so one comparison covers both ends: a caller's -1 arrives as a huge
  // value and gives the empty string. With count 33, index 32 is the last one read.
  return index < unsigned(count) ? std::string(table[index]) : std::string();
}
}  // namespace

// The range test comes before the subtraction is used as an index, so family 0 never reads record
// -1. Family 8 reads record 7, and 9 gives 0.
int IconFamilyBitmapId(int family) {
  return family >= 1 && family <= 8 ? kIconFamilies[family - 1].bitmap : 0;
}
int MarkFamilyBitmapId(int family) {
  return family >= 1 && family <= 10 ? kMarkFamilies[family - 1].bitmap : 0;
}
int IconFamilyCount(int family) {
  return family >= 1 && family <= 8 ? kIconFamilies[family - 1].count : 0;
}
// For family 9 this reads record 8 and gives 23, so valid indexes for MarkPrompt run from 0 to 22.
int MarkFamilyCount(int family) {
  return family >= 1 && family <= 10 ? kMarkFamilies[family - 1].count : 0;
}

// Only families 1 and 2 have description tables. The others give an empty string even for cells
// that exist: family 8 has two cells, yet index 1 has no text. An empty result therefore does not
// prove that the index is out of range.
std::string IconPrompt(int family, unsigned index) {
  if (family == ICON_FAMILY_CHARTING) return Entry(kChartIconDescriptions, 33, index);
  if (family == ICON_FAMILY_DIVING) return Entry(kDivingIconDescriptions, 3, index);
  return "";
}

// The family picks the table and Entry checks the index, so (8, 9) gives "West Spar" and (8, 10)
// gives an empty string.
std::string MarkPrompt(int family, unsigned index) {
  switch (family) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      // The six buoy families share one table, so the text does not say which family the mark
      // belongs to.
      return Entry(kBuoyDescriptions, 47, index);
    case 7:
      return Entry(kPreferredChannelBuoyDescriptions, 14, index);
    case 8:
      return Entry(kCardinalDescriptions, 10, index);
    case 9:
      return Entry(kBeaconDescriptions, 23, index);
    case 10:
      return Entry(kMiscSymbolDescriptions, 16, index);
    default:
      return "";
  }
}

// The lights are a strip of their own with no family number, which is why they have a separate
// function.
std::string LightsPrompt(unsigned index) { return Entry(kLightDirectionDescriptions, 11, index); }

}  // namespace symbols
