// The program's own string table: searched before every library's.
#include "platform/core/Resources.h"

namespace {
const StringTableEntry kStrings[] = {
    {105, "Windows sockets initialization failed."},
    {128, "ZARN"},
    {63447, "Version:"},
    {63448, "Please read carefully!"},
    {63554, "Save changes to %s?"},
    {63745, "WARNINGS"},
    {64078, "Select"},
    {64227, "DEPTH UNITS"},
    {64225, "UTC TIME"},
    {64226, "UTC DATE"},
    {63748, "DATE"},
    {64500, "No help pages are installed."},
    // Prompts and tool tips of the tool bar buttons that have no menu item
    // of their own.
    {32790, "Change to the day colour palette\nDay Palette"},
    {32791, "Change to the twilight colour palette\nTwilight Palette"},
    {32792, "Change to the night colour palette\nNight Palette"},
    {32935, "Show or hide the chart corrections\nChart Corrections"},
    {32936, "Show or hide the chart notes\nChart Notes"},
    {32847, "Mark the man overboard position, or clear the mark\nMan Overboard"},
    {32899, "Add a waypoint to the waypoint database\nNew Waypoint"},
    {32867, "Add a route to the route database\nNew Route"},
    {32868, "Add a boundary to the boundary database\nNew Boundary"},
    {32869, "Write an entry in the voyage log\nNew Log Entry"},
    {32007, "Turn the GPS on\nGPS On"},
    {32005, "Turn the GPS off\nGPS Off"},
    {32946, "Show the wreck details bar\nShow Wreck Details"},
    {32947, "Hide the wreck details bar\nHide Wreck Details"},
    {32948, "List the wrecks shown on the chart\nView Selected Wrecks"},
    {32949, "Find wrecks by their name\nFind Wrecks By Name"},
    {32950, "Choose how the wrecks are drawn\nWreck Icons"},
    {32951, "Select the wrecks within a circle drawn on the chart\nSelect Wrecks By Area"},
    {32952, "Report the examination of a wreck\nWreck Report"},
};
[[maybe_unused]] const bool kRegistered =
    resources::RegisterStringTable("ZARN", kStrings, sizeof(kStrings) / sizeof(kStrings[0]), true);
}  // namespace
