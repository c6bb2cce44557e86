#pragma once
// CBoundaryMark: one corner of a boundary (Boundary.h), as the boundary
// database stores it.
#include <cstdint>
#include <string>

#include "foundation/Geometry.h"

// Mark label modes.
constexpr int BM_LABEL_NONE = 0;
constexpr int BM_LABEL_NAME = 1;
constexpr int BM_LABEL_POSITION = 2;
constexpr int BM_LABEL_NAME_POSITION = 3;

struct CBoundaryMark {
  std::string m_sName;
  std::string m_sDescription;
  int m_nLabelMode = BM_LABEL_NONE;
  int m_nSymbol = 0;  // vertex symbol kind
  uint32_t m_nReserved = 0;
  tagXY m_Position{0.0, 0.0};  // x longitude, y latitude, radians; DBL_MAX no position
};
