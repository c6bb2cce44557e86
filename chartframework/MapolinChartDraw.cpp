// The chart object's output: drawing into a window, printing, and clipping
// geographic lines against the chart's bounding polygon.
#include <algorithm>
#include <cmath>
#include <new>

#include "chartframework/MapolinChart.h"
#include "foundation/Dib.h"
#include "platform/core/Allocate.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

// The DIB as an image for the drawing context: rows bottom-up, the full
// colour table (whatever the used-colours count says), 4-bit pixels widened
// to a byte each.
bool CMapolinChart::DescribeImage(CDCImage* image) {
  if (m_dib.empty()) return false;
  uint8_t* dib = m_dib.data();
  int bpp = GetDIBBitCount(dib);
  int colours = GetDIBFullColourCount(dib);
  if (colours == 0 || GetDIBHeaderSize(dib) != DIB_INFO_HEADER_SIZE) return false;
  image->width = GetDIBWidth(dib);
  image->height = std::abs(GetDIBHeight(dib));
  image->bottomUp = GetDIBHeight(dib) > 0;
  image->colours = reinterpret_cast<const uint32_t*>(dib + DIB_INFO_HEADER_SIZE);
  image->colourCount = colours;
  image->transparentIndex = -1;
  if (bpp == 8) {
    image->format = CDCImage::Indexed8;
    image->bits = GetDIBPixelBits(dib);
    image->stride = int(GetDIBRowSize(dib));
  } else if (bpp == 1) {
    image->format = CDCImage::Mono;
    image->bits = GetDIBPixelBits(dib);
    image->stride = int(GetDIBRowSize(dib));
  } else if (bpp == 4) {
    size_t stride = (size_t(image->width) + 3) / 4 * 4;
    if (m_expanded.empty()) {
      const uint8_t* src = GetDIBPixelBits(dib);
      uint32_t row = GetDIBRowSize(dib);
      m_expanded.assign(stride * image->height, 0);
      for (int y = 0; y < image->height; ++y) {
        const uint8_t* s = src + size_t(y) * row;
        uint8_t* d = m_expanded.data() + size_t(y) * stride;
        for (int x = 0; x < image->width; ++x) d[x] = (x & 1) ? s[x / 2] & 0x0F : s[x / 2] >> 4;
      }
    }
    image->format = CDCImage::Indexed8;
    image->bits = m_expanded.data();
    image->stride = int(stride);
  } else {
    return false;
  }
  return !image->IsNull();
}

int CMapolinChart::Draw(CDC* dc) {
  int result = 1;
  m_status = 1;
  if (dc == nullptr) return -10;
  const CRect& R = m_clientRect;
  int W = R.Width();
  int Hc = R.Height();
  if (W <= 0 || Hc <= 0) return 1;

  if (!m_loaded) {
    // Nothing to show: the window's background.
    dc->FillSolidRect(R, kWhite);
    return 1;
  }
  CDCImage image;
  if (!DescribeImage(&image)) {
    m_status = -3;
    result = -3;
  } else {
    int t = ZoomEntry();
    int base = s_zoomBase;
    ApplyCentreRule(m_desiredCentre.x, W, m_scaledSize.cx, &m_halfSize.x, &m_centre.x);
    ApplyCentreRule(m_desiredCentre.y, Hc, m_scaledSize.cy, &m_halfSize.y, &m_centre.y);
    int64_t sw = int64_t(W) * base / t;
    int64_t sh = int64_t(Hc) * base / t;
    int64_t sx = int64_t(m_centre.x - m_halfSize.x) * base / t;
    // Rows counted from the bottom of the image, as the DIB stores them.
    int64_t dibHeight = image.height;
    int64_t sy = dibHeight - int64_t(m_centre.y - m_halfSize.y + Hc) * base / t;
    int64_t dw = W, dh = Hc;
    if (sx + sw > m_size.cx) {
      sw = m_size.cx - sx;
      dw = int64_t(t) * sw / base;
    }
    if (sy < dibHeight - m_size.cy) {
      sh = sh + sy - (dibHeight - m_size.cy);
      sy = dibHeight - m_size.cy;
      dh = int64_t(t) * sh / base;
    }
    int64_t top = dibHeight - sy - sh;  // the same rows counted from the top
    COLORREF outside = m_paletteMode == PALETTE_DAY ? kWhite : kBlack;
    tagPictureKey key;
    if (m_pictureCache) {
      key.generation = m_imageGeneration;
      key.bits = image.bits;
      key.colourCount = image.colourCount;
      // FNV-1a over the colour table: a palette change is a new picture.
      uint64_t hash = 1469598103934665603ull;
      for (int i = 0; i < image.colourCount; ++i)
        hash = (hash ^ image.colours[i]) * 1099511628211ull;
      key.colourHash = hash;
      const int client[4] = {R.left, R.top, R.right, R.bottom};
      const int dest[4] = {int(dw), int(dh), W, Hc};
      const int src[4] = {int(sx), int(top), int(sw), int(sh)};
      std::copy(client, client + 4, key.client);
      std::copy(dest, dest + 4, key.dest);
      std::copy(src, src + 4, key.src);
      key.outside = outside;
      if (m_pictureCache->Restore(dc, key)) return 1;
    }
    if (sw > 0 && sh > 0 && dw > 0 && dh > 0) {
      dc->DrawImage(CRect(R.left, R.top, R.left + int(dw), R.top + int(dh)), image,
                    CRect(int(sx), int(top), int(sx + sw), int(top + sh)));
    } else {
      dw = std::max<int64_t>(dw, 0);
      dh = std::max<int64_t>(dh, 0);
    }
    if (dw < W) dc->FillSolidRect(CRect(R.left + int(dw), R.top, R.left + W, R.top + Hc), outside);
    if (dh < Hc)
      dc->FillSolidRect(CRect(R.left, R.top + int(dh), R.left + int(dw), R.top + Hc), outside);
    if (m_pictureCache) m_pictureCache->Keep(dc, key);
  }
  if (result != 1) dc->FillSolidRect(CRect(R.left, R.top, R.left + W, R.top + Hc), kWhite);
  return result;
}

int CMapolinChart::Print(CDC* dc, const CRect* target, enumChartPrintMode mode) {
  if (!m_loaded) {
    m_status = 0;
    return 0;
  }
  m_status = 1;
  if (dc == nullptr || target == nullptr) {
    m_status = -1;
    return -1;
  }
  int lpx = dc->GetDeviceCaps(LOGPIXELSX);
  int lpy = dc->GetDeviceCaps(LOGPIXELSY);

  int x0, y0, x1, y1;
  if (mode == CHART_PRINT_WINDOW) {
    CPoint tl, br;
    ClientToChartPixel(m_clientRect.TopLeft(), &tl, false);
    ClientToChartPixel(m_clientRect.BottomRight(), &br, false);
    x0 = tl.x;
    y0 = tl.y;
    x1 = std::min(br.x, m_size.cx);
    y1 = std::min(br.y, m_size.cy);
  } else {
    x0 = 0;
    y0 = 0;
    x1 = m_size.cx;
    y1 = m_size.cy;
  }
  int sw = x1 - x0;
  int sh = y1 - y0;
  // Nothing of the chart to print (and no ratio to keep).
  if (sw <= 0 || sh <= 0 || lpx <= 0 || lpy <= 0) {
    m_status = -1;
    return -1;
  }

  int W = target->Width();
  int H = target->Height();
  float f = float(double(sh) * lpy / (double(sw) * lpx));
  if (W * f > H)
    W = int(std::trunc(H / f));
  else
    H = int(std::trunc(float(W * f)));

  int cx = (target->left + target->right) / 2;
  int cy = (target->top + target->bottom) / 2;
  m_printOriginX = cx - W / 2;
  m_printOriginY = cy - H / 2;
  m_printSource = CRect(x0, y0, x1, y1);
  m_printBounds = CRect(cx - W / 2, cy - H / 2, cx + W / 2, cy + H / 2);
  m_printScaleX = double(W) / sw;
  m_printScaleY = double(H) / sh;
  int horzSize = dc->GetDeviceCaps(HORZSIZE);
  int vertSize = dc->GetDeviceCaps(VERTSIZE);
  m_printPixelScalingX = horzSize > 0 ? double(dc->GetDeviceCaps(HORZRES)) / horzSize * 0.25 : 0;
  m_printPixelScalingY = vertSize > 0 ? double(dc->GetDeviceCaps(VERTRES)) / vertSize * 0.25 : 0;

  CDCImage image;
  if (!DescribeImage(&image)) {
    m_status = -1;
    return -1;
  }
  dc->DrawImage(CRect(m_printOriginX, m_printOriginY, m_printOriginX + W, m_printOriginY + H),
                image, CRect(x0, y0, x1, y1));
  return 1;
}

// ---------------------------------------------------------------------------
// Line clipping

// Intersection of the lines A-B and P-Q: 0 when parallel (point (0, 0)),
// 2 when it lies on both segments, else 1.
int IntersectSegments(const tagXY& A, const tagXY& B, const tagXY& P, const tagXY& Q,
                      tagXY* point) {
  double den = (Q.y - P.y) * (B.x - A.x) - (Q.x - P.x) * (B.y - A.y);
  if (den == 0) {
    *point = {0, 0};
    return 0;
  }
  double s = ((Q.y - P.y) * (P.x - A.x) - (Q.x - P.x) * (P.y - A.y)) / den;
  double u = ((B.y - A.y) * (P.x - A.x) - (B.x - A.x) * (P.y - A.y)) / den;
  *point = {A.x + s * (B.x - A.x), A.y + s * (B.y - A.y)};
  return (s >= 0 && s <= 1 && u >= 0 && u <= 1) ? 2 : 1;
}

namespace {

// The side of p against the line from a to b: +1 left, -1 right, 0 on it
// (within rounding of the coordinates' size).
int SideOfLine(const tagXY& a, const tagXY& b, const tagXY& p) {
  double dx = b.x - a.x, dy = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  double cross = dx * py - dy * px;
  double scale = std::hypot(dx, dy) * std::hypot(px, py);
  if (std::fabs(cross) <= 1e-12 * scale) return 0;
  return cross > 0 ? 1 : -1;
}

}  // namespace

// Pieces of from -> to inside the polygon of n vertexes; *lines receives an
// array allocated with ::operator new (null for none). The number of pieces,
// or -1 when memory ran out.
//
// The crossings are where the line passes from one side of the outline to
// the other. An edge crossed between its ends gives one. A vertex on the
// line gives one when its two edges lie on opposite sides of the line (one
// crossing, not one per edge) and none when both lie on the same side (the
// line only touches the outline there); a stretch of edges along the line
// counts as one such vertex. Whether the line starts inside is decided
// halfway to its first crossing, so a line starting on the outline is
// inside only when it heads inwards.
int ClipLineToPolygon(const tagXY& from, const tagXY& to, const tagXY* polygon, int n,
                      tagLine** lines) {
  if (*lines != nullptr) {
    ::operator delete(*lines);
    *lines = nullptr;
  }
  if (n <= 0 || polygon == nullptr) return 0;

  struct Crossing {
    tagXY point;
    double distance;
    double t;  // along the segment, 0 at from, 1 at to
  };
  std::vector<Crossing> kept;
  std::vector<int> side;
  if (!TryAllocate([&] {
        kept.reserve(size_t(n));
        side.resize(size_t(n));
      }))
    return -1;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length2 = dx * dx + dy * dy;
  // Where the line meets the outline without crossing it (along the
  // segment); the inside tests below keep away from them.
  std::vector<double> touches;
  auto along = [&](const tagXY& point) {
    return length2 > 0 ? ((point.x - from.x) * dx + (point.y - from.y) * dy) / length2 : 0;
  };
  auto keep = [&](const tagXY& point) {
    // Only points on the segment, and not its start.
    double t = along(point);
    if (t <= 1e-12 || t > 1 + 1e-12) return;
    double d = std::sqrt((point.x - from.x) * (point.x - from.x) +
                         (point.y - from.y) * (point.y - from.y));
    if (d != 0) kept.push_back({point, d, t});
  };
  for (int i = 0; i < n; ++i) side[i] = length2 > 0 ? SideOfLine(from, to, polygon[i]) : 1;
  for (int i = 0; i < n; ++i) {
    const int p = i == 0 ? n - 1 : i - 1;
    if (side[p] != 0 && side[i] != 0) {
      if (side[p] == side[i]) continue;
      // Crossed between the edge's ends.
      tagXY point;
      if (IntersectSegments(from, to, polygon[p], polygon[i], &point) == 0) continue;
      keep(point);
      continue;
    }
    // Vertex i on the line: handled once, at the first vertex of a stretch
    // on the line.
    if (side[i] != 0 || side[p] == 0) continue;
    int last = i, steps = 0;
    while (side[(last + 1) % n] == 0 && steps < n) {
      last = (last + 1) % n;
      ++steps;
    }
    if (steps >= n - 1) return 0;  // every vertex on the line: no area
    const int after = side[(last + 1) % n];
    if (after == side[p]) {
      // Touches only.
      touches.push_back(along(polygon[i]));
      touches.push_back(along(polygon[last]));
      continue;
    }
    // One crossing, at the stretch's end nearer the start of the line.
    const tagXY& a = polygon[i];
    const tagXY& b = polygon[last];
    double da = (a.x - from.x) * dx + (a.y - from.y) * dy;
    double db = (b.x - from.x) * dx + (b.y - from.y) * dy;
    keep(db < da ? b : a);
  }
  // Nearest first; equal distances keep their order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Crossing& a, const Crossing& b) { return a.distance < b.distance; });

  // Inside or not between two places along the segment: tested halfway
  // between them, or halfway to a touching point that lies between.
  auto insideBetween = [&](double t0, double t1) {
    for (double t : touches)
      if (t > t0 + 1e-9 && t < t1 - 1e-9) t1 = t;
    double m = (t0 + t1) / 2;
    tagXY point{from.x + m * dx, from.y + m * dy};
    return IsPointInPolygon(&point, polygon, n);
  };
  const bool inside = insideBetween(0, kept.empty() ? 1 : kept.front().t);
  if (kept.empty() && !inside) return 0;
  size_t room = kept.size() / 2 + 2;
  tagLine* out = static_cast<tagLine*>(::operator new(room * sizeof(tagLine), std::nothrow));
  if (out == nullptr) return -1;
  if (kept.empty()) {
    out[0] = {from, to};
    *lines = out;
    return 1;
  }
  size_t slots = 0;
  auto fill = [&](const tagXY& p) {
    if (slots % 2 == 0)
      out[slots / 2].start = p;
    else
      out[slots / 2].end = p;
    ++slots;
  };
  if (inside) fill(from);
  for (const Crossing& c : kept) fill(c.point);
  // A last crossing at the end itself leaves nothing to add.
  if (slots % 2 == 1 && kept.back().t < 1 - 1e-12 && insideBetween(kept.back().t, 1)) fill(to);
  int pieces = int(slots / 2);
  if (pieces == 0) {
    ::operator delete(out);
    return 0;
  }
  *lines = out;
  return pieces;
}

int CMapolinChart::GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) {
  m_status = 1;
  if (from == nullptr || to == nullptr || lines == nullptr || count == nullptr) return -1;
  int n = int(m_vertexes.size());
  OutlinePoints outline;
  int result = -1;
  if (CopyOutline(size_t(n), &outline))
    TryAllocate([&] { result = ClipLineToPolygon(*from, *to, outline.data, n, lines); });
  if (result < 0) {
    *count = 0;
    m_status = -1;
    return -1;
  }
  *count = result;
  m_status = 1;
  return 1;
}
