#pragma once
// CVessel: the own vessel. It carries the position, course, speed and
// heading, the navigation state towards the current destination (range,
// bearing, VMG, time to go, cross-track error, arrival), the man-overboard
// mark, the anchor watch and the range rings. Each GPS fix or dead-reckoning
// tick moves it (UpdatePosition, UpdatePositionDualGps) and recomputes the
// navigation figures.
//
// Angles are radians unless a name says degrees; kNoValue (DBL_MAX,
// foundation/NoValue.h) marks a value that is not known, and every figure
// computed from an unknown value is unknown. The target record the vessel
// derives from uses the same mark: GetHeading, GetCOG and GetBearing
// (radians), GetSOG (knots) and GetRange (metres) give kNoValue when not
// known. Without a heading GetHeading is kNoValue and GetNoHeading true.
//
// Threads: window thread only (the navigation update runs there too). The
// route advance changes the active waypoint, which the blinking thread reads,
// under the lock given with SetLock (the frame's); copies do not share it.
#include <cfloat>
#include <mutex>
#include <string>
#include <vector>

#include "navigation/objects/Route.h"
#include "navigation/objects/Waypoint.h"
#include "navigation/objects/ZARNTarget.h"

class COruk;
class CMagHdgDevnGraph;
class CMagVar;

// One record of the voyage log, handed over at every update.
struct tagVesselLogRecord {
  double time = 0.0;
  tagXY position{DBL_MAX, DBL_MAX};
  int state = -1;
  double cogDegrees = DBL_MAX;
  double sog = DBL_MAX;      // knots
  double range = DBL_MAX;    // metres, to the active waypoint
  double bearing = DBL_MAX;  // degrees, to the active waypoint
  std::string name;          // active waypoint, or "n/a"
  std::string text;          // "DR Mode" or the GPS narrative
};

// Whoever keeps the voyage log.
class CVesselLogSink {
 public:
  virtual ~CVesselLogSink() = default;
  virtual void Update(const tagVesselLogRecord& record) = 0;
};

// The deviation table and magnetic model the heading correction uses; the
// main frame installs its own. Null: no deviation / the source's variation.
void SetVesselDeviationTable(const CMagHdgDevnGraph* table);
void SetVesselMagneticModel(CMagVar* model);
CMagVar* GetVesselMagneticModel();
// Called when a route advance re-arms the route alarms (the main frame's
// acknowledgement flag). An empty function removes it.
void SetVesselRouteAlarmsHook(void (*hook)());

// Destination kinds.
constexpr int VESSEL_DEST_NONE = 0;
constexpr int VESSEL_DEST_MOB = 1;
constexpr int VESSEL_DEST_WAYPOINT = 2;
constexpr int VESSEL_DEST_ROUTE = 3;

class CVessel : public CZARNTarget {
 public:
  CVessel();
  CVessel(const CVessel& other);
  CVessel& operator=(const CVessel& other);
  ~CVessel() override;

  using CZARNTarget::Copy;
  virtual void Copy(const CVessel& other);

  // Forgets what the receiver and the navigation gave (position, motion,
  // heading, destination, dead reckoning); the name, outline, colours and
  // anchor alarm stay. Set and drift are cleared when resetSetDrift is 1.
  int Reset(uint8_t resetSetDrift);
  int CreateGdiObjects(int anchorPenWidth, int outlinePenWidth);

  // --- flags
  bool IsActive() const { return m_bActive != 0; }
  void SetActive(uint8_t on) { m_bActive = on; }
  uint8_t GetShowAnchorAlarm() const { return m_bShowAnchorAlarm; }
  void SetShowAnchorAlarm(uint8_t on) { m_bShowAnchorAlarm = on; }
  uint8_t GetShowRangeRings() const { return m_bShowRangeRings; }
  void SetShowRangeRings(uint8_t on) { m_bShowRangeRings = on; }
  uint8_t GetShowRangeRingsLabels() const { return m_bShowRingLabels; }
  void SetShowRangeRingsLabels(uint8_t on) { m_bShowRingLabels = on; }
  uint8_t GetRangeRingsGradient() const { return m_bRingGradient; }
  void SetRangeRingsGradient(uint8_t on) { m_bRingGradient = on; }
  uint8_t GetRangeRingsLightToDark() const { return m_bLightToDark; }
  void SetRangeRingsLightToDark(uint8_t on) { m_bLightToDark = on; }
  int GetRangeRingsLabelOrientation() const { return m_nRingLabelOrientation; }
  void SetRangeRingsLabelOrientation(int o) { m_nRingLabelOrientation = o; }
  bool IsDRClockRunning() const { return m_bDRClockRunning != 0; }
  void SetDRClockRunning(uint8_t on) { m_bDRClockRunning = on; }
  bool IsDRMode() const { return m_bDRMode != 0; }
  bool IsAutoDRMode() const { return m_bAutoDRMode != 0; }
  void SetDRMode(uint8_t on);
  void SetAutoDRMode(uint8_t on);
  bool IsXTEAlarm() const { return m_bXTEAlarm != 0; }
  bool IsProjectedXTEAlarm() const { return m_bProjectedXTEAlarm != 0; }
  bool IsPerpendicularPassed() const { return m_bPerpendicularPassed != 0; }
  bool IsInArrivalCircle() const { return m_bInArrivalCircle != 0; }
  bool IsManOverboard() const { return m_ManOverboard.IsActive(); }
  uint8_t GetShowManOverboard() const { return m_ManOverboard.m_bShown; }
  void SetShowManOverboard(uint8_t on) { m_ManOverboard.m_bShown = on; }
  bool GetNoHeading() const { return m_bNoHeading != 0; }

  // --- outline
  COLORREF GetModeColour(int gps) const { return gps ? m_colour : m_DRColour; }
  void SetModeColour(COLORREF colour, int gps);
  int GetModeSize(int gps) const { return gps ? m_symbolSize : m_nDRSize; }
  void SetModeSize(int size, int gps) { (gps ? m_symbolSize : m_nDRSize) = size; }
  int GetModeShape(int index) const { return m_nShape[index & 1]; }
  void SetModeShape(int shape, int index) { m_nShape[index & 1] = shape; }
  COLORREF Get2ndGpsColour() const { return m_2ndGpsColour; }
  void Set2ndGpsColour(COLORREF c);
  int Get2ndGpsSize() const { return m_n2ndGpsSize; }
  void Set2ndGpsSize(int s) { m_n2ndGpsSize = s; }
  int Get2ndGpsShape() const { return m_n2ndGpsShape; }
  void Set2ndGpsShape(int s) { m_n2ndGpsShape = s; }
  const CPen& GetOutlinePen() const { return m_OutlinePen; }
  const CBrush& GetFillBrush() const { return m_FillBrush; }
  const CPen& GetAnchorPen() const { return m_AnchorPen; }
  const CBrush& GetAnchorBrush() const { return m_AnchorBrush; }
  const CPen& Get2ndGpsPen() const { return m_2ndGpsPen; }
  const CBrush& Get2ndGpsBrush() const { return m_2ndGpsBrush; }

  // --- motion and figures
  char GetSteerDirection() const { return m_cSteerDirection; }
  double GetCourse() const { return m_dCourse; }
  void SetCourse(double c) { m_dCourse = c; }
  double GetSpeed() const { return m_dSpeed; }
  void SetSpeed(double s) { m_dSpeed = s; }
  // The most range rings inside the maximum range (one more stands at the
  // maximum itself): a finer interval, however it was stored, is drawn as a
  // fiftieth of the maximum, as the range rings page widens it, so that the
  // rings never hide the chart nor take the program's time and memory.
  static constexpr int kMostRangeRings = 50;
  double GetRangeRingsMaxDistance() const { return m_dRingMax; }
  void SetRangeRingsMaxDistance(double d) { m_dRingMax = d; }
  double GetRangeRingsInterval() const { return m_dRingInterval; }
  void SetRangeRingsInterval(double d) { m_dRingInterval = d; }
  const tagTrackStyle* GetRangeRingsStyle() const { return &m_RingPen; }
  void SetRangeRingsStyle(const tagTrackStyle* style) { m_RingPen = *style; }
  const double* GetTidalSetDrift() const { return m_dSetDrift; }
  void SetTidalSetDrift(const double* setDrift) {
    m_dSetDrift[0] = setDrift[0];
    m_dSetDrift[1] = setDrift[1];
  }
  // What automatic dead reckoning runs on when the fix is lost: the last
  // measured course (radians) and speed (knots), or, from a receiver that
  // gives none, the course and speed made good between its last fixes;
  // kNoValue when neither was known at the last update from the GPS.
  double GetDRCourse() const { return m_dDRCourse; }
  double GetDRSpeed() const { return m_dDRSpeed; }
  void SetDRVelocity(double courseRadians, double knots) {
    m_dDRCourse = courseRadians;
    m_dDRSpeed = knots;
  }
  double GetDRStartTime() const { return m_dDRStartTime; }
  void SetDRStartTime(double t) { m_dDRStartTime = t; }
  void SetDRPosition(const tagXY* position);
  const tagXY* GetDRPosition() const { return &m_DRPosition; }
  double GetBearingOriginToDest() const { return m_dBearingOriginToDest; }
  double GetBearingToDestination() const { return m_dBearingToDest; }
  double GetVMG() const { return m_dVMG; }
  double GetTimeToGo() const { return m_dTimeToGo; }
  // UTC: seconds of the UTC day the arrival was reckoned on, plus the time
  // to go (so above 86400 on a later day); DBL_MAX none.
  double GetETA() const { return m_dETA; }
  double GetXTE() const { return m_dXTE; }
  double GetProjectedXTE() const { return m_dProjectedXTE; }
  double GetAnchorAlarmRadius() const { return m_dAnchorRadius; }
  const tagXY& GetAnchorPosition() const { return m_AnchorPosition; }
  double GetLastUpdate() const { return m_dLastUpdate; }
  tagXY* GetNavigationOrigin() { return &m_NavigationOrigin; }
  const std::string& GetOriginWaypointID() const { return m_sOriginID; }
  void SetOriginWaypointID(const std::string& id) { m_sOriginID = id; }
  int GetDestinationType() const { return m_nDestinationKind; }

  // The position (the target record keeps it); DBL_MAX unknown.
  void SetPosition(const tagXY& position) {
    SetLongitude(position.x);
    SetLatitude(position.y);
  }

  void SetAnchorAlarm(double radius);
  bool IsInsideAnchorArea() const;
  void SetManOverboard(uint8_t on);
  CWaypoint* GetManOverboardMark() { return &m_ManOverboard; }

  // The waypoint and the route steered to are read only here: the vessel
  // changes only their run state (the waypoint's active flag, the route's
  // active point and following state).
  const CWaypoint* GetActiveWaypoint() const { return m_pActiveWaypoint; }
  // The waypoint steered to (null: none). A waypoint without a position is
  // never taken: the vessel is left with none and the answer is 0.
  int SetActiveWaypoint(const CWaypoint* waypoint);
  const CRoute* GetActiveRoute() const { return m_pActiveRoute; }
  // The run state of the route steered to (its active point, its following
  // state): what an arrival answered by hand advances.
  CRouteRunState ActiveRouteRunState() { return m_pActiveRoute; }
  void SetActiveRoute(CRouteRunState route) { m_pActiveRoute = route.m_route; }

  int ComputeRangeRings();
  int GetRangeRingCount() const { return static_cast<int>(m_RingMarkers.size()); }
  const tagXY* GetRangeRingMarker(int i) const { return &m_RingMarkers[size_t(i)]; }
  COLORREF GetRangeRingColour(int index) const;

  // --- drawing
  bool HitTest(const CPoint* client, CChartObjectDoc* doc, int noHit) const;
  int Draw(CDC* dc, CChartObjectDoc* doc, int noDraw);
  int Print(CDC* dc, CChartObjectDoc* doc, int skip);
  // With the pen and brush the caller has selected.
  void DrawVesselOutline(CDC* dc, const CPoint* client, int shape, int size, double angle) const;
  void Draw2ndGpsOutline(CDC* dc, const CPoint* client, int shape, int size, double angle) const;

  // --- updates
  // The lock the active waypoint thread takes (not owned; null: none).
  void SetLock(std::mutex* lock) { m_pLock = lock; }
  void UpdatePosition(double time, COruk* gps, COruk* headingSource, CVesselLogSink* track);
  void UpdatePositionDualGps(double time, COruk* gps1, COruk* gps2, COruk* headingSource,
                             CVesselLogSink* track);
  // Degrees, or kNoValue when there is no source or it has no heading.
  double GetCorrectedHeading(const COruk* source) const;
  // utcNow: the UTC time value (program scale, UTC) the arrival is reckoned
  // from; the ETA is seconds of that UTC day plus the time to go.
  void ComputeNavigation(double utcNow);

 private:
  void Update(double time, COruk* gps1, COruk* gps2, COruk* headingSource, CVesselLogSink* track);
  void InitFields();

  std::mutex* m_pLock = nullptr;
  int m_nDestinationKind = 0;
  uint8_t m_bActive = 0;
  uint8_t m_bShowAnchorAlarm = 1;
  uint8_t m_bShowRangeRings = 0;
  uint8_t m_bShowRingLabels = 1;
  uint8_t m_bRingGradient = 0;
  uint8_t m_bLightToDark = 1;
  uint8_t m_bNoHeading = 1;
  uint8_t m_bDRClockRunning = 1;
  uint8_t m_bDRMode = 0;
  uint8_t m_bAutoDRMode = 0;
  uint8_t m_bXTEAlarm = 0;
  uint8_t m_bProjectedXTEAlarm = 0;
  uint8_t m_bPerpendicularPassed = 0;
  uint8_t m_bInArrivalCircle = 0;
  int m_nRingLabelOrientation = 0;
  int m_nShape[2] = {0, 0};
  int m_nDRSize = 0;
  COLORREF m_DRColour = 0x0000FF;
  COLORREF m_2ndGpsColour = 0xFFFF00;
  int m_n2ndGpsShape = 1;
  int m_n2ndGpsSize = 0;
  CPen m_AnchorPen, m_OutlinePen, m_2ndGpsPen;
  CBrush m_AnchorBrush, m_FillBrush, m_2ndGpsBrush;
  char m_cSteerDirection = 'S';
  double m_dBearingToDest = DBL_MAX;
  double m_dVMG = DBL_MAX;
  double m_dTimeToGo = DBL_MAX;
  double m_dETA = DBL_MAX;
  double m_dXTE = DBL_MAX;
  double m_dProjectedXTE = DBL_MAX;
  double m_dAnchorRadius = DBL_MAX;
  double m_dLastUpdate = DBL_MAX;
  double m_dDRStartTime = DBL_MAX;
  double m_dBearingOriginToDest = DBL_MAX;
  double m_dCourse = DBL_MAX;
  double m_dSpeed = DBL_MAX;
  double m_dDRCourse = DBL_MAX;
  double m_dDRSpeed = DBL_MAX;
  double m_dRingMax = 10.0;
  double m_dRingInterval = 1.0;
  tagTrackStyle m_RingPen = {2, 1, 0x008000, 0};
  double m_dSetDrift[2] = {0.0, 0.0};
  tagXY m_AnchorPosition{DBL_MAX, DBL_MAX};
  tagXY m_NavigationOrigin{DBL_MAX, DBL_MAX};
  tagXY m_DRPosition{DBL_MAX, DBL_MAX};
  std::vector<tagXY> m_RingMarkers;
  std::string m_sOriginID;
  CWaypoint m_ManOverboard;
  const CWaypoint* m_pActiveWaypoint = nullptr;
  const CWaypoint* m_pSavedWaypoint = nullptr;
  CRoute* m_pActiveRoute = nullptr;
};

// Vector sums of two polar vectors (direction, magnitude).
void AddPolarVectors(double dir1, double mag1, double dir2, double mag2, double* dirOut,
                     double* magOut);
void AddPolarVectorsRad(double dir1, double mag1, double dir2, double mag2, double* dirOut,
                        double* magOut);
// The heading that makes good the track through a stream coming from
// streamFrom at rate; degrees. The speed made good is 0 or less when the
// track cannot be made.
void CourseToSteer(double track, double speed, double streamFrom, double rate, double* heading,
                   double* speedMadeGood);
