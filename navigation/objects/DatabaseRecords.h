#pragma once
// The records of the native database files, field by field at their
// designed offsets: a waypoint record (also a route's point), a route record
// (its settings block and points) and a boundary record (its block and
// marks). Reading and writing a record touches no list and no modified flag;
// the three kinds' files (WaypointFile.h, RouteFile.h, BoundaryFile.h) turn
// the records into the lists' objects, and DatabaseKind.h reads them to tell
// the kinds apart.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geodesy.h"
#include "navigation/objects/BoundaryMark.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/DC.h"

// Size of the fixed block at the end of a native waypoint record.
constexpr int kWaypointFixedBlockSize = 72;
constexpr int kRouteSettingsBlockSize = 32;
constexpr int kBoundaryBlockSize = 24;
constexpr int kBoundaryMarkBlockSize = 32;

// The record defaults of a waypoint being read (label mode 3, symbol 26,
// shown, no arrival circle, number -1, radius 0.5, position unknown).
void InitWaypointRecord(CWaypoint* record);
// The fields of a record copied into a waypoint: everything stored, the
// active flag cleared.
void SetWaypointFromRecord(CWaypoint* waypoint, const CWaypoint& record);
// The record readers give -18 for a record the file ends inside and for one
// holding a value no writer writes: a flag other than 0 or 1, a label mode
// outside 0..3, a position beyond 90 degrees of latitude or 180 of longitude
// or not a number (DBL_MAX for both, "position unknown", is kept), a negative
// or non-finite distance, a negative count, an unknown sailing method or
// hatch style. The reserved bytes are not looked at.
//
// One native record: 1, or -18 (the waypoint is then left as it was); -1
// memory.
int ReadWaypointRecord(CBoundedReader& file, CWaypoint* out);
int WriteWaypointRecord(CByteWriter& file, const CWaypoint* waypoint);

// A route's stored settings (the text form's header line holds the same) and
// its points as waypoint records.
struct RouteRecord {
  std::string name;         // UTF-8
  std::string description;  // UTF-8, CR LF line breaks
  uint8_t shown = 1;
  uint8_t autoAdvance = 0;
  uint8_t legLabels = 1;
  int32_t sailingMethod = RHUMB_LINE;
  double tolerance = 0.0;
  uint32_t normalColour = 0;
  uint32_t activeColour = 0;
  uint32_t reserved = 0;
  std::vector<CWaypoint> points;
};

// One native route: 1, or -18 (see above); -1 memory.
int ReadRouteRecord(CBoundedReader& file, RouteRecord* out);
int WriteRouteRecord(CByteWriter& file, const RouteRecord& route);

// The values of a boundary's header (a text line or the native block).
struct BoundaryHeaderRecord {
  int markCount = 0;
  std::string name;         // UTF-8
  std::string description;  // UTF-8, CR LF line breaks
  uint8_t display = 1;
  uint8_t filled = 1;
  int hatchStyle = HS_DIAGCROSS;
  uint8_t alarmOnEntry = 1;
  uint32_t colour = 0x0000FF;
  uint32_t reserved = 0;
};

struct BoundaryRecord {
  BoundaryHeaderRecord header;  // markCount is the count stored
  std::vector<CBoundaryMark> marks;
};

// One native boundary: 1, or -18 (see above); -1 memory.
int ReadBoundaryRecord(CBoundedReader& file, BoundaryRecord* out);
// Writes the header with the number of marks, then the marks.
int WriteBoundaryRecord(CByteWriter& file, const BoundaryRecord& boundary);
