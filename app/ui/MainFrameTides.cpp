// The frame's tide windows.
#include "app/ui/MainFrame.h"

void CMainFrame::ToggleTideCurveWindow() {}

void CMainFrame::ToggleHighLowWaterWindow() {}
