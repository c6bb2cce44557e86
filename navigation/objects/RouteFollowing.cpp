// Route following: which leg of the route the vessel is on.
//
// Each leg is classified against the position by the cross-track
// computation of the navigation sailing method: 1 before its start, 2 past
// its end, 3 abeam. The nearest leg is selected, and the selection holds
// while the position keeps the relation that selected it. Near an inner
// waypoint the position can be abeam two neighbouring legs at once; a
// neighbour counts only while it is at least as near as the current leg,
// and the route then follows the pair of legs that meet at that waypoint
// with the first of them as the current leg. The current leg always stays
// one of the route's legs, and a vessel on a leg is never sent back to the
// waypoint at its start.
#include <cmath>

#include "foundation/ProgramOptions.h"
#include "navigation/objects/Route.h"

void CRoute::ResetLegState() {
  m_nLegState = LEG_STATE_NONE;
  m_nCurrentLeg = -1;
  m_nNeighbourDirection = -1;
  m_nNeighbourLeg = -1;
}

int CRoute::SegmentCode(int from, int to, const tagXY* p, double* along, double* cross,
                        double* toGo) const {
  double a = 0, c = 0, g = 0;
  const int code = GetProgramGeodesy()->GetCrossTrackError(
      p, &m_points[size_t(from)]->m_Waypoint.m_Position,
      &m_points[size_t(to)]->m_Waypoint.m_Position, 1, &a, &c, &g, g_nSailingMethod);
  if (along) *along = a;
  if (cross) *cross = c;
  if (toGo) *toGo = g;
  return code;
}

int CRoute::LegCode(int leg, const tagXY* p, double* along, double* cross, double* toGo) const {
  return SegmentCode(leg, leg + 1, p, along, cross, toGo);
}

int CRoute::FindNearestLeg(const tagXY* p, int* code) const {
  if (GetCount() < 2 || !p) return -1;
  int best = -1, bestCode = 0;
  double bestMeasure = 0;
  for (int i = 0; i + 1 < GetCount(); ++i) {
    double along = 0, cross = 0, toGo = 0;
    const int c = LegCode(i, p, &along, &cross, &toGo);
    double measure;
    if (c == 1)
      measure = std::fabs(along) + std::fabs(cross);
    else if (c == 3)
      measure = std::fabs(cross);
    else
      measure = std::fabs(cross) + std::fabs(toGo);
    // A later leg wins a tie.
    if (best < 0 || measure <= bestMeasure) {
      best = i;
      bestCode = c;
      bestMeasure = measure;
    }
  }
  if (code) *code = bestCode;
  return best;
}

// The neighbour test of leg i: "next" when the position is abeam the leg
// after it, "previous" when it is abeam the leg before it, each only while
// the position is no farther from that leg than from leg i. +1 the next leg
// wins, -1 the previous one (the nearer of the two wins when both hold),
// 0 neither.
int CRoute::CheckNeighbourLegs(const tagXY* p, int i) {
  int result = 0;
  if (i >= 0 && i <= GetCount() - 2) {
    double own = 0, nextCross = 0, prevCross = 0;
    LegCode(i, p, nullptr, &own, nullptr);
    const bool next = i + 1 < GetCount() - 2 &&
                      SegmentCode(i + 1, i + 2, p, nullptr, &nextCross, nullptr) == 3 &&
                      std::fabs(nextCross) <= std::fabs(own);
    const bool previous = i >= 1 && SegmentCode(i - 1, i, p, nullptr, &prevCross, nullptr) == 3 &&
                          std::fabs(prevCross) <= std::fabs(own);
    if (next && (!previous || std::fabs(nextCross) < std::fabs(prevCross)))
      result = 1;
    else if (previous)
      result = -1;
  }
  m_nNeighbourDirection = result;
  return result;
}

int CRoute::SelectLeg(const tagXY* p) {
  int code = 0;
  const int leg = FindNearestLeg(p, &code);
  if (leg < 0) return -1;
  m_nCurrentLeg = leg;
  m_nNeighbourLeg = leg;
  const int lastLeg = GetCount() - 2;
  switch (code) {
    case 3:
      m_nLegState = CheckNeighbourLegs(p, leg) != 0 ? LEG_STATE_NEIGHBOUR : LEG_STATE_ABEAM;
      break;
    case 1:
      m_nLegState = leg == 0 ? LEG_STATE_BEFORE_START : LEG_STATE_ROUNDING;
      break;
    default:
      m_nLegState = leg == lastLeg ? LEG_STATE_PAST_END : LEG_STATE_ROUNDING;
      break;
  }
  return leg;
}

bool CRoute::HoldTest(const tagXY* p, double* along, double* cross, double* toGo, int* neighbourLeg,
                      int* neighbourDirection) {
  *along = *cross = *toGo = 0;
  if (m_nCurrentLeg < 0 || m_nCurrentLeg > GetCount() - 2) return false;
  const int code = LegCode(m_nCurrentLeg, p, along, cross, toGo);
  switch (m_nLegState) {
    case LEG_STATE_BEFORE_START:
      return code == 1;
    case LEG_STATE_PAST_END:
      return code == 2;
    case LEG_STATE_ABEAM: {
      if (code != 3) return false;
      const int saved = m_nNeighbourDirection;
      const bool alone = CheckNeighbourLegs(p, m_nCurrentLeg) == 0;
      m_nNeighbourDirection = saved;
      return alone;
    }
    case LEG_STATE_ROUNDING: {
      if (code != 1 || m_nCurrentLeg == 0) return false;
      double a = 0, c = 0, g = 0;
      if (LegCode(m_nCurrentLeg - 1, p, &a, &c, &g) != 2) return false;
      *along = a;
      *cross = c;
      *toGo = g;
      return true;
    }
    case LEG_STATE_NEIGHBOUR: {
      // Abeam the current leg and, judged from the leg after it, still
      // beside a neighbour.
      const int tested = m_nCurrentLeg + 1;
      if (code != 3 || tested > GetCount() - 2) return false;
      const int saved = m_nNeighbourDirection;
      const int direction = CheckNeighbourLegs(p, tested);
      m_nNeighbourDirection = saved;
      if (direction == 0) return false;
      *neighbourLeg = tested;
      *neighbourDirection = direction;
      return true;
    }
    default:
      return false;
  }
}

bool CRoute::IsLegStateValid(const tagXY* p, double* along, double* cross, double* toGo) {
  double a = 0, c = 0, g = 0;
  int leg = m_nNeighbourLeg, direction = m_nNeighbourDirection;
  const bool valid = HoldTest(p, &a, &c, &g, &leg, &direction);
  if (valid && m_nLegState == LEG_STATE_NEIGHBOUR) {
    m_nNeighbourLeg = leg;
    m_nNeighbourDirection = direction;
  }
  if (along) *along = a;
  if (cross) *cross = c;
  if (toGo) *toGo = g;
  return valid;
}

int CRoute::UpdateLegState(bool force, const tagXY* p, double* along, double* cross, double* toGo) {
  double a = 0, c = 0, g = 0;
  int leg = m_nNeighbourLeg, direction = m_nNeighbourDirection;
  const bool valid = HoldTest(p, &a, &c, &g, &leg, &direction);
  auto out = [&] {
    if (along) *along = a;
    if (cross) *cross = c;
    if (toGo) *toGo = g;
  };
  if (!valid && !force) {
    a = c = g = 0;
    out();
    return 0;
  }
  // A forced update follows the selection just made; a held one takes what
  // the hold test found.
  if (valid && !force && m_nLegState == LEG_STATE_NEIGHBOUR) {
    m_nNeighbourLeg = leg;
    m_nNeighbourDirection = direction;
  }
  switch (m_nLegState) {
    case LEG_STATE_BEFORE_START:
    case LEG_STATE_PAST_END:
    case LEG_STATE_ABEAM:
      break;
    case LEG_STATE_ROUNDING:
      if (!(p->x == 0.0 && p->y == 0.0)) {
        const double sign = c >= 0 ? 1.0 : -1.0;
        double distance = 0;
        GetProgramGeodesy()->GetRangeBearing(
            p, &m_points[size_t(m_nCurrentLeg)]->m_Waypoint.m_Position, &distance, nullptr, nullptr,
            GREAT_CIRCLE);
        a = 0;
        g = m_points[size_t(m_nCurrentLeg)]->m_dLegDistance;
        c = sign * distance;
      }
      break;
    case LEG_STATE_NEIGHBOUR: {
      // The pair of legs beside the position starts at the tested leg, or at
      // the leg before it when the previous neighbour won; it never leaves
      // the route's legs.
      int first = m_nNeighbourDirection < 0 ? m_nNeighbourLeg - 1 : m_nNeighbourLeg;
      if (first < 0) first = 0;
      if (first > GetCount() - 2) first = GetCount() - 2;
      if (first != m_nCurrentLeg) {
        m_nCurrentLeg = first;
        LegCode(m_nCurrentLeg, p, &a, &c, &g);
      }
      m_nNeighbourLeg = m_nCurrentLeg;
      break;
    }
    default:
      a = c = g = 0;
      out();
      return 0;
  }
  out();
  return 1;
}

int CRoute::FollowRoute(const tagXY* p, double* along, double* cross, double* toGo) {
  if (GetCount() < 2 || !p) return 0;
  bool force = false;
  if (m_nCurrentLeg < 0 || m_nCurrentLeg > GetCount() - 2 || m_nLegState == LEG_STATE_NONE) {
    if (SelectLeg(p) < 0) return 0;
    force = true;
  }
  if (UpdateLegState(force, p, along, cross, toGo) == 0) {
    if (SelectLeg(p) < 0) return 0;
    UpdateLegState(true, p, along, cross, toGo);
  }
  return m_nCurrentLeg;
}

int CRoute::GetFollowingWaypointNumber() const {
  if (m_nCurrentLeg < 0) return -1;
  const int n = m_nLegState == LEG_STATE_BEFORE_START ? m_nCurrentLeg + 1 : m_nCurrentLeg + 2;
  return n <= GetCount() ? n : GetCount();
}
