// Mapping values over port numbers against masks over port indexes.
#include "serial/SerialMapping.h"

#include <gtest/gtest.h>

TEST(SerialMapping, PortNumbersModThirtyTwoShareABit) {
  EXPECT_EQ(MappingBit(1), 0x2u);
  EXPECT_EQ(MappingBit(33), 0x2u);
  EXPECT_EQ(MappingBit(32), 0x1u);
  EXPECT_EQ(MappingBit(64), 0x1u);
  EXPECT_EQ(MappingBit(31), 0x80000000u);

  // Ports 1, 33, 32 and 5: mapping bit 1 marks the first two at once.
  const std::vector<unsigned> ports = {1, 33, 32, 5};
  struct Case {
    uint32_t mapping, indexMask;
  } cases[] = {{0x2, 0x3}, {0x1, 0x4}, {0x20, 0x8}, {0x23, 0xF}, {0x0, 0x0}, {0x40, 0x0}};
  for (const Case& c : cases)
    EXPECT_EQ(MappingToIndexMask(c.mapping, ports), c.indexMask) << c.mapping;
  // Round trip of what the dialog gives back.
  for (uint32_t mask = 0; mask < 16; ++mask) {
    const uint32_t mapping = IndexMaskToMapping(mask, ports);
    const uint32_t again = MappingToIndexMask(mapping, ports);
    // Ports 1 and 33 cannot be told apart: either of them sets both.
    const uint32_t expected = (mask & 0x3) ? (mask | 0x3) : mask;
    EXPECT_EQ(again, expected) << mask;
  }
  EXPECT_EQ(SharedMappingBits(ports), "COM01 and COM33");
  EXPECT_EQ(SharedMappingBits({1, 2, 3}), "");
}
