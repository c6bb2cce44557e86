// make_demo_diamonds: writes the demo tidal diamond file (.TDD) from tidal
// current constants (demo_currents.csv, see extract-demo-currents.py) and
// the demo tide data of a year.
//
//   make_demo_diamonds <currents.csv> <program data folder> <year> <port> <out.TDD>
//
// The reference current station's stream is predicted from its harmonic
// constants (the constituents of tideastro, with their node corrections);
// each station's stream follows NOAA's offsets from that reference: the
// reference's flood shifted by the station's flood time and scaled by its
// flood factor, the ebb likewise. For every high water of the port in the
// year (from the tide engine over <program data folder>Tides/) the station's
// stream is taken at whole hours from -6 to +6; per hour a straight line
// through (days from springs / 7, signed speed) gives the spring rate (at 0)
// and the neap rate (at 1), the direction that of flood or ebb by the sign
// of the spring rate.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/DateTime.h"
#include "tide/TideEngine.h"
#include "tide/tools/TideAstronomy.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

struct Constituent {
  tideastro::Constituent c;
  double amplitude;  // knots
  double phase;      // degrees, Greenwich (UTC)
};

struct Reference {
  double datum = 0;  // knots
  std::vector<Constituent> constituents;
};

struct Station {
  std::string id, name;
  double latitude = 0, longitude = 0;
  double floodMinutes = 0, floodFactor = 0, ebbMinutes = 0, ebbFactor = 0;
  int floodDirection = 0, ebbDirection = 0;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, ',')) out.push_back(field);
  return out;
}

bool ReadCurrents(const char* path, Reference* ref, std::vector<Station>* stations) {
  std::ifstream in(path);
  if (!in) return false;
  std::map<std::string, tideastro::Constituent> known;
  for (int c = 0; c < tideastro::kConstituentCount; ++c)
    known[tideastro::Name(tideastro::Constituent(c))] = tideastro::Constituent(c);
  double meridianHours = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    if (f[0] == "reference" && f.size() >= 6) {
      meridianHours = std::atof(f[2].c_str()) / 60.0;
      ref->datum = std::atof(f[3].c_str());
    } else if (f[0] == "constituent" && f.size() >= 4 && known.count(f[1])) {
      const tideastro::Constituent c = known[f[1]];
      // Phases given at the station's time meridian, referred to UTC.
      const double g = std::atof(f[3].c_str()) - tideastro::Speed(c) * meridianHours;
      ref->constituents.push_back({c, std::atof(f[2].c_str()), std::fmod(g + 3600.0, 360.0)});
    } else if (f[0] == "station" && f.size() >= 11) {
      Station s;
      s.id = f[1];
      s.name = f[2];
      s.latitude = std::atof(f[3].c_str());
      s.longitude = std::atof(f[4].c_str());
      s.floodMinutes = std::atof(f[5].c_str());
      s.floodFactor = std::atof(f[6].c_str());
      s.floodDirection = std::atoi(f[7].c_str());
      s.ebbMinutes = std::atof(f[8].c_str());
      s.ebbFactor = std::atof(f[9].c_str());
      s.ebbDirection = std::atoi(f[10].c_str());
      stations->push_back(s);
    }
  }
  return !ref->constituents.empty() && !stations->empty();
}

// Julian day of a time value taken as UTC.
double JulianDayOf(double timeValue) {
  int doy = 0, year = 0, day = 0;
  double seconds = 0;
  TimeValueToDayOfYear(timeValue, &doy, &year, &seconds);
  const int month = DayOfYearToDate(doy, year, &day);
  return tideastro::JulianDay(year, month, day, seconds / 3600.0);
}

// The reference stream (knots, flood positive) at a UTC time value.
double ReferenceSpeed(const Reference& ref, double timeValue) {
  const double jd = JulianDayOf(timeValue);
  double v = ref.datum;
  for (const Constituent& k : ref.constituents) {
    const tideastro::Argument a = tideastro::ArgumentAt(k.c, jd);
    v += a.f * k.amplitude * std::cos((a.v + a.u - k.phase) * kRad);
  }
  return v;
}

// The station's stream (knots, flood positive) at a UTC time value.
double StationSpeed(const Reference& ref, const Station& s, double timeValue) {
  const double flood = ReferenceSpeed(ref, timeValue - s.floodMinutes * 60.0);
  if (flood > 0) return flood * s.floodFactor;
  const double ebb = ReferenceSpeed(ref, timeValue - s.ebbMinutes * 60.0);
  if (ebb < 0) return ebb * s.ebbFactor;
  return 0;
}

void PutDouble(std::vector<uint8_t>* b, double v) {
  uint64_t u = 0;
  static_assert(sizeof u == sizeof v);
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b->push_back(uint8_t(u >> (8 * i)));
}

uint8_t Units(double knots) {
  const long n = std::lround(std::fabs(knots) / 0.05);
  return uint8_t(n > 255 ? 255 : n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <currents.csv> <program data folder> <year> <port> <out.TDD>\n",
                 argv[0]);
    return 2;
  }
  Reference ref;
  std::vector<Station> stations;
  if (!ReadCurrents(argv[1], &ref, &stations)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  // The engine reads the demo's tide folder; its settings go to a registry
  // of its own that is removed afterwards.
  setenv("ZARN_PROGRAMDATA", argv[2], 1);
  char scratch[] = "/tmp/make_demo_diamonds.XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  const std::string registry = std::string(scratch) + "/registry.sqlite3";
  setenv("ZARN_REGISTRY", registry.c_str(), 1);
  const int year = std::atoi(argv[3]);
  const std::string number = argv[4];
  int result = 0;
  {
    CTideEngine engine;
    engine.SetYear(year);
    int hint = 0;
    const CTidalPort* port = engine.FindPortByNumber(number, &hint);
    const int portNumber = std::atoi(number.c_str());
    if (!port || portNumber <= 0 || portNumber > 65535) {
      std::fprintf(stderr, "no port %s (a number 1 to 65535) in %d\n", number.c_str(), year);
      result = 1;
    } else {
      // Per station and hour: sums for the straight line speed = a + b x.
      struct Sums {
        double n = 0, x = 0, y = 0, xx = 0, xy = 0;
      };
      std::vector<std::array<Sums, 13>> sums(stations.size());
      int highWaters = 0;
      for (const HiLowDef& e : port->GetHiLows()) {
        if (e.type != 'H') continue;
        ++highWaters;
        int doy = 0, y = 0;
        TimeValueToDayOfYear(e.time, &doy, &y);
        const double x = std::abs(engine.GetDaysFromMoonPhase(doy, y)) / 7.0;
        const double utc = e.time + port->m_zone;
        for (size_t s = 0; s < stations.size(); ++s)
          for (int k = -6; k <= 6; ++k) {
            const double v = StationSpeed(ref, stations[s], utc + k * 3600.0);
            Sums& m = sums[s][size_t(k + 6)];
            m.n += 1, m.x += x, m.y += v, m.xx += x * x, m.xy += x * v;
          }
      }
      std::vector<uint8_t> file;
      for (size_t s = 0; s < stations.size(); ++s) {
        const Station& st = stations[s];
        std::vector<uint8_t> b = {
            0, uint8_t(s + 1), 0, 0, uint8_t(portNumber >> 8), uint8_t(portNumber & 0xFF), 0, 0};
        PutDouble(&b, st.longitude * kRad);
        PutDouble(&b, st.latitude * kRad);
        b.push_back('H');
        b.push_back(13);
        b.resize(32, 0);
        std::printf("SN%03zu %s (%s)\n", s + 1, st.name.c_str(), st.id.c_str());
        for (int k = -6; k <= 6; ++k) {
          const Sums& m = sums[s][size_t(k + 6)];
          const double slope = (m.n * m.xy - m.x * m.y) / (m.n * m.xx - m.x * m.x);
          const double spring = (m.y - slope * m.x) / m.n;
          const double neap = spring + slope;
          const bool flood = spring >= 0;
          const int direction = flood ? st.floodDirection : st.ebbDirection;
          const double neapRate = (neap >= 0) == flood ? std::fabs(neap) : 0.0;
          b.push_back(uint8_t(int8_t(k * 10)));
          b.push_back(uint8_t(direction >> 8));
          b.push_back(uint8_t(direction & 0xFF));
          b.push_back(Units(spring));
          b.push_back(Units(neapRate));
          std::printf("  %+3d h  %03d  %4.2f  %4.2f\n", k, direction, Units(spring) * 0.05,
                      Units(neapRate) * 0.05);
        }
        file.insert(file.end(), b.begin(), b.end());
      }
      FILE* out = std::fopen(argv[5], "wb");
      if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[5]);
        result = 1;
      }
      if (out) std::fclose(out);
      std::printf("%zu diamonds from %d high waters of port %s written to %s\n", stations.size(),
                  highWaters, number.c_str(), argv[5]);
    }
  }
  std::remove(registry.c_str());
  rmdir(scratch);
  return result;
}
