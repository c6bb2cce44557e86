#pragma once
// Buttons of the controls library: CMyButton, a push button with an icon
// and a caption from the string tables (COk and CCancel are its OK and
// Cancel forms); CColourSelect, a button showing a colour that opens the
// colour chooser; CNauticalSpeedPreference, the knots / statute / metric
// speed choice.
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

class QRadioButton;

class CMyButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CMyButton(QWidget* parent = nullptr, int id = 0);
  // The icon resource and the caption string (0: keep the current text).
  void SetResources(int iconId, int stringId) {
    m_iconId = iconId;
    m_stringId = stringId;
  }
  // Applies icon and caption once the window exists.
  void SetIcon();
  int GetIconId() const { return m_iconId; }
  int GetStringId() const { return m_stringId; }

 protected:
  int m_iconId = 0;
  int m_stringId = 0;
};

// The OK button: id 1, icon 25437, caption string 25849.
class COk : public CMyButton {
  Q_OBJECT
 public:
  explicit COk(QWidget* parent = nullptr);
};

// The Cancel button: id 2, icon 25403, caption string 25850.
class CCancel : public CMyButton {
  Q_OBJECT
 public:
  explicit CCancel(QWidget* parent = nullptr);
};

// The icon of a button icon resource (drawn by the library; a null icon
// for numbers it does not know).
QIcon ControlsIcon(int iconId);

class CColourSelect : public QPushButton {
  Q_OBJECT
 public:
  explicit CColourSelect(QWidget* parent = nullptr, int id = 0);
  void SetColour(COLORREF colour);
  COLORREF GetColour() const { return m_colour; }
  // Told after the user picked a colour: "UM_COLOUR_SELECT-{...}" with the
  // control id as word parameter and the colour as long parameter.
  void SetNotify(CWnd* parent) { m_notify = parent; }
  static uint32_t Message();
  // Opens the chooser (as a click does); true when a colour was picked.
  bool Choose();

 private:
  void Paint();
  COLORREF m_colour = 0;
  CWnd* m_notify = nullptr;
  int m_id;
};

// Speed unit preference: 0 knots, 1 statute (MPH), 2 metric (KPH).
class CNauticalSpeedPreference : public QWidget {
  Q_OBJECT
 public:
  explicit CNauticalSpeedPreference(QWidget* parent = nullptr, int id = 0);
  void SetCheck(int unit);
  int GetCheck() const;
  // Told on a change: "UM_SPEED_PREFERENCE-{...}", word parameter the id,
  // long parameter the unit.
  void SetNotify(CWnd* parent) { m_notify = parent; }
  static uint32_t Message();

 private:
  QRadioButton* m_buttons[3];
  CWnd* m_notify = nullptr;
  int m_id;
};
