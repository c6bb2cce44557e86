#pragma once
// AIS position report sentences (message type 1) for a target at a place,
// built bit by bit as the public message layout has them.
#include <cmath>
#include <string>
#include <vector>

#include "instruments/Ais.h"
#include "platform/core/Text.h"

namespace aislines {

// "!AIVDM,1,1,,A,<payload>,<fill>*hh" of a type 1 report: longitude and
// latitude in radians, course and heading in degrees, speed in knots.
inline std::string PositionReport(long mmsi, double lon, double lat, double course, double heading,
                                  double speed) {
  std::vector<int> bits;
  auto put = [&bits](long value, int width) {
    for (int i = width - 1; i >= 0; --i) bits.push_back(int((value >> i) & 1));
  };
  auto minutes = [](double radians) { return long(std::lround(radians * 180 / M_PI * 600000)); };
  put(1, 6);
  put(0, 2);
  put(mmsi, 30);
  put(0, 4);
  put(0, 8);
  put(long(std::lround(speed * 10)), 10);
  put(1, 1);
  put(minutes(lon) & ((1L << 28) - 1), 28);
  put(minutes(lat) & ((1L << 27) - 1), 27);
  put(long(std::lround(course * 10)), 12);
  put(long(std::lround(heading)), 9);
  put(0, 6 + 2 + 3 + 1 + 19);
  std::string payload;
  for (size_t i = 0; i < bits.size(); i += 6) {
    int v = 0;
    for (int k = 0; k < 6; ++k) v = v * 2 + bits[i + size_t(k)];
    payload += char(CAis::SixBitToAscii(v));
  }
  const std::string body = "AIVDM,1,1,,A," + payload + ",0";
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "!" + body + Format("*%02X", x);
}

}  // namespace aislines
