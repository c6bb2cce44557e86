#pragma once
// A running sum (FNV-1a, eight bytes a step) of what a piece of drawing
// depends on or draws: two drawings summed to the same value are taken to be
// the same picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/DC.h"

class CInputSum {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      m_value = (m_value ^ word) * 1099511628211ull;
    }
    for (; size > 0; ++p, --size) m_value = (m_value ^ *p) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Text(std::string_view text) {
    Value(text.size());
    Bytes(text.data(), text.size());
  }
  void Point(CPoint p) {
    Value(p.x);
    Value(p.y);
  }
  void Rect(const CRect& r) {
    Value(r.left);
    Value(r.top);
    Value(r.right);
    Value(r.bottom);
  }
  void Pen(const CPen& pen) {
    Value(pen.style);
    Value(pen.width);
    Value(pen.colour);
  }
  void Font(const CFont& font) {
    Text(font.face);
    Value(font.height);
    Value(font.width);
    Value(font.escapement);
    Value(font.weight);
    Value(font.italic);
    Value(font.underline);
    Value(font.strikeOut);
  }
  uint64_t Get() const { return m_value; }

 private:
  uint64_t m_value = 1469598103934665603ull;
};
