#pragma once
// Recovery copies: when the program is ended from outside (the desktop
// session ends, a signal) with unsaved changes in a database, the changes go
// into a copy beside the database file, never over it; the next start offers
// to take them back.
#include <string>

#include "app/RecoveryCopy.h"
#include "app/ui/DatabaseOperations.h"

// One of the frame's databases as closing and start-up see it: its list's
// operations, and the frame's name of it.
struct tagDatabaseSlot : tagDatabaseOperations {
  std::string* frameName = nullptr;  // the frame's name of the database (the settings' value)
  std::string FilePath(const std::string& name) const;
};

// Reports a failed read of a database file: a file of another kind is
// named as such, every other failure as the file error it is.
class CWnd;
void ReportDatabaseReadError(int rc, int kind, const std::string& name, const std::string& path,
                             CWnd* parent);

// The waypoint (0), route (1) and boundary (2) databases.
tagDatabaseSlot DatabaseSlot(int kind, std::string* frameName);

// The databases of the program's data with unsaved changes, each written to
// its recovery copy beside its file (a failure goes to the event log): the
// number written.
class CProgramModel;
int WriteRecoveryCopies(CProgramModel& model);
// A database of the last run (kind 0, 1, 2) with a recovery copy beside it:
// asks over parent whether to take the unsaved changes back.
void OfferRecoveryCopy(CProgramModel& model, int kind, CWnd* parent);
