#pragma once
// A running sum (FNV-1a, eight bytes a step) of what a piece of drawing
// depends on or draws: two drawings summed to the same value are taken to be
// the same picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/core/DC.h"

// A value the sum can take by its bytes: one whose bytes are all value (no
// padding, no pointer to what it means, as a std::string or a vector has),
// or a float or double (whose bytes are taken as they are: 0.0 and -0.0 sum
// differently). Anything else is summed field by field, a text with Text.
template <class T>
concept SummableByBytes = std::has_unique_object_representations_v<T> || std::is_same_v<T, float> ||
    std::is_same_v<T, double>;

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
  template <SummableByBytes T>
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
  // Pens and fonts are taken whole: the bindings name every field, so a
  // field added to either does not compile here until it is summed.
  void Pen(const CPen& pen) {
    const auto& [style, width, colour] = pen;
    Value(style);
    Value(width);
    Value(colour);
  }
  void Font(const CFont& font) {
    const auto& [face, height, width, escapement, weight, italic, underline, strikeOut] = font;
    Text(face);
    Value(height);
    Value(width);
    Value(escapement);
    Value(weight);
    Value(italic);
    Value(underline);
    Value(strikeOut);
  }
  uint64_t Get() const { return m_value; }

 private:
  uint64_t m_value = 1469598103934665603ull;
};
