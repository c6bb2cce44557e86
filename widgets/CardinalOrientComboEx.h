#pragma once
// A picture combo box of the eight compass orientations, north first,
// clockwise (picture 25217, 16 x 16 arrows). Item i shows image i, so the
// selected index is the value; it owns its image list.
#include <QComboBox>

#include "controls/ListCtrl.h"

class CCardinalOrientComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CCardinalOrientComboEx(QWidget* parent = nullptr, int id = 0);
  ~CCardinalOrientComboEx() override;
  // Fills the eight items (again, when called again). A missing picture
  // leaves the items without images.
  void FillItems();
  const CImageList& GetImageList() const { return m_ImageList; }

 private:
  CImageList m_ImageList;
};
