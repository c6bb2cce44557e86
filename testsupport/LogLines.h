#pragma once
// The lines of a recorded sentence log (NMEA or AIS as a receiver sent them),
// in order: line ends of either kind taken off, empty lines and comment lines
// (starting with '#') left out. A log that cannot be read gives no lines.
#include <string>
#include <vector>

namespace testenv {

std::vector<std::string> ReadLogLines(const std::string& path);

}  // namespace testenv
