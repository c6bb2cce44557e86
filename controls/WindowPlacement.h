#pragma once
// Window placement kept in the settings: "Window Position" of a section
// (null: "Settings") holds the window's layout record (44 bytes, the fields
// of WINDOWPLACEMENT little-endian). Where the platform lets a program place
// its windows the position is restored as well; size and show state always.
#include "platform/core/ShowCodes.h"
#include "platform/qt/Wnd.h"

// Applies the stored placement, if any, and shows the window with the given
// show state (it replaces the stored one unless it is SW_SHOWNORMAL).
void RestoreWindowPlacement(CWnd* window, const char* section, int show);
// Stores the window's placement (show state 0 hidden, 2 minimised, 3
// maximised, else 5; the restore-to-maximised flag when maximised).
void SaveWindowPlacement(CWnd* window, const char* section);
