// The main frame's log commands: the voyage log viewed, made, opened, closed,
// deleted and exported.
#include "app/ui/FrameCommands.h"

#include <cstdio>

#include "app/DatabaseCommands.h"
#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/FrameCommandParts.h"
#include "app/ui/dialogs/DatabaseNameEntryDlg.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "dialogs/ui/LogListDlg.h"
#include "foundation/AppServices.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

using framecommands::FileExists;
using framecommands::WaitCursor;

namespace {
// An empty file at the path (one there already is kept as it is): 1, or
// -11 when it cannot be made.
int CreateEmptyFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return -11;
  return std::fclose(file) == 0 ? 1 : -13;
}
}  // namespace

// --- log commands ------------------------------------------------------------

namespace {

std::string LogsFolder() {
  std::string folder;
  GetDataFolder(folder, DATA_FOLDER_LOGS);
  return folder;
}

}  // namespace

void CFrameCommands::ViewLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  track->DivertToTempFile(true);
  if (ShowLogListDlg(track, &m_model.Vessel(), Printer()) == 1) m_host.RedrawAllChartViews();
  track->DivertToTempFile(false);
}

void CFrameCommands::NewLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const bool recordTrack = track->GetRecordTrack();
  const std::string folder = LogsFolder();
  std::string name;
  for (;;) {
    MakeDefaultLogName(&name);
    if (!ShowDatabaseNameEntryDlg("New Log", name, 16, m_frame)) return;
    const std::string path = DatabaseFilePath(folder, name, "LOG");
    if (!FileExists(path)) break;
    const std::string text =
        name == track->GetName()
            ? Format(
                  "\"%s\" is the active log.\n Are you sure you want to overwrite the active log?",
                  name.c_str())
            : Format(
                  "A log with the name - \"%s\" already exists.\nAre you sure you want to "
                  "overwrite the existing log?",
                  name.c_str());
    const int answer = AppYesNoCancelBox(text, m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return;
    track->SetRecordTrack(false);
    if (std::remove(path.c_str()) != 0) {
      ReportFileError(-13, name, m_frame);
      track->SetRecordTrack(recordTrack);
      return;
    }
    break;
  }
  track->Reset();
  // The new log is a file at once, so the next start finds it.
  if (const int rc = CreateEmptyFile(DatabaseFilePath(folder, name, "LOG")); rc != 1)
    ReportFileError(rc, name, m_frame);
  track->Open(name.c_str());
  m_model.m_strLogDB = name;
  track->SetRawLogging(g_ProgramOptions.bLogRawData != 0);
  UpdateLogMenu(true);
  track->SetRecordTrack(recordTrack);
}

void CFrameCommands::OpenLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  std::vector<std::string> names;
  ListFolderFiles(LogsFolder().c_str(), "LOG", names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg("Select Log To Open", names, chosen, 1, m_frame) != IDOK || chosen.empty())
    return;
  const std::string name = names[chosen[0]];
  if (name == track->GetName()) {
    AppMessageBox(Format("Log - \"%s\" is already open.", name.c_str()), m_frame,
                  MB_ICONEXCLAMATION);
    return;
  }
  track->Reset();
  track->SetRawLogging(g_ProgramOptions.bLogRawData != 0);
  const int rc = track->Open(name.c_str());
  if (rc == 1) {
    m_model.m_strLogDB = name;
    ShowLogListDlg(track, &m_model.Vessel(), Printer());
    UpdateLogMenu(true);
    m_host.RedrawAllChartViews();
  } else {
    track->Reset();
    track->Open("");
    m_model.m_strLogDB.clear();
    UpdateLogMenu(false);
    m_host.RedrawAllChartViews();
    const std::string refusal = LogRefusalText(name, track->GetReadFindings());
    if (!refusal.empty())
      ErrorMessageBox(refusal, m_frame, MB_ICONHAND);
    else
      ReportFileError(rc, name, m_frame);
  }
}

void CFrameCommands::CloseLog() {
  CVesselTrack* track = m_model.GetVesselTrack();
  track->Reset();
  track->Open("");
  m_model.m_strLogDB.clear();
  UpdateLogMenu(false);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::DeleteLogs() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const std::string folder = LogsFolder();
  std::vector<std::string> names;
  ListFolderFiles(folder.c_str(), "LOG", names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg("Select Log File(s) To Delete", names, chosen, 0, m_frame) != IDOK ||
      chosen.empty())
    return;
  std::vector<std::string> selected;
  const std::string open = track->GetName();
  bool hasOpen = false;
  for (unsigned i : chosen) {
    selected.push_back(names[i]);
    hasOpen = hasOpen || (!open.empty() && names[i] == open);
  }
  if (AppYesNoBox(DeleteLogsText(selected, open), m_frame, MB_ICONQUESTION) != IDYES) return;
  std::vector<std::string> failed;
  {
    WaitCursor wait;
    DeleteDatabaseFiles(folder, selected, "LOG", &failed);
  }
  if (hasOpen) CloseLog();
  if (!failed.empty()) ErrorMessageBox(DeleteLogsErrorText(selected), m_frame, 0x300010);
}

void CFrameCommands::ExportLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const std::string name = track->GetName();
  std::string path;
  if (!GetExportPath("Export To...", path, name.c_str(), m_frame, 5)) return;
  int rc;
  {
    WaitCursor wait;
    rc = track->Export(path.c_str());
  }
  if (rc == -1)
    MemoryErrorMessage(-1, m_frame);
  else if (rc != 1 && !LogRefusalText(name, track->GetReadFindings()).empty())
    ErrorMessageBox(LogRefusalText(name, track->GetReadFindings()), m_frame, MB_ICONHAND);
  else if (rc != 1)
    ReportFileError(rc, name, m_frame);
}
