/*
 * Answers plane questions about points, segments and polygons, looks colours up in a table and
 * sorts small arrays. The segment test builds on the bearing function, whose angle runs clockwise
 * from +y, so sine goes with x and cosine with y. The colour table is shared state: replacing its
 * last entry changes the results of both lookups.
 */
#include "foundation/Geometry.h"

#include <cmath>
#include <utility>

// Winding test: a counts signed edge crossings of a ray towards +x, b of a ray towards +y, and
// either being non-zero means inside. The half-open ranges count a vertex shared by two edges
// once. For the square (0,0), (4,0), (4,4), (0,4), the edge point (0,2) gives a = 0 but b = 1.
bool IsPointInPolygon(const tagXY* point, const tagXY* vertices, int count) {
  if (!point || !vertices || count < 3) return false;
  const double tx = point->x;
  const double ty = point->y;
  int a = 0;
  int b = 0;
  bool hit = false;
  // Starting from the last vertex brings in the closing edge, so the caller need not repeat the
  // first vertex.
  const tagXY* p = &vertices[count - 1];
  for (int i = 0; i < count; ++i) {
    const tagXY* q = &vertices[i];
    const double c = (q->x - p->x) * (ty - p->y) - (tx - p->x) * (q->y - p->y);
    if (p->y <= ty && ty < q->y && c > 0)
      ++a;
    else if (q->y <= ty && ty < p->y && c <= 0)
      --a;
    if (q->x <= tx && tx < p->x && c > 0)
      ++b;
    else if (p->x <= tx && tx < q->x && c <= 0)
      --b;
    if (p->x == tx && p->y == ty) hit = true;
    p = q;
  }
  return a != 0 || b != 0 || hit;
}

void GetXYBearingDistance(double x1, double y1, double x2, double y2, double* bearing,
                          double* distance) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (bearing) {
    if (dx == 0 && dy == 0) {
      *bearing = 0;
    } else {
      // With dx as the first argument the angle is clockwise from +y: (-1, 0) gives -pi/2, which
      // becomes 3*pi/2.
      double b = std::atan2(dx, dy);
      if (b < 0) b += 2 * M_PI;
      *bearing = b;
    }
  }
  if (distance) *distance = std::sqrt(dx * dx + dy * dy);
}

bool IsPointNearSegmentXY(long px, long py, long x1, long y1, long x2, long y2, int tolerance) {
  double bearing = 0;
  double length = 0;
  GetXYBearingDistance(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                       static_cast<double>(y2), &bearing, &length);
  const double dx = static_cast<double>(px - x1);
  const double dy = static_cast<double>(py - y1);
  const double along = std::cos(bearing) * dy + std::sin(bearing) * dx;
  if (along < 0 || along > length) return false;
  const double off = std::fabs(std::cos(bearing) * dx - std::sin(bearing) * dy);
  // The distance is cut to whole pixels first, so 3.9 passes a tolerance of 3.
  return static_cast<long long>(off) <= tolerance;
}

void RotatePoint(double* x, double* y, double cx, double cy, double sine, double cosine) {
  if (!x || !y) return;
  // Both offsets are taken before either coordinate is overwritten, since each result needs the
  // old pair.
  const double dx = *x - cx;
  const double dy = *y - cy;
  *x = cx + dx * cosine - dy * sine;
  *y = cy + dx * sine + dy * cosine;
}

namespace {

COLORREF g_colours[29] = {
    RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(255, 255, 255),
    RGB(127, 127, 127), RGB(192, 192, 192), RGB(255, 127, 127), RGB(127, 0, 0),
    RGB(255, 127, 0),   RGB(255, 255, 127), RGB(127, 127, 0),   RGB(127, 255, 0),
    RGB(127, 255, 127), RGB(0, 127, 0),     RGB(0, 255, 127),   RGB(127, 255, 255),
    RGB(0, 127, 127),   RGB(0, 127, 255),   RGB(127, 127, 255), RGB(0, 0, 127),
    RGB(127, 0, 255),   RGB(255, 127, 255), RGB(127, 0, 127),   RGB(255, 0, 127),
    RGB(240, 240, 240),  // button face until the window layer sets it
};
}  // namespace

COLORREF ColourFromIndex(int index) {
  if (index < 0 || index > 28) return 0;
  return g_colours[index];
}

// Once the button face equals an earlier entry, such as RGB(192, 192, 192), the lookup gives that
// entry's index, 9.
int IndexFromColour(COLORREF colour) {
  for (int i = 0; i < 29; ++i)
    if (g_colours[i] == colour) return i;
  return 0;
}

void SetButtonFaceColour(COLORREF colour) { g_colours[28] = colour; }

void SortUIntArray(std::vector<unsigned>* array, char ascending) {
  if (!array || array->size() < 2) return;
  std::vector<unsigned>& a = *array;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
      // The comparisons are strict, so equal values are not swapped and the passes come to an end.
      bool out = ascending == 1 ? a[i] > a[i + 1] : a[i] < a[i + 1];
      if (out) {
        std::swap(a[i], a[i + 1]);
        swapped = true;
      }
    }
  }
}
