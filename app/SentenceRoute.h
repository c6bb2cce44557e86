#pragma once
// Where the main frame sends one received sentence (the line without a tag
// block or receiver text after its checksum, see TakeSentence in
// instruments/FieldTokenizer.h): the position decoder's sentence kinds, the
// AIS decoder, or nowhere. The identifier is the three characters after the
// two-character talker ("$GPGGA" -> "GGA"); the talker is ignored. A line
// shorter than six characters names no sentence, and a proprietary sentence
// ("$P" and a maker's code) is never taken for a standard one ("$PGRMC" is
// not RMC). The route of each identifier is the last column of the decoder's
// sentence table (COruk::RouteOf), so the sentences are listed once.
#include <string_view>

#include "instruments/Oruk.h"

enumSentenceRoute ClassifySentence(std::string_view line);

// The route with the decoder's row of the line's sentence, looked up once:
// the row is what COruk::Decode would look up for the line (null for none:
// AIS and ignored lines, and a line with a NUL among its first six bytes).
struct SentenceRouting {
  enumSentenceRoute route = SENTENCE_ROUTE_IGNORE;
  const COruk::SentenceRow* row = nullptr;
};
SentenceRouting RouteSentence(std::string_view line);
