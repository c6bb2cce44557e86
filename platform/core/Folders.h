#pragma once
// Where the program's files live on Linux. Every folder text ends in '/'.
//
//   program folder   the user's files "beside the program" (INI file, window
//                    layout, printer settings): ZARN_PROGRAM_DIR, else
//                    $XDG_CONFIG_HOME/zarn/; never the executable's folder,
//                    which every user of the machine may share
//   ProgramData root ZARN_PROGRAMDATA, else $XDG_DATA_HOME/zarn/ (XDG_DATA_HOME
//                    default ~/.local/share)
//   config folder    $XDG_CONFIG_HOME/zarn/ (XDG_CONFIG_HOME default ~/.config)
//   installed data   ZARN_DATA_DIR, else ../share/zarn/ beside a program in a bin/
//                    folder, else <prefix>/share/zarn/ when it exists, else
//                    the data/ folder of the source tree the program was built from
//   home ("drive C") $HOME
#include <string>
#include <vector>

namespace folders {

std::string ExecutablePath();    // full path of the running program
std::string ExecutableTitle();   // its file name without extension
std::string ExecutableFolder();  // the running program's folder ("" when unknown)
std::string ProgramFolder();
// Moves each named file found in the executable's folder into the program
// folder, when the program folder has no file of that name: the files an
// older version kept beside the program become the user's own once. Returns
// the number of files moved.
int TakeOverFilesBesideProgram(const std::vector<std::string>& names);
std::string ProgramDataRoot();
std::string ConfigFolder();
std::string InstalledDataFolder();
std::string HomeFolder();

// Mounted file systems that stand in for removable and CD-ROM drives: the
// mount points under /media, /run/media and /mnt (from /proc/self/mounts),
// in name order. Each ends in '/'. The installed data folder is never one
// of them. ZARN_MEDIA_ROOTS (folders separated by ':') replaces the three
// roots: every folder directly in one of them is then a medium, root by
// root, each root's in name order (tests and machines that mount elsewhere).
std::vector<std::string> RemovableMedia();
// The media part of RemovableMedia from the text of a mounts table (the
// format of /proc/self/mounts): mount points under the media roots, sorted.
std::vector<std::string> RemovableMediaFromMounts(const std::string& mountsText);
// Undoes the octal escapes (\040 for a space ...) of a /proc/self/mounts field.
std::string UnescapeMountField(const std::string& s);

// A folder of this process's own in the temporary folder ($TMPDIR, else
// /tmp), made on the first call for each tag with an unguessable name
// ("zarn-<tag>-<pid>-XXXXXX") and removed with everything in it when the program
// ends normally. The same tag gives the same folder for the process's life;
// "" when it cannot be made.
std::string ProcessTempFolder(const std::string& tag);
// Removes those folders now, for an end that does not run the program's
// normal exit (a close cut short); a later ProcessTempFolder makes a new one.
void RemoveProcessTempFolders();
// Removes the folders of that kind that processes which no longer run left
// behind (killed, crashed); those of a running process stay. Returns how
// many went.
int RemoveDeadProcessTempFolders();

// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolderTree(const std::string& path);
// Appends '/' when missing; turns '\' into '/'.
std::string WithSlash(const std::string& path);

}  // namespace folders
