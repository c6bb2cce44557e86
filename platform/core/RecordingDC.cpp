/*
 * Turns drawing calls into a list of records instead of pixels. The drawing overrides call Add,
 * which appends a record stamped with the current state, and then fill in the fields that belong
 * to their primitive; OnStateEvent does the same for clipping, saving and restoring. Queries such
 * as Of, Texts and Drawing copy matching records out in the order they were made. All text
 * measuring rests on MetricsOf, so sizes depend on the font and the characters, not on installed
 * fonts.
 */
#include "platform/core/RecordingDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Counts the bytes that are not of the form 10xxxxxx, which marks a UTF-8 continuation byte: the
// two bytes C3 A9 count as one character.
int CodePoints(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

RecordingDC::RecordingDC(int width, int height, int dpiX, int dpiY, bool printing)
    : CDC(Device{width, height, dpiX, dpiY, 0, 0, printing}) {}

RecordingDC::RecordingDC(const Device& device) : CDC(device) {}

std::vector<DCRecord> RecordingDC::Of(DCOp op) const {
  std::vector<DCRecord> out;
  for (const DCRecord& r : m_records)
    if (r.op == op) out.push_back(r);
  return out;
}

int RecordingDC::Count(DCOp op) const {
  return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                        [op](const DCRecord& r) { return r.op == op; }));
}

std::vector<std::string> RecordingDC::Texts() const {
  std::vector<std::string> out;
  for (const DCRecord& r : m_records)
    if (r.op == DCOp::TextOut || r.op == DCOp::DrawText) out.push_back(r.text);
  return out;
}

// Relies on the order of DCOp: the values before ClipRect are the primitives, so a new primitive
// must be declared above ClipRect to be returned here.
std::vector<DCRecord> RecordingDC::Drawing() const {
  std::vector<DCRecord> out;
  for (const DCRecord& r : m_records)
    if (r.op < DCOp::ClipRect) out.push_back(r);
  return out;
}

TEXTMETRIC RecordingDC::MetricsOf(const CFont& font) {
  TEXTMETRIC tm;
  // Height -13 with width 0 gives a line of 13, an ascent of lround(10.4) = 10, a descent of 3 and
  // a character width of 6.
  tm.tmHeight = font.height == 0 ? 16 : std::abs(font.height);
  tm.tmAscent = static_cast<int>(std::lround(tm.tmHeight * 0.8));
  // Taken as the remainder, not rounded by itself, so that ascent and descent add up to the
  // height.
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmAveCharWidth = font.width > 0 ? font.width : std::max(1, tm.tmHeight / 2);
  tm.tmMaxCharWidth = tm.tmAveCharWidth;
  return tm;
}

// The returned reference points into m_records and holds only until the next Add or Clear, so
// callers fill it in at once.
DCRecord& RecordingDC::Add(DCOp op) {
  const CDCState& s = State();
  DCRecord r;
  r.op = op;
  r.pen = s.pen;
  r.brush = s.brush;
  r.font = s.font;
  r.textColour = s.textColour;
  r.bkColour = s.bkColour;
  r.bkMode = s.bkMode;
  r.textAlign = s.textAlign;
  r.fillMode = s.fillMode;
  r.viewportOrg = s.viewportOrg;
  r.clipped = s.clipped;
  GetClipBox(&r.clipBox);
  m_records.push_back(std::move(r));
  return m_records.back();
}

void RecordingDC::DoLine(CPoint from, CPoint to) { Add(DCOp::Line).points = {from, to}; }

void RecordingDC::DoPolyline(const CPoint* points, int count) {
  Add(DCOp::Polyline).points.assign(points, points + count);
}

void RecordingDC::DoPolygon(const CPoint* points, int count) {
  Add(DCOp::Polygon).points.assign(points, points + count);
}

void RecordingDC::DoRectangle(const CRect& r) { Add(DCOp::Rectangle).rect = r; }
void RecordingDC::DoEllipse(const CRect& r) { Add(DCOp::Ellipse).rect = r; }

void RecordingDC::DoFillRect(const CRect& r, const CBrush& brush) {
  // Add has copied the selected brush; the brush passed in replaces it.
  DCRecord& rec = Add(DCOp::FillRect);
  rec.rect = r;
  rec.brush = brush;
}

void RecordingDC::DoSetPixel(CPoint p, COLORREF colour) {
  DCRecord& rec = Add(DCOp::SetPixel);
  rec.points = {p};
  rec.colour = colour;
}

void RecordingDC::DoTextOut(CPoint p, std::string_view text) {
  DCRecord& rec = Add(DCOp::TextOut);
  rec.points = {p};
  rec.text = std::string(text);
}

int RecordingDC::DoDrawText(std::string_view text, const CRect& rect, unsigned format) {
  DCRecord& rec = Add(DCOp::DrawText);
  rec.rect = rect;
  rec.text = std::string(text);
  rec.format = format;
  return DoCalcTextRect(text, rect, format).Height();
}

CRect RecordingDC::DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const {
  TEXTMETRIC tm = DoTextMetrics();
  auto measure = [&](std::string_view s) { return CodePoints(s) * tm.tmAveCharWidth; };
  // With 8-wide characters, a line height of 16 and DT_WORDBREAK, "ab cd" needs 40; in a rectangle
  // 30 wide it becomes "ab" and "cd", giving a result 16 wide and 32 high.
  std::vector<std::string> lines = BreakTextLines(text, format, rect.Width(), measure);
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, measure(l));
  // Empty text still comes back as one empty line, so its zero height has to be chosen here.
  int h = text.empty() ? 0 : static_cast<int>(lines.size()) * tm.tmHeight;
  return CRect(rect.left, rect.top, rect.left + w, rect.top + h);
}

// Does no line breaking: a '\n' counts as one more character, and empty text still has the full
// line height.
CSize RecordingDC::DoTextExtent(std::string_view text) const {
  TEXTMETRIC tm = DoTextMetrics();
  return CSize(CodePoints(text) * tm.tmAveCharWidth, tm.tmHeight);
}

TEXTMETRIC RecordingDC::DoTextMetrics() const { return MetricsOf(GetFont()); }

void RecordingDC::DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) {
  DCRecord& rec = Add(DCOp::Image);
  rec.rect = dest;
  rec.source = src;
  rec.imageWidth = image.width;
  rec.imageHeight = image.height;
  rec.imageFormat = image.format;
  // Only the pointer is kept, so the pixels can be read through the record only while the caller's
  // buffer lives.
  rec.imageBits = image.bits;
}

// The clip cases read the last entry of the state's clip list, so a clip must already be in that
// list when its event arrives.
void RecordingDC::OnStateEvent(int kind, int level) {
  const CDCState& s = State();
  switch (kind) {
    case EvClipRect: {
      DCRecord& rec = Add(DCOp::ClipRect);
      rec.rect = s.clips.back().rect;
      break;
    }
    case EvClipPolygon: {
      DCRecord& rec = Add(DCOp::ClipPolygon);
      rec.points = s.clips.back().points;
      rec.rect = s.clips.back().rect;
      rec.fillMode = s.clips.back().fillMode;
      break;
    }
    case EvSelectClip: {
      DCRecord& rec = Add(DCOp::SelectClip);
      if (!s.clips.empty()) rec.rect = s.clips.back().rect;
      break;
    }
    case EvSave:
      Add(DCOp::SaveDC).level = level;
      break;
    case EvRestore:
      Add(DCOp::RestoreDC).level = level;
      break;
    default:
      break;
  }
}
