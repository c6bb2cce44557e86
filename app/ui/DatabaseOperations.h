#pragma once
// The operations on one of the program's database lists (waypoints, routes,
// boundaries) that the frame's database commands, its close and its
// recovery copies share: one table of them for each kind, made in one place.
#include <cstdint>
#include <functional>
#include <string>

class CBoundedReader;
struct tagProgramLists;

struct tagDatabaseOperations {
  int kind = 0;                         // DBKIND_*
  const char* what = "";                // "Waypoint database" ...
  const char* extension = "";           // "WPT", "RTE", "BDY"
  std::function<std::string()> folder;  // where the kind's database files are
  std::function<std::string()> name;
  std::function<void(const std::string&)> setName;
  std::function<int()> count;
  std::function<bool()> modified;
  std::function<void(bool)> setModified;
  std::function<uint64_t()> revision;  // the list's revision (its counted edits)
  std::function<int()> load;           // the database file into the list
  // The list written to its database file (path null or empty) or to the
  // file at path.
  std::function<int(const char* path)> save;
  // The list into a native file of that path (an empty list as a file with
  // no records).
  std::function<int(const std::string&)> writeCopy;
  std::function<int(CBoundedReader&)> readCopy;  // a copy's database bytes into the list
  std::function<void()> empty;                   // the list emptied, nothing active or current
};

// The waypoint (0), route (1) and boundary (2) lists of those lists.
tagDatabaseOperations DatabaseOperations(tagProgramLists& lists, int kind);
