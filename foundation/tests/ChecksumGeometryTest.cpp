/*
 * Checks the checksum and geometry helpers against zlib and hand-worked values, edge cases
 * included. Each test builds its own inputs, mostly as tables of cases run through one loop. The
 * button face colour is the exception: it is set through a global call and not put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/Checksum.h"
#include "foundation/Geometry.h"

TEST(Crc32, MatchesZlibAndTheCheckValue) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
  std::mt19937 rng(7);
  for (size_t len : {1u, 3u, 64u, 1000u, 65537u}) {
    std::vector<uint8_t> bytes(len);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(
        Crc32(bytes.data(), len),
        static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(len))))
        << len;
  }
}

TEST(Checksum, RunningKeySum) {
  CChecksum empty;
  EXPECT_EQ(empty.GetSum(), 0u);
  CChecksum zero;
  // AddByte returns the running sum, so a key that stood still would give 0xD9 + 0xD9 on the
  // second call.
  EXPECT_EQ(zero.AddByte(0), 0xD9u);  // 0 XOR (55665 >> 8)
  // The key moved on: the same byte again gives a different step.
  EXPECT_NE(zero.AddByte(0), 2 * 0xD9u);

  CChecksum ab, ba;
  ab.AddString("ab");
  ba.AddString("ba");
  EXPECT_NE(ab.GetSum(), ba.GetSum());

  // AddInt and AddBool feed the four bytes least significant first.
  CChecksum viaInt, viaBytes, viaBool;
  viaInt.AddInt(0x01020304);
  // A parameter narrowed to true or false would feed 1, 0, 0, 0 here, so the match shows that the
  // whole value is kept.
  viaBool.AddBool(0x01020304);
  const uint8_t le[4] = {4, 3, 2, 1};
  viaBytes.AddBuffer(le, 4);
  EXPECT_EQ(viaInt.GetSum(), viaBytes.GetSum());
  EXPECT_EQ(viaBool.GetSum(), viaBytes.GetSum());

  // Reset has to restore the starting key as well as the sum, or the next zero byte would not give
  // 0xD9 again.
  viaInt.Reset();
  EXPECT_EQ(viaInt.GetSum(), 0u);
  EXPECT_EQ(viaInt.AddByte(0), 0xD9u);
}

TEST(Geometry, PointInPolygon) {
  const tagXY square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // This ring repeats its first vertex at the end and the square does not; both forms must work.
  // The notch reaches down to y = 2 at x = 5, which leaves (5,8) outside.
  const tagXY concave[6] = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}, {0, 0}};
  struct Case {
    tagXY p;
    const tagXY* poly;
    int n;
    bool inside;
  } cases[] = {
      {{5, 5}, square, 4, true},    {{15, 5}, square, 4, false},
      {{-1, -1}, square, 4, false}, {{10, 10}, square, 4, true},  // a vertex
      {{5, 5}, square, 2, false},                                 // two vertices are no polygon
      {{5, 5}, nullptr, 0, false},  {{5, 8}, concave, 6, false},  // in the notch
      {{8, 5}, concave, 6, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPointInPolygon(&c.p, c.poly, c.n), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, PointNearSegment) {
  struct P {
    long x, y;
  };
  const P a{0, 0}, b{100, 0};
  struct Case {
    P p;
    // The tolerance is inclusive and applies sideways only: (50,3) passes, while (-1,0) fails
    // though it is just 1 from an end.
    int tol;
    bool near;
  } cases[] = {
      {{50, 3}, 3, true},   {{50, 5}, 3, false},
      {{50, -3}, 3, true},  {{-1, 0}, 3, false},  // before the first end
      {{101, 0}, 3, false},                       // beyond the second end
      {{100, 2}, 3, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPointNearSegment(&c.p, &a, &b, c.tol), c.near) << c.p.x << "," << c.p.y;
  // Both ends equal: only points on the same row within the tolerance.
  const P e{10, 10};
  const P right{12, 10}, left{8, 10}, above{10, 12}, far{14, 10};
  EXPECT_TRUE(IsPointNearSegment(&right, &e, &e, 3));
  EXPECT_TRUE(IsPointNearSegment(&left, &e, &e, 3));
  EXPECT_FALSE(IsPointNearSegment(&above, &e, &e, 3));
  EXPECT_FALSE(IsPointNearSegment(&far, &e, &e, 3));
}

TEST(Geometry, BearingDistanceAndRotation) {
  struct Case {
    // Bearings are radians clockwise from the positive y axis, from 0 up to 2 pi, so (-1,0) gives
    // 3 pi / 2 and not -pi / 2.
    double x2, y2, bearing, distance;
  } cases[] = {
      {1, 0, M_PI / 2, 1},
      {0, -1, M_PI, 1},
      {0, 1, 0, 1},
      {-1, 0, 3 * M_PI / 2, 1},
      {3, 4, std::atan2(3.0, 4.0), 5},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that zeros are really written when both points coincide.
    double b = -1, d = -1;
    GetXYBearingDistance(0, 0, c.x2, c.y2, &b, &d);
    EXPECT_NEAR(b, c.bearing, 1e-12) << c.x2 << "," << c.y2;
    EXPECT_NEAR(d, c.distance, 1e-12);
  }
  GetXYBearingDistance(0, 0, 1, 1, nullptr, nullptr);  // both outs optional

  double x = 2, y = 1;
  // The offset (1,0) from the centre (1,1) turns to (0,1), giving (1,2).
  RotatePoint(&x, &y, 1, 1, std::sin(M_PI / 2), std::cos(M_PI / 2));
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

TEST(Geometry, ColourTable) {
  EXPECT_EQ(ColourFromIndex(0), 0u);
  EXPECT_EQ(ColourFromIndex(1), 0x0000FFu);  // red
  EXPECT_EQ(ColourFromIndex(5), 0xFF0000u);  // blue
  EXPECT_EQ(ColourFromIndex(9), 0xC0C0C0u);
  EXPECT_EQ(ColourFromIndex(27), 0x7F00FFu);  // 255, 0, 127
  EXPECT_EQ(ColourFromIndex(29), 0u);
  EXPECT_EQ(ColourFromIndex(-1), 0u);
  // Entry 28 is left out because its colour is set at run time. Unknown colours also return 0, the
  // index of black.
  for (int i = 0; i < 28; ++i) EXPECT_EQ(IndexFromColour(ColourFromIndex(i)), i);
  EXPECT_EQ(IndexFromColour(0x123456u), 0);
  SetButtonFaceColour(0x00D0D0D0u);
  EXPECT_EQ(ColourFromIndex(28), 0x00D0D0D0u);
  EXPECT_EQ(IndexFromColour(0x00D0D0D0u), 28);
}

TEST(Geometry, SortUIntArray) {
  // 4000000000 does not fit a signed 32-bit int, so a signed comparison would sort it as negative.
  std::vector<unsigned> a = {5, 1, 4000000000u, 3, 3};
  SortUIntArray(&a, 1);
  EXPECT_EQ(a, (std::vector<unsigned>{1, 3, 3, 5, 4000000000u}));
  SortUIntArray(&a, 0);
  EXPECT_EQ(a, (std::vector<unsigned>{4000000000u, 5, 3, 3, 1}));
  std::vector<unsigned> one = {7};
  SortUIntArray(&one, 1);
  EXPECT_EQ(one, std::vector<unsigned>{7});
  SortUIntArray(nullptr, 1);
}
