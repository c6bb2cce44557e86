#include "tide/PortClock.h"

#include <cmath>

#include "foundation/DateTime.h"
#include "tide/LocalZone.h"

void CPortClock::Load(const std::string& country, double portZone, int year) {
  m_zone = portZone;
  m_known = m_summer = false;
  const std::string zoneName = PortZoneName(country, portZone);
  if (zoneName.empty() || !m_rules.Load(zoneName)) return;
  // A day keeps the clock in force at its noon (changes come in the small
  // hours).
  const auto shiftOn = [&](int day, int month) {
    return RuleShift(DayOfYearToTimeValue(DateToDayOfYear(day, month, year), year, 43200));
  };
  for (int month = 1; month <= 12 && !m_known; ++month)
    for (int day = 1; day <= GetDaysInMonth(month, year) && !m_known; ++day)
      m_known = shiftOn(day, month) == 0;
  if (!m_known) return;
  // Standard time on most days of a winter quarter: the northern one
  // (January, February and December of the year) or the southern one.
  const int winters[2][3] = {{1, 2, 12}, {6, 7, 8}};
  for (const auto& months : winters) {
    int days = 0, standard = 0;
    for (int month : months)
      for (int day = 1; day <= GetDaysInMonth(month, year); ++day, ++days)
        if (shiftOn(day, month) == 0) ++standard;
    if (2 * standard > days) m_summer = true;
  }
}

int CPortClock::ShiftAt(double standardTime) const { return m_known ? RuleShift(standardTime) : 0; }

int CPortClock::RuleShift(double standardTime) const {
  const long long utc = localzone::TimeValueToUnix(standardTime + m_zone);
  return m_rules.OffsetAt(utc) + static_cast<int>(std::lround(m_zone));
}
