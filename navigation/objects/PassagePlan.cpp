#include "navigation/objects/PassagePlan.h"

#include <cmath>

#include "foundation/DateTime.h"
#include "foundation/Geodesy.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/TidalDiamond.h"
#include "platform/core/Text.h"

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kCandidates = 24;

double Normalise360(double degrees) {
  double c = std::fmod(degrees, 360.0);
  if (c < 0) c += 360.0;
  if (c >= 360.0) c -= 360.0;
  return c;
}
}  // namespace

int SolveTidalVector(double track, double speed, double set, double drift, double* course,
                     double* groundSpeed) {
  if (drift == 0 && speed > 0) {
    *course = Normalise360(track);
    *groundSpeed = speed;
    return 1;
  }
  double a = track - set;
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  const double x = speed > 0 ? drift * std::sin(a * kDeg) / speed : 2.0;
  if (!(x >= -1 && x <= 1)) {
    *course = *groundSpeed = 0;
    return 0;
  }
  const double t = std::asin(x) / kDeg;
  // Along the track: the vessel's component plus the stream's. The same value
  // as the triangle's sine rule, without its division by sin t (0 for a
  // stream along the track).
  const double ground = speed * std::cos(t * kDeg) + drift * std::cos(a * kDeg);
  if (!(ground > 0)) {
    *course = *groundSpeed = 0;
    return 0;
  }
  *course = Normalise360(track + t);
  *groundSpeed = ground;
  return 1;
}

void CPassagePlan::Clear() {
  m_Candidates.clear();
  m_Legs.clear();
  m_dArrival = m_dPassage = m_dDistance = m_dTidalGain = 0;
  m_bCalculated = false;
  m_nBest = 0;
  m_nDisplayState = 0;
}

const tagPassagePlanLeg* CPassagePlan::GetLeg(int i) const {
  if (i < 0 || i >= GetLegCount()) return nullptr;
  return &m_Legs[size_t(i)];
}

int CPassagePlan::ComputeTrial(double departure) {
  const double mile = GetNauticalMile();
  bool failed = false;
  m_dDistance = 0;
  for (size_t i = 0; i < m_Legs.size(); ++i) {
    tagPassagePlanLeg& leg = m_Legs[i];
    leg.startTime = i == 0 ? departure : m_Legs[i - 1].endTime;
    const double distance = leg.start->m_dLegDistance;
    double seconds = 0;
    leg.solved = true;
    if (m_nTideMode == TIDE_MODE_NONE) {
      seconds = distance / mile / m_dSpeed * 3600.0;
    } else {
      if (m_nTideMode == TIDE_MODE_SINGLE) {
        leg.set = m_dTidalSet / kDeg;
        leg.drift = m_dTidalDrift;
      } else {
        int day = 0, year = 0;
        double secondsOfDay = 0;
        TimeValueToDayOfYear(leg.startTime, &day, &year, &secondsOfDay);
        TidalDiamondDef diamond =
            m_pDiamonds->FindNearestToLeg(leg.track.front(), leg.track.back());
        leg.diamond = diamond.m_Name.substr(0, 15);
        m_pDiamonds->ComputeStream(day, year, secondsOfDay, &diamond);
        leg.set = diamond.m_dDirection;
        leg.drift = diamond.m_dRate;
      }
      double course = 0, ground = 0;
      if (SolveTidalVector(leg.start->m_dBearing, m_dSpeed, leg.set, leg.drift, &course, &ground)) {
        seconds = distance / mile / ground * 3600.0;
        leg.course = course;
      } else {
        leg.course = 0;
        leg.solved = false;
        failed = true;
      }
    }
    leg.endTime = leg.startTime + std::round(seconds);
    m_dDistance += distance;
  }
  return failed ? 1 : 0;
}

int CPassagePlan::Calculate() {
  Clear();
  m_Message.clear();
  if (m_dDeparture == DBL_MAX) {
    m_bCalculated = true;
    return 1;
  }
  if (!(m_dSpeed > 0)) {
    m_Message = "The vessel speed must be above zero.";
    return PASSAGE_BAD_SPEED;
  }
  if (m_nTideMode == TIDE_MODE_DIAMONDS && !m_pDiamonds) {
    m_Message = "There are no tidal diamonds to plan with.";
    return PASSAGE_NO_DIAMONDS;
  }
  const int points = m_pRoute ? m_pRoute->GetCount() : 0;
  if (points >= 2) {
    m_Legs.resize(size_t(points - 1));
    for (int i = 0; i < points - 1; ++i) {
      tagPassagePlanLeg& leg = m_Legs[size_t(i)];
      leg.start = m_pRoute->GetRouteWaypoint(i + 1);
      leg.track = {leg.start->m_Waypoint.m_Position,
                   m_pRoute->GetRouteWaypoint(i + 2)->m_Waypoint.m_Position};
    }
  }
  if (!m_bBestDeparture) {
    ComputeTrial(m_dDeparture);
    m_dArrival = m_Legs.empty() ? m_dDeparture : m_Legs.back().endTime;
    m_dPassage = m_dArrival - m_dDeparture;
    const double still = m_dDistance / GetNauticalMile() / m_dSpeed * 3600.0;
    m_dTidalGain = still > 0 ? (1.0 - m_dPassage / still) * 100.0 : 0.0;
  } else {
    m_Candidates.assign(kCandidates, tagBestDepartureCandidate());
    if (m_Progress) m_Progress(4, Format("%s: %d%%", "Completed", 4));
    double best = DBL_MAX;
    double departure = m_dDeparture - 46800.0;
    for (int k = 0; k < kCandidates; ++k) {
      tagBestDepartureCandidate& c = m_Candidates[size_t(k)];
      if (k > 0) {
        // After a passage that could not be computed the next candidate
        // departs an hour after that one's departure.
        const tagBestDepartureCandidate& before = m_Candidates[size_t(k - 1)];
        const double lastEnd =
            (m_Legs.empty() || before.failed) ? before.departure : m_Legs.back().endTime;
        departure = lastEnd + 3600.0;
      }
      c.departure = departure;
      c.failed = ComputeTrial(departure) != 0;
      if (!c.failed) {
        c.arrival = m_Legs.empty() ? departure : m_Legs.back().endTime;
        c.passage = c.arrival - c.departure;
        if (c.passage < best) {
          best = c.passage;
          m_nBest = k;
        }
      }
      if (m_Progress) {
        const int percent = int(std::lround((k + 1) * 100.0 / kCandidates));
        m_Progress(percent, Format("%s: %d%%", "Completed", percent));
      }
    }
    m_nDisplayState = 2;
  }
  m_bCalculated = true;
  return 1;
}
