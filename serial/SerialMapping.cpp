/*
 * Converts between the stored mapping value, keyed by port number, and the dialog's mask, keyed by
 * position in portNumbers, so both directions need the same list in the same order.
 */
#include "serial/SerialMapping.h"

#include "platform/core/Text.h"

uint32_t MappingBit(unsigned portNumber) { return 1u << (portNumber % 32); }

uint32_t MappingToIndexMask(uint32_t mapping, const std::vector<unsigned>& portNumbers) {
  uint32_t mask = 0;
  // Ports past the 32nd are left out, since a shift by 32 or more is undefined.
  for (size_t j = 0; j < portNumbers.size() && j < 32; ++j)
    if (mapping & MappingBit(portNumbers[j])) mask |= 1u << j;
  return mask;
}

uint32_t IndexMaskToMapping(uint32_t indexMask, const std::vector<unsigned>& portNumbers) {
  uint32_t mapping = 0;
  for (size_t j = 0; j < portNumbers.size() && j < 32; ++j)
    if (indexMask & (1u << j)) mapping |= MappingBit(portNumbers[j]);
  return mapping;
}

std::string SharedMappingBits(const std::vector<unsigned>& portNumbers) {
  std::string out;
  for (size_t j = 0; j < portNumbers.size(); ++j)
    for (size_t i = 0; i < j; ++i)
      if (MappingBit(portNumbers[i]) == MappingBit(portNumbers[j])) {
        if (!out.empty()) out += ", ";
        out += Format("COM%02u and COM%02u", portNumbers[i], portNumbers[j]);
        // One earlier match is enough: 1, 33, 65 pairs COM01 with each of the others, but not
        // COM33 with COM65.
        break;
      }
  return out;
}
