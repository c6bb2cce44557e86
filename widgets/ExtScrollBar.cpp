/*
 * Shows or hides the bar; commands other than SW_SHOW and SW_HIDE show it but leave the flag 0.
 */
#include "widgets/ExtScrollBar.h"

CExtScrollBar::CExtScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

int CExtScrollBar::ShowWindow(int command) {
  m_shown = command == SW_SHOW ? 1 : 0;
  setVisible(command != SW_HIDE);
  return m_shown;
}
