#pragma once
// Geographic point arrays: positions keep the longitude in x and the
// latitude in y, in radians.
#include <vector>

#include "foundation/Geometry.h"  // tagXY

// A growable array of points.
class CXYArray : public std::vector<tagXY> {
 public:
  using std::vector<tagXY>::vector;
};

// The outline of a chart notice or correction.
class CGeogArrayEx : public CXYArray {
 public:
  using CXYArray::CXYArray;
};
