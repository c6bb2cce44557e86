/*
 * Holds the drawing state and checks or normalises arguments before handing each primitive to the
 * virtual Do hooks, which do the actual drawing and measuring. Attribute setters swap a value in
 * the state and return the old one, so callers can put it back. Clips are stored in device pixels,
 * while points passed to the hooks stay logical. SaveDC and RestoreDC copy the whole state to and
 * from a stack, clipping included. The image class beside it owns pixel and colour buffers and
 * keeps a description pointing into them.
 */
#include "platform/core/DC.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Images

int CDCImage::BytesPerRow(Format f, int width) {
  switch (f) {
    case Mono:
      // Rounds up to whole bytes: 9 pixels need 2.
      return (width + 7) / 8;
    case Indexed8:
      return width;
    case Bgr24:
      return width * 3;
    case Rgb32:
    case Argb32:
      return width * 4;
  }
  return 0;
}

// Negative sizes become 0, and the pixels start as zero, which is fully transparent in Argb32. A
// Bgr24 row of 3 pixels takes 9 bytes and is padded to 12.
CDCImageData::CDCImageData(int width, int height, CDCImage::Format format) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  m_image.width = width;
  m_image.height = height;
  m_image.format = format;
  // Rows padded to 4 bytes, as device-independent bitmaps are.
  m_image.stride = (CDCImage::BytesPerRow(format, width) + 3) & ~3;
  m_pixels.assign(static_cast<std::size_t>(m_image.stride) * height, 0);
  PointAtOwnData();
}

// The copied description still points into the other object's buffers until PointAtOwnData
// redirects it.
CDCImageData::CDCImageData(const CDCImageData& other)
    : m_image(other.m_image), m_pixels(other.m_pixels), m_colours(other.m_colours) {
  PointAtOwnData();
}

CDCImageData& CDCImageData::operator=(const CDCImageData& other) {
  if (this != &other) {
    m_image = other.m_image;
    m_pixels = other.m_pixels;
    m_colours = other.m_colours;
    PointAtOwnData();
  }
  return *this;
}

// Must run after each change that may move either vector's storage, or the description would keep
// a stale pointer. Empty pixels give null bits, which IsNull reports.
void CDCImageData::PointAtOwnData() {
  m_image.bits = m_pixels.empty() ? nullptr : m_pixels.data();
  m_image.colours = m_colours.empty() ? nullptr : m_colours.data();
}

void CDCImageData::SetColourTable(std::vector<uint32_t> colours) {
  m_colours = std::move(colours);
  PointAtOwnData();
  m_image.colourCount = static_cast<int>(m_colours.size());
}

// A position outside the image is ignored. For Indexed8 and Mono the value is a colour index, cut
// to its low 8 bits or its lowest bit.
void CDCImageData::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
  uint8_t* p = Row(y);
  switch (m_image.format) {
    case CDCImage::Rgb32:
    case CDCImage::Argb32:
      p += x * 4;
      p[0] = argb & 0xFF;
      p[1] = (argb >> 8) & 0xFF;
      p[2] = (argb >> 16) & 0xFF;
      p[3] = (argb >> 24) & 0xFF;
      break;
    case CDCImage::Bgr24:
      p += x * 3;
      p[0] = argb & 0xFF;
      p[1] = (argb >> 8) & 0xFF;
      p[2] = (argb >> 16) & 0xFF;
      break;
    case CDCImage::Indexed8:
      p[x] = argb & 0xFF;
      break;
    case CDCImage::Mono:
      // The leftmost pixel is the highest bit: x = 10 lies in byte 1 under mask 0x80 >> 2 = 0x20.
      // The other seven pixels of the byte are kept.
      if (argb & 1)
        p[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      else
        p[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      break;
  }
}

// Outside the image the result is 0, which a real pixel can also have. Bgr24 stores no alpha, so
// its top byte reads back as 0 whatever was set.
uint32_t CDCImageData::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return 0;
  const uint8_t* p = m_image.Row(y);
  switch (m_image.format) {
    case CDCImage::Rgb32:
    case CDCImage::Argb32:
      p += x * 4;
      return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    case CDCImage::Bgr24:
      p += x * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    case CDCImage::Indexed8:
      return p[x];
    case CDCImage::Mono:
      return (p[x / 8] >> (7 - x % 8)) & 1;
  }
  return 0;
}

void CDCImageData::Fill(uint32_t argbOrIndex) {
  for (int y = 0; y < m_image.height; ++y)
    for (int x = 0; x < m_image.width; ++x) SetPixel(x, y, argbOrIndex);
}

// ---------------------------------------------------------------------------
// Device

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES:
      return m_device.width;
    case VERTRES:
      return m_device.height;
    case LOGPIXELSX:
      return m_device.dpiX;
    case LOGPIXELSY:
      return m_device.dpiY;
    case HORZSIZE:
      // A stated size wins over the computed one; otherwise 960 pixels at 96 dpi give 960 * 25.4 /
      // 96 = 254 mm.
      if (m_device.widthMM > 0) return m_device.widthMM;
      return m_device.dpiX > 0
                 ? static_cast<int>(std::lround(m_device.width * 25.4 / m_device.dpiX))
                 : 0;
    case VERTSIZE:
      if (m_device.heightMM > 0) return m_device.heightMM;
      return m_device.dpiY > 0
                 ? static_cast<int>(std::lround(m_device.height * 25.4 / m_device.dpiY))
                 : 0;
    default:
      return 0;
  }
}

// An inch has 720 tenths of a point, so 120 (12 points) at 96 dpi gives -16. The sign of the
// argument is dropped; the negative result selects character height in CFont.
int CDC::PointSizeToHeight(int tenthsOfPoint) const {
  return -static_cast<int>(
      std::lround(std::abs(tenthsOfPoint) * static_cast<double>(m_device.dpiY) / 720.0));
}

CFont CDC::CreatePointFont(int tenthsOfPoint, std::string face, int weight) const {
  return CFont(std::move(face), PointSizeToHeight(tenthsOfPoint), weight);
}

// ---------------------------------------------------------------------------
// Attributes

CPen CDC::SelectPen(const CPen& pen) { return std::exchange(m_state.pen, pen); }
CBrush CDC::SelectBrush(const CBrush& brush) { return std::exchange(m_state.brush, brush); }
CFont CDC::SelectFont(const CFont& font) { return std::exchange(m_state.font, font); }
// The top byte is masked off, so the state holds a plain 0x00BBGGRR value.
COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_state.textColour, c & 0xFFFFFF); }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_state.bkColour, c & 0xFFFFFF); }

int CDC::SetBkMode(int mode) {
  // An unknown mode changes nothing and returns 0, which is neither of the valid modes.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_state.bkMode, mode);
}

unsigned CDC::SetTextAlign(unsigned align) { return std::exchange(m_state.textAlign, align); }

int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_state.fillMode, mode);
}

CPoint CDC::SetViewportOrg(int x, int y) {
  // Clips already set keep their place on the device, since they were converted when added; only
  // their logical coordinates shift.
  return std::exchange(m_state.viewportOrg, CPoint(x, y));
}

// ---------------------------------------------------------------------------
// Primitives

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

void CDC::LineTo(int x, int y) {
  // The start is kept first because the state moves to the end point before DoLine runs; a hook
  // must use its arguments, not the current position.
  CPoint from = m_state.position;
  m_state.position = CPoint(x, y);
  DoLine(from, m_state.position);
}

void CDC::Polyline(const CPoint* points, int count) {
  if (!points || count < 2) return;
  DoPolyline(points, count);
}

void CDC::Polygon(const CPoint* points, int count) {
  if (!points || count < 2) return;
  DoPolygon(points, count);
}

void CDC::Rectangle(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  // Corners may come in any order; the hook gets left <= right and top <= bottom.
  r.NormalizeRect();
  DoRectangle(r);
}

void CDC::Ellipse(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  DoEllipse(r);
}

void CDC::FillRect(const CRect& r, const CBrush& brush) {
  // Unlike Rectangle, reversed corners are not swapped here: they count as empty and nothing is
  // drawn.
  if (r.IsRectEmpty() || brush.style == BS_NULL) return;
  DoFillRect(r, brush);
}

void CDC::SetPixel(int x, int y, COLORREF colour) { DoSetPixel(CPoint(x, y), colour & 0xFFFFFF); }

void CDC::TextOut(int x, int y, std::string_view text) { DoTextOut(CPoint(x, y), text); }

int CDC::DrawText(std::string_view text, CRect& rect, unsigned format) {
  if (format & DT_CALCRECT) {
    // Measuring overwrites the caller's rectangle and bypasses the drawing hook.
    rect = DoCalcTextRect(text, rect, format);
    return rect.Height();
  }
  return DoDrawText(text, rect, format);
}

CSize CDC::GetTextExtent(std::string_view text) const { return DoTextExtent(text); }
TEXTMETRIC CDC::GetTextMetrics() const { return DoTextMetrics(); }

void CDC::DrawImage(const CRect& dest, const CDCImage& image, const CRect& src) {
  // Only a zero-sized destination is refused; a negative width or height goes on to the hook.
  if (image.IsNull() || dest.Width() == 0 || dest.Height() == 0) return;
  // The source must lie inside the image; a part outside it is cut off
  // together with the matching part of the destination.
  CRect s;
  if (!s.IntersectRect(src, CRect(0, 0, image.width, image.height))) return;
  CRect d = dest;
  if (s != src && src.Width() > 0 && src.Height() > 0) {
    // With a 10 x 10 image, src (-10,0,10,10) and dest (0,0,40,20), s is (0,0,10,10) and fx is 2,
    // so the destination becomes (20,0,40,20) and the scale is kept.
    double fx = static_cast<double>(dest.Width()) / src.Width();
    double fy = static_cast<double>(dest.Height()) / src.Height();
    d = CRect(dest.left + static_cast<int>(std::lround((s.left - src.left) * fx)),
              dest.top + static_cast<int>(std::lround((s.top - src.top) * fy)),
              dest.left + static_cast<int>(std::lround((s.right - src.left) * fx)),
              dest.top + static_cast<int>(std::lround((s.bottom - src.top) * fy)));
  }
  DoDrawImage(d, image, s);
}

// ---------------------------------------------------------------------------
// Clipping

CRect CDC::DeviceRect() const {
  if (m_device.width > 0 && m_device.height > 0)
    return CRect(0, 0, m_device.width, m_device.height);
  // Size unknown: no bound of its own.
  return CRect(-(1 << 28), -(1 << 28), 1 << 28, 1 << 28);
}

int CDC::ClipResult() const {
  CRect box;
  int r = GetClipBox(&box);
  return r;
}

int CDC::GetClipBox(CRect* box) const {
  CRect r = DeviceRect();
  bool polygon = false;
  for (const CDCClip& c : m_state.clips) {
    // A polygon counts only by its bounding box, so the result can be larger than the area really
    // visible.
    if (c.kind == CDCClip::Polygon) polygon = true;
    if (!r.IntersectRect(r, c.rect)) break;
  }
  int result = r.IsRectEmpty() ? NULLREGION : (polygon ? COMPLEXREGION : SIMPLEREGION);
  // Clips are in device pixels, so the origin is subtracted to give logical ones. An empty box
  // stays (0,0,0,0).
  if (!r.IsRectEmpty()) r.OffsetRect(-m_state.viewportOrg.x, -m_state.viewportOrg.y);
  if (box) *box = r;
  return result;
}

int CDC::IntersectClipRect(const CRect& r) {
  CDCClip c;
  c.kind = CDCClip::Rect;
  c.rect = r;
  c.rect.NormalizeRect();
  // Converted with the origin in force now, so that a later SetViewportOrg does not move the clip.
  c.rect.OffsetRect(m_state.viewportOrg.x, m_state.viewportOrg.y);
  m_state.clips.push_back(std::move(c));
  m_state.clipped = true;
  // Both hooks run after the state is updated, so an implementation can read the new clip list
  // from State().
  OnStateEvent(EvClipRect, 0);
  OnClipChanged();
  return ClipResult();
}

int CDC::IntersectClipPolygon(const CPoint* points, int count, int fillMode) {
  CDCClip c;
  c.kind = CDCClip::Polygon;
  c.fillMode = fillMode == WINDING ? WINDING : ALTERNATE;
  if (points && count >= 3) {
    c.points.assign(points, points + count);
    int l = points[0].x, t = points[0].y, rr = l, b = t;
    for (CPoint& p : c.points) {
      // The bounds are taken from the logical points before each is shifted; the rectangle gets
      // the same shift below, and box and points end up in device pixels together.
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      rr = std::max(rr, p.x);
      b = std::max(b, p.y);
      p.x += m_state.viewportOrg.x;
      p.y += m_state.viewportOrg.y;
    }
    c.rect = CRect(l, t, rr, b);
    c.rect.OffsetRect(m_state.viewportOrg.x, m_state.viewportOrg.y);
  }
  // Fewer than three points enclose nothing: an empty rectangle.
  m_state.clips.push_back(std::move(c));
  m_state.clipped = true;
  OnStateEvent(EvClipPolygon, 0);
  OnClipChanged();
  return ClipResult();
}

int CDC::SelectClipRect(const CRect* r) {
  // Earlier clips are dropped rather than intersected, so this can widen the visible area; they
  // come back only through RestoreDC.
  m_state.clips.clear();
  m_state.clipped = false;
  if (r) {
    CDCClip c;
    c.rect = *r;
    c.rect.NormalizeRect();
    c.rect.OffsetRect(m_state.viewportOrg.x, m_state.viewportOrg.y);
    m_state.clips.push_back(std::move(c));
    m_state.clipped = true;
  }
  OnStateEvent(EvSelectClip, 0);
  OnClipChanged();
  return ClipResult();
}

// ---------------------------------------------------------------------------
// Saved states

int CDC::SaveDC() {
  // The current state stays in force; the level returned is the stack depth after the push.
  m_saved.push_back(m_state);
  int level = static_cast<int>(m_saved.size());
  OnStateEvent(EvSave, level);
  return level;
}

bool CDC::RestoreDC(int level) {
  int n = static_cast<int>(m_saved.size());
  // With 3 saved states, -1 becomes level 3 and -3 level 1; 0 and -4 fail the check below and
  // leave everything unchanged.
  if (level < 0) level = n + level + 1;  // -1: the last saved state
  if (level < 1 || level > n) return false;
  // Moving out is fine because the resize discards this slot and those above it: restoring level 2
  // of 3 leaves only level 1, so a level can be restored once.
  m_state = std::move(m_saved[level - 1]);
  m_saved.resize(level - 1);
  OnStateEvent(EvRestore, level);
  // The restored state brings its own clip list, so the implementation must apply it anew.
  OnClipChanged();
  return true;
}
