#pragma once
// How a window is shown: the show commands of ShowWindow and of the window
// layout records (WINDOWPLACEMENT::showCmd keeps these values on disk).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;  // shown without activation
constexpr int SW_RESTORE = 9;
