/*
 * Fills four combo boxes, three of them with small pictures drawn in code, and converts between
 * the selected row and the value it stands for. The row number carries the value: an index into
 * kChoices, a hatch style shifted by 2, a symbol number, or 0 and 1 for off and on. Reordering or
 * inserting rows therefore changes what callers read back. The two Initialise methods redraw their
 * pictures in a given colour and keep the selected row.
 */
#include "controls/ColourPickerComboEx.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "controls/DrawBitmap.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/Wnd.h"

namespace {

struct Choice {
  COLORREF colour;
  const char* name;
};

// Must hold COLOUR_CHOICE_COUNT entries: with fewer, the rest would be zeroed and have null names.
const Choice kChoices[COLOUR_CHOICE_COUNT] = {
    {RGB(0, 0, 0), "Black"},        {RGB(128, 0, 0), "Maroon"},
    {RGB(0, 128, 0), "Green"},      {RGB(128, 128, 0), "Olive"},
    {RGB(0, 0, 128), "Navy"},       {RGB(128, 0, 128), "Purple"},
    {RGB(0, 128, 128), "Teal"},     {RGB(128, 128, 128), "Grey"},
    {RGB(192, 192, 192), "Silver"}, {RGB(255, 0, 0), "Red"},
    {RGB(0, 255, 0), "Lime"},       {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},       {RGB(255, 0, 255), "Magenta"},
    {RGB(0, 255, 255), "Cyan"},     {RGB(255, 255, 255), "White"},
    {RGB(255, 128, 0), "Orange"},   {RGB(255, 192, 203), "Pink"},
    {RGB(165, 42, 42), "Brown"},    {RGB(255, 215, 0), "Gold"},
    {RGB(64, 64, 64), "Dark Grey"}, {RGB(135, 206, 235), "Sky Blue"},
    {RGB(0, 100, 0), "Dark Green"}, {RGB(139, 0, 0), "Dark Red"},
    {RGB(75, 0, 130), "Indigo"},    {RGB(238, 130, 238), "Violet"},
    {RGB(245, 222, 179), "Wheat"},  {RGB(127, 255, 212), "Aquamarine"},
    {RGB(255, 127, 80), "Coral"},
};

QColor ColourPickerComboExQ(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QIcon Swatch(COLORREF c) {
  QPixmap pm(24, 12);
  pm.fill(ColourPickerComboExQ(c));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // With a one-pixel pen the outline covers one pixel more than the given size, so 23 by 11 frames
  // the 24 by 12 pixmap exactly.
  p.drawRect(0, 0, 23, 11);
  return QIcon(pm);
}

}  // namespace

COLORREF GetColourChoice(int index) {
  return index >= 0 && index < COLOUR_CHOICE_COUNT ? kChoices[index].colour : 0;
}

const char* GetColourChoiceName(int index) {
  return index >= 0 && index < COLOUR_CHOICE_COUNT ? kChoices[index].name : "";
}

// Only the low 24 bits of the argument are compared, so a value with something in its top byte
// still matches.
int FindColourChoice(COLORREF colour) {
  for (int i = 0; i < COLOUR_CHOICE_COUNT; ++i)
    if (kChoices[i].colour == (colour & 0xFFFFFF)) return i;
  return -1;
}

CColourPickerComboEx::CColourPickerComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  setIconSize(QSize(24, 12));
  for (int i = 0; i < COLOUR_CHOICE_COUNT; ++i)
    addItem(Swatch(kChoices[i].colour), kChoices[i].name);
}

void CColourPickerComboEx::SetColour(COLORREF colour) { setCurrentIndex(FindColourChoice(colour)); }

// The 0 returned for no selection is also the value of Black, so the result alone does not tell
// the two apart.
COLORREF CColourPickerComboEx::GetColour() const { return GetColourChoice(currentIndex()); }

CPatternComboEx::CPatternComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  setIconSize(QSize(32, 16));
  Initialise(RGB(0, 0, 0));
}

void CPatternComboEx::Initialise(COLORREF colour) {
  // clear() loses the selection, so the row is saved first and restored at the end. A first fill,
  // or a box with nothing selected, ends on row 0.
  const int keep = count() ? currentIndex() : 0;
  clear();
  static const char* const kNames[8] = {"Hollow",   "Solid",         "Horizontal",
                                        "Vertical", "Diagonal \\",   "Diagonal /",
                                        "Cross",    "Diagonal Cross"};
  for (int style = -2; style <= 5; ++style) {
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is turned into a pixmap.
      QPainter painter(&image);
      CQtDC dc(&painter);
      CBrush brush = style == -2   ? CBrush::Null()
                     : style == -1 ? CBrush(colour)
                                   : CBrush(style, colour);
      dc.SelectBrush(brush);
      dc.SelectPen(CPen(PS_SOLID, 1, colour));
      dc.Rectangle(1, 1, 31, 15);
    }
    addItem(QIcon(QPixmap::fromImage(image)), kNames[style + 2]);
  }
  setCurrentIndex(keep < 0 ? 0 : keep);
}

void CPatternComboEx::SetStyle(int style) {
  // Style 3 is row 5, "Diagonal /". A style outside -2..5 selects nothing, and GetStyle then
  // reports -2, the same as for hollow.
  setCurrentIndex(style < -2 || style > 5 ? -1 : style + 2);
}

int CPatternComboEx::GetStyle() const { return currentIndex() < 0 ? -2 : currentIndex() - 2; }

CVertexSymbolComboEx::CVertexSymbolComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  setIconSize(QSize(16, 16));
  Initialise(RGB(0, 0, 0));
}

void CVertexSymbolComboEx::Initialise(COLORREF colour) {
  const int keep = count() ? currentIndex() : 0;
  clear();
  for (int s = 0; s < VERTEX_SYMBOL_COUNT; ++s) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      CQtDC dc(&painter);
      DrawVertexSymbol(&dc, CPoint(8, 8), colour, 10, s, 1.0);
    }
    addItem(QIcon(QPixmap::fromImage(image)), ToQString(VertexSymbolName(s)));
  }
  setCurrentIndex(keep < 0 ? 0 : keep);
}

COnOffComboBox::COnOffComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  addItem("Off");
  addItem("On");
  setCurrentIndex(0);
}
