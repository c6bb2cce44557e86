// The frame's vessel modes and the AIS target display.
#include "app/ui/MainFrame.h"

void CMainFrame::SetVesselMode(bool, bool) {}

void CMainFrame::ShowAisDisplay(bool) {}
