/*
 * Copies the shipped demo files to the user's side, leaving alone what is already there. Both
 * entry points find their source without regard to case, read it whole into memory and save it
 * atomically. A failed read and a failed write are logged alike and end in the same error code.
 */
#include "app/demo/DemoData.h"

#include <filesystem>

#include "foundation/AppServices.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace {

// Copies every file of <installed data>demo/<sub> with the extension into the
// data folder of the kind; files already there are kept. The number copied,
// or DEMO_DATA_WRITE_ERROR.
int CopyDemoFiles(const char* sub, const char* extension, int kind,
                  std::vector<std::string>* copied) {
  const std::string demo = folders::InstalledDataFolder() + "demo/";
  const std::string source = text::FindFileNoCase(demo, sub);
  if (source.empty()) return 0;
  std::vector<std::string> titles;
  if (ListFolderFiles(source.c_str(), extension, titles) == 0) return 0;
  std::string folder;
  if (GetDataFolder(folder, kind) != 1) return DEMO_DATA_WRITE_ERROR;
  int count = 0;
  for (const std::string& title : titles) {
    const std::string name = title + "." + extension;
    // The file as it is spelt in the source folder (any case of extension).
    const std::string from = text::FindFileNoCase(folders::WithSlash(source), name);
    const std::string to = folder + name;
    if (from.empty()) continue;
    std::error_code ec;
    // The second test catches a name that differs only in case: an existing "NARRAGANSETT BAY.WPT"
    // keeps "Narragansett Bay.WPT" from being copied beside it.
    if (fs::exists(to, ec) || !text::FindFileNoCase(folder, name).empty()) continue;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(from, &bytes) || !SaveFileAtomic(to, bytes, &error)) {
      ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0, "Demo database " + name + " not copied: " + error);
      // Files copied before the failure stay in place and in *copied; a later call finds them
      // present and skips them.
      return DEMO_DATA_WRITE_ERROR;
    }
    if (copied) copied->push_back(to);
    ++count;
  }
  return count;
}

}  // namespace

int InstallDemoDatabases(std::vector<std::string>* copied) {
  const int waypoints = CopyDemoFiles("Waypoints", "WPT", DATA_FOLDER_WAYPOINTS, copied);
  // Counts are never negative, so a value below zero is the error code and must not enter the sum.
  // A waypoint failure also leaves the routes untried.
  if (waypoints < 0) return waypoints;
  const int routes = CopyDemoFiles("Routes", "RTE", DATA_FOLDER_ROUTES, copied);
  if (routes < 0) return routes;
  return waypoints + routes;
}

int InstallDemoWindowLayout(const std::string& layoutPath) {
  const std::string from =
      text::FindFileNoCase(folders::InstalledDataFolder() + "demo/", "ZARN.CFG");
  std::error_code ec;
  if (from.empty() || layoutPath.empty() || fs::exists(layoutPath, ec)) return 0;
  const fs::path folder = fs::path(layoutPath).parent_path();
  // The result in ec is not looked at: if the folder could not be made, the save below is what
  // reports it.
  if (!folder.empty()) fs::create_directories(folder, ec);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(from, &bytes) || !SaveFileAtomic(layoutPath, bytes, &error)) {
    ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0, "Demo window layout not copied: " + error);
    return DEMO_DATA_WRITE_ERROR;
  }
  return 1;
}
