#pragma once
// Plane geometry on x, y pairs, the colour choice table of the colour pickers
// and a small sort of unsigned arrays.
#include <cstdint>
#include <vector>

#include "foundation/NoValue.h"

// A point of two doubles, x then y. Geographic positions keep the longitude
// in x and the latitude in y, in radians; plane coordinates use it as well.
struct tagXY {
  double x;
  double y;
};

// True when both coordinates have a value (neither is kNoValue).
constexpr bool HasValue(const tagXY& p) { return HasValue(p.x) && HasValue(p.y); }

#include "platform/core/Colour.h"

// True when the point lies inside the polygon (or equals one of its vertices).
// Fewer than three vertices (or none) give false.
bool IsPointInPolygon(const tagXY* point, const tagXY* vertices, int count);

// True when the point lies within tolerance pixels of the segment end1-end2
// (measured perpendicular to it, and only between its ends).
bool IsPointNearSegmentXY(long px, long py, long x1, long y1, long x2, long y2, int tolerance);
// The same for any integer point type with members x and y (POINT).
template <class P>
bool IsPointNearSegment(const P* point, const P* end1, const P* end2, int tolerance) {
  return IsPointNearSegmentXY(point->x, point->y, end1->x, end1->y, end2->x, end2->y, tolerance);
}

// Rotates (x, y) in place about (cx, cy) by the angle with the given sine and
// cosine.
void RotatePoint(double* x, double* y, double cx, double cy, double sine, double cosine);

// Bearing (radians, clockwise from the +y axis, 0..2*pi) and distance from
// (x1, y1) to (x2, y2). Either out may be null.
void GetXYBearingDistance(double x1, double y1, double x2, double y2, double* bearing,
                          double* distance);

// The 29-colour choice table: index 0..28 -> colour (0 outside the table).
COLORREF ColourFromIndex(int index);
// The index of the colour's first occurrence in the table, 0 when absent.
int IndexFromColour(COLORREF colour);
// Entry 28 holds the button-face colour of the user interface; the window
// layer sets it once at start-up.
void SetButtonFaceColour(COLORREF colour);

// Bubble sort in place: ascending when ascending == 1, else descending.
void SortUIntArray(std::vector<unsigned>* array, char ascending);
