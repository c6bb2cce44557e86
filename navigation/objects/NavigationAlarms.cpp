#include "navigation/objects/NavigationAlarms.h"

#include <cfloat>
#include <cmath>

#include "foundation/AppServices.h"
#include "foundation/Geodesy.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"

namespace {

// A distance as the alarm texts take it: without the blanks that pad the
// figure to its width ("You are 1.55 Km off track.").
std::string AlarmDistance(double metres, const double* latitude) {
  std::string text = FormatDistance(metres, 1, latitude);
  const size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

std::string Text(unsigned id, const std::string& a) {
  return Format(LoadResString(id).c_str(), a.c_str());
}

std::string Text(unsigned id, const std::string& a, const std::string& b) {
  return Format(LoadResString(id).c_str(), a.c_str(), b.c_str());
}

AlarmBoxAnswer Answer(int alarm, AlarmBoxAction action, std::string caption = {},
                      std::string text = {}) {
  AlarmBoxAnswer a;
  a.alarm = alarm;
  a.action = action;
  a.caption = std::move(caption);
  a.text = std::move(text);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// The list of checks

std::span<const NavigationAlarmCheck> CNavigationAlarms::Checks() {
  static const NavigationAlarmCheck kChecks[] = {
      {"xte", [](CNavigationAlarms& a, const NavigationAlarmInputs& in,
                 const AlarmBoxStates& boxes) { return a.CheckXte(*in.vessel, boxes); }},
      {"arrival", [](CNavigationAlarms& a, const NavigationAlarmInputs& in,
                     const AlarmBoxStates& boxes) { return a.CheckArrival(*in.vessel, boxes); }},
      // Boundary alarms run with or without a chart window.
      {"boundary",
       [](CNavigationAlarms& a, const NavigationAlarmInputs& in, const AlarmBoxStates& boxes) {
         return a.CheckBoundaries(in.boundaries, *in.vessel, in.boundariesByPredictor, boxes);
       }},
      {"anchor", [](CNavigationAlarms& a, const NavigationAlarmInputs& in,
                    const AlarmBoxStates& boxes) { return a.CheckAnchor(*in.vessel, boxes); }},
  };
  return kChecks;
}

const NavigationAlarmCheck* CNavigationAlarms::FindCheck(const std::string& name) {
  for (const NavigationAlarmCheck& check : Checks())
    if (name == check.name) return &check;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Acknowledgements

bool CNavigationAlarms::IsAcknowledged(int alarm) const {
  return alarm >= 0 && alarm < NAV_ALARM_COUNT && m_ack[size_t(alarm)];
}

void CNavigationAlarms::SetAcknowledged(int alarm, bool on) {
  if (alarm >= 0 && alarm < NAV_ALARM_COUNT) m_ack[size_t(alarm)] = on;
}

void CNavigationAlarms::BoxClosed(int alarm, bool wasOpen, CBoundaryList* boundaries) {
  switch (alarm) {
    case NAV_ALARM_VESSEL_BOUNDARY:
    case NAV_ALARM_PROJECTED_BOUNDARY:
      AcknowledgeBoundaryAlarm(boundaries, alarm == NAV_ALARM_VESSEL_BOUNDARY);
      return;
    case NAV_ALARM_ARRIVAL:  // the frame acts on the answer
      return;
    default:
      if (wasOpen) SetAcknowledged(alarm, true);
      return;
  }
}

void CNavigationAlarms::Acknowledged(int alarm, bool holds, const AlarmBoxStates& boxes,
                                     const std::string& caption, const std::string& text,
                                     AlarmAnswers& out) {
  const AlarmBoxState& box = boxes[size_t(alarm)];
  if (!holds) {
    m_ack[size_t(alarm)] = false;
    if (box.visible) out.push_back(Answer(alarm, AlarmBoxAction::Close));
  } else if (box.visible) {
    out.push_back(Answer(alarm, AlarmBoxAction::Refresh, {}, text));
  } else if (!box.open && !m_ack[size_t(alarm)]) {
    out.push_back(Answer(alarm, AlarmBoxAction::Raise, caption, text));
  }
}

// ---------------------------------------------------------------------------
// Cross-track error: the projected alarm is left alone while the plain one
// holds.

AlarmAnswers CNavigationAlarms::Xte(const XteConditions& c, const AlarmBoxStates& boxes) {
  AlarmAnswers out;
  const std::string caption = LoadResString(21633);
  const auto text = [&](double xte) {
    return Text(63855, AlarmDistance(std::fabs(xte), &c.latitude));
  };
  // The projected box says what is projected and how far ahead, so that it
  // is not read as the vessel's present cross-track error.
  const auto projectedText = [&] {
    return Text(63871, AlarmDistance(std::fabs(c.projectedXte), &c.latitude),
                Format("%d min", c.predictorMinutes));
  };
  Acknowledged(NAV_ALARM_XTE, c.alarm, boxes, caption, c.alarm ? text(c.xte) : std::string(), out);
  if (!c.projectedAlarm || !c.alarm)
    Acknowledged(NAV_ALARM_PROJECTED_XTE, c.projectedAlarm, boxes, caption + LoadResString(63856),
                 c.projectedAlarm ? projectedText() : std::string(), out);
  return out;
}

AlarmAnswers CNavigationAlarms::CheckXte(const CVessel& vessel, const AlarmBoxStates& boxes) {
  XteConditions c;
  c.alarm = vessel.IsXTEAlarm();
  c.xte = vessel.GetXTE();
  c.projectedAlarm = vessel.IsProjectedXTEAlarm();
  c.projectedXte = vessel.GetProjectedXTE();
  c.latitude = vessel.GetPosition().y;
  c.predictorMinutes = vessel.GetPredictorDuration();
  return Xte(c, boxes);
}

// ---------------------------------------------------------------------------
// Waypoint arrival: one box for the arrival circle and the passed
// perpendicular, asking for the route's next waypoint (or, without a route or
// at its end, to deactivate the waypoint). A route that advances by itself
// asks nothing.

AlarmAnswers CNavigationAlarms::Arrival(const ArrivalConditions& c, const AlarmBoxStates& boxes) {
  AlarmAnswers out;
  if (c.route && c.autoAdvance) return out;
  const bool routeCase = c.route && !c.routeEnded;
  if (!c.waypoint) return out;
  const double* latitude = c.latitude == DBL_MAX ? nullptr : &c.latitude;
  std::string text;
  if (c.inArrivalCircle)
    text = Text(routeCase ? 64196 : 64197,
                AlarmDistance(c.radius * GetNauticalMile(latitude), latitude), c.name);
  else if (c.perpendicularPassed)
    text = Text(routeCase ? 63858 : 64200, c.name);
  Acknowledged(NAV_ALARM_ARRIVAL, c.inArrivalCircle || c.perpendicularPassed, boxes,
               LoadResString(63857), text, out);
  for (AlarmBoxAnswer& a : out) {
    a.perpendicular = !c.inArrivalCircle;
    a.cancelTool = routeCase && a.action == AlarmBoxAction::Raise;
  }
  return out;
}

AlarmAnswers CNavigationAlarms::CheckArrival(const CVessel& vessel, const AlarmBoxStates& boxes) {
  ArrivalConditions c;
  const CRoute* route = vessel.GetActiveRoute();
  const CWaypoint* waypoint = vessel.GetActiveWaypoint();
  c.route = route != nullptr;
  c.autoAdvance = route && route->GetAutoAdvance();
  c.routeEnded = route && route->GetActivePoint() >= route->GetCount();
  if (route && !c.routeEnded) waypoint = route->GetActiveWaypoint();
  c.waypoint = waypoint != nullptr;
  if (waypoint) {
    c.name = waypoint->m_sName;
    c.radius = waypoint->m_dArrivalRadius;
    c.latitude = waypoint->m_Position.y;
  }
  c.inArrivalCircle = vessel.IsInArrivalCircle();
  c.perpendicularPassed = vessel.IsPerpendicularPassed();
  return Arrival(c, boxes);
}

// ---------------------------------------------------------------------------
// Boundaries: each boundary keeps its own crossing marks, so an alarm fires
// once per crossing; a vessel alarm takes the place of a projected one.

AlarmAnswers CNavigationAlarms::Boundary(const BoundaryAlarmResult& r,
                                         const AlarmBoxStates& boxes) const {
  AlarmAnswers out;
  const AlarmBoxState& vessel = boxes[NAV_ALARM_VESSEL_BOUNDARY];
  const AlarmBoxState& projected = boxes[NAV_ALARM_PROJECTED_BOUNDARY];
  switch (r.kind) {
    case BOUNDARY_ALARM_VESSEL_ENTRY:
    case BOUNDARY_ALARM_VESSEL_EXIT:
      if (projected.open)
        out.push_back(Answer(NAV_ALARM_PROJECTED_BOUNDARY, AlarmBoxAction::Close));
      out.push_back(Answer(NAV_ALARM_VESSEL_BOUNDARY,
                           vessel.open ? AlarmBoxAction::Refresh : AlarmBoxAction::Raise, r.caption,
                           r.message));
      out.back().showAgain = vessel.open;
      return out;
    case BOUNDARY_ALARM_PROJECTED_ENTRY:
    case BOUNDARY_ALARM_PROJECTED_EXIT:
      out.push_back(Answer(NAV_ALARM_PROJECTED_BOUNDARY,
                           projected.open ? AlarmBoxAction::Refresh : AlarmBoxAction::Raise,
                           r.caption, r.message));
      return out;
    default:
      break;
  }
  if (r.closeBox) {
    if (vessel.visible) out.push_back(Answer(NAV_ALARM_VESSEL_BOUNDARY, AlarmBoxAction::Close));
    if (projected.open) out.push_back(Answer(NAV_ALARM_PROJECTED_BOUNDARY, AlarmBoxAction::Close));
  }
  return out;
}

AlarmAnswers CNavigationAlarms::CheckBoundaries(CBoundaryList* list, const CVessel& vessel,
                                                bool byPredictor, const AlarmBoxStates& boxes) {
  const tagXY& position = vessel.GetPosition();
  if (position.x == DBL_MAX || position.y == DBL_MAX) return {};
  const tagXY* predicted = vessel.GetPredictedPosition(0);
  const bool usePredictor = byPredictor && vessel.GetPredictorDuration() > 0 &&
                            predicted->x != DBL_MAX && predicted->y != DBL_MAX;
  return Boundary(CheckBoundaryAlarm(list, &position, usePredictor ? predicted : nullptr), boxes);
}

// ---------------------------------------------------------------------------
// Anchor watch: the box goes when the alarm is cleared or the vessel is no
// longer active.

AlarmAnswers CNavigationAlarms::Anchor(const AnchorConditions& c, const AlarmBoxStates& boxes) {
  AlarmAnswers out;
  if (!c.vesselActive || !c.alarmSet) {
    if (boxes[NAV_ALARM_ANCHOR].open)
      out.push_back(Answer(NAV_ALARM_ANCHOR, AlarmBoxAction::Close));
    return out;
  }
  Acknowledged(NAV_ALARM_ANCHOR, !c.inside, boxes, LoadResString(63827), LoadResString(63869), out);
  return out;
}

AlarmAnswers CNavigationAlarms::CheckAnchor(const CVessel& vessel, const AlarmBoxStates& boxes) {
  AnchorConditions c;
  c.vesselActive = vessel.IsActive();
  c.alarmSet = vessel.GetAnchorAlarmRadius() != DBL_MAX;
  c.inside = c.alarmSet && vessel.IsInsideAnchorArea();
  return Anchor(c, boxes);
}
