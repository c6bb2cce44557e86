#pragma once
// A window's placement kept as one text in the settings store: value
// "Window Position" of a section (default "Settings"), the ten fields
// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d": flags, show command, minimised x and y,
// maximised x and y, normal rectangle left, top, right and bottom.
//
// The screen is the virtual screen: the union of all screens. A stored
// rectangle that lies (partly) off it is moved back onto it, keeping its size
// as far as the screen allows. Where the window system refuses positions
// (Wayland) the size and the state are still restored.
#include <string>

#include "platform/core/DC.h"  // WPF_RESTORETOMAXIMIZED

class QRect;
class QWidget;

struct WindowPlacementDef {
  unsigned flags = 0;    // 2: restore to maximised
  unsigned showCmd = 0;  // SW_* (platform/core/ShowCodes.h)
  int minX = -1, minY = -1;
  int maxX = -1, maxY = -1;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The stored text of a placement and back; parsing needs all ten numbers,
// each within its field's type.
std::string FormatWindowPlacement(const WindowPlacementDef& placement);
bool ParseWindowPlacement(const std::string& text, WindowPlacementDef* placement);
// Moves the normal rectangle onto the screen (x, y, width, height): its
// right and bottom edges no further than the screen's, its left and top
// edges no nearer than the screen's, its size at most the screen's (none
// when an edge lies past the other); any stored edges, however far apart.
void ClampWindowPlacement(WindowPlacementDef* placement, int x, int y, int width, int height);
// The union of the screens (a single 1024 x 768 screen when there is none).
QRect VirtualScreenRect();
// The section name a window title gives: '/' and '\' (which would open key
// levels) become '_'.
std::string PlacementSection(const char* title);

// Reads the section's placement; when there is one, a show command other
// than SW_SHOWNORMAL replaces the stored one, the window takes the stored
// rectangle (clamped) and is shown with the stored command. When there is
// none the window is shown with showCmd. A null section means "Settings".
void RestoreWindowPlacement(QWidget* window, const char* section, int showCmd);
// Stores the window's placement: flags 2 when maximised; show command 0
// hidden, 2 minimised, 3 maximised, 5 otherwise.
void SaveWindowPlacement(QWidget* window, const char* section);
