/*
 * Fills a combo box with pictures cut from a bitmap resource. FillItems loads the picture, applies
 * the palette, cuts out one row of 16 x 16 images and pairs them by index with the text table. The
 * member list and the items change only after the last check has passed.
 */
#include "widgets/WptSymbolComboEx.h"

#include "controls/ControlsStrings.h"
#include "foundation/ColourPalette.h"
#include "platform/qt/Wnd.h"
#include "widgets/PictureComboItems.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// Symbol items; a second part is appended to the text (the two lit
// structures).
struct SymbolItem {
  uint32_t text;
  const char* suffix;
};
// The order must follow the images in the strip, not the text numbers: 63599 stands before 63595.
constexpr SymbolItem kSymbolItems[CWptSymbolComboEx::kSymbolCount] = {
    {controls::IDS_SYMBOL_NONE, ""},
    {controls::IDS_SYMBOL_DEFAULT, ""},
    {63578, ""},
    {63579, ""},
    {63580, ""},
    {63581, ""},
    {63582, ""},
    {63583, ""},
    {63584, ""},
    {63585, ""},
    {63586, ""},
    {63587, " 1"},
    {63587, " 2"},
    {63588, ""},
    {63589, ""},
    {63590, ""},
    {63591, ""},
    {63592, ""},
    {63593, ""},
    {63594, ""},
    {63599, ""},
    {63595, ""},
    {63596, ""},
    {63598, ""},
    {63597, ""},
    {64431, ""},
    {63609, ""},
};

}  // namespace

CWptSymbolComboEx::CWptSymbolComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CWptSymbolComboEx::~CWptSymbolComboEx() { m_ImageList.DeleteImageList(); }

bool CWptSymbolComboEx::FillItems() {
  tagPaletteBitmap256 picture{};
  if (LoadResourceBitmap256(&picture, IDB_WPT_SYMBOLS) != 1) return false;
  if (ApplyPaletteToBitmap256(&picture) != 1) return false;
  const QImage strip = DibToQImage(picture.bitmap);
  // The symbols are the 16 rows whose lower edge lies 18 rows above the
  // picture's bottom.
  constexpr int kRows = 16, kBelow = 18;
  // The strip must be at least 34 rows high and 16 * 27 = 432 pixels wide.
  if (strip.isNull() || strip.height() < kRows + kBelow || strip.width() < 16 * kSymbolCount)
    return false;
  // In a strip 100 rows high the cut starts at 100 - 18 - 16 = 66 and takes rows 66 to 81.
  const QImage row = strip.copy(0, strip.height() - kBelow - kRows, strip.width(), kRows);
  if (row.isNull()) return false;
  CImageList images;
  images.Create(16, 16);
  if (images.Add(QPixmap::fromImage(row), kPictureComboTransparent) < 0 ||
      images.GetImageCount() < kSymbolCount)
    return false;
  m_ImageList = images;
  InsertPictureComboItems(this, m_ImageList, kSymbolCount, [](int i) {
    // Items 11 and 12 share text 63587 and differ only by the suffix.
    return PictureComboItemText(kSymbolItems[i].text) + kSymbolItems[i].suffix;
  });
  return true;
}
