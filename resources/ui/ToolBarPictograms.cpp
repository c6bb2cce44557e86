/*
 * Draws the picture of a tool bar command with plain QPainter calls on a 32 x 32 grid.
 * DrawToolBarPictogram finds the drawing function in a fixed table, fits the painter to the cell
 * and calls it. The pictograms are put together from shared helpers for sheets, windows, vessels,
 * arrows and the like, and their order matters because later shapes cover earlier ones. Several
 * helpers leave their own pen and brush set, so code that draws after them has to choose its own.
 */
#include "resources/ui/ToolBarPictograms.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The colours of every pictogram: a small fixed set.
const QColor kInk(16, 40, 88);        // outlines and lines
const QColor kRed(200, 32, 32);       // the vessel, alarms, corrections
const QColor kWhite(255, 255, 255);   // fills
const QColor kPaper(248, 236, 196);   // chart paper, notes
const QColor kSea(88, 152, 216);      // water
const QColor kYellow(240, 188, 16);   // sun, moon, notes
const QColor kGreen(24, 144, 64);     // on, go
const QColor kMagenta(176, 32, 160);  // tidal diamonds (as charts draw them)
const QColor kBrown(136, 88, 40);     // sea bed
const QColor kSteel(150, 160, 176);   // metal parts
const QColor kOrange(232, 112, 24);   // dusk

// Everything is drawn on a 32 x 32 grid, scaled to the cell.
using Draw = std::function<void(QPainter&)>;

// Flat caps end a line exactly at its end points, which Arrow relies on to keep the shaft behind
// the head. Widths are in grid units, so 2 becomes one pixel in a cell 16 wide.
QPen Line(const QColor& colour, double width = 2.0, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

// Draws nothing itself: it sets the ink pen and the fill for the shapes that follow.
void Outline(QPainter& p, const QColor& fill, double width = 2.0) {
  p.setPen(Line(kInk, width));
  p.setBrush(fill);
}

// A vessel seen from above, bow up, centred on (x, y), length len, turned
// clockwise by degrees.
void Vessel(QPainter& p, double x, double y, double len, double degrees = 0) {
  p.save();
  // Moving before turning makes the hull rotate about its own centre. Positive angles turn
  // clockwise because y grows downwards.
  p.translate(x, y);
  p.rotate(degrees);
  // For len 16 the hull is 6.72 wide, with its bow at y -8, its shoulders at about -2.67 and its
  // stern at 8.
  const double w = len * 0.42, h = len / 2;
  QPolygonF hull({QPointF(0, -h), QPointF(w / 2, -h / 3), QPointF(w / 2, h), QPointF(-w / 2, h),
                  QPointF(-w / 2, -h / 3)});
  Outline(p, kRed);
  p.drawPolygon(hull);
  p.restore();
}

// A magnifying glass: lens centred on (x, y) with radius r, handle to the
// lower right.
void Magnifier(QPainter& p, double x, double y, double r) {
  // The handle comes first so that the lens covers its upper end.
  p.setPen(Line(kInk, 6));
  // 0.72 is close to the cosine of 45 degrees, so the handle starts just outside the rim. With
  // centre 13 and radius 10 it runs from 21.2 to 32; for lenses placed further out the cell's clip
  // cuts the end.
  const double d = r * 0.72;
  p.drawLine(QPointF(x + d + 1, y + d + 1), QPointF(x + r + 9, y + r + 9));
  p.setPen(Line(kInk, 3));
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(x, y), r, r);
}

// A sheet of paper with a folded top-right corner.
void Sheet(QPainter& p, const QRectF& r, const QColor& fill) {
  // The fold takes a quarter of the width. The outline leaves that corner out, so the background
  // shows there, and the polyline adds the turned-down edge.
  const double f = r.width() / 4;
  Outline(p, fill);
  p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right() - f, r.top()),
                           QPointF(r.right(), r.top() + f), r.bottomRight(), r.bottomLeft()}));
  p.drawPolyline(QPolygonF({QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f),
                            QPointF(r.right(), r.top() + f)}));
}

// Horizontal text lines inside a rectangle.
void TextLines(QPainter& p, double x0, double x1, double y0, int lines, double step) {
  p.setPen(Line(kInk, 2));
  for (int i = 0; i < lines; ++i) {
    const double y = y0 + i * step;
    // The last line stops halfway, like the end of a paragraph. With x from 7 to 18 it ends at
    // 12.5.
    p.drawLine(QPointF(x0, y), QPointF(i == lines - 1 ? (x0 + x1) / 2 : x1, y));
  }
}

// A window frame with a title bar.
void Window(QPainter& p, const QRectF& r) {
  Outline(p, kWhite);
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(kSea);
  p.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 5));
  // The frame is drawn a second time, without a fill, so that its line lies on top of the title
  // bar.
  p.setPen(Line(kInk));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

// An arrow from a to b with a filled head.
void Arrow(QPainter& p, QPointF a, QPointF b, const QColor& colour, double width = 3,
           double head = 7) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len = std::hypot(dx, dy);
  // Equal end points give no direction and would divide by zero, so nothing is drawn.
  if (len <= 0) return;
  const double ux = dx / len, uy = dy / len;
  // The shaft stops where the head begins; a thick line running on to b would blunt the tip.
  const QPointF base(b.x() - ux * head, b.y() - uy * head);
  p.setPen(Line(colour, width));
  p.drawLine(a, base);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The other two corners lie 0.6 of the head length to either side of the shaft. From (16, 20) to
  // (16, 14) with head 5, the base is at (16, 19) and the corners are at x 13 and 19.
  p.drawPolygon(QPolygonF({b, QPointF(base.x() - uy * head * 0.6, base.y() + ux * head * 0.6),
                           QPointF(base.x() + uy * head * 0.6, base.y() - ux * head * 0.6)}));
}

// The wreck mark of charts: a hull line crossed by three masts in an
// outline, as the chart's wreck symbol shows it.
void WreckMark(QPainter& p, double x, double y, double scale) {
  p.save();
  p.translate(x, y);
  // The scale applies to the pen as well, so small marks get thinner lines. At 1.1 the dotted
  // outline is 28.6 wide and still fits the grid.
  p.scale(scale, scale);
  p.setPen(Line(kInk, 2, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 13, 8);
  p.setPen(Line(kInk, 2));
  p.drawLine(QPointF(-10, 0), QPointF(10, 0));
  for (double mx : {-5.0, 0.0, 5.0}) p.drawLine(QPointF(mx, -5), QPointF(mx, 5));
  p.restore();
}

// A diamond as tidal stream stations are marked.
void Diamond(QPainter& p, double x, double y, double r, bool filled) {
  p.setPen(Line(kMagenta, 3));
  p.setBrush(filled ? kMagenta : kWhite);
  p.drawPolygon(QPolygonF(
      {QPointF(x, y - r), QPointF(x + r * 0.75, y), QPointF(x, y + r), QPointF(x - r * 0.75, y)}));
}

// Wavy water lines.
void Waves(QPainter& p, double y, double x0, double x1, const QColor& colour) {
  QPainterPath path(QPointF(x0, y));
  // A wave is 8 units long, a crest and then a trough, and one that has begun is drawn whole. From
  // 2 to 30 the line therefore ends at 34, and the cell's clip cuts off the rest.
  for (double x = x0; x < x1; x += 8) {
    path.quadTo(QPointF(x + 2, y - 3), QPointF(x + 4, y));
    path.quadTo(QPointF(x + 6, y + 3), QPointF(x + 8, y));
  }
  p.setPen(Line(colour, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// A hand-held GPS receiver with its antenna.
void Receiver(QPainter& p) {
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(9, 10), QPointF(9, 2));
  Outline(p, kSteel);
  p.drawRoundedRect(QRectF(5, 9, 16, 21), 3, 3);
  p.setBrush(kSea);
  p.drawRect(QRectF(8, 12, 10, 8));
}

// --- the pictograms ------------------------------------------------------

void ChartManager(QPainter& p) {
  // The rear sheet goes first so that the front one overlaps it.
  Sheet(p, QRectF(10, 2, 19, 20), kPaper);
  Sheet(p, QRectF(3, 9, 19, 21), kPaper);
  p.setPen(Qt::NoPen);
  p.setBrush(kSea);
  p.drawPolygon(QPolygonF({QPointF(4, 22), QPointF(10, 19), QPointF(16, 23), QPointF(21, 20),
                           QPointF(21, 29), QPointF(4, 29)}));
  p.setPen(Line(kInk));
  p.setBrush(Qt::NoBrush);
  // The front sheet's border is drawn again because the sea was filled in right up to it.
  p.drawRect(QRectF(3, 9, 19, 21));
}

void Corrections(QPainter& p) {
  Sheet(p, QRectF(3, 3, 20, 26), kPaper);
  TextLines(p, 7, 18, 11, 3, 5);
  // A red pencil across the sheet.
  p.save();
  // The pencil is drawn upright around its own origin with the point at y 12. The turn by 45
  // degrees swings that point to the lower left, to about (13.5, 26.5) on the sheet.
  p.translate(22, 18);
  p.rotate(45);
  Outline(p, kRed);
  p.drawRect(QRectF(-3, -12, 6, 18));
  p.setBrush(kPaper);
  p.drawPolygon(QPolygonF({QPointF(-3, 6), QPointF(3, 6), QPointF(0, 12)}));
  p.restore();
}

void Notes(QPainter& p) {
  Sheet(p, QRectF(4, 3, 24, 26), kYellow);
  TextLines(p, 8, 23, 12, 3, 5);
}

void FindPosition(QPainter& p) {
  p.setPen(Line(kSteel, 2));
  for (double v : {8.0, 16.0, 24.0}) {
    p.drawLine(QPointF(v, 2), QPointF(v, 30));
    p.drawLine(QPointF(2, v), QPointF(30, v));
  }
  p.setPen(Line(kRed, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16, 16), 8, 8);
  // The four arms stop at 11 and 21, which leaves the middle of the ring open.
  p.drawLine(QPointF(16, 4), QPointF(16, 11));
  p.drawLine(QPointF(16, 21), QPointF(16, 28));
  p.drawLine(QPointF(4, 16), QPointF(11, 16));
  p.drawLine(QPointF(21, 16), QPointF(28, 16));
}

void CentreOnVessel(QPainter& p) {
  p.setPen(Line(kInk, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16, 16), 13, 13);
  p.drawLine(QPointF(16, 1), QPointF(16, 6));
  p.drawLine(QPointF(16, 26), QPointF(16, 31));
  p.drawLine(QPointF(1, 16), QPointF(6, 16));
  p.drawLine(QPointF(26, 16), QPointF(31, 16));
  Vessel(p, 16, 16, 16);
}

void ChartFixed(QPainter& p) {
  Outline(p, kSea);
  p.drawRect(QRectF(2, 3, 28, 26));
  p.setPen(Line(kWhite, 2, Qt::DotLine));
  // The dotted track lies on the diagonal x + y = 32, as does the vessel's centre at (21, 11), so
  // the vessel turned by 45 degrees appears to follow it.
  p.drawLine(QPointF(6, 26), QPointF(17, 15));
  Vessel(p, 21, 11, 12, 45);
}

void VesselFixed(QPainter& p) {
  Outline(p, kSea);
  p.drawRect(QRectF(2, 3, 28, 26));
  p.setPen(Line(kWhite, 2));
  for (double y : {8.0, 24.0}) {
    p.drawLine(QPointF(5, y), QPointF(10, y));
    p.drawLine(QPointF(22, y), QPointF(27, y));
  }
  // Here the vessel stands upright in the middle and the arrows point down past it, the reverse of
  // ChartFixed, where the vessel has a track behind it.
  Arrow(p, QPointF(7, 13), QPointF(7, 22), kWhite, 2, 4);
  Arrow(p, QPointF(25, 13), QPointF(25, 22), kWhite, 2, 4);
  Vessel(p, 16, 16, 14);
}

void ZoomArea(QPainter& p) {
  p.setPen(Line(kInk, 2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 2, 20, 18));
  // Drawn last, so the lens hides the lower right corner of the dashed frame.
  Magnifier(p, 18, 18, 6);
}

void ZoomIn(QPainter& p) {
  Magnifier(p, 13, 13, 10);
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(8, 13), QPointF(18, 13));
  p.drawLine(QPointF(13, 8), QPointF(13, 18));
}

// The same glass and bar as ZoomIn without the upright stroke, so the two buttons differ only in
// plus and minus.
void ZoomOut(QPainter& p) {
  Magnifier(p, 13, 13, 10);
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(8, 13), QPointF(18, 13));
}

void ZoomOneToOne(QPainter& p) {
  // "1:1" in strokes on a page: two ones and a colon.
  Outline(p, kWhite);
  p.drawRect(QRectF(1, 2, 30, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // x is the left edge of the stem; the flag and the foot reach 3 further left. The ones cover 2
  // to 12 and 19 to 29, with the colon between them at 14 to 18. Rectangles make the picture
  // independent of installed fonts.
  for (double x : {5.0, 22.0}) {
    p.drawRect(QRectF(x, 5, 4, 22));
    p.drawRect(QRectF(x - 3, 5, 3, 4));
    p.drawRect(QRectF(x - 3, 24, 10, 3));
  }
  p.drawRect(QRectF(14, 10, 4, 4));
  p.drawRect(QRectF(14, 19, 4, 4));
}

void Sun(QPainter& p, double x, double y, double r, const QColor& colour) {
  p.setPen(Line(colour, 3));
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    // Rays run from 3 to 7 units beyond the disc. With radius 7 at the centre of the grid they
    // reach from 2 to 30, just inside the cell.
    p.drawLine(QPointF(x + std::cos(a) * (r + 3), y + std::sin(a) * (r + 3)),
               QPointF(x + std::cos(a) * (r + 7), y + std::sin(a) * (r + 7)));
  }
  p.setPen(Line(kInk, 2));
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y), r, r);
}

void DayPalette(QPainter& p) { Sun(p, 16, 16, 7, kYellow); }

void TwilightPalette(QPainter& p) {
  p.save();
  // This replaces the cell's clip and keeps only what lies above the horizon, so half the sun
  // shows. The restore must come before the waves, which need the cell's clip because they run
  // past its edge.
  p.setClipRect(QRectF(0, 0, 32, 22));
  Sun(p, 16, 22, 7, kOrange);
  p.restore();
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(1, 23), QPointF(31, 23));
  Waves(p, 28, 2, 30, kSea);
}

void NightPalette(QPainter& p) {
  QPainterPath moon;
  moon.addEllipse(QPointF(15, 16), 12, 12);
  QPainterPath bite;
  bite.addEllipse(QPointF(21, 11), 10, 10);
  p.setPen(Line(kInk, 2));
  p.setBrush(kYellow);
  // The bite is taken out of the path instead of being painted over, so the button face shows
  // through beside the crescent.
  p.drawPath(moon.subtracted(bite));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRect(QRectF(25, 21, 3, 3));
  p.drawRect(QRectF(20, 26, 2, 2));
}

void Console(QPainter& p) {
  Window(p, QRectF(2, 4, 28, 24));
  Outline(p, kPaper);
  p.drawRect(QRectF(18, 10, 12, 18));
  p.setPen(Line(kRed, 2));
  p.drawLine(QPointF(21, 15), QPointF(27, 15));
  p.setPen(Line(kInk, 2));
  p.drawLine(QPointF(21, 19), QPointF(27, 19));
  p.drawLine(QPointF(21, 23), QPointF(27, 23));
}

void NewWindow(QPainter& p) {
  Window(p, QRectF(2, 2, 20, 17));
  Window(p, QRectF(10, 12, 20, 17));
  p.setPen(Line(kGreen, 3));
  p.drawLine(QPointF(20, 23), QPointF(26, 23));
  p.drawLine(QPointF(23, 20), QPointF(23, 26));
}

void About(QPainter& p) {
  Outline(p, kSea);
  p.drawEllipse(QPointF(16, 16), 14, 14);
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  // Dot, stem and serifs are rectangles, so no font is needed for the letter i.
  p.drawRect(QRectF(14, 7, 5, 5));
  p.drawRect(QRectF(14, 14, 5, 12));
  p.drawRect(QRectF(11, 14, 3, 3));
  p.drawRect(QRectF(11, 24, 11, 3));
}

void ManOverboard(QPainter& p) {
  // A life buoy: red and white quarters.
  for (int q = 0; q < 4; ++q) {
    p.setPen(Qt::NoPen);
    p.setBrush(q % 2 ? kWhite : kRed);
    // Qt counts angles in sixteenths of a degree, anticlockwise from the right. Starting at 45
    // puts the red quarters at the top and bottom and the white ones at the sides.
    p.drawPie(QRectF(3, 3, 26, 26), (45 + q * 90) * 16, 90 * 16);
  }
  p.setPen(Line(kInk, 2));
  // The hole is painted, not cut out, so this grey has to match the fill that DrawToolBarStrip
  // gives the strip.
  p.setBrush(QColor(192, 192, 192));  // the button face: the hole
  p.drawEllipse(QPointF(16, 16), 6, 6);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16, 16), 13, 13);
}

void Dividers(QPainter& p) {
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(16, 7), QPointF(6, 30));
  p.drawLine(QPointF(16, 7), QPointF(26, 30));
  p.setPen(Line(kSteel, 2));
  p.drawLine(QPointF(9, 21), QPointF(23, 21));
  // The hinge is drawn after the legs to cover the point where they meet.
  Outline(p, kSteel);
  p.drawEllipse(QPointF(16, 7), 4, 4);
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(16, 1), QPointF(16, 3));
}

void NewWaypoint(QPainter& p) {
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(9, 4), QPointF(9, 28));
  Outline(p, kRed);
  p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(27, 10), QPointF(10, 16)}));
  // Only the fill changes; the ink pen set by Outline stays in use for the foot.
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(9, 27), 4, 3);
}

void Mark(QPainter& p, QPointF at) {
  Outline(p, kWhite);
  p.drawEllipse(at, 3.5, 3.5);
}

void NewRoute(QPainter& p) {
  const QPointF points[] = {QPointF(4, 27), QPointF(12, 10), QPointF(21, 20), QPointF(28, 5)};
  p.setPen(Line(kRed, 3));
  // Four points make three legs, so the limit has to follow the number of points. The marks come
  // afterwards and cover the joints.
  for (int i = 0; i < 3; ++i) p.drawLine(points[i], points[i + 1]);
  for (const QPointF& at : points) Mark(p, at);
}

void NewBoundary(QPainter& p) {
  const QPolygonF area(
      {QPointF(5, 8), QPointF(20, 4), QPointF(28, 17), QPointF(17, 28), QPointF(4, 22)});
  p.setPen(Line(kRed, 3, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(area);
  // The marks follow the polygon itself, so a corner added to the area gets its square without
  // further changes.
  for (const QPointF& at : area) {
    p.setPen(Line(kInk, 2));
    p.setBrush(kWhite);
    p.drawRect(QRectF(at.x() - 3, at.y() - 3, 6, 6));
  }
}

void NewLogEntry(QPainter& p) {
  // An open log book.
  Outline(p, kWhite);
  p.drawPolygon(QPolygonF({QPointF(2, 7), QPointF(15, 9), QPointF(15, 29), QPointF(2, 27)}));
  p.drawPolygon(QPolygonF({QPointF(30, 7), QPointF(17, 9), QPointF(17, 29), QPointF(30, 27)}));
  p.setPen(Line(kInk, 2));
  for (double y : {14.0, 19.0, 24.0}) {
    // The lines drop by one unit towards the spine on both pages, following the slant of the page
    // edges.
    p.drawLine(QPointF(5, y), QPointF(12, y + 1));
    p.drawLine(QPointF(20, y + 1), QPointF(27, y));
  }
  p.setPen(Line(kRed, 3));
  p.drawLine(QPointF(16, 2), QPointF(16, 8));
}

void EblFromVessel(QPainter& p) {
  p.setPen(Line(kInk, 3, Qt::DashLine));
  // The line lies on x + y = 32, which also passes through the vessel's centre (10, 22). The
  // vessel is drawn over its start and points along it.
  p.drawLine(QPointF(12, 20), QPointF(30, 2));
  Vessel(p, 10, 22, 17, 45);
}

void EblFixed(QPainter& p) {
  p.setPen(Line(kInk, 3, Qt::DashLine));
  // The bearing line goes first, so that the white disc of the fixed mark covers its beginning.
  p.drawLine(QPointF(8, 24), QPointF(30, 2));
  p.setPen(Line(kRed, 3));
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(8, 24), 5, 5);
  p.drawLine(QPointF(8, 17), QPointF(8, 31));
  p.drawLine(QPointF(1, 24), QPointF(15, 24));
}

void GpsOn(QPainter& p) {
  // The badge overlaps the lower right of the receiver's body, so the receiver has to be drawn
  // first.
  Receiver(p);
  Outline(p, kGreen);
  p.drawEllipse(QPointF(24, 24), 6, 6);
  p.setPen(Line(kWhite, 2));
  p.drawLine(QPointF(21, 24), QPointF(23, 27));
  p.drawLine(QPointF(23, 27), QPointF(27, 21));
}

void GpsOff(QPainter& p) {
  Receiver(p);
  Outline(p, kRed);
  p.drawEllipse(QPointF(24, 24), 6, 6);
  p.setPen(Line(kWhite, 2));
  p.drawLine(QPointF(21, 24), QPointF(27, 24));
}

void CommsSetup(QPainter& p) {
  // A nine-pin serial plug with its cable.
  p.setPen(Line(kInk, 3));
  p.drawLine(QPointF(16, 22), QPointF(16, 31));
  Outline(p, kSteel);
  p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(30, 6), QPointF(26, 22), QPointF(6, 22)}));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (int i = 0; i < 5; ++i) p.drawRect(QRectF(6 + i * 4.5, 10, 2.5, 2.5));
  // The row of four begins 2.5 units further right than the row of five, about half the pin
  // spacing of 4.5, so its pins sit in the gaps.
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(8.5 + i * 4.5, 16, 2.5, 2.5));
}

void Devices(QPainter& p) {
  // An instrument dial with its needle.
  Outline(p, kWhite, 3);
  p.drawEllipse(QPointF(16, 16), 13, 13);
  p.setPen(Line(kInk, 2));
  for (int i = 0; i < 7; ++i) {
    // Seven ticks at steps of 40 degrees run clockwise from 150 to 390, which is 30, and leave the
    // bottom of the dial open.
    const double a = (150 + i * 40) * M_PI / 180;
    p.drawLine(QPointF(16 + std::cos(a) * 9, 16 + std::sin(a) * 9),
               QPointF(16 + std::cos(a) * 12, 16 + std::sin(a) * 12));
  }
  p.setPen(Line(kRed, 3));
  p.drawLine(QPointF(16, 16), QPointF(23, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
}

void SatelliteInfo(QPainter& p) {
  p.save();
  // With the origin at the centre, body, panels and bar are placed symmetrically and tilt
  // together, 30 degrees anticlockwise.
  p.translate(16, 16);
  p.rotate(-30);
  Outline(p, kSea);
  p.drawRect(QRectF(-15, -5, 10, 10));
  p.drawRect(QRectF(5, -5, 10, 10));
  p.setPen(Line(kInk, 2));
  p.drawLine(QPointF(-5, 0), QPointF(5, 0));
  Outline(p, kSteel);
  p.drawRect(QRectF(-4, -6, 8, 12));
  p.restore();
  p.setPen(Line(kGreen, 2));
  p.setBrush(Qt::NoBrush);
  // Both arcs share the centre (24, 24), with radii 6 and 11. A quarter turn from 180 degrees is
  // the lower left part; the wider arc runs past the cell and is clipped.
  p.drawArc(QRectF(18, 18, 12, 12), 180 * 16, 90 * 16);
  p.drawArc(QRectF(13, 13, 22, 22), 180 * 16, 90 * 16);
}

void TidePorts(QPainter& p) {
  // A tide gauge standing in the water.
  p.setPen(Qt::NoPen);
  p.setBrush(kSea);
  p.drawRect(QRectF(2, 20, 28, 10));
  Outline(p, kWhite);
  p.drawRect(QRectF(12, 2, 8, 28));
  p.setPen(Line(kInk, 2));
  // Marks stand at 6, 11, 16, 21 and 26; those below the water line at 20 are a little shorter.
  for (double y = 6; y < 29; y += 5) p.drawLine(QPointF(12, y), QPointF(y < 20 ? 16 : 15, y));
  Waves(p, 20, 2, 30, kInk);
}

void Clearance(QPainter& p) {
  Waves(p, 5, 2, 30, kSea);
  Outline(p, kSteel);
  p.drawPolygon(QPolygonF({QPointF(4, 7), QPointF(28, 7), QPointF(22, 13), QPointF(10, 13)}));
  p.setPen(Qt::NoPen);
  p.setBrush(kBrown);
  p.drawPolygon(QPolygonF({QPointF(1, 27), QPointF(10, 25), QPointF(22, 27), QPointF(31, 25),
                           QPointF(31, 31), QPointF(1, 31)}));
  // The arrows stand back to back, one rising to the hull and one falling to the sea bed. With
  // head 5 both shafts are the single unit between 19 and 20, so they join into one double arrow.
  Arrow(p, QPointF(16, 20), QPointF(16, 14), kRed, 2, 5);
  Arrow(p, QPointF(16, 19), QPointF(16, 25), kRed, 2, 5);
}

void TidalDiamonds(QPainter& p) { Diamond(p, 16, 16, 13, false); }

// Filled and carrying an arrow, where TidalDiamonds shows an open one alone. The arrow starts
// inside the diamond and must therefore come second.
void ActiveTidalDiamond(QPainter& p) {
  Diamond(p, 13, 16, 12, true);
  Arrow(p, QPointF(14, 16), QPointF(31, 16), kInk, 3, 7);
}

void RealTimeStreams(QPainter& p) {
  Arrow(p, QPointF(2, 8), QPointF(24, 8), kSea, 3, 7);
  Arrow(p, QPointF(8, 16), QPointF(30, 16), kInk, 3, 7);
  Arrow(p, QPointF(2, 24), QPointF(24, 24), kSea, 3, 7);
}

void SetAndDrift(QPainter& p) {
  // The vector triangle: course through the water, the stream, the course
  // made good.
  Arrow(p, QPointF(4, 28), QPointF(8, 5), kInk, 3, 6);
  Arrow(p, QPointF(9, 5), QPointF(28, 12), kSea, 3, 6);
  p.setPen(Line(kRed, 3, Qt::DashLine));
  // The dashed side stops at (26, 14), just short of the stream arrow's tip at (28, 12).
  p.drawLine(QPointF(4, 28), QPointF(26, 14));
}

void Wrecks(QPainter& p) { WreckMark(p, 16, 16, 1.1); }

// Serves two commands. With show the bar is solid, holds a wreck mark and has a green arrow up;
// without it the bar is dotted and empty with a red arrow down.
void DialogBar(QPainter& p, bool show) {
  Window(p, QRectF(2, 3, 28, 26));
  Outline(p, show ? kPaper : kWhite);
  // Replaces the pen that Outline has just set but keeps its fill.
  p.setPen(Line(kInk, 2, show ? Qt::SolidLine : Qt::DotLine));
  p.drawRect(QRectF(4, 19, 24, 8));
  if (show) {
    WreckMark(p, 11, 23, 0.35);
    Arrow(p, QPointF(22, 17), QPointF(22, 10), kGreen, 3, 5);
  } else {
    Arrow(p, QPointF(22, 9), QPointF(22, 17), kRed, 3, 5);
  }
}

void FindByName(QPainter& p) {
  Sheet(p, QRectF(2, 2, 20, 24), kWhite);
  TextLines(p, 5, 16, 9, 3, 5);
  Magnifier(p, 19, 19, 6);
}

void SelectByArea(QPainter& p) {
  p.setPen(Line(kRed, 2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 4, 28, 24));
  WreckMark(p, 16, 16, 0.85);
}

void ViewSelected(QPainter& p) {
  Outline(p, kWhite);
  p.drawRect(QRectF(2, 3, 28, 26));
  for (int i = 0; i < 3; ++i) {
    // Rows lie at 9, 16 and 23. A mark at scale 0.3 reaches to about x 12.9, clear of the line
    // that starts at 15.
    const double y = 9 + i * 7;
    WreckMark(p, 9, y, 0.3);
    p.setPen(Line(kInk, 2));
    p.drawLine(QPointF(15, y), QPointF(27, y));
  }
}

void PlotOptions(QPainter& p) {
  // The wreck symbols' schemes: flag, category and status side by side.
  p.setPen(Line(kInk, 2));
  p.drawLine(QPointF(5, 3), QPointF(5, 15));
  Outline(p, kGreen);
  p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 6), QPointF(6, 9)}));
  Outline(p, kYellow);
  p.drawEllipse(QPointF(23, 9), 6, 6);
  WreckMark(p, 16, 24, 0.75);
}

void Report(QPainter& p) {
  Sheet(p, QRectF(4, 2, 24, 28), kWhite);
  WreckMark(p, 14, 10, 0.45);
  TextLines(p, 8, 24, 17, 3, 4.5);
}

const std::map<uint32_t, void (*)(QPainter&)>& Pictograms() {
  // The entries are plain function pointers; the two lambdas capture nothing, so they convert to
  // one while fixing DialogBar's flag. A new command id in a tool bar needs an entry here, or its
  // cell stays blank.
  static const std::map<uint32_t, void (*)(QPainter&)> table{
      {32839, ChartManager},
      {32935, Corrections},
      {32936, Notes},
      {32813, FindPosition},
      {32845, CentreOnVessel},
      {32848, ChartFixed},
      {32849, VesselFixed},
      {32774, ZoomArea},
      {32771, ZoomIn},
      {32773, ZoomOneToOne},
      {32772, ZoomOut},
      {32790, DayPalette},
      {32791, TwilightPalette},
      {32792, NightPalette},
      {32856, Console},
      {57648, NewWindow},
      {57664, About},
      {32847, ManOverboard},
      {32775, Dividers},
      {32899, NewWaypoint},
      {32867, NewRoute},
      {32868, NewBoundary},
      {32869, NewLogEntry},
      {32793, EblFromVessel},
      {32794, EblFixed},
      {32007, GpsOn},
      {32005, GpsOff},
      {32840, CommsSetup},
      {32836, Devices},
      {32837, SatelliteInfo},
      {32932, TidePorts},
      {32002, Clearance},
      {32939, TidalDiamonds},
      {32940, ActiveTidalDiamond},
      {32881, RealTimeStreams},
      {32001, SetAndDrift},
      {32953, Wrecks},
      {32946, [](QPainter& p) { DialogBar(p, true); }},
      {32947, [](QPainter& p) { DialogBar(p, false); }},
      {32949, FindByName},
      {32951, SelectByArea},
      {32948, ViewSelected},
      {32950, PlotOptions},
      {32952, Report},
  };
  return table;
}

}  // namespace

// Returns false for an unknown command before touching the painter. Otherwise the painter comes
// back as it was, because clip, transform, pen, brush and hints are all restored.
bool DrawToolBarPictogram(QPainter& painter, const QRect& cell, uint32_t command) {
  const auto it = Pictograms().find(command);
  if (it == Pictograms().end()) return false;
  painter.save();
  // The clip is set while coordinates still mean the strip's pixels, and it keeps shapes that
  // overrun the grid out of neighbouring cells.
  painter.setClipRect(cell);
  // The move must precede the scaling, or the cell's offset would shrink too: the second 16-pixel
  // cell would start at 8.
  painter.translate(cell.x(), cell.y());
  // A 16 x 15 cell scales by 0.5 and 0.46875, so the grid's centre (16, 16) lands at (8, 7.5).
  painter.scale(cell.width() / 32.0, cell.height() / 32.0);
  painter.setRenderHint(QPainter::Antialiasing, false);
  it->second(painter);
  painter.restore();
  return true;
}
