// The frame's tide windows and the tide timer, kept by the tide commands.
#include "app/ui/MainFrame.h"
#include "app/ui/TideCommands.h"

void CMainFrame::ToggleTideCurveWindow() {
  if (CTideCommands* tides = CTideCommands::For(this)) tides->ToggleTideCurveWindow();
}

void CMainFrame::ToggleHighLowWaterWindow() {
  if (CTideCommands* tides = CTideCommands::For(this)) tides->ToggleHighLowWaterWindow();
}

void CMainFrame::OnTideTimer() {
  if (CTideCommands* tides = CTideCommands::For(this)) tides->OnTideTimer();
}
