#pragma once
// The clock a tidal port keeps by its own zone rules (those of its country's
// zone of its standard time, PortZoneName), whatever the computer's zone:
// what it adds to the port's standard time at a moment, and whether that is
// summer time or another change of the clock (a change for Ramadan, a zone
// that moved its clocks for good).
//
// Threads: Load fills the object; after that any thread may ask it.
#include <string>

#include "tide/ZoneRules.h"

class CPortClock {
 public:
  // The rules of the port's zone for a year. Known only when the port's
  // country and standard time name a zone and that zone keeps the port's
  // standard time on some day of the year (a port whose zone in the data
  // is not its country's zone's is not guessed at).
  void Load(const std::string& country, double portZone, int year);
  bool IsKnown() const { return m_known; }
  // Seconds to add to a moment of the port's standard time (a time value)
  // to give its clock; 0 while the port keeps standard time or its rules
  // are not known.
  int ShiftAt(double standardTime) const;
  // A shift the clock is put forward by for the warm half of the year: the
  // port keeps its standard time through most of one of the winter quarters
  // (December to February, or June to August). A shift back, or one that
  // holds through both winters, is another change of the clock.
  bool IsSummerShift(int shift) const { return shift > 0 && m_summer; }
  // "summer time" or "clock change", as a shift is.
  const char* ShiftName(int shift) const {
    return IsSummerShift(shift) ? "summer time" : "clock change";
  }

 private:
  int RuleShift(double standardTime) const;

  CZoneRules m_rules;
  double m_zone = 0;
  bool m_known = false;
  bool m_summer = false;
};
