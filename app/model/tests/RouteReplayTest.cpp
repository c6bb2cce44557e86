// A voyage along a route, end to end on the program model: a receiver log is
// replayed line by line into the model's data path, its fixes move the
// vessel, the route advances by itself, and the range, bearing and
// cross-track error of every update agree with GeographicLib (GeodSolve for
// great circles, RhumbSolve for rhumb lines; Debian geographiclib-tools)
// computing the same quantities on WGS 84 outside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/model/ProgramModel.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "testsupport/LogLines.h"
#include "testsupport/TestEnv.h"

namespace {

constexpr double kRouteReplayDeg = M_PI / 180.0;
constexpr double kMetresPerNm = 1852.0;

// ddmm.mmmm and the hemisphere as radians.
double Angle(const std::string& value, const std::string& hemisphere, int degreeDigits) {
  const double degrees = std::stod(value.substr(0, size_t(degreeDigits)));
  const double minutes = std::stod(value.substr(size_t(degreeDigits)));
  const double v = (degrees + minutes / 60.0) * kRouteReplayDeg;
  return hemisphere == "S" || hemisphere == "W" ? -v : v;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, ',')) out.push_back(f);
  return out;
}

// The log's sentence lines, in order.
std::vector<std::string> ReadLog() {
  return testenv::ReadLogLines(std::string(ZARN_TEST_DATA_DIR) + "/narragansett-route.nmea");
}

std::string Kind(const std::string& line) { return line.size() >= 6 ? line.substr(3, 3) : ""; }

bool IsPositionLine(const std::string& line) {
  const std::string k = Kind(line);
  return line[0] == '$' && (k == "GGA" || k == "RMC" || k == "GLL");
}

// An NMEA checksum check of the test's own: "*hh" closes the line and is the
// exclusive or of everything between '$' and '*'.
bool ChecksumFits(const std::string& line) {
  const size_t star = line.rfind('*');
  if (line.empty() || line[0] != '$' || star == std::string::npos || star + 3 != line.size())
    return false;
  unsigned sum = 0, given = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  return std::sscanf(line.c_str() + star + 1, "%2X", &given) == 1 && given == sum;
}

// The position of a good fix of the given sentence kind in the line, or
// false for anything else (another kind, a broken line, no fix).
bool GoodFix(const std::string& line, const std::string& kind, tagXY* position) {
  if (Kind(line) != kind || !ChecksumFits(line)) return false;
  const std::vector<std::string> f = Fields(line.substr(0, line.rfind('*')));
  // Latitude field index and whether the fix is good.
  size_t at = 0;
  bool good = false;
  if (kind == "GGA" && f.size() > 6) {
    at = 2;
    good = std::atoi(f[6].c_str()) > 0;
  } else if (kind == "RMC" && f.size() > 6) {
    at = 3;
    good = f[2] == "A";
  } else if (kind == "GLL" && f.size() > 6) {
    at = 1;
    good = f[6] == "A";
  }
  if (!good || f[at].empty() || f[at + 2].empty()) return false;
  *position = {Angle(f[at + 2], f[at + 3], 3), Angle(f[at], f[at + 1], 2)};
  return true;
}

// ---------------------------------------------------------------------------
// GeographicLib's tools over many lines at once.

std::vector<std::vector<double>> RunTool(const std::string& command,
                                         const std::vector<std::string>& input) {
  const std::string in = testenv::Root() + "geographiclib-input.txt";
  {
    std::ofstream f(in);
    for (const std::string& l : input) f << l << "\n";
  }
  std::vector<std::vector<double>> out;
  FILE* p = popen((command + " < '" + in + "'").c_str(), "r");
  if (!p) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) {
    std::vector<double> values;
    std::stringstream s(buffer);
    double v;
    while (s >> v) values.push_back(v);
    out.push_back(values);
  }
  pclose(p);
  if (out.size() != input.size()) ADD_FAILURE() << command << ": " << out.size() << " answers";
  return out;
}

std::string Degrees(const tagXY& p) {
  return Format("%.15f %.15f", p.y / kRouteReplayDeg, p.x / kRouteReplayDeg);
}

// The sailing method's answers from outside: range and azimuth between two
// positions, and the position and azimuth at a distance along a line.
struct Sailing {
  bool rhumb;
  std::string Tool() const { return rhumb ? "RhumbSolve -p 9" : "GeodSolve -p 9"; }
  // (azimuth degrees, metres) for each pair.
  std::vector<std::pair<double, double>> Inverse(
      const std::vector<std::pair<tagXY, tagXY>>& pairs) const {
    std::vector<std::string> in;
    for (const auto& [a, b] : pairs) in.push_back(Degrees(a) + " " + Degrees(b));
    std::vector<std::pair<double, double>> out;
    for (const auto& v : RunTool(Tool() + " -i", in)) {
      // GeodSolve: azi1 azi2 s12. RhumbSolve: azi12 s12 S12.
      if (v.size() < 3) return out;
      out.push_back({v[0], rhumb ? v[1] : v[2]});
    }
    return out;
  }
  // (position, azimuth there in degrees) at each distance from a start along
  // an initial azimuth.
  std::vector<std::pair<tagXY, double>> Direct(
      const std::vector<std::tuple<tagXY, double, double>>& lines) const {
    std::vector<std::string> in;
    for (const auto& [start, azimuth, distance] : lines)
      in.push_back(Degrees(start) + Format(" %.15f %.9f", azimuth, distance));
    std::vector<std::pair<tagXY, double>> out;
    const auto answers = RunTool(Tool(), in);
    for (size_t i = 0; i < answers.size(); ++i) {
      const auto& v = answers[i];
      if (v.size() < 3) return out;
      // A rhumb line keeps its azimuth.
      out.push_back(
          {{v[1] * kRouteReplayDeg, v[0] * kRouteReplayDeg}, rhumb ? std::get<1>(lines[i]) : v[2]});
    }
    return out;
  }
};

struct Leg {
  tagXY from, to;
};

// Cross-track error and along-track distance of a position against a leg,
// with no formula of the program's: the foot of the perpendicular from the
// position to the leg's line (geodesic or rhumb line) is found by moving
// along the line until the geodesic from the foot to the position meets it
// at a right angle; the error is that geodesic's length, positive to the
// right of the leg.
std::vector<std::pair<double, double>> CrossTrack(const Sailing& sailing,
                                                  const std::vector<std::pair<Leg, tagXY>>& cases) {
  const Sailing geodesic{false};
  std::vector<std::pair<tagXY, tagXY>> legs;
  for (const auto& [leg, p] : cases) legs.push_back({leg.from, leg.to});
  const auto initial = sailing.Inverse(legs);
  std::vector<double> along(cases.size(), 0.0), cross(cases.size(), 0.0);
  for (int round = 0; round < 6; ++round) {
    std::vector<std::tuple<tagXY, double, double>> lines;
    for (size_t i = 0; i < cases.size(); ++i)
      lines.push_back({cases[i].first.from, initial[i].first, along[i]});
    const auto feet = sailing.Direct(lines);
    std::vector<std::pair<tagXY, tagXY>> toPosition;
    for (size_t i = 0; i < cases.size(); ++i)
      toPosition.push_back({feet[i].first, cases[i].second});
    const auto offsets = geodesic.Inverse(toPosition);
    if (offsets.size() != cases.size()) return {};
    for (size_t i = 0; i < cases.size(); ++i) {
      const double angle = (offsets[i].first - feet[i].second) * kRouteReplayDeg;
      along[i] += offsets[i].second * std::cos(angle);
      cross[i] = offsets[i].second * std::sin(angle);
    }
  }
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i < cases.size(); ++i) out.push_back({cross[i], along[i]});
  return out;
}

// The same position to the log's resolution and far below (6 micrometres).
bool Same(const tagXY& a, const tagXY& b) {
  return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12;
}

double AngleBetween(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 2 * M_PI);
  return d > M_PI ? 2 * M_PI - d : d;
}

// ---------------------------------------------------------------------------

// The route up the bay, in the receiver log's waters.
struct RoutePoint {
  const char* name;
  double lat, lon;
} const kRoute[] = {{"Goat Is S", 41.48350, -71.32950},
                    {"Rose Is W", 41.49300, -71.35200},
                    {"Pell Bridge", 41.50500, -71.35550},
                    {"Gould Is W", 41.53300, -71.35300},
                    {"Prudence S", 41.56400, -71.33400}};
constexpr int kPoints = int(std::size(kRoute));

// What the vessel showed after one update, with the leg it was bound along
// when the update began.
struct Snapshot {
  tagXY position;
  int pointBefore = 0, pointAfter = 0;
  tagXY originBefore;
  double range = DBL_MAX, bearing = DBL_MAX, xte = DBL_MAX;
  bool xteAlarm = false;
  int kind = 0;
};

struct ReplayCase {
  const char* what;
  // The receiver's output as the port hears it: which of the log's lines.
  std::function<bool(const std::string&)> keep;
  const char* source;  // the sentence the decoder takes positions from
  int cmpMode;         // 0 great circle, 1 rhumb line
};

class RouteReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    eventlog::SetHookForTest([this](const EventLogReport& r) { reports.push_back(r); });
    model.Gps().Reset();
    model.Gps().SetGpsInputMode(GPS_INPUT_SENTENCES);
  }
  void TearDown() override {
    g_ProgramOptions.nVesselToActiveWaypointCmpMode = savedCmp;
    eventlog::SetHookForTest({});
  }
  // The receiver's lines, each as the port hands it over; after sees each
  // line's answer.
  void Send(const std::vector<std::string>& lines,
            const std::function<void(const ModelAnswer&)>& after = {}) {
    for (const std::string& line : lines) {
      const ModelAnswer answer = model.TakeLine(kPort, line + "\r\n", {});
      if (after) after(answer);
    }
  }
  void Replay(const ReplayCase& c);
  static constexpr int kPort = 36;
  int savedCmp = g_ProgramOptions.nVesselToActiveWaypointCmpMode;
  tagProgramLists lists;
  CProgramModel model{lists};
  std::vector<EventLogReport> reports;
};

void RouteReplay::Replay(const ReplayCase& c) {
  if (std::system("command -v GeodSolve >/dev/null 2>&1 && command -v RhumbSolve >/dev/null 2>&1"))
    GTEST_SKIP() << "no GeodSolve or RhumbSolve";
  g_ProgramOptions.nVesselToActiveWaypointCmpMode = c.cmpMode;
  const Sailing sailing{c.cmpMode == 1};

  // The log in two parts: alongside until the vessel gets under way (the
  // first RMC with 1 knot or more), where the navigator activates the route,
  // and the voyage. The first part ends with its last fix, so that every line
  // of it has been taken once that fix has.
  const std::vector<std::string> log = ReadLog();
  size_t castOff = 0;
  while (castOff < log.size() && !(Kind(log[castOff]) == "RMC" && ChecksumFits(log[castOff]) &&
                                   std::atof(Fields(log[castOff])[7].c_str()) >= 1.0))
    ++castOff;
  ASSERT_LT(castOff, log.size());
  std::vector<std::string> heard;
  size_t split = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (!c.keep(log[i])) continue;
    heard.push_back(log[i]);
    tagXY p;
    if (i < castOff && GoodFix(log[i], c.source, &p)) split = heard.size();
  }
  std::vector<std::string> alongside, voyage;
  std::vector<tagXY> fixesAlongside, fixes;
  int positionLines = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    tagXY p;
    const bool fix = GoodFix(heard[i], c.source, &p);
    if (i < split) {
      alongside.push_back(heard[i]);
      if (fix) fixesAlongside.push_back(p);
    } else {
      voyage.push_back(heard[i]);
      if (fix) fixes.push_back(p);
      if (IsPositionLine(heard[i])) ++positionLines;
    }
  }
  ASSERT_GE(fixesAlongside.size(), 2u);
  ASSERT_GT(fixes.size(), 100u);

  // Connecting: the first fix makes the vessel active, the fixes after it
  // move it.
  model.Gps().SetPortNo(kPort);
  model.Gps().SetConnecting(1);
  Send(alongside);
  ASSERT_GE(model.GetNewFixUpdates(), int(fixesAlongside.size()));
  CVessel* v = &model.Vessel();
  ASSERT_TRUE(v->IsActive());
  EXPECT_NEAR(v->GetPosition().y, fixesAlongside.back().y, 1e-12);
  EXPECT_NEAR(v->GetPosition().x, fixesAlongside.back().x, 1e-12);

  // The route, activated as the route list does it, advancing by itself,
  // with a deviation limit of 0.05 NM.
  CRoute route;
  route.m_sName = "Up the East Passage";
  for (const RoutePoint& p : kRoute) {
    CWaypoint w;
    w.m_sName = p.name;
    w.m_Position = {p.lon * kRouteReplayDeg, p.lat * kRouteReplayDeg};
    w.m_dArrivalRadius = 0.05;
    route.AppendWaypoint(w);
  }
  route.m_dDeviationTolerance = 0.05;
  route.SetAutoAdvance(true);
  CRouteList* routes = model.GetRouteList();
  ASSERT_EQ(routes->AddRoute(&route), 1);
  const CRouteRunState q = routes->RunStateOf(routes->GetCount());
  routes->SetActiveRoute(routes->GetCount());
  v->SetActiveWaypoint(q.Activate(1));
  v->SetActiveRoute(q);
  std::vector<tagXY> points;
  for (int i = 1; i <= kPoints; ++i)
    points.push_back(q->GetRouteWaypoint(i)->m_Waypoint.m_Position);

  std::vector<Snapshot> seen;
  Snapshot current;
  model.m_navStageHookForTest = [&](const char* stage) {
    if (std::string(stage) != "vessel") return;
    current = Snapshot();
    current.pointBefore = q->GetActivePoint();
    current.originBefore = *v->GetNavigationOrigin();
  };
  const int fixesBefore = model.GetNewFixUpdates();
  // What the chart windows follow once an update is done.
  Send(voyage, [&](const ModelAnswer& a) {
    if (!a.followVessel) return;
    current.position = v->GetPosition();
    current.pointAfter = q->GetActivePoint();
    current.range = v->GetRange();
    current.bearing = v->GetBearing();
    current.xte = v->GetXTE();
    current.xteAlarm = v->IsXTEAlarm();
    current.kind = v->GetDestinationType();
    seen.push_back(current);
  });
  // Every position line, fix or not, runs one update of the active vessel.
  ASSERT_GE(int(seen.size()), positionLines)
      << seen.size() << " of " << positionLines << " updates";
  model.m_navStageHookForTest = {};
  EXPECT_EQ(model.GetNewFixUpdates() - fixesBefore, int(fixes.size()));
  EXPECT_TRUE(reports.empty());

  // The vessel went exactly through the good fixes, in order: no void fix,
  // broken line or other sentence moved it.
  std::vector<tagXY> positions;
  for (const Snapshot& s : seen)
    if (positions.empty() || s.position.x != positions.back().x ||
        s.position.y != positions.back().y)
      positions.push_back(s.position);
  // Lines ahead of the voyage's first fix leave the vessel where it lay.
  if (!positions.empty() && Same(positions.front(), fixesAlongside.back()))
    positions.erase(positions.begin());
  ASSERT_EQ(positions.size(), fixes.size());
  for (size_t i = 0; i < fixes.size(); ++i)
    ASSERT_TRUE(Same(positions[i], fixes[i])) << "fix " << i;

  // The figures of an update belong to the leg the vessel was bound along
  // when it began: to the active point then, from the point before it (from
  // where the route was activated, for the first point).
  std::vector<std::pair<tagXY, tagXY>> toDestination;
  std::vector<std::pair<Leg, tagXY>> offLeg;
  for (const Snapshot& s : seen) {
    ASSERT_EQ(s.kind, 3);
    ASSERT_GE(s.pointBefore, 1);
    ASSERT_LE(s.pointBefore, kPoints);
    const tagXY to = points[size_t(s.pointBefore - 1)];
    const tagXY from = s.pointBefore == 1 ? s.originBefore : points[size_t(s.pointBefore - 2)];
    toDestination.push_back({s.position, to});
    offLeg.push_back({{from, to}, s.position});
  }
  const auto rangeBearing = sailing.Inverse(toDestination);
  const auto crossTrack = CrossTrack(sailing, offLeg);
  ASSERT_EQ(rangeBearing.size(), seen.size());
  ASSERT_EQ(crossTrack.size(), seen.size());

  // Tolerances that fit the program's methods: its great circle is the
  // normal section with Rudoe's length, within millimetres of the geodesic
  // here; its cross-track error is measured on the plane of the leg's start,
  // which leaves the curved line by about half a metre over the longest leg
  // (4 km).
  // Any real fault is far bigger: a wrong leg, sign or sailing method, or a
  // unit mixed up, costs tens of metres or some hundredths of a degree.
  const double rangeTolerance = 0.005;   // metres
  const double bearingTolerance = 1e-6;  // degrees
  const auto xteTolerance = [](double along) { return 0.2 + 3e-4 * std::fabs(along); };
  // The largest difference of each quantity and where it was; for the
  // cross-track error, its share of the tolerance at that distance along.
  struct Worst {
    double value = 0;
    size_t at = 0;
    void Take(double v, size_t i) {
      if (v > value) value = v, at = i;
    }
  } worstRange, worstBearing, worstXte, worstXteShare;
  int alarms = 0, quiet = 0, wrongAlarms = 0;
  size_t firstWrongAlarm = 0;
  const double limit = 0.05 * GetNauticalMile(&points[2].y);  // at the bay's latitude
  for (size_t i = 0; i < seen.size(); ++i) {
    const Snapshot& s = seen[i];
    const double range = rangeBearing[i].second;
    const double bearing = std::fmod(rangeBearing[i].first + 360.0, 360.0) * kRouteReplayDeg;
    const auto [xte, along] = crossTrack[i];
    ASSERT_NE(s.range, DBL_MAX) << "update " << i;
    ASSERT_NE(s.xte, DBL_MAX) << "update " << i;
    worstRange.Take(std::fabs(s.range - range), i);
    // At the destination itself a bearing means nothing.
    if (range > 1.0) worstBearing.Take(AngleBetween(s.bearing, bearing) / kRouteReplayDeg, i);
    worstXte.Take(std::fabs(s.xte - xte), i);
    worstXteShare.Take(std::fabs(s.xte - xte) / xteTolerance(along), i);
    // The alarm at 0.05 NM, away from the limit by more than the tolerance.
    const bool over = std::fabs(xte) > limit + 2.0, under = std::fabs(xte) < limit - 2.0;
    alarms += over ? 1 : 0;
    quiet += under ? 1 : 0;
    if ((over && !s.xteAlarm) || (under && s.xteAlarm)) {
      if (wrongAlarms++ == 0) firstWrongAlarm = i;
    }
  }
  const auto where = [&](size_t i) {
    return Format(
        "update %d bound for point %d: range %.3f m, bearing %.6f deg, XTE %.3f m; "
        "%s: %.3f m, %.6f deg, XTE %.3f m",
        int(i), seen[i].pointBefore, seen[i].range, seen[i].bearing / kRouteReplayDeg, seen[i].xte,
        sailing.rhumb ? "RhumbSolve" : "GeodSolve", rangeBearing[i].second,
        std::fmod(rangeBearing[i].first + 360.0, 360.0), crossTrack[i].first);
  };
  EXPECT_LE(worstRange.value, rangeTolerance) << where(worstRange.at);
  EXPECT_LE(worstBearing.value, bearingTolerance) << where(worstBearing.at);
  EXPECT_LE(worstXteShare.value, 1.0) << where(worstXteShare.at);
  EXPECT_EQ(wrongAlarms, 0) << "first " << where(firstWrongAlarm) << ", alarm "
                            << seen[firstWrongAlarm].xteAlarm;
  EXPECT_GT(alarms, 5);
  EXPECT_GT(quiet, 5);

  // The route advanced one point at a time to its last, each time just past
  // the point it left (the track passes every point within one epoch's run,
  // about 100 m), never before it.
  std::vector<int> visited{seen.front().pointBefore};
  for (size_t i = 0; i < seen.size(); ++i) {
    const Snapshot& s = seen[i];
    if (s.pointAfter == s.pointBefore) continue;
    EXPECT_EQ(s.pointAfter, s.pointBefore + 1) << "update " << i;
    EXPECT_LT(rangeBearing[i].second, 120.0)
        << "left point " << s.pointBefore << " at update " << i;
    visited.push_back(s.pointAfter);
  }
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(v->GetActiveWaypoint(), &q->GetRouteWaypoint(kPoints)->m_Waypoint);

  std::printf(
      "[ %s ] %d updates, %d fixes; largest differences from %s: range %.2g m, "
      "bearing %.3g deg, cross-track %.3f m\n",
      c.what, int(seen.size()), int(fixes.size()), sailing.rhumb ? "RhumbSolve" : "GeodSolve",
      worstRange.value, worstBearing.value, worstXte.value);
  RecordProperty("worst_range_m", Format("%.2g", worstRange.value));
  RecordProperty("worst_bearing_deg", Format("%.3g", worstBearing.value));
  RecordProperty("worst_xte_m", Format("%.3f", worstXte.value));
  v->SetActiveRoute(nullptr);
  v->SetActiveWaypoint(nullptr);
  routes->SetActiveRoute(-1);
  routes->DeleteAllListItems();
}

}  // namespace

// A multi-constellation receiver sends RMC, VTG, GGA and GLL every epoch: the
// decoder takes its positions from GGA; great-circle sailing.
TEST_F(RouteReplay, FullReceiverLogOnGreatCircles) {
  Replay({"full log, great circle", [](const std::string&) { return true; }, "GGA", 0});
}

// The same voyage from a receiver that sends only RMC, on rhumb lines.
TEST_F(RouteReplay, RmcOnlyOnRhumbLines) {
  Replay({"RMC only, rhumb line", [](const std::string& l) { return Kind(l) == "RMC"; }, "RMC", 1});
}

// And from one that sends only GLL (no course or speed), on great circles.
TEST_F(RouteReplay, GllOnlyOnGreatCircles) {
  Replay(
      {"GLL only, great circle", [](const std::string& l) { return Kind(l) == "GLL"; }, "GLL", 0});
}
