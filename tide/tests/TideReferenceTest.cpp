// The engine against third-party predictions (files in data/, made by
// tools/reference.mjs; see the first line of each):
// - implementation: @neaps/tide-predictor given exactly what the data files
//   hold, every 10 minutes of 2025 and every high and low water, at a zone-0
//   and a zone +0500 port;
// - real data: NOAA station 8534720 (Atlantic City) through the builder,
//   against the predictor with all the station's constituents, datum MLLW;
// - moon phases: the builder's 2025 phases against astronomia's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"
#include "tide/tools/TideFileWriter.h"

namespace {

constexpr int kTideReferenceYear = 2025;
constexpr double kEpoch1970 = 946771200.0;  // 2000-01-02 00:00 UTC in Unix seconds

std::string DataPath(const char* name) { return std::string(ZARN_TEST_DATA_DIR) + "/" + name; }

std::vector<std::string> ReadGzLines(const std::string& path) {
  std::vector<std::string> lines;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return lines;
  char buffer[256];
  while (gzgets(f, buffer, sizeof(buffer))) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  gzclose(f);
  return lines;
}

struct Reference {
  double startUtc = 0;  // time value (UTC) of the first level
  double step = 0;      // seconds
  std::vector<double> levels;
  std::vector<HiLowDef> events;  // UTC time values
};

Reference ReadReference(const char* name) {
  Reference r;
  for (const std::string& line : ReadGzLines(DataPath(name))) {
    double a = 0, b = 0;
    if (line[0] == 'T' && std::sscanf(line.c_str(), "T,%lf,%lf", &a, &b) == 2) {
      r.startUtc = a * 60 - kEpoch1970;
      r.step = b * 60;
    } else if ((line[0] == 'H' || line[0] == 'L') &&
               std::sscanf(line.c_str() + 2, "%lf,%lf", &a, &b) == 2) {
      r.events.push_back({a * 60 - kEpoch1970, b / 1000, line[0]});
    } else {
      r.levels.push_back(std::atof(line.c_str()) / 1000);
    }
  }
  return r;
}

std::vector<tidewriter::StationConstants> Stations(const char* name) {
  std::vector<tidewriter::StationConstants> s;
  std::string error;
  EXPECT_TRUE(tidewriter::ReadStationsCsv(DataPath(name), &s, &error)) << error;
  return s;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i =
      std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * v.size())) - (q > 0 ? 1 : 0));
  return v[i];
}

// The port's curve height at a UTC moment on a whole minute; DBL_MAX outside.
double CurveAt(const CTidalPort* port, double utc) {
  const double portTime = utc - port->m_zone;
  const double k = std::round((portTime - port->GetCurveStart()) / 60);
  if (k < 0 || k >= static_cast<double>(port->GetSampleCount())) return DBL_MAX;
  return port->GetSampleHeight(static_cast<size_t>(k));
}

// Engine events (as UTC) between from and to.
std::vector<HiLowDef> EventsUtc(const CTidalPort* port, double from, double to) {
  std::vector<HiLowDef> out;
  for (HiLowDef e : port->GetHiLows()) {
    e.time += port->m_zone;
    if (e.time >= from && e.time <= to) out.push_back(e);
  }
  return out;
}

struct Matches {
  size_t reference = 0, engine = 0, paired = 0;
  std::vector<double> minutes, metres;
};

// Pairs each reference event with the engine's event of the same type
// nearest in time (within three hours) and counts the engine's events left
// without a partner.
Matches Match(const std::vector<HiLowDef>& ref, const std::vector<HiLowDef>& eng) {
  Matches m;
  m.reference = ref.size();
  m.engine = eng.size();
  std::vector<bool> used(eng.size(), false);
  for (const HiLowDef& r : ref) {
    size_t best = eng.size();
    for (size_t i = 0; i < eng.size(); ++i)
      if (eng[i].type == r.type && !used[i] && std::fabs(eng[i].time - r.time) < 3 * 3600 &&
          (best == eng.size() ||
           std::fabs(eng[i].time - r.time) < std::fabs(eng[best].time - r.time)))
        best = i;
    if (best == eng.size()) continue;
    used[best] = true;
    ++m.paired;
    m.minutes.push_back(std::fabs(eng[best].time - r.time) / 60);
    m.metres.push_back(std::fabs(eng[best].height - r.height));
  }
  return m;
}

}  // namespace

TEST(TideReference, EngineAgreesWithThePredictorGivenTheSameConstants) {
  ASSERT_TRUE(tidewriter::WriteYear(GetTidesDataFolder(), kTideReferenceYear,
                                    Stations("impl_stations.csv")));
  CTideEngine engine;
  engine.SetYear(kTideReferenceYear);
  for (const char* number : {"8534720", "8452660"}) {
    SCOPED_TRACE(number);
    int hint = 0;
    const CTidalPort* port = engine.FindPortByNumber(number, &hint);
    ASSERT_NE(port, nullptr);
    const Reference ref = ReadReference(("impl_" + std::string(number) + ".csv.gz").c_str());
    ASSERT_GT(ref.levels.size(), 52000u);
    double worst = 0;
    size_t compared = 0;
    for (size_t i = 0; i < ref.levels.size(); ++i) {
      const double h = CurveAt(port, ref.startUtc + i * ref.step);
      if (h == DBL_MAX) continue;
      worst = std::max(worst, std::fabs(h - ref.levels[i]));
      ++compared;
    }
    EXPECT_GT(compared, 52000u);
    EXPECT_LE(worst, 0.02);
    const double from = port->GetCurveStart() + port->m_zone + 600;
    const double to = from + 364.9 * 86400;
    std::vector<HiLowDef> refEvents;
    for (const HiLowDef& e : ref.events)
      if (e.time >= from && e.time <= to) refEvents.push_back(e);
    const Matches m = Match(refEvents, EventsUtc(port, from, to));
    EXPECT_EQ(m.paired, m.reference);
    EXPECT_EQ(m.engine, m.reference);
    const double maxMinutes = Percentile(m.minutes, 1.0);
    const double maxMetres = Percentile(m.metres, 1.0);
    EXPECT_LE(maxMinutes, 2.0);
    EXPECT_LE(maxMetres, 0.02);
    std::printf(
        "implementation %s zone %+.0f s: %zu levels, max %.4f m; %zu events, max %.2f min %.4f m\n",
        number, port->m_zone, compared, worst, m.paired, maxMinutes, maxMetres);
  }
}

TEST(TideReference, FourConstituentsMeetARealStation) {
  ASSERT_TRUE(tidewriter::WriteYear(GetTidesDataFolder(), kTideReferenceYear,
                                    Stations("real_stations.csv")));
  CTideEngine engine;
  engine.SetYear(kTideReferenceYear);
  int hint = 0;
  const CTidalPort* port = engine.FindPortByNumber("8534720", &hint);
  ASSERT_NE(port, nullptr);
  const Reference ref = ReadReference("real_8534720.csv.gz");
  ASSERT_GT(ref.levels.size(), 8700u);
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < ref.levels.size(); ++i) {
    const double h = CurveAt(port, ref.startUtc + i * ref.step);
    if (h == DBL_MAX) continue;
    sum += (h - ref.levels[i]) * (h - ref.levels[i]);
    ++n;
  }
  ASSERT_GT(n, 8700u);
  const double rms = std::sqrt(sum / n);
  // The whole year both cover, less the edges.
  const double from = std::max(ref.startUtc, port->GetCurveStart() + port->m_zone) + 3600;
  const double to = std::min(ref.startUtc + ref.levels.size() * ref.step,
                             port->GetCurveStart() + port->m_zone + 365 * 86400.0) -
                    3600;
  std::vector<HiLowDef> refEvents;
  for (const HiLowDef& e : ref.events)
    if (e.time >= from && e.time <= to) refEvents.push_back(e);
  const Matches m = Match(refEvents, EventsUtc(port, from, to));
  EXPECT_EQ(m.paired, m.reference);  // every high and low water matched
  EXPECT_EQ(m.engine, m.reference);  // none extra
  const double t50 = Percentile(m.minutes, 0.5), t95 = Percentile(m.minutes, 0.95);
  const double h50 = Percentile(m.metres, 0.5), h95 = Percentile(m.metres, 0.95);
  EXPECT_LE(t50, 12.0);
  EXPECT_LE(t95, 30.0);
  EXPECT_LE(h50, 0.10);
  EXPECT_LE(h95, 0.20);
  EXPECT_LE(rms, 0.12);
  std::printf(
      "real data 8534720 %d: %zu/%zu events matched, %zu engine; times median %.1f min, 95%% %.1f "
      "min; "
      "heights median %.3f m, 95%% %.3f m; hourly RMS %.3f m over %zu hours\n",
      kTideReferenceYear, m.paired, m.reference, m.engine, t50, t95, h50, h95, rms, n);
}

TEST(TideReference, MoonPhasesAgreeWithAstronomia) {
  std::vector<MoonPhaseDef> built = tidewriter::BuildMoonPhases(kTideReferenceYear);
  ASSERT_TRUE(tidewriter::WriteYear(GetTidesDataFolder(), kTideReferenceYear,
                                    Stations("real_stations.csv")));
  CTideEngine engine;
  engine.SetYear(kTideReferenceYear);
  const std::vector<std::string> lines = ReadGzLines(DataPath("moon_2025.csv.gz"));
  ASSERT_GT(lines.size(), 48u);
  double worst = 0;
  int checked = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    int ph, y, mo, d, h, mi;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d,%d,%d,%d,%d,%d", &ph, &y, &mo, &d, &h, &mi), 6);
    const double ref = DayOfYearToTimeValue(DateToDayOfYear(d, mo, y), y, h * 3600 + mi * 60);
    double nearest = DBL_MAX;
    for (const MoonPhaseDef& m : built) {
      const MoonPhaseTimeDef& p = m.phase[ph];
      const double t = DayOfYearToTimeValue(DateToDayOfYear(p.day, p.month, p.year), p.year,
                                            p.hour * 3600 + p.minute * 60);
      nearest = std::min(nearest, std::fabs(t - ref));
    }
    worst = std::max(worst, nearest / 60);
    EXPECT_LE(nearest, 120) << lines[i];
    EXPECT_EQ(engine.GetMoonPhase(d, mo, y), ph + 1) << lines[i];
    ++checked;
  }
  std::printf("moon phases %d: %d compared, worst %.1f min\n", kTideReferenceYear, checked, worst);
  // New Moon 29 January, Full Moon 12 February 2025.
  EXPECT_EQ(
      engine.GetDaysFromMoonPhase(DateToDayOfYear(1, 2, kTideReferenceYear), kTideReferenceYear),
      3);
  EXPECT_EQ(
      engine.GetDaysFromMoonPhase(DateToDayOfYear(7, 2, kTideReferenceYear), kTideReferenceYear),
      -5);
}
