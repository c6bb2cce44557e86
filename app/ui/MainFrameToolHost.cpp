// The main frame as the chart tools' host: the window services the tools
// start.
#include "app/ui/MainFrame.h"
#include "app/ui/WreckCommands.h"
#include "wrecks/ui/LoadWrecks.h"

void CMainFrame::RedrawAllChartViews() { UpdateAllChartViews(0); }

void CMainFrame::SelectFoundWreck(int index) {
  if (CWreckCommands* wrecks = CWreckCommands::Of(this)) wrecks->SelectWreck(index);
}

void CMainFrame::LoadWrecksInSearchArea() {
  CLoadWrecks loader(this);
  loader.SetData(&m_model.Wrecks(), &m_model.WrecksShown());
  loader.SetSearchAreaOnly(true);
  loader.DoModal();
}

void CMainFrame::WrecksShownChanged() {
  if (CWreckCommands* wrecks = CWreckCommands::Of(this)) wrecks->UpdateWreckBars();
}

void CMainFrame::ActiveTargetChanged() {
  UpdateAisTargetPane();
  UpdateActiveTargetPane();
}
