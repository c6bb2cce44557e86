#include "platform/core/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/Text.h"

#ifndef ZARN_DATA_INSTALL_DIR
#define ZARN_DATA_INSTALL_DIR "/usr/local/share/zarn/"
#endif
#ifndef ZARN_DATA_SOURCE_DIR
#define ZARN_DATA_SOURCE_DIR ""
#endif

namespace folders {
namespace {

// The value of an environment variable, "" when unset.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative
// values are ignored, as the XDG rules require), else home + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
  const std::string v = Env(variable);
  if (!v.empty() && v[0] == '/') return WithSlash(v);
  return HomeFolder() + fallback;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UnderMediaRoot(const std::string& mountPoint) {
  for (const char* root : {"/media", "/run/media", "/mnt"}) {
    const std::string r(root);
    if (mountPoint.compare(0, r.size(), r) != 0) continue;
    if (mountPoint.size() == r.size() || mountPoint[r.size()] == '/') return true;
  }
  return false;
}

}  // namespace

std::string UnescapeMountField(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string WithSlash(const std::string& path) {
  if (path.empty()) return std::string();
  std::string p = text::NormalizeSeparators(path);
  if (p.back() != '/') p += '/';
  return p;
}

std::string ExecutablePath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ExecutableTitle() {
  std::string name = ExecutablePath();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  }
  if (home.empty()) home = "/";
  return WithSlash(home);
}

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config/") + "zarn/"; }

std::string ExecutableFolder() {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string ProgramFolder() {
  // Per user, never beside the executable: the program's folder may be
  // shared by every user of the machine (a build tree, an installation).
  std::string folder = Env("ZARN_PROGRAM_DIR");
  folder = folder.empty() ? ConfigFolder() : WithSlash(folder);
  // Files are written here without further ado, so make sure it exists.
  CreateFolderTree(folder);
  return folder;
}

int TakeOverFilesBesideProgram(const std::vector<std::string>& names) {
  const std::string from = ExecutableFolder();
  const std::string to = ProgramFolder();
  if (from.empty() || from == to) return 0;
  std::error_code ec;
  if (std::filesystem::equivalent(from, to, ec)) return 0;
  int moved = 0;
  for (const std::string& name : names) {
    const std::string source = from + name;
    const std::string target = to + name;
    struct stat st;
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The user's own file wins; only a folder without one takes it over.
    if (::lstat(target.c_str(), &st) == 0) continue;
    // Only the files the program once wrote beside itself move: a folder the
    // user cannot write (an installation of the system) never held them.
    if (::access(from.c_str(), W_OK) != 0) continue;
    if (::rename(source.c_str(), target.c_str()) != 0) {
      // Another file system: a copy under a temporary name, then the rename,
      // so that a failure leaves no half file in the user's folder.
      const std::string part = target + ".part";
      std::filesystem::copy_file(source, part, std::filesystem::copy_options::overwrite_existing,
                                 ec);
      if (ec || ::rename(part.c_str(), target.c_str()) != 0) {
        std::filesystem::remove(part, ec);
        continue;
      }
      std::filesystem::remove(source, ec);
    }
    ++moved;
  }
  return moved;
}

std::string ProgramDataRoot() {
  const std::string v = Env("ZARN_PROGRAMDATA");
  if (!v.empty()) return WithSlash(v);
  // A folder of the program's own: never the data folder every desktop
  // program shares. Worked out on every call, so a changed environment counts.
  return XdgFolder("XDG_DATA_HOME", ".local/share/") + "zarn/";
}

std::string InstalledDataFolder() {
  const std::string v = Env("ZARN_DATA_DIR");
  if (!v.empty()) return WithSlash(v);
  // An installed program finds its data beside it (<prefix>/bin and
  // <prefix>/share/zarn), wherever the prefix was put at install time.
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  if (slash != std::string::npos) {
    const std::string exeDir = exe.substr(0, slash + 1);
    const std::string beside = exeDir + "../share/zarn/";
    if (exeDir.size() >= 5 && exeDir.compare(exeDir.size() - 5, 5, "/bin/") == 0 &&
        IsDirectory(beside))
      return beside;
  }
  const std::string installed = WithSlash(ZARN_DATA_INSTALL_DIR);
  if (IsDirectory(installed)) return installed;
  const std::string source = WithSlash(ZARN_DATA_SOURCE_DIR);
  if (!source.empty() && IsDirectory(source)) return source;
  return installed;
}

std::vector<std::string> RemovableMediaFromMounts(const std::string& mountsText) {
  std::vector<std::string> points;
  std::istringstream in(mountsText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    mountPoint = UnescapeMountField(mountPoint);
    if (!UnderMediaRoot(mountPoint)) continue;
    points.push_back(WithSlash(mountPoint));
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

std::vector<std::string> RemovableMedia() {
  const std::string roots = Env("ZARN_MEDIA_ROOTS");
  if (!roots.empty()) {
    std::vector<std::string> media;
    std::istringstream list(roots);
    std::string root;
    while (std::getline(list, root, ':')) {
      if (root.empty()) continue;
      std::vector<std::string> found;
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(root, ec))
        if (e.is_directory(ec)) found.push_back(WithSlash(e.path().string()));
      std::sort(found.begin(), found.end());
      media.insert(media.end(), found.begin(), found.end());
    }
    return media;
  }
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return RemovableMediaFromMounts(text.str());
}

namespace {

// $TMPDIR, else /tmp, ending in '/'.
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

// The process's temporary folders, removed when the program ends (by the
// process that made them: a forked child that exits leaves them alone).
// Each is named after the process ("zarn-<tag>-<pid>-XXXXXX") and held
// open with a lock for the process's life, so that a later start can tell
// the folders of a process that died from those of one that runs.
class TempFolders {
 public:
  ~TempFolders() { RemoveAll(); }
  void RemoveAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::error_code ec;
    for (const auto& [tag, folder] : m_folders) {
      if (folder.owner != getpid()) continue;
      std::filesystem::remove_all(folder.path, ec);
      if (folder.fd >= 0) ::close(folder.fd);
    }
    m_folders.clear();
  }
  std::string Get(const std::string& tag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto it = m_folders.find(tag); it != m_folders.end()) return it->second.path;
    std::string pattern = TempRoot() + "zarn-" + tag + "-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) ::flock(fd, LOCK_SH);
    m_folders[tag] = {pattern + "/", getpid(), fd};
    return pattern + "/";
  }

 private:
  struct Folder {
    std::string path;
    pid_t owner;
    int fd;  // holds the folder's lock, -1 none
  };
  std::mutex m_mutex;
  std::map<std::string, Folder> m_folders;
};

// The process id in a temporary folder's name "zarn-<tag>-<pid>-XXXXXX",
// 0 when the name is not one of those.
pid_t TempFolderOwner(const std::string& name) {
  if (name.rfind("zarn-", 0) != 0) return 0;
  const size_t last = name.rfind('-');
  if (last == std::string::npos || name.size() - last - 1 != 6) return 0;
  const size_t before = name.rfind('-', last - 1);
  if (before == std::string::npos || before <= 5 || before + 1 >= last) return 0;
  const std::string digits = name.substr(before + 1, last - before - 1);
  if (digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return pid_t(std::stol(digits));
}

TempFolders& ProcessTempFolders() {
  static TempFolders folders;
  return folders;
}

}  // namespace

std::string ProcessTempFolder(const std::string& tag) { return ProcessTempFolders().Get(tag); }

void RemoveProcessTempFolders() { ProcessTempFolders().RemoveAll(); }

int RemoveDeadProcessTempFolders() {
  const std::string root = TempRoot();
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = TempFolderOwner(name);
    if (owner <= 0 || owner == getpid()) continue;
    // The process is gone (a pid in use by any process is left alone) ...
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = it->path().string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    // ... and nothing holds the folder's lock (a child it forked, or a
    // process of another pid namespace sharing this folder).
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!free) continue;
    std::error_code rc;
    if (std::filesystem::remove_all(path, rc) > 0 && !rc) ++removed;
  }
  return removed;
}

bool CreateFolderTree(const std::string& path) {
  if (path.empty()) return false;
  const std::string p = text::NormalizeSeparators(path);
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return IsDirectory(p);
}

}  // namespace folders
