/*
 * Fills a combo box with eight items, each pairing an image from one bitmap strip with a string of
 * the same index. The box owns the image list, so a refill replaces it and the destructor deletes
 * it.
 */
#include "widgets/CardinalOrientComboEx.h"

#include "foundation/ColourPalette.h"
#include "platform/qt/Wnd.h"
#include "widgets/PictureComboItems.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// Not a plain run: item 0 is 64290, then items 1 to 7 count down from 64297 to 64291, so the order
// here matters.
constexpr uint32_t kOrientStrings[8] = {64290, 64297, 64296, 64295, 64294, 64293, 64292, 64291};

}  // namespace

CCardinalOrientComboEx::CCardinalOrientComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CCardinalOrientComboEx::~CCardinalOrientComboEx() { m_ImageList.DeleteImageList(); }

void CCardinalOrientComboEx::FillItems() {
  m_ImageList.DeleteImageList();
  m_ImageList.Create(16, 16);
  tagPaletteBitmap256 picture{};
  if (LoadResourceBitmap256(&picture, IDB_CARDINAL_ORIENT) == 1) {
    const QImage strip = DibToQImage(picture.bitmap);
    if (!strip.isNull()) m_ImageList.Add(QPixmap::fromImage(strip), kPictureComboTransparent);
  }
  InsertPictureComboItems(this, m_ImageList, 8,
                          [](int i) { return PictureComboItemText(kOrientStrings[i]); });
}
