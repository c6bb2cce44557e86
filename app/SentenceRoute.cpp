#include "app/SentenceRoute.h"

#include <array>

namespace {

struct Route {
  std::string_view id;
  enumSentenceRoute route;
};

constexpr std::array<Route, 11> kRoutes{{
    {"GGA", SENTENCE_ROUTE_POSITION},
    {"RMC", SENTENCE_ROUTE_POSITION},
    {"GLL", SENTENCE_ROUTE_POSITION},
    {"VTG", SENTENCE_ROUTE_COURSE},
    {"ZDA", SENTENCE_ROUTE_SATELLITE},
    {"GSA", SENTENCE_ROUTE_SATELLITE},
    {"GSV", SENTENCE_ROUTE_SATELLITE},
    {"HCC", SENTENCE_ROUTE_HEADING},
    {"HDG", SENTENCE_ROUTE_HEADING},
    {"HDM", SENTENCE_ROUTE_HEADING},
    {"HDT", SENTENCE_ROUTE_HEADING},
}};

}  // namespace

enumSentenceRoute ClassifySentence(std::string_view line) {
  if (line.size() < 6) return SENTENCE_ROUTE_IGNORE;
  if (line[0] == '!') return SENTENCE_ROUTE_AIS;
  if (line[0] != '$' || line[1] == 'P') return SENTENCE_ROUTE_IGNORE;
  const std::string_view id = line.substr(3, 3);
  for (const Route& r : kRoutes)
    if (r.id == id) return r.route;
  return SENTENCE_ROUTE_IGNORE;
}
