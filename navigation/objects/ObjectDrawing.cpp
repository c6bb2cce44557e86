#include "navigation/objects/ObjectDrawing.h"

#include "navigation/objects/ChartObjectDoc.h"

namespace {
struct LinePieces {
  tagLine* lines = nullptr;
  int count = 0;
  ~LinePieces() { ::operator delete(lines); }
};
}  // namespace

int DrawChartLine(CDC* dc, CChartObjectDoc* doc, const tagXY& from, const tagXY& to) {
  LinePieces pieces;
  const int r = doc->GetLines(&from, &to, &pieces.lines, &pieces.count);
  if (r != 1) return r;
  for (int i = 0; i < pieces.count; ++i) {
    CPoint a, b;
    doc->GeoToClient(pieces.lines[i].start, &a, false);
    doc->GeoToClient(pieces.lines[i].end, &b, false);
    dc->MoveTo(a);
    dc->LineTo(b);
  }
  return 1;
}

bool ChartLineNear(const CPoint& point, CChartObjectDoc* doc, const tagXY& from, const tagXY& to,
                   int tolerance) {
  LinePieces pieces;
  if (doc->GetLines(&from, &to, &pieces.lines, &pieces.count) != 1) return false;
  for (int i = 0; i < pieces.count; ++i) {
    CPoint a, b;
    doc->GeoToClient(pieces.lines[i].start, &a, false);
    doc->GeoToClient(pieces.lines[i].end, &b, false);
    if (IsPointNearSegment(&point, &a, &b, tolerance)) return true;
  }
  return false;
}

void FrameRectOutline(CDC* dc, const CRect& r) {
  if (r.IsRectEmpty()) return;
  const CPoint pts[5] = {{r.left, r.top},
                         {r.right - 1, r.top},
                         {r.right - 1, r.bottom - 1},
                         {r.left, r.bottom - 1},
                         {r.left, r.top}};
  dc->Polyline(pts, 5);
}
