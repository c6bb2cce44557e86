#pragma once
// tagTrackStyle: the pen of a track, predictor or symbol outline, kept as a
// 16-byte binary setting (four little-endian 32-bit values in this order).
#include <cstdint>

struct tagTrackStyle {
  int32_t penStyle;
  int32_t width;
  uint32_t colour;  // COLORREF 0x00BBGGRR
  int32_t reserved;
};
