#pragma once
// Picture combo boxes of the controls library: the colour choice (29
// colours; the selection is the index into the table), the fill pattern (a
// hatch style, -2 hollow, -1 solid), the vertex symbol (the selection is
// the symbol number) and a plain Off / On choice.
#include <QComboBox>
#include <cstdint>

#include "platform/core/DC.h"

constexpr int COLOUR_CHOICE_COUNT = 29;
// The colour of a choice (0 for an index outside the table).
COLORREF GetColourChoice(int index);
// The name shown for a choice.
const char* GetColourChoiceName(int index);
// The index of a colour in the table, -1 when it is not there.
int FindColourChoice(COLORREF colour);

class CColourPickerComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CColourPickerComboEx(QWidget* parent = nullptr, int id = 0);
  // Selects the colour's entry; a colour not in the table selects nothing.
  void SetColour(COLORREF colour);
  // The selected colour; 0 when nothing is selected.
  COLORREF GetColour() const;
};

class CPatternComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CPatternComboEx(QWidget* parent = nullptr, int id = 0);
  // Fills the items drawn in the colour.
  void Initialise(COLORREF colour);
  // -2 hollow, -1 solid, 0..5 hatch styles.
  void SetStyle(int style);
  int GetStyle() const;
};

class CVertexSymbolComboEx : public QComboBox {
  Q_OBJECT
 public:
  explicit CVertexSymbolComboEx(QWidget* parent = nullptr, int id = 0);
  void Initialise(COLORREF colour);
  void SetSymbol(int symbol) { setCurrentIndex(symbol); }
  int GetSymbol() const { return currentIndex(); }
};

class COnOffComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit COnOffComboBox(QWidget* parent = nullptr, int id = 0);
  void SetOn(bool on) { setCurrentIndex(on ? 1 : 0); }
  bool IsOn() const { return currentIndex() == 1; }
};
