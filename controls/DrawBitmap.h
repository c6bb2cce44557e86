#pragma once
// Drawing helpers of the controls library on the drawing context: a
// one-pixel frame, the vertex (mark) symbols, the numbered symbol families
// of CDrawBitmap, font heights in logical pixels, and the cursor of a mode.
#include <string>

#include "platform/core/DC.h"

class QWidget;

// A one-pixel frame inside the rectangle in the selected pen's colour.
void MyFrameRect(CDC* dc, const CRect& rect);

// Vertex (mark) symbols.
enum enumVertexSymbolType {
  VERTEX_NONE = 0,
  VERTEX_SQUARE = 1,
  VERTEX_CIRCLE = 2,
  VERTEX_TRIANGLE = 3,
  VERTEX_DIAMOND = 4,
  VERTEX_CROSS = 5,
  VERTEX_PLUS = 6,
  VERTEX_DOT = 7,
  VERTEX_SYMBOL_COUNT = 8,
};
// Draws the symbol centred on the point: its size is 8 pixels x scale in
// tenths / 10 x meanScale (at least 3), outline and fill in the colour.
// 1 when drawn; 0 for VERTEX_NONE, an unknown symbol or a null context.
int DrawVertexSymbol(CDC* dc, CPoint point, COLORREF colour, int scaleTenths, int symbol,
                     double meanScale);
// The name of a vertex symbol (for the symbol combo box).
std::string VertexSymbolName(int symbol);

// Numbered symbol families (family value 7200 + family). The drawing
// parameters are class-wide and set by the caller before drawing.
class CDrawBitmap {
 public:
  static CSize m_Size;     // cell size in pixels
  static CPoint m_Offset;  // the cell's hot spot
  static int m_Divider;    // the cell is drawn at size / divider
  static int m_LabelMode;  // 1: the symbol number is written beside it
  static COLORREF m_TextColour;
  // Draws symbol number `symbol` of the family at the point; 1 when drawn,
  // 0 for a family value outside 7200..7299 or a null context.
  static int DrawSymbol(CDC* dc, CPoint point, int symbol, int familyValue);
};

// The height in logical pixels of a font of pointSizeTenths / 10 points on dc.
int PointSizeToLogPixel(CDC* dc, int pointSizeTenths);

// Cursor modes.
enum CURSOR_MODE {
  CURSOR_DEFAULT = 0,
  CURSOR_CROSS = 1,
  CURSOR_HAND = 2,
  CURSOR_GRAB = 3,
  CURSOR_MOVE = 4,
  CURSOR_WAIT = 5,
  CURSOR_ZOOM_IN = 6,
  CURSOR_ZOOM_OUT = 7,
  CURSOR_POINT = 8,
  CURSOR_MODE_COUNT = 9,
};
// Sets the cursor of the widget (null: the widget under the mouse) for the
// mode; 1 when it did, 0 for CURSOR_DEFAULT or an unknown mode (the caller
// then lets the window's own cursor show).
int UpdateCursor(int mode, QWidget* widget = nullptr);
