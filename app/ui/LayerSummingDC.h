#pragma once
// The context a chart view sums up its layers in (ZARNViewLayers.cpp): every
// primitive with the whole state it is drawn in (pens, brushes, fonts,
// colours, clipping, the pixels of the images drawn, and every label handed
// to the placer), and the box of the pixels it would touch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "foundation/InputSum.h"
#include "foundation/LabelPlacer.h"
#include "platform/core/DC.h"

// Draws nothing: sums up every primitive with the state it would be drawn
// in, and the box of the device's pixels it would touch. Text is measured by
// the context the layers are drawn into, so that they lay themselves out as
// they will be drawn.
class CLayerSummingDC : public CDC {
 public:
  explicit CLayerSummingDC(CDC& measure) : CDC(DeviceOf(measure)), m_measure(measure) {
    const CDCState& st = measure.State();
    SelectPen(st.pen);
    SelectBrush(st.brush);
    SelectFont(st.font);
    SetTextColor(st.textColour);
    SetBkColor(st.bkColour);
    SetBkMode(st.bkMode);
    SetTextAlign(st.textAlign);
    SetPolyFillMode(st.fillMode);
    SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
    MoveTo(st.position);
    for (const CDCClip& clip : st.clips) {
      if (clip.kind == CDCClip::Rect) {
        SetViewportOrg(0, 0);
        IntersectClipRect(clip.rect);
        SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
      } else {
        SetViewportOrg(0, 0);
        IntersectClipPolygon(clip.points.data(), int(clip.points.size()), clip.fillMode);
        SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
      }
    }
    m_count = 0;
  }

  uint64_t Sum() const { return m_sum.Get(); }
  // Primitives drawn (clipping and saved states not counted).
  int Count() const { return m_count; }
  // The device pixels the primitives touch (with a margin for pens and
  // smoothing); empty when none.
  const CRect& Bounds() const { return m_bounds; }
  // The same pixels in parts: a line by pieces of its length within the
  // device, anything else by its box. A long thin line touches a small
  // share of its box.
  const std::vector<CRect>& Parts() const { return m_parts; }
  // The sum so far, then a new sum and no bounds (one thing summed after
  // another in the same state).
  uint64_t Take() {
    const uint64_t value = m_sum.Get();
    m_sum = CInputSum();
    m_bounds = CRect();
    m_parts.clear();
    return value;
  }
  // Adds to the sum what a placer was handed: the symbols' boxes and each
  // label's places and text, drawn here at its preferred place.
  void SumHanded(const CLabelPlacer::Handed& handed) {
    const CRect bounds = m_bounds;
    const size_t parts = m_parts.size();
    m_sum.Value(handed.symbols.size());
    for (const CLabelPlacer::Symbol& s : handed.symbols) {
      m_sum.Rect(s.box);
      m_sum.Value(s.keepClear);
      m_sum.Value(s.importance);
    }
    m_sum.Value(handed.labels.size());
    for (const CLabelPlacer::Label& label : handed.labels) {
      m_sum.Value(label.priority);
      m_sum.Rect(label.object);
      m_sum.Rect(label.preferred);
      m_sum.Text(label.text);
      m_sum.Value(label.margin);
      m_sum.Value(label.leader);
      const int level = SaveDC();
      if (label.draw) label.draw(this, label.preferred);
      RestoreDC(level);
    }
    m_sum.Value(handed.shades.size());
    for (const CLabelPlacer::Shade& s : handed.shades) {
      m_sum.Point(s.centre);
      m_sum.Value(s.radius);
    }
    // A label's pixels are the placer's to find.
    m_bounds = bounds;
    m_parts.resize(parts);
  }

 protected:
  void DoLine(CPoint from, CPoint to) override {
    Begin(1);
    m_sum.Point(from);
    m_sum.Point(to);
    const CPoint both[2] = {from, to};
    PointsBounds(both, 2, false);
    LineParts(from, to);
  }
  void DoPolyline(const CPoint* points, int count) override {
    Begin(2);
    Points(points, count);
    PointsBounds(points, count, false);
    for (int i = 1; i < count; ++i) LineParts(points[i - 1], points[i]);
    if (count == 1) PointsBounds(points, 1);
  }
  void DoPolygon(const CPoint* points, int count) override {
    Begin(3);
    Points(points, count);
    PointsBounds(points, count);
  }
  void DoRectangle(const CRect& r) override {
    Begin(4);
    m_sum.Rect(r);
    ShapeBounds(r);
  }
  void DoEllipse(const CRect& r) override {
    Begin(5);
    m_sum.Rect(r);
    ShapeBounds(r);
  }
  void DoFillRect(const CRect& r, const CBrush& brush) override {
    Begin(6);
    m_sum.Rect(r);
    Brush(brush);
    AddBounds(r, 1);
  }
  void DoSetPixel(CPoint p, COLORREF colour) override {
    Begin(7);
    m_sum.Point(p);
    m_sum.Value(colour);
    AddBounds(CRect(p.x, p.y, p.x + 1, p.y + 1), 1);
  }
  void DoTextOut(CPoint p, std::string_view text) override {
    Begin(8);
    m_sum.Point(p);
    m_sum.Text(text);
    // Wherever the alignment puts it, the text lies within its extent of p.
    const CSize size = Measuring().GetTextExtent(text);
    const int reach = TextReach(size);
    AddBounds(CRect(p.x - reach, p.y - reach, p.x + reach, p.y + reach), 2);
  }
  int DoDrawText(std::string_view text, const CRect& rect, unsigned format) override {
    Begin(9);
    m_sum.Rect(rect);
    m_sum.Value(format);
    m_sum.Text(text);
    CRect measured = rect;
    const int height = Measuring().DrawText(text, measured, format | DT_CALCRECT);
    // Unclipped text may stand out of its box on any side by its own size.
    const int reach = TextReach(CSize(measured.Width(), std::max(height, measured.Height())));
    CRect box = rect;
    box.InflateRect(reach, reach);
    AddBounds(box, 2);
    return height;
  }
  CRect DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const override {
    CRect measured = rect;
    Measuring().DrawText(text, measured, format | DT_CALCRECT);
    return measured;
  }
  CSize DoTextExtent(std::string_view text) const override {
    return Measuring().GetTextExtent(text);
  }
  TEXTMETRIC DoTextMetrics() const override { return Measuring().GetTextMetrics(); }
  void DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) override {
    Begin(10);
    m_sum.Rect(dest);
    m_sum.Rect(src);
    Image(image);
    AddBounds(dest, 1);
  }
  void OnStateEvent(int kind, int level) override {
    m_sum.Value(kind);
    m_sum.Value(level);
    Clips();
  }

 private:
  static Device DeviceOf(CDC& dc) {
    Device device;
    device.width = dc.GetDeviceCaps(HORZRES);
    device.height = dc.GetDeviceCaps(VERTRES);
    device.dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    device.dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    device.widthMM = dc.GetDeviceCaps(HORZSIZE);
    device.heightMM = dc.GetDeviceCaps(VERTSIZE);
    device.printing = dc.IsPrinting();
    return device;
  }
  // The measuring context with this one's font.
  CDC& Measuring() const {
    if (!(m_measure.GetFont() == GetFont())) m_measure.SelectFont(GetFont());
    return m_measure;
  }
  // A primitive with the whole state it is drawn in. The binding names every
  // field of the state, so a field added to CDCState does not compile here
  // until it is summed (or said here why it need not be).
  void Begin(int op) {
    ++m_count;
    m_sum.Value(op);
    const auto& [pen, brush, font, textColour, bkColour, bkMode, textAlign, fillMode, position,
                 viewportOrg, clipped, clips] = State();
    m_sum.Pen(pen);
    Brush(brush);
    m_sum.Font(font);
    m_sum.Value(textColour);
    m_sum.Value(bkColour);
    m_sum.Value(bkMode);
    m_sum.Value(textAlign);
    m_sum.Value(fillMode);
    m_sum.Point(viewportOrg);
    // The current position reaches the picture only through the ends of the
    // lines drawn, which their primitives sum; the clipping is summed at each
    // change of it (OnStateEvent).
    static_cast<void>(position);
    static_cast<void>(clipped);
    static_cast<void>(clips);
  }
  void Clips() {
    const CDCState& st = State();
    m_sum.Value(st.clipped);
    m_sum.Value(st.clips.size());
    for (const CDCClip& clip : st.clips) {
      const auto& [kind, rect, points, clipFillMode] = clip;
      m_sum.Value(int(kind));
      m_sum.Rect(rect);
      m_sum.Value(clipFillMode);
      Points(points.data(), int(points.size()));
    }
  }
  void Points(const CPoint* points, int count) {
    m_sum.Value(count);
    if (count > 0) m_sum.Bytes(points, sizeof(CPoint) * size_t(count));
  }
  void Brush(const CBrush& brush) {
    const auto& [style, hatch, colour, pattern] = brush;
    m_sum.Value(style);
    m_sum.Value(hatch);
    m_sum.Value(colour);
    if (pattern) Image(*pattern);
  }
  // An image by its pixels and colours, not by where they are kept.
  void Image(const CDCImage& image) {
    m_sum.Value(image.width);
    m_sum.Value(image.height);
    m_sum.Value(int(image.format));
    m_sum.Value(image.bottomUp);
    m_sum.Value(image.transparentIndex);
    m_sum.Value(image.colourCount);
    if (image.IsNull()) return;
    const size_t row = size_t(CDCImage::BytesPerRow(image.format, image.width));
    for (int y = 0; y < image.height; ++y) m_sum.Bytes(image.Row(y), row);
    if (image.colours && image.colourCount > 0)
      m_sum.Bytes(image.colours, sizeof(uint32_t) * size_t(image.colourCount));
  }
  // How far a text of that size can reach from where it is put (turned text
  // reaches round).
  int TextReach(CSize size) const {
    const int w = std::abs(size.cx), h = std::abs(size.cy);
    return GetFont().escapement != 0 ? w + h : std::max(w, h);
  }
  // Adds a logical box grown by margin pixels, in device pixels (and as a
  // part of them when part).
  void AddBounds(CRect box, int margin, bool part = true) {
    box.NormalizeRect();
    box.OffsetRect(State().viewportOrg.x, State().viewportOrg.y);
    box.InflateRect(margin, margin);
    if (part) m_parts.push_back(box);
    if (m_bounds.IsRectEmpty())
      m_bounds = box;
    else
      m_bounds = CRect(std::min(m_bounds.left, box.left), std::min(m_bounds.top, box.top),
                       std::max(m_bounds.right, box.right), std::max(m_bounds.bottom, box.bottom));
  }
  int PenMargin() const { return std::max(1, State().pen.width) / 2 + 3; }
  void PointsBounds(const CPoint* points, int count, bool part = true) {
    if (count <= 0) return;
    CRect box(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
    for (int i = 1; i < count; ++i) {
      box.left = std::min(box.left, points[i].x);
      box.top = std::min(box.top, points[i].y);
      box.right = std::max(box.right, points[i].x + 1);
      box.bottom = std::max(box.bottom, points[i].y + 1);
    }
    AddBounds(box, PenMargin(), part);
  }
  // The parts of a line from a to b (logical): its length within the device
  // (grown by the pen's margin) in pieces of at most kLinePiece pixels along
  // it, each the box of its piece grown by the margin.
  void LineParts(CPoint a, CPoint b) {
    constexpr double kLinePiece = 32.0;
    const CPoint org = State().viewportOrg;
    const int margin = PenMargin();
    double x0 = a.x + org.x, y0 = a.y + org.y, x1 = b.x + org.x, y1 = b.y + org.y;
    // Clipped to the device grown by the margin (Liang-Barsky).
    const double lo[2] = {-margin - 1.0, -margin - 1.0};
    const double hi[2] = {double(GetDevice().width + margin + 1),
                          double(GetDevice().height + margin + 1)};
    double t0 = 0, t1 = 1;
    const double d[2] = {x1 - x0, y1 - y0}, p0[2] = {x0, y0};
    for (int k = 0; k < 2; ++k) {
      for (const double edge : {lo[k], hi[k]}) {
        const double q = edge - p0[k];
        if (d[k] == 0) {
          if ((edge == lo[k] && q > 0) || (edge == hi[k] && q < 0)) return;
          continue;
        }
        const double t = q / d[k];
        const bool entering = (edge == lo[k]) == (d[k] > 0);
        if (entering)
          t0 = std::max(t0, t);
        else
          t1 = std::min(t1, t);
      }
    }
    if (t0 > t1) return;
    const double length = std::max(std::abs(d[0]), std::abs(d[1])) * (t1 - t0);
    const int pieces = std::max(1, int(std::ceil(length / kLinePiece)));
    for (int i = 0; i < pieces; ++i) {
      const double s0 = t0 + (t1 - t0) * i / pieces, s1 = t0 + (t1 - t0) * (i + 1) / pieces;
      const double ax = x0 + d[0] * s0, ay = y0 + d[1] * s0, bx = x0 + d[0] * s1,
                   by = y0 + d[1] * s1;
      CRect box(int(std::floor(std::min(ax, bx))), int(std::floor(std::min(ay, by))),
                int(std::ceil(std::max(ax, bx))) + 1, int(std::ceil(std::max(ay, by))) + 1);
      box.InflateRect(margin, margin);
      m_parts.push_back(box);
    }
  }
  void ShapeBounds(const CRect& r) { AddBounds(r, PenMargin()); }

  CDC& m_measure;
  CInputSum m_sum;
  CRect m_bounds;
  std::vector<CRect> m_parts;
  int m_count = 0;
};
