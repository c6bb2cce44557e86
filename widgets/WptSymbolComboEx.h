#pragma once
// A picture combo box of the 27 waypoint symbols (picture strip 195). Item i
// shows image i, so the selected index is the value; it owns its image list.
#include <QComboBox>

#include "controls/ListCtrl.h"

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
