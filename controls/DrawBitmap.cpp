/*
 * Draws small marks on a device context and sets mouse cursors. The drawing functions check their
 * input first, then select their own pen and brush, draw around the given point and put the old
 * objects back, so a caller's context comes out as it went in. CDrawBitmap takes its cell size,
 * hot spot and label settings from static members shared by every caller, so they must be set
 * before DrawSymbol runs. A return of 0 means nothing was drawn or set.
 */
#include "controls/DrawBitmap.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/core/Text.h"

// The right and bottom edges of a rectangle lie outside it, hence the - 1: a 10 x 5 rectangle at
// 0,0 gets corners at 9 and 4. The fifth point repeats the first to close the outline.
void MyFrameRect(CDC* dc, const CRect& r) {
  if (!dc || r.IsRectEmpty()) return;
  const CPoint pts[5] = {{r.left, r.top},
                         {r.right - 1, r.top},
                         {r.right - 1, r.bottom - 1},
                         {r.left, r.bottom - 1},
                         {r.left, r.top}};
  dc->Polyline(pts, 5);
}

std::string VertexSymbolName(int symbol) {
  static const char* const kNames[VERTEX_SYMBOL_COUNT] = {"None",    "Square", "Circle", "Triangle",
                                                          "Diamond", "Cross",  "Plus",   "Dot"};
  return symbol >= 0 && symbol < VERTEX_SYMBOL_COUNT ? kNames[symbol] : "";
}

int DrawVertexSymbol(CDC* dc, CPoint p, COLORREF colour, int scaleTenths, int symbol,
                     double meanScale) {
  if (!dc || symbol <= VERTEX_NONE || symbol >= VERTEX_SYMBOL_COUNT) return 0;
  if (scaleTenths <= 0) scaleTenths = 10;
  // Written as a negated test so that a NaN scale also falls back to 1, which a plain "<= 0" would
  // let through.
  if (!(meanScale > 0)) meanScale = 1.0;
  // A scale of 15 tenths with a mean scale of 1 gives 8 x 1.5 = 12 pixels, so h is 6. The floor of
  // 3 keeps h at 1 or more, so a tiny scale still leaves a visible mark.
  const int size = std::max(3, static_cast<int>(std::lround(8.0 * scaleTenths / 10.0 * meanScale)));
  const int h = size / 2;
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, 1, colour));
  const CBrush oldBrush = dc->SelectBrush(CBrush(colour));
  switch (symbol) {
    case VERTEX_SQUARE:
      // The far edges are exclusive, so the + 1 keeps the mark symmetrical about the point: h = 4
      // covers 9 pixels, 4 on either side of the centre.
      dc->Rectangle(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1);
      break;
    case VERTEX_CIRCLE:
      dc->Ellipse(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1);
      break;
    case VERTEX_TRIANGLE: {
      const CPoint pts[3] = {{p.x, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
      dc->Polygon(pts, 3);
      break;
    }
    case VERTEX_DIAMOND: {
      const CPoint pts[4] = {{p.x, p.y - h}, {p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}};
      dc->Polygon(pts, 4);
      break;
    }
    case VERTEX_CROSS:
      dc->MoveTo(p.x - h, p.y - h);
      // LineTo leaves out its end point, so each stroke aims one pixel further on to cover the
      // last one.
      dc->LineTo(p.x + h + 1, p.y + h + 1);
      dc->MoveTo(p.x + h, p.y - h);
      dc->LineTo(p.x - h - 1, p.y + h + 1);
      break;
    case VERTEX_PLUS:
      dc->MoveTo(p.x - h, p.y);
      dc->LineTo(p.x + h + 1, p.y);
      dc->MoveTo(p.x, p.y - h);
      dc->LineTo(p.x, p.y + h + 1);
      break;
    case VERTEX_DOT:
      // The dot is a fixed 5 pixels wide and takes no account of the scale.
      dc->Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
      break;
    default:
      break;
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  return 1;
}

CSize CDrawBitmap::m_Size{24, 24};
CPoint CDrawBitmap::m_Offset{12, 12};
int CDrawBitmap::m_Divider = 1;
int CDrawBitmap::m_LabelMode = 0;
COLORREF CDrawBitmap::m_TextColour = 0;

int CDrawBitmap::DrawSymbol(CDC* dc, CPoint p, int symbol, int familyValue) {
  if (!dc || familyValue < 7200 || familyValue > 7299) return 0;
  // A divider of 0 or less counts as 1, which also avoids a division by zero. With divider 2 the
  // default cell is 12 x 12 and its hot spot 6,6, so a point at 100,100 gives a cell from 94 to
  // 106.
  const int div = m_Divider > 0 ? m_Divider : 1;
  const int w = std::max(2, m_Size.cx / div), h = std::max(2, m_Size.cy / div);
  const int ox = m_Offset.x / div, oy = m_Offset.y / div;
  const CRect cell(p.x - ox, p.y - oy, p.x - ox + w, p.y - oy + h);
  // A family's symbols differ by colour and number: a framed cell in a hue
  // of the family with the symbol number written in it.
  const int family = familyValue - 7200;
  // Each channel stays within 80..249. Family 3 gives RGB(239, 201, 173). As 53 and 170 share no
  // factor, the 100 families all differ in red.
  const COLORREF fill =
      RGB(80 + (family * 53) % 170, 80 + (family * 97) % 170, 80 + (family * 31) % 170);
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  const CBrush oldBrush = dc->SelectBrush(CBrush(fill));
  dc->Rectangle(cell);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(RGB(255, 255, 255));
  const std::string number = Format("%d", symbol);
  dc->DrawText(number, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  if (m_LabelMode == 1) {
    dc->SetTextColor(m_TextColour);
    const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(cell.right + 2, cell.top, number);
    dc->SetTextAlign(oldAlign);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  return 1;
}

int PointSizeToLogPixel(CDC* dc, int pointSizeTenths) {
  if (!dc) return 0;
  // The sign is dropped, so the caller gets a plain height even where the context reports font
  // heights as negative numbers.
  return std::abs(dc->PointSizeToHeight(pointSizeTenths));
}

int UpdateCursor(int mode, QWidget* widget) {
  Qt::CursorShape shape;
  switch (mode) {
    case CURSOR_CROSS:
      shape = Qt::CrossCursor;
      break;
    case CURSOR_HAND:
      shape = Qt::OpenHandCursor;
      break;
    case CURSOR_GRAB:
      shape = Qt::ClosedHandCursor;
      break;
    case CURSOR_MOVE:
      shape = Qt::SizeAllCursor;
      break;
    case CURSOR_WAIT:
      shape = Qt::WaitCursor;
      break;
    case CURSOR_ZOOM_IN:
    case CURSOR_ZOOM_OUT:
      shape = Qt::CrossCursor;
      break;
    case CURSOR_POINT:
      shape = Qt::PointingHandCursor;
      break;
    default:
      return 0;
  }
  // No widget of the program may lie under the mouse; the result is then 0 and no cursor changes.
  if (!widget) widget = QApplication::widgetAt(QCursor::pos());
  if (!widget) return 0;
  widget->setCursor(QCursor(shape));
  return 1;
}
