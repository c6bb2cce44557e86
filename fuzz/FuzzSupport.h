#pragma once
// Shared set-up of the fuzz targets: private folders for the settings and data
// (so a run never touches the user's registry) and a scratch file for readers
// that take a path.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Creates the private folders once per process.
void Init();
// Writes the input to this process's scratch file (name ends in extension)
// and returns its path.
std::string WriteScratch(const uint8_t* data, size_t size, const char* extension);
// The input as a zero-terminated text (embedded zeros cut it short).
std::string AsText(const uint8_t* data, size_t size);

}  // namespace fuzzsupport
