// Chart overlay drawing helpers: label placement, masked symbols, circles
// and the label font.
#include <gtest/gtest.h>

#include "foundation/ColourPalette.h"
#include "foundation/LabelFont.h"
#include "platform/core/RecordingDC.h"

namespace {

std::vector<DCRecord> Labels(const std::string& text, int mode, int offsetIndex, int* lineHeight) {
  RecordingDC dc;
  DrawChartLabel(&dc, 100, 200, text, RGB(255, 0, 0), mode, 1, FW_BOLD, offsetIndex, 0);
  *lineHeight = RecordingDC::MetricsOf(CFont("Verdana", PointFontHeight(100))).tmHeight;
  // The context is left as it was found.
  EXPECT_EQ(dc.GetFont(), CFont());
  EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  return dc.Of(DCOp::TextOut);
}

}  // namespace

TEST(DrawChartLabel, PlacesLinesByMode) {
  int h = 0;
  auto one = Labels("Wreck", 1, 0, &h);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].points[0], CPoint(100 + 8 + 2, 200 + h / 2));  // centred on the point
  EXPECT_EQ(one[0].textAlign, TA_LEFT | TA_BOTTOM);
  EXPECT_EQ(one[0].font.face, "Verdana");
  EXPECT_EQ(one[0].bkMode, TRANSPARENT);

  auto two = Labels("A\nB", 2, 1, &h);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].points[0], CPoint(100 - 16 - 2, 200));  // first line's bottom on the point
  EXPECT_EQ(two[1].points[0], CPoint(100 - 16 - 2, 200 + h));

  auto three = Labels("A\nB\nC", 3, 0, &h);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2].points[0].y, 200 - 10);  // last baseline off + 2 above
  EXPECT_EQ(three[0].points[0].y, 200 - 10 - 2 * h);
  EXPECT_EQ(three[0].textAlign, TA_CENTER | TA_BASELINE);

  auto blank = Labels("A\n\nC", 4, 9, &h);  // offset index past the table: the last entry
  ASSERT_EQ(blank.size(), 3u);
  EXPECT_EQ(blank[1].text, "");
  EXPECT_EQ(blank[0].points[0].y, 200 + 32 + 2);
  EXPECT_EQ(Labels("ends\n", 5, 0, &h).size(), 1u);
  EXPECT_TRUE(Labels("off", 0, 0, &h).empty());
}

TEST(DrawMaskedSymbol, SizesAndMaskedPixels) {
  EXPECT_EQ(MaskedSymbolRect(100, 100, 0, 32, 32, 16, 16), CRect(92, 92, 108, 108));
  EXPECT_EQ(MaskedSymbolRect(100, 100, 4, 32, 32, 16, 16), CRect(76, 76, 124, 124));
  EXPECT_EQ(MaskedSymbolRect(100, 100, 2, 32, 32, 16, 16), CRect(84, 84, 116, 116));
  // A 2-cell strip of 2 x 2 cells: image row red, mask row black left half.
  CDCImageData strip(4, 4, CDCImage::Argb32);
  strip.Fill(0xFFFF0000u);
  for (int x = 0; x < 4; ++x)
    for (int y = 2; y < 4; ++y) strip.SetPixel(x, y, x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
  RecordingDC dc;
  DrawMaskedSymbol(&dc, 10, 10, 1, strip.Image(), 2, 2, 2, 1, 1, 0, 1);
  const auto images = dc.Of(DCOp::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect, CRect(9, 9, 11, 11));
  EXPECT_EQ(images[0].imageFormat, CDCImage::Argb32);
  const CDCImageData cell = MaskedSymbolCell(strip.Image(), 1, 2, 2, 0, 1);
  ASSERT_EQ(cell.Width(), 2);
  EXPECT_EQ(cell.GetPixel(0, 0), 0xFFFF0000u);  // mask black: the image shows
  EXPECT_EQ(cell.GetPixel(1, 0) >> 24, 0u);     // mask white: transparent
  RecordingDC none;
  DrawMaskedSymbol(&none, 10, 10, 5, strip.Image(), 2, 2, 2, 1, 1, 0, 1);  // cell past the strip
  EXPECT_EQ(none.Count(DCOp::Image), 0);
}

// Kept cells are what MaskedSymbolCell makes at the present palette: made
// again when the palette or a dimmed palette's brightness changes, and after
// the owner clears them for new strip pixels.
TEST(DrawMaskedSymbol, KeptCellsFollowPaletteBrightnessAndNewPixels) {
  CDCImageData strip(4, 4, CDCImage::Argb32);
  strip.Fill(0xFFC86432u);
  for (int x = 0; x < 4; ++x)
    for (int y = 2; y < 4; ++y) strip.SetPixel(x, y, x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
  auto same = [](const CDCImageData& a, const CDCImageData& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  double* factors = GetPaletteBrightnessFactors();
  const double night = factors[2];
  CMaskedSymbolCells cells;
  const uint32_t day = cells.Get(strip.Image(), 1, 2, 2, 0, 1).GetPixel(0, 0);
  EXPECT_EQ(day, 0xFFC86432u);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    if (step == 0) SetColourPalette(2);
    if (step == 1) factors[2] = 0.5;  // brightness edited in place
    if (step == 2) {
      strip.Fill(0xFF102030u);  // new pixels: the owner clears
      for (int x = 0; x < 4; ++x)
        for (int y = 2; y < 4; ++y) strip.SetPixel(x, y, 0xFF000000u);
      cells.Clear();
    }
    EXPECT_TRUE(same(cells.Get(strip.Image(), 1, 2, 2, 0, 1),
                     MaskedSymbolCell(strip.Image(), 1, 2, 2, 0, 1)));
    EXPECT_TRUE(same(cells.Get(strip.Image(), 0, 2, 2, 0, 1),
                     MaskedSymbolCell(strip.Image(), 0, 2, 2, 0, 1)));
  }
  EXPECT_NE(cells.Get(strip.Image(), 1, 2, 2, 0, 1).GetPixel(0, 0), day);
  EXPECT_EQ(cells.Get(strip.Image(), 5, 2, 2, 0, 1).Width(), 0);  // past the strip
  factors[2] = night;
  ResetColourPalette();
}

TEST(DrawCircleSymbol, HollowAndHatchedCircles) {
  RecordingDC dc;
  EXPECT_EQ(DrawCircleSymbol(&dc, 50, 60, 10, 1, 0x0000FF, 4), 1);
  EXPECT_EQ(DrawCircleSymbol(&dc, 50, 60, 5, 2, 0x0000FF, -2), 1);
  const auto e = dc.Of(DCOp::Ellipse);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].rect, CRect(40, 50, 60, 70));
  EXPECT_EQ(e[0].brush.style, BS_HATCHED);
  EXPECT_EQ(e[0].brush.hatch, HS_CROSS);
  EXPECT_EQ(e[0].bkMode, TRANSPARENT);
  EXPECT_EQ(e[1].brush.style, BS_NULL);
  EXPECT_EQ(e[1].pen.width, 2);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(LabelFont, SelectSizedCreatesOnlyOnChange) {
  CLabelFont font;
  EXPECT_EQ(font.GetFont().weight, FW_HEAVY);
  RecordingDC dc;
  auto before = font.SelectSized(&dc, 20, 6);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(*before, CFont());
  EXPECT_EQ(dc.GetFont().height, 20);
  const int created = font.CreateCount();
  font.SelectSized(&dc, 20, 6);
  EXPECT_EQ(font.CreateCount(), created);
  font.SelectSized(&dc, 100, 0);
  EXPECT_EQ(dc.GetFont().height, PointFontHeight(100));
  font.DeleteObject();
  EXPECT_FALSE(font.SelectSized(&dc, 20, 6).has_value());
}
