#include "app/ChartFollowing.h"

#include <cfloat>
#include <cstdio>

#include "foundation/ChartCatalogue.h"
#include "platform/core/Text.h"

namespace {
// Band edges in radians, as the program holds them.
constexpr double k35 = 0.6108652381980051;
constexpr double k45 = 0.7853981633974351;
constexpr double k55 = 0.959931088596865;
constexpr double k125 = 2.181661564992875;
constexpr double k135 = 2.356194490192305;
constexpr double k145 = 2.530727415391735;
constexpr double k215 = 3.752457891787745;
constexpr double k225 = 3.9269908169871752;
constexpr double k235 = 4.101523742186605;
constexpr double k305 = 5.3232542185826155;
constexpr double k315 = 5.497787143782046;
constexpr double k325 = 5.672320068981476;

bool Keeps(int direction, double c) {
  switch (direction) {
    case LOOK_AHEAD_EAST:
      return c >= k35 && c <= k145;
    case LOOK_AHEAD_SOUTH:
      return c >= k125 && c <= k235;
    case LOOK_AHEAD_WEST:
      return c >= k215 && c <= k325;
    case LOOK_AHEAD_NORTH:
      return c >= k305 || c <= k55;
    default:
      return false;
  }
}
}  // namespace

int ChooseLookAhead(int current, double course) {
  const double c = course == DBL_MAX ? 0.0 : course;
  if (current != LOOK_AHEAD_NONE && Keeps(current, c)) return current;
  if (c > k45 && c < k135) return LOOK_AHEAD_EAST;
  if (c >= k135 && c <= k225) return LOOK_AHEAD_SOUTH;
  if (c > k225 && c < k315) return LOOK_AHEAD_WEST;
  if (c >= k315 || c <= k45) return LOOK_AHEAD_NORTH;
  return current;  // a course outside 0..2 pi that no band holds
}

CPoint ShiftAhead(CPoint p, int direction, int width, int height) {
  switch (direction) {
    case LOOK_AHEAD_EAST:
      p.x += width / 6;
      break;
    case LOOK_AHEAD_SOUTH:
      p.y += height / 6;
      break;
    case LOOK_AHEAD_WEST:
      p.x -= width / 6;
      break;
    case LOOK_AHEAD_NORTH:
      p.y -= height / 6;
      break;
    default:
      break;
  }
  return p;
}

int ChooseNextChart(const std::vector<CGTIFFChartCatalogueEntry>& charts,
                    const std::string& loadedNumber, unsigned loadedScale) {
  for (const CGTIFFChartCatalogueEntry& e : charts)
    if (e.m_number == loadedNumber) return -1;
  int chosen = -1;
  for (size_t i = 0; i < charts.size(); ++i) {
    const unsigned s = charts[i].m_scale;
    if (s <= loadedScale && (chosen < 0 || s > charts[size_t(chosen)].m_scale)) chosen = int(i);
  }
  if (chosen >= 0) return chosen;
  for (size_t i = 0; i < charts.size(); ++i) {
    const unsigned s = charts[i].m_scale;
    if (s >= loadedScale && (chosen < 0 || s < charts[size_t(chosen)].m_scale)) chosen = int(i);
  }
  return chosen;
}

std::string FormatPrintDateText(const std::string& printDate) {
  int day = 0, month = 0, year = 0;
  char tail = 0;
  if (std::sscanf(printDate.c_str(), "%d/%d/%d%c", &day, &month, &year, &tail) != 3) return "";
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 9999) return "";
  return Format("%04d-%02d-%02d", year, month, day);
}
