#pragma once
// The virtual key (platform/core/KeyCodes.h) a Qt key means to the program's
// key handlers, for every view that hands key presses and releases to them.
class QKeyEvent;

// The arrows, Page Up, Page Down and Escape give their virtual codes;
// letters, digits and the space bar keep their Qt codes, which equal their
// virtual codes; Qt's own codes of other special keys (above 0xFF) are kept.
// Any other key, the symbols Qt codes by their character, gives 0, so that
// no symbol is taken for a key it is not ('%' is 0x25, the code of
// VK_LEFT; '!' is 0x21, the code of VK_PRIOR).
unsigned VirtualKey(int qtKey);
unsigned VirtualKey(const QKeyEvent* event);
