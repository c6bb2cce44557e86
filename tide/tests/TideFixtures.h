#pragma once
// Small tide data files written by the tests into the tide data folder.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "tide/TideFiles.h"
#include "tide/tools/TideFileWriter.h"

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

}  // namespace tidetest
