/*
 * Gathers facts about the running program and manages the folders its data lives in. The version
 * values sit in one mutex-guarded state that the getters fill on first use and LoadVersionInfo can
 * switch to another module. The folder functions build on each other: the ProgramData root, a
 * created subfolder of it, the application folder named by the registry key, and the "Paths"
 * settings that default to a place inside that. Tree removal works through open folder
 * descriptors, and copying goes through temporary files that are renamed into place. The
 * read-problem functions supply the reasons that the media copy reports.
 */
#include "foundation/AppInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/Folders.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/core/VersionRecord.h"

namespace {

constexpr const char* kAppInfoDefaultCompany = "Halvek Technology Limited";

// ---------------------------------------------------------------------------
// Application information.

struct AppInfoState {
  std::mutex lock;
  // Set by the first load even if that load found no program path, so the getters do not try
  // again; only LoadVersionInfo does.
  bool loadedOnce = false;
  std::string cachedModule;  // "" = the program
  std::string title;
  std::string folder;
  std::string versionText;
  std::string productName;
  std::string companyName;
  std::string legalCopyright;
};

// A function-local static is built on the first call, so the state is ready even for a caller that
// runs during static initialisation.
AppInfoState& Info() {
  static AppInfoState s;
  return s;
}

// The caller must hold s.lock; taking it here again would lock a std::mutex twice in one thread. A
// module without a version record leaves productName empty, so it is looked up again at each
// LoadVersionInfo call.
void LoadLocked(AppInfoState& s, const char* module) {
  const std::string name = module ? module : "";
  // Clearing the title marks the cache as stale, because the early return below needs both title
  // and productName filled. Going from "" to "Mapolin" thus reads a new record, while a second
  // "Mapolin" returns at once if the first filled both.
  if (!s.loadedOnce || name != s.cachedModule) s.title.clear();
  s.cachedModule = name;
  s.loadedOnce = true;
  if (!s.title.empty() && !s.productName.empty()) return;

  const std::string exe = folders::ExecutablePath();
  if (exe.empty()) return;
  s.title = name.empty() ? folders::ExecutableTitle() : name;
  // Taken from the program file even when a module is named; only the title and the record's texts
  // follow the module.
  s.folder = GetPathFolder(exe) + "/";

  const VersionRecord* record = name.empty() ? ProgramVersionRecord() : FindVersionRecord(name);
  s.versionText.clear();
  s.productName.clear();
  s.companyName.clear();
  s.legalCopyright.clear();
  // Without a record the title and folder stay filled while the four record texts are empty.
  if (!record) return;
  s.versionText = Format("%d.%d.%d.%d", record->version[0], record->version[1], record->version[2],
                         record->version[3]);
  if (record->prerelease) s.versionText += " (BETA)";
  s.productName = record->product ? record->product : "";
  s.companyName = record->company ? record->company : "";
  s.legalCopyright = record->copyright ? record->copyright : "";
}

// Shared by all six getters: the pointer to member picks the field, and the result is copied
// before the guard releases the lock. After LoadVersionInfo("Mapolin") the getters answer for that
// module, not for the program.
std::string Value(std::string AppInfoState::*field) {
  AppInfoState& s = Info();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.loadedOnce) LoadLocked(s, nullptr);
  return s.*field;
}

// An empty name would reduce the subfolder text in GetAppDataFolder to "/", which puts application
// data straight into the ProgramData folder; the fallback prevents that.
std::string CompanyKeyWord() {
  std::string key = GetRegistryKey();
  return key.empty() ? std::string(kAppInfoDefaultCompany) : key;
}

}  // namespace

void LoadVersionInfo(const char* module) {
  AppInfoState& s = Info();
  std::lock_guard<std::mutex> g(s.lock);
  LoadLocked(s, module);
}

std::string GetAppTitle() { return Value(&AppInfoState::title); }
std::string GetAppFolder() { return Value(&AppInfoState::folder); }
std::string GetAppVersionText() { return Value(&AppInfoState::versionText); }
std::string GetAppProductName() { return Value(&AppInfoState::productName); }
std::string GetAppCompanyName() { return Value(&AppInfoState::companyName); }
std::string GetAppLegalCopyright() { return Value(&AppInfoState::legalCopyright); }

// ---------------------------------------------------------------------------
// The most recent file of the open and save dialogs: per extension (and for
// "*") a list of up to 26 paths in values "a".."z", "MRUList" naming them
// most recent first.

namespace {
constexpr const char* kMruRoot =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\";

// Moves the path to the front of one extension's list. With the list "cab", a path already held by
// "a" gives "acb" and its value is not rewritten; a new path takes the free letter "d" and gives
// "dcab".
void RecordMru(const std::string& extension, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, (kMruRoot + extension).c_str(), KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return;
  std::string list;
  // The buffer is zeroed and its last byte held back, so the text stays terminated even if the
  // stored value has no NUL.
  char buffer[260] = {0};
  DWORD size = sizeof(buffer) - 1;
  DWORD type = REG_NONE;
  if (RegQueryValueEx(key, "MRUList", &type, buffer, &size) == ERROR_SUCCESS && type == REG_SZ)
    list = std::string(buffer, strnlen(buffer, size));
  // The letter already holding the path, else a free one, else the oldest.
  char letter = 0;
  for (char c : list) {
    std::string value;
    // The match is byte for byte, so two spellings of one path occupy two letters.
    if (registry::ReadString(HKEY_CURRENT_USER, kMruRoot + extension, std::string(1, c), &value) &&
        value == path) {
      letter = c;
      break;
    }
  }
  if (!letter) {
    for (char c = 'a'; c <= 'z' && !letter; ++c)
      if (list.find(c) == std::string::npos) letter = c;
    // Reached when all 26 letters are taken. The last letter in the list is the least recently
    // used, and its path is overwritten.
    if (!letter) letter = list.empty() ? 'a' : list.back();
    const std::string name(1, letter);
    // The path is written before MRUList names its letter, so the list does not point at a value
    // that is yet to come. The + 1 counts the terminating NUL.
    RegSetValueEx(key, name.c_str(), REG_SZ, path.c_str(), static_cast<DWORD>(path.size() + 1));
  }
  std::string newList(1, letter);
  for (char c : list)
    if (c != letter) newList += c;
  RegSetValueEx(key, "MRUList", REG_SZ, newList.c_str(), static_cast<DWORD>(newList.size() + 1));
  RegCloseKey(key);
}
}  // namespace

std::string GetLastOpenSaveFile(const char* extension) {
  const std::string ext = extension && *extension ? extension : "*";
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (kMruRoot + ext).c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return std::string();
  std::string result;
  char buffer[260] = {0};
  DWORD size = sizeof(buffer) - 1;
  // An empty list leaves buffer[0] at 0, which must not be used as a value name. Only the first
  // letter matters here, being the most recent.
  if (RegQueryValueEx(key, "MRUList", nullptr, buffer, &size) == ERROR_SUCCESS && buffer[0]) {
    const std::string name(1, buffer[0]);
    std::string path;
    if (registry::ReadString(HKEY_CURRENT_USER, kMruRoot + ext, name, &path)) result = path;
  }
  RegCloseKey(key);
  return result;
}

// A path with an extension is recorded twice, so GetLastOpenSaveFile finds it both for that
// extension and for "*". One without an extension goes to "*" alone.
void SetLastOpenSaveFile(const std::string& path) {
  if (path.empty()) return;
  const std::string ext = GetPathExtension(path);
  if (!ext.empty()) RecordMru(ext, path);
  RecordMru("*", path);
}

// ---------------------------------------------------------------------------
// Folders.

std::string GetProgramDataFolder() { return folders::WithSlash(folders::ProgramDataRoot()); }

// The path is returned whether or not it could be created, so a caller learns of a failure only
// when it uses the folder. Null or "" gives the ProgramData folder itself.
std::string GetProgramDataSubfolder(const char* subFolder) {
  std::string folder = GetProgramDataFolder();
  if (subFolder && *subFolder)
    folder = AddTrailingBackslash(folder + text::NormalizeSeparators(subFolder));
  CreateFolderPath(folder);
  return folder;
}

std::string GetGlobalDataFolder() { return GetProgramDataSubfolder("Global/"); }

std::string GetTidesDataFolder() { return GetProgramDataSubfolder("Tides/"); }

std::string GetWrecksDataFolder() { return GetProgramDataSubfolder("Wrecks/"); }

// The temporary string lives until the end of the full expression, so the pointer from c_str()
// stays valid during the call.
std::string GetAppDataFolder() { return GetProgramDataSubfolder((CompanyKeyWord() + "/").c_str()); }

int CreateFolderPath(const char* path) {
  if (!path || !*path) return 0;
  const std::string p = text::NormalizeSeparators(path);
  if (p == "/") return 1;
  return folders::CreateFolderTree(p) ? 1 : 0;
}

int GetDrivesOfType(std::vector<std::string>& drives, unsigned mask) {
  drives.clear();
  if (mask & (1u << DRIVE_FIXED)) {
    const std::string home = GetSystemDriveRoot();
    if (DriveExists(home)) drives.push_back(home);
  }
  // Either bit selects the same list of media, and having both set does not list a medium twice.
  if (mask & ((1u << DRIVE_REMOVABLE) | (1u << DRIVE_CDROM))) {
    for (const std::string& medium : folders::RemovableMedia())
      if (DriveExists(medium)) drives.push_back(medium);
  }
  return static_cast<int>(drives.size());
}

// Opening the folder asks for more than its existence: one that may not be listed counts as
// missing.
int DriveExists(const std::string& root) {
  if (root.empty()) return 0;
  DIR* dir = ::opendir(text::NormalizeSeparators(root).c_str());
  if (!dir) return 0;
  ::closedir(dir);
  return 1;
}

std::string GetSystemDriveRoot() { return folders::WithSlash(folders::HomeFolder()); }

// An empty text passes; GetPathsFolder relies on this to treat an empty setting as a case of its
// own.
bool IsFolderPathText(const std::string& path) {
  if (path.size() > kLongestFolderPath) return false;
  for (char c : path) {
    // Where plain char is signed, bytes from 0x80 up are negative and would fail the < 0x20 test,
    // rejecting UTF-8 names.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

void ReportStoredTextOnce(const std::string& key, const std::string& text,
                          const std::string& message) {
  static std::mutex notedLock;
  static std::set<std::string> noted;
  std::lock_guard<std::mutex> guard(notedLock);
  // insert reports true only for a new pair of key and text, so a setting is reported again once
  // it holds a different bad text.
  if (noted.insert(key + '=' + text).second) ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0, message);
}

// A valid stored text is used as it stands, a bad one is replaced by the default for this call
// without touching the profile, and an empty one leads to a folder in the home folder.
std::string GetPathsFolder(const char* name) {
  const std::string n = name ? name : "";
  // Building the default also creates the application data folder, even when the setting points
  // elsewhere.
  const std::string def = GetAppDataFolder() + n + "/";
  std::string folder = GetProfileString("Paths", n.c_str(), def.c_str());
  if (!IsFolderPathText(folder)) {
    ReportStoredTextOnce("Paths\\" + n, folder,
                         Format("The setting \"%s\" of \"Paths\" holds no folder path (%zu bytes); "
                                "%s is used.",
                                n.c_str(), folder.size(), def.c_str()));
    folder = def;
  }
  if (!folder.empty()) {
    CreateFolderPath(folder);
    return folder;
  }
  // An empty stored path: the folder of that name in the home folder.
  const std::string home = GetSystemDriveRoot();
  if (!DriveExists(home)) return std::string();
  folder = home + n + "/";
  // Saved only once the folder exists; after a failure the setting stays empty and the next call
  // tries again.
  if (CreateFolderPath(folder)) WritePathsFolder(folder.c_str(), n.c_str());
  return folder;
}

std::string GetWorkAreaFolder() { return GetPathsFolder("WorkArea"); }

// Applies the same test as GetPathsFolder does on reading, so a text saved here is not turned down
// there. A null path skips the test and is handed on.
void WritePathsFolder(const char* path, const char* name) {
  if (path && !IsFolderPathText(path)) {
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The setting \"%s\" of \"Paths\" cannot hold a control character or "
                          "more than %zu bytes; it is not saved.",
                          name ? name : "", kLongestFolderPath));
    return;
  }
  WriteProfileString("Paths", name, path);
}

// ---------------------------------------------------------------------------
// Removing a folder tree.

namespace {

// Empties the open folder dirFd (device dev) and returns true when every
// entry was removed. Links are removed, never followed; folders of another
// file system are not entered.
bool EmptyFolderAt(int dirFd, dev_t dev) {
  // fdopendir takes over dirFd and closedir then closes it, so the caller must not close it. Only
  // when fdopendir fails is it closed separately.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  while (ok) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    struct dirent* e = ::readdir(dir);
    if (!e) {
      if (errno != 0) ok = false;
      break;
    }
    const char* name = e->d_name;
    // Without this test ".." would be entered like a subfolder and the parent emptied too.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      // A different device number means that another file system is mounted here. Removal stops as
      // failed instead of clearing that volume.
      if (st.st_dev != dev) {
        ok = false;
        break;
      }
      // Opening relative to dirFd without following links makes the open fail if the name has
      // become a link since fstatat.
      int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        // A folder without read or search permission: grant it to the owner once.
        if (::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IRWXU, 0) == 0)
          sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
          ok = false;
          break;
        }
      }
      // Removing entries needs write permission on the folder holding them, so a mode of 0555
      // becomes 0755 first.
      if (!(st.st_mode & S_IWUSR)) ::fchmod(sub, (st.st_mode & 07777) | S_IRWXU);
      // The content goes first because AT_REMOVEDIR takes only an empty folder. A failure ends the
      // loop; what was removed before it stays removed.
      if (!EmptyFolderAt(sub, dev) || ::unlinkat(dirFd, name, AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(dirFd, name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return std::string();
  return buffer;
}

}  // namespace

// Only the text before the last separator counts: "/a/b/" and "/a/b/x.txt" both delete /a/b, but
// "/a/b" deletes /a. Pass a folder with its trailing separator.
uint8_t RemoveDirectoryTree(const char* path) {
  if (!path) return 0;
  const std::string p = text::NormalizeSeparators(path);
  const size_t slash = p.rfind('/');
  // A file in the root folder (or a bare name): nothing to delete.
  if (slash == std::string::npos || slash == 0) return 1;
  std::string folder = p.substr(0, slash);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == "/") return 1;

  // Never the root, never the home folder, never through a link.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  // Compared in resolved form, since a path with ".." or a linked parent can name the root or home
  // folder in other words.
  const std::string real = RealPath(folder);
  if (real.empty()) return 0;
  if (real == "/") return 1;  // the root folder, however written: nothing is deleted
  const std::string home = RealPath(folders::HomeFolder());
  if (!home.empty() && real == home) return 0;

  if (::rmdir(folder.c_str()) == 0) return 1;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  if (!(st.st_mode & S_IWUSR)) ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
  // EmptyFolderAt closes fd whatever its result.
  bool ok = EmptyFolderAt(fd, st.st_dev);
  if (::rmdir(folder.c_str()) != 0) return 0;
  return ok ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Copying data folders.

namespace {

// Copies every non-empty regular file of source into destination (created),
// each through a temporary file renamed over the old one. The number of
// files copied; error (when given) receives the first failure.
int CopyFilesBetween(const std::string& source, const std::string& destination,
                     std::string* error = nullptr) {
  namespace fs = std::filesystem;
  // A text already in error would count as the first failure, which is why CopyDataFolderFromMedia
  // clears it beforehand.
  const auto note = [error](const std::string& text) {
    if (error && error->empty()) *error = text;
  };
  CreateFolderPath(destination);
  std::error_code ec;
  fs::directory_iterator it(source, ec);
  if (ec) {
    note(Format("The folder %s cannot be read: %s.", source.c_str(), ec.message().c_str()));
    return 0;
  }
  int copied = 0;
  for (const fs::directory_entry& entry : it) {
    std::error_code e2;
    // file_size returns the largest value on failure, not 0, so e2 has to be tested as well.
    if (!entry.is_regular_file(e2) || entry.file_size(e2) == 0 || e2) continue;
    const std::string name = entry.path().filename().string();
    const std::string target = destination + name;
    // "a.dat" is first written as ".a.dat.copying" in the destination itself, so the rename stays
    // within one folder and replaces the old file in one step. The destination must end in a
    // separator, as both callers ensure.
    const std::string temp = destination + "." + name + ".copying";
    fs::remove(temp, e2);
    e2.clear();
    if (!fs::copy_file(entry.path(), temp, fs::copy_options::overwrite_existing, e2)) {
      note(Format("Cannot copy %s: %s.", entry.path().c_str(), e2.message().c_str()));
      fs::remove(temp, e2);
      continue;
    }
    // The copy takes on the source's permissions, so a file from a read-only medium could not be
    // overwritten in place later without this.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    e2);
    e2.clear();
    fs::rename(temp, target, e2);
    if (e2) {
      note(Format("Cannot write %s: %s.", target.c_str(), e2.message().c_str()));
      fs::remove(temp, e2);
      continue;
    }
    ++copied;
  }
  return copied;
}

std::string StripTrailingSeparators(std::string s) {
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

}  // namespace

// Nothing is put between root and subfolder: "/a/" with "Tides" gives "/a/Tides/", but "/a" would
// give "/aTides/". Failures are not passed on to the caller.
void CopyFolderFiles(const char* sourceRoot, const char* destinationRoot, const char* subFolder) {
  if (!sourceRoot || !destinationRoot || !subFolder) return;
  const std::string sub = StripTrailingSeparators(text::NormalizeSeparators(subFolder));
  CopyFilesBetween(AddTrailingBackslash(text::NormalizeSeparators(sourceRoot) + sub),
                   AddTrailingBackslash(text::NormalizeSeparators(destinationRoot) + sub));
}

// The first medium holding the name ends the search even if it cannot be listed, so the problem is
// reported instead of being hidden by a download copy. A folder found nowhere gives 0 with an
// empty error. The target uses the caller's spelling, not the medium's.
uint8_t CopyDataFolderFromMedia(const char* folderName, const char* downloadFolder,
                                std::string* error) {
  if (error) error->clear();
  if (!folderName) return 0;
  const std::string folder = StripTrailingSeparators(text::NormalizeSeparators(folderName));
  if (folder.empty()) return 0;
  std::string source;      // the folder found, with its name as the medium spells it
  std::string unreadable;  // what was found under the name but cannot be listed
  std::vector<std::string> drives;
  GetDrivesOfType(drives, (1u << DRIVE_REMOVABLE) | (1u << DRIVE_CDROM));
  for (const std::string& drive : drives) {
    const std::string found = text::FindFileNoCase(drive, folder);
    if (found.empty()) continue;
    // Not a folder (a file of that name included): stop looking.
    (GetFolderReadProblem(found).empty() ? source : unreadable) = found;
    break;
  }
  if (source.empty() && unreadable.empty() && downloadFolder && *downloadFolder) {
    const std::string found = text::FindFileNoCase(
        GetSystemDriveRoot(),
        StripTrailingSeparators(text::NormalizeSeparators(downloadFolder)) + "/" + folder);
    if (!found.empty()) (GetFolderReadProblem(found).empty() ? source : unreadable) = found;
  }
  if (!unreadable.empty()) {
    if (error)
      *error = Format("The folder %s cannot be read: %s.", unreadable.c_str(),
                      GetFolderReadProblem(unreadable).c_str());
    return 0;
  }
  if (source.empty()) return 0;
  // Told as copied only when something was.
  return CopyFilesBetween(AddTrailingBackslash(source), GetProgramDataFolder() + folder + "/",
                          error) > 0
             ? 1
             : 0;
}

// Reads one byte because a file can open and still fail to read. An empty file reads 0 bytes and
// counts as readable.
std::string GetFileReadProblem(const std::string& pathIn) {
  const std::string path = text::NormalizeSeparators(pathIn);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(st.st_mode)) return "Is a named pipe";
  if (!S_ISREG(st.st_mode)) return "Is not a regular file";
  // O_NONBLOCK keeps the open from waiting should the path have become a pipe since stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  char c = 0;
  ssize_t n = 0;
  while ((n = ::read(fd, &c, 1)) < 0 && errno == EINTR) {
  }
  // Saved first, as close may change errno.
  const int readError = errno;
  ::close(fd);
  return n < 0 ? std::strerror(readError) : std::string();
}

// Reads the listing to its end, since an error can appear after the first entries; the time taken
// grows with the folder.
std::string GetFolderReadProblem(const std::string& pathIn) {
  const std::string path = text::NormalizeSeparators(pathIn);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  DIR* d = ::opendir(path.c_str());
  if (!d) return std::strerror(errno);
  errno = 0;
  while (::readdir(d) != nullptr) {
  }
  const int listError = errno;
  ::closedir(d);
  return listError != 0 ? std::strerror(listError) : std::string();
}
