#include "platform/qt/QtDC.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <QVector>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/RecordingDC.h"

namespace {

QString QStr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPolygon ToPolygon(const CPoint* points, int count) {
  QPolygon poly(count);
  for (int i = 0; i < count; ++i) poly[i] = QPoint(points[i].x, points[i].y);
  return poly;
}

Qt::BrushStyle HatchOf(int hatch) {
  switch (hatch) {
    case HS_VERTICAL:
      return Qt::VerPattern;
    case HS_FDIAGONAL:
      return Qt::FDiagPattern;
    case HS_BDIAGONAL:
      return Qt::BDiagPattern;
    case HS_CROSS:
      return Qt::CrossPattern;
    case HS_DIAGCROSS:
      return Qt::DiagCrossPattern;
    default:
      return Qt::HorPattern;
  }
}

}  // namespace

Qt::PenStyle CQtDC::ToQtPenStyle(int style) {
  switch (style) {
    case PS_DASH:
      return Qt::DashLine;
    case PS_DOT:
      return Qt::DotLine;
    case PS_DASHDOT:
      return Qt::DashDotLine;
    case PS_DASHDOTDOT:
      return Qt::DashDotDotLine;
    case PS_NULL:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

CDC::Device CQtDC::DeviceOf(const QPaintDevice* device) {
  Device d;
  if (!device) return d;
  d.width = device->width();
  d.height = device->height();
  d.dpiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
  d.dpiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
  d.widthMM = device->widthMM();
  d.heightMM = device->heightMM();
  d.printing = device->devType() == QInternal::Printer;
  return d;
}

CQtDC::CQtDC(QPainter* painter) : CQtDC(painter, DeviceOf(painter ? painter->device() : nullptr)) {}

CQtDC::CQtDC(QPainter* painter, const Device& device) : CDC(device), m_painter(painter) {
  m_base = m_painter->transform();
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  m_painter->setRenderHint(QPainter::TextAntialiasing, true);
  // Pixels written directly: only on a 32-bit image drawn by Qt's raster
  // engine, whose window clip (if any) is one rectangle, and whose painter
  // has no clip of its caller's (the drawing context's own clips replace it).
  QPaintEngine* engine = m_painter->paintEngine();
  QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
  if (engine && target && engine->type() == QPaintEngine::Raster &&
      target->devType() == QInternal::Image) {
    const auto* image = static_cast<const QImage*>(target);
    const QImage::Format f = image->format();
    const QRegion system = engine->systemClip();
    if ((f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied) &&
        system.rectCount() <= 1) {
      m_imageBits = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image->constBits()));
      m_imageStride = image->bytesPerLine() / 4;
      m_deviceClip = image->rect();
      if (!system.isEmpty()) m_deviceClip &= system.boundingRect();
      m_userClipKnown = !m_painter->hasClipping();
    }
  }
}

bool CQtDC::DirectPixels(Pixels* pixels) const {
  if (!m_imageBits || !m_userClipKnown || m_textClipped || m_deviceClip.isEmpty()) return false;
  if (m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
      m_painter->opacity() != 1.0 || m_painter->testRenderHint(QPainter::Antialiasing))
    return false;
  const QTransform& m = m_painter->deviceTransform();
  if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) ||
      m.dy() != std::floor(m.dy()) || std::abs(m.dx()) > 1e6 || std::abs(m.dy()) > 1e6)
    return false;
  pixels->bits = m_imageBits;
  pixels->stride = m_imageStride;
  pixels->dx = int(m.dx());
  pixels->dy = int(m.dy());
  pixels->clip = m_userClipped ? m_deviceClip & m_userClip : m_deviceClip;
  return true;
}

namespace {

// Fills n pixels with one value, four at a store where the processor can.
inline void Fill32(uint32_t* p, int n, uint32_t value) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(value));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
  for (; i < n; ++i) p[i] = value;
}

// Copies the opaque pixels of n that are opaque or wholly transparent.
inline void CopyOpaque(uint32_t* to, const uint32_t* from, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero);
    const int mask = _mm_movemask_epi8(clear);
    if (mask == 0xFFFF) continue;
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
      continue;
    }
    // Pixel by pixel: the pixels below are never read (a read waits for
    // them to come from memory; a write does not).
    for (int k = 0; k < 4; ++k)
      if (!(mask & (1 << (4 * k)))) to[i + k] = from[i + k];
  }
#endif
  for (; i < n; ++i)
    if (from[i] >> 24) to[i] = from[i];
}

// True when each of the n pixels is either opaque or wholly transparent.
inline bool OpaqueOrClear(const uint32_t* p, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i alpha =
        _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), 24);
    const __m128i either = _mm_or_si128(_mm_cmpeq_epi32(alpha, zero), _mm_cmpeq_epi32(alpha, full));
    if (_mm_movemask_epi8(either) != 0xFFFF) return false;
  }
#endif
  for (; i < n; ++i) {
    const uint32_t alpha = p[i] >> 24;
    if (alpha != 0 && alpha != 255) return false;
  }
  return true;
}

}  // namespace

bool CQtDC::FillDirect(const QRect& r, QRgb colour) {
  Pixels px;
  if (!r.isValid() || qAlpha(colour) != 255 || !DirectPixels(&px)) return false;
  const QRect area = r.translated(px.dx, px.dy) & px.clip;
  for (int y = area.top(); y <= area.bottom(); ++y)
    Fill32(px.bits + y * px.stride + area.left(), area.width(), colour);
  m_fillOp = m_ops;
  m_fillRect = r.translated(px.dx, px.dy);
  m_fillColour = colour;
  return true;
}

namespace {

// Qt's 16.16 fixed-point quotient of two 26.6 numbers.
inline int FixedDiv(int x, int y) {
  if (std::abs(x) > 0x7fff) return int((int64_t(x) << 16) / y);
  return (x << 16) / y;
}

}  // namespace

bool CQtDC::LineDirect(CPoint from, CPoint to) {
  const QPen& pen = m_painter->pen();
  if (pen.style() != Qt::SolidLine || pen.widthF() != 1.0 || pen.capStyle() != Qt::FlatCap ||
      !pen.isSolid() || pen.color().alpha() != 255)
    return false;
  Pixels px;
  if (!DirectPixels(&px)) return false;
  // Both ends on pixels that may be drawn on: Qt then cuts nothing off the
  // line, and steps along it in 26.6 and 16.16 fixed point from pixel
  // centre to pixel centre, leaving out the last pixel.
  const int ax = from.x + px.dx, ay = from.y + px.dy;
  const int bx = to.x + px.dx, by = to.y + px.dy;
  const int left = px.clip.left(), right = px.clip.right();
  const int top = px.clip.top(), bottom = px.clip.bottom();
  auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
  if (!inside(ax, ay) || !inside(bx, by)) return false;
  const uint32_t colour = pen.color().rgba();
  int x1 = ax * 64, y1 = ay * 64, x2 = bx * 64, y2 = by * 64;
  uint32_t* const bits = px.bits;
  const qsizetype stride = px.stride;
  // Both ends are inside, so every step along the longer axis is: only the
  // other axis, which the rounding may take one pixel past an end, is held
  // to the clip.
  const unsigned width = unsigned(right - left), height = unsigned(bottom - top);
  if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int xinc = FixedDiv(x2 - x1, y2 - y1);
    int x = x1 << 10;
    int y = (y1 + 32) >> 6;
    const int ys = (y2 + 32) >> 6;
    const int round = xinc > 0 ? 32 : 0;
    if (y == ys) return true;
    x += (((y << 6) + round - y1) * xinc) >> 6;
    uint32_t* row = bits + y * stride;
    do {
      const int at = x >> 16;
      if (unsigned(at - left) <= width) row[at] = colour;
      row += stride;
      x += xinc;
    } while (++y < ys);
  } else {
    if (x1 == x2) return true;  // no length: nothing
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int yinc = FixedDiv(y2 - y1, x2 - x1);
    int y = y1 << 10;
    int x = (x1 + 32) >> 6;
    const int xs = (x2 + 32) >> 6;
    const int round = yinc > 0 ? 32 : 0;
    if (x == xs) return true;
    y += (((x << 6) + round - x1) * yinc) >> 6;
    do {
      const int at = y >> 16;
      if (unsigned(at - top) <= height) bits[at * stride + x] = colour;
      y += yinc;
    } while (++x < xs);
  }
  return true;
}

CQtDC::~CQtDC() {
  // Leave the painter as it was given.
  m_painter->setTransform(m_base);
  m_painter->setClipping(false);
}

void CQtDC::PrepareTransform() {
  QTransform t = m_base;
  CPoint org = GetViewportOrg();
  if (org.x || org.y) t = QTransform::fromTranslate(org.x, org.y) * m_base;
  // Setting a transform makes the paint engine set up its pen and brush
  // again: only when it changes.
  if (m_painter->transform() != t) m_painter->setTransform(t);
  ++m_ops;
}

QBrush CQtDC::MakeBrush(const CBrush& b) const {
  switch (b.style) {
    case BS_NULL:
      return QBrush(Qt::NoBrush);
    case BS_HATCHED:
      return QBrush(ToQColor(b.colour), HatchOf(b.hatch));
    case BS_PATTERN:
      if (b.pattern && !b.pattern->IsNull()) return QBrush(ToQImage(*b.pattern).copy());
      return QBrush(Qt::NoBrush);
    default:
      return QBrush(ToQColor(b.colour));
  }
}

void CQtDC::PrepareShape() {
  PrepareTransform();
  const CPen& p = GetPen();
  if (!m_penValid || !(m_penKey == p)) {
    if (p.style == PS_NULL) {
      m_pen = QPen(Qt::NoPen);
    } else {
      QPen pen(ToQColor(p.colour));
      pen.setStyle(ToQtPenStyle(p.style));
      pen.setWidth(std::max(1, p.width));
      if (p.width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
      } else {
        pen.setCapStyle(Qt::FlatCap);
      }
      m_pen = pen;
    }
    m_penKey = p;
    m_penValid = true;
  }
  m_painter->setPen(m_pen);
  if (!m_brushValid || !(m_brushKey == GetBrush())) {
    m_brush = MakeBrush(GetBrush());
    m_brushKey = GetBrush();
    m_brushValid = true;
  }
  m_painter->setBrush(m_brush);
  m_painter->setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  if (!m_bkValid || m_bkKey != GetBkColor()) {
    m_bkBrush = QBrush(ToQColor(GetBkColor()));
    m_bkKey = GetBkColor();
    m_bkValid = true;
  }
  m_painter->setBackground(m_bkBrush);
}

void CQtDC::SelectTextPen() {
  if (!m_textPenValid || m_textKey != GetTextColor()) {
    m_textPen = QPen(ToQColor(GetTextColor()));
    m_textKey = GetTextColor();
    m_textPenValid = true;
  }
  m_painter->setPen(m_textPen);
}

void CQtDC::DoLine(CPoint from, CPoint to) {
  PrepareShape();
  if (LineDirect(from, to)) return;
  m_painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void CQtDC::DoPolyline(const CPoint* points, int count) {
  PrepareShape();
  if (count == 5 && DrawFrame(points)) return;
  m_painter->drawPolyline(ToPolygon(points, count));
}

bool CQtDC::DrawFrame(const CPoint* p) {
  // A closed outline of an axis-parallel rectangle with an area.
  if (!(p[4] == p[0])) return false;
  const bool horizontalFirst =
      p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool verticalFirst =
      p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!horizontalFirst && !verticalFirst) return false;
  const int left = std::min(p[0].x, p[2].x), right = std::max(p[0].x, p[2].x);
  const int top = std::min(p[0].y, p[2].y), bottom = std::max(p[0].y, p[2].y);
  if (left == right || top == bottom) return false;
  // Drawn with a plain one-pixel aliased pen on pixels (a raster image),
  // wholly on the image: Qt's line drawing then covers exactly the pixels
  // of the rectangle's edges, and four filled edges are the same pixels.
  const QPen& pen = m_painter->pen();
  if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0 || pen.capStyle() != Qt::FlatCap ||
      !pen.isSolid() || pen.color().alpha() != 255 ||
      m_painter->testRenderHint(QPainter::Antialiasing) ||
      m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
      m_painter->opacity() != 1.0)
    return false;
  const QPaintEngine* engine = m_painter->paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || engine->type() != QPaintEngine::Raster) return false;
  const QTransform& m = m_painter->deviceTransform();
  if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) ||
      m.dy() != std::floor(m.dy()))
    return false;
  const QRect onDevice =
      QRect(QPoint(left, top), QPoint(right, bottom)).translated(int(m.dx()), int(m.dy()));
  if (!QRect(0, 0, device->width(), device->height()).contains(onDevice)) return false;
  const QColor colour = pen.color();
  const QRect edges[] = {QRect(QPoint(left, top), QPoint(right, top)),
                         QRect(QPoint(left, bottom), QPoint(right, bottom)),
                         QRect(QPoint(left, top + 1), QPoint(left, bottom - 1)),
                         QRect(QPoint(right, top + 1), QPoint(right, bottom - 1))};
  for (const QRect& edge : edges)
    if (!FillDirect(edge, colour.rgba())) m_painter->fillRect(edge, colour);
  return true;
}

void CQtDC::DoPolygon(const CPoint* points, int count) {
  PrepareShape();
  m_painter->drawPolygon(ToPolygon(points, count),
                         GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

void CQtDC::DoRectangle(const CRect& r) {
  PrepareShape();
  if (GetPen().style == PS_NULL) {
    // No outline: the brush covers the rectangle.
    m_painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), m_painter->brush());
  } else {
    // An aliased outline of width 1 covers right and bottom too: one less.
    m_painter->drawRect(
        QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1)));
  }
}

void CQtDC::DoEllipse(const CRect& r) {
  PrepareShape();
  m_painter->drawEllipse(
      QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1)));
}

void CQtDC::DoFillRect(const CRect& r, const CBrush& brush) {
  PrepareTransform();
  QRect q(r.left, r.top, r.Width(), r.Height());
  if (brush.style == BS_SOLID && FillDirect(q, ToQColor(brush.colour).rgba())) return;
  if (brush.style == BS_HATCHED && GetBkMode() == OPAQUE)
    m_painter->fillRect(q, ToQColor(GetBkColor()));
  m_painter->fillRect(q, MakeBrush(brush));
}

void CQtDC::DoSetPixel(CPoint p, COLORREF colour) {
  PrepareTransform();
  m_painter->fillRect(QRect(p.x, p.y, 1, 1), ToQColor(colour));
}

// ---------------------------------------------------------------------------
// Text

QFont CQtDC::ToQFont(const CFont& f, const QPaintDevice* device) {
  QFont font(QString::fromStdString(f.face));
  int dpiY = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
  int px;
  if (f.height < 0) {
    px = -f.height;
  } else if (f.height > 0) {
    // Cell height: scale the em so that ascent + descent fit it.
    QFont probe = font;
    probe.setPixelSize(f.height);
    QFontMetrics fm(probe, const_cast<QPaintDevice*>(device));
    px = fm.height() > 0
             ? static_cast<int>(std::lround(f.height * static_cast<double>(f.height) / fm.height()))
             : f.height;
  } else {
    px = static_cast<int>(std::lround(13.0 * dpiY / 96.0));
  }
  font.setPixelSize(std::max(1, px));
  int w = f.weight <= 0 ? 400 : std::clamp(f.weight, 100, 900);
  font.setWeight(static_cast<QFont::Weight>(w));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  if (f.width > 0) {
    QFontMetrics fm(font, const_cast<QPaintDevice*>(device));
    int natural = fm.averageCharWidth();
    if (natural > 0)
      font.setStretch(
          std::clamp(static_cast<int>(std::lround(100.0 * f.width / natural)), 1, 4000));
  }
  return font;
}

constexpr size_t kMaxCachedFonts = 32;
// The texts kept of one font: at first up to kMinCachedTexts; a sweep at
// the limit keeps only those used since the sweep before (a label drawn on
// every paint stays, the name of a ship long gone does not), and the next
// limit is twice what was kept, within these bounds. So what is kept
// follows what is shown, however many texts came and went: the names and
// figures of ships that have gone make room for those of the ships that
// came.
constexpr size_t kMinCachedTexts = 512;
constexpr size_t kMaxCachedTexts = 8192;

// Fonts as made for a device, with the texts measured and laid out in them.
// Shaping a text (finding its glyphs and their places) costs far more than
// drawing it, and a chart draws the same labels on every paint: the fonts
// and texts are kept between paints.
// A line of text drawn once in one colour onto transparent premultiplied
// images, placed relative to the point where its line starts (x, baseline).
// Drawing the images gives the pixels that drawing the glyphs one by one
// gives: a glyph blends its coverage of the colour onto what lies below it,
// and an image pixel holds exactly that coverage of the colour, blended the
// same way. Where two glyphs of the text touch the same pixel the second
// blends onto the first, so such glyphs go into separate images, drawn in
// the glyphs' order. A picture that is not shown to give the glyphs' own
// pixels is marked, and its text is drawn glyph by glyph.
struct CQtDC::TextPicture {
  QRgb colour = 0;
  QImage::Format format = QImage::Format_Invalid;  // of the device it was checked on
  bool direct = false;                             // drawn glyph by glyph
  std::vector<std::pair<QPoint, QImage>> parts;
  // A picture of one part blended once onto a plain colour (the box a
  // label is written in): opaque, copied in place of blending.
  QRgb onColour = 0;
  QImage onFill;
  size_t Bytes() const {
    size_t n = size_t(onFill.sizeInBytes());
    for (const auto& part : parts) n += size_t(part.second.sizeInBytes());
    return n;
  }
};

struct CQtDC::TextCache {
  int advance = -1;  // QFontMetrics::horizontalAdvance
  // The picture of one part drawn last, with what drawing it needs, kept
  // beside the text itself: a label drawn on every paint is then found
  // without going through the pictures and images. Emptied whenever the
  // pictures change.
  struct Hot {
    TextPicture* picture = nullptr;  // null: none
    QRgb colour = 0;
    QImage::Format format = QImage::Format_Invalid;
    int dx = 0, dy = 0;                // the part from (x, baseline)
    int width = 0, height = 0;         // of the part
    const uint32_t* onBits = nullptr;  // the part blended onto onColour, width a row
    QRgb onColour = 0;
    QImage image;  // the part (sharing its pixels)
  } hot;
  std::unique_ptr<QTextLayout> layout;  // one line, shaped once
  QList<QGlyphRun> runs;                // its glyphs, baseline at y 0
  qreal ascent = 0;                     // of the laid-out line
  std::vector<TextPicture> pictures;    // by colour, a few
};

namespace {
struct FontStore;
}  // namespace

struct CQtDC::FontCache {
  FontCache(const QFont& f, const QPaintDevice* device)
      : font(f),
        metrics(f, const_cast<QPaintDevice*>(device)),
        kept{metrics.height(), metrics.ascent(), metrics.descent()} {}
  QFont font;
  QFontMetrics metrics;
  // The line height, ascent and descent, asked of Qt once (each question
  // looks the font up again under a lock).
  struct Kept {
    int h, a, d;
    int height() const { return h; }
    int ascent() const { return a; }
    int descent() const { return d; }
  } kept;
  // The whole metrics, made when first asked for (the average and widest
  // character widths look at the font's tables each time).
  std::optional<TEXTMETRIC> textMetrics;
  // The texts of the font: each entry stays where it is until the texts are
  // cleared. A text is found through an open table of entry numbers and
  // hashes, so a lookup reads one slot and the one entry it finds.
  struct TextEntry {
    std::string key;
    TextCache value;
    uint32_t used = 0;  // the sweep round it was last looked up in
  };
  std::vector<std::unique_ptr<TextEntry>> texts;
  uint32_t round = 1;              // of sweeps
  size_t limit = kMinCachedTexts;  // of texts, before the next sweep
  // The store the font is kept in (text pictures are kept only there).
  FontStore* store = nullptr;
  // The text looked up last (a label is measured, then drawn): its entry.
  const std::string* lastKey = nullptr;
  TextCache* last = nullptr;
  TextEntry* lastEntry = nullptr;

  TextCache& Text(std::string_view text) {
    if (last && *lastKey == text) {
      lastEntry->used = round;
      return *last;
    }
    const size_t hash = std::hash<std::string_view>{}(text);
    const uint32_t check = uint32_t(hash >> 32) | 1u;  // never 0: 0 marks an empty slot
    TextEntry* entry = nullptr;
    size_t i = hash & slotMask;
    if (!textSlots.empty())
      for (;; i = (i + 1) & slotMask) {
        const Slot& slot = textSlots[i];
        if (!slot.check) break;
        if (slot.check == check && texts[slot.entry]->key == text) {
          entry = texts[slot.entry].get();
          break;
        }
      }
    if (!entry) {
      if (texts.size() >= limit) Sweep();
      texts.push_back(std::make_unique<TextEntry>());
      entry = texts.back().get();
      entry->key.assign(text);
      // At most half the slots in use.
      if (textSlots.size() < 2 * texts.size()) {
        std::vector<Slot> old = std::move(textSlots);
        textSlots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        slotMask = textSlots.size() - 1;
        for (const Slot& s : old)
          if (s.check) Place(s, std::hash<std::string_view>{}(texts[s.entry]->key));
      }
      Place(Slot{check, uint32_t(texts.size() - 1)}, hash);
    }
    entry->used = round;
    lastEntry = entry;
    lastKey = &entry->key;
    last = &entry->value;
    return *last;
  }

  void ClearTexts();
  // Drops the texts not looked up since the last sweep, with their
  // pictures, and sets the next limit.
  void Sweep();
  // Drops every text picture of the font.
  void ClearPictures();

 private:
  struct Slot {
    uint32_t check = 0;  // part of the text's hash; 0: empty
    uint32_t entry = 0;  // index in texts
  };
  std::vector<Slot> textSlots;  // a power of two of them
  size_t slotMask = 0;
  void Place(const Slot& slot, size_t hash) {
    size_t i = hash & slotMask;
    while (textSlots[i].check) i = (i + 1) & slotMask;
    textSlots[i] = slot;
  }
};

namespace {

// The fonts of the application's thread (drawing on other threads keeps its
// fonts for the life of its drawing context only). The store is never freed:
// fonts must not be destroyed after the application has gone, and a store of
// an application that has gone is set aside whole (tests make several).
struct FontStore {
  const QCoreApplication* app = nullptr;
  std::unordered_map<std::string, std::shared_ptr<CQtDC::FontCache>> fonts;
  size_t pictureBytes = 0;  // of the text pictures of its fonts
  void ClearFonts() {
    for (auto& [key, font] : fonts) font->store = nullptr;
    fonts.clear();
    pictureBytes = 0;
  }
};

// The text pictures of all fonts of a store take at most this many bytes;
// beyond it they are dropped and made again as texts are drawn.
constexpr size_t kMaxPictureBytes = size_t(32) << 20;

FontStore* TheFontStore() {
  static FontStore* store = new FontStore;
  static auto* retired = new std::vector<FontStore*>;
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  if (store->app != app) {
    if (!store->fonts.empty()) {
      retired->push_back(store);
      store = new FontStore;
    }
    store->app = app;
  }
  return store;
}

std::string FontKey(const CFont& f, const QPaintDevice* device) {
  // The escapement is not part of the font: text is rotated by the painter.
  std::string key = f.face;
  for (int v : {f.height, f.width, f.weight, int(f.italic), int(f.underline), int(f.strikeOut),
                device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0}) {
    key += '\x1f';
    key += std::to_string(v);
  }
  return key;
}

// Texts drawn through a kept layout: left-to-right scripts without control
// characters (anything else is drawn by QPainter::drawText as it stands).
bool IsPlainText(const QString& s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x0590) return false;
  }
  return true;
}

}  // namespace

void CQtDC::FontCache::ClearPictures() {
  for (auto& entry : texts)
    for (TextPicture& p : entry->value.pictures) {
      if (store) store->pictureBytes -= std::min(store->pictureBytes, p.Bytes());
    }
  for (auto& entry : texts) {
    entry->value.pictures.clear();
    entry->value.hot = {};
  }
}

void CQtDC::FontCache::ClearTexts() {
  ClearPictures();
  std::vector<std::unique_ptr<TextEntry>>().swap(texts);
  std::vector<Slot>().swap(textSlots);
  slotMask = 0;
  lastKey = nullptr;
  last = nullptr;
  lastEntry = nullptr;
}

void CQtDC::FontCache::Sweep() {
  std::vector<std::unique_ptr<TextEntry>> kept;
  for (std::unique_ptr<TextEntry>& entry : texts) {
    if (entry->used == round) {
      kept.push_back(std::move(entry));
      continue;
    }
    if (store)
      for (const TextPicture& p : entry->value.pictures)
        store->pictureBytes -= std::min(store->pictureBytes, p.Bytes());
  }
  ++round;
  if (kept.size() >= kMaxCachedTexts) {
    // Every text is in use: start afresh, as before there was a sweep.
    texts = std::move(kept);
    ClearTexts();
    limit = kMaxCachedTexts;
    return;
  }
  texts = std::move(kept);
  limit = std::clamp(2 * texts.size(), kMinCachedTexts, kMaxCachedTexts);
  // A fresh table for what was kept (assigning to the old one would keep
  // the room of the most texts it ever held).
  size_t room = 64;
  while (room < 2 * texts.size()) room *= 2;
  std::vector<Slot>(room).swap(textSlots);
  slotMask = textSlots.size() - 1;
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t hash = std::hash<std::string_view>{}(texts[i]->key);
    Place(Slot{uint32_t(hash >> 32) | 1u, uint32_t(i)}, hash);
  }
  lastKey = nullptr;
  last = nullptr;
  lastEntry = nullptr;
}

void CQtDC::SweepKeptTexts() {
  FontStore* store = TheFontStore();
  if (!store) return;
  for (auto& [key, font] : store->fonts)
    if (!font->texts.empty()) font->Sweep();
}

CQtDC::FontCache& CQtDC::CurrentFontCache() const {
  if (!m_fontCache || !(m_fontKey == GetFont())) {
    m_fontKey = GetFont();
    const QPaintDevice* device = m_painter->device();
    FontStore* store = TheFontStore();
    std::shared_ptr<FontCache> cache;
    std::string key;
    if (store) {
      key = FontKey(m_fontKey, device);
      auto it = store->fonts.find(key);
      if (it != store->fonts.end()) cache = it->second;
    }
    if (!cache) {
      cache = std::make_shared<FontCache>(ToQFont(m_fontKey, device), device);
      if (store) {
        if (store->fonts.size() >= kMaxCachedFonts) store->ClearFonts();
        store->fonts.emplace(key, cache);
        cache->store = store;
      }
    }
    m_fontCache = std::move(cache);
  }
  return *m_fontCache;
}

const QFont& CQtDC::CurrentFont() const { return CurrentFontCache().font; }

int CQtDC::Advance(std::string_view text) const {
  FontCache& cache = CurrentFontCache();
  TextCache& t = cache.Text(text);
  if (t.advance < 0) t.advance = cache.metrics.horizontalAdvance(QStr(text));
  return t.advance;
}

void CQtDC::DrawLine(int x, int y, std::string_view text) {
  FontCache& cache = CurrentFontCache();
  // Printers and PDF keep QPainter's own text drawing (with the characters
  // behind the glyphs); kept layouts are for pixels.
  const QPaintEngine* engine = m_painter->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) {
    m_painter->setFont(cache.font);
    m_painter->drawText(QPoint(x, y), QStr(text));
    return;
  }
  TextCache& t = cache.Text(text);
  if (!t.layout) {
    const QString s = QStr(text);
    if (!IsPlainText(s)) {
      m_painter->setFont(cache.font);
      m_painter->drawText(QPoint(x, y), s);
      return;
    }
    auto layout = std::make_unique<QTextLayout>(s, cache.font, m_painter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(1.0e6);
    layout->endLayout();
    t.ascent = line.isValid() ? line.ascent() : 0;
    t.runs = layout->glyphRuns();
    t.layout = std::move(layout);
  }
  // The line's baseline lies its ascent below the layout's top. Its glyphs
  // are drawn straight from the kept runs (the layout's own drawing sets up
  // every item again); lines under, over or through the text are drawn by
  // the layout, whose decorations are those of QPainter::drawText.
  const QPointF at(x, y - t.ascent);
  const QFont& f = cache.font;
  if (f.underline() || f.strikeOut() || f.overline())
    t.layout->draw(m_painter, at);
  else if (!DrawTextPicture(cache, t, x, y))
    for (const QGlyphRun& run : t.runs) m_painter->drawGlyphRun(at, run);
}

namespace {

// The format of the image the painter draws on, when it is one whose text
// pictures blend as its glyphs do (a widget draws on its window's image).
QImage::Format PictureTarget(QPainter* painter) {
  const QPaintEngine* engine = painter->paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return QImage::Format_Invalid;
  const QImage::Format f = static_cast<const QImage*>(device)->format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied
             ? f
             : QImage::Format_Invalid;
}

// A fixed pattern of colours the pictures are checked on.
void FillProbe(QImage& image) {
  uint32_t v = 0x9E3779B9u;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      v = v * 1664525u + 1013904223u;
      row[x] = 0xFF000000u | (v >> 8);
    }
  }
}

// The smallest rectangle holding every pixel with any alpha, within area.
QRect InkBox(const QImage& image, const QRect& area) {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x)
      if (qAlpha(row[x])) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

CQtDC::TextPicture CQtDC::MakeTextPicture(const TextCache& t, QRgb colour,
                                          QImage::Format format) const {
  TextPicture picture;
  picture.colour = colour;
  picture.format = format;
  picture.direct = true;
  // The glyphs' boxes, with room around them; the line starts at (0, 0)
  // in picture coordinates and at origin in the scratch image.
  QRectF bounds;
  for (const QGlyphRun& run : t.runs) bounds |= run.boundingRect();
  bounds.translate(0, -t.ascent);
  const int margin = 4;
  const QRect box = bounds.toAlignedRect().adjusted(-margin, -margin, margin, margin);
  if (box.isEmpty() || box.width() > 4096 || box.height() > 1024) return picture;
  const QPoint origin = -box.topLeft();
  const QPointF at(origin.x(), origin.y() - t.ascent);
  const QPainter::RenderHints hints = m_painter->renderHints();
  const QPen pen{QColor::fromRgba(colour)};
  auto begin = [&](QPainter& p) {
    p.setRenderHints(hints);
    p.setPen(pen);
  };

  // Each glyph alone, to find the pixels it covers; a glyph that covers a
  // pixel the present part covers starts a new part.
  QImage glyph(box.size(), QImage::Format_ARGB32_Premultiplied);
  glyph.fill(0);
  uchar* const glyphBits = glyph.bits();
  const qsizetype glyphStride = glyph.bytesPerLine();
  auto glyphRow = [&](int y) { return reinterpret_cast<QRgb*>(glyphBits + y * glyphStride); };
  std::list<QImage> parts;  // a painter is open on the last
  auto newPart = [&] {
    parts.emplace_back(box.size(), QImage::Format_ARGB32_Premultiplied);
    parts.back().fill(0);
  };
  newPart();
  {
    QPainter glyphPainter(&glyph);
    begin(glyphPainter);
    auto partPainter = std::make_unique<QPainter>(&parts.back());
    begin(*partPainter);
    QGlyphRun one;
    for (const QGlyphRun& run : t.runs) {
      const QRawFont raw = run.rawFont();
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      one.setRawFont(raw);
      for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
        one.setGlyphIndexes({indexes[i]});
        one.setPositions({positions[i]});
        const QRect area = (raw.boundingRect(indexes[i])
                                .translated(positions[i] + at)
                                .toAlignedRect()
                                .adjusted(-2, -2, 2, 2)) &
                           glyph.rect();
        glyphPainter.drawGlyphRun(at, one);
        bool overlaps = false;
        const QImage& part = parts.back();
        for (int y = area.top(); y <= area.bottom(); ++y) {
          QRgb* g = glyphRow(y);
          const auto* c = reinterpret_cast<const QRgb*>(part.constScanLine(y));
          for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(g[x]) && qAlpha(c[x])) overlaps = true;
            g[x] = 0;  // cleared for the next glyph
          }
        }
        if (overlaps) {
          partPainter.reset();
          newPart();
          partPainter = std::make_unique<QPainter>(&parts.back());
          begin(*partPainter);
        }
        partPainter->drawGlyphRun(at, one);
      }
    }
  }
  // Each glyph stayed within its area (where it was cleared).
  if (!InkBox(glyph, glyph.rect()).isNull()) return picture;
  QImage all(box.size(), QImage::Format_ARGB32_Premultiplied);
  all.fill(0);
  {
    QPainter p(&all);
    begin(p);
    for (const QGlyphRun& run : t.runs) p.drawGlyphRun(at, run);
  }
  // No ink may reach the margin: the boxes would not hold the glyphs.
  const QRect ink = InkBox(all, all.rect());
  const QRect inner = all.rect().adjusted(1, 1, -1, -1);
  if (!ink.isNull() && !inner.contains(ink)) return picture;

  // Check: the parts drawn over a pattern of colours give what the glyphs
  // drawn over it give.
  QImage direct(box.size(), format);
  FillProbe(direct);
  QImage composed = direct;
  {
    QPainter p(&direct);
    begin(p);
    for (const QGlyphRun& run : t.runs) p.drawGlyphRun(at, run);
  }
  std::vector<std::pair<QPoint, QImage>> kept;
  {
    QPainter p(&composed);
    for (const QImage& part : parts) {
      const QRect partInk = InkBox(part, part.rect());
      if (partInk.isNull()) continue;
      kept.emplace_back(partInk.topLeft() - origin, part.copy(partInk));
      p.drawImage(partInk.topLeft(), kept.back().second);
    }
  }
  if (direct != composed) return picture;
  picture.parts = std::move(kept);
  picture.direct = false;
  return picture;
}

bool CQtDC::DrawTextPicture(FontCache& cache, TextCache& t, int x, int y) {
  FontStore* store = cache.store;
  if (!store) return false;
  // Pictures are placed on whole pixels, opaque, over what lies below.
  const QTransform& m = m_painter->deviceTransform();
  if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) ||
      m.dy() != std::floor(m.dy()))
    return false;
  if (m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
      m_painter->opacity() != 1.0 || m_painter->pen().style() != Qt::SolidLine ||
      !m_painter->pen().isSolid())
    return false;
  const QColor colour = m_painter->pen().color();
  if (colour.alpha() != 255) return false;
  const QImage::Format format = PictureTarget(m_painter);
  if (format == QImage::Format_Invalid) return false;
  const QRgb rgb = colour.rgba();
  const bool afterFill = m_fillOp + 1 == m_ops;
  m_fillOp = UINT64_MAX;
  TextCache::Hot& hot = t.hot;
  if (!hot.picture || hot.colour != rgb || hot.format != format) {
    TextPicture* picture = nullptr;
    for (TextPicture& p : t.pictures)
      if (p.colour == rgb && p.format == format) picture = &p;
    if (!picture) {
      if (store->pictureBytes > kMaxPictureBytes) {
        for (auto& [key, font] : store->fonts) font->ClearPictures();
        store->pictureBytes = 0;
      }
      hot = {};  // the pictures move
      if (t.pictures.size() >= 4) {
        store->pictureBytes -= std::min(store->pictureBytes, t.pictures.front().Bytes());
        t.pictures.erase(t.pictures.begin());
      }
      t.pictures.push_back(MakeTextPicture(t, rgb, format));
      picture = &t.pictures.back();
      store->pictureBytes += picture->Bytes();
    }
    if (picture->direct) return false;
    if (picture->parts.size() != 1) {
      for (const auto& [offset, image] : picture->parts)
        m_painter->drawImage(QPoint(x + offset.x(), y + offset.y()), image);
      return true;
    }
    const auto& [offset, image] = picture->parts.front();
    hot.image = image;
    hot.picture = picture;
    hot.colour = rgb;
    hot.format = format;
    hot.dx = offset.x();
    hot.dy = offset.y();
    hot.width = image.width();
    hot.height = image.height();
    hot.onBits = picture->onFill.isNull()
                     ? nullptr
                     : reinterpret_cast<const uint32_t*>(picture->onFill.constBits());
    hot.onColour = picture->onColour;
  }
  Pixels px;
  if (!afterFill || !DirectPixels(&px)) {
    m_painter->drawImage(QPoint(x + hot.dx, y + hot.dy), hot.image);
    return true;
  }
  // Text written on the rectangle filled just before it (a label's box): the
  // picture blended onto the box's colour once, copied.
  const QPoint onImage(x + hot.dx + px.dx, y + hot.dy + px.dy);
  const QRect box(onImage, QSize(hot.width, hot.height));
  const QRect area = box & px.clip;
  if (area.isEmpty()) return true;
  const int skip = (area.top() - onImage.y()) * hot.width + (area.left() - onImage.x());
  uint32_t* to = px.bits + area.top() * px.stride + area.left();
  if (m_fillRect.contains(box)) {
    if (!hot.onBits || hot.onColour != m_fillColour) {
      TextPicture& picture = *hot.picture;
      store->pictureBytes -= std::min(store->pictureBytes, size_t(picture.onFill.sizeInBytes()));
      picture.onFill = BlendOnto(picture.parts.front().second, m_fillColour);
      picture.onColour = m_fillColour;
      store->pictureBytes += size_t(picture.onFill.sizeInBytes());
      hot.onBits = reinterpret_cast<const uint32_t*>(picture.onFill.constBits());
      hot.onColour = m_fillColour;
    }
    const uint32_t* from = hot.onBits + skip;
    for (int row = 0; row < area.height(); ++row, to += px.stride, from += hot.width)
      std::copy_n(from, area.width(), to);
    return true;
  }
  m_painter->drawImage(QPoint(x + hot.dx, y + hot.dy), hot.image);
  return true;
}

namespace {

// Qt's product of the four 8-bit channels of x with a / 255, rounded as its
// blending rounds.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
  x &= 0xff00ff00u;
  return x | t;
}

}  // namespace

QImage CQtDC::BlendOnto(const QImage& picture, QRgb colour) {
  // Each premultiplied pixel over the opaque colour, as Qt blends it.
  QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < picture.height(); ++y) {
    const auto* from = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
    auto* to = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const uint32_t s = from[x];
      const uint32_t alpha = s >> 24;
      to[x] = alpha == 255 ? s : alpha ? s + ByteMul(colour, 255 - alpha) : colour;
    }
  }
  return out;
}

CSize CQtDC::DoTextExtent(std::string_view text) const {
  return CSize(Advance(text), CurrentFontCache().kept.height());
}

TEXTMETRIC CQtDC::DoTextMetrics() const {
  FontCache& cache = CurrentFontCache();
  if (cache.textMetrics) return *cache.textMetrics;
  const QFontMetrics& fm = cache.metrics;
  TEXTMETRIC tm;
  tm.tmHeight = fm.height();
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  tm.tmExternalLeading = std::max(0, fm.leading());
  cache.textMetrics = tm;
  return tm;
}

bool CQtDC::IsOutsideClip(const CRect& box) const {
  // Only on pixels where logical pixels are the painter's pixels (never on
  // a printer, whose margins may show): the clip box is then exactly what
  // can be drawn on.
  if (m_base.type() != QTransform::TxNone || IsPrinting()) return false;
  const QPaintEngine* engine = m_painter->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  CRect normal = box;
  normal.NormalizeRect();
  CRect visible;
  return !visible.IntersectRect(normal, GetClipBox());
}

CRect CQtDC::TextBox(int x, int baseline, int advance) const {
  // Glyphs may reach beyond their advance and the font's ascent and descent
  // (italics, accents): a margin of the line height all round.
  const FontCache::Kept& fm = CurrentFontCache().kept;
  const int margin = fm.height();
  return CRect(x - margin, baseline - fm.ascent() - margin, x + std::max(0, advance) + margin,
               baseline + fm.descent() + margin);
}

void CQtDC::DoTextOut(CPoint p, std::string_view text) {
  PrepareTransform();
  const FontCache& cache = CurrentFontCache();
  const FontCache::Kept& fm = cache.kept;
  int w = Advance(text);
  unsigned align = GetTextAlign();
  int x = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    x = -w / 2;
  else if (align & TA_RIGHT)
    x = -w;
  int baseline;
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = 0;
  else if (align & TA_BOTTOM)
    baseline = -fm.descent();
  else
    baseline = fm.ascent();
  const bool rotated = GetFont().escapement != 0;
  if (!rotated && IsOutsideClip(TextBox(p.x + x, p.y + baseline, w))) return;
  const Qt::BGMode oldMode = m_painter->backgroundMode();
  // Unrotated text under a plain translation is drawn at its place without
  // changing the painter's transform (integer offsets: the same pixels).
  const bool moved = rotated || m_base.type() > QTransform::TxTranslate;
  int ox = p.x, oy = p.y;
  if (moved) {
    m_painter->save();
    m_painter->translate(p.x, p.y);
    if (rotated) m_painter->rotate(-GetFont().escapement / 10.0);
    ox = oy = 0;
  }
  if (GetBkMode() == OPAQUE) {
    m_fillOp = UINT64_MAX;
    m_painter->fillRect(QRect(ox + x, oy + baseline - fm.ascent(), w, fm.height()),
                        ToQColor(GetBkColor()));
  }
  SelectTextPen();
  m_painter->setBackgroundMode(Qt::TransparentMode);
  DrawLine(ox + x, oy + baseline, text);
  if (moved)
    m_painter->restore();
  else
    m_painter->setBackgroundMode(oldMode);
}

CRect CQtDC::DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const {
  const FontCache::Kept& fm = CurrentFontCache().kept;
  auto measure = [&](std::string_view s) { return Advance(s); };
  std::vector<std::string> lines = BreakTextLines(text, format, rect.Width(), measure);
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, measure(l));
  int h = text.empty() ? 0 : static_cast<int>(lines.size()) * fm.height();
  return CRect(rect.left, rect.top, rect.left + w, rect.top + h);
}

int CQtDC::DoDrawText(std::string_view text, const CRect& rect, unsigned format) {
  PrepareTransform();
  const FontCache& cache = CurrentFontCache();
  const FontCache::Kept& fm = cache.kept;
  auto measure = [&](std::string_view s) { return Advance(s); };
  // A single line without line ends (a label) is drawn as it stands.
  const bool asItStands =
      (format & DT_SINGLELINE) && text.find_first_of("\r\n") == std::string_view::npos;
  const std::vector<std::string> broken =
      asItStands ? std::vector<std::string>() : BreakTextLines(text, format, rect.Width(), measure);
  const size_t lineCount = asItStands ? 1 : broken.size();
  int lh = fm.height();
  int total = text.empty() ? 0 : static_cast<int>(lineCount) * lh;
  int y = rect.top;
  if (format & DT_VCENTER)
    y = rect.top + (rect.Height() - total) / 2;
  else if (format & DT_BOTTOM)
    y = rect.bottom - total;
  const bool clip = !(format & DT_NOCLIP);
  const Qt::BGMode oldMode = m_painter->backgroundMode();
  if (clip) {
    m_painter->save();
    m_painter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                           Qt::IntersectClip);
    m_textClipped = true;
  }
  m_painter->setBackgroundMode(Qt::TransparentMode);
  for (size_t i = 0; i < lineCount; ++i) {
    const std::string_view line = asItStands ? text : std::string_view(broken[i]);
    int w = Advance(line);
    int x = rect.left;
    if (format & DT_CENTER)
      x = rect.left + (rect.Width() - w) / 2;
    else if (format & DT_RIGHT)
      x = rect.right - w;
    if (IsOutsideClip(TextBox(x, y + fm.ascent(), w))) {
      y += lh;
      continue;
    }
    if (GetBkMode() == OPAQUE) {
      m_fillOp = UINT64_MAX;
      m_painter->fillRect(QRect(x, y, w, lh), ToQColor(GetBkColor()));
    }
    SelectTextPen();
    DrawLine(x, y + fm.ascent(), line);
    y += lh;
  }
  m_textClipped = false;
  if (clip)
    m_painter->restore();
  else
    m_painter->setBackgroundMode(oldMode);
  return total;
}

// ---------------------------------------------------------------------------
// Images

namespace {

QImage::Format QtFormat(CDCImage::Format f) {
  switch (f) {
    case CDCImage::Mono:
      return QImage::Format_Mono;
    case CDCImage::Indexed8:
      return QImage::Format_Indexed8;
    case CDCImage::Bgr24:
      return QImage::Format_BGR888;
    case CDCImage::Rgb32:
      return QImage::Format_RGB32;
    case CDCImage::Argb32:
      return QImage::Format_ARGB32;
  }
  return QImage::Format_ARGB32;
}

QList<QRgb> ColourTable(const CDCImage& image) {
  int n = image.format == CDCImage::Mono ? 2 : 256;
  QList<QRgb> table(n, qRgb(0, 0, 0));
  for (int i = 0; i < n && i < image.colourCount && image.colours; ++i)
    table[i] = 0xFF000000u | (image.colours[i] & 0xFFFFFFu);
  if (image.transparentIndex >= 0 && image.transparentIndex < n) table[image.transparentIndex] = 0;
  return table;
}

// A QImage over rows [top, bottom) of the picture as they lie in memory (for
// a bottom-up image the rows come upside down).
QImage WrapRows(const CDCImage& image, int top, int bottom) {
  int first = image.bottomUp ? image.height - bottom : top;
  uchar* data = const_cast<uchar*>(image.bits) + static_cast<std::ptrdiff_t>(first) * image.stride;
  QImage q(data, image.width, bottom - top, image.stride, QtFormat(image.format));
  if (image.format == CDCImage::Mono || image.format == CDCImage::Indexed8)
    q.setColorTable(ColourTable(image));
  return q;
}

}  // namespace

QImage CQtDC::ToQImage(const CDCImage& image) {
  if (image.IsNull()) return QImage();
  QImage q = WrapRows(image, 0, image.height);
  return image.bottomUp ? q.mirrored(false, true) : q;
}

bool CQtDC::ImageDirect(const CRect& dest, const CDCImage& image, const CRect& src) {
  // An unscaled top-down image whose pixels are either opaque or wholly
  // transparent (a masked symbol): its opaque pixels are copied.
  if (image.format != CDCImage::Argb32 || image.bottomUp || !image.bits || src.IsRectEmpty() ||
      dest.Width() != src.Width() || dest.Height() != src.Height() || src.left < 0 || src.top < 0 ||
      src.right > image.width || src.bottom > image.height)
    return false;
  Pixels px;
  if (!DirectPixels(&px)) return false;
  const QPoint onImage(dest.left + px.dx, dest.top + px.dy);
  const QRect area = QRect(onImage, QSize(dest.Width(), dest.Height())) & px.clip;
  // Row by row: a row with a partly transparent pixel hands the whole image
  // to Qt, whose drawing of the rows copied already gives them again.
  for (int y = src.top; y < src.bottom; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.bits + ptrdiff_t(y) * image.stride);
    if (!OpaqueOrClear(row + src.left, src.Width())) return false;
    const int onY = onImage.y() + (y - src.top);
    if (onY < area.top() || onY > area.bottom()) continue;
    CopyOpaque(px.bits + onY * px.stride + area.left(),
               row + src.left + (area.left() - onImage.x()), area.width());
  }
  return true;
}

void CQtDC::DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) {
  if (IsOutsideClip(dest)) return;
  PrepareTransform();
  if (ImageDirect(dest, image, src)) return;
  QImage rows = WrapRows(image, src.top, src.bottom);
  QRect source(src.left, 0, src.Width(), src.Height());
  if (m_painter->testRenderHint(QPainter::SmoothPixmapTransform))
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (image.bottomUp) {
    // Draw the rows upside down into the destination.
    m_painter->save();
    m_painter->translate(dest.left, dest.bottom);
    m_painter->scale(1, -1);
    m_painter->drawImage(QRect(0, 0, dest.Width(), dest.Height()), rows, source);
    m_painter->restore();
  } else {
    m_painter->drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), rows, source);
  }
}

// ---------------------------------------------------------------------------
// Clipping

namespace {

// True when the polygon is an axis-parallel rectangle with an area (4
// corners, or 5 with the first repeated at the end), in any order of turn;
// box is then the pixels it covers: a pixel is inside an aliased polygon when
// its centre is, and the corners lie on pixel edges.
bool PolygonIsRect(const std::vector<CPoint>& points, QRect* box) {
  size_t n = points.size();
  if (n == 5 && points[4] == points[0]) n = 4;
  if (n != 4) return false;
  const CPoint &a = points[0], &b = points[1], &c = points[2], &d = points[3];
  const bool horizontalFirst = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
  const bool verticalFirst = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
  if (!horizontalFirst && !verticalFirst) return false;
  const int left = std::min(a.x, c.x), right = std::max(a.x, c.x);
  const int top = std::min(a.y, c.y), bottom = std::max(a.y, c.y);
  if (left == right || top == bottom) return false;
  *box = QRect(left, top, right - left, bottom - top);
  return true;
}

}  // namespace

void CQtDC::OnClipChanged() {
  m_painter->setTransform(m_base);
  m_fillOp = UINT64_MAX;
  const CDCState& s = State();
  // The clip in image pixels, while it is made of rectangles.
  const QTransform& m = m_painter->deviceTransform();
  m_userClipKnown = m.type() <= QTransform::TxTranslate && m.dx() == std::floor(m.dx()) &&
                    m.dy() == std::floor(m.dy()) && std::abs(m.dx()) < 1e6 &&
                    std::abs(m.dy()) < 1e6;
  m_userClipped = !s.clips.empty();
  m_userClip = QRect();
  auto clipToRect = [&](const QRect& box, bool first) {
    const QRect onImage = box.translated(int(m.dx()), int(m.dy()));
    m_userClip = first ? onImage : m_userClip & onImage;
  };
  if (s.clips.empty()) {
    m_painter->setClipping(false);
    return;
  }
  bool first = true;
  for (const CDCClip& c : s.clips) {
    Qt::ClipOperation op = first ? Qt::ReplaceClip : Qt::IntersectClip;
    QRect box;
    if (c.kind == CDCClip::Polygon && PolygonIsRect(c.points, &box)) {
      // A rectangle given as a polygon (a chart's outline): it covers the
      // same pixels as the rectangle clip, which Qt draws through far faster.
      m_painter->setClipRect(box, op);
      clipToRect(box, first);
    } else if (c.kind == CDCClip::Polygon) {
      m_userClipKnown = false;
      QPainterPath path;
      if (c.points.size() >= 3) {
        path.addPolygon(QPolygonF(ToPolygon(c.points.data(), static_cast<int>(c.points.size()))));
        path.closeSubpath();
      }
      path.setFillRule(c.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      m_painter->setClipPath(path, op);
    } else {
      const QRect box(c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height());
      m_painter->setClipRect(box, op);
      if (box.isValid())
        clipToRect(box, first);
      else
        m_userClipKnown = false;
    }
    first = false;
  }
}

void KeepImagePart(QImage& kept, const QImage& from, const QRect& area) {
  if (kept.size() != area.size() || kept.format() != from.format() || !kept.isDetached() ||
      !from.rect().contains(area)) {
    kept = from.copy(area);
    return;
  }
  const size_t pixel = size_t(from.depth() / 8);
  const size_t row = size_t(area.width()) * pixel;
  for (int y = 0; y < area.height(); ++y)
    std::memcpy(kept.scanLine(y), from.constScanLine(area.top() + y) + size_t(area.left()) * pixel,
                row);
}
