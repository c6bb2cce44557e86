// Voyage log lines and whole logs: every record taken lies on the globe (or
// has no position), and the program's own writer's line for it reads back to
// the same values; a whole log read, rewritten and read again is the same
// log.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "navigation/objects/VesselTrack.h"
#include "testsupport/TestEnv.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckOnGlobe(const CLogEntry& e) {
  const tagXY& p = e.m_Position;
  if (p.x == DBL_MAX || p.y == DBL_MAX) {
    Check(p.x == DBL_MAX && p.y == DBL_MAX);
    return;
  }
  Check(std::fabs(p.x) <= M_PI && std::fabs(p.y) <= M_PI / 2);
}

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void CheckSame(const CLogEntry& a, const CLogEntry& b) {
  Check(Same(a.m_dTime, b.m_dTime) && Same(a.m_Position.x, b.m_Position.x) &&
        Same(a.m_Position.y, b.m_Position.y) && a.m_nState == b.m_nState &&
        Same(a.m_dCourse, b.m_dCourse) && Same(a.m_dSpeed, b.m_dSpeed) &&
        Same(a.m_dRange, b.m_dRange) && Same(a.m_dBearing, b.m_dBearing) && a.m_Name == b.m_Name &&
        a.m_Text == b.m_Text);
}

// Each record line: what is taken is a place, and is written back the same.
void Line(std::string_view line) {
  CLogEntry e;
  if (ParseLogEntryLine(line, &e) != 1) return;
  CheckOnGlobe(e);
  const std::string written = FormatLogEntryLine(e);
  Check(written.size() >= 2 && written.substr(written.size() - 2) == "\r\n");
  CLogEntry back;
  Check(ParseLogEntryLine(std::string_view(written).substr(0, written.size() - 2), &back) == 1);
  CheckSame(e, back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Line(line);
    start = end + 1;
  }

  static CVesselTrack* track = new CVesselTrack();
  const std::string path = fuzzsupport::WriteScratch(data, size, ".LOG");
  tagLogEntryArray read;
  if (track->ReadEntries(path.c_str(), &read) != 1) return 0;
  // Only a cut last line may be left out.
  Check(track->GetReadFindings().damagedLines.empty());
  for (const auto& e : read.entries) CheckOnGlobe(*e);
  if (read.Count() == 0) return 0;
  const std::string rewritten = testenv::Root() + "rewritten.LOG";
  Check(track->WriteEntries(rewritten.c_str(), &read) == 1);
  tagLogEntryArray again;
  Check(track->ReadEntries(rewritten.c_str(), &again) == 1);
  Check(again.Count() == read.Count() && track->GetReadFindings().leftOutLine == 0);
  for (unsigned i = 0; i < read.Count(); ++i) CheckSame(*read.entries[i], *again.entries[i]);
  return 0;
}
