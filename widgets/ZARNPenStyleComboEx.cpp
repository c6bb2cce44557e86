/*
 * Draws the pen samples of a combo box at run time and offers the same table to callers that need
 * the pen behind an index. FillItems maps black and the background through the palette, so it has
 * to run again after a palette change for the samples to follow.
 */
#include "widgets/ZARNPenStyleComboEx.h"

#include "platform/qt/QtDC.h"

#include <QPainter>

#include "controls/ControlsStrings.h"
#include "foundation/ColourPalette.h"
#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"
#include "widgets/PictureComboItems.h"

namespace {

struct PenItem {
  uint32_t text;
  int style;
  int width;
};
// The position here is the combo index, the image index and the argument of GetItemPen, so
// reordering changes what a stored index means.
constexpr PenItem kPenItems[6] = {
    {controls::IDS_PEN_SOLID, PS_SOLID, 1},
    {controls::IDS_PEN_DASH, PS_DASH, 1},
    {controls::IDS_PEN_DOT, PS_DOT, 1},
    {controls::IDS_PEN_DASHDOT, PS_DASHDOT, 1},
    {63967, PS_SOLID, 2},
    {63968, PS_SOLID, 3},
};

}  // namespace

CZARNPenStyleComboEx::CZARNPenStyleComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CZARNPenStyleComboEx::~CZARNPenStyleComboEx() { m_ImageList.DeleteImageList(); }

bool CZARNPenStyleComboEx::GetItemPen(int item, int* style, int* width) {
  if (item < 0 || item >= 6) return false;
  // Either pointer may be null when that value is not wanted; for a bad index neither is written.
  if (style) *style = kPenItems[item].style;
  if (width) *width = kPenItems[item].width;
  return true;
}

void CZARNPenStyleComboEx::FillItems() {
  m_ImageList.DeleteImageList();
  m_ImageList.Create(32, 16);
  // The background follows the palette too: only a daylight white is the
  // transparent colour.
  const COLORREF background = MapPaletteColour(kPictureComboTransparent);
  const COLORREF ink = MapPaletteColour(RGB(0, 0, 0));
  for (const PenItem& item : kPenItems) {
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(CQtDC::ToQColor(background));
    QPainter p(&image);
    // The flat cap keeps dashes at their own length; Qt's default square cap would lengthen them
    // into the gaps.
    QPen pen(CQtDC::ToQColor(ink), item.width, CQtDC::ToQtPenStyle(item.style), Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(0, 8, 32, 8);
    p.end();
    m_ImageList.Add(QPixmap::fromImage(image), kPictureComboTransparent);
  }
  InsertPictureComboItems(this, m_ImageList, 6,
                          [](int i) { return PictureComboItemText(kPenItems[i].text); });
}
