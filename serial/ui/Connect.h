#pragma once
// The Off/On chooser with pictures of the serial dialogs.
#include <QComboBox>

class CConnect : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int kId = 32288;
  // The item texts: "Off", "On".
  static const char* const Text[2];

  explicit CConnect(QWidget* parent = nullptr, int id = kId);
  // The first call gives the chooser its pictures and items; every call
  // selects n. Returns the selection (-1 for none).
  int SetCurSel(int n);
  int GetCurSel() const { return currentIndex(); }

 private:
  bool m_bFirst = true;
};
