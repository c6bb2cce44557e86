// The main frame's alarm, warning and error texts, added to the program's
// string table.
#include "platform/core/Resources.h"

namespace {
const StringTableEntry kFrameStrings[] = {
    {21633, "XTE Alarm"},
    {25812, "%s has met an error it cannot recover from and cannot continue."},
    {25813, "%s cannot continue (error %d)."},
    {63827, "Anchor Alarm"},
    {63855, "You are %s off track."},
    {63856, " - Projected"},
    {63857, "Waypoint Arrival Alarm"},
    {63858,
     "You have passed the perpendicular for waypoint - \"%s\".\nDo you want to advance to the next "
     "waypoint in this route?"},
    {63859, "You have entered boundary - \"%s\"."},
    {63860, "Boundary Alarm - Vessel Entry"},
    {63861, "You have left boundary - \"%s\"."},
    {63862, "Boundary Alarm - Vessel Exit"},
    {63863, "The predictor has entered boundary - \"%s\"."},
    {63864, "Boundary Alarm - Projected Entry"},
    {63865, "The predictor has exited boundary - \"%s\"."},
    {63866, "Boundary Alarm - Projected Exit"},
    {63869, "You have moved outside the area of your anchor alarm."},
    {63871, "Projected off track: %s in %s"},
    {64041, "No %s signal is being received.\nDo you want to keep trying?"},
    {64196,
     "You are now within %s of %s.\nDo you want to activate the next waypoint in this route?"},
    {64197, "You are now within %s of %s.\n Do you want to de-activate this waypoint?"},
    {64200,
     "You have passed the perpendicular for - \"%s\". Do you want to de-activate this waypoint?"},
    {64506,
     "No %s signal is being received\nDo you want to keep trying?\n\nNo turns GPS mode off, "
     "releases the active route and clears the AIS and radar targets."},
};
[[maybe_unused]] const bool kRegistered = resources::RegisterStringTable(
    "ZARN", kFrameStrings, sizeof(kFrameStrings) / sizeof(kFrameStrings[0]), true);
}  // namespace
