/*
 * Implements the drawing hooks of CDC so that fills and images end up in memory, where a test can
 * read them back. Both hooks move their rectangle by the viewport origin and clip it to the buffer
 * before writing, and image drawing then picks one source pixel for each destination pixel. Pixels
 * start out green, which lets a test tell untouched areas from drawn ones. Lines, shapes and text
 * leave the buffer alone, and the text measuring hooks return empty or unchanged sizes.
 */
#pragma once
// A small software drawing context for the chart tests and the redraw
// benchmark: images (nearest-neighbour stretch, as a colour-on-colour
// stretch does) and filled rectangles land in a 32-bit pixel buffer
// (0xFFRRGGBB) that can be probed; everything else is ignored. Header-only,
// so a benchmark can use it without the test library.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/DC.h"

class RasterDC : public CDC {
 public:
  RasterDC(int width, int height, bool printing = false, int dpi = 96)
      : CDC(MakeDevice(width, height, printing, dpi)),
        m_width(width),
        m_height(height),
        m_pixels(size_t(width) * height, 0xFF00FF00u) {}

  // 0xRRGGBB of a pixel (green where nothing was drawn).
  uint32_t Pixel(int x, int y) const { return m_pixels[size_t(y) * m_width + x] & 0xFFFFFFu; }
  // COLORREF keeps red in its lowest byte, so the channels are reordered: RGB(0x10, 0x20, 0x30) is
  // stored as 0x302010 and comes back as 0x102030.
  static uint32_t Rgb(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  }
  int ImageCalls() const { return m_imageCalls; }
  const std::vector<uint32_t>& Pixels() const { return m_pixels; }

 protected:
  void DoLine(CPoint, CPoint) override {}
  void DoPolyline(const CPoint*, int) override {}
  void DoPolygon(const CPoint*, int) override {}
  void DoRectangle(const CRect&) override {}
  void DoEllipse(const CRect&) override {}
  void DoSetPixel(CPoint, COLORREF) override {}
  void DoTextOut(CPoint, std::string_view) override {}
  int DoDrawText(std::string_view, const CRect&, unsigned) override { return 0; }
  CRect DoCalcTextRect(std::string_view, const CRect& r, unsigned) const override { return r; }
  CSize DoTextExtent(std::string_view) const override { return {}; }
  TEXTMETRIC DoTextMetrics() const override { return {}; }

  void DoFillRect(const CRect& r, const CBrush& brush) override {
    CRect d = Clip(r);
    uint32_t v = 0xFF000000u | Rgb(brush.colour);
    for (int y = d.top; y < d.bottom; ++y) std::fill(&At(d.left, y), &At(d.left, y) + d.Width(), v);
  }

  void DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) override {
    // Counted before the early return, so images that fall wholly outside the buffer are included.
    ++m_imageCalls;
    CRect dd = Clip(dest);
    int dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
    if (dd.IsRectEmpty() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    std::vector<int> xs(size_t(dd.Width()));
    // Source columns are worked out once and reused for every row. They are measured from the
    // unclipped destination, so clipping does not shift the picture: with dest.left 0, a width of
    // 4, 8 source columns and a viewport origin of -1, buffer column 0 reads source column 2. The
    // 64-bit product avoids overflow at large zooms.
    for (int x = dd.left; x < dd.right; ++x)
      xs[size_t(x - dd.left)] =
          src.left + int(int64_t(x - dest.left - GetViewportOrg().x) * sw / dw);
    // Indexes without a palette entry become opaque black.
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
      lut[i] =
          0xFF000000u | (image.colours && i < image.colourCount ? image.colours[i] & 0xFFFFFFu : 0);
    for (int y = dd.top; y < dd.bottom; ++y) {
      int sy = src.top + int(int64_t(y - dest.top - GetViewportOrg().y) * sh / dh);
      // Source positions outside the image leave the destination pixel as it was.
      if (sy < 0 || sy >= image.height) continue;
      const uint8_t* row = image.Row(sy);
      uint32_t* out = &At(dd.left, y);
      for (size_t i = 0; i < xs.size(); ++i) {
        int sx = xs[i];
        if (sx < 0 || sx >= image.width) continue;
        switch (image.format) {
          case CDCImage::Indexed8:
            out[i] = lut[row[sx]];
            break;
          case CDCImage::Mono:
            // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 5.
            out[i] = lut[(row[sx / 8] >> (7 - sx % 8)) & 1];
            break;
          case CDCImage::Bgr24:
            // Bytes are stored blue, green, red.
            out[i] = 0xFF000000u | uint32_t(row[3 * sx + 2]) << 16 |
                     uint32_t(row[3 * sx + 1]) << 8 | row[3 * sx];
            break;
          default:
            out[i] = 0xFF000000u | reinterpret_cast<const uint32_t*>(row)[sx];
            break;
        }
      }
    }
  }

 private:
  // Static because it runs while the base class is being constructed, before any member here
  // exists.
  static Device MakeDevice(int w, int h, bool printing, int dpi) {
    Device d;
    d.width = w;
    d.height = h;
    d.dpiX = d.dpiY = dpi;
    d.printing = printing;
    return d;
  }
  // Turns logical coordinates into buffer coordinates: with origin x at -5, a span of 0 to 10
  // becomes -5 to 5 and is cut to 0 to 5.
  CRect Clip(const CRect& logical) const {
    CRect r = logical;
    r.OffsetRect(GetViewportOrg().x, GetViewportOrg().y);
    CRect out;
    out.IntersectRect(r, CRect(0, 0, m_width, m_height));
    return out;
  }
  // Expects coordinates already limited by Clip.
  uint32_t& At(int x, int y) { return m_pixels[size_t(y) * m_width + x]; }

  int m_width, m_height;
  std::vector<uint32_t> m_pixels;
  int m_imageCalls = 0;
};
