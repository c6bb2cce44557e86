#pragma once
// A drop-down list of coastal places of the British Isles that sets the
// centre of a wreck search: SetPosition selects the place nearest to a
// position, GetPosition gives the selected place's position. The names show
// sorted; the place table keeps its own order for the nearest-place search.
#include <QComboBox>

#include "foundation/Geometry.h"  // tagXY
#include "wrecks/CoastalPlaces.h"

class CUKLocationComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CUKLocationComboBox(QWidget* parent = nullptr, int id = 0);

  // The place table; a record with an empty name ends it.
  static const LocationPositionDef* const m_Data;
  static int PlaceCount();

  // Fills the box when empty, then selects the item; the selected index
  // (-1 when the index is out of range).
  int SetCurSel(int index);
  // Fills the box when empty and selects the place nearest to the position
  // (radians; the earlier place on a tie); the selected index.
  int SetPosition(double latitude, double longitude);
  // The selected place's position (x longitude, y latitude, radians);
  // (0, 0) when no place is selected or the text names no place.
  tagXY GetPosition() const;
  // The index in m_Data of the place nearest to the position; metres, when
  // given, receives its distance.
  static int NearestPlace(double latitude, double longitude, double* metres = nullptr);

 private:
  void Fill();
};
