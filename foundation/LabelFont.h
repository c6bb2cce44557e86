#pragma once
// Drawing helpers of the chart overlay layers: a multi-line label beside a
// chart point, a symbol cut from a strip and drawn with its mask at one of
// five sizes, a range circle, and the heavy "Verdana" label font. Labels
// take the current palette's label colour (MapPaletteLabelColour), symbols
// its colours, the circle the stored palette; every function leaves the
// drawing context's font, pen, brush, text colour, background mode and
// alignment as it found them.
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/core/DC.h"

// Label font sizes (tenths of a point) by size index 0..4, and offsets
// (pixels) by offset index; an offset index past the table takes its last
// entry.
constexpr int kLabelTextSizes[5] = {80, 100, 120, 160, 200};
constexpr int kLabelOffsets[4] = {8, 16, 24, 32};

// The pixel height of a point font: tenths of a point at the screen's
// resolution (96 pixels per inch), as a character height (negative).
int PointFontHeight(int tenthsOfPoint);

// mode 0 off, 1 right, 2 left, 3 above, 4 below, 5 at the point; sizeIndex
// 0..4; weight a font weight; angle in whole degrees counter-clockwise;
// symbol (when given) the box of the symbol drawn at the point, which the
// label placer keeps the label beside.
void DrawChartLabel(CDC* dc, int x, int y, const std::string& text, COLORREF colour, int mode,
                    int sizeIndex, int weight, int offsetIndex, int angle,
                    const CRect* symbol = nullptr);

// The destination rectangle of a symbol cell by size mode (0 50 %, 1 75 %,
// 2 100 %, 3 125 %, 4 150 %); modes outside 0..4 draw at 100 %.
CRect MaskedSymbolRect(int x, int y, int sizeMode, int cellWidth, int cellHeight, int hotX,
                       int hotY);
// The cell of the strip as an image with transparency (empty for a cell
// outside the strip). The strip is given in its own colours (never
// recoloured for the palette): the mask row decides transparency as it
// stands, and the image row's colours come out through MapPaletteColour.
CDCImageData MaskedSymbolCell(const CDCImage& strip, int cell, int cellWidth, int cellHeight,
                              int imageRow, int maskRow);
// Cells of one strip made by MaskedSymbolCell once and kept while the
// palette's colours stay the same (a symbol drawn on every paint is not made
// pixel by pixel again). The owner of the strip calls Clear when it loads or
// changes the strip's pixels.
class CMaskedSymbolCells {
 public:
  // The cell as MaskedSymbolCell makes it (Width() 0 for a cell outside the
  // strip); valid until the next Get or Clear.
  const CDCImageData& Get(const CDCImage& strip, int cell, int cellWidth, int cellHeight,
                          int imageRow, int maskRow);
  void Clear() { m_cells.clear(); }

 private:
  using Key = std::tuple<int, int, int, int, int>;
  std::map<Key, CDCImageData> m_cells;
  int m_palette = 0;
  double m_factor = 1.0;
};

// Draws cell `cell` of the strip: the image row's cell where the mask row's
// cell is black, the background where it is white.
void DrawMaskedSymbol(CDC* dc, int x, int y, int cell, const CDCImage& strip, int sizeMode,
                      int cellWidth, int cellHeight, int hotX, int hotY, int imageRow, int maskRow);

// brushStyle -2 hollow, -1 solid, 0..5 a hatch style. 1 drawn.
int DrawCircleSymbol(CDC* dc, int x, int y, int radius, int penWidth, COLORREF colour,
                     int brushStyle);

class CLabelFont {
 public:
  // "Verdana", 8 points, weight 900.
  CLabelFont();
  const CFont& GetFont() const { return m_font; }
  bool HasFont() const { return m_valid; }
  // Re-creates the font at the size and selects it into dc; returns the
  // font selected before (nothing when the font has no handle). With a width
  // the height and width are logical units and the font is made again only
  // when they changed; with width 0 the height is in tenths of a point.
  std::optional<CFont> SelectSized(CDC* dc, int height, int width);
  int CreateCount() const { return m_creates; }
  void DeleteObject() { m_valid = false; }

 private:
  CFont m_font;
  bool m_valid = true;
  int m_creates = 1;
};
