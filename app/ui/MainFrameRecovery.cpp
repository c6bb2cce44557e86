// The frame's databases at the end of a session that was ended from outside
// and at the next start: recovery copies written and offered back.
#include "app/ui/MainFrame.h"

#include <sys/stat.h>

#include <cstdio>

#include "app/DatabaseCommands.h"
#include "app/model/ProgramLists.h"
#include "app/ui/ChartToolState.h"
#include "app/ui/RecoveryCopies.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/DatabaseKind.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "platform/qt/SessionEnd.h"
#include "widgets/MessageBox.h"

namespace {

bool RecoveryFileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The list written as the database's native bytes after a header that
// says what they are. The bytes are made beside the copy first, so that
// the copy itself is only ever replaced whole (a power cut in between
// leaves the last whole copy).
int WriteRecoveryCopy(const tagDatabaseSlot& db, const std::string& name,
                      const std::string& database, const std::string& path) {
  const tagDatabaseStamp stamp = DatabaseFileStamp(database);
  const std::string part = path + ".part";
  int rc = db.writeCopy(part);
  CBoundedReader written;
  if (rc == DB_OK) rc = LoadDatabaseFile(part, &written);
  std::remove(part.c_str());
  if (rc != DB_OK) return rc;
  std::string bytes = FormatRecoveryHeader({db.kind, name, stamp});
  bytes.append(reinterpret_cast<const char*>(written.Data()), written.Size());
  return SaveDatabaseFile(path, bytes);
}

// A tool that has changed a database object and is not through with it: a
// waypoint, route point or boundary mark being moved, a route or boundary
// whose points are being placed. A session end cancels it; a copy made
// meanwhile would keep what is half done.
bool RecoveryEditUnderMouse(enumChartToolState state) {
  switch (state) {
    case CHART_TOOL_NEW_BOUNDARY:
    case CHART_TOOL_MOVE_BOUNDARY_MARK:
    case CHART_TOOL_NEW_ROUTE:
    case CHART_TOOL_MOVE_WAYPOINT:
    case CHART_TOOL_EXTEND_ROUTE_BEFORE:
    case CHART_TOOL_EXTEND_ROUTE_AFTER:
    case CHART_TOOL_MOVE_ROUTE_POINT:
      return true;
    default:
      return false;
  }
}

// The kind index of a single kind bit of DatabaseKind.h, -1 for none.
int KindOfBits(unsigned bits) {
  return bits == kWaypointDatabase   ? DBKIND_WAYPOINTS
         : bits == kRouteDatabase    ? DBKIND_ROUTES
         : bits == kBoundaryDatabase ? DBKIND_BOUNDARIES
                                     : -1;
}

}  // namespace

std::string tagDatabaseSlot::FilePath(const std::string& name) const {
  return MakeDatabasePath(folder(), name, extension);
}

tagDatabaseSlot DatabaseSlot(int kind, std::string* frameName) {
  tagDatabaseSlot s;
  static_cast<tagDatabaseOperations&>(s) = DatabaseOperations(ProgramLists(), kind);
  s.frameName = frameName;
  return s;
}

void ReportDatabaseReadError(int rc, int kind, const std::string& name, const std::string& path,
                             CWnd* parent) {
  if (rc != DB_OTHER_KIND) {
    ReportFileError(rc, name, parent);
    return;
  }
  CBoundedReader file;
  int found = -1;
  if (LoadDatabaseFile(path, &file) == DB_OK)
    found = KindOfBits(OtherDatabaseKind(file.Data(), file.Size(), 1u << unsigned(kind)));
  AppMessageBox(OtherDatabaseKindText(kind, path, found), parent, MB_ICONEXCLAMATION);
}

int WriteRecoveryCopies(CProgramModel& model) {
  int written = 0;
  std::string* names[] = {&model.m_strWaypointDB, &model.m_strRouteDB, &model.m_strBoundaryDB};
  for (int kind = 0; kind < 3; ++kind) {
    const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
    const std::string name = db.name();
    if (!db.modified() || name.empty()) continue;
    const std::string database = db.FilePath(name);
    const std::string path = RecoveryCopyPath(database);
    // A copy is not a save: the database stays unsaved.
    const int rc = WriteRecoveryCopy(db, name, database, path);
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

int CMainFrame::KeepChangesAtSessionEnd() {
  if (m_bChangesKept) return 0;
  m_bChangesKept = true;
  // A move not yet placed goes back first (as Escape puts it back).
  CancelPendingChartTool();
  return WriteRecoveryCopies(m_model);
}

void CMainFrame::KeepRecoveryCopiesCurrent() {
  if (m_bChangesKept || RecoveryEditUnderMouse(GetChartToolState())) return;
  std::string* names[] = {&m_model.m_strWaypointDB, &m_model.m_strRouteDB,
                          &m_model.m_strBoundaryDB};
  for (int kind = 0; kind < 3; ++kind) {
    const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
    tagKeptRecoveryCopy& kept = m_keptRecoveryCopies[kind];
    const std::string name = db.name();
    const bool unsaved = db.modified() && !name.empty();
    const std::string database = unsaved ? db.FilePath(name) : std::string();
    const std::string path = unsaved ? RecoveryCopyPath(database) : std::string();
    // Saved, given up or another database: the copy this run wrote is no
    // longer what the list holds.
    if (!kept.path.empty() && kept.path != path) {
      std::remove(kept.path.c_str());
      kept = {};
    }
    if (!unsaved) continue;
    if (kept.path == path && kept.revision == db.revision()) continue;
    // A copy is not a save: the database stays unsaved, at the revision
    // the copy holds.
    const int rc = WriteRecoveryCopy(db, name, database, path);
    if (rc == DB_OK) {
      kept = {path, db.revision()};
    } else if (kept.path != path || kept.revision != 0) {
      // Said once for each database, not at every tick.
      ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0,
                     Format("The unsaved changes to %s could not be kept in %s (error %d).",
                            name.c_str(), path.c_str(), rc));
      kept = {path, 0};
    }
  }
}

void CMainFrame::ForgetRecoveryCopies() {
  for (tagKeptRecoveryCopy& kept : m_keptRecoveryCopies) {
    if (!kept.path.empty()) std::remove(kept.path.c_str());
    kept = {};
  }
}

void OfferRecoveryCopy(CProgramModel& model, int kind, CWnd* parent) {
  std::string* names[] = {&model.m_strWaypointDB, &model.m_strRouteDB, &model.m_strBoundaryDB};
  const tagDatabaseSlot db = DatabaseSlot(kind, names[kind]);
  const std::string& name = *db.frameName;
  if (name.empty()) return;
  const std::string database = db.FilePath(name);
  const std::string copy = RecoveryCopyPath(database);
  if (!RecoveryFileExists(copy)) return;
  CBoundedReader file;
  if (const int rc = LoadDatabaseFile(copy, &file); rc != DB_OK) {
    ReportFileError(rc, copy, parent);
    return;
  }
  const std::string bytes(reinterpret_cast<const char*>(file.Data()), file.Size());
  const tagRecoveryCheck check = CheckRecoveryCopy(
      bytes, db.kind, name, DatabaseFileStamp(database), DatabaseFileStamp(copy).timeNs);
  CBoundedReader changes(bytes.data() + check.payload, bytes.size() - check.payload);
  // A copy of another kind, of another database or with a damaged header
  // is not offered; it stays where it is for the user to look at.
  int foundKind = check.offer == RecoveryOffer::RefuseKind ? check.header.kind : -1;
  if (!check.hasHeader)
    foundKind =
        KindOfBits(OtherDatabaseKind(changes.Data(), changes.Size(), 1u << unsigned(db.kind)));
  const bool refused = check.offer == RecoveryOffer::RefuseKind ||
                       check.offer == RecoveryOffer::RefuseName ||
                       check.offer == RecoveryOffer::RefuseDamaged || foundKind >= 0;
  if (refused) {
    tagRecoveryCheck shown = check;
    if (foundKind >= 0) shown.offer = RecoveryOffer::RefuseKind;
    AppMessageBox(RecoveryRefusalText(db.kind, name, copy, shown, foundKind), parent,
                  MB_ICONEXCLAMATION);
    return;
  }
  const unsigned defaultButton = RecoveryDefaultIsNo(check.offer) ? MB_DEFBUTTON2 : 0;
  const int answer = AppYesNoBox(RecoveryQuestion(db.kind, name, check.offer), parent,
                                 MB_ICONQUESTION | defaultButton);
  // Ended while the question was open: the copy waits for the next start.
  if (CSessionEndNotifier::IsEnding()) return;
  if (answer == IDYES) {
    db.setName(name);
    const int rc = db.readCopy(changes);
    if (rc != DB_OK) {
      if (rc == DB_OTHER_KIND)
        AppMessageBox(OtherDatabaseKindText(db.kind, copy, -1), parent, MB_ICONEXCLAMATION);
      else
        ReportFileError(rc, copy, parent);
      // The database as it was saved, or none when it was never saved.
      db.empty();
      if (RecoveryFileExists(database) && db.load() == DB_OK) {
        db.setModified(false);
      } else if (!RecoveryFileExists(database)) {
        db.setName("");
      }
      return;  // the copy stays for another try
    }
    // Changed against the file: saved or asked about as any other change.
    db.setModified(true);
  }
  std::remove(copy.c_str());
}
