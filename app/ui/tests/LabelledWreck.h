// A wreck as the wreck search finds it, named, at a position: the chart
// window tests that crowd labels use it.
#pragma once

#include <string>

#include "foundation/Geometry.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"

inline CWreck MakeLabelledWreck(int id, const std::string& name, const tagXY& at) {
  std::string text =
      "FE" + std::to_string(id) + " Wreck|01" + std::to_string(id % 10) + "2|26" + name + "|";
  for (char& c : text)
    if (c == '|') c = char(kWreckFieldSeparator);
  CWreckList decoded;
  decoded.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  CWreck w = decoded.GetSize() ? decoded.GetAt(0) : CWreck();
  w.SetWgs84PositionLatitude(at.y);
  w.SetWgs84PositionLongitude(at.x);
  w.SetWgs84Flag(true);
  return w;
}
