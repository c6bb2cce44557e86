// The main frame as the chart windows' host: the window services the chart
// windows, their menus and the chart tools start, and the palette change of
// the charts and the chart objects.
#include "app/ui/MainFrame.h"

#include <vector>

#include "app/ui/ChartViewMenus.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/TideCommands.h"
#include "app/ui/WreckCommands.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/tools/ChartToolTable.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinView.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/Divider.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/Waypoint.h"
#include "platform/qt/DocTemplate.h"
#include "tide/ui/TideTablesPrintPreviewDlg.h"
#include "wrecks/ui/LoadWrecks.h"

void CMainFrame::RedrawAllChartViews() {
  for (CZARNDoc* doc : GetChartDocuments())
    for (CView* view : doc->GetViews())
      if (auto* chartView = dynamic_cast<CZARNView*>(view)) chartView->UpdateDisplay(true);
}

void CMainFrame::ChartLoaded(const std::string& number) {
  OnChartLoaded(number);
  UpdateZoomPane();
  m_bars.UpdateDepthUnitsPane();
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
  m_bars.UpdateActiveTargetPane();
}

void CMainFrame::SetChartsPaletteMode(int mode) {
  if (!m_chartTemplate) return;
  for (CDocument* document : m_chartTemplate->GetDocuments()) {
    auto* chart = dynamic_cast<CMapolinDoc*>(document);
    if (!chart || !chart->IsValidChartLoaded()) continue;
    chart->SetPaletteMode(enumPaletteMode(mode));
    for (CView* view : chart->GetViews())
      if (auto* v = dynamic_cast<CMapolinView*>(view)) v->UpdateDisplay();
  }
}

void CMainFrame::RecreateChartObjectPens() {
  m_model.GetBoundaryList()->RecreateGdiObjects();
  CreateDividerDrawingObjects(80, 20, 1);
  CreateEBLDrawingObjects(2, 2, 1, 80);
  m_model.GetRouteList()->RecreatePens();
  CreateRouteLabelFont();
  CVesselTrack* track = m_model.GetVesselTrack();
  track->CreateTrackPen(track->GetTrackStyle()->width);
  m_model.Vessel().CreateGdiObjects(1, m_model.m_nVesselNavMode);
  CreateWaypointDrawingObjects();
  CTidePort::CreateSharedGdiObjects();
}

std::vector<CMenuItem> BuildChartWindowProgramMenu() {
  return BuildProgramMenu(MergePaletteChartMenus(
      BuildChartWindowMenu(CTideCommands::TidesMenu(), CWreckCommands::WreckMenuItems())));
}

std::vector<CMenuItem> CMainFrame::ChartWindowMenu() { return BuildChartWindowProgramMenu(); }

CChartToolBox& CMainFrame::Tools() { return ChartToolTable(); }

CChartMenuBox& CMainFrame::Menus() { return ChartViewMenuBox(); }
