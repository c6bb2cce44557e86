// The key translation of the views: the keys the handlers take by their
// virtual codes, and no symbol mistaken for one of them.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/core/KeyCodes.h"
#include "platform/qt/VirtualKey.h"

TEST(VirtualKey, HandledKeysSameCodeKeysAndSymbols) {
  const struct {
    int qt;
    unsigned expected;
  } cases[] = {
      {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Up, VK_UP},
      {Qt::Key_Right, VK_RIGHT},
      {Qt::Key_Down, VK_DOWN},
      {Qt::Key_PageUp, VK_PRIOR},
      {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_Escape, VK_ESCAPE},
      // Letters, digits and the space bar: the same code in both.
      {Qt::Key_A, 'A'},
      {Qt::Key_Z, 'Z'},
      {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},
      {Qt::Key_Space, 0x20},
      // Qt's own codes of other special keys stay (none is a virtual code).
      {Qt::Key_F1, unsigned(Qt::Key_F1)},
      {Qt::Key_Shift, unsigned(Qt::Key_Shift)},
      // Symbols whose characters are the codes of handled keys.
      {Qt::Key_Exclam, 0},      // 0x21 VK_PRIOR
      {Qt::Key_QuoteDbl, 0},    // 0x22 VK_NEXT
      {Qt::Key_Percent, 0},     // 0x25 VK_LEFT
      {Qt::Key_Ampersand, 0},   // 0x26 VK_UP
      {Qt::Key_Apostrophe, 0},  // 0x27 VK_RIGHT
      {Qt::Key_ParenLeft, 0},   // 0x28 VK_DOWN
      {Qt::Key_BracketLeft, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKey(c.qt), c.expected) << std::hex << c.qt;
    const QKeyEvent event(QEvent::KeyPress, c.qt, Qt::NoModifier);
    EXPECT_EQ(VirtualKey(&event), c.expected) << std::hex << c.qt;
  }
}
