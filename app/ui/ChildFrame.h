#pragma once
// CChildFrame: the frame of one chart window inside the main window's MDI
// area. It carries the chart window's menu (shown by the main window while
// the chart window is active), builds the title from the loaded chart and
// handles the commands that act on the active chart window: zoom, vessel
// view mode, dividers, note highlighting, centre on vessel, course to steer,
// find position and new window. The program's data and window services
// come from the host the chart window template hands it.
//
// Threads: user-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "chartframework/ui/MapolinChildFrm.h"
#include "foundation/Geometry.h"
#include "platform/qt/MDIFrameWnd.h"

class CChartViewHost;
class CMessageBox;
class CTidalDiamond;
class CVessel;
class CZARNDoc;
class CZARNView;

// Chart window commands.
enum : uint32_t {
  ID_ZOOM_IN = 32771,
  ID_ZOOM_OUT = 32772,
  ID_ZOOM_1TO1 = 32773,
  ID_ZOOM_AREA = 32774,
  ID_DIVIDER_NEW = 32775,
  ID_DIVIDER_CLEAR_LAST = 32776,
  ID_DIVIDER_CLEAR_ALL = 32777,
  ID_EBL_VESSEL = 32793,
  ID_EBL_FIXED = 32794,
  ID_CHART_PROPERTIES = 32810,
  ID_FIND_POSITION = 32813,
  ID_ROUTE_BY_MOUSE = 32821,
  ID_BOUNDARY_BY_MOUSE = 32788,
  ID_CENTRE_ON_VESSEL = 32845,
  ID_COURSE_TO_STEER = 32846,
  ID_VESSEL_CHART_FIXED = 32848,
  ID_VESSEL_VESSEL_FIXED = 32849,
  ID_HIGHLIGHT_NOTES = 32901,
  ID_WINDOW_NEW = 57648,
};

// The registered messages of the fatal-error box: show it (word parameter a
// chart error code, or -1), and its closing, which closes the chart window.
uint32_t GetFatalChildFrameErrorMessage();
uint32_t GetCloseFatalChildFrameErrorMessage();

// The stream course to steer allows for: set (degrees, towards) and drift
// (knots). The nearest tidal diamond's stream now when there are diamonds,
// otherwise the vessel's own set and drift; an unknown drift counts as 0 and
// an unknown set as no stream at all.
struct tagCourseToSteerStream {
  double set = 0;
  double drift = 0;
};
tagCourseToSteerStream GetCourseToSteerStream(const CVessel* vessel, CTidalDiamond* diamonds);
// The question that offers the values: set, drift and vessel speed.
std::string FormatCourseToSteerQuestion(double setDegrees, double driftKnots, double speedKnots);
// Heading (degrees true) and speed over ground for a track (degrees) at a
// speed through the water, with the stream; false when the track cannot be
// made.
bool ComputeCourseToSteer(double trackDegrees, double speed, const tagCourseToSteerStream& stream,
                          double* heading, double* speedOverGround);

// The chart window's own popups, with the items of its Tides and Wrecks
// popups (the tide and wreck commands make them); the host adds the
// program's popups (CChartViewHost::ChartWindowMenu).
std::vector<CMenuItem> BuildChartWindowMenu(std::vector<CMenuItem> tidesItems = {},
                                            std::vector<CMenuItem> wrecksItems = {});

class CChildFrame : public CMapolinChildFrm {
  Q_OBJECT
 public:
  explicit CChildFrame(CChartViewHost& host);
  ~CChildFrame() override;

  CChartViewHost& Host() const { return m_host; }

  void UpdateWindowTitle() override;
  // The framework's title update (a new window, a document title set, a
  // window layout restored) writes the chart title as UpdateWindowTitle does,
  // never the document's own title.
  void OnUpdateFrameTitle() override { UpdateWindowTitle(); }
  // The title for a document: chart number, name, scale and datum, or
  // "No Chart Selected".
  static std::string BuildWindowTitle(const CZARNDoc* doc);

  CZARNDoc* GetChartDocument() const;
  CZARNView* GetChartView() const;

  // Commands (also reached from the chart view's menus).
  void OnZoom(int step);
  void OnZoomOneToOne();
  void OnZoomArea();
  void OnVesselViewMode(int mode);
  // Route (boundary) by mouse: a new one built with tool 11 (8).
  void OnBuildByMouse(bool boundary);
  void OnNewDivider();
  void OnClearLastDivider();
  void OnClearAllDividers();
  void OnHighlightNotes();
  void OnCentreOnVessel();
  void OnCourseToSteer();
  void OnFindPosition();
  void OnNewWindow();
  // The modeless fatal-error box of this window (code -1: the general text).
  void ShowFatalErrorBox(int code);
  CMessageBox* GetFatalErrorBox() const { return m_FatalErrorBox.get(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool HasChart() const;
  // Centres on the position, loading another chart that holds it when the
  // loaded one does not. 1 centred, 0 given up (after a message).
  int CentreOnPositionOrChart(const tagXY& position, bool storeFound);
  void Refresh();
  void RegisterCommands();

  CChartViewHost& m_host;
  std::unique_ptr<CMessageBox> m_FatalErrorBox;
};
