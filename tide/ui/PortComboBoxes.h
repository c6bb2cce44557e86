#pragma once
// The two tidal port selectors: by name with the country's flag, and by
// number with a mark for standard ports (named in capitals). Item index =
// port index in the engine's port array.
#include <QComboBox>
#include <vector>

#include "controls/CountryBitmap.h"
#include "controls/ListCtrl.h"

class CTidalPort;

class CPortNameComboBoxEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CPortNameComboBoxEx(QWidget* parent = nullptr, int id = 0);
  // None empties the list and disables the box; a port array enables it and
  // fills the list only while it is empty.
  void SetPorts(const std::vector<CTidalPort*>* ports);

 private:
  CCountryImageList m_flags;
};

class CPortNumberComboBoxEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CPortNumberComboBoxEx(QWidget* parent = nullptr, int id = 0);
  void SetPorts(const std::vector<CTidalPort*>* ports);
  // The two marks: 0 a port, 1 a standard port.
  const CImageList& GetMarks() const { return m_marks; }

 private:
  CImageList m_marks;
};
