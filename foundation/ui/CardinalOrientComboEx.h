#pragma once
// Picture combo boxes of the option pages. Item i shows image i, so the
// selected index is the value:
//   CCardinalOrientComboEx  the eight compass orientations, north first,
//                           clockwise (picture 25217, 16 x 16 arrows)
//   CZARNPenStyleComboEx    six pen styles drawn as 32 x 16 lines (solid,
//                           dashed, dotted, dash-dot, solid 2 and 3 wide)
//   CWptSymbolComboEx       the 27 waypoint symbols (picture strip 195)
// Each owns its image list; white is transparent in every picture.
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

class CWptSymbolComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CWptSymbolComboEx(QWidget* parent = nullptr, int id = 0);
  ~CWptSymbolComboEx() override;
  // Cuts the 27 symbols out of picture 195 in the current palette and fills
  // the items: true when it did; on any failure the combo keeps its earlier
  // content.
  bool FillItems();
  const CImageList& GetImageList() const { return m_ImageList; }
  static constexpr int kSymbolCount = 27;

 private:
  CImageList m_ImageList;
};
