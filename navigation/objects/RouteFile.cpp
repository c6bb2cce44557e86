#include "navigation/objects/RouteFile.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "navigation/objects/DatabaseKind.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "platform/core/Text.h"

namespace {

const std::string& RouteScanPattern() {
  static const std::string pattern =
      BuildRecordScanPattern({256, 4096}, "]%*[^,]%*c%d,%d,%d,%d,%lf,%d,%d,%d, %d");
  return pattern;
}

// Applies stored settings to a route, in the order the setters expect.
void ApplySettings(CRoute* r, const RouteRecord& s) {
  r->m_sName = s.name;
  r->m_sDescription = s.description;
  r->m_bShown = s.shown;
  r->SetAutoAdvance(s.autoAdvance != 0);
  r->m_bLegLabels = s.legLabels;
  r->SetSailingMethod(s.sailingMethod);
  r->m_dDeviationTolerance = s.tolerance;
  r->SetColour(s.normalColour, false);
  r->SetColour(s.activeColour, true);
  r->m_nReserved = s.reserved;
}

}  // namespace

int ParseRouteHeaderLine(const std::string& line, CRoute* out, int* fieldCount, int* pointCount) {
  try {
    ScanResults scan;
    const int n = ScanRecordLine(line, RouteScanPattern(), &scan);
    if (fieldCount) *fieldCount = n;
    if (n != kRouteHeaderFields || !out) return 1;
    RouteRecord s;
    s.name = ParseTextStringField(scan.strings[0], false);
    s.description = ParseTextStringField(scan.strings[1], true);
    s.shown = static_cast<uint8_t>(scan.ints[0]);
    s.autoAdvance = static_cast<uint8_t>(scan.ints[1]);
    s.legLabels = static_cast<uint8_t>(scan.ints[2]);
    s.sailingMethod = scan.ints[3];
    s.tolerance = scan.reals[0];
    s.normalColour = static_cast<uint32_t>(scan.ints[4]);
    s.activeColour = static_cast<uint32_t>(scan.ints[5]);
    s.reserved = static_cast<uint32_t>(scan.ints[6]);
    if (pointCount) *pointCount = scan.ints[7];
    ApplySettings(out, s);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

void FormatRouteHeaderLine(const CRoute* r, std::string& line) {
  line = FormatTextStringField(r->m_sName, false) + "," +
         FormatTextStringField(r->m_sDescription, true) +
         Format(",%d,%d,%d,%d,%.3lf,%08u,%08u,%08u,%d", int(r->m_bShown), int(r->GetAutoAdvance()),
                int(r->m_bLegLabels), r->GetSailingMethod(), r->m_dDeviationTolerance,
                r->GetColour(false), r->GetColour(true), r->m_nReserved, r->GetCount());
}

int CRouteFile::ImportText(const std::string& path, CRouteList* list) {
  SetImportRefusal("");
  if (!list) return DB_NO_MEMORY;
  CDatabaseTextReader reader;
  const int opened = reader.Open(path);
  if (opened != DB_OK) return opened;
  std::string line;
  if (!reader.ReadHeader() || !reader.ReadLine(&line)) return DB_SHORT;
  const int routes = std::atoi(line.c_str());
  // Appending points marks the database modified; a failed import leaves
  // the flag as it was.
  const bool wasModified = CRouteList::IsModified();
  struct FlagOnFailure {
    bool keep, done = false;
    ~FlagOnFailure() {
      if (!done) CRouteList::SetModified(keep);
    }
  } flag{wasModified};
  try {
    // The routes are read into a list of their own first, so that a file
    // that fails half way leaves the open database as it was.
    std::vector<std::unique_ptr<CRoute>> found;
    for (int i = 0; i < routes; ++i) {
      if (!reader.ReadLine(&line)) return DB_SHORT;
      auto route = std::make_unique<CRoute>();
      route->DeleteAllPoints();
      int fields = 0, points = 0;
      if (ParseRouteHeaderLine(line, route.get(), &fields, &points) != 1) return DB_NO_MEMORY;
      if (fields != kRouteHeaderFields) return DB_SHORT;
      for (int k = 0; k < points; ++k) {
        if (!reader.ReadLine(&line)) return DB_SHORT;
        CWaypoint w;
        int wf = 0;
        std::string refusal;
        const int parsed = ParseWaypointLine(line, &w, &wf, &refusal);
        if (parsed == DB_BAD_POSITION) {
          SetImportRefusal(Format("Route \"%s\", waypoint \"%s\" (line %d): %s.",
                                  route->m_sName.c_str(), w.m_sName.c_str(), reader.LineNumber(),
                                  refusal.c_str()));
          return DB_BAD_POSITION;
        }
        if (parsed != 1) return DB_NO_MEMORY;
        if (wf != kWaypointLineFields) return DB_SHORT;
        const int appended = route->AppendWaypoint(w);
        if (appended != 1) return appended;
      }
      found.push_back(std::move(route));
    }
    CRouteList imported;
    for (const auto& r : found) {
      const int added = imported.AddRoute(r.get());
      if (added != 1) return added;
    }
    list->DeleteAllListItems();
    list->SwapRoutes(imported);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  flag.done = true;
  return DB_OK;
}

int CRouteFile::ExportText(const std::string& path, CRouteList* list) {
  if (!list) return DB_NO_MEMORY;
  if (list->GetCount() == 0) return DB_OK;
  try {
    std::string out = DatabaseTextHeader();
    out += Format("%d\r\n", list->GetCount());
    std::string line;
    for (int i = 1; i <= list->GetCount(); ++i) {
      const CRoute* r = list->GetListItemAt(i);
      FormatRouteHeaderLine(r, line);
      out += line;
      out += "\r\n";
      for (int k = 1; k <= r->GetCount(); ++k) {
        FormatWaypointLine(&r->GetRouteWaypoint(k)->m_Waypoint, line);
        out += line;
        out += "\r\n";
      }
    }
    return SaveDatabaseFile(path, out);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}

int CRouteFile::ReadRoute(CBoundedReader& in, CRoute* out) {
  RouteRecord record;
  const int read = ReadRouteRecord(in, &record);
  if (read != 1) return read;
  ApplySettings(out, record);
  try {
    for (const CWaypoint& w : record.points) {
      const int r = out->AppendWaypoint(w);
      if (r != 1) return r;
    }
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return 1;
}

int CRouteFile::WriteRoute(CByteWriter& out, const CRoute* r) {
  try {
    RouteRecord record;
    record.name = r->m_sName;
    record.description = r->m_sDescription;
    record.shown = r->m_bShown ? 1 : 0;
    record.autoAdvance = r->GetAutoAdvance() ? 1 : 0;
    record.legLabels = r->m_bLegLabels ? 1 : 0;
    record.sailingMethod = r->GetSailingMethod();
    record.tolerance = r->m_dDeviationTolerance;
    record.normalColour = r->GetColour(false);
    record.activeColour = r->GetColour(true);
    record.reserved = r->m_nReserved;
    record.points.reserve(size_t(r->GetCount()));
    for (int k = 1; k <= r->GetCount(); ++k)
      record.points.push_back(r->GetRouteWaypoint(k)->m_Waypoint);
    return WriteRouteRecord(out, record);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}

int CRouteFile::Read(const std::string& path, CRouteList* list) {
  if (!list) return DB_NO_MEMORY;
  CBoundedReader in;
  const int loaded = LoadDatabaseFile(path, &in);
  if (loaded != DB_OK) return loaded;
  return Read(in, list, DatabaseKindOfName(path));
}

int CRouteFile::Read(CBoundedReader& in, CRouteList* list, unsigned nameKind) {
  if (!list) return DB_NO_MEMORY;
  if (IsOtherDatabaseKind(in, kRouteDatabase, nameKind)) return DB_OTHER_KIND;
  int32_t count = 0;
  if (!in.Skip(kDatabaseVersionFieldSize) || !in.ReadI32(&count)) return DB_SHORT;
  // The whole file is read into a list of its own first and replaces the
  // routes only when it was read whole: a damaged file leaves the list and
  // the modified flag (which appending points sets) as they were.
  const bool wasModified = CRouteList::IsModified();
  int result = DB_OK;
  try {
    CRouteList read;
    for (int32_t i = 0; i < count && result == DB_OK; ++i) {
      CRoute scratch;
      scratch.DeleteAllPoints();
      result = ReadRoute(in, &scratch);
      if (result == 1) result = read.AddRoute(&scratch);
    }
    // The last route ends the file: bytes after it are a damaged file or
    // one of another kind.
    if (result == DB_OK && !in.AtEnd()) result = DB_SHORT;
    if (result == DB_OK) {
      list->DeleteAllListItems();
      list->SwapRoutes(read);
    }
  } catch (const std::bad_alloc&) {
    result = DB_NO_MEMORY;
  }
  CRouteList::SetModified(result == DB_OK ? false : wasModified);
  return result;
}

int CRouteFile::Write(const std::string& path, CRouteList* list) {
  if (!list) return DB_NO_MEMORY;
  // An empty database is a file too (a count of 0 and no records): the
  // database stays where its name says, to be opened again.
  try {
    CByteWriter out;
    PutDatabaseHeader(out, list->GetCount());
    for (int i = 1; i <= list->GetCount(); ++i) {
      const int r = WriteRoute(out, list->GetListItemAt(i));
      if (r != 1) return r;
    }
    const int saved = SaveDatabaseFile(path, out.Bytes());
    if (saved == DB_OK) CRouteList::SetModified(false);
    return saved;
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}
