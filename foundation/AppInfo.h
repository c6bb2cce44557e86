#pragma once
// Facts about the running program (title, version text, product, company and
// copyright of its version record) and the folders in which the system keeps
// its data. Folder texts end in '/'; paths given may use '\' as well.
//
//   ProgramData folder       ZARN_PROGRAMDATA, else $XDG_DATA_HOME/zarn/
//                            (~/.local/share/zarn/)
//   application data folder  <ProgramData><application's registry key>/
//   global data folder       <ProgramData>Global/
//   tides data folder        <ProgramData>Tides/
//   wrecks data folder       <ProgramData>Wrecks/
//   WorkArea folder          profile "Paths"/"WorkArea", default <application data>WorkArea/
//
// Drives are mount points: removable and CD-ROM media are the mounted file
// systems under /media, /run/media and /mnt plus the installed data folder;
// the fixed drive ("drive C") is the user's home folder.
#include <cstdint>
#include <string>
#include <vector>

// Loads the version information of a deliverable ("Mapolin", ...) or, for
// null, of the running program. Loaded once per module and kept.
void LoadVersionInfo(const char* module = nullptr);
// The values of the last load (the program's, loaded on first use).
std::string GetAppTitle();        // file name without extension
std::string GetAppFolder();       // folder of the program file, ending in '/'
std::string GetAppVersionText();  // "1.10.0.0", " (BETA)" appended for pre-release
std::string GetAppProductName();
std::string GetAppCompanyName();
std::string GetAppLegalCopyright();

// The path most recently chosen in an open or save dialog for the extension
// (null or "" for any), empty when there is none.
std::string GetLastOpenSaveFile(const char* extension);
// Records a path chosen in an open or save dialog (the file dialogs call it).
void SetLastOpenSaveFile(const std::string& path);

std::string GetProgramDataFolder();
// <ProgramData><subFolder>, created when missing.
std::string GetProgramDataSubfolder(const char* subFolder);
std::string GetGlobalDataFolder();
std::string GetTidesDataFolder();
// <ProgramData>Wrecks/, created when missing.
std::string GetWrecksDataFolder();
// <ProgramData><application's registry key>/, created when missing.
std::string GetAppDataFolder();

// Creates every folder along the path; 1 when it exists as a folder afterwards.
int CreateFolderPath(const char* path);
inline int CreateFolderPath(const std::string& path) { return CreateFolderPath(path.c_str()); }

// Drive types of the type mask (bit 1 << type).
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_CDROM = 5;
// Fills drives with the roots (ending in '/') of the drives whose type is in
// the mask: removable and CD-ROM (mask 0x24) are the removable media, fixed
// (0x8) the home folder. Returns their number.
int GetDrivesOfType(std::vector<std::string>& drives, unsigned mask);
// 1 when the drive root is an accessible folder.
int DriveExists(const std::string& root);
// The home folder, the stand-in for drive C, ending in '/'.
std::string GetSystemDriveRoot();

// A text a folder setting may hold: at most kLongestFolderPath bytes (the
// system's longest path), no control character (a NUL would end it early, a
// line break split a settings file's line).
constexpr size_t kLongestFolderPath = 4095;
bool IsFolderPathText(const std::string& path);
// Writes message to the event log as a warning the first time the setting
// (key) is found holding that stored text in this run, however often it is
// read.
void ReportStoredTextOnce(const std::string& key, const std::string& text,
                          const std::string& message);
// Profile "Paths"/<name>, default <application data folder><name>/, created;
// a stored text that is no folder path gives the default, and the event log
// names it once.
std::string GetPathsFolder(const char* name);
std::string GetWorkAreaFolder();
// Another text than IsFolderPathText takes is not saved (the event log says so).
void WritePathsFolder(const char* path, const char* name);

// Deletes the folder part of the path (up to its last separator) with all its
// content; 1 on success. Refuses (0) the file system root, the home folder
// and anything that is not a real folder; never follows symbolic links (a
// link inside the tree is removed, not what it points at).
uint8_t RemoveDirectoryTree(const char* path);
inline uint8_t RemoveDirectoryTree(const std::string& path) {
  return RemoveDirectoryTree(path.c_str());
}

// Copies every non-empty plain file of <sourceRoot><subFolder> into
// <destinationRoot><subFolder> (created), overwriting.
void CopyFolderFiles(const char* sourceRoot, const char* destinationRoot, const char* subFolder);
// Looks for the folder on the removable media, then under the download folder
// in the home folder, and copies its files into the ProgramData folder.
// 1 when something was copied. error (when given) receives what went wrong,
// "" when nothing did: "The folder <path> cannot be read: <reason>." for a
// folder found that cannot be listed (or a file of its name), or the first
// file that could not be copied.
uint8_t CopyDataFolderFromMedia(const char* folderName, const char* downloadFolder,
                                std::string* error = nullptr);

// Why the path cannot be read as a file, or listed as a folder ("" when it
// can): the system's reason ("Permission denied", "Is a directory", ...), or
// that it is another kind of thing ("Is a named pipe"). A named pipe is never
// opened.
std::string GetFileReadProblem(const std::string& path);
std::string GetFolderReadProblem(const std::string& path);
