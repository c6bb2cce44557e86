#pragma once
// The console's item switches and its docking side, and their place in the
// settings section "Console Options": one value per item (0 or 1, only bit 0
// counts), "Align" for the side, and one value each for the second-GPS and
// AIS target masks.
#include <cstdint>
#include <functional>

// Docking sides as control-bar alignment codes.
constexpr int32_t CBRS_ALIGN_LEFT = 0x1000;
constexpr int32_t CBRS_ALIGN_RIGHT = 0x4000;

struct tagConsoleOptions {
  int32_t vesselMask = 0x3F;           // Position, Course, Speed, COG, SOG, Heading
  int32_t secondGpsMask = 0;           // as the vessel's; only Position is offered
  int32_t vesselCursorMask = 7;        // Position, Bearing, Range
  int32_t activeWaypointMask = 0x1FF;  // Name, Position, Bearing, Range, VMG, TTG, ETA, XTE, Steer
  int32_t tideMask = 3;                // Set, Drift
  int32_t activeTargetMask = 0x7F;     // Name, Position, Bearing, Range, COG, SOG, Heading
  int32_t aisTargetMask = 0x7FFFF;     // MMSI ... ETA, 19 items
  int32_t alignment = CBRS_ALIGN_LEFT;
};

constexpr const char* kConsoleOptionsSection = "Console Options";
constexpr const char* kConsoleAlignValue = "Align";
// The two masks stored beside the item switches.
constexpr const char* kConsoleSecondGpsMaskValue = "2nd GPS Items";
constexpr const char* kConsoleAisTargetMaskValue = "AIS Target Items";

// The defaults; the second GPS shows its position when the branding library
// includes a second GPS.
tagConsoleOptions DefaultConsoleOptions(bool include2ndGps);

// Whether the branding library includes a second GPS: the console then offers
// the second GPS's options page and shows its position by default. The
// program, which owns the branding object, installs the question at start;
// without one (or after an empty function) the console has no second GPS.
// Threads: user-interface thread only.
void SetConsoleInclude2ndGpsFunction(std::function<bool()> include2ndGps);
bool ConsoleInclude2ndGps();

// Left unless the code is the right side's.
int32_t NormaliseConsoleAlignment(int32_t alignment);

// The 27 stored switches: value name, mask field and bit.
struct tagConsoleSwitch {
  const char* name;
  int32_t tagConsoleOptions::*mask;
  int bit;
};
const tagConsoleSwitch* ConsoleSwitches(int* count);

// Reads every switch (default on), "Align" (default left, anything but the
// two sides reads as left) and the two stored masks (default: the record's
// values) into the record.
void LoadConsoleOptions(tagConsoleOptions* options);
// Writes every switch as 0 or 1, "Align" and the two masks. 1 when every
// write succeeded.
int SaveConsoleOptions(const tagConsoleOptions& options);
