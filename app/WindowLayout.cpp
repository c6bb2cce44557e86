/*
 * Turns chart window layouts into fixed-size records and back, and moves them to and from disk.
 * EncodeWindowLayoutRecord and DecodeWindowLayoutRecord mirror each other through Put32 and Get32
 * at the same byte offsets, so a change to one needs the same change in the other. The file
 * functions only join or split records and map failures to result codes. LayoutPlacementVisible is
 * a separate test on a decoded placement.
 */
#include "app/WindowLayout.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace {

// A layout of more windows than this is not a layout file.
constexpr size_t kMaxLayoutBytes = 16u * 1024 * 1024;

// Shifting the unsigned value fixes the byte order whatever the machine's own: 300 is stored as 2C
// 01 00 00, and -1 as four FF bytes.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t value) {
  const auto v = uint32_t(value);
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Each byte is widened to uint32_t first, since a top byte of 80 hex or more shifted by 24 would
// not fit a signed int.
int32_t Get32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                 (uint32_t(p[3]) << 24));
}

// "/ZARN.CFG" gives "/" rather than an empty string, "a/b" gives "a", and a bare name gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string GetWindowLayoutPath() {
  return folders::ProgramFolder() + Format("%s.%s", "ZARN", "CFG");
}

std::vector<uint8_t> EncodeWindowLayoutRecord(const tagWindowLayoutRecord& r) {
  std::vector<uint8_t> b(kWindowLayoutRecordSize, 0);
  std::string number = text::Utf8ToCp1252(r.chartNumber);
  // The cut comes after the conversion, where one character is one byte, so it cannot split a
  // UTF-8 sequence. With at most 35 bytes copied, byte 35 stays zero as the terminator.
  if (number.size() > kLayoutChartNumberMax) number.resize(kLayoutChartNumberMax);
  for (size_t i = 0; i < number.size() && number[i] != '\0'; ++i) b[i] = uint8_t(number[i]);
  Put32(b, 36, r.zoom);
  Put32(b, 40, r.centre.x);
  Put32(b, 44, r.centre.y);
  const tagLayoutPlacement& p = r.placement;
  Put32(b, 48, p.length);
  Put32(b, 52, p.flags);
  Put32(b, 56, p.showCmd);
  Put32(b, 60, p.minPosition.x);
  Put32(b, 64, p.minPosition.y);
  Put32(b, 68, p.maxPosition.x);
  Put32(b, 72, p.maxPosition.y);
  Put32(b, 76, p.normalPosition.left);
  Put32(b, 80, p.normalPosition.top);
  Put32(b, 84, p.normalPosition.right);
  Put32(b, 88, p.normalPosition.bottom);
  return b;
}

tagWindowLayoutRecord DecodeWindowLayoutRecord(const uint8_t* b) {
  tagWindowLayoutRecord r;
  size_t n = 0;
  while (n < kLayoutChartNumberMax && b[n] != 0) ++n;
  r.chartNumber = text::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(b), n));
  r.zoom = Get32(b + 36);
  r.centre = {Get32(b + 40), Get32(b + 44)};
  tagLayoutPlacement& p = r.placement;
  p.length = Get32(b + 48);
  p.flags = Get32(b + 52);
  p.showCmd = Get32(b + 56);
  p.minPosition = {Get32(b + 60), Get32(b + 64)};
  p.maxPosition = {Get32(b + 68), Get32(b + 72)};
  p.normalPosition = {Get32(b + 76), Get32(b + 80), Get32(b + 84), Get32(b + 88)};
  return r;
}

int ReadWindowLayout(const char* path, tagWindowLayout& set) {
  set.records.clear();
  set.records.shrink_to_fit();
  if (!path) return -11;
  struct stat st {};
  // Only ENOENT means that there is no layout yet; another stat failure is reported as -11.
  if (::stat(path, &st) != 0) return errno == ENOENT ? 1 : -11;
  std::vector<uint8_t> bytes;
  FileReadError error = FileReadError::None;
  if (!ReadWholeFile(path, &bytes, kMaxLayoutBytes, &error)) {
    switch (error) {
      case FileReadError::Open:
        return -11;
      case FileReadError::TooLarge:
      case FileReadError::NoMemory:
        return -1;
      default:
        return -12;
    }
  }
  // Whole records only: 200 bytes give 2 records, and the last 16 bytes are left unread.
  const size_t count = bytes.size() / kWindowLayoutRecordSize;
  try {
    set.records.reserve(count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (size_t i = 0; i < count; ++i)
    set.records.push_back(DecodeWindowLayoutRecord(bytes.data() + i * kWindowLayoutRecordSize));
  return 1;
}

int WriteWindowLayout(const char* path, const tagWindowLayout& set) {
  if (!path) return -11;
  if (set.records.empty()) {
    std::remove(path);
    return 1;
  }
  // A missing or unwritable folder is told apart here as -11; a save that fails after this check
  // gives -13.
  if (::access(FolderOf(path).c_str(), W_OK) != 0) return -11;
  std::vector<uint8_t> bytes;
  bytes.reserve(set.records.size() * kWindowLayoutRecordSize);
  for (const auto& record : set.records) {
    const std::vector<uint8_t> one = EncodeWindowLayoutRecord(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return SaveFileAtomic(path, bytes) ? 1 : -13;
}

bool LayoutPlacementVisible(const tagLayoutPlacement& placement, const tagLayoutRect& area) {
  const tagLayoutRect& r = placement.normalPosition;
  // An empty rectangle must be refused first: one with left and right both 10 would pass the
  // comparisons below against an area from 0 to 100.
  if (r.right <= r.left || r.bottom <= r.top) return false;
  // The comparisons are strict, so touching edges do not count: a window from -200 to 0 is not
  // visible in an area starting at 0.
  return r.left < area.right && r.right > area.left && r.top < area.bottom && r.bottom > area.top;
}
