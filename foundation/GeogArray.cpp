/*
 * Writes and reads point arrays in a counted binary form. Reading fills a separate vector and
 * copies it into the array only after the count check and the allocation have succeeded, so a
 * failure only has to rewind the reader.
 */
#include "foundation/GeogArray.h"

#include "platform/core/Allocate.h"
#include "platform/core/FileIO.h"

namespace {
constexpr uint32_t kEscape = 0xFFFF;  // a 16-bit count of 0xFFFF: the 32-bit count follows
constexpr size_t kPointSize = 16;
}  // namespace

void CXYArray::Serialize(CByteWriter& out) const {
  const uint64_t count = size();
  // 65534 points take a 2-byte count; 65535 points take 6 bytes, because 0xFFFF itself is the
  // escape.
  if (count < kEscape) {
    out.PutU16(static_cast<uint16_t>(count));
  } else {
    out.PutU16(static_cast<uint16_t>(kEscape));
    out.PutU32(static_cast<uint32_t>(count));
  }
  for (const tagXY& p : *this) {
    out.PutDouble(p.x);
    out.PutDouble(p.y);
  }
}

bool CXYArray::Deserialize(CBoundedReader& in) {
  const size_t start = in.Tell();
  auto fail = [&] {
    in.Seek(start);
    return false;
  };
  uint16_t shortCount = 0;
  if (!in.ReadU16(&shortCount)) return fail();
  uint32_t count = shortCount;
  if (shortCount == kEscape && (!in.ReadU32(&count) || count == 0xFFFFFFFFu)) return fail();
  // The count is bounded by the bytes that follow before anything is made.
  if (count > in.Remaining() / kPointSize) return fail();
  std::vector<tagXY> points;
  if (!TryAllocate([&] { points.resize(count); })) return fail();
  // These reads need no check of their own: the count test has already shown that 16 bytes per
  // point remain.
  for (tagXY& p : points) {
    in.ReadDouble(&p.x);
    in.ReadDouble(&p.y);
  }
  assign(points.begin(), points.end());
  return true;
}
