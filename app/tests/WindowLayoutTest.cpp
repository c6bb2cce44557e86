// The window layout file: bytes of the records, reads of short, odd and
// damaged files, atomic saves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/WindowLayout.h"
#include "testsupport/TestEnv.h"

namespace {

// Two lower-case digits for each byte, high half first, so 0xE9 gives "e9". The loop variable is
// unsigned because a signed char of 0xE9 would be negative and index outside the digits.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The reverse of Hex: "e9" becomes the one byte 0xE9. It expects hex digits only, since std::stoi
// throws on a pair that does not start with one; an odd last digit is dropped.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

tagWindowLayout TwoWindows() {
  tagWindowLayout set;
  tagWindowLayoutRecord a;
  a.chartNumber = "GB 2045";
  a.zoom = 9;
  // The negative coordinate pins the signed form in the file: -3 stands there as fdffffff.
  a.centre = {1200, -3};
  a.placement.flags = 0;
  a.placement.showCmd = 1;
  a.placement.minPosition = {-1, -1};
  a.placement.maxPosition = {-1, -1};
  a.placement.normalPosition = {10, 20, 410, 320};
  tagWindowLayoutRecord b;
  b.chartNumber = "Ré 7";  // é is one byte (0xE9) in the file
  b.zoom = 18;
  // Four different bytes, so a wrong byte order cannot pass: the file holds them lowest first, as
  // 04030201.
  b.centre = {0x01020304, 7};
  b.placement.flags = 2;
  b.placement.showCmd = 3;
  // The minimum and maximum positions of this record are left unset, and the golden bytes expect
  // zeros there, so the test also relies on their start values.
  b.placement.normalPosition = {0, 0, 640, 480};
  set.records = {a, b};
  return set;
}

// The two records as they stand in the file, field by field.
const std::string kGolden =
    // record 1: "GB 2045" and 29 zeros
    "474220323034350000000000000000000000000000000000000000000000000000000000"
    "09000000"
    "b0040000"
    "fdffffff"  // zoom 9, centre 1200, -3
    "2c000000"
    "00000000"
    "01000000"  // length 44, flags 0, show 1
    "ffffffff"
    "ffffffff"
    "ffffffff"
    "ffffffff"  // min and max positions
    "0a000000"
    "14000000"
    "9a010000"
    "40010000"  // normal 10 20 410 320
    // record 2: "R\xe9 7"
    "52e920370000000000000000000000000000000000000000000000000000000000000000"
    "12000000"
    "04030201"
    "07000000"
    "2c000000"
    "02000000"
    "03000000"
    "00000000"
    "00000000"
    "00000000"
    "00000000"
    "00000000"
    "00000000"
    "80020000"
    "e0010000";

}  // namespace

TEST(WindowLayout, TwoRecordsGoldenBytesAndBack) {
  const std::string path = testenv::MakeDir("layout") + "ZARN.CFG";
  ASSERT_EQ(WriteWindowLayout(path.c_str(), TwoWindows()), 1);
  const std::string bytes = testenv::ReadFileBytes(path);
  // Two records of 92 bytes: 36 for the number, 4 for the zoom, 8 for the centre and 44 for the
  // placement.
  ASSERT_EQ(bytes.size(), 184u);
  EXPECT_EQ(Hex(bytes), kGolden);

  tagWindowLayout back;
  ASSERT_EQ(ReadWindowLayout(path.c_str(), back), 1);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.records[0].chartNumber, "GB 2045");
  EXPECT_EQ(back.records[1].chartNumber, "Ré 7");
  EXPECT_EQ(back.records[1].centre.x, 0x01020304);
  EXPECT_EQ(back.records[0].placement.normalPosition.right, 410);
  EXPECT_EQ(back.records[1].placement.showCmd, 3);
  // Encoding the record just read must give the file's bytes again. Record 2 starts at byte 92,
  // which is hex digit 184. The length is passed explicitly because the record contains zero
  // bytes.
  EXPECT_EQ(
      Hex(std::string(
          reinterpret_cast<const char*>(EncodeWindowLayoutRecord(back.records[1]).data()), 92)),
      kGolden.substr(184));
}

TEST(WindowLayout, ReadsByFileLength) {
  const std::string golden = Unhex(kGolden);
  const std::string dir = testenv::MakeDir("lengths");
  struct Case {
    size_t bytes;
    int records;
  };
  // Only whole records of 92 bytes count: 91 bytes give none, 100 give one and 184 give two. A
  // leftover tail is no error, as the read still returns 1.
  for (const Case& c : {Case{0, 0}, Case{91, 0}, Case{92, 1}, Case{100, 1}, Case{184, 2}}) {
    std::string content = golden;
    content.resize(c.bytes, '\x55');  // 100 bytes: one record and 8 bytes of rubbish
    const std::string path = dir + "len" + std::to_string(c.bytes);
    testenv::WriteFileBytes(path, content);
    tagWindowLayout set;
    set.records.resize(3);  // whatever the set held goes
    EXPECT_EQ(ReadWindowLayout(path.c_str(), set), 1) << c.bytes;
    EXPECT_EQ(set.Count(), c.records) << c.bytes;
    if (c.records > 0) {
      EXPECT_EQ(set.records[0].chartNumber, "GB 2045") << c.bytes;
    }
  }
  tagWindowLayout none;
  none.records.resize(1);
  // A missing file reads like an empty one: success, with the set's earlier record cleared.
  EXPECT_EQ(ReadWindowLayout((dir + "missing.CFG").c_str(), none), 1);
  EXPECT_EQ(none.Count(), 0);
}

TEST(WindowLayout, NumberWithoutItsZeroAndZoomOutOfRange) {
  std::string record = Unhex(kGolden).substr(0, 92);
  for (size_t i = 0; i < 36; ++i) record[i] = char('A' + i % 26);  // no zero byte at all
  // Byte 36 is the lowest byte of the zoom, right after the number field. The three above it are
  // zero, so the value read is exactly 99.
  record[36] = 99;                                                 // zoom 99
  const std::string path = testenv::MakeDir("damaged") + "ZARN.CFG";
  testenv::WriteFileBytes(path, record);
  tagWindowLayout set;
  ASSERT_EQ(ReadWindowLayout(path.c_str(), set), 1);
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.records[0].chartNumber, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHI");  // 35 characters
  // The zoom is handed over as it stands in the file; judging it is left to HasUsableZoom.
  EXPECT_EQ(set.records[0].zoom, 99);
  EXPECT_FALSE(set.records[0].HasUsableZoom());
  EXPECT_EQ(set.records[0].centre.x, 1200);  // the rest of the record stands

  // A longer number is cut when written, so the field keeps its zero.
  tagWindowLayout longer;
  longer.records.resize(1);
  longer.records[0].chartNumber = std::string(50, 'N');
  ASSERT_EQ(WriteWindowLayout(path.c_str(), longer), 1);
  const std::string bytes = testenv::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 92u);
  EXPECT_EQ(bytes.substr(0, 36), std::string(35, 'N') + '\0');
}

TEST(WindowLayout, EmptySetDeletesAndFailedSaveKeepsTheOldFile) {
  const std::string dir = testenv::MakeDir("save");
  const std::string path = dir + "ZARN.CFG";
  ASSERT_EQ(WriteWindowLayout(path.c_str(), TwoWindows()), 1);
  EXPECT_EQ(WriteWindowLayout(path.c_str(), tagWindowLayout{}), 1);
  struct stat st {};
  // stat fails because saving an empty set removed the file instead of leaving one of zero length.
  EXPECT_NE(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(WriteWindowLayout(path.c_str(), tagWindowLayout{}), 1);  // nothing to delete

  ASSERT_EQ(WriteWindowLayout(path.c_str(), TwoWindows()), 1);
  // Root may write to a directory whatever its mode, so the failure below could not be provoked
  // and the step is left out.
  if (::geteuid() != 0) {
    ::chmod(dir.c_str(), 0555);
    // One record would make 92 bytes, so finding 184 after the failed save shows that the old file
    // was not touched.
    tagWindowLayout one = TwoWindows();
    one.records.pop_back();
    EXPECT_EQ(WriteWindowLayout(path.c_str(), one), -11);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(testenv::ReadFileBytes(path).size(), 184u);
  }
  EXPECT_EQ(GetWindowLayoutPath().substr(GetWindowLayoutPath().size() - 9), "/ZARN.CFG");
}

TEST(WindowLayout, PlacementWhollyOutsideTheAreaIsNotUsed) {
  const tagLayoutRect area{0, 0, 800, 600};
  struct Case {
    tagLayoutRect rect;
    bool visible;
  };
  // Right and bottom edges are exclusive: a window starting at x 800 or ending at x 0 only touches
  // the area and does not count, while one reaching to (1, 1) overlaps by a pixel and does. The
  // last case lies inside but has no width, so nothing of it could show.
  for (const Case& c : {Case{{10, 10, 300, 200}, true}, Case{{-100, -100, 1, 1}, true},
                        Case{{800, 0, 1000, 200}, false}, Case{{-300, 0, 0, 200}, false},
                        Case{{0, 600, 100, 700}, false}, Case{{50, 50, 50, 90}, false}}) {
    tagLayoutPlacement p;
    p.normalPosition = c.rect;
    EXPECT_EQ(LayoutPlacementVisible(p, area), c.visible) << c.rect.left << "," << c.rect.top;
  }
}
