#include "instruments/Arpa.h"

#include <cmath>

#include "foundation/Geodesy.h"
#include "foundation/NoValue.h"
#include "instruments/Oruk.h"
#include "platform/core/Text.h"

namespace {

constexpr double kArpaDegToRad = 0.017453292519943;
constexpr double kTwoPi = 6.283185307179586;

// A heading or course of the own vessel that can be used: known and in
// 0..2 pi (the own vessel marks a missing one with -1, older callers with
// kNoValue).
bool IsAngle(double radians) { return radians >= 0.0 && radians <= kTwoPi; }

const tagXY kNoPosition = {kNoValue, kNoValue};

// Seconds a target is kept without a report by default.
constexpr int kDefaultTargetTimeout = 30;

}  // namespace

const char* const CARPA::m_SectionTxt = "ARPA";

CARPA::CARPA() {
  for (CTarget& t : m_targets) {
    t.SetShowName(1);
    t.SetState(1, 0);
    t.SetSymbolSize(0);
    t.SetMessageCount(0);
  }
  Load(m_SectionTxt);
  // Unless the settings say otherwise, a target is kept for several turns of
  // the antenna (2 to 3 s a turn): one missing from a turn's report stays
  // where it was.
  m_targetTimeout.Load(m_SectionTxt, kDefaultTargetTimeout);
}

CARPA::CARPA(const CARPA& other) : CTargetDevice() {
  m_highestTargetIndex = other.m_highestTargetIndex;
  for (int i = 0; i < kMaxTargets; ++i) m_targets[i].Copy(other.m_targets[i]);
  m_ownVessel = other.m_ownVessel;
}

CARPA& CARPA::operator=(const CARPA& other) {
  if (this == &other) return *this;
  m_highestTargetIndex = other.m_highestTargetIndex;
  for (int i = 0; i < kMaxTargets; ++i) m_targets[i].Copy(other.m_targets[i]);
  m_ownVessel = other.m_ownVessel;
  return *this;
}

CARPA::~CARPA() = default;

void CARPA::SetColours(uint32_t tracked, uint32_t trackedSecond, uint32_t active,
                       uint32_t sharedSecond, uint32_t lost) {
  m_trackedColour = tracked;
  m_trackedSecondColour = trackedSecond;
  m_activeTargetColour = active;
  m_sharedSecondColour = sharedSecond;
  m_lostColour = lost;
}

CTarget* CARPA::GetTarget(int slot) {
  if (slot < 0 || slot >= kMaxTargets) return nullptr;
  return &m_targets[slot];
}

int CARPA::FindHighestTargetIndex() const {
  for (int slot = kMaxTargets - 1; slot >= 0; --slot)
    if (m_targets[slot].GetTargetNumber() != -1) return slot + 1;
  return 0;
}

int CARPA::Update(const char* sentence) {
  if (!sentence || sentence[0] != '$') return 0;
  if (m_computeChecksums == 1 && !COruk::OrukCheck(sentence)) return 0;
  const int id = COruk::PackSentenceId(sentence);
  int result = 0;
  if (id == COruk::PackId("TTM"))
    result = UpdateTTM(sentence);
  else if (id == COruk::PackId("TLL"))
    result = UpdateTLL(sentence);
  MarkData();
  return result;
}

namespace {
constexpr double kStatuteMileMetres = 1609.344;
}  // namespace

int CARPA::UpdateTTM(const char* sentence) {
  int number = 0;
  double distance = 0.0, bearing = 0.0, speed = 0.0, course = 0.0, cpa = 0.0, tcpa = 0.0;
  double utc = 0.0;
  bool bearingTrue = false, courseTrue = false, flag = false;
  char units = 0, status = 0;
  char name[256];
  if (!COruk::DecodeTTM(sentence, &number, &distance, &bearing, &bearingTrue, &speed, &course,
                        &courseTrue, &cpa, &tcpa, &units, name, sizeof name, &status, &flag, &utc))
    return 0;
  // Target numbers outside the table have no slot.
  if (number < 1 || number > kMaxTargets) return 0;
  const int slot = number - 1;
  CTarget& t = m_targets[slot];
  t.MarkUpdated();
  t.SetTargetNumber(number);

  // Kilometres and km/h, statute miles and miles an hour, or nautical
  // miles and knots.
  if (units == 'K' || units == 'S') {
    const double unit = units == 'K' ? 1000.0 : kStatuteMileMetres;
    distance *= unit;
    if (HasValue(cpa)) cpa *= unit;
    if (HasValue(speed) && speed > 0.0) speed = speed * unit / GetNauticalMile();
  } else {
    const double mile = GetNauticalMile();
    distance *= mile;
    if (HasValue(cpa)) cpa *= mile;
  }
  t.SetRange(distance);

  const CTarget* own = m_ownVessel;
  // An empty field comes as kNoValue and stays so.
  if (HasValue(bearing)) bearing *= kArpaDegToRad;
  if (!bearingTrue && HasValue(bearing)) {
    const double heading = own ? own->GetHeading() : kNoValue;
    bearing = IsAngle(heading) ? std::fmod(heading + bearing + kTwoPi, kTwoPi) : kNoValue;
  }
  if (HasValue(course)) course *= kArpaDegToRad;
  if (!courseTrue && HasValue(course)) {
    const double ownCourse = own ? own->GetCOG() : kNoValue;
    course = IsAngle(ownCourse) ? std::fmod(course + ownCourse + kTwoPi, kTwoPi) : kNoValue;
  }
  t.SetBearing(bearing);
  t.SetCOG(course);
  t.SetSOG(speed);
  t.SetCPA(cpa);
  t.SetTCPA(tcpa);

  t.SetName(name[0] ? std::string(name) : Format("#T%02d", number));
  t.SetPositionFromRangeBearing(own ? own->GetPosition() : kNoPosition);
  SetStatus(slot, status);
  m_highestTargetIndex = FindHighestTargetIndex();
  return 1;
}

int CARPA::UpdateTLL(const char* sentence) {
  int number = 0;
  double utc = 0.0, lat = kNoValue, lon = kNoValue;
  char status = 0;
  bool reference = false;
  char name[256];
  if (!COruk::DecodeTLL(sentence, &utc, &lat, &lon, &number, &status, &reference, name,
                        sizeof name))
    return 0;
  if (number < 1 || number > kMaxTargets) return 0;
  const int slot = number - 1;
  CTarget& t = m_targets[slot];
  t.MarkUpdated();
  // A latitude past 90 or a longitude past 180 degrees is no position, as
  // in an AIS report: the target is kept, placed nowhere, with no range or
  // bearing either.
  if (!IsOnGlobe({lon, lat})) lon = lat = kNoValue;
  t.SetLongitude(lon);
  t.SetLatitude(lat);
  t.SetTargetNumber(number);
  t.SetName(name[0] ? std::string(name) : Format("T#%02d", number));
  t.SetRangeBearingFromPosition(m_ownVessel ? m_ownVessel->GetPosition() : kNoPosition,
                                t.GetPosition());
  t.UpdatePredictedPositions();
  SetStatus(slot, status);
  m_highestTargetIndex = FindHighestTargetIndex();
  return 1;
}

void CARPA::SetStatus(int slot, char status) {
  CTarget& t = m_targets[slot];
  if (status == 'T') {
    t.SetTracking(1);
    if (slot == m_activeTarget) {
      t.SetColour(m_activeTargetColour);
      t.SetSecondColour(m_sharedSecondColour);
    } else {
      t.SetColour(m_trackedColour);
      t.SetSecondColour(m_trackedSecondColour);
    }
  } else {
    t.SetTracking(0);
    // A lost target can no longer be the selected one.
    if (slot == m_activeTarget) m_activeTarget = -1;
    t.SetColour(m_lostColour);
    t.SetSecondColour(m_sharedSecondColour);
  }
}

void CARPA::SetActiveTargetIndex(int slot) {
  if (slot < -1 || slot >= kMaxTargets) return;
  const int interval = m_targetTimeout.GetTimeoutInterval();
  if (m_activeTarget != -1) {
    CTarget& old = m_targets[m_activeTarget];
    if (old.IsTimedOut(interval)) {
      old.SetColour(m_lostColour);
      old.SetSecondColour(m_sharedSecondColour);
    } else {
      old.SetColour(m_trackedColour);
      old.SetSecondColour(m_trackedSecondColour);
    }
  }
  m_activeTarget = slot;
  if (slot != -1) {
    CTarget& t = m_targets[slot];
    t.SetColour(t.IsTimedOut(interval) ? m_lostColour : m_activeTargetColour);
    t.SetSecondColour(m_sharedSecondColour);
  }
}

void CARPA::ResetTargets() {
  const int interval = m_targetTimeout.GetTimeoutInterval();
  for (CTarget& t : m_targets) t.Reset(interval);
}

bool CARPA::UpdateTargetTimeouts() {
  if (m_highestTargetIndex <= 0) return false;
  const int interval = m_targetTimeout.GetTimeoutInterval();
  bool result = false;
  for (int slot = 0; slot < m_highestTargetIndex && slot < kMaxTargets; ++slot) {
    CTarget& t = m_targets[slot];
    // An empty slot has nothing left to expire.
    if (t.GetTargetNumber() == -1) continue;
    if (t.IsTimedOut(interval)) {
      if (m_activeTarget == slot) m_activeTarget = -1;
      t.Reset(interval);
      result = true;
    }
  }
  return result;
}
