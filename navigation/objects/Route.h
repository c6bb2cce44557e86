#pragma once
// CRoute: an ordered list of route points, each a waypoint with the values
// of the leg that leaves it, with the route's name, description, colours,
// sailing method and cross-track tolerance. It computes its legs on the
// ellipsoid, is edited point by point, draws itself with its leg labels and
// waypoints, picks legs and, while the vessel follows it, keeps track of the
// leg the vessel is on. Numbers of points are 1-based, leg indices 0-based
// (leg k joins points k+1 and k+2).
//
// Threads: window thread only (the navigation update runs there too).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geodesy.h"
#include "navigation/objects/SaveRevision.h"
#include "navigation/objects/Waypoint.h"

class CChartObjectDoc;

// One point of a route: the leg header (values of the leg to the next
// point; zero at the last point) and the waypoint.
struct CRouteWaypoint {
  int m_nLegFlag = 0;
  double m_dBearing = 0.0;         // degrees, initial bearing to the next point
  double m_dReverseBearing = 0.0;  // degrees, seen from the next point back
  double m_dLegDistance = 0.0;     // metres
  CWaypoint m_Waypoint;
};
void AssignRouteWaypoint(CRouteWaypoint& to, const CRouteWaypoint& from);
void ClearLegValues(CRouteWaypoint& point);

// Route-following states.
enum enumLegState {
  LEG_STATE_NONE = 0,
  LEG_STATE_BEFORE_START = 1,  // before the start of the first leg
  LEG_STATE_PAST_END = 2,      // past the end of the last leg
  LEG_STATE_ABEAM = 3,         // abeam the current leg
  LEG_STATE_ROUNDING = 4,      // round an inner waypoint
  LEG_STATE_NEIGHBOUR = 5,     // abeam the current leg and a neighbouring leg
};

class CPassagePlan;
struct tagRouteLook;
struct tagRoutePicture;

class CRoute {
 public:
  CRoute();
  CRoute(const CRoute& other);
  virtual ~CRoute();
  // 1, or -1 when memory ran out (the route then keeps no points).
  virtual int Copy(const CRoute* other);
  CRoute& operator=(const CRoute& other) { return AssignByVirtualCopy(other); }
  CRoute& AssignByVirtualCopy(const CRoute& other) {
    if (this != &other) Copy(&other);
    return *this;
  }

  // --- appearance and settings
  void SetActive(bool active);
  bool IsActive() const { return m_bActive != 0; }
  // Setting it resets the following state.
  void SetAutoAdvance(bool on);
  bool GetAutoAdvance() const { return m_bAutoAdvance != 0; }
  COLORREF GetColour(bool active) const { return active ? m_ActiveColour : m_NormalColour; }
  void SetColour(COLORREF colour, bool active);
  int GetSailingMethod() const { return m_nSailingMethod; }
  void SetSailingMethod(int method);
  void RecreatePen();
  const CPen& GetPen() const { return m_Pen; }

  // --- points
  int GetCount() const { return static_cast<int>(m_points.size()); }
  // Read only: a point changes through SetRouteWaypoint, the point
  // mutators or EditRouteWaypoint.
  const CRouteWaypoint* GetRouteWaypoint(int n) const;
  // An edit of point n in place: the database that holds the route counts it
  // when the handle goes (nothing for a route of no list). Empty for no such
  // point. The caller brings the legs up to date when it moved the point.
  CObjectEdit<CRouteWaypoint> EditRouteWaypoint(int n);
  int GetRouteWaypointCopy(CRouteWaypoint& out, int n) const;
  int SetRouteWaypoint(const CRouteWaypoint& point, int n);
  // n in 1..count+1: 1; 0 outside; -1 memory (route unchanged).
  int InsertWaypoint(const CWaypoint& waypoint, int n);
  int PrependWaypoint(const CWaypoint& waypoint) { return InsertWaypoint(waypoint, 1); }
  int AppendWaypoint(const CWaypoint& waypoint) { return InsertWaypoint(waypoint, GetCount() + 1); }
  // The active point number follows the point it names (-1 when that point
  // itself is deleted).
  int DeleteWaypoint(int n, bool recomputeLegs);
  int DeleteWaypointRange(int first, int last);
  void Reverse();
  // Read only: the point is activated through its run-state flag (see
  // CWaypoint::SetActive); what the file holds of it changes through
  // EditRouteWaypoint.
  const CWaypoint* GetActiveWaypoint() const;
  int GetActivePoint() const { return m_nActivePoint; }
  void SetActivePoint(int n) { m_nActivePoint = n; }
  void NextActiveWaypoint();
  void MakeUniqueWaypointName(std::string& name) const;
  void RenumberWaypointNames();
  void DeleteAllPoints();

  // --- legs
  int UpdateLegs();
  int UpdateLegRange(int first, int last);
  int BuildGreatCirclePaths();
  void FreeGreatCirclePaths();

  // --- passage plan (made on demand, deleted with the route)
  // The route's plan, made when it has none; null when memory ran out.
  CPassagePlan* CreatePassagePlan();
  CPassagePlan* GetPassagePlan() const { return m_pPassagePlan.get(); }
  void DeletePassagePlan();

  // --- drawing and picking
  // Reads the route into its picture (ReadPicture) and draws that.
  int Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw);
  // Everything the route's picture shows, for drawing on dc (null: the
  // screen) with the look. Builds the great-circle paths when they are stale.
  tagRoutePicture ReadPicture(const CDC* dc, const tagRouteLook& look);
  // Everything outside the leg that a leg label's text is made from: the
  // options that shape it, today's date (the variation changes with it), and
  // the string tables' and variation models' generations.
  struct LegLabelSettings {
    int32_t distanceUnits = 0;
    int32_t rangesDP = 0;
    int32_t bearingsDP = 0;
    int32_t bearingMode = 0;
    int32_t dayOfYear = 0;
    int32_t year = 0;
    uint64_t strings = 0;
    uint64_t models = 0;
    bool operator==(const LegLabelSettings&) const = default;
  };
  static LegLabelSettings CurrentLegLabelSettings();
  // The label text of a leg ("<distance> <bearing> <sailing method>"), kept
  // per leg while the leg and the settings stay the same.
  const std::string& LegLabelText(int leg, const LegLabelSettings& settings) const;
  // 1-based leg number under the point, or -1.
  int HitTestLeg(CPoint point, CChartObjectDoc* doc, bool noHit);

  // --- route following
  // The current leg index after following the position (0 when no leg
  // could be selected); along-track, cross-track and to-go in metres.
  int FollowRoute(const tagXY* position, double* alongTrack, double* crossTrack, double* toGo);
  int FindNearestLeg(const tagXY* position, int* code) const;
  int SelectLeg(const tagXY* position);
  int CheckNeighbourLegs(const tagXY* position, int leg);
  bool IsLegStateValid(const tagXY* position, double* along, double* cross, double* toGo);
  int UpdateLegState(bool force, const tagXY* position, double* along, double* cross, double* toGo);
  void ResetLegState();
  // The point the vessel heads for in the present following state: current
  // leg + 1 before the first leg, current leg + 2 otherwise; -1 without a
  // current leg.
  int GetFollowingWaypointNumber() const;
  int GetLegState() const { return m_nLegState; }
  int GetCurrentLeg() const { return m_nCurrentLeg; }
  int GetNeighbourDirection() const { return m_nNeighbourDirection; }

  uint8_t m_bShown = 1;
  uint8_t m_bLegLabels = 1;
  uint32_t m_nReserved = 0;
  double m_dDeviationTolerance = 0.0;  // nautical miles
  std::string m_sName;
  std::string m_sDescription;

 private:
  friend class CRouteList;  // it says which database the route is in
  // A point edit changes the database that holds the route (none for a
  // route of no list: a working copy, a route being read).
  void CountChange() {
    if (m_pDatabase) m_pDatabase->Bump();
  }

  bool HoldTest(const tagXY* p, double* along, double* cross, double* toGo, int* neighbourLeg,
                int* neighbourDirection);
  int LegCode(int leg, const tagXY* p, double* along, double* cross, double* toGo) const;
  int SegmentCode(int from, int to, const tagXY* p, double* along, double* cross,
                  double* toGo) const;
  void MarkPathsStale();
  bool LegHit(CPoint point, CChartObjectDoc* doc, const tagXY& from, const tagXY& to, bool* failed);

  uint8_t m_bActive = 0;
  uint8_t m_bAutoAdvance = 0;
  int m_nActivePoint = -1;
  int m_nLegState = LEG_STATE_NONE;
  CPen m_Pen;
  uint8_t m_bPathsStale = 1;
  int m_nCurrentLeg = -1;
  int m_nNeighbourDirection = -1;
  int m_nNeighbourLeg = -1;  // the leg whose neighbours were tested last
  std::vector<tagGreatCirclePath> m_paths;
  int m_nSailingMethod = RHUMB_LINE;
  COLORREF m_NormalColour = 0;
  COLORREF m_ActiveColour = 0xFF0000;
  std::vector<CRouteWaypoint*> m_points;
  std::unique_ptr<CPassagePlan> m_pPassagePlan;
  CSaveRevision* m_pDatabase = nullptr;  // never copied

  // The leg labels' texts as last made, by leg, with what they were made
  // from (a label is drawn on every redraw; its text rarely changes).
  struct KeptLegLabel {
    double distance = 0, bearing = 0;
    tagXY from{0, 0};
    int method = -1;
    LegLabelSettings settings;
    bool made = false;
    std::string text;
  };
  mutable std::vector<KeptLegLabel> m_legLabels;
};

// The run state of a route: what it does while it is sailed or planned and
// never saves. Its active flag, its active point and that point's flag, the
// following state the vessel keeps on it, its passage plan, and the
// great-circle paths its legs are drawn and picked along. Everything else of
// the route is read only through it: what the file holds changes through the
// route database's edit handle or mutators, which count the change. A view
// holds no route of its own and is as long-lived as the route it names.
class CRouteRunState {
 public:
  CRouteRunState() = default;
  // A route the caller may change anyway (a working copy, a route of no
  // database; null: none); a database's route comes from its list's
  // RunStateOf, a read-only route gives none.
  CRouteRunState(CRoute* route) : m_route(route) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return m_route != nullptr; }
  const CRoute* get() const { return m_route; }
  const CRoute* operator->() const { return m_route; }
  const CRoute& operator*() const { return *m_route; }
  bool operator==(const CRouteRunState& other) const { return m_route == other.m_route; }
  bool operator==(const CRoute* route) const { return m_route == route; }

  // --- activation
  void SetActive(bool active) const { m_route->SetActive(active); }
  void SetActivePoint(int n) const { m_route->SetActivePoint(n); }
  void NextActiveWaypoint() const { m_route->NextActiveWaypoint(); }
  // Point n becomes the active point with its flag set (the flag of the
  // point active before is cleared) and the route active: the point, or null
  // (nothing changed) for no such point.
  const CWaypoint* Activate(int n) const;
  // The route stops being active: its active point's flag, its active point
  // number and its own flag.
  void Deactivate() const;

  // --- following
  int FollowRoute(const tagXY* position, double* alongTrack, double* crossTrack,
                  double* toGo) const {
    return m_route->FollowRoute(position, alongTrack, crossTrack, toGo);
  }
  int UpdateLegState(bool force, const tagXY* position, double* along, double* cross,
                     double* toGo) const {
    return m_route->UpdateLegState(force, position, along, cross, toGo);
  }
  void ResetLegState() const { m_route->ResetLegState(); }

  // --- passage plan
  CPassagePlan* CreatePassagePlan() const { return m_route->CreatePassagePlan(); }
  CPassagePlan* GetPassagePlan() const { return m_route->GetPassagePlan(); }
  void DeletePassagePlan() const { m_route->DeletePassagePlan(); }

  // --- the paths the legs are picked along (built when stale)
  int HitTestLeg(CPoint point, CChartObjectDoc* doc, bool noHit) const {
    return m_route->HitTestLeg(point, doc, noHit);
  }

 private:
  friend class CVessel;  // follows the route it is given
  CRoute* m_route = nullptr;
};

// A route's picture is drawn from two values and from nothing else, as a
// waypoint's is (tagWaypointLook): the look all routes share and the route's
// own picture. Each Sum names every field.
struct tagRouteLook {
  CFont font;  // the leg labels'
  COLORREF labelColour = 0;
  COLORREF labelFill = 0;
  tagWaypointLook waypoints;  // with the print's label override
  void Sum(CInputSum& sum) const;
};

struct tagRoutePicture {
  bool drawn = false;  // shown
  CPen pen;            // the legs', through the palette for the dc drawn on
  // 1, or the failure of making the great-circle paths (nothing is drawn).
  int paths = 1;
  // The legs in the pieces drawn: straight, or along the great circle.
  std::vector<tagXY> segments;  // pairs: from, to
  struct LegLabel {
    tagXY middle{0, 0};
    std::string text;
  };
  std::vector<LegLabel> legLabels;  // none while leg labels are off
  std::vector<tagWaypointPicture> points;
  // The route being sailed: its points are vital symbols and its labels
  // rank above the targets'.
  bool active = false;
  void Sum(CInputSum& sum) const;
};

tagRouteLook ReadRouteLook(const CDC* dc, const CChartObjectDoc* doc);
// 1, or the failure of a leg's drawing or of a waypoint's.
int DrawRoutePicture(CDC* dc, CChartObjectDoc* doc, const tagRouteLook& look,
                     const tagRoutePicture& picture);

void CreateRouteLabelFont();
void SetRoutePrintScaling(CChartObjectDoc* doc, bool skip);
void ResetRoutePrintScaling();
// 0 each point's own label, 1 no waypoint labels, 2 name and position.
void SetRoutePrintLabelOverride(int labelOverride);
int GetRoutePrintLabelOverride();
int GetRoutePenWidth();
int GetRouteLabelPointSize();
