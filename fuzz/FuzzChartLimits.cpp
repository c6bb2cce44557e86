// The publisher's chart limits table, line by line and as a whole file:
// every line taken places its chart on the globe, with a panel and scale of
// digits; every other line that is not blank is left out and named.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/NoValue.h"
#include "fuzz/FuzzSupport.h"
#include "georef/ChartLimits.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Latitude(double v) { return std::isfinite(v) && std::fabs(v) <= M_PI / 2; }
bool Longitude(double v) { return std::isfinite(v) && std::fabs(v) <= M_PI; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t\r\n") != std::string::npos) ++lines;
    CChartLimits r;
    std::string fault;
    if (ReadChartLimitsLine(line, &r, &fault)) {
      Check(Latitude(r.m_north) && Latitude(r.m_south) && Longitude(r.m_east) &&
            Longitude(r.m_west));
      Check(!HasValue(r.m_latitude) || Latitude(r.m_latitude));
      Check(r.m_panel >= 0 && r.m_scale >= 0);
    } else {
      Check(!fault.empty());
    }
    start = end + 1;
  }

  SetChartLimitsFile(fuzzsupport::WriteScratch(data, size, ".dat"));
  const int taken = LoadChartLimits();
  Check(taken + int(ChartLimitsLeftOut().size()) == lines);
  Check(ChartLimitsLeftOut().empty() == ChartLimitsLeftOutText().empty());
  return 0;
}
