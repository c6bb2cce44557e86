#pragma once
// What the three text imports (waypoints, routes, boundaries) must keep for
// whatever they take: every position on the globe, and the program's own
// writers give it back. The export read again holds the same texts and
// numbers (positions and reals to the digits the export writes) and is
// exported again byte for byte; the native records read again hold exactly
// the same. A breach ends the run with its words.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "navigation/objects/Boundary.h"
#include "navigation/objects/BoundaryFile.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseKind.h"
#include "navigation/objects/DatabaseRecords.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/FileIO.h"

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "database text check: %s\n", what);
  std::abort();
}

// A list's contents, field by field.
struct Flat {
  std::vector<std::string> texts;
  std::vector<int64_t> whole;
  std::vector<double> reals;
  std::vector<tagXY> positions;
};

inline void AddPoint(Flat& f, const CWaypoint& w) {
  f.texts.insert(f.texts.end(), {w.m_sName, w.m_sDescription, w.m_sReservedText});
  f.whole.insert(f.whole.end(), {w.m_nLabelMode, w.m_nSymbol, int64_t(w.m_nReserved),
                                 w.m_bShowArrivalCircle, w.m_bShown});
  f.reals.push_back(w.m_dArrivalRadius);
  f.positions.push_back(w.m_Position);
}

inline Flat Contents(const CWaypointList& list) {
  Flat f;
  for (int i = 1; i <= list.GetCount(); ++i) AddPoint(f, *list.GetListItemAt(i));
  return f;
}

inline Flat Contents(const CRouteList& list) {
  Flat f;
  for (int i = 1; i <= list.GetCount(); ++i) {
    const CRoute* r = list.GetListItemAt(i);
    f.texts.insert(f.texts.end(), {r->m_sName, r->m_sDescription});
    f.whole.insert(f.whole.end(),
                   {r->m_bShown, r->GetAutoAdvance(), r->m_bLegLabels, r->GetSailingMethod(),
                    int64_t(r->GetColour(false)), int64_t(r->GetColour(true)),
                    int64_t(r->m_nReserved), r->GetCount()});
    f.reals.push_back(r->m_dDeviationTolerance);
    for (int k = 1; k <= r->GetCount(); ++k) AddPoint(f, r->GetRouteWaypoint(k)->m_Waypoint);
  }
  return f;
}

inline Flat Contents(const CBoundaryList& list) {
  Flat f;
  for (int i = 1; i <= list.GetCount(); ++i) {
    const CBoundary* b = list.GetBoundary(i);
    f.texts.insert(f.texts.end(), {b->m_sName, b->m_sDescription});
    f.whole.insert(f.whole.end(),
                   {b->GetDisplay(), b->m_bFilled, b->m_nHatchStyle, b->GetAlarmOnEntry(),
                    int64_t(b->GetColour()), int64_t(b->m_nReserved), b->GetCount()});
    for (int k = 1; k <= b->GetCount(); ++k) {
      const CBoundaryMark* m = b->GetMark(k);
      f.texts.insert(f.texts.end(), {m->m_sName, m->m_sDescription});
      f.whole.insert(f.whole.end(), {m->m_nLabelMode, m->m_nSymbol, int64_t(m->m_nReserved)});
      f.positions.push_back(m->m_Position);
    }
  }
  return f;
}

inline void OnTheGlobe(const Flat& f) {
  for (const tagXY& p : f.positions)
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.y) <= M_PI / 2 &&
          std::fabs(p.x) <= M_PI))
      Fail("a position taken lies off the globe");
}

// The same contents; with exact false, positions and reals as far as the
// text form writes them (minutes to six decimals, reals to three).
inline void Same(const Flat& a, const Flat& b, bool exact, const char* what) {
  if (a.texts != b.texts) Fail(what);
  if (a.whole != b.whole) Fail(what);
  if (a.reals.size() != b.reals.size() || a.positions.size() != b.positions.size()) Fail(what);
  for (size_t i = 0; i < a.reals.size(); ++i)
    if (exact ? a.reals[i] != b.reals[i] : !(std::fabs(a.reals[i] - b.reals[i]) <= 0.0005 + 1e-9))
      Fail(what);
  constexpr double kMinuteDecimal = 1e-6 / 60 * M_PI / 180;  // radians
  for (size_t i = 0; i < a.positions.size(); ++i) {
    const double dx = std::fabs(a.positions[i].x - b.positions[i].x);
    const double dy = std::fabs(a.positions[i].y - b.positions[i].y);
    if (exact ? (dx != 0 || dy != 0) : !(dx <= kMinuteDecimal && dy <= kMinuteDecimal)) Fail(what);
  }
}

// The checks for a list type: import the file; when taken, its positions
// on the globe, its export read back and exported again, its native records
// read back.
template <class List, class WriteRecords, class ReadNative>
void CheckImport(const std::string& path, const std::string& folder, WriteRecords writeRecords,
                 ReadNative readNative) {
  List list;
  if (list.Load(path.c_str()) != 1) return;
  const Flat taken = Contents(list);
  OnTheGlobe(taken);
  if (list.GetCount() == 0) return;  // an export of nothing writes nothing
  const std::string first = folder + "export1.txt", second = folder + "export2.txt";
  std::remove(first.c_str());
  std::remove(second.c_str());
  if (list.Save(first.c_str()) != 1) Fail("the export failed");
  List back;
  if (back.Load(first.c_str()) != 1) Fail("the export is refused");
  Same(taken, Contents(back), false, "the export reads back to other values");
  if (back.Save(second.c_str()) != 1) Fail("the second export failed");
  std::string firstBytes, secondBytes;
  if (!ReadWholeFile(first, &firstBytes) || !ReadWholeFile(second, &secondBytes) ||
      firstBytes != secondBytes)
    Fail("the export read back exports another file");
  CByteWriter out;
  PutDatabaseHeader(out, list.GetCount());
  writeRecords(out, list);
  CBoundedReader in(std::move(out.Bytes()));
  List native;
  if (readNative(in, native) != 1) Fail("the native records are refused");
  Same(taken, Contents(native), true, "the native records read back to other values");
}

}  // namespace fuzzcheck
