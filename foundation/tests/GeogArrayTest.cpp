// Point arrays serialised as the framework array: the count, then the pairs.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/GeogArray.h"
#include "platform/core/FileIO.h"

namespace {

std::vector<uint8_t> GeogArrayBytes(const CXYArray& a) {
  CByteWriter out;
  a.Serialize(out);
  return out.Bytes();
}

}  // namespace

TEST(GeogArray, SerialisesCountThenPairs) {
  const CXYArray two{{-0.02, 0.8}, {1.5, -0.25}};
  const std::vector<uint8_t> bytes = GeogArrayBytes(two);
  // Two bytes of count plus two points of two 8-byte doubles: 2 + 32 = 34.
  ASSERT_EQ(bytes.size(), 2u + 2 * 16);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  const double expected[] = {-0.02, 0.8, 1.5, -0.25};  // x, y of each point
  for (int i = 0; i < 4; ++i) {
    double v;
    // The doubles start at offset 2, which is not aligned for a double, so they are copied out
    // rather than read through a cast pointer.
    std::memcpy(&v, bytes.data() + 2 + 8 * i, 8);  // little-endian host
    EXPECT_EQ(v, expected[i]) << i;
  }
  EXPECT_EQ(GeogArrayBytes(CXYArray()), (std::vector<uint8_t>{0, 0}));
}

TEST(GeogArray, RoundTripsAndLargeCounts) {
  // The sizes straddle the escape: 0xFFFE is the largest count stored in two bytes, while 0xFFFF
  // is itself the marker for a longer count.
  for (size_t n : {size_t(0), size_t(1), size_t(0xFFFE), size_t(0xFFFF), size_t(70000)}) {
    CGeogArrayEx a;
    for (size_t i = 0; i < n; ++i) a.push_back({double(i) * 1e-5, -double(i) * 2e-5});
    const std::vector<uint8_t> bytes = GeogArrayBytes(a);
    // An escaped count takes 6 bytes, the marker plus four more, so 65535 points need 6 + 1048560
    // bytes.
    EXPECT_EQ(bytes.size(), (n < 0xFFFF ? 2 : 6) + 16 * n) << n;
    CBoundedReader in(bytes.data(), bytes.size());
    // Starts with a point in it, so reading must replace the contents, even when n is 0.
    CGeogArrayEx b{{9, 9}};
    ASSERT_TRUE(b.Deserialize(in)) << n;
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(b.size(), n);
    // Relies on the size check above, since b is read for as many points as a holds.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), [](const tagXY& p, const tagXY& q) {
      return p.x == q.x && p.y == q.y;
    }));
  }
}

TEST(GeogArray, CountBeyondTheBytesIsRefused) {
  const CXYArray three{{1, 2}, {3, 4}, {5, 6}};
  std::vector<uint8_t> bytes = GeogArrayBytes(three);
  const std::vector<std::vector<uint8_t>> damaged = {
      std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),  // last point cut short
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},                  // a count of 2^31 - 1 and no points
      {0xFF, 0xFF, 0x03},                                    // escaped count cut short
      {0x05},                                                // count cut short
  };
  for (const auto& d : damaged) {
    CBoundedReader in(d.data(), d.size());
    CXYArray kept{{7, 8}};
    // A refused read leaves both the array and the reader's position as they were.
    EXPECT_FALSE(kept.Deserialize(in)) << d.size();
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(in.Tell(), 0u);
  }
}
