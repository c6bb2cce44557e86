#include "app/SentenceRoute.h"

#include <cstring>

SentenceRouting RouteSentence(std::string_view line) {
  SentenceRouting out;
  if (line.size() < 6) return out;
  if (line[0] == '!') {
    out.route = SENTENCE_ROUTE_AIS;
    return out;
  }
  if (line[0] != '$' || line[1] == 'P') return out;
  const char id[4] = {line[3], line[4], line[5], '\0'};
  const COruk::SentenceRow* row = COruk::FindSentence(COruk::PackId(id));
  if (!row) return out;
  out.route = row->route;
  // The decoder reads the line as a C string: one cut short within the
  // identifier has no row there.
  if (!std::memchr(line.data(), '\0', 6)) out.row = row;
  return out;
}

enumSentenceRoute ClassifySentence(std::string_view line) { return RouteSentence(line).route; }
