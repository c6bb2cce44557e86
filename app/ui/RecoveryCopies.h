#pragma once
// Recovery copies: when the program is ended from outside (the desktop
// session ends, a signal) with unsaved changes in a database, the changes go
// into a copy beside the database file, never over it; the next start offers
// to take them back.
#include <functional>
#include <string>

// The recovery copy of a database file: "<file>.recovery" in its folder.
std::string RecoveryCopyPath(const std::string& databasePath);

// One of the frame's databases as closing and start-up see it.
struct tagDatabaseSlot {
  const char* what;        // "Waypoint database" ...
  std::string* frameName;  // the frame's name of the database (the settings' value)
  std::string folder;
  const char* extension;  // "WPT", "RTE", "BDY"
  std::function<bool()> modified;
  std::function<std::string()> listName;
  std::function<void(const std::string&)> setListName;
  std::function<int()> load;                         // the database file into the list
  std::function<int(const std::string&)> writeCopy;  // the list into a file of that path
  std::function<int(const std::string&)> readCopy;   // a file of that path into the list
  std::function<void()> empty;                       // the list emptied
  std::function<void(bool)> setModified;
  std::string FilePath(const std::string& name) const;
};

// The waypoint (0), route (1) and boundary (2) databases.
tagDatabaseSlot DatabaseSlot(int kind, std::string* frameName);
