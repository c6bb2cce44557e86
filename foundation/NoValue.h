#pragma once
// The one mark of a quantity that has no value, the largest double. Every
// class hands it out and takes it in for a figure it does not know: headings,
// courses and bearings (radians, or degrees where a name says so), speeds
// (knots), ranges, distances and depths (metres), times and each coordinate
// of a position; never -1 or 0 in their place.
//
// The codes of a wire or file format are turned into it where they are
// decoded and back where they are written: AIS's "not available" values
// (heading 511, course 3600, speed 1023), an empty field of an NMEA
// sentence, the -1 of a voyage log line.
#include <cfloat>

constexpr double kNoValue = DBL_MAX;

constexpr bool HasValue(double value) { return value != kNoValue; }
