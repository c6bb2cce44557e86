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

  // The pen for text in the text colour.
  void SelectTextPen();
  // True when nothing of the box (logical pixels) can show: it lies wholly
  // outside the clip box. Drawing outside the visible area is skipped before
  // any work on it.
  bool IsOutsideClip(const CRect& box) const;
  // The box an unrotated line of text can touch: its advance from x, the
  // font's ascent and descent about the baseline, and a margin.
  CRect TextBox(int x, int baseline, int advance) const;

  QPainter* m_painter;
  QTransform m_base;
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
