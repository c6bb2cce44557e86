#pragma once
// The navigation alarms worked out from the vessel's state after every
// navigation update: cross-track error (and its projected form), waypoint
// arrival, boundary entry and exit (for the vessel and for its predictor) and
// anchor watch. Each alarm has one box; a check answers what to do with the
// boxes (raise one with a caption and a text, refresh its text, close it),
// and the alarms keep the acknowledgements: a box the user closed stays
// closed until its condition has ended once. The frame walks the list of
// checks (Checks) after every navigation update and only shows the
// answers; a new alarm is an alarm number, its rule and a row in that list
// here, and its box in the frame (a box index and a row of its table).
//
// Threads: window thread only.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "navigation/objects/BoundaryAlarm.h"

class CBoundaryList;
class CVessel;

enum enumNavigationAlarm {
  NAV_ALARM_XTE = 0,
  NAV_ALARM_PROJECTED_XTE = 1,
  NAV_ALARM_ARRIVAL = 2,
  NAV_ALARM_VESSEL_BOUNDARY = 3,
  NAV_ALARM_PROJECTED_BOUNDARY = 4,
  NAV_ALARM_ANCHOR = 5,
  NAV_ALARM_COUNT = 6
};

// The state of an alarm's box as the frame shows it.
struct AlarmBoxState {
  bool open = false;
  bool visible = false;
};

enum class AlarmBoxAction { Raise, Refresh, Close };

// What to do with one alarm's box.
struct AlarmBoxAnswer {
  int alarm = NAV_ALARM_XTE;
  AlarmBoxAction action = AlarmBoxAction::Close;
  std::string caption;  // raise: the caption; refresh: empty keeps the caption
  std::string text;
  // Arrival: the question asked (the answers differ): false the arrival
  // circle, true the passed perpendicular.
  bool perpendicular = false;
  bool cancelTool = false;  // a route's arrival raised: end the mouse tool in progress
  bool showAgain = false;   // refresh: show the box again when it is hidden
};

using AlarmBoxStates = std::array<AlarmBoxState, NAV_ALARM_COUNT>;
using AlarmAnswers = std::vector<AlarmBoxAnswer>;

// The conditions each check reads (the vessel update computes them).
struct XteConditions {
  bool alarm = false;
  double xte = 0;  // metres
  bool projectedAlarm = false;
  double projectedXte = 0;   // metres
  double latitude = 0;       // the vessel's, for the distance
  int predictorMinutes = 0;  // how far ahead the projected position lies
};

struct ArrivalConditions {
  bool route = false;        // a route is active
  bool autoAdvance = false;  // the active route advances by itself
  bool routeEnded = false;   // the route's active point is past its last point
  bool waypoint = false;     // a waypoint to arrive at
  std::string name;          // the waypoint's
  double radius = 0;         // nautical miles
  double latitude = 0;       // the waypoint's (DBL_MAX unknown)
  bool inArrivalCircle = false;
  bool perpendicularPassed = false;
};

struct AnchorConditions {
  bool vesselActive = false;
  bool alarmSet = false;
  bool inside = false;  // the vessel inside the anchor area
};

// What the checks read besides the boxes: the vessel, the boundaries, and
// whether the boundary alarms are triggered by the predictor (a setting).
struct NavigationAlarmInputs {
  const CVessel* vessel = nullptr;
  CBoundaryList* boundaries = nullptr;
  bool boundariesByPredictor = false;
};

class CNavigationAlarms;

// One check of the navigation update: its name (the stage a fault in it is
// reported under) and what it answers.
struct NavigationAlarmCheck {
  const char* name;
  AlarmAnswers (*check)(CNavigationAlarms& alarms, const NavigationAlarmInputs& inputs,
                        const AlarmBoxStates& boxes);
};

class CNavigationAlarms {
 public:
  // Every check, in the order the frame runs them: "xte", "arrival",
  // "boundary", "anchor".
  static std::span<const NavigationAlarmCheck> Checks();
  // The check of that name (null when there is none).
  static const NavigationAlarmCheck* FindCheck(const std::string& name);

  // The checks from the vessel, in the order the frame runs them.
  AlarmAnswers CheckXte(const CVessel& vessel, const AlarmBoxStates& boxes);
  AlarmAnswers CheckArrival(const CVessel& vessel, const AlarmBoxStates& boxes);
  // byPredictor: boundary alarms triggered by the predictor (a setting).
  AlarmAnswers CheckBoundaries(CBoundaryList* list, const CVessel& vessel, bool byPredictor,
                               const AlarmBoxStates& boxes);
  AlarmAnswers CheckAnchor(const CVessel& vessel, const AlarmBoxStates& boxes);

  // The same from the conditions.
  AlarmAnswers Xte(const XteConditions& c, const AlarmBoxStates& boxes);
  AlarmAnswers Arrival(const ArrivalConditions& c, const AlarmBoxStates& boxes);
  AlarmAnswers Boundary(const BoundaryAlarmResult& r, const AlarmBoxStates& boxes) const;
  AlarmAnswers Anchor(const AnchorConditions& c, const AlarmBoxStates& boxes);

  // The acknowledgements of the XTE, projected XTE, arrival and anchor
  // alarms (the boundaries keep their own marks).
  bool IsAcknowledged(int alarm) const;
  void SetAcknowledged(int alarm, bool on);
  // The user closed an alarm's box (wasOpen: the frame still had it open):
  // a boundary alarm is acknowledged on the boundaries' own marks, any other
  // alarm (but the arrival, whose box asks a question) when its box was open.
  void BoxClosed(int alarm, bool wasOpen, CBoundaryList* boundaries);

 private:
  // The rule of an acknowledged alarm: while it holds, its box is raised
  // (unless acknowledged) or its text refreshed; when it ends, the
  // acknowledgement is cleared and a visible box closed.
  void Acknowledged(int alarm, bool holds, const AlarmBoxStates& boxes, const std::string& caption,
                    const std::string& text, AlarmAnswers& out);

  std::array<bool, NAV_ALARM_COUNT> m_ack{};
};
