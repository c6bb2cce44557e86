/*
 * Links a sorted drop-down of place names to a table that keeps its own order. Sorting breaks the
 * match between row and table index, so both directions go through the name: SetPosition finds the
 * nearest table record and then looks up the row with its name, and GetPosition takes the shown
 * text back to a record. The table holds degrees, while callers pass and receive radians.
 */
#include "wrecks/ui/UKLocationComboBox.h"

#include <cfloat>
#include <cstring>

#include "foundation/Geodesy.h"

namespace {
// Pi / 180: 90 degrees times this is about 1.5708 radians.
constexpr double kDegToRad = 0.017453292519943;
}

const LocationPositionDef* const CUKLocationComboBox::m_Data = kCoastalPlaces;

CUKLocationComboBox::CUKLocationComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id != 0) setObjectName(QString::number(id));
  setEditable(false);
  setMaxVisibleItems(20);
}

int CUKLocationComboBox::PlaceCount() {
  int n = 0;
  while (m_Data[n].name[0] != '\0') ++n;
  return n;
}

void CUKLocationComboBox::Fill() {
  // The rows are added once; without this test each later selection would append all the names
  // again.
  if (count() > 0) return;
  for (int i = 0; m_Data[i].name[0] != '\0'; ++i) addItem(QString::fromUtf8(m_Data[i].name));
  // A sorted list, as the user reads it.
  model()->sort(0);
}

int CUKLocationComboBox::SetCurSel(int index) {
  Fill();
  // With 50 rows, index 49 is selected, while 50 or -3 clears the selection.
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
  return currentIndex();
}

int CUKLocationComboBox::NearestPlace(double latitude, double longitude, double* metres) {
  CGeodesy geodesy;
  geodesy.SetEllipsoid(0);
  double best = DBL_MAX;
  int winner = 0;
  for (int i = 0; m_Data[i].name[0] != '\0'; ++i) {
    double distance = DBL_MAX;
    geodesy.GreatCircleRangeBearing(latitude, longitude, m_Data[i].latitude * kDegToRad,
                                    m_Data[i].longitude * kDegToRad, &distance, nullptr, nullptr);
    if (distance < best) {
      best = distance;
      winner = i;
    }
  }
  // Stays at DBL_MAX, with index 0 returned, if the table has no places.
  if (metres) *metres = best;
  return winner;
}

int CUKLocationComboBox::SetPosition(double latitude, double longitude) {
  Fill();
  const int found =
      findText(QString::fromUtf8(m_Data[NearestPlace(latitude, longitude)].name), Qt::MatchExactly);
  // A name that is not among the rows falls back to the first row in sorted order.
  setCurrentIndex(found >= 0 ? found : 0);
  return currentIndex();
}

tagXY CUKLocationComboBox::GetPosition() const {
  tagXY position{0.0, 0.0};
  if (currentIndex() < 0) return position;  // no place selected: no position
  const std::string text = currentText().toStdString();
  if (text.empty()) return position;
  // The place of that name; a name within a longer one only when no place
  // has the name itself.
  const LocationPositionDef* match = nullptr;
  for (int i = 0; m_Data[i].name[0] != '\0' && !match; ++i)
    if (text == m_Data[i].name) match = &m_Data[i];
  for (int i = 0; m_Data[i].name[0] != '\0' && !match; ++i)
    if (std::strstr(m_Data[i].name, text.c_str())) match = &m_Data[i];
  if (match) {
    position.x = match->longitude * kDegToRad;
    position.y = match->latitude * kDegToRad;
  }
  return position;
}
