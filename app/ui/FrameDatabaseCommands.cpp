// The main frame's database commands: a waypoint, route or boundary database
// created, opened, saved, saved under another name, closed, deleted, viewed,
// exported and imported, and the steps they share with the commands that add
// objects (the question to save, the release of the open list, a database
// opened or made before an object is added).
#include "app/ui/FrameCommands.h"

#include <cstdio>

#include "app/DatabaseCommands.h"
#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/FrameCommandParts.h"
#include "app/ui/RecoveryCopies.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/ConfirmDatabaseOpenCreateDlg.h"
#include "app/ui/dialogs/DatabaseNameEntryDlg.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "dialogs/ui/BoundaryListDlg.h"
#include "dialogs/ui/RteListDlg.h"
#include "dialogs/ui/WptListDlg.h"
#include "foundation/AppServices.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ImportRefusal.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

using framecommands::FileExists;
using framecommands::WaitCursor;

namespace {

// A database save or export that failed: an object its reader would not
// give back is named (nothing was written); any other failure is the
// file's.
void ReportDatabaseWriteError(int rc, const std::string& name, CWnd* parent) {
  // The detailed message needs both the code -18 and a refusal text. With -18 and no text the
  // general file error is shown, so the box does not end in an empty reason.
  if (rc == -18 && !LastImportRefusal().empty())
    AppMessageBox(Format("\"%s\" cannot be written: nothing was written to it.\n%s", name.c_str(),
                         LastImportRefusal().c_str()),
                  parent, MB_ICONEXCLAMATION);
  else
    ReportFileError(rc, name, parent);
}

}  // namespace

// --- shared steps ------------------------------------------------------------

void CFrameCommands::CancelPendingChartTool() {
  // Without an active chart frame there is no tool to cancel. The cast below also passes over an
  // active view of another class.
  if (!m_host.GetActiveChartFrame()) return;
  if (auto* view = dynamic_cast<CZARNView*>(m_frame->GetActiveView())) view->CancelTool();
}

std::string CFrameCommands::Folder(int kind) const {
  // The folder the lists read and write, else the kind's data folder.
  std::string folder = kind == 0   ? CWaypointList::GetFolder()
                       : kind == 1 ? CRouteList::GetFolder()
                                   : CBoundaryList::GetFolder();
  if (!folder.empty()) {
    // The test above guarantees a last character to look at. A folder "charts" comes back as
    // "charts/", while one already ending in either kind of slash is left alone, so callers can
    // append a file name directly.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
  }
  GetDataFolder(folder, DatabaseKindDef(kind).dataFolder);
  return folder;
}

// The member is the address of a plan pointer kept elsewhere. That pointer is set to null for
// everyone who reads it; the plan it pointed to is not deleted here.
void CFrameCommands::ClearPassagePlan() {
  if (m_passagePlan) *m_passagePlan = nullptr;
}

// IDYES (saved), IDNO (go on unsaved) or IDCANCEL (stop: the user chose
// Cancel, or the save failed and the changes stay open).
int CFrameCommands::AskSave(int kind) {
  Kind& k = K(kind);
  // An unchanged list answers IDNO without a question, so callers that stop only on IDCANCEL go
  // straight on.
  if (!k.modified()) return IDNO;
  const int answer = AskSaveChanges(SaveQuestionSubject(kind, k.name()), m_frame);
  if (answer != IDYES) return answer;
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  // Only 1 means the save succeeded. A failure is turned into IDCANCEL so that the caller does not
  // go on to empty or replace a list whose changes never reached its file.
  if (rc != 1) {
    ReportDatabaseWriteError(rc, k.name(), m_frame);
    return IDCANCEL;
  }
  return IDYES;
}

// Lets go of the open list without asking anything, so callers that must protect unsaved changes
// call AskSave first. The vessel gives up its active waypoint or route before the list is emptied,
// so that it no longer refers to an object of that list. An empty newName leaves no database open.
void CFrameCommands::Release(int kind, const std::string& newName) {
  CVessel* vessel = &m_model.Vessel();
  if (kind == 0) {
    CWaypointList* wpts = m_model.GetWaypointList();
    if (wpts->GetActiveWaypoint()) {
      // The port readers and the active-waypoint thread share this lock, so the vessel and the
      // list change together as far as they can see.
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveWaypoint(nullptr);
      wpts->SetActiveWaypoint(-1);
    }
  } else if (kind == 1) {
    if (vessel->GetActiveRoute()) {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveRoute(nullptr);
      vessel->SetActiveWaypoint(nullptr);
    }
    ClearPassagePlan();
  }
  K(kind).clear();
  // Set after the clear, so the emptied list counts as unchanged whatever clearing did to the
  // flag, and a later AskSave stays silent.
  K(kind).setModified(false);
  K(kind).setName(newName);
  *K(kind).frameName = newName;
}

// An empty list name means that no database is open. In that case the user opens an existing one
// or names a new one; false means that the user gave up or that opening or naming failed, and the
// caller should add no object.
bool CFrameCommands::EnsureDatabaseOpen(int kind) {
  Kind& k = K(kind);
  if (!k.name().empty()) return true;
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  std::vector<std::string> names;
  ListFolderFiles(Folder(kind).c_str(), d.extension, names);
  // Starting from IDNO sends an empty folder straight to the new database name, since there would
  // be nothing to choose between.
  int choice = IDNO;
  if (!names.empty())
    choice = ShowConfirmDatabaseOpenCreateDlg(Format("No %s database open", d.caption), m_frame);
  if (choice == IDYES) {
    std::vector<unsigned> chosen;
    // The dialog gives back indexes into names. OK with no row chosen counts as giving up, which
    // also keeps chosen[0] below valid.
    if (ShowListSelectDlg(Format("Select %s Database To Open", d.caption), names, chosen, 1,
                          m_frame) != IDOK ||
        chosen.empty())
      return false;
    const std::string name = names[chosen[0]];
    int rc;
    {
      WaitCursor wait;
      if (kind == 1) ClearPassagePlan();
      rc = k.loadReplacing(name, std::string());
    }
    if (rc != 1) {
      ReportDatabaseReadError(rc, kind, name, DatabaseFilePath(Folder(kind), name, d.extension),
                              m_frame);
      return false;
    }
    *k.frameName = name;
    UpdateDatabaseMenu(kind, true);
    return true;
  }
  // Anything but yes or no, such as Cancel, stops here.
  if (choice != IDNO) return false;
  std::string name;
  const int rc = AskNewDatabaseName(kind, name);
  if (rc == 0) return false;
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return false;
  }
  // NewDatabase goes through Release at this point; here no database was open, so only the two
  // names are set. The list needs its name before the write, because save(nullptr) writes to the
  // file of that name.
  k.setName(name);
  *k.frameName = name;
  WriteNewDatabase(kind);
  UpdateDatabaseMenu(kind, true);
  return true;
}

// Expects the list to carry its new name already. The modified flag is cleared only when the write
// succeeded.
void CFrameCommands::WriteNewDatabase(int kind) {
  // A database made is a file at once, empty as it is: the next start
  // opens it by its name, whether or not anything was added and saved.
  int rc;
  {
    WaitCursor wait;
    rc = K(kind).save(nullptr);
  }
  if (rc == 1)
    K(kind).setModified(false);
  else
    ReportDatabaseWriteError(rc, K(kind).name(), m_frame);
}

// --- database commands -------------------------------------------------------

std::string CFrameCommands::MakeDatabaseName(int kind) const {
  std::string name;
  if (kind == 0)
    m_model.GetWaypointList()->MakeUniqueDatabaseName(name);
  else if (kind == 1)
    m_model.GetRouteList()->MakeNewDatabaseName(name);
  else
    m_model.GetBoundaryList()->MakeUniqueDatabaseName(name);
  return name;
}

// Returns 1 when name can be used, 0 when the user cancelled, and -13 when the old file could not
// be removed. Callers show a message only for the last, through ReportFileError.
int CFrameCommands::AskNewDatabaseName(int kind, std::string& name) {
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string title = Format("New %s Database", d.caption);
  const std::string folder = Folder(kind);
  for (;;) {
    // The proposal is made afresh on each pass, so answering No to the overwrite question discards
    // what was typed and offers a generated name again.
    name = MakeDatabaseName(kind);
    if (!ShowDatabaseNameEntryDlg(title, name, 255, m_frame)) return 0;
    const std::string path = DatabaseFilePath(folder, name, d.extension);
    if (!FileExists(path)) return 1;
    const int answer = AppYesNoCancelBox(NewDatabaseOverwriteText(kind, name, K(kind).name()),
                                         m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return 0;
    // The old file goes now, before the new one is written, unlike in SaveDatabaseAs, where the
    // save replaces it. std::remove gives 0 on success.
    return std::remove(path.c_str()) == 0 ? 1 : -13;
  }
}

void CFrameCommands::NewDatabase(int kind) {
  CancelPendingChartTool();
  // Asked before the name, because Release below throws the open list's contents away. IDNO goes
  // on and loses the changes by choice.
  if (AskSave(kind) == IDCANCEL) return;
  std::string name;
  const int rc = AskNewDatabaseName(kind, name);
  if (rc == 0) return;
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return;
  }
  // Must come before the write: it empties the list and gives it the new name, so the save
  // produces an empty file under that name rather than a copy of the old objects.
  Release(kind, name);
  WriteNewDatabase(kind);
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::OpenDatabase(int kind) {
  CancelPendingChartTool();
  if (AskSave(kind) == IDCANCEL) return;
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  std::vector<std::string> names;
  ListFolderFiles(Folder(kind).c_str(), d.extension, names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg(Format("Select %s Database To Open", d.caption), names, chosen, 1,
                        m_frame) != IDOK ||
      chosen.empty())
    return;
  const std::string name = names[chosen[0]];
  // Choosing the open database again ends here, so the list in memory is not replaced by its own
  // file.
  if (name == k.name()) {
    AppMessageBox(Format("Database: \"%s\" is already open.", name.c_str()), m_frame,
                  MB_ICONEXCLAMATION);
    return;
  }
  if (kind == 1) ClearPassagePlan();
  int rc;
  // Load: a fresh list replaces the open one on success only.
  {
    WaitCursor wait;
    CVessel* vessel = &m_model.Vessel();
    // A unique_lock, because it has to be let go before the load and taken again if the load
    // fails. The block ends before any message box, so the lock is not held while the user reads
    // one.
    std::unique_lock<std::mutex> lock(m_model.Lock());
    // Both are remembered before they are cleared, since the load may fail after the vessel has
    // let go of them.
    const CWaypoint* oldActive = vessel->GetActiveWaypoint();
    const CRouteRunState oldRoute = vessel->ActiveRouteRunState();
    if (kind == 0 && m_model.GetWaypointList()->GetActiveWaypoint())
      vessel->SetActiveWaypoint(nullptr);
    if (kind == 1 && oldRoute) {
      vessel->SetActiveRoute(nullptr);
      vessel->SetActiveWaypoint(nullptr);
    }
    lock.unlock();
    rc = k.loadReplacing(name, std::string());
    // The old list is still the open one after a failure, so the vessel gets back what it held
    // before.
    if (rc != 1) {
      lock.lock();
      vessel->SetActiveWaypoint(oldActive);
      vessel->SetActiveRoute(oldRoute);
    }
  }
  if (kind == 1) ClearPassagePlan();
  if (rc == 1) {
    *k.frameName = name;
  } else {
    ReportDatabaseReadError(rc, kind, name, DatabaseFilePath(Folder(kind), name, d.extension),
                            m_frame);
    return;
  }
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::CloseDatabase(int kind) {
  CancelPendingChartTool();
  if (AskSave(kind) == IDCANCEL) return;
  // The empty name is what EnsureDatabaseOpen later takes as no database open.
  Release(kind, std::string());
  UpdateDatabaseMenu(kind, false);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::SaveDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  if (!k.modified()) return;
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  if (rc != 1) ReportDatabaseWriteError(rc, k.name(), m_frame);
}

void CFrameCommands::SaveDatabaseAs(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string title = Format("Save %s Database As", d.caption);
  const std::string folder = Folder(kind);
  std::string name;
  for (;;) {
    // Each pass starts from the open database's name. Keeping that name finds its own file, so
    // saving over itself is asked about too.
    name = k.name();
    if (!ShowDatabaseNameEntryDlg(title, name, 255, m_frame)) return;
    if (!FileExists(DatabaseFilePath(folder, name, d.extension))) break;
    const int answer = AppYesNoCancelBox(
        Format("A database with the name - \"%s\" already exists.\nAre you sure you want to "
               "overwrite the existing database?",
               name.c_str()),
        m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return;
    // The existing file is replaced by the save itself (a temporary file
    // renamed over it), so a failed write leaves it whole.
    break;
  }
  // The list saves under its own name, so the new name has to be set before the save and the old
  // one put back if it fails. The frame's copy changes only after success; until then it still
  // shows the previous name.
  const std::string previous = k.name();
  k.setName(name);
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  if (rc != 1) {
    k.setName(previous);
    ReportDatabaseWriteError(rc, name, m_frame);
    return;
  }
  *k.frameName = name;
  UpdateDatabaseMenu(kind, true);
}

void CFrameCommands::DeleteDatabases(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string folder = Folder(kind);
  std::vector<std::string> names;
  ListFolderFiles(folder.c_str(), d.extension, names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg(Format("Select %s Database(s) To Delete", d.caption), names, chosen, 0,
                        m_frame) != IDOK ||
      chosen.empty())
    return;
  std::vector<std::string> selected;
  bool hasOpen = false;
  // Turns row indexes into names and notes whether the open database is among them. With rows A, B
  // and C, A open and rows 0 and 2 chosen, selected becomes A and C and hasOpen is true. With no
  // database open, hasOpen stays false.
  for (unsigned i : chosen) {
    selected.push_back(names[i]);
    hasOpen = hasOpen || (!k.name().empty() && names[i] == k.name());
  }
  if (AppYesNoBox(DeleteDatabasesText(kind, selected, k.name()), m_frame, MB_ICONQUESTION) != IDYES)
    return;
  std::vector<std::string> failed;
  {
    WaitCursor wait;
    DeleteDatabaseFiles(folder, selected, d.extension, &failed);
  }
  // AskSave is not called on this path: unsaved changes go with the database, and the confirmation
  // text was given the open name beforehand.
  if (hasOpen) {
    Release(kind, std::string());
    UpdateDatabaseMenu(kind, false);
    m_host.RedrawAllChartViews();
  }
  if (!failed.empty()) ErrorMessageBox(DeleteDatabasesErrorText(failed), m_frame, 0x300010);
}

void CFrameCommands::ViewDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  // Without a port hook the lists are shown with a null port.
  CComPort* port = m_gpsPort ? m_gpsPort() : nullptr;
  if (kind == 0) {
    ShowWptListDlg(m_model.GetWaypointList(), m_model.GetRouteList(), &m_model.Vessel(),
                   &m_model.Gps(), port, k.sortMode, Printer());
    if (k.modified()) m_host.RedrawAllChartViews();
  } else if (kind == 1) {
    // The dialog takes the address of a plan pointer, so a local one stands in when the frame
    // shares none.
    CPassagePlan* scratch = nullptr;
    ShowRteListDlg(m_model.GetRouteList(), m_passagePlan ? m_passagePlan : &scratch,
                   m_model.GetWaypointList(), &m_model.Vessel(), &m_model.TidalDiamonds(),
                   &m_model.Gps(), port, k.sortMode, Printer());
    if (k.modified()) {
      EnableRouteSaveItem(true);
      m_host.RedrawAllChartViews();
    }
  } else {
    // Remembered so that the save item is enabled only when the dialog turned an unchanged list
    // into a changed one.
    const bool wasModified = k.modified();
    ShowBoundaryListDlg(m_model.GetBoundaryList(), k.sortMode);
    if (!wasModified && k.modified()) EnableBoundarySaveItem(true);
    if (k.modified()) m_host.RedrawAllChartViews();
  }
}

void CFrameCommands::ExportDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  // Waypoints get a prefix: a database "Harbour" is proposed as "Exported Harbour", while routes
  // and boundaries keep their plain name.
  const std::string proposed = kind == 0 ? "Exported " + k.name() : k.name();
  std::string path;
  if (!GetExportPath("Select Path For Export", path, proposed.c_str(), m_frame, d.directoryKind))
    return;
  int rc;
  {
    WaitCursor wait;
    // A path sends the save to that file; save(nullptr) elsewhere writes the database's own. The
    // list's name and the frame's copy stay as they are.
    rc = k.save(path.c_str());
  }
  if (rc == -1)
    MemoryErrorMessage(-1, m_frame);
  else if (rc != 1)
    ReportDatabaseWriteError(rc, path, m_frame);
}

void CFrameCommands::ImportDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  // Import replaces the open database: its changes are offered for saving.
  if (AskSave(kind) == IDCANCEL) return;
  std::string path;
  if (!GetImportPath(Format("Select %s Database To Import", d.caption), path, "txt", m_frame,
                     d.directoryKind))
    return;
  const std::string folder = Folder(kind);
  std::string name = ImportDatabaseName(path);
  // Tested again on each pass, so an alternative name typed below is checked as well. Yes only
  // leaves the loop; the existing file is not touched until the save that follows the load.
  while (FileExists(DatabaseFilePath(folder, name, d.extension))) {
    const int answer = AppYesNoCancelBox(
        Format("A %s database with the name - \"%s\" already exists.\nDo you want to replace the "
               "existing %s database?",
               d.word, name.c_str(), d.word),
        m_frame, MB_ICONQUESTION);
    if (answer == IDYES) break;
    if (answer != IDNO) return;
    name = MakeDatabaseName(kind);
    if (!ShowDatabaseNameEntryDlg(Format("Enter an alternative %s database name", d.word), name,
                                  255, m_frame))
      return;
  }
  int rc;
  {
    WaitCursor wait;
    CVessel* vessel = &m_model.Vessel();
    if (kind == 0 && m_model.GetWaypointList()->GetActiveWaypoint()) {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveWaypoint(nullptr);
      m_model.GetWaypointList()->SetActiveWaypoint(-1);
    }
    if (kind == 1) {
      CRouteList* rtes = m_model.GetRouteList();
      // A route number of 0 or less gives an empty run state, which tests false and skips the
      // block. The state is kept in a local, so it can still be deactivated after the vessel has
      // dropped the route.
      if (const CRouteRunState active = rtes->GetActiveRoute() > 0
                                            ? rtes->RunStateOf(rtes->GetActiveRoute())
                                            : CRouteRunState()) {
        std::lock_guard<std::mutex> lock(m_model.Lock());
        vessel->SetActiveWaypoint(nullptr);
        vessel->SetActiveRoute(nullptr);
        active.Deactivate();
        rtes->SetActiveRoute(-1);
      }
      ClearPassagePlan();
    }
    // The path says where to read and the name what the list is called afterwards; OpenDatabase
    // passes an empty path and so reads the named database itself.
    rc = k.loadReplacing(name, path);
    // The save runs only after a good load, so rc holds the result of whichever step failed first.
    if (rc == 1) rc = k.save(nullptr);
  }
  if (rc != 1 && !LastImportRefusal().empty()) {
    // The record that was refused is named with its line; nothing was
    // imported.
    AppMessageBox(Format("\"%s\" cannot be imported: nothing was taken from it.\n%s", path.c_str(),
                         LastImportRefusal().c_str()),
                  m_frame, MB_ICONEXCLAMATION);
    return;
  }
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return;
  }
  *k.frameName = name;
  k.setModified(false);
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}
