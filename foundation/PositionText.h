#pragma once
// A position as people read it on sheets, lists and printouts: to about a
// metre and no finer than receivers give it (minutes to three decimals,
// seconds to one, degrees or grads to five). Files keep FormatAngle's
// decimals, so that what is written reads back the same.
#include <string>

// The decimals for a format word (latitude or longitude kinds; any other
// kind: GetAngleDecimals).
int GetPositionDisplayDecimals(int format);
// FormatAngleEx with those decimals.
std::string FormatPositionAngle(double radians, int format);
