#include "app/ui/ZARNView.h"

#include <QKeyEvent>
#include <cfloat>

#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"

namespace {

int g_nChartToolState = 0;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(CMDIFrameWnd::Instance()); }

// The Qt key as the view's key handler knows it.
unsigned VirtualKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    default:
      return unsigned(event->key());
  }
}

}  // namespace

int GetChartToolState() { return g_nChartToolState; }
int SetChartToolState(int state) { return g_nChartToolState = state; }

CZARNView::CZARNView() = default;
CZARNView::~CZARNView() = default;

CZARNDoc* CZARNView::GetDocument() const {
  return dynamic_cast<CZARNDoc*>(CMapolinView::GetDocument());
}

int CZARNView::Draw(CDC* dc) {
  m_drawnLayers.clear();
  CZARNDoc* doc = GetDocument();
  if (!doc || !dc) return -10;
  int result = CMapolinView::Draw(dc);
  m_drawnLayers.push_back("chart");
  if (result != 1 || !doc->IsValidChartLoaded()) return result;

  // Nothing is drawn outside the chart's outline.
  const std::vector<GeoPixPtDef>& vertexes = doc->GetBoundingVertexes();
  if (vertexes.size() >= 3) {
    std::vector<CPoint> points(vertexes.size());
    for (size_t i = 0; i < vertexes.size(); ++i)
      doc->GeoToClient(tagXY{vertexes[i].X, vertexes[i].Y}, &points[i], false);
    dc->IntersectClipPolygon(points.data(), int(points.size()), WINDING);
    m_drawnLayers.push_back("clip");
  }

  CChartObjectDoc* chart = doc->GetObjectDoc();
  auto layer = [&](const char* name, int layerResult) {
    m_drawnLayers.push_back(name);
    result = layerResult;
    return result == 1;
  };
  if (!layer("corrections", CMainFrame::GetChartCorrectionList()->Draw(dc, chart, false)) ||
      !layer("notes", CMainFrame::GetChartNoteList()->Draw(dc, chart, false)) ||
      !layer("dividers", doc->GetDividerList().Draw(dc, chart, false)) ||
      !layer("boundaries", CMainFrame::GetBoundaryList()->Draw(dc, chart, false)))
    return result;
  if (doc->IsOverviewChart()) return 1;

  CMainFrame* frame = MainFrame();
  CVessel* vessel = frame ? frame->GetVessel() : nullptr;
  const tagXY vesselPosition = vessel ? vessel->GetPosition() : tagXY{DBL_MAX, DBL_MAX};
  if (!layer("ebls", CMainFrame::GetEBLList()->Draw(dc, &vesselPosition, chart, false)) ||
      !layer("waypoints", CMainFrame::GetWaypointList()->Draw(dc, chart, false)) ||
      !layer("routes", CMainFrame::GetRouteList()->Draw(dc, chart, false)))
    return result;

  if (frame && frame->GetTideEngine()->GetDisplayPorts()) {
    m_drawnLayers.push_back("tidal ports");
    for (const CTidalPort* port : frame->GetTideEngine()->GetPorts()) {
      if (!port) continue;
      CTidePort marker;
      marker.m_Name = port->m_name;
      marker.m_Position = tagXY{port->m_longitude, port->m_latitude};
      marker.m_nLabelMode = g_ProgramOptions.nTidalPortLabelMode;
      marker.m_bShown = 1;
      marker.Draw(dc, chart, 0);
    }
  }

  if (frame) {
    CTidalDiamond* diamonds = frame->GetTidalDiamonds();
    const int mode = diamonds->GetDisplayMode();
    if (mode & (DIAMOND_SHOW | DIAMOND_REALTIME_STREAMS | DIAMOND_SET_AND_DRIFT)) {
      m_drawnLayers.push_back("tidal diamonds");
      const CSize& size = doc->GetSize();
      const double scale = size.cx ? double(doc->GetScaledSize().cx) / size.cx : 1.0;
      for (TidalDiamondDef& rec : diamonds->Records()) {
        if (rec.m_nShown != 1) continue;
        CPoint p;
        if (doc->GeoToClient(rec.m_Position, &p, false) != 1) continue;
        if (mode & DIAMOND_SHOW) diamonds->DrawDiamond(dc, p.x, p.y, scale, &rec, RGB(255, 0, 255));
        if (mode & DIAMOND_REALTIME_STREAMS)
          diamonds->DrawStreamArrow(dc, p.x, p.y, scale, &rec, RGB(255, 0, 0));
        if (mode & DIAMOND_SET_AND_DRIFT) diamonds->DrawStreamLabel(dc, p.x, p.y, &rec);
      }
    }

    if (CPassagePlan* plan = frame->GetPassagePlan()) {
      if (!layer("passage plan", plan->Draw(dc, chart, false))) return result;
    }

    CAis* ais = frame->GetAis();
    m_drawnLayers.push_back("ais targets");
    const int active = ais->GetActiveTargetIndex();
    for (int i = 0; i < ais->GetNoTargets(); ++i)
      DrawAisTarget(dc, ais->GetpTarget(i), chart, false, ais->GetLabelTargets() ? 1 : 0,
                    i == active ? 1 : 0);
  }

  m_drawnLayers.push_back("vessel track");
  CMainFrame::GetVesselTrack()->Draw(dc, chart, false, &vesselPosition);
  if (!vessel) return 1;
  layer("vessel", vessel->Draw(dc, chart, 0));
  return result;
}

void CZARNView::OnUpdate(CView* sender, intptr_t hint, void* hintObject) {
  if (hint == kHintRedraw) {
    UpdateDisplay(false, true);
  } else if (hint == kHintRebuild) {
    UpdateDisplay(true, true);
  } else if (hint == CMapolinDoc::kChartClosedHint) {
    CMapolinView::OnUpdate(sender, hint, hintObject);
  }
}

void CZARNView::UpdateDisplay(bool rebuild, bool repaintNow) {
  if (m_freeze) return;
  ++m_nDisplayUpdates;
  CMapolinView::UpdateDisplay(rebuild);
  if (repaintNow && isVisible()) repaint();
}

void CZARNView::UpdateScrollBars() {
  CZARNDoc* doc = GetDocument();
  if (doc && doc->GetVesselViewMode() == VESSEL_VIEW_VESSEL_FIXED) {
    if (auto* frame = dynamic_cast<CMapolinChildFrm*>(GetParentFrame())) {
      for (int which : {0, 1, 8})
        if (QWidget* bar = frame->GetScrollBar(which)) bar->setVisible(false);
      frame->RecalcLayout();
    }
    return;
  }
  CMapolinView::UpdateScrollBars();
}

int CZARNView::SetCursorMode(int mode) {
  CMapolinView::SetCursorMode(CURSOR_MODE(mode));
  return m_previousCursorMode;
}

void CZARNView::CancelTool() {
  CZARNDoc* doc = GetDocument();
  switch (GetChartToolState()) {
    case 4:  // a divider whose ends are being placed
      if (doc && doc->GetDividerList().GetCurrentDivider()) {
        doc->GetDividerList().RemoveDivider(doc->GetDividerList().GetCount());
        UpdateDisplay(false, true);
      }
      break;
    case 17:  // placing the vessel
      if (CMainFrame* frame = MainFrame()) {
        CVessel* vessel = frame->GetVessel();
        vessel->SetDRMode(0);
        vessel->SetActive(0);
        vessel->SetValid(0);
        vessel->SetPosition(tagXY{DBL_MAX, DBL_MAX});
        UpdateAllChartViews(0);
      }
      break;
    default:
      break;
  }
  SetCursorMode(CURSOR_NORMAL);
  SetChartToolState(0);
}

void CZARNView::CentreOnPosition(const tagXY* position) {
  CZARNDoc* doc = GetDocument();
  if (!doc || !position) return;
  doc->SetCentre(position);
  UpdateScrollBars();
  UpdateDisplay(true, true);
  UpdateDisplay(false, true);
}

void CZARNView::ZoomStep(int step) {
  CZARNDoc* doc = GetDocument();
  if (!doc || !doc->IsValidChartLoaded()) return;
  const int level = int(doc->GetZoomLevel()) + step;
  if (level < int(ZOOM_LEVEL_0) || level > int(ZOOM_LEVEL_18)) return;
  if (doc->Zoom(enumZoomLevel(level)) != enumZoomLevel(level)) return;
  UpdateScrollBars();
  UpdateDisplay(true, true);
  UpdateDisplay(false, true);
}

void CZARNView::OnKeyDown(unsigned key) {
  if (key == VK_PRIOR) {
    ZoomStep(-1);
    return;
  }
  if (key == VK_NEXT) {
    ZoomStep(+1);
    return;
  }
  CMapolinView::OnKeyDown(key);
}

void CZARNView::keyPressEvent(QKeyEvent* event) {
  OnKeyDown(VirtualKey(event));
  CView::keyPressEvent(event);
}
