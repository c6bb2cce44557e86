#pragma once
// The drawing context every chart object, view and printout draws through.
//
// CDC keeps the drawing state itself (selected pen, brush and font, text and
// background colours, background mode, text alignment, polygon fill mode,
// current position, viewport origin, clipping and the saved-state stack) and
// hands each primitive, with that state, to an implementation:
//   - platform/qt: QtDC on a QPainter (widget, QImage, printer);
//   - RecordingDC: keeps every primitive in order for tests.
//
// Coordinates are logical pixels (int). Device pixel = logical + viewport
// origin. Rectangles follow the usual convention: left/top inside,
// right/bottom outside. Colours are COLORREF 0x00BBGGRR.
//
// Only what the program draws is here: no raster operations beyond copying
// and transparent images (rubber bands and trackers are overlays repainted
// on each move), no palettes (palette colours are mapped in software).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Colour.h"
#include "platform/core/ShowCodes.h"

// ---------------------------------------------------------------------------
// Colours and geometry

struct CPoint {
  int x = 0;
  int y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int px, int py) : x(px), y(py) {}
  friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;
  constexpr CSize() = default;
  constexpr CSize(int w, int h) : cx(w), cy(h) {}
  friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Empty when it has no area (width or height not above 0).
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(CPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Intersection of a and b; an empty intersection gives (0,0,0,0) and false.
  constexpr bool IntersectRect(const CRect& a, const CRect& b) {
    CRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.IsRectEmpty()) r = CRect{};
    *this = r;
    return !r.IsRectEmpty();
  }
  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

// Where a window sits: its normal rectangle and how it is shown. Stored as
// it is in the window layout records (length 44, then the fields in order,
// each 32-bit); the window layer fills and applies it.
constexpr unsigned WPF_RESTORETOMAXIMIZED = 0x2;

struct WINDOWPLACEMENT {
  uint32_t length = 44;
  uint32_t flags = 0;
  uint32_t showCmd = SW_SHOWNORMAL;
  CPoint ptMinPosition{-1, -1};
  CPoint ptMaxPosition{-1, -1};
  CRect rcNormalPosition;
  friend bool operator==(const WINDOWPLACEMENT&, const WINDOWPLACEMENT&) = default;
};

// ---------------------------------------------------------------------------
// Drawing objects (value records selected into a CDC)

// Pen styles (numbers as stored in settings records).
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;

// Brush styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;

// Hatch styles (0..5 as stored in boundary records).
constexpr int HS_HORIZONTAL = 0;  // -----
constexpr int HS_VERTICAL = 1;    // |||||
constexpr int HS_FDIAGONAL = 2;   // \\\\\ (top-left to bottom-right)
constexpr int HS_BDIAGONAL = 3;   // ///// (bottom-left to top-right)
constexpr int HS_CROSS = 4;       // +++++
constexpr int HS_DIAGCROSS = 5;   // xxxxx

struct CPen {
  int style = PS_SOLID;
  int width = 1;  // pixels; 0 draws one pixel wide like 1
  COLORREF colour = 0;
  CPen() = default;
  CPen(int penStyle, int penWidth, COLORREF penColour)
      : style(penStyle), width(penWidth), colour(penColour) {}
  static CPen Null() { return CPen(PS_NULL, 0, 0); }
  friend bool operator==(const CPen&, const CPen&) = default;
};

struct CDCImage;

struct CBrush {
  int style = BS_SOLID;
  int hatch = HS_HORIZONTAL;  // BS_HATCHED only
  COLORREF colour = RGB(255, 255, 255);
  // BS_PATTERN only: the image tiled as fill (its own colours are used).
  std::shared_ptr<const CDCImage> pattern;
  CBrush() = default;
  explicit CBrush(COLORREF solid) : style(BS_SOLID), colour(solid) {}
  CBrush(int hatchStyle, COLORREF c) : style(BS_HATCHED), hatch(hatchStyle), colour(c) {}
  static CBrush Null() {
    CBrush b;
    b.style = BS_NULL;
    return b;
  }
  static CBrush Pattern(std::shared_ptr<const CDCImage> image) {
    CBrush b;
    b.style = BS_PATTERN;
    b.pattern = std::move(image);
    return b;
  }
  friend bool operator==(const CBrush&, const CBrush&) = default;
};

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

struct CFont {
  std::string face = "DejaVu Sans";
  // Height in logical pixels. Negative: the character height (em size);
  // positive: the cell height (ascent + descent); 0: a default size.
  int height = 0;
  int width = 0;       // average character width in pixels; 0 keeps the natural width
  int escapement = 0;  // angle of the text line, tenths of a degree counter-clockwise
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  CFont() = default;
  CFont(std::string faceName, int fontHeight, int fontWeight = FW_NORMAL, int angle = 0)
      : face(std::move(faceName)), height(fontHeight), escapement(angle), weight(fontWeight) {}
  friend bool operator==(const CFont&, const CFont&) = default;
};

// Text metrics of the selected font, in logical pixels.
struct TEXTMETRIC {
  int tmHeight = 0;  // ascent + descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmExternalLeading = 0;
};

// ---------------------------------------------------------------------------
// Images

// Pixels of an image, described, not owned (the bits of a chart, a symbol
// strip...). Rows are `stride` bytes apart; a bottom-up image stores its last
// row first, as device-independent bitmaps do. Colour table entries and 32-bit
// pixels are 0xAARRGGBB words (the byte order B, G, R, A in memory).
struct CDCImage {
  enum Format {
    Mono,      // 1 bit per pixel, most significant bit first, colour table of 2
    Indexed8,  // 1 byte per pixel, colour table up to 256 (entries opaque)
    Bgr24,     // 3 bytes per pixel: blue, green, red
    Rgb32,     // 0xXXRRGGBB, alpha ignored
    Argb32,    // 0xAARRGGBB, not premultiplied: transparent where alpha is 0
  };
  int width = 0;
  int height = 0;
  Format format = Argb32;
  const uint8_t* bits = nullptr;
  int stride = 0;  // bytes per row
  bool bottomUp = false;
  const uint32_t* colours = nullptr;  // Mono / Indexed8
  int colourCount = 0;
  int transparentIndex = -1;  // Mono / Indexed8: this index shows the background

  bool IsNull() const { return bits == nullptr || width <= 0 || height <= 0; }
  // Address of row y counted from the top of the picture.
  const uint8_t* Row(int y) const {
    return bits + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
  }
  static int BytesPerRow(Format f, int width);  // unpadded
};

// An image that owns its pixels and colour table (top-down rows).
class CDCImageData {
 public:
  CDCImageData() = default;
  CDCImageData(int width, int height, CDCImage::Format format);
  // A copy describes its own pixels and colours, not the original's.
  CDCImageData(const CDCImageData& other);
  CDCImageData& operator=(const CDCImageData& other);
  CDCImageData(CDCImageData&&) noexcept = default;
  CDCImageData& operator=(CDCImageData&&) noexcept = default;
  int Width() const { return m_image.width; }
  int Height() const { return m_image.height; }
  uint8_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_image.stride; }
  void SetColourTable(std::vector<uint32_t> colours);
  void SetTransparentIndex(int index) { m_image.transparentIndex = index; }
  // 32-bit formats only.
  void SetPixel(int x, int y, uint32_t argb);
  uint32_t GetPixel(int x, int y) const;
  void Fill(uint32_t argbOrIndex);
  // The description to draw it with; valid while this object lives unchanged.
  const CDCImage& Image() const { return m_image; }

 private:
  void PointAtOwnData();
  CDCImage m_image;
  std::vector<uint8_t> m_pixels;
  std::vector<uint32_t> m_colours;
};

// ---------------------------------------------------------------------------
// Modes and flags

// Background mode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill mode.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Text alignment for TextOut (the reference point of the text).
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// DrawText format.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;

// GetDeviceCaps indexes.
constexpr int HORZSIZE = 4;     // width of the page or screen in millimetres
constexpr int VERTSIZE = 6;     // height in millimetres
constexpr int HORZRES = 8;      // width in pixels
constexpr int VERTRES = 10;     // height in pixels
constexpr int LOGPIXELSX = 88;  // pixels per inch
constexpr int LOGPIXELSY = 90;

// Clip results.
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// ---------------------------------------------------------------------------
// The drawing context

// One clipping step, in device pixels.
struct CDCClip {
  enum Kind { Rect, Polygon };
  Kind kind = Rect;
  CRect rect;                  // Rect; the bounding box for Polygon
  std::vector<CPoint> points;  // Polygon
  int fillMode = ALTERNATE;    // Polygon
};

// Everything SaveDC keeps. The chart view's kept pictures sum every field
// (its summing context names them all: a field added here is summed there).
struct CDCState {
  CPen pen;
  CBrush brush;
  CFont font;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  unsigned textAlign = TA_LEFT | TA_TOP;
  int fillMode = ALTERNATE;
  CPoint position;     // current position (MoveTo), logical
  CPoint viewportOrg;  // device = logical + viewportOrg
  bool clipped = false;
  std::vector<CDCClip> clips;  // intersected in order; none = whole device
};

class CDC {
 public:
  // Device facts.
  struct Device {
    int width = 0;  // pixels
    int height = 0;
    int dpiX = 96;
    int dpiY = 96;
    int widthMM = 0;   // 0: from width and dpiX
    int heightMM = 0;  // 0: from height and dpiY
    bool printing = false;
  };

  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // --- device
  int GetDeviceCaps(int index) const;
  bool IsPrinting() const { return m_device.printing; }
  // The height in pixels of a font of the given size in tenths of a point at
  // this device's vertical resolution (a negative CFont height).
  int PointSizeToHeight(int tenthsOfPoint) const;
  // A font of that point size (tenths of a point) for this device.
  CFont CreatePointFont(int tenthsOfPoint, std::string face, int weight = FW_NORMAL) const;

  // --- objects and attributes; each returns what was selected or set before
  CPen SelectPen(const CPen& pen);
  CBrush SelectBrush(const CBrush& brush);
  CFont SelectFont(const CFont& font);
  const CPen& GetPen() const { return m_state.pen; }
  const CBrush& GetBrush() const { return m_state.brush; }
  const CFont& GetFont() const { return m_state.font; }
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return m_state.textColour; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return m_state.bkColour; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_state.textAlign; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return m_state.fillMode; }
  CPoint SetViewportOrg(int x, int y);
  CPoint GetViewportOrg() const { return m_state.viewportOrg; }
  const CDCState& State() const { return m_state; }

  // --- lines and shapes (outline with the pen, fill with the brush)
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_state.position; }
  // Line from the current position to (x, y), which becomes the current position.
  void LineTo(int x, int y);
  void LineTo(CPoint p) { LineTo(p.x, p.y); }
  void Polyline(const CPoint* points, int count);
  void Polyline(const std::vector<CPoint>& points) {
    Polyline(points.data(), static_cast<int>(points.size()));
  }
  // Closed polygon filled by the polygon fill mode.
  void Polygon(const CPoint* points, int count);
  void Polygon(const std::vector<CPoint>& points) {
    Polygon(points.data(), static_cast<int>(points.size()));
  }
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const CRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  // Ellipse inside the bounding rectangle.
  void Ellipse(int left, int top, int right, int bottom);
  void Ellipse(const CRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  // Fills with the brush given; no outline; the selection is untouched.
  void FillRect(const CRect& r, const CBrush& brush);
  void FillSolidRect(const CRect& r, COLORREF colour) { FillRect(r, CBrush(colour)); }
  void SetPixel(int x, int y, COLORREF colour);

  // --- text (in the selected font and text colour; OPAQUE fills the text
  // box with the background colour)
  // Text at (x, y) placed by the text alignment. '\n' is not interpreted.
  void TextOut(int x, int y, std::string_view text);
  // Text laid out in rect by format. Returns the height of the text. With
  // DT_CALCRECT nothing is drawn: rect's right and bottom are set to fit the
  // text (lines broken at the rectangle's width with DT_WORDBREAK).
  int DrawText(std::string_view text, CRect& rect, unsigned format);
  int DrawText(std::string_view text, const CRect& rect, unsigned format) {
    CRect r = rect;
    return DrawText(text, r, format & ~DT_CALCRECT);
  }
  // Size of one line of text in the selected font.
  CSize GetTextExtent(std::string_view text) const;
  TEXTMETRIC GetTextMetrics() const;

  // --- images: the part src of the image stretched onto dest (logical).
  // Transparent pixels leave what is below.
  void DrawImage(const CRect& dest, const CDCImage& image, const CRect& src);
  void DrawImage(int x, int y, const CDCImage& image) {
    DrawImage(CRect(x, y, x + image.width, y + image.height), image,
              CRect(0, 0, image.width, image.height));
  }

  // --- clipping (rectangles and polygons in logical coordinates)
  int IntersectClipRect(const CRect& r);
  int IntersectClipRect(int l, int t, int r, int b) { return IntersectClipRect(CRect(l, t, r, b)); }
  int IntersectClipPolygon(const CPoint* points, int count, int fillMode);
  // Replaces the clipping by the rectangle; null removes all clipping.
  int SelectClipRect(const CRect* r);
  // Bounding box of the visible area in logical coordinates.
  int GetClipBox(CRect* box) const;
  CRect GetClipBox() const {
    CRect r;
    GetClipBox(&r);
    return r;
  }

  // --- state: SaveDC returns the level (1, 2 ...); RestoreDC(level) goes back
  // to that level, RestoreDC(-1) to the last one. False for an unknown level.
  int SaveDC();
  bool RestoreDC(int level);

 protected:
  explicit CDC(const Device& device) : m_device(device) {}
  void SetDevice(const Device& device) { m_device = device; }
  const Device& GetDevice() const { return m_device; }

  // Implementation hooks. Coordinates are logical; the state holds the
  // viewport origin and everything selected.
  virtual void DoLine(CPoint from, CPoint to) = 0;
  virtual void DoPolyline(const CPoint* points, int count) = 0;
  virtual void DoPolygon(const CPoint* points, int count) = 0;
  virtual void DoRectangle(const CRect& r) = 0;
  virtual void DoEllipse(const CRect& r) = 0;
  virtual void DoFillRect(const CRect& r, const CBrush& brush) = 0;
  virtual void DoSetPixel(CPoint p, COLORREF colour) = 0;
  virtual void DoTextOut(CPoint p, std::string_view text) = 0;
  // Draws (not measures) text in rect by format; returns the text height.
  virtual int DoDrawText(std::string_view text, const CRect& rect, unsigned format) = 0;
  // Measures text as DrawText with DT_CALCRECT does.
  virtual CRect DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const = 0;
  virtual CSize DoTextExtent(std::string_view text) const = 0;
  virtual TEXTMETRIC DoTextMetrics() const = 0;
  virtual void DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) = 0;
  // The clipping of the state changed (intersect, select, restore).
  virtual void OnClipChanged() {}
  // A clip operation, SaveDC or RestoreDC happened (for recording).
  virtual void OnStateEvent(int /*kind*/, int /*level*/) {}

  enum StateEvent { EvClipRect, EvClipPolygon, EvSelectClip, EvSave, EvRestore };

 private:
  int ClipResult() const;
  CRect DeviceRect() const;

  Device m_device;
  CDCState m_state;
  std::vector<CDCState> m_saved;
};
