// Where the main frame sends a received line, and the Garmin record's speed,
// course and fix types.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GarminFix.h"
#include "app/SentenceRoute.h"

TEST(SentenceRoute, IdentifierAfterTheTalkerChoosesTheRoute) {
  struct Case {
    const char* line;
    enumSentenceRoute route;
  } cases[] = {
      {"$GPGGA,213950.00,5250.53669,N", SENTENCE_ROUTE_POSITION},
      {"$GNRMC,213950.00,A", SENTENCE_ROUTE_POSITION},
      {"$LCGLL,5250.5,N", SENTENCE_ROUTE_POSITION},
      {"$GPVTG,,T,,M", SENTENCE_ROUTE_COURSE},
      {"$GPZDA,1", SENTENCE_ROUTE_SATELLITE},
      {"$GPGSA,A,3", SENTENCE_ROUTE_SATELLITE},
      {"$GPGSV,3,1", SENTENCE_ROUTE_SATELLITE},
      {"$HEHDT,123.4,T", SENTENCE_ROUTE_HEADING},
      {"$HCHDG,1", SENTENCE_ROUTE_HEADING},
      {"$HCHDM,1", SENTENCE_ROUTE_HEADING},
      {"$HCHCC,1", SENTENCE_ROUTE_HEADING},
      {"!AIVDM,1,1,,B,13aD", SENTENCE_ROUTE_AIS},
      {"!AIVDO,1,1,,B,13aD", SENTENCE_ROUTE_AIS},
      {"$GPXTE,A,A", SENTENCE_ROUTE_IGNORE},  // unknown identifier
      {"$PGRMC,1,2", SENTENCE_ROUTE_IGNORE},  // proprietary, not RMC
      {"$PGGAX,1,2", SENTENCE_ROUTE_IGNORE},  // proprietary, not GGA
      {"$GPGG", SENTENCE_ROUTE_IGNORE},       // too short to name a sentence
      {"!AIV", SENTENCE_ROUTE_IGNORE},        // too short
      {"", SENTENCE_ROUTE_IGNORE},
      {"GPGGA,1,2,3", SENTENCE_ROUTE_IGNORE},  // no leading '$'
      {"#comment line", SENTENCE_ROUTE_IGNORE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifySentence(c.line), c.route) << c.line;
    // The row handed on to the decoder is the one it would look up itself.
    const SentenceRouting routing = RouteSentence(c.line);
    EXPECT_EQ(routing.route, c.route) << c.line;
    const bool decoded = c.route != SENTENCE_ROUTE_AIS && c.route != SENTENCE_ROUTE_IGNORE;
    EXPECT_EQ(routing.row, decoded ? COruk::FindSentence(COruk::PackSentenceId(c.line)) : nullptr)
        << c.line;
    if (decoded) {
      EXPECT_NE(routing.row, nullptr) << c.line;
    }
  }
  // A NUL within the identifier: the decoder, reading a C string, finds no
  // row for it, and none is handed on.
  const std::string cut("$G\0GGA,1", 8);
  EXPECT_EQ(RouteSentence(cut).route, ClassifySentence(cut));
  EXPECT_EQ(RouteSentence(cut).row, nullptr);
}

// A depth instrument on a GPS port is decoded (its sentences have rows in the
// decoder's table), but the frame passes none of its lines on.
TEST(SentenceRoute, DepthSentencesAreDecodedButReachNoConsumerOfTheFrame) {
  for (const char* line : {"$SDDBT,7.8,f,2.4,M,1.3,F*0D", "$SDDPT,2.4,0.5*54"}) {
    COruk decoder;
    EXPECT_GT(decoder.Decode(line), 0) << line;
    EXPECT_EQ(ClassifySentence(line), SENTENCE_ROUTE_IGNORE) << line;
  }
}

TEST(GarminFix, SpeedIsTheVelocityMagnitudeInKnotsAndCourseFollowsItsQuadrant) {
  struct Case {
    double east, north, course;  // course in degrees
  } cases[] = {
      {0.0, 5.0, 0.0},
      {5.0, 0.0, 90.0},
      {0.0, -5.0, 180.0},
      {-5.0, 0.0, 270.0},
      {3.0, 4.0, std::atan2(3.0, 4.0) * 180 / M_PI},
      {-3.0, 4.0, 360 + std::atan2(-3.0, 4.0) * 180 / M_PI},
      {-3.0, -4.0, 360 + std::atan2(-3.0, -4.0) * 180 / M_PI},
      {0.001, -0.002, std::atan2(0.001, -0.002) * 180 / M_PI},
  };
  for (const Case& c : cases) {
    double knots = -1, course = -1;
    GarminSpeedCourse(c.east, c.north, &knots, &course);
    EXPECT_DOUBLE_EQ(knots, std::hypot(c.north, c.east) * 3600.0 / 1852.0)
        << c.east << "," << c.north;
    EXPECT_NEAR(course * 180 / M_PI, c.course, 1e-9) << c.east << "," << c.north;
    EXPECT_GE(course, 0.0);
    EXPECT_LT(course, 2 * M_PI);
  }
  double knots = -1, course = -1;
  GarminSpeedCourse(0.0, 0.0, &knots, &course);
  EXPECT_EQ(knots, 0.0);
  EXPECT_EQ(course, 0.0);
}

TEST(GarminFix, AnAisOwnVesselReportNeverReadsAsNoPositionWhileItHasOne) {
  EXPECT_EQ(AisOwnVesselFixType(false, 2), 1);
  EXPECT_EQ(AisOwnVesselFixType(true, 1), 2);  // low accuracy
  EXPECT_EQ(AisOwnVesselFixType(true, 2), 4);  // high accuracy
}
