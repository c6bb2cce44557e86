/*
 * Draws labels, masked symbols and circles on a drawing context. A label is positioned from its
 * line count, then either handed to the current label placer as a box with a drawing callback or
 * drawn at once. A symbol goes from a strip cell to an image with transparency, which is drawn
 * into a rectangle worked out from its hot spot; the cell cache keeps such images until the
 * palette or its brightness changes. CLabelFont keeps one font and returns the font it replaced,
 * for the caller to put back.
 */
#include "foundation/LabelFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ColourPalette.h"
#include "foundation/LabelPlacer.h"
#include "foundation/TextHelpers.h"

int PointFontHeight(int tenthsOfPoint) {
  // MulDiv rounding: tenths x 96 / 720, half away from zero.
  const int n = tenthsOfPoint * 96;
  // Half of 720 is added to the absolute value, so both signs round alike: 80 gives 7680, (7680 +
  // 360) / 720 = 11, result -11.
  return -((std::abs(n) + 360) / 720) * (n < 0 ? -1 : 1);
}

namespace {

CFont LabelFontOf(int sizeIndex, int weight, int angle) {
  const int size = kLabelTextSizes[std::clamp(sizeIndex, 0, 4)];
  // Whole degrees become the tenths of a degree used for escapement: 45 gives 450.
  CFont f("Verdana", PointFontHeight(size), weight, angle * 10);
  return f;
}

}  // namespace

void DrawChartLabel(CDC* dc, int x, int y, const std::string& text, COLORREF colour, int mode,
                    int sizeIndex, int weight, int offsetIndex, int angle, const CRect* symbol) {
  if (!dc || mode <= 0 || mode > 5) return;
  const int x0 = x, y0 = y;  // the point labelled
  // The font is selected first because the line height and the text widths below are measured in
  // it.
  const CFont oldFont = dc->SelectFont(LabelFontOf(sizeIndex, weight, angle));
  const int lineHeight = dc->GetTextMetrics().tmHeight;
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(MapPaletteLabelColour(dc, colour));
  const int n = CountLines(text);
  const int off = kLabelOffsets[std::clamp(offsetIndex, 0, 3)];
  unsigned align = TA_LEFT | TA_BOTTOM;
  // Gives the bottom of the first line that centres the whole block on the point. With a line
  // height of 20, one line gives y + 10, two give y and three give y - 10.
  auto centre = [&] {
    return n % 2 ? y + lineHeight / 2 - (n / 2) * lineHeight : y + (1 - n / 2) * lineHeight;
  };
  switch (mode) {
    case 1:
      x = x + off + 2;
      y = centre();
      break;
    case 2:
      align = TA_RIGHT | TA_BOTTOM;
      x = x - off - 2;
      y = centre();
      break;
    case 3:
      align = TA_CENTER | TA_BASELINE;
      // Raises the first baseline so that the last one ends just above the point: three lines of
      // 20 with offset 8 start at y - 50 and end at y - 10.
      y = y - off - (n - 1) * lineHeight - 2;
      break;
    case 4:
      align = TA_CENTER | TA_TOP;
      y = y + off + 2;
      break;
    default:
      break;
  }
  // A rotated label is drawn directly, as the box handed to the placer is upright.
  if (angle == 0 && CLabelPlacer::Current()) {
    // The lines' box where the label would stand, for the label placer; the
    // lines are drawn from its top left, each centred in it when the label
    // stands above or below its point.
    std::vector<std::string> lines;
    std::string rest = text;
    int width = 0;
    for (int i = 0; i < n; ++i) {
      const size_t lf = rest.find('\n');
      lines.push_back(lf == std::string::npos ? rest : rest.substr(0, lf));
      rest = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
      width = std::max(width, dc->GetTextExtent(lines.back()).cx);
    }
    const int height = n * lineHeight;
    // Turns the aligned position into a top left corner. For bottom alignment y is the foot of the
    // first line; for mode 3 it is the baseline, so the ascent comes off; for mode 4 it is already
    // the top.
    int left = x, top = y - lineHeight;
    if (mode == 2) left = x - width;
    if (mode == 3 || mode == 4) left = x - width / 2;
    if (mode == 3) top = y - dc->GetTextMetrics().tmAscent;
    if (mode == 4) top = y;
    const bool centred = mode == 3 || mode == 4;
    // Font, colour and lines are copied into the callback, so it uses no local of this call and
    // still works if it runs later.
    const CFont font = dc->GetFont();
    const COLORREF textColour = dc->GetTextColor();
    // Built from the saved point, because x and y have already moved to the label.
    CRect object(x0 - off, y0 - off, x0 + off, y0 + off);
    AddLabelObstacle(object, false);
    if (symbol && !symbol->IsRectEmpty())
      object =
          CRect(std::min(object.left, symbol->left), std::min(object.top, symbol->top),
                std::max(object.right, symbol->right), std::max(object.bottom, symbol->bottom));
    PlaceOrDrawLabel(dc, LABEL_PRIORITY_WRECK, object, CRect(left, top, left + width, top + height),
                     [lines, font, textColour, lineHeight, centred](CDC* d, const CRect& box) {
                       const CFont oldFont = d->SelectFont(font);
                       const int oldBk = d->SetBkMode(TRANSPARENT);
                       const COLORREF oldColour = d->SetTextColor(textColour);
                       const unsigned oldAlign = d->SetTextAlign(TA_LEFT | TA_TOP);
                       int lineTop = box.top;
                       for (const std::string& line : lines) {
                         const int w = d->GetTextExtent(line).cx;
                         d->TextOut(centred ? box.left + (box.Width() - w) / 2 : box.left, lineTop,
                                    line);
                         lineTop += lineHeight;
                       }
                       d->SetTextAlign(oldAlign);
                       d->SetTextColor(oldColour);
                       d->SetBkMode(oldBk);
                       d->SelectFont(oldFont);
                     });
    // The alignment is missing here because this path changes it only inside the callback, which
    // restores it.
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectFont(oldFont);
    return;
  }
  const unsigned oldAlign = dc->SetTextAlign(align);
  if (n == 1) {
    dc->TextOut(x, y, text);
  } else {
    std::string rest = text;
    for (int i = 0; i < n; ++i) {
      const size_t lf = rest.find('\n');
      const std::string line = lf == std::string::npos ? rest : rest.substr(0, lf);
      rest = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
      dc->TextOut(x, y, line);
      y += lineHeight;
    }
  }
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldBk);
  dc->SetTextColor(oldColour);
  dc->SelectFont(oldFont);
}

// The hot spot's offset is scaled along with the cell, so it stays on (x, y). A 32-pixel cell with
// its hot spot at 16, drawn at 100, spans 92 to 108 in mode 0 and 76 to 124 in mode 4.
CRect MaskedSymbolRect(int x, int y, int mode, int w, int h, int a, int b) {
  switch (mode) {
    case 0:
      return CRect(x - a + a / 2, y - b + b / 2, x - a + a / 2 + (w - w / 2),
                   y - b + b / 2 + (h - h / 2));
    case 1:
      return CRect(x - a + a / 4, y - b + b / 4, x - a + a / 4 + (w - w / 4),
                   y - b + b / 4 + (h - h / 4));
    case 3:
      return CRect(x - a - a / 4, y - b - b / 4, x - a - a / 4 + (w + w / 4),
                   y - b - b / 4 + (h + h / 4));
    case 4:
      return CRect(x - a - a / 2, y - b - b / 2, x - a - a / 2 + (w + w / 2),
                   y - b - b / 2 + (h + h / 2));
    default:
      return CRect(x - a, y - b, x - a + w, y - b + h);
  }
}

CDCImageData MaskedSymbolCell(const CDCImage& strip, int cell, int w, int h, int imageRow,
                              int maskRow) {
  if (strip.IsNull() || w <= 0 || h <= 0 || cell < 0 || imageRow < 0 || maskRow < 0)
    return CDCImageData();
  const int sx = cell * w;
  // The pixel reads below have no bounds checks and rely on this one. In a strip 128 wide with
  // cells of 32, cell 3 fits and cell 4 is refused.
  if (sx + w > strip.width || (imageRow + 1) * h > strip.height || (maskRow + 1) * h > strip.height)
    return CDCImageData();
  // The cell as an image with transparency: the image where the mask is
  // black, transparent where it is white. The strip holds its own colours:
  // the mask is read as it stands, whatever the palette, and the image's
  // colours are taken through the current palette, so a symbol dims at
  // twilight and night and its background never turns opaque.
  CDCImageData cellImage(w, h, CDCImage::Argb32);
  // Reads a strip pixel as opaque ARGB whatever the format. An index without a table entry gives
  // black, or white for a set mono bit. Alpha stored in the strip is overridden, since the mask
  // alone decides transparency.
  auto pixel = [&](int px, int py) -> uint32_t {
    const uint8_t* row = strip.Row(py);
    switch (strip.format) {
      case CDCImage::Mono: {
        // The leftmost pixel is the highest bit: px 10 reads byte 1 with a shift of 5.
        const int bit = (row[px / 8] >> (7 - px % 8)) & 1;
        return strip.colours && bit < strip.colourCount ? strip.colours[bit]
                                                        : (bit ? 0xFFFFFFFFu : 0xFF000000u);
      }
      case CDCImage::Indexed8:
        return strip.colours && row[px] < strip.colourCount ? strip.colours[row[px]] : 0xFF000000u;
      case CDCImage::Bgr24:
        return 0xFF000000u | (uint32_t(row[3 * px + 2]) << 16) | (uint32_t(row[3 * px + 1]) << 8) |
               row[3 * px];
      default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * px, 4);
        return v | 0xFF000000u;
      }
    }
  };
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const uint32_t m = pixel(sx + px, maskRow * h + py);
      // The mean of the channels decides: pure red gives 85 and keeps the image, yellow gives 170
      // and is transparent.
      const int grey = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
      if (grey >= 128) {
        cellImage.SetPixel(px, py, 0u);
        continue;
      }
      const uint32_t argb = pixel(sx + px, imageRow * h + py);
      // COLORREF holds red in the low byte and ARGB holds blue there, so the channels are split
      // and repacked around the mapping.
      const COLORREF mapped =
          MapPaletteColour(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
      cellImage.SetPixel(px, py,
                         0xFF000000u | (uint32_t(GetRValue(mapped)) << 16) |
                             (uint32_t(GetGValue(mapped)) << 8) | GetBValue(mapped));
    }
  return cellImage;
}

const CDCImageData& CMaskedSymbolCells::Get(const CDCImage& strip, int cell, int w, int h,
                                            int imageRow, int maskRow) {
  // The cells' colours went through MapPaletteColour: made again when its
  // mapping changes (the palette, or the brightness factor of a dimmed one).
  const int palette = GetColourPalette();
  // Only palettes 1 and 2 read the factor table; the others count as 1.0, which also keeps the
  // index in range.
  const double factor = palette > 0 && palette < 3 ? GetPaletteBrightnessFactors()[palette] : 1.0;
  if (palette != m_palette || factor != m_factor) {
    m_cells.clear();
    m_palette = palette;
    m_factor = factor;
  }
  // The strip is not part of the key, so one cache object must serve a single strip.
  const Key key{cell, w, h, imageRow, maskRow};
  auto it = m_cells.find(key);
  // Empty images are stored too, so a cell outside the strip is not tried again until the cache is
  // cleared.
  if (it == m_cells.end())
    it = m_cells.emplace(key, MaskedSymbolCell(strip, cell, w, h, imageRow, maskRow)).first;
  return it->second;
}

void DrawMaskedSymbol(CDC* dc, int x, int y, int cell, const CDCImage& strip, int sizeMode, int w,
                      int h, int hotX, int hotY, int imageRow, int maskRow) {
  if (!dc) return;
  const CDCImageData cellImage = MaskedSymbolCell(strip, cell, w, h, imageRow, maskRow);
  if (cellImage.Width() == 0) return;
  dc->DrawImage(MaskedSymbolRect(x, y, sizeMode, w, h, hotX, hotY), cellImage.Image(),
                CRect(0, 0, w, h));
}

int DrawCircleSymbol(CDC* dc, int x, int y, int r, int penWidth, COLORREF colour, int brushStyle) {
  if (!dc) return -10;
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  CBrush brush;
  // Without a new brush the circle is filled with the one already selected, and there is none to
  // put back.
  const bool haveBrush = CreatePaletteBrush(&brush, colour, brushStyle) == 1;
  const CBrush oldBrush = haveBrush ? dc->SelectBrush(brush) : dc->GetBrush();
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, penWidth, MapColourByStoredPalette(colour)));
  dc->Ellipse(x - r, y - r, x + r, y + r);
  dc->SelectPen(oldPen);
  if (haveBrush) dc->SelectBrush(oldBrush);
  dc->SetBkMode(oldBk);
  return 1;
}

CLabelFont::CLabelFont() : m_font("Verdana", PointFontHeight(80), FW_HEAVY, 0) {}

std::optional<CFont> CLabelFont::SelectSized(CDC* dc, int height, int width) {
  // After DeleteObject this returns nothing and leaves the context alone.
  if (!m_valid || !dc) return std::nullopt;
  // With a width, repeating the same size leaves the creation count as it is; with width 0 each
  // call adds to it.
  if (width != 0) {
    if (m_font.height != height || m_font.width != width) {
      m_font.height = height;
      m_font.width = width;
      ++m_creates;
    }
  } else {
    m_font.height = PointFontHeight(height);
    // The zero makes a later call with a width differ from the stored size, so that call sets the
    // font again.
    m_font.width = 0;
    ++m_creates;
  }
  return dc->SelectFont(m_font);
}
