#pragma once
// Geographic point arrays: positions keep the longitude in x and the
// latitude in y, in radians.
#include <vector>

#include "foundation/Geometry.h"  // tagXY

class CBoundedReader;
class CByteWriter;

// A growable array of points.
class CXYArray : public std::vector<tagXY> {
 public:
  using std::vector<tagXY>::vector;

  // The framework array's serialisation: the element count, then each point
  // as its two doubles (x, y; 16 bytes, little-endian). The count takes 16
  // bits below 0xFFFF; from 0xFFFF on it is 0xFFFF followed by 32 bits.
  void Serialize(CByteWriter& out) const;
  // Reads what Serialize writes. False, with the array and the reader's
  // position unchanged, when the count or the points do not fit the bytes
  // that follow.
  bool Deserialize(CBoundedReader& in);
};

// The outline of a chart notice or correction.
class CGeogArrayEx : public CXYArray {
 public:
  using CXYArray::CXYArray;
};
