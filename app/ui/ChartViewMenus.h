#pragma once
// CChartViewMenus: the right-click menus of one chart view and the commands
// behind their items. A right click picks the object under the cursor (the
// user chooses among several), builds the menu of its kind with fixed item
// numbers (ChartMenuIds.h) and runs the command chosen; the chart's own menu
// comes up on an empty spot. The pick tool shares the object pick and the
// opening of chart notes, corrections and tidal diamonds.
//
// The menus are made over the view they work in, which they reach only
// through what it offers them (CChartMenuView, ChartMenuView.h); the views
// and the tools reach them through the view's host (CChartViewHost::Menus(),
// ChartViewMenuBox()). The program's data and the window services the
// commands start come from the view's host, the tools they start from its
// tool box.
//
// Sources: ChartViewMenus.cpp (the pick, the chart's menu and commands, the
// menus as item lists), ChartViewRouteMenus.cpp (waypoints, route points and
// routes), ChartViewObjectMenus.cpp (every other kind of object).
//
// Threads: user-interface thread only.
#include <string>
#include <vector>

#include "app/ui/ChartMenuView.h"
#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CAis;
class CARPA;
class CBoundary;
class CBoundaryList;
class CChartViewHost;
class CDivider;
class CRoute;
class CRouteList;
class CVessel;
class CWaypoint;
class CWaypointList;
class CZARNDoc;
struct TidalDiamondDef;

class CChartViewMenus {
 public:
  explicit CChartViewMenus(CChartMenuView& view);
  CChartViewMenus(const CChartViewMenus&) = delete;
  CChartViewMenus& operator=(const CChartViewMenus&) = delete;

  // --- what the menu box hands on (CChartMenuBox)
  int GetObjectsAtPoint(CPoint* point, int* index1, int* index2, bool endsOnly);
  void OnRButtonDown(CPoint point);
  void OpenChartItem(int type, int index, bool markViewed);

  // --- besides, for tests: the menu of an object of a type
  // (enumChartObjectType) and the command chosen from it (point is the
  // client point of the click), and single commands.
  void RunObjectMenu(int type, int index1, int index2, CPoint point);
  void ActivateRoute(int route);
  void ShowMagneticVariation(tagXY position);
  // Centre On > Target: the AIS targets with a position (named, or by their
  // MMSI while the name is not known), then the radar targets the table
  // holds; nothing else. The names and the positions, in that order, each
  // with what identifies the target when the choice is acted on (the AIS
  // target's MMSI, or the radar target's number): a target gone meanwhile
  // is named in a message, never replaced by another.
  struct TargetChoice {
    std::string name;
    tagXY position;
    unsigned long mmsi = 0;
    int radarNumber = -1;
  };
  static std::vector<TargetChoice> ListTargets(CAis* ais, CARPA* arpa);
  void CentreOnTarget(CAis* ais, CARPA* arpa, CZARNDoc* doc);

 private:
  // Each builds and tracks one popup: the chosen item's number, 0 when dismissed.
  int TrackDividerMenu(CDivider* divider, int bothEnds);
  int TrackBoundaryMenu(const CBoundary* boundary);
  int TrackBoundaryMarkMenu(const CBoundary* boundary);
  int TrackBoundaryEdgeMenu();
  int TrackWaypointMenu(const CWaypoint* waypoint, CVessel* vessel);
  int TrackRouteWaypointMenu(const CRoute* route, const CWaypoint* waypoint, CVessel* vessel);
  int TrackRouteMenu(const CRoute* route, CVessel* vessel);
  int TrackTidalPortMenu();
  int TrackTidalDiamondMenu();
  int TrackCorrectionMenu();
  int TrackNoteMenu();
  int TrackVesselMenu(CVessel* vessel);
  // An AIS or radar target's menu: Set As Active Target, or De-activate
  // for the active one.
  int TrackTargetMenu(bool active, const std::string& ship);
  int TrackWreckMenu();
  int TrackChartMenu(int flag);
  // The supporting operations of the menus.
  bool SelectAttachment(CWaypoint* waypoint);
  void ViewWaypointAttachment(const CWaypoint* waypoint);
  void CentreOnWaypoint(CWaypointList* waypoints, CZARNDoc* doc);
  void CentreOnRoute(CRouteList* routes, CZARNDoc* doc);
  void CentreOnBoundary(CBoundaryList* boundaries, CZARNDoc* doc);
  // The commands behind the menus' items.
  void ActivateWaypoint(int number);
  void RemoveWaypoint(int number);
  void ActivateRoutePoint(int route, int point);
  void RemoveRoutePoint(int route, int point);
  void ExtendRoute(int route, int point, bool byMouse);
  void RemoveRoute(int route);
  void InsertRoutePoint(int route, int leg, CPoint point);
  // Charts Available: the chart list over the catalogue charts at the
  // position; the chart chosen is loaded there. No message when none.
  void ChooseChartAt(const tagXY& position);
  // Chart Scale In and Out: the next chart at the position by scale.
  void StepChartScale(const tagXY& position, bool in);
  void ZoomAt(CPoint point, int step);

  // The object menus, one a kind of object: each tracks its object's menu
  // and runs the chosen command; an object that is gone opens no menu.
  void RunChartMenu(CPoint point);
  void RunDividerMenu(int divider);
  void RunWaypointMenu(int waypoint);
  void RunRoutePointMenu(int route, int point);
  void RunRouteMenu(int route, int leg, CPoint point);
  void RunAisTargetMenu(int target);
  void RunArpaTargetMenu(int slot);
  void RunVesselMenu();
  void RunBoundaryMarkMenu(int boundary, int mark);
  void RunBoundaryEdgeMenu(int boundary, int edge, CPoint point);
  void RunBoundaryMenu(int boundary);
  void RunTidalPortMenu(int port);
  void RunTidalDiamondMenu(int diamond);
  void RunWreckMenu(int wreck);
  void RunCorrectionMenu(int correction);
  void RunNoteMenu(int note);

  CChartMenuView& m_view;
  CChartViewHost& m_host;
};

// The program's menu box: each call makes the menus over the view it names.
CChartMenuBox& ChartViewMenuBox();

// The tidal diamond's display (the pick tool and the diamond's menu): 1.
int ShowTidalDiamondDisplay(const TidalDiamondDef& diamond);
