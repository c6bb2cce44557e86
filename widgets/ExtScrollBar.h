#pragma once
// A scroll bar that remembers whether it was last shown with SW_SHOW.
#include <QScrollBar>

#include "platform/core/ShowCodes.h"

class CExtScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit CExtScrollBar(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
  // shown := (command is SW_SHOW); shows or hides by the command; returns shown.
  int ShowWindow(int command);
  int IsShown() const { return m_shown; }

 private:
  int m_shown = 0;
};
