#include "foundation/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/core/Text.h"

namespace {

constexpr size_t kPieceSize = 2048;

unzFile Zip(void* handle) { return static_cast<unzFile>(handle); }

std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The extension of the file name part of an entry name ("" when none).
std::string EntryExtension(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return name.substr(dot + 1);
}

// No component of folder/relative that already exists is a symbolic link,
// so whatever is created or written there stays inside folder.
bool NoLinkOnTheWay(const std::string& folder, const std::string& relative) {
  std::string path = WithoutTrailingSlash(folder);
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      path += "/" + relative.substr(start, end - start);
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) return true;  // nothing further exists
      if (S_ISLNK(st.st_mode)) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

bool IsSafeZipEntryName(const std::string& entryName) {
  const std::string name = text::NormalizeSeparators(entryName);
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool IsZipEntryLink(const ZipEntryInfo& info) {
  return ((info.externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

bool CreateFolderTree(const std::string& path) {
  if (path.empty()) return false;
  const std::string p = text::NormalizeSeparators(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return IsDirectory(p);
}

bool CreateParentFolders(const std::string& path) {
  const std::string p = text::NormalizeSeparators(path);
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return false;
  if (slash == 0) return true;
  return CreateFolderTree(p.substr(0, slash));
}

bool SetFileDosDateTime(const std::string& path, uint32_t value) {
  const uint32_t date = value >> 16, time = value & 0xFFFFu;
  std::tm tm{};
  tm.tm_year = int((date >> 9) & 0x7F) + 80;
  tm.tm_mon = int((date >> 5) & 0x0F) - 1;
  tm.tm_mday = int(date & 0x1F);
  tm.tm_hour = int((time >> 11) & 0x1F);
  tm.tm_min = int((time >> 5) & 0x3F);
  tm.tm_sec = int(time & 0x1F) * 2;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == std::time_t(-1)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the last access stays
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, text::NormalizeSeparators(path).c_str(), times, 0) == 0;
}

// ---------------------------------------------------------------------------

CZipExtractor::CZipExtractor(const std::string& path) { Open(path); }

CZipExtractor::~CZipExtractor() { Close(); }

bool CZipExtractor::Close() {
  if (!m_archive) {
    m_targetFolder.clear();
    return false;
  }
  unzCloseCurrentFile(Zip(m_archive));
  const bool ok = unzClose(Zip(m_archive)) == UNZ_OK;
  m_archive = nullptr;
  m_targetFolder.clear();
  return ok;
}

bool CZipExtractor::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  std::error_code ec;
  const std::string full = std::filesystem::absolute(text::NormalizeSeparators(path), ec).string();
  if (ec || full.empty()) return false;
  m_archive = unzOpen64(full.c_str());
  if (!m_archive) return false;
  const size_t slash = full.rfind('/');
  const size_t dot = full.rfind('.');
  m_targetFolder = dot != std::string::npos && dot > slash + 1 ? full.substr(0, dot) : full;
  return true;
}

bool CZipExtractor::SetTargetFolder(const std::string& folder) {
  const std::string p = text::NormalizeSeparators(folder);
  struct stat st {};
  if (!p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return false;
  m_targetFolder = p;
  return CreateFolderTree(p);
}

unsigned CZipExtractor::GetEntryCount() const {
  if (!m_archive) return 0;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(Zip(m_archive), &global) != UNZ_OK) return 0;
  return unsigned(global.number_entry);
}

bool CZipExtractor::SkipToExtension(const char* extension, int rc) {
  while (rc == UNZ_OK) {
    if (!extension) return true;
    ZipEntryInfo info;
    if (GetCurrentEntryInfo(info) && text::EqualsNoCase(EntryExtension(info.name), extension))
      return true;
    rc = unzGoToNextFile(Zip(m_archive));
  }
  return false;
}

bool CZipExtractor::FindFirstEntry(const char* extension) {
  if (!m_archive) return false;
  return SkipToExtension(extension, unzGoToFirstFile(Zip(m_archive)));
}

bool CZipExtractor::FindNextEntry(const char* extension) {
  if (!m_archive) return false;
  return SkipToExtension(extension, unzGoToNextFile(Zip(m_archive)));
}

bool CZipExtractor::GetCurrentEntryInfo(ZipEntryInfo& out) const {
  out = ZipEntryInfo();
  if (!m_archive) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Zip(m_archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  // The whole name and comment (a cut name would be written under another name).
  std::vector<char> name(info.size_filename + 1, '\0');
  std::vector<char> comment(info.size_file_comment + 1, '\0');
  if (unzGetCurrentFileInfo64(Zip(m_archive), &info, name.data(), uLong(name.size()), nullptr, 0,
                              comment.data(), uLong(comment.size())) != UNZ_OK)
    return false;
  out.name = text::NormalizeSeparators(std::string(name.data(), info.size_filename));
  out.comment.assign(comment.data(), info.size_file_comment);
  out.versionMadeBy = uint32_t(info.version);
  out.versionNeeded = uint32_t(info.version_needed);
  out.flags = uint32_t(info.flag);
  out.compressionMethod = uint32_t(info.compression_method);
  out.dosDateTime = uint32_t(info.dosDate);
  out.crc = uint32_t(info.crc);
  out.compressedSize = info.compressed_size;
  out.uncompressedSize = info.uncompressed_size;
  out.internalAttributes = uint32_t(info.internal_fa);
  out.externalAttributes = uint32_t(info.external_fa);
  out.folder =
      ((info.external_fa & 0x10u) != 0 || (!out.name.empty() && out.name.back() == '/')) ? 1 : 0;
  return true;
}

bool CZipExtractor::Fail(std::string text) {
  m_error = std::move(text);
  return false;
}

bool CZipExtractor::ExtractCurrentEntry(const char* folderArg, bool dropFolders) {
  m_error.clear();
  const std::string folder = WithoutTrailingSlash(
      text::NormalizeSeparators(folderArg ? std::string(folderArg) : m_targetFolder));
  if (!CreateFolderTree(folder))
    return Fail(Format("Cannot create the folder %s.", folder.c_str()));
  ZipEntryInfo info;
  if (!GetCurrentEntryInfo(info)) return Fail("The archive cannot be read.");
  if (!IsSafeZipEntryName(info.name))
    return Fail(
        Format("The archive entry \"%s\" would be written outside the folder.", info.name.c_str()));
  if (IsZipEntryLink(info))
    return Fail(Format("The archive entry \"%s\" is a link.", info.name.c_str()));

  std::string name = WithoutTrailingSlash(info.name);
  if (info.folder) {
    if (!NoLinkOnTheWay(folder, name))
      return Fail(Format("The archive entry \"%s\" would be written outside the folder.",
                         info.name.c_str()));
    if (!CreateFolderTree(folder + "/" + name))
      return Fail(Format("Cannot create the folder %s.", name.c_str()));
    return true;
  }
  if (dropFolders) {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
  }
  if (name.empty()) return Fail(Format("The archive entry \"%s\" has no name.", info.name.c_str()));
  if (!NoLinkOnTheWay(folder, name))
    return Fail(
        Format("The archive entry \"%s\" would be written outside the folder.", info.name.c_str()));
  const std::string path = folder + "/" + name;
  if (!CreateParentFolders(path))
    return Fail(Format("Cannot create the folder of %s.", path.c_str()));

  const std::string part = path + ".part";
  ::unlink(part.c_str());
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(Format("Cannot create %s: %s.", path.c_str(), std::strerror(errno)));
  if (unzOpenCurrentFile(Zip(m_archive)) != UNZ_OK) {
    ::close(fd);
    ::unlink(part.c_str());
    return Fail(Format("The archive entry \"%s\" cannot be read.", info.name.c_str()));
  }
  std::string error;
  uint64_t total = 0;
  char piece[kPieceSize];
  for (;;) {
    const int n = unzReadCurrentFile(Zip(m_archive), piece, unsigned(sizeof piece));
    if (n == 0) break;
    if (n < 0) {
      error = Format("The archive entry \"%s\" is damaged or incomplete.", info.name.c_str());
      break;
    }
    total += uint64_t(n);
    // An entry holding more than it says is not what it claims to be.
    if (total > info.uncompressedSize) {
      error = Format("The archive entry \"%s\" is damaged or incomplete.", info.name.c_str());
      break;
    }
    if (::write(fd, piece, size_t(n)) != n) {
      error = Format("Cannot write %s: %s.", path.c_str(), std::strerror(errno));
      break;
    }
  }
  // Closing the entry checks its CRC-32 once the whole entry was read.
  const int closeResult = unzCloseCurrentFile(Zip(m_archive));
  if (error.empty() && (total != info.uncompressedSize || closeResult != UNZ_OK))
    error = Format("The archive entry \"%s\" is damaged or incomplete.", info.name.c_str());
  if (::fsync(fd) != 0 && error.empty())
    error = Format("Cannot write %s: %s.", path.c_str(), std::strerror(errno));
  if (::close(fd) != 0 && error.empty())
    error = Format("Cannot write %s: %s.", path.c_str(), std::strerror(errno));
  if (error.empty() && ::rename(part.c_str(), path.c_str()) != 0)
    error = Format("Cannot write %s: %s.", path.c_str(), std::strerror(errno));
  if (!error.empty()) {
    ::unlink(part.c_str());
    return Fail(error);
  }
  SetFileDosDateTime(path, info.dosDateTime);
  return true;
}
