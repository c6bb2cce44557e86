#include "foundation/InputSum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

template <class T>
concept Sums = requires(CInputSum sum, const T& v) {
  sum.Value(v);
};

struct Packed {
  int32_t a;
  int32_t b;
};
struct Padded {
  char c;
  int32_t i;  // three bytes of padding before it
};
struct WithDouble {
  double d;
};
enum class Kind : uint8_t { A, B };

// Taken by bytes: values whose bytes are all value, and the two floating types.
static_assert(Sums<int> && Sums<unsigned> && Sums<bool> && Sums<uint64_t> && Sums<size_t>);
static_assert(Sums<double> && Sums<float>);
static_assert(Sums<Kind> && Sums<Packed> && Sums<const void*>);
// Refused: a text or vector (their bytes are a pointer and sizes), padding,
// a struct holding a double (summed field by field), long double (padding).
static_assert(!Sums<std::string> && !Sums<std::vector<int>>);
static_assert(!Sums<Padded> && !Sums<WithDouble> && !Sums<long double>);
static_assert(!Sums<CFont> && !Sums<CBrush>);

TEST(InputSum, TextsSumByContentNotByWhereTheyAreKept) {
  const std::string a = "Wolf Rock", b = std::string("Wolf ") + "Rock";
  CInputSum x, y;
  x.Text(a);
  y.Text(b);
  EXPECT_EQ(x.Get(), y.Get());
  // The length is summed: "ab" then "c" is not "a" then "bc".
  CInputSum p, q;
  p.Text("ab");
  p.Text("c");
  q.Text("a");
  q.Text("bc");
  EXPECT_NE(p.Get(), q.Get());
}

TEST(InputSum, EveryFieldOfPenAndFontCounts) {
  const CFont base("DejaVu Sans", -12);
  const auto fontSum = [](const CFont& f) {
    CInputSum s;
    s.Font(f);
    return s.Get();
  };
  CFont changed[8] = {base, base, base, base, base, base, base, base};
  changed[0].face = "Liberation Sans";
  changed[1].height = -13;
  changed[2].width = 5;
  changed[3].escapement = 900;
  changed[4].weight = FW_BOLD;
  changed[5].italic = true;
  changed[6].underline = true;
  changed[7].strikeOut = true;
  for (int i = 0; i < 8; ++i) EXPECT_NE(fontSum(changed[i]), fontSum(base)) << "field " << i;

  const auto penSum = [](const CPen& p) {
    CInputSum s;
    s.Pen(p);
    return s.Get();
  };
  const CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
  for (const CPen& other : {CPen(PS_DASH, 2, RGB(1, 2, 3)), CPen(PS_SOLID, 3, RGB(1, 2, 3)),
                            CPen(PS_SOLID, 2, RGB(1, 2, 4))})
    EXPECT_NE(penSum(other), penSum(pen));
  EXPECT_EQ(penSum(CPen(PS_SOLID, 2, RGB(1, 2, 3))), penSum(pen));
}

}  // namespace
