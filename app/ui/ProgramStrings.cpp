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
};
[[maybe_unused]] const bool kRegistered =
    resources::RegisterStringTable("ZARN", kStrings, sizeof(kStrings) / sizeof(kStrings[0]), true);
}  // namespace
