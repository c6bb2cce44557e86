// The main frame as the chart windows' host: the window services the chart
// windows, their menus and the chart tools start.
#include "app/ui/FrameCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/WreckCommands.h"
#include "tide/ui/TideTablesPrintPreviewDlg.h"
#include "wrecks/ui/LoadWrecks.h"

void CMainFrame::RedrawAllChartViews() { UpdateAllChartViews(); }

void CMainFrame::ChartLoaded(const std::string& number) {
  OnChartLoaded(number);
  UpdateZoomPane();
  UpdateDepthUnitsPane();
}

void CMainFrame::ShowTideTables() {
  CTideTablesPrintPreviewDlg dlg(&m_model.TideEngine(), this);
  dlg.DoModal();
}

void CMainFrame::EnableBoundarySaveItem() {
  if (auto* commands = findChild<CFrameCommands*>()) commands->EnableBoundarySaveItem(true);
}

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
