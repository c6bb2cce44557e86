/*
 * Holds the console's options in memory as bit masks and moves them to and from the settings
 * section. One table, kSwitches, drives both loading and saving, so a switch added there is read
 * and written without further code. The second-GPS and AIS masks are stored whole and cut to their
 * known bits in both directions. Whether a second GPS exists is asked through a function installed
 * at start, which has to be in place before the answer is used for the defaults.
 */
#include "console/ConsoleOptions.h"

#include <utility>

#include "platform/core/Profile.h"

namespace {

using O = tagConsoleOptions;

// The names are the stored keys, so renaming one makes its saved value unread and the switch falls
// back to on. Each bit must match the bit of the same item in ConsoleGroupItems.
const tagConsoleSwitch kSwitches[] = {
    {"Vessel Position", &O::vesselMask, 0},
    {"Vessel Course", &O::vesselMask, 1},
    {"Vessel Speed", &O::vesselMask, 2},
    {"Vessel COG", &O::vesselMask, 3},
    {"Vessel SOG", &O::vesselMask, 4},
    {"Vessel Heading", &O::vesselMask, 5},
    {"Vessel Cursor Position", &O::vesselCursorMask, 0},
    {"Vessel Cursor Bearing", &O::vesselCursorMask, 1},
    {"Vessel Cursor Range", &O::vesselCursorMask, 2},
    {"Active Waypoint Name", &O::activeWaypointMask, 0},
    {"Active Waypoint Position", &O::activeWaypointMask, 1},
    {"Active Waypoint Bearing", &O::activeWaypointMask, 2},
    {"Active Waypoint Range", &O::activeWaypointMask, 3},
    {"Active Waypoint VMG", &O::activeWaypointMask, 4},
    {"Active Waypoint TTG", &O::activeWaypointMask, 5},
    {"Active Waypoint ETA", &O::activeWaypointMask, 6},
    {"Active Waypoint XTE", &O::activeWaypointMask, 7},
    {"Active Waypoint Steer", &O::activeWaypointMask, 8},
    {"Tide Set", &O::tideMask, 0},
    {"Tide Drift", &O::tideMask, 1},
    {"Active Target Name", &O::activeTargetMask, 0},
    {"Active Target Position", &O::activeTargetMask, 1},
    {"Active Target Bearing", &O::activeTargetMask, 2},
    {"Active Target Range", &O::activeTargetMask, 3},
    {"Active Target COG", &O::activeTargetMask, 4},
    {"Active Target SOG", &O::activeTargetMask, 5},
    {"Active Target Heading", &O::activeTargetMask, 6},
};

// Six bits, 0 to 5, and nineteen bits, 0 to 18, one for each item of the two groups.
constexpr int32_t kSecondGpsBits = 0x3F;
constexpr int32_t kAisBits = 0x7FFFF;

// A static inside a function exists from its first use, so installing the question does not depend
// on the order in which global objects are built.
std::function<bool()>& Include2ndGpsFunction() {
  static std::function<bool()> function;
  return function;
}

}  // namespace

void SetConsoleInclude2ndGpsFunction(std::function<bool()> include2ndGps) {
  Include2ndGpsFunction() = std::move(include2ndGps);
}

bool ConsoleInclude2ndGps() {
  const std::function<bool()>& f = Include2ndGpsFunction();
  // Calling an empty std::function throws, so it is tested first. The answer is asked for anew on
  // each call, not remembered.
  return f && f();
}

tagConsoleOptions DefaultConsoleOptions(bool include2ndGps) {
  tagConsoleOptions o;
  // 1 is bit 0, the position item; the other fields keep the record's own defaults.
  o.secondGpsMask = include2ndGps ? 1 : 0;
  return o;
}

int32_t NormaliseConsoleAlignment(int32_t alignment) {
  return alignment == CBRS_ALIGN_RIGHT ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT;
}

const tagConsoleSwitch* ConsoleSwitches(int* count) {
  if (count) *count = int(sizeof(kSwitches) / sizeof(kSwitches[0]));
  return kSwitches;
}

// The record should hold its defaults before the call, because the two whole masks fall back to
// the values already in it.
void LoadConsoleOptions(tagConsoleOptions* options) {
  if (!options) return;
  for (const tagConsoleSwitch& s : kSwitches) {
    int32_t& mask = options->*(s.mask);
    // Only bit 0 counts, so a stored 2 reads as off and a stored 3 as on. The other bits of the
    // mask stay as they are.
    if (GetProfileInt(kConsoleOptionsSection, s.name, 1) & 1)
      mask |= int32_t(1) << s.bit;
    else
      mask &= ~(int32_t(1) << s.bit);
  }
  options->alignment = NormaliseConsoleAlignment(
      GetProfileInt(kConsoleOptionsSection, kConsoleAlignValue, CBRS_ALIGN_LEFT));
  options->secondGpsMask =
      GetProfileInt(kConsoleOptionsSection, kConsoleSecondGpsMaskValue, options->secondGpsMask) &
      kSecondGpsBits;
  options->aisTargetMask =
      GetProfileInt(kConsoleOptionsSection, kConsoleAisTargetMaskValue, options->aisTargetMask) &
      kAisBits;
}

int SaveConsoleOptions(const tagConsoleOptions& options) {
  bool ok = true;
  // &= does not short-circuit, so the remaining values are still written after one write fails.
  for (const tagConsoleSwitch& s : kSwitches)
    ok &= WriteProfileInt(kConsoleOptionsSection, s.name, ((options.*(s.mask)) >> s.bit) & 1);
  ok &= WriteProfileInt(kConsoleOptionsSection, kConsoleAlignValue,
                        NormaliseConsoleAlignment(options.alignment));
  ok &= WriteProfileInt(kConsoleOptionsSection, kConsoleSecondGpsMaskValue,
                        options.secondGpsMask & kSecondGpsBits);
  ok &= WriteProfileInt(kConsoleOptionsSection, kConsoleAisTargetMaskValue,
                        options.aisTargetMask & kAisBits);
  return ok ? 1 : 0;
}
