#pragma once
// Virtual key codes the program's key handlers take (the window layer maps
// Qt keys to them).
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_PRIOR = 0x21, VK_NEXT = 0x22;  // Page Up, Page Down
constexpr unsigned VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
// Key state flags of mouse messages: which buttons are held.
constexpr unsigned MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002;
