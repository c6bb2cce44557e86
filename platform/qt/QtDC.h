#pragma once
// The drawing context on a QPainter: widgets, QImages and printers.
//
// The painter must be active for the life of the context. Drawing is aliased
// (like the device pixels the program was designed for) except text; images
// are scaled by nearest neighbour. The painter's transform at construction
// is kept as the base; the viewport origin and the clipping of the CDC state
// are applied on top of it.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/DC.h"

class CQtDC : public CDC {
 public:
  // Device facts of the painter's device (size, resolution, printing when
  // it is a QPrinter).
  explicit CQtDC(QPainter* painter);
  CQtDC(QPainter* painter, const Device& device);
  ~CQtDC() override;

  QPainter* Painter() const { return m_painter; }
  static Device DeviceOf(const QPaintDevice* device);

  // Conversions used by the window layer.
  static QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
  static COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
  // A PS_* pen style as Qt's (solid for anything it does not know).
  static Qt::PenStyle ToQtPenStyle(int style);
  // A QImage over the image's pixels (no copy for the top-down formats; the
  // image must outlive the result). Bottom-up images are copied upright.
  static QImage ToQImage(const CDCImage& image);
  // The Qt font of a font record on a device.
  static QFont ToQFont(const CFont& font, const QPaintDevice* device);
  // Lets go the kept texts of the application thread's fonts that were not
  // drawn since the sweep before, with their pictures. Called now and then
  // (the main frame does, once a minute), so that the names of what is no
  // longer shown give their memory back even when no new text comes to
  // make room for.
  static void SweepKeptTexts();

  // A font with the texts measured and laid out in it (kept between paints).
  struct FontCache;

 protected:
  void DoLine(CPoint from, CPoint to) override;
  void DoPolyline(const CPoint* points, int count) override;
  void DoPolygon(const CPoint* points, int count) override;
  void DoRectangle(const CRect& r) override;
  void DoEllipse(const CRect& r) override;
  void DoFillRect(const CRect& r, const CBrush& brush) override;
  void DoSetPixel(CPoint p, COLORREF colour) override;
  void DoTextOut(CPoint p, std::string_view text) override;
  int DoDrawText(std::string_view text, const CRect& rect, unsigned format) override;
  CRect DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const override;
  CSize DoTextExtent(std::string_view text) const override;
  TEXTMETRIC DoTextMetrics() const override;
  void DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) override;
  void OnClipChanged() override;

 private:
  struct TextCache;
  struct TextPicture;
  // Sets transform, pen, brush and background for a shape.
  void PrepareShape();
  void PrepareTransform();
  // Draws a closed polyline of 5 points that outlines a rectangle as its
  // four edges when that gives the same pixels; false when it must be
  // stroked.
  bool DrawFrame(const CPoint* points);
  QBrush MakeBrush(const CBrush& brush) const;
  const QFont& CurrentFont() const;
  // The selected font's metrics and the texts measured and laid out in it.
  FontCache& CurrentFontCache() const;
  int Advance(std::string_view text) const;
  // Draws one line of text with its baseline starting at (x, y) in the
  // painter's present transform, pen and font.
  void DrawLine(int x, int y, std::string_view text);
  // Draws a plain line of text from its pictures (made on first use) when
  // the painter allows it; false when the glyphs must be drawn.
  bool DrawTextPicture(FontCache& cache, TextCache& t, int x, int baseline);
  TextPicture MakeTextPicture(const TextCache& t, QRgb colour, QImage::Format format) const;
  // A premultiplied picture blended onto an opaque colour.
  static QImage BlendOnto(const QImage& picture, QRgb colour);

  // The pen for text in the text colour.
  void SelectTextPen();
  // True when nothing of the box (logical pixels) can show: it lies wholly
  // outside the clip box. Drawing outside the visible area is skipped before
  // any work on it.
  bool IsOutsideClip(const CRect& box) const;
  // The box an unrotated line of text can touch: its advance from x, the
  // font's ascent and descent about the baseline, and a margin.
  CRect TextBox(int x, int baseline, int advance) const;

  // The pixels of the image the painter draws on, where opaque shapes may be
  // written straight into them: a 32-bit image, drawn on without blending
  // modes, opacity or smoothing, under a whole-pixel translation and a
  // clip that is a rectangle.
  struct Pixels {
    uint32_t* bits = nullptr;
    qsizetype stride = 0;  // in pixels
    int dx = 0, dy = 0;    // logical pixel to image pixel
    QRect clip;            // image pixels that may be drawn on
  };
  bool DirectPixels(Pixels* pixels) const;
  // Fills the rectangle (logical pixels) in an opaque colour straight into
  // the pixels; false when Qt must fill it.
  bool FillDirect(const QRect& r, QRgb colour);
  // Draws the line as Qt draws it with a one-pixel aliased pen, straight
  // into the pixels; false when Qt must draw it.
  bool LineDirect(CPoint from, CPoint to);
  // Copies the opaque pixels of an unscaled image whose pixels are opaque or
  // wholly transparent; false when Qt must draw it.
  bool ImageDirect(const CRect& dest, const CDCImage& image, const CRect& src);

  QPainter* m_painter;
  QTransform m_base;
  // The image drawn on and the clip Qt applies besides the drawing
  // context's own (the window's paint region), in image pixels; clip is
  // empty when the image's pixels are not known to be drawn on directly.
  uint32_t* m_imageBits = nullptr;
  qsizetype m_imageStride = 0;
  QRect m_deviceClip;
  // The drawing context's clip in image pixels, when it is a rectangle (or
  // none): m_userClipKnown is false for other shapes.
  bool m_userClipKnown = false;
  // Set while text is drawn under a clip of its own rectangle.
  bool m_textClipped = false;
  // Drawing operations so far, and the last rectangle (image pixels) filled
  // directly in an opaque colour, with the operation that filled it: text
  // drawn next wholly inside it is known to lie on that colour.
  uint64_t m_ops = 0;
  uint64_t m_fillOp = UINT64_MAX;
  QRect m_fillRect;
  QRgb m_fillColour = 0;
  bool m_userClipped = false;
  QRect m_userClip;
  mutable CFont m_fontKey;
  mutable std::shared_ptr<FontCache> m_fontCache;
  // The Qt objects of the last pen, brush, background and text colour, made
  // again only when they change (most primitives reuse the last ones).
  CPen m_penKey;
  QPen m_pen;
  bool m_penValid = false;
  CBrush m_brushKey;
  QBrush m_brush;
  bool m_brushValid = false;
  COLORREF m_bkKey = 0;
  QBrush m_bkBrush;
  bool m_bkValid = false;
  COLORREF m_textKey = 0;
  QPen m_textPen;
  bool m_textPenValid = false;
};

// Keeps a part of an image (area inside from) in kept: when kept already has
// that size and format and shares its pixels with no other image, they are
// written over in place, so a picture kept again and again (each pan) does
// not allocate a window-sized image beside the old one and free that, which
// leaves the freed room to the heap's holes; otherwise a copy.
void KeepImagePart(QImage& kept, const QImage& from, const QRect& area);

// A QImage of 32-bit pixels (RGB32: alpha ignored; ARGB32: alpha kept) as an
// image the drawing context draws. It points into the QImage's pixels, which
// must outlive it and stay unchanged while it is drawn.
inline CDCImage DCImageOf(const QImage& image) {
  CDCImage d;
  d.width = image.width();
  d.height = image.height();
  d.format = image.format() == QImage::Format_RGB32 ? CDCImage::Rgb32 : CDCImage::Argb32;
  d.bits = image.constBits();
  d.stride = int(image.bytesPerLine());
  return d;
}
