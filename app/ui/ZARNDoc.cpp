#include "app/ui/ZARNDoc.h"

#include <QGuiApplication>
#include <cfloat>

#include "app/ChartFollowing.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNView.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "controls/MyMessageBox.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/Vessel.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "widgets/ChartInstallMessages.h"

namespace {

class ZARNDocWaitCursor {
 public:
  ZARNDocWaitCursor() {
    if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~ZARNDocWaitCursor() {
    if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
  }
};

// The folder one level above the folder holding the chart file, with its
// trailing separator.
std::string ChartFolderOf(const std::string& chartPath) {
  std::string folder = chartPath;
  const size_t file = folder.find_last_of("/\\");
  if (file == std::string::npos) return "";
  folder.erase(file);
  const size_t parent = folder.find_last_of("/\\");
  if (parent == std::string::npos) return "";
  return folder.substr(0, parent + 1);
}

}  // namespace

void LogEventText(int type, int eventId, const std::string& text) {
  ReportEventLog(type, 103, uint32_t(eventId), text);
}

CZARNDoc::CZARNDoc(CChartViewHost& host) : m_host(host) {
  m_Notices.SetType(CChartCorrectionFile::kNotices);
  m_Corrections.SetType(CChartCorrectionFile::kCorrections);
}

CZARNDoc::~CZARNDoc() = default;

void CZARNDoc::SetVesselViewMode(int mode) {
  m_nVesselViewMode = mode;
  if (mode == VESSEL_VIEW_VESSEL_FIXED) m_nLookAhead = LOOK_AHEAD_NONE;
}

CChartObjectDoc* CZARNDoc::GetObjectDoc() {
  m_objectDoc = CMapolinChartDoc(m_pChart);
  return &m_objectDoc;
}

CZARNView* CZARNDoc::GetChartView() const { return dynamic_cast<CZARNView*>(GetFirstView()); }

std::string CZARNDoc::GetPrintDateText() const { return FormatPrintDateText(GetPrintDate()); }

bool CZARNDoc::TakeCorrectionsChanged() {
  const bool changed = m_bCorrectionsChanged;
  m_bCorrectionsChanged = false;
  return changed;
}

int CZARNDoc::LoadChartByNumber(CGTIFFChartCatalogue* catalogue, const std::string& number,
                                unsigned scale, bool updateDisplay, bool quiet) {
  SetpChartCatalogue(catalogue);
  return LoadChartByNumber(number, scale, updateDisplay, quiet);
}

int CZARNDoc::LoadChartByNumber(const std::string& number, unsigned scale, bool updateDisplay,
                                bool quiet) {
  ZARNDocWaitCursor wait;
  CZARNView* view = GetChartView();
  if (!view) return 0;
  try {
    const int savedMode = view->SetCursorMode(CURSOR_BUSY);
    const int result = CMapolinDoc::LoadChartByNumber(number, scale);
    if (result == 1) {
      m_overview = IsOverviewScale(GetScale());
      const std::string base = GetChartBaseNumber(GetNumber());
      const std::string date = GetPrintDateText();
      m_Corrections.SetChartNumber(base.c_str());
      m_Corrections.SetPrintDate(date.c_str());
      const std::string folder = ChartFolderOf(GetLastPathName());
      if (!folder.empty()) SetChartCorrectionFolders(folder, GetChartCorrectionsFolder());
      m_Notices.SetChartNumber(base.c_str());
      m_Notices.SetPrintDate(date.c_str());
      m_bCorrectionsChanged = true;
      view->UpdateScrollBars();
      if (updateDisplay) view->UpdateDisplay(true);
      view->SetCursorMode(savedMode);
      if (auto* frame = dynamic_cast<CMapolinChildFrm*>(view->GetParentFrame()))
        frame->UpdateWindowTitle();
      ++m_nAnnouncedLoads;
      m_host.ChartLoaded(GetNumber());
      return result;
    }
    // The view's cursor goes back at once: a failed load leaves no paint
    // that would put it back.
    view->SetCursorMode(savedMode);
    if (!quiet) {
      if (result == -1)
        MemoryErrorMessage(-1, view);
      else
        ReportChartError(result, number);
      view->UpdateDisplay(true);
    }
    return result;
  } catch (...) {
    LogEventText(EVENTLOG_ERROR_TYPE, 300,
                 Format("CZARNDoc::LoadChartByNumber(%s) Unknown exception.", number.c_str()));
    throw;
  }
}

void CZARNDoc::OnZoomLevelChanged() { m_host.UpdateZoomPane(); }

void CZARNDoc::KeepVesselOnScreen(CVessel* vessel) {
  if (m_nVesselViewMode != VESSEL_VIEW_VESSEL_FIXED || !vessel) return;
  m_nLookAhead = ChooseLookAhead(m_nLookAhead, vessel->GetCourse());
  if (!IsValidChartLoaded()) return;
  const tagXY position = vessel->GetPosition();
  if (position.x == DBL_MAX || position.y == DBL_MAX || !IsPointInChart(position)) return;
  CPoint client;
  if (GeoToClient(position, &client, true) != 1) return;
  const CRect& r = GetClientRect();
  const CPoint ahead = ShiftAhead(client, m_nLookAhead, r.right - r.left, r.bottom - r.top);
  tagXY centre;
  if (ClientToGeo(ahead, &centre, true) != 1) return;
  SetCentre(&centre);
  // A fix that moves the chart on screen: the host's gather paints the moves
  // of a short time once.
  CPoint shown, wanted;
  if (GetCentre(&shown) != 1 || GetDesiredCentre(&wanted) != 1 || shown != wanted)
    m_host.RequestChartRedraw();
}

void CZARNDoc::PlaceVesselForWindowSize(const CVessel* vessel, int width, int height) {
  if (m_nVesselViewMode != VESSEL_VIEW_VESSEL_FIXED || !vessel || !IsValidChartLoaded()) return;
  const tagXY position = vessel->GetPosition();
  if (position.x == DBL_MAX || position.y == DBL_MAX || !IsPointInChart(position)) return;
  // Client points follow the last drawing's size until the chart is drawn
  // again: the centre is found in chart pixels instead.
  if (SetCentre(&position) != 1) return;
  CPoint centre;
  if (GetDesiredCentre(&centre) != 1) return;
  centre = ShiftAhead(centre, m_nLookAhead, width, height);
  SetCentre(&centre);
}

int CZARNDoc::AutoSelectChart(CVessel* vessel) {
  if (!vessel || !IsValidChartLoaded() || m_nVesselViewMode != VESSEL_VIEW_VESSEL_FIXED) return 1;
  CGTIFFChartCatalogue* catalogue = GetpChartCatalogue();
  const tagXY position = vessel->GetPosition();
  if (!catalogue || position.x == DBL_MAX || position.y == DBL_MAX) return 1;
  std::vector<CGTIFFChartCatalogueEntry> charts;
  if (catalogue->GetChartsContaining(position, charts) != 1 || charts.empty()) return 1;
  const int chosen = ChooseNextChart(charts, GetNumber(), GetScale());
  if (chosen < 0) return 1;
  const CGTIFFChartCatalogueEntry& entry = charts[size_t(chosen)];
  return LoadChartByNumber(entry.m_number, entry.m_scale, true, true);
}
