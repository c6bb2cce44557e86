#pragma once
// A picture combo box of six pen styles drawn as 32 x 16 lines (solid,
// dashed, dotted, dash-dot, solid 2 and 3 wide) in the colours of the current
// palette. Item i shows image i, so the selected index is the value; it owns
// its image list.
#include <QComboBox>

#include "controls/ListCtrl.h"

class CZARNPenStyleComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CZARNPenStyleComboEx(QWidget* parent = nullptr, int id = 0);
  ~CZARNPenStyleComboEx() override;
  // Draws the six lines in the colours of the current palette and fills the
  // items.
  void FillItems();
  const CImageList& GetImageList() const { return m_ImageList; }
  // Pen style and width of an item (false for an index outside 0..5).
  static bool GetItemPen(int item, int* style, int* width);

 private:
  CImageList m_ImageList;
};
