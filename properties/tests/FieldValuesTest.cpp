// Change detection by value against the running byte checksum it replaces:
// edits whose checksums collide are still changes.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Checksum.h"
#include "properties/FieldValues.h"

namespace {

struct WptFields {
  std::string name = "WP01";
  int label = 1, symbol = 26;
  double lon = -1.5 * M_PI / 180.0, lat = 50.75 * M_PI / 180.0, radius = 0.1;
  int circle = 0;
};

// The byte checksum in the General page's field order.
uint32_t Checksum(const WptFields& f) {
  CChecksum c;
  c.AddString(f.name);
  c.AddInt(f.label);
  c.AddInt(f.symbol);
  c.AddBuffer(&f.lon, 8);
  c.AddBuffer(&f.lat, 8);
  c.AddBuffer(&f.radius, 8);
  c.AddInt(f.circle);
  return c.GetSum();
}

CFieldValues Values(const WptFields& f) {
  CFieldValues v;
  v.AddString(f.name).AddInt(f.label).AddInt(f.symbol);
  v.AddDouble(f.lon).AddDouble(f.lat).AddDouble(f.radius).AddInt(f.circle);
  return v;
}

}  // namespace

TEST(FieldValues, EditsWhoseChecksumsCollideAreChanges) {
  const WptFields opened;
  struct Edit {
    const char* name;
    double radius;
  } edits[] = {{"WPG1", 0.1}, {"WP01", 39.49}, {"WP01", 55.82}, {"WP01", 132.39}};
  for (const Edit& e : edits) {
    WptFields now = opened;
    now.name = e.name;
    now.radius = e.radius;
    ASSERT_EQ(Checksum(now), Checksum(opened)) << e.name << " " << e.radius << " no collision";
    uint8_t flag = 0;
    EXPECT_EQ(UpdateChangeFlag(&flag, Values(opened), Values(now)), 1) << e.name << e.radius;
    EXPECT_EQ(flag, 1);
  }
}

TEST(FieldValues, ValueSetBackIsNoChangeAndFieldsDoNotRunTogether) {
  WptFields f;
  const CFieldValues opened = Values(f);
  f.lat += 0.01;
  uint8_t flag = 0;
  UpdateChangeFlag(&flag, opened, Values(f));
  EXPECT_EQ(flag, 1);
  f.lat -= 0.01;
  f.lat = WptFields().lat;
  UpdateChangeFlag(&flag, opened, Values(f));
  EXPECT_EQ(flag, 0);
  // Two strings split differently are different values.
  CFieldValues a, b;
  a.AddString("ab").AddString("c");
  b.AddString("a").AddString("bc");
  EXPECT_NE(a, b);
  // An int and a double of the same bytes' worth are not confused.
  CFieldValues i, d;
  i.AddInt(0).AddInt(0);
  d.AddDouble(0.0);
  EXPECT_NE(i, d);
}
