#pragma once
// A drawing context that draws nothing and keeps every primitive, in order,
// with its coordinates and the state it was drawn in (pen, brush, font,
// colours, modes, clip box). Tests of everything that draws use it.
//
// Text is measured with a fixed model so that layouts are predictable:
// line height = |font height| (16 for height 0), ascent = 4/5 of it
// (rounded), average character width = the font's width, or half the line
// height (at least 1) when the width is 0; a text is as wide as its number of
// characters (UTF-8 code points) times that width.
#include <string>
#include <vector>

#include "platform/core/DC.h"

enum class DCOp {
  Line,         // points: from, to
  Polyline,     // points
  Polygon,      // points (fillMode)
  Rectangle,    // rect
  Ellipse,      // rect
  FillRect,     // rect, brush (the brush given, not the selected one)
  SetPixel,     // points[0], colour
  TextOut,      // points[0], text, textAlign
  DrawText,     // rect, text, format
  Image,        // rect (destination), source, image size and format
  ClipRect,     // rect (device coordinates)
  ClipPolygon,  // points (device coordinates), fillMode
  SelectClip,   // rect (device; empty when clipping was removed)
  SaveDC,       // level
  RestoreDC,    // level
};

struct DCRecord {
  DCOp op = DCOp::Line;
  std::vector<CPoint> points;
  CRect rect;
  std::string text;
  unsigned format = 0;
  COLORREF colour = 0;  // SetPixel
  int level = 0;        // SaveDC / RestoreDC
  // State at the time of the primitive.
  CPen pen;
  CBrush brush;
  CFont font;
  COLORREF textColour = 0;
  COLORREF bkColour = 0;
  int bkMode = 0;
  unsigned textAlign = 0;
  int fillMode = 0;
  CPoint viewportOrg;
  CRect clipBox;  // logical
  bool clipped = false;
  // Image
  CRect source;
  int imageWidth = 0;
  int imageHeight = 0;
  CDCImage::Format imageFormat = CDCImage::Argb32;
  const uint8_t* imageBits = nullptr;
};

class RecordingDC : public CDC {
 public:
  explicit RecordingDC(int width = 800, int height = 600, int dpiX = 96, int dpiY = 96,
                       bool printing = false);
  explicit RecordingDC(const Device& device);

  const std::vector<DCRecord>& Records() const { return m_records; }
  void Clear() { m_records.clear(); }
  // Records of one kind, in order.
  std::vector<DCRecord> Of(DCOp op) const;
  int Count(DCOp op) const;
  // Every text drawn (TextOut and DrawText), in order.
  std::vector<std::string> Texts() const;
  // Drawing primitives only (no clip or state events).
  std::vector<DCRecord> Drawing() const;

  // The measuring model, exposed for tests.
  static TEXTMETRIC MetricsOf(const CFont& font);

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
  void OnStateEvent(int kind, int level) override;

 private:
  DCRecord& Add(DCOp op);
  std::vector<DCRecord> m_records;
};

// Lays text out in lines as DrawText does (used by the recording and the Qt
// context): with DT_SINGLELINE one line; otherwise lines break at '\n' (a
// final '\n' adds no empty line) and, with DT_WORDBREAK, between words where
// a line would exceed maxWidth (a single word wider than that stays whole).
// measure gives the width of a piece of text.
template <class Measure>
std::vector<std::string> BreakTextLines(std::string_view text, unsigned format, int maxWidth,
                                        Measure measure) {
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    std::string line;
    for (char c : text)
      if (c != '\n' && c != '\r') line += c;
    lines.push_back(line);
    return lines;
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (!(format & DT_WORDBREAK) || measure(para) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      std::string current;
      std::size_t i = 0;
      while (i < para.size()) {
        std::size_t sp = para.find(' ', i);
        std::size_t end = sp == std::string_view::npos ? para.size() : sp;
        std::string word(para.substr(i, end - i));
        std::string candidate = current.empty() ? word : current + " " + word;
        if (!current.empty() && measure(candidate) > maxWidth) {
          lines.push_back(current);
          current = word;
        } else {
          current = candidate;
        }
        i = end + 1;
      }
      lines.push_back(current);
    }
    // A text ending in '\n' has no empty last line.
    if (nl == std::string_view::npos || nl + 1 == text.size()) break;
    start = nl + 1;
  }
  return lines;
}
