#pragma once
// CZARNDoc: the document of every chart window. Over the chart framework's
// document it loads charts by number with their side effects on the rest of
// the program (correction and notice files, chart folder, the program's
// current chart, the window title, the zoom and depth-unit status panes,
// through the host the chart window template hands it),
// keeps the vessel view mode (chart fixed or vessel fixed), keeps a moving
// vessel on screen with room ahead of it, changes to another chart when the
// vessel leaves the loaded one, and owns the window's dividers.
//
// Threads: user-interface thread only.
#include <string>

#include "chartframework/ui/MapolinDoc.h"
#include "foundation/ChartCorrectionFile.h"
#include "navigation/objects/ChartObjectDoc.h"
#include "navigation/objects/Divider.h"

class CChartViewHost;
class CVessel;
class CZARNView;

// Vessel view modes.
constexpr int VESSEL_VIEW_CHART_FIXED = 0;
constexpr int VESSEL_VIEW_VESSEL_FIXED = 1;

// One entry in the event log under the program's name: category 103.
void LogEventText(int type, int eventId, const std::string& text);

class CZARNDoc : public CMapolinDoc {
 public:
  explicit CZARNDoc(CChartViewHost& host);
  ~CZARNDoc() override;

  // The program's data and window services (the main frame, or a test's).
  CChartViewHost& Host() const { return m_host; }

  bool OnNewDocument() override { return CMapolinDoc::OnNewDocument(); }

  // Stores the catalogue, then loads as below.
  int LoadChartByNumber(CGTIFFChartCatalogue* catalogue, const std::string& number, unsigned scale,
                        bool updateDisplay, bool quiet);
  // Loads the chart of that number from the document's catalogue: 1, or the
  // chart error code. updateDisplay redraws in full after a load; quiet
  // suppresses the error box (and the redraw after a failure). A chart
  // loaded is announced here and nowhere else: the window title is renewed,
  // and the host records it as the current chart and refreshes its zoom
  // and depth unit panes.
  int LoadChartByNumber(const std::string& number, unsigned scale, bool updateDisplay, bool quiet);
  // The charts loaded and announced so far (tests and diagnostics).
  int GetAnnouncedLoadCount() const { return m_nAnnouncedLoads; }

  int GetVesselViewMode() const { return m_nVesselViewMode; }
  // Mode 1 starts with no look-ahead direction.
  void SetVesselViewMode(int mode);
  int GetLookAhead() const { return m_nLookAhead; }
  CDividerList& GetDividerList() { return m_Dividers; }
  const CDividerList& GetDividerList() const { return m_Dividers; }

  // In vessel-fixed mode: re-centres so that the vessel sits one sixth of
  // the window behind the centre, ahead in its direction of travel.
  void KeepVesselOnScreen(CVessel* vessel);
  // In vessel-fixed mode, after the window took a new size (width x height,
  // before it is drawn at that size): the vessel put where a fix puts it in
  // a window of that size, its look-ahead direction kept.
  void PlaceVesselForWindowSize(const CVessel* vessel, int width, int height);
  // In vessel-fixed mode with a chart: when the vessel has left the loaded
  // chart, loads the best other chart that holds it. 1 when nothing needed
  // changing (or nothing could be found), else the load's result.
  int AutoSelectChart(CVessel* vessel);
  // The print date as "yyyy-mm-dd".
  std::string GetPrintDateText() const;
  // The corrections-changed flag, cleared.
  bool TakeCorrectionsChanged();

  const CChartCorrectionFile& GetCorrections() const { return m_Corrections; }
  const CChartCorrectionFile& GetNotices() const { return m_Notices; }

  // The loaded chart as the navigation objects draw on it.
  CChartObjectDoc* GetObjectDoc();
  CZARNView* GetChartView() const;

 protected:
  // The host's zoom status pane follows every change of level.
  void OnZoomLevelChanged() override;

 private:
  CChartViewHost& m_host;
  bool m_bCorrectionsChanged = true;
  int m_nAnnouncedLoads = 0;
  int m_nVesselViewMode = VESSEL_VIEW_CHART_FIXED;
  int m_nLookAhead = 0;
  CDividerList m_Dividers;
  CChartCorrectionFile m_Corrections;
  CChartCorrectionFile m_Notices;
  CMapolinChartDoc m_objectDoc{nullptr};
};
