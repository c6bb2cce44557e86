#pragma once
// Where the main frame sends one received sentence (the line without a tag
// block or receiver text after its checksum, see TakeSentence in
// instruments/FieldTokenizer.h): the position decoder's sentence kinds, the
// AIS decoder, or nowhere. The identifier is the three
// characters after the two-character talker ("$GPGGA" -> "GGA"); the talker
// is ignored. A line shorter than six characters names no sentence, and a
// proprietary sentence ("$P" and a maker's code) is never taken for a
// standard one ("$PGRMC" is not RMC).
#include <string_view>

enum enumSentenceRoute {
  SENTENCE_ROUTE_IGNORE = 0,     // not a sentence, too short, or an unknown identifier
  SENTENCE_ROUTE_POSITION = 1,   // GGA, RMC, GLL
  SENTENCE_ROUTE_COURSE = 2,     // VTG
  SENTENCE_ROUTE_SATELLITE = 3,  // ZDA, GSA, GSV
  SENTENCE_ROUTE_HEADING = 4,    // HCC, HDG, HDM, HDT: recognised, not decoded
  SENTENCE_ROUTE_AIS = 5,        // a line that begins with "!"
};

enumSentenceRoute ClassifySentence(std::string_view line);
