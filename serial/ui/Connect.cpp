/*
 * Draws the two plug icons in code and fills the Off/On chooser with them on the first SetCurSel,
 * so before that call the chooser is empty.
 */
#include "serial/ui/Connect.h"

#include <QPainter>
#include <QPixmap>

#include "platform/qt/Wnd.h"

const char* const CConnect::Text[2] = {"Off", "On"};

namespace {

// A 16 x 16 plug: apart (red) for Off, joined (green) for On, on a
// transparent ground.
QIcon PlugIcon(bool on) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = on ? QColor(0, 150, 0) : QColor(200, 0, 0);
  p.setPen(QPen(colour, 2));
  p.setBrush(colour);
  // Each half gives up half the gap: for Off the left body is 3 wide instead of 5, and the right
  // one starts at 12 instead of 10.
  const int gap = on ? 0 : 4;
  p.drawRect(QRect(1, 5, 5 - gap / 2, 6));
  p.drawLine(6 - gap / 2, 8, 7 - gap / 2, 8);
  p.drawRect(QRect(10 + gap / 2, 5, 5 - gap / 2, 6));
  p.drawLine(9 + gap / 2, 8, 10 + gap / 2, 8);
  return QIcon(pixmap);
}

}  // namespace

CConnect::CConnect(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  setIconSize(QSize(16, 16));
}

int CConnect::SetCurSel(int n) {
  if (m_bFirst) {
    clear();
    for (int i = 0; i < 2; ++i) addItem(PlugIcon(i == 1), QString::fromLatin1(Text[i]));
    m_bFirst = false;
  }
  // An n outside 0..1 clears the selection, and -1 comes back.
  setCurrentIndex(n >= 0 && n < count() ? n : -1);
  return currentIndex();
}
