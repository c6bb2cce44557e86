#pragma once
// The rules of the main frame's database commands that need no window: the
// four kinds of database (folder, extension, command ids, texts), file
// paths, the name an imported file gets, the texts of the questions, and the
// deletion of database files.
#include <string>
#include <vector>

enum enumDatabaseKind { DBKIND_WAYPOINTS = 0, DBKIND_ROUTES = 1, DBKIND_BOUNDARIES = 2 };

struct tagDatabaseKindDef {
  const char* word;       // "waypoint", in the texts
  const char* caption;    // "Waypoint", in titles
  int dataFolder;         // GetDataFolder kind
  const char* extension;  // "WPT"
  int directoryKind;      // import/export dialogs
  // Command ids.
  unsigned idView, idNew, idOpen, idClose, idSave, idSaveAs, idDelete, idExport, idImport;
  // The item the "Add ..." popup goes before.
  unsigned idPopupBefore;
  const char* popupCaption;  // "Add Waypoint"
};
const tagDatabaseKindDef& DatabaseKindDef(int kind);

// "%s%s.%s": folder (ending in a separator), name, extension.
std::string DatabaseFilePath(const std::string& folder, const std::string& name,
                             const char* extension);
// The database name for an imported file: the file name after the last
// separator ('/' or '\\') without its extension (the text after its last
// dot, whatever its length).
std::string ImportDatabaseName(const std::string& path);
// "View "%s" Database".
std::string ViewDatabaseMenuText(const std::string& name);
// What the save question asks about: the kind and the name, as in
// the waypoint database "Narragansett Bay". The waypoints and the routes of
// one place usually share a name, so the name alone does not say which.
std::string SaveQuestionSubject(int kind, const std::string& name);

// The overwrite question of New Database for a typed name.
std::string NewDatabaseOverwriteText(int kind, const std::string& name,
                                     const std::string& openName);
// The question of Delete Database for the selected names in selection order.
std::string DeleteDatabasesText(int kind, const std::vector<std::string>& names,
                                const std::string& openName);
// The question of Delete Log.
std::string DeleteLogsText(const std::vector<std::string>& names, const std::string& openName);
// The error after failed log deletions (names: the selected logs).
std::string DeleteLogsErrorText(const std::vector<std::string>& names);

// Deletes "<folder><name>.<extension>" for every name, and its recovery
// copy; the names whose file could not be deleted go to failed (a missing
// file is no failure). The number of failures.
int DeleteDatabaseFiles(const std::string& folder, const std::vector<std::string>& names,
                        const char* extension, std::vector<std::string>* failed);
// The refusal of a database file that holds another kind of database
// (foundKind; -1 when it cannot be told which).
std::string OtherDatabaseKindText(int kind, const std::string& path, int foundKind);
// The failure report of a database deletion.
std::string DeleteDatabasesErrorText(const std::vector<std::string>& failed);
