#pragma once
// AIS position report sentences (message type 1) for a target at a place,
// built bit by bit as the public message layout has them.
#include <cmath>
#include <string>
#include <vector>

#include "instruments/Ais.h"
#include "platform/core/Text.h"

namespace aislines {

// The payload characters of the bits (padded with zeros to whole
// characters) and the number of fill bits.
inline std::string Armour(std::vector<int> bits, int* fill) {
  *fill = int((6 - bits.size() % 6) % 6);
  bits.resize(bits.size() + size_t(*fill), 0);
  std::string payload;
  for (size_t i = 0; i < bits.size(); i += 6) {
    int v = 0;
    for (int k = 0; k < 6; ++k) v = v * 2 + bits[i + size_t(k)];
    payload += char(CAis::SixBitToAscii(v));
  }
  return payload;
}

// "!<body>*hh".
inline std::string Sentence(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "!" + body + Format("*%02X", x);
}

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
  int fill = 0;
  const std::string payload = Armour(bits, &fill);
  return Sentence("AIVDM,1,1,,A," + payload + Format(",%d", fill));
}

// The two sentences of a type 5 report (static and voyage data) with the
// name, call sign and destination given (upper case, at most 20, 7 and 20
// characters), as a class A transponder sends it every six minutes.
inline std::vector<std::string> StaticReport(long mmsi, const std::string& name,
                                             const std::string& callSign,
                                             const std::string& destination, int sequence) {
  std::vector<int> bits;
  auto put = [&bits](long value, int width) {
    for (int i = width - 1; i >= 0; --i) bits.push_back(int((value >> i) & 1));
  };
  auto text = [&put](const std::string& t, int chars) {
    for (int i = 0; i < chars; ++i) {
      const int c = i < int(t.size()) ? static_cast<unsigned char>(t[size_t(i)]) : '@';
      put(c >= 64 ? c - 64 : c, 6);
    }
  };
  put(5, 6);
  put(0, 2);
  put(mmsi, 30);
  put(0, 2);                          // AIS version
  put(9000000 + mmsi % 1000000, 30);  // IMO
  text(callSign, 7);
  text(name, 20);
  put(70, 8);  // cargo ship
  put(100, 9);
  put(20, 9);
  put(8, 6);
  put(8, 6);
  put(1, 4);  // GPS
  put(6, 4);  // month
  put(15, 5);
  put(12, 5);
  put(0, 6);
  put(72, 8);  // 7.2 m
  text(destination, 20);
  put(0, 1);
  put(0, 1);
  int fill = 0;
  const std::string payload = Armour(bits, &fill);
  const std::string first = payload.substr(0, 60), second = payload.substr(60);
  const std::string id = std::to_string(sequence % 10);
  return {Sentence("AIVDM,2,1," + id + ",A," + first + ",0"),
          Sentence("AIVDM,2,2," + id + ",A," + second + Format(",%d", fill))};
}

}  // namespace aislines
