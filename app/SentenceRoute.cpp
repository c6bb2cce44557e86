#include "app/SentenceRoute.h"

enumSentenceRoute ClassifySentence(std::string_view line) {
  if (line.size() < 6) return SENTENCE_ROUTE_IGNORE;
  if (line[0] == '!') return SENTENCE_ROUTE_AIS;
  if (line[0] != '$' || line[1] == 'P') return SENTENCE_ROUTE_IGNORE;
  const char id[4] = {line[3], line[4], line[5], '\0'};
  return COruk::RouteOf(COruk::PackId(id));
}
