// The frame's databases at the end of a session that was ended from outside
// and at the next start: recovery copies written and offered back.
#include <sys/stat.h>

#include <cstdio>

#include "app/ui/MainFrame.h"
#include "app/ui/RecoveryCopies.h"
#include "navigation/objects/BoundaryFile.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "platform/qt/SessionEnd.h"
#include "widgets/MessageBox.h"

namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A database emptied by the user is kept as a file with no records: the
// file classes delete the file of an empty list instead.
int WriteEmptyCopy(const std::string& path) {
  CByteWriter out;
  PutDatabaseHeader(out, 0);
  return SaveDatabaseFile(path, out.Bytes());
}

}  // namespace

std::string RecoveryCopyPath(const std::string& databasePath) { return databasePath + ".recovery"; }

std::string tagDatabaseSlot::FilePath(const std::string& name) const {
  return MakeDatabasePath(folder, name, extension);
}

tagDatabaseSlot DatabaseSlot(int kind, std::string* frameName) {
  tagDatabaseSlot s;
  s.frameName = frameName;
  switch (kind) {
    case 0: {
      CWaypointList* list = CMainFrame::GetWaypointList();
      s.what = "Waypoint database";
      s.folder = CWaypointList::GetFolder();
      s.extension = "WPT";
      s.modified = [] { return CWaypointList::IsModified(); };
      s.setModified = [](bool m) { CWaypointList::SetModified(m); };
      s.listName = [list] { return list->GetName(); };
      s.setListName = [list](const std::string& n) { list->SetName(n); };
      s.load = [list] { return list->Load(); };
      s.writeCopy = [list](const std::string& path) {
        return list->GetCount() ? CWaypointFile().Write(path, list) : WriteEmptyCopy(path);
      };
      s.empty = [list] {
        list->DeleteAllListItems();
        list->SetActiveWaypoint(-1);
      };
      // Reading appends: the list is emptied first.
      s.readCopy = [list, empty = s.empty](const std::string& path) {
        empty();
        return CWaypointFile().Read(path, list);
      };
      break;
    }
    case 1: {
      CRouteList* list = CMainFrame::GetRouteList();
      s.what = "Route database";
      s.folder = CRouteList::GetFolder();
      s.extension = "RTE";
      s.modified = [] { return CRouteList::IsModified(); };
      s.setModified = [](bool m) { CRouteList::SetModified(m); };
      s.listName = [list] { return list->GetName(); };
      s.setListName = [list](const std::string& n) { list->SetName(n); };
      s.load = [list] { return list->Load(); };
      s.writeCopy = [list](const std::string& path) {
        return list->GetCount() ? CRouteFile().Write(path, list) : WriteEmptyCopy(path);
      };
      s.readCopy = [list](const std::string& path) { return CRouteFile().Read(path, list); };
      s.empty = [list] {
        list->DeleteAllListItems();
        list->SetActiveRoute(-1);
        list->SetCurrentRoute(-1);
      };
      break;
    }
    default: {
      CBoundaryList* list = CMainFrame::GetBoundaryList();
      s.what = "Boundary database";
      s.folder = CBoundaryList::GetFolder();
      s.extension = "BDY";
      s.modified = [] { return CBoundaryList::IsModified(); };
      s.setModified = [](bool m) { CBoundaryList::SetModified(m); };
      s.listName = [list] { return list->GetName(); };
      s.setListName = [list](const std::string& n) { list->SetName(n); };
      s.load = [list] { return list->Load(); };
      s.writeCopy = [list](const std::string& path) {
        return list->GetCount() ? CBoundaryFile().Write(path, list) : WriteEmptyCopy(path);
      };
      s.readCopy = [list](const std::string& path) { return CBoundaryFile().Read(path, list); };
      s.empty = [list] { list->RemoveAll(); };
      break;
    }
  }
  return s;
}

int CMainFrame::WriteRecoveryCopies() {
  int written = 0;
  std::string* names[] = {&m_strWaypointDB, &m_strRouteDB, &m_strBoundaryDB};
  for (int kind = 0; kind < 3; ++kind) {
    const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
    const std::string name = db.listName();
    if (!db.modified() || name.empty()) continue;
    const std::string path = RecoveryCopyPath(db.FilePath(name));
    const int rc = db.writeCopy(path);
    // The changes are still unsaved in the database itself.
    db.setModified(true);
    if (rc == DB_OK) {
      ++written;
    } else {
      ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0,
                     Format("The unsaved changes to %s could not be kept in %s (error %d).",
                            name.c_str(), path.c_str(), rc));
    }
  }
  return written;
}

void CMainFrame::OfferRecoveryCopy(int kind) {
  std::string* names[] = {&m_strWaypointDB, &m_strRouteDB, &m_strBoundaryDB};
  const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
  const std::string& name = *db.frameName;
  if (name.empty()) return;
  const std::string database = db.FilePath(name);
  const std::string copy = RecoveryCopyPath(database);
  if (!FileExists(copy)) return;
  const int answer = AppYesNoBox(Format("Recover the unsaved changes to %s?", name.c_str()), this,
                                 MB_ICONQUESTION);
  // Ended while the question was open: the copy waits for the next start.
  if (CSessionEndNotifier::IsEnding()) return;
  if (answer == IDYES) {
    db.setListName(name);
    const int rc = db.readCopy(copy);
    if (rc != DB_OK) {
      ReportFileError(rc, copy, this);
      // The database as it was saved, or none when it was never saved.
      db.empty();
      if (FileExists(database) && db.load() == DB_OK) {
        db.setModified(false);
      } else if (!FileExists(database)) {
        db.setListName("");
      }
      return;  // the copy stays for another try
    }
    // Changed against the file: saved or asked about as any other change.
    db.setModified(true);
  }
  std::remove(copy.c_str());
}
