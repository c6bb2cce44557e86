#pragma once
// The window layout file ZARN.CFG beside the program: the chart windows open
// when the program last closed, so that the next start reopens them. No
// header, no count: a sequence of 92-byte records (the record count is the
// file length / 92, trailing bytes ignored), little-endian:
//
//   0  36  chart number, Windows-1252, zero-terminated (at most 35 characters)
//  36   4  zoom level (0..18, 9 = 1:1)
//  40   8  chart centre x, y (chart pixels)
//  48  44  window placement: length (44), flags, show command, minimised
//          position x y, maximised position x y, normal rectangle l t r b
//
// The placement's normal rectangle is the chart window's rectangle in the MDI
// area, its show command the window's state (SW_SHOWNORMAL, SW_SHOWMINIMIZED,
// SW_SHOWMAXIMIZED).
//
// Result codes: 1 success; -1 out of memory (or a file too large to be a
// layout); -11 the file could not be opened; -12 a file error while reading;
// -13 a file error while writing; -18 a record could not be read whole.
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kWindowLayoutRecordSize = 92;
constexpr size_t kLayoutChartNumberMax = 35;

struct tagLayoutPoint {
  int32_t x = 0, y = 0;
};
struct tagLayoutRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct tagLayoutPlacement {
  int32_t length = 44;
  int32_t flags = 0;
  int32_t showCmd = 0;
  tagLayoutPoint minPosition;
  tagLayoutPoint maxPosition;
  tagLayoutRect normalPosition;
};

struct tagWindowLayoutRecord {
  std::string chartNumber;  // UTF-8 in memory
  int32_t zoom = 9;
  tagLayoutPoint centre;
  tagLayoutPlacement placement;
  // A zoom level the chart framework knows (0..18); another is not applied.
  bool HasUsableZoom() const { return zoom >= 0 && zoom <= 18; }
};

struct tagWindowLayout {
  std::vector<tagWindowLayoutRecord> records;
  int Count() const { return int(records.size()); }
};

// The path of the layout file: <program folder>ZARN.CFG.
std::string GetWindowLayoutPath();

// Empties set, then fills it from the file; no file is success with no
// records. After a result other than 1 the records are not to be used.
int ReadWindowLayout(const char* path, tagWindowLayout& set);
// Saves the records atomically (a number longer than 35 characters is cut);
// an empty set deletes the file (a failure to delete is ignored).
int WriteWindowLayout(const char* path, const tagWindowLayout& set);

// The 92 bytes of one record, and a record from 92 bytes (the number taken up
// to its first zero, at most 35 characters).
std::vector<uint8_t> EncodeWindowLayoutRecord(const tagWindowLayoutRecord& record);
tagWindowLayoutRecord DecodeWindowLayoutRecord(const uint8_t* bytes);

// True when the placement's normal rectangle overlaps the area (MDI client
// coordinates); a window wholly outside it is not placed there.
bool LayoutPlacementVisible(const tagLayoutPlacement& placement, const tagLayoutRect& area);
