#pragma once
// Small tide data files written by the tests into the tide data folder.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "tide/TidalPort.h"
#include "tide/TideFiles.h"
#include "tide/tools/TideFileWriter.h"

// Sets a port's high and low waters directly.
class CTidalPortTestAccess {
 public:
  static void SetEvents(CTidalPort* p, std::vector<HiLowDef> ev) { p->m_hiLows = std::move(ev); }
};

namespace tidetest {

inline std::string PathOf(const char* kind, int year) {
  return GetTidesDataFolder() + Format("%s%02d.DAT", kind, year % 100);
}

inline void Write(const char* kind, int year, const std::vector<std::vector<uint8_t>>& records) {
  tidewriter::WriteRecords(PathOf(kind, year), records);
}

// Daily records with constant angles and factors (angles advancing as the
// constituents do: M2 -695.6, S2 -720, K1 -360.99, O1 -334.6 degrees a day).
inline std::vector<std::vector<uint8_t>> SteadyFactors(int count, double factor = 1.0) {
  std::vector<std::vector<uint8_t>> r;
  for (int k = 0; k < count; ++k) {
    auto norm = [](double a) {
      a = std::fmod(a, 360.0);
      return a < 0 ? a + 360 : a;
    };
    TidalFactorDef f{norm(10 - 695.6 * k),    factor, norm(20 - 720.0 * k),    factor,
                     norm(30 - 360.9856 * k), factor, norm(40 - 334.6329 * k), factor};
    r.push_back(tidewriter::EncodeTafRecord(f));
  }
  return r;
}

inline tidewriter::PortRecord Port(const std::string& number, const std::string& name = "PORT") {
  tidewriter::PortRecord p;
  p.number = number;
  p.name = name;
  p.country = "England";
  p.z0 = 3.0;
  p.hM2 = 1.5;
  p.gM2 = 100;
  p.hS2 = 0.5;
  p.gS2 = 140;
  p.hK1 = 0.1;
  p.gK1 = 200;
  p.hO1 = 0.08;
  p.gO1 = 190;
  return p;
}

inline std::vector<std::vector<uint8_t>> Ports(const std::vector<tidewriter::PortRecord>& ports) {
  std::vector<std::vector<uint8_t>> r;
  for (const auto& p : ports) r.push_back(tidewriter::EncodePortRecord(p));
  return r;
}

inline MoonPhaseDef Moon(int nd, int nm, int fd, int fm, int year) {
  MoonPhaseDef m{};
  m.phase[0] = {year, nm, nd, 12, 0};
  m.phase[1] = {year, nm, nd + 1, 0, 0};
  m.phase[2] = {year, fm, fd, 12, 0};
  m.phase[3] = {year, fm, fd + 1, 0, 0};
  return m;
}

// One diamond of a .TDD file: the 32-byte header and 5-byte rows.
struct DiamondRecord {
  uint8_t code[4] = {0, 1, 0, 0};
  int port = 1;  // reference port number (16 bits)
  uint8_t portLetter = 0;
  double lon = -0.02, lat = 0.88;  // radians
  char reference = 'H';
  int announced = -1;  // rows announced (-1: the rows given)
  struct Row {
    int8_t tenths;
    int direction;
    uint8_t spring, neap;  // 0.05 knot
  };
  std::vector<Row> rows;
};

inline std::vector<uint8_t> EncodeDiamond(const DiamondRecord& d) {
  std::vector<uint8_t> b(32, 0);
  for (int i = 0; i < 4; ++i) b[size_t(i)] = d.code[i];
  b[4] = uint8_t(d.port >> 8);
  b[5] = uint8_t(d.port & 0xFF);
  b[6] = d.portLetter;
  auto putDouble = [&](size_t at, double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
  };
  putDouble(8, d.lon);
  putDouble(16, d.lat);
  b[24] = uint8_t(d.reference);
  b[25] = uint8_t(d.announced < 0 ? int(d.rows.size()) : d.announced);
  for (const auto& r : d.rows) {
    b.push_back(uint8_t(r.tenths));
    b.push_back(uint8_t(r.direction >> 8));
    b.push_back(uint8_t(r.direction & 0xFF));
    b.push_back(r.spring);
    b.push_back(r.neap);
  }
  return b;
}

// Thirteen rows -6 .. +6 hours (stored as tenths, or all 0 when bare),
// direction turning 30 degrees an hour, spring 2.0 .. and neap 1.0 .. knots.
inline std::vector<DiamondRecord::Row> StreamRows(bool bare = false) {
  std::vector<DiamondRecord::Row> rows;
  for (int h = -6; h <= 6; ++h)
    rows.push_back({int8_t(bare ? 0 : h * 10), (h + 6) * 30, uint8_t(40 + h), uint8_t(20 + h)});
  return rows;
}

inline void WriteDiamondFile(const std::string& path, const std::vector<DiamondRecord>& list,
                             size_t cut = 0) {
  std::vector<uint8_t> all;
  for (const auto& d : list) {
    auto b = EncodeDiamond(d);
    all.insert(all.end(), b.begin(), b.end());
  }
  all.resize(all.size() - cut);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(all.data(), 1, all.size(), f);
  std::fclose(f);
}

// A year of steady factors, springs every 15 days from 10 January and the
// given ports.
inline void WriteStreamYear(int year, const std::vector<tidewriter::PortRecord>& ports) {
  Write("TAF", year, SteadyFactors(GetDaysInYear(year) + 1));
  std::vector<std::vector<uint8_t>> moon;
  for (int k = 0; k < 24; k += 2) {
    int nd = 0, fd = 0;
    const int nm = DayOfYearToDate(10 + 15 * k, year, &nd);
    const int fm = DayOfYearToDate(25 + 15 * k, year, &fd);
    MoonPhaseDef m{};
    m.phase[0] = {year, nm, nd, 6, 0};
    m.phase[2] = {year, fm, fd, 6, 0};
    moon.push_back(tidewriter::EncodeMoonRecord(m));
  }
  Write("MOON", year, moon);
  Write("Ports", year, Ports(ports));
}

}  // namespace tidetest
