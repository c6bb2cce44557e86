/*
 * Turns Qt key codes into VK_ codes: some keys through the switch, the rest by number, with 0 for
 * no match.
 */
#include "platform/qt/VirtualKey.h"

#include <QKeyEvent>

#include "platform/core/KeyCodes.h"

unsigned VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    default:
      break;
  }
  // Qt::Key_A (0x41) passes as it is, while Qt::Key_Comma (0x2C) gives 0; codes above 0xFF without
  // a case pass unchanged.
  const bool sameCode = (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) ||
                        (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Space ||
                        qtKey > 0xFF;
  return sameCode ? unsigned(qtKey) : 0u;
}

unsigned VirtualKey(const QKeyEvent* event) { return VirtualKey(event->key()); }
