/*
 * Binds one of the program's lists to a table of callables, so that callers can load, save, copy
 * or empty a database without knowing the list's type. ListOperations fills in what the list
 * classes share; DatabaseOperations then adds the emptying step and, for waypoints, another
 * readCopy. The callables hold a plain pointer to the list, so the tagProgramLists passed in must
 * outlive the table and its copies.
 */
#include "app/ui/DatabaseOperations.h"

#include "app/DatabaseCommands.h"
#include "app/model/ProgramLists.h"
#include "navigation/objects/BoundaryFile.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/FileIO.h"

namespace {

// A database emptied by the user is kept as a file with no records: the
// file classes delete the file of an empty list instead.
int WriteEmptyDatabaseCopy(const std::string& path) {
  CByteWriter out;
  PutDatabaseHeader(out, 0);
  return SaveDatabaseFile(path, out.Bytes());
}

// What every kind does alike, through its list and its native file class.
template <class List, class File>
tagDatabaseOperations ListOperations(List* list, int kind, const char* what) {
  // The empty member stays unset here, and calling it would throw std::bad_function_call, so each
  // case of DatabaseOperations must set it.
  tagDatabaseOperations s;
  s.kind = kind;
  s.what = what;
  s.extension = DatabaseKindDef(kind).extension;
  s.folder = [] { return List::GetFolder(); };
  s.name = [list] { return list->GetName(); };
  s.setName = [list](const std::string& n) { list->SetName(n); };
  s.count = [list] { return list->GetCount(); };
  s.modified = [list] { return list->IsModified(); };
  s.setModified = [list](bool m) { list->SetModified(m); };
  s.revision = [list] { return list->GetRevision(); };
  s.load = [list] { return list->Load(); };
  s.save = [list](const char* path) { return list->Save(path); };
  s.writeCopy = [list](const std::string& path) {
    // The count is taken when the copy is written, not when the table is made.
    return list->GetCount() ? File().Write(path, list) : WriteEmptyDatabaseCopy(path);
  };
  s.readCopy = [list](CBoundedReader& in) { return File().Read(in, list); };
  return s;
}

}  // namespace

// A kind that is neither waypoints nor routes gets the boundary table, whose kind then reads
// DBKIND_BOUNDARIES whatever was passed.
tagDatabaseOperations DatabaseOperations(tagProgramLists& lists, int kind) {
  switch (kind) {
    case DBKIND_WAYPOINTS: {
      CWaypointList* list = &lists.waypoints;
      tagDatabaseOperations s =
          ListOperations<CWaypointList, CWaypointFile>(list, DBKIND_WAYPOINTS, "Waypoint database");
      s.empty = [list] {
        list->DeleteAllListItems();
        list->SetActiveWaypoint(-1);
      };
      // Reading appends: the list is emptied first.
      s.readCopy = [list, empty = s.empty](CBoundedReader& in) {
        // The captured copy of empty works on after s is returned. The old waypoints go before
        // reading starts, so a failed read does not bring them back.
        empty();
        return CWaypointFile().Read(in, list);
      };
      return s;
    }
    case DBKIND_ROUTES: {
      CRouteList* list = &lists.routes;
      tagDatabaseOperations s =
          ListOperations<CRouteList, CRouteFile>(list, DBKIND_ROUTES, "Route database");
      s.empty = [list] {
        list->DeleteAllListItems();
        list->SetActiveRoute(-1);
        list->SetCurrentRoute(-1);
      };
      return s;
    }
    default: {
      CBoundaryList* list = &lists.boundaries;
      tagDatabaseOperations s = ListOperations<CBoundaryList, CBoundaryFile>(
          list, DBKIND_BOUNDARIES, "Boundary database");
      s.empty = [list] { list->RemoveAll(); };
      return s;
    }
  }
}
