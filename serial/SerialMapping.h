#pragma once
// Output mapping of the serial ports. A port's mapping value is a mask over
// port numbers: bit (n mod 32) for port number n, so ports n and n + 32
// share a bit (the stored value stays 32 bits). The mapping dialog edits a
// mask over port indexes instead: row i, bit j set when port j is an output
// of port i.
#include <cstdint>
#include <string>
#include <vector>

// The bit of port number n in a mapping value.
uint32_t MappingBit(unsigned portNumber);
// A mapping value as a mask over the indexes of the given port numbers.
uint32_t MappingToIndexMask(uint32_t mapping, const std::vector<unsigned>& portNumbers);
// An index mask back to a mapping value.
uint32_t IndexMaskToMapping(uint32_t indexMask, const std::vector<unsigned>& portNumbers);
// The port numbers present that share a mapping bit with an earlier one, as
// "n and m" pairs ("" when none), for the note of the mapping dialog.
std::string SharedMappingBits(const std::vector<unsigned>& portNumbers);
