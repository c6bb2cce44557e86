#include "navigation/objects/DatabaseRecords.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "navigation/objects/Boundary.h"

namespace {

// The values a writer of these files writes, and nothing else: a field
// outside them is a damaged file (or one of another kind whose bytes happen
// to line up), never a value to take on.
bool IsFlag(uint8_t v) { return v <= 1; }
bool IsLabelMode(int32_t v) { return v >= 0 && v <= 3; }
// A stored position in radians, or the "position unknown" marker.
bool IsStoredPosition(double lon, double lat) {
  if (lon == DBL_MAX && lat == DBL_MAX) return true;
  constexpr double kSlack = 1e-9;  // a degree value converted and back
  return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lat) <= M_PI / 2 + kSlack &&
         std::fabs(lon) <= M_PI + kSlack;
}
// Nautical miles: an arrival radius or a deviation tolerance.
bool IsDistance(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

void InitWaypointRecord(CWaypoint* r) {
  r->m_sName.clear();
  r->m_sDescription.clear();
  r->m_sReservedText.clear();
  r->m_Position = {DBL_MAX, DBL_MAX};
  r->m_nLabelMode = WPT_LABEL_NAME_POSITION;
  r->m_nSymbol = kWaypointDefaultSymbol;
  r->m_nReserved = 0;
  r->m_bShown = 1;
  r->m_bShowArrivalCircle = 0;
  r->m_nNumber = -1;
  r->m_dArrivalRadius = 0.5;
  r->m_bActive = 0;
}

void SetWaypointFromRecord(CWaypoint* w, const CWaypoint& record) {
  w->Copy(&record);
  w->m_bActive = 0;
}

int ReadWaypointRecord(CBoundedReader& in, CWaypoint* out) {
  try {
    CWaypoint record;
    InitWaypointRecord(&record);
    if (!GetDatabaseString(in, &record.m_sName) || !GetDatabaseString(in, &record.m_sDescription) ||
        !GetDatabaseString(in, &record.m_sReservedText))
      return DB_SHORT;
    if (!in.CanRead(kWaypointFixedBlockSize)) return DB_SHORT;
    int32_t labelMode = 0, symbol = 0, number = 0;
    uint32_t reserved = 0;
    uint8_t shown = 0, circle = 0;
    double lon = 0, lat = 0, radius = 0;
    in.Skip(24);
    in.ReadDouble(&lon);
    in.ReadDouble(&lat);
    in.ReadI32(&labelMode);
    in.ReadI32(&symbol);
    in.ReadU32(&reserved);
    in.ReadU8(&shown);
    in.ReadU8(&circle);
    in.Skip(2);
    in.ReadI32(&number);
    in.Skip(4);
    in.ReadDouble(&radius);
    if (!IsStoredPosition(lon, lat) || !IsLabelMode(labelMode) || !IsFlag(shown) ||
        !IsFlag(circle) || !IsDistance(radius))
      return DB_SHORT;
    record.m_Position = {lon, lat};
    record.m_nLabelMode = labelMode;
    record.m_nSymbol = symbol;
    record.m_nReserved = reserved;
    record.m_bShown = shown ? 1 : 0;
    record.m_bShowArrivalCircle = circle ? 1 : 0;
    record.m_nNumber = number;
    record.m_dArrivalRadius = radius;
    SetWaypointFromRecord(out, record);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int WriteWaypointRecord(CByteWriter& out, const CWaypoint* w) {
  try {
    PutDatabaseString(out, w->m_sName);
    PutDatabaseString(out, w->m_sDescription);
    PutDatabaseString(out, w->m_sReservedText);
    const uint8_t zeros[24] = {};
    out.PutBytes(zeros, 24);
    out.PutDouble(w->m_Position.x);
    out.PutDouble(w->m_Position.y);
    out.PutI32(w->m_nLabelMode);
    out.PutI32(w->m_nSymbol);
    out.PutU32(w->m_nReserved);
    out.PutU8(w->m_bShown ? 1 : 0);
    out.PutU8(w->m_bShowArrivalCircle ? 1 : 0);
    out.PutU16(0);
    out.PutI32(w->m_nNumber);
    out.PutU32(0);
    out.PutDouble(w->m_dArrivalRadius);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int ReadRouteRecord(CBoundedReader& in, RouteRecord* out) {
  RouteRecord& s = *out;
  s.points.clear();
  if (!GetDatabaseString(in, &s.name) || !GetDatabaseString(in, &s.description)) return DB_SHORT;
  if (!in.CanRead(kRouteSettingsBlockSize + 4)) return DB_SHORT;
  in.ReadU8(&s.shown);
  in.ReadU8(&s.autoAdvance);
  in.ReadU8(&s.legLabels);
  in.Skip(1);
  in.ReadI32(&s.sailingMethod);
  in.ReadDouble(&s.tolerance);
  in.ReadU32(&s.normalColour);
  in.ReadU32(&s.activeColour);
  in.ReadU32(&s.reserved);
  in.Skip(4);
  int32_t points = 0;
  in.ReadI32(&points);
  if (!IsFlag(s.shown) || !IsFlag(s.autoAdvance) || !IsFlag(s.legLabels) ||
      (s.sailingMethod != GREAT_CIRCLE && s.sailingMethod != RHUMB_LINE) ||
      !IsDistance(s.tolerance) || points < 0)
    return DB_SHORT;
  try {
    CWaypoint w;
    for (int32_t k = 0; k < points; ++k) {
      const int r = ReadWaypointRecord(in, &w);
      if (r != 1) return r;
      s.points.push_back(w);
    }
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int WriteRouteRecord(CByteWriter& out, const RouteRecord& r) {
  try {
    PutDatabaseString(out, r.name);
    PutDatabaseString(out, r.description);
    out.PutU8(r.shown ? 1 : 0);
    out.PutU8(r.autoAdvance ? 1 : 0);
    out.PutU8(r.legLabels ? 1 : 0);
    out.PutU8(0);
    out.PutI32(r.sailingMethod);
    out.PutDouble(r.tolerance);
    out.PutU32(r.normalColour);
    out.PutU32(r.activeColour);
    out.PutU32(r.reserved);
    out.PutU32(0);
    out.PutI32(int32_t(r.points.size()));
    for (const CWaypoint& w : r.points) {
      const int written = WriteWaypointRecord(out, &w);
      if (written != 1) return written;
    }
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int ReadBoundaryRecord(CBoundedReader& in, BoundaryRecord* out) {
  out->marks.clear();
  BoundaryHeaderRecord& h = out->header;
  if (!GetDatabaseString(in, &h.name) || !GetDatabaseString(in, &h.description)) return DB_SHORT;
  if (!in.CanRead(kBoundaryBlockSize)) return DB_SHORT;
  int32_t marks = 0, hatch = 0;
  in.ReadI32(&marks);
  in.ReadU8(&h.display);
  in.ReadU8(&h.filled);
  in.Skip(2);
  in.ReadI32(&hatch);
  in.ReadU8(&h.alarmOnEntry);
  in.Skip(3);
  in.ReadU32(&h.colour);
  in.ReadU32(&h.reserved);
  if (marks < 0 || !IsFlag(h.display) || !IsFlag(h.filled) || !IsFlag(h.alarmOnEntry) ||
      hatch < BOUNDARY_HATCH_NONE || hatch > HS_DIAGCROSS)
    return DB_SHORT;
  h.markCount = marks;
  h.hatchStyle = hatch;
  try {
    for (int32_t k = 0; k < marks; ++k) {
      CBoundaryMark m;
      if (!GetDatabaseString(in, &m.m_sName) || !GetDatabaseString(in, &m.m_sDescription))
        return DB_SHORT;
      if (!in.CanRead(kBoundaryMarkBlockSize)) return DB_SHORT;
      int32_t label = 0, symbol = 0;
      in.ReadI32(&label);
      in.ReadI32(&symbol);
      in.ReadU32(&m.m_nReserved);
      in.Skip(4);
      in.ReadDouble(&m.m_Position.x);
      in.ReadDouble(&m.m_Position.y);
      if (!IsStoredPosition(m.m_Position.x, m.m_Position.y) || !IsLabelMode(label)) return DB_SHORT;
      m.m_nLabelMode = label;
      m.m_nSymbol = symbol;
      out->marks.push_back(std::move(m));
    }
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int WriteBoundaryRecord(CByteWriter& out, const BoundaryRecord& b) {
  try {
    const BoundaryHeaderRecord& h = b.header;
    PutDatabaseString(out, h.name);
    PutDatabaseString(out, h.description);
    out.PutI32(int32_t(b.marks.size()));
    out.PutU8(h.display);
    out.PutU8(h.filled);
    out.PutU8(0);
    out.PutU8(0);
    out.PutI32(h.hatchStyle);
    out.PutU8(h.alarmOnEntry);
    out.PutU8(0);
    out.PutU8(0);
    out.PutU8(0);
    out.PutU32(h.colour);
    out.PutU32(h.reserved);
    for (const CBoundaryMark& m : b.marks) {
      PutDatabaseString(out, m.m_sName);
      PutDatabaseString(out, m.m_sDescription);
      out.PutI32(m.m_nLabelMode);
      out.PutI32(m.m_nSymbol);
      out.PutU32(m.m_nReserved);
      out.PutU32(0);
      out.PutDouble(m.m_Position.x);
      out.PutDouble(m.m_Position.y);
    }
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}
