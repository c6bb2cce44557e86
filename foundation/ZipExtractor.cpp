#include "foundation/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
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

std::mutex g_freeSpaceLock;
FreeSpaceFunction g_freeSpace;

// "1.5 GiB", "12.0 MiB", "300 bytes".
std::string SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 30)) return Format("%.1f GiB", double(bytes) / double(1 << 30));
  if (bytes >= (uint64_t(1) << 20)) return Format("%.1f MiB", double(bytes) / double(1 << 20));
  if (bytes >= (uint64_t(1) << 10)) return Format("%.1f KiB", double(bytes) / double(1 << 10));
  return Format("%llu bytes", (unsigned long long)bytes);
}

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// An entry name as a path: "." components and repeated slashes dropped, no
// slash at the end ("./d//a.txt/" is "d/a.txt").
std::string EntryPath(const std::string& name) {
  std::string out;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const size_t length = end - start;
    if (length > 0 && !(length == 1 && name[start] == '.')) {
      if (!out.empty()) out += '/';
      out.append(name, start, length);
    }
    start = end + 1;
  }
  return out;
}

// Reads exactly size bytes at offset; false on a read error or the end of
// the file.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
    offset += uint64_t(n);
  }
  return true;
}

uint64_t LittleEndian(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The last place of a four-byte signature in the last 64 KiB of the file (as
// minizip looks for the end records); false when there is none.
bool FindSignatureFromTheEnd(int fd, uint64_t fileSize, const char* signature, uint64_t* at) {
  const uint64_t span = std::min<uint64_t>(fileSize, 0xFFFF + 22);
  std::vector<unsigned char> tail(span);
  if (span < 4 || !ReadAt(fd, fileSize - span, tail.data(), tail.size())) return false;
  for (size_t i = span - 4 + 1; i-- > 0;)
    if (std::memcmp(tail.data() + i, signature, 4) == 0) {
      *at = fileSize - span + i;
      return true;
    }
  return false;
}

// The central directory as the archive's end record (or its zip64 end
// record) declares it, found the way minizip finds it.
struct CentralDirectory {
  uint64_t end = 0;      // where the directory ends: the place of the end record
  uint64_t entries = 0;  // the number of entries the end record says
  uint64_t size = 0;     // the declared size of the directory
  uint64_t offset = 0;   // the declared place of the directory
  // The bytes before the archive (a self-extracting archive's program):
  // declared places are this much further on in the file.
  uint64_t Prefix() const { return end - size - offset; }
  bool Placed() const { return size <= end && offset <= end - size; }
};

bool ReadCentralDirectory(int fd, CentralDirectory* out) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  const uint64_t fileSize = uint64_t(st.st_size);
  unsigned char b[56];
  uint64_t locator = 0, record = 0;
  if (FindSignatureFromTheEnd(fd, fileSize, "PK\x06\x07", &locator) && ReadAt(fd, locator, b, 20) &&
      LittleEndian(b + 4, 4) == 0 && LittleEndian(b + 16, 4) == 1 &&
      ReadAt(fd, record = LittleEndian(b + 8, 8), b, 56) && std::memcmp(b, "PK\x06\x06", 4) == 0) {
    *out = {record, LittleEndian(b + 24, 8), LittleEndian(b + 40, 8), LittleEndian(b + 48, 8)};
    return true;
  }
  if (FindSignatureFromTheEnd(fd, fileSize, "PK\x05\x06", &record) && ReadAt(fd, record, b, 22)) {
    *out = {record, LittleEndian(b + 8, 2), LittleEndian(b + 12, 4), LittleEndian(b + 16, 4)};
    return true;
  }
  return false;
}

// Walks the archive's central directory from its declared place over its
// declared size. Why it cannot be read whole ("" when it can): the walk does
// not end where the declared size ends, or finds another number of entries
// than the end record says.
std::string CentralDirectoryError(int fd) {
  const std::string unreadable = "The archive cannot be read.";
  CentralDirectory cd;
  if (!ReadCentralDirectory(fd, &cd)) return unreadable;
  const std::string misplaced =
      "The archive is damaged: its directory does not end where its end record says it does.";
  if (!cd.Placed()) return misplaced;
  const uint64_t start = cd.end - cd.size;
  uint64_t at = 0, found = 0;
  unsigned char b[46];
  while (cd.size - at >= 46) {
    if (!ReadAt(fd, start + at, b, 46)) return unreadable;
    if (std::memcmp(b, "PK\x01\x02", 4) != 0) break;
    const uint64_t length =
        46 + LittleEndian(b + 28, 2) + LittleEndian(b + 30, 2) + LittleEndian(b + 32, 2);
    if (length > cd.size - at) break;
    at += length;
    ++found;
  }
  if (at != cd.size) return misplaced;
  if (found != cd.entries)
    return Format(
        "The archive is damaged: its directory holds %llu entries, but its end record says %llu.",
        (unsigned long long)found, (unsigned long long)cd.entries);
  return std::string();
}

}  // namespace

void SetFreeSpaceFunction(FreeSpaceFunction function) {
  std::lock_guard<std::mutex> lock(g_freeSpaceLock);
  g_freeSpace = std::move(function);
}

uint64_t GetFreeSpace(const std::string& folder) {
  FreeSpaceFunction f;
  {
    std::lock_guard<std::mutex> lock(g_freeSpaceLock);
    f = g_freeSpace;
  }
  if (f) return f(folder);
  // The nearest folder that exists (the target may not be made yet).
  std::string p = WithoutTrailingSlash(text::NormalizeSeparators(folder));
  while (!p.empty() && !IsDirectory(p)) {
    const size_t slash = p.rfind('/');
    p = slash == std::string::npos ? std::string() : (slash == 0 ? "/" : p.substr(0, slash));
  }
  struct statvfs vfs {};
  if (p.empty() || ::statvfs(p.c_str(), &vfs) != 0) return 0;
  return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

std::string ZipEntryLimitError(const ZipEntryInfo& info) {
  // A folder holds no data of its own: one that declares some is damaged.
  if (info.folder) {
    if (info.uncompressedSize == 0) return std::string();
    return Format("The archive entry \"%s\" is a folder but declares %s of data.",
                  info.name.c_str(), SizeText(info.uncompressedSize).c_str());
  }
  if (info.uncompressedSize > kZipLargestEntry)
    return Format("The archive entry \"%s\" is too large (%s; at most %s).", info.name.c_str(),
                  SizeText(info.uncompressedSize).c_str(), SizeText(kZipLargestEntry).c_str());
  // (The entry is at most kZipLargestEntry here, so the product cannot overflow.)
  if (info.compressedSize < info.uncompressedSize &&
      info.uncompressedSize > info.compressedSize * kZipLargestRatio)
    return Format(
        "The archive entry \"%s\" would unpack %s from %s, more than %llu times its packed size.",
        info.name.c_str(), SizeText(info.uncompressedSize).c_str(),
        SizeText(info.compressedSize).c_str(), (unsigned long long)kZipLargestRatio);
  return std::string();
}

bool FitsFreeSpace(uint64_t bytes, const std::string& folder, std::string* reason) {
  const uint64_t free = GetFreeSpace(folder);
  if (free >= kZipFreeSpaceMargin && bytes <= free - kZipFreeSpaceMargin) return true;
  if (reason)
    *reason = Format(
        "The archive would unpack %s, but only %s are free on the disk (%s are kept free).",
        SizeText(bytes).c_str(), SizeText(free).c_str(), SizeText(kZipFreeSpaceMargin).c_str());
  return false;
}

CScratchFolder::CScratchFolder(const std::string& parent) {
  const std::string base = WithoutTrailingSlash(text::NormalizeSeparators(parent));
  if (base.empty() || !CreateFolderTree(base)) return;
  std::string pattern = base + "/Extract-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return;
  m_path = pattern + "/";
}

CScratchFolder::~CScratchFolder() { Remove(); }

void CScratchFolder::Remove() {
  if (m_path.empty()) return;
  // The folder is this run's own, made by mkdtemp: everything in it came
  // from this run. remove_all does not follow links inside it.
  std::error_code ec;
  std::filesystem::remove_all(WithoutTrailingSlash(m_path), ec);
  m_path.clear();
}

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
  if (m_file >= 0) ::close(m_file);
  m_file = -1;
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
  // The entries' data are read from the file directly (see ExtractCurrentEntry).
  m_file = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  CentralDirectory cd;
  m_prefix = ReadCentralDirectory(m_file, &cd) && cd.Placed() ? cd.Prefix() : 0;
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
  std::vector<char> extra(info.size_file_extra + 1, '\0');
  if (unzGetCurrentFileInfo64(Zip(m_archive), &info, name.data(), uLong(name.size()), extra.data(),
                              uLong(extra.size()), comment.data(), uLong(comment.size())) != UNZ_OK)
    return false;
  // minizip 1.1 does not take the zip64 sizes on 64-bit systems (it compares
  // the 32-bit field with an all-ones unsigned long): an entry of 4 GiB or
  // more would read as 0xFFFFFFFF bytes. The zip64 record (id 1) holds the
  // sizes whose 32-bit fields are all ones, uncompressed first.
  ZPOS64_T uncompressed = info.uncompressed_size, compressed = info.compressed_size;
  for (size_t at = 0; at + 4 <= info.size_file_extra;) {
    const auto byte = [&](size_t i) { return uint64_t(uint8_t(extra[i])); };
    const unsigned id = unsigned(byte(at) | byte(at + 1) << 8);
    const size_t size = size_t(byte(at + 2) | byte(at + 3) << 8);
    if (at + 4 + size > info.size_file_extra) break;
    if (id == 1) {
      size_t field = at + 4;
      const auto next = [&](ZPOS64_T& value) {
        if ((value & 0xFFFFFFFFu) != 0xFFFFFFFFu || field + 8 > at + 4 + size) return;
        value = 0;
        for (int i = 7; i >= 0; --i) value = value << 8 | byte(field + size_t(i));
        field += 8;
      };
      next(uncompressed);
      next(compressed);
      break;
    }
    at += 4 + size;
  }
  info.uncompressed_size = uncompressed;
  info.compressed_size = compressed;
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

bool CZipExtractor::CheckArchive(const std::string& folder, uint64_t ceiling) {
  m_error.clear();
  m_budgeted = false;
  if (!m_archive) return Fail("The archive cannot be read.");
  // The whole directory first: entries the end record does not count would
  // never be visited.
  if (const std::string error = CentralDirectoryError(m_file); !error.empty()) return Fail(error);
  std::set<std::string> names;
  uint64_t visited = 0;
  uint64_t total = 0;
  for (int rc = unzGoToFirstFile(Zip(m_archive)); rc != UNZ_END_OF_LIST_OF_FILE;
       rc = unzGoToNextFile(Zip(m_archive))) {
    ZipEntryInfo info;
    if (rc != UNZ_OK || !GetCurrentEntryInfo(info)) return Fail("The archive cannot be read.");
    // Two entries of one name: which one would be installed depends on the
    // order of extraction, so neither is.
    ++visited;
    // Names are compared as the paths they are written to.
    std::string key = LowerCase(EntryPath(info.name));
    if (!names.insert(key).second)
      return Fail(Format("The archive holds the entry \"%s\" more than once.", info.name.c_str()));
    const std::string limit = ZipEntryLimitError(info);
    if (!limit.empty()) return Fail(limit);
    if (info.folder) continue;
    total += info.uncompressedSize;
    if (total > ceiling)
      return Fail(Format("The archive would unpack more than %s, the most a chart folio may hold.",
                         SizeText(ceiling).c_str()));
  }
  if (visited != GetEntryCount()) return Fail("The archive cannot be read.");
  std::string reason;
  if (!FitsFreeSpace(total, folder, &reason)) return Fail(reason);
  unzGoToFirstFile(Zip(m_archive));
  m_budgeted = true;
  m_budget = total;
  return true;
}

bool CZipExtractor::Fail(std::string text) {
  m_error = text.empty() ? std::string("The archive cannot be read.") : std::move(text);
  return false;
}

bool CZipExtractor::LocateEntryData(const ZipEntryInfo& info, uint64_t* dataAt) const {
  // The current entry's directory record: the place of its local header,
  // from the zip64 record (id 1) when its 32-bit field is all ones (the
  // zip64 record holds the uncompressed size, the compressed size and the
  // place, each only when its 32-bit field is all ones).
  const uint64_t record = unzGetOffset64(Zip(m_archive)) + m_prefix;
  unsigned char b[46];
  if (m_file < 0 || !ReadAt(m_file, record, b, 46) || std::memcmp(b, "PK\x01\x02", 4) != 0)
    return false;
  const size_t nameLength = size_t(LittleEndian(b + 28, 2));
  const size_t extraLength = size_t(LittleEndian(b + 30, 2));
  std::vector<unsigned char> extra(extraLength);
  if (!ReadAt(m_file, record + 46 + nameLength, extra.data(), extra.size())) return false;
  uint64_t fields[3] = {LittleEndian(b + 24, 4), LittleEndian(b + 20, 4), LittleEndian(b + 42, 4)};
  for (size_t at = 0; at + 4 <= extra.size();) {
    const unsigned id = unsigned(LittleEndian(&extra[at], 2));
    const size_t size = size_t(LittleEndian(&extra[at + 2], 2));
    if (at + 4 + size > extra.size()) break;
    if (id == 1) {
      size_t field = at + 4;
      for (uint64_t& value : fields) {
        if (value != 0xFFFFFFFFu) continue;
        if (field + 8 > at + 4 + size) return false;
        value = LittleEndian(&extra[field], 8);
        field += 8;
      }
      break;
    }
    at += 4 + size;
  }
  // The local header: its name and extra field come before the data.
  const uint64_t local = fields[2] + m_prefix;
  if (local < fields[2] || !ReadAt(m_file, local, b, 30) || std::memcmp(b, "PK\x03\x04", 4) != 0 ||
      LittleEndian(b + 8, 2) != info.compressionMethod)
    return false;
  *dataAt = local + 30 + LittleEndian(b + 26, 2) + LittleEndian(b + 28, 2);
  return true;
}

std::string CZipExtractor::CopyEntryData(const ZipEntryInfo& info, int out, const std::string& path,
                                         uint64_t* written) {
  *written = 0;
  const std::string damaged =
      Format("The archive entry \"%s\" is damaged or incomplete.", info.name.c_str());
  // The data are read here, within the sizes of the directory: minizip 1.1
  // takes the all-ones 32-bit fields of zip64 sizes and places as the values,
  // so it reads on past such an entry and skips its CRC-32 check, or reads
  // from the wrong place.
  uint64_t dataAt = 0;
  if (!LocateEntryData(info, &dataAt))
    return Format("The archive entry \"%s\" cannot be read.", info.name.c_str());
  if (info.flags & 1u) return Format("The archive entry \"%s\" is encrypted.", info.name.c_str());
  if (info.compressionMethod != 0 && info.compressionMethod != Z_DEFLATED)
    return Format("The archive entry \"%s\" is packed by a method this program cannot unpack (%u).",
                  info.name.c_str(), info.compressionMethod);
  struct stat st {};
  if (m_file < 0 || ::fstat(m_file, &st) != 0)
    return Format("The archive entry \"%s\" cannot be read.", info.name.c_str());
  if (dataAt > uint64_t(st.st_size) || info.compressedSize > uint64_t(st.st_size) - dataAt)
    return damaged;

  uint64_t total = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  // One piece of the entry, checked and written as it comes.
  const auto take = [&](const char* piece, size_t n) -> std::string {
    total += n;
    // An entry holding more than it says is not what it claims to be.
    if (total > info.uncompressedSize) return damaged;
    if (m_budgeted && total > m_budget) return "The archive unpacks more than it declared.";
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece), uInt(n));
    if (::write(out, piece, n) != ssize_t(n))
      return Format("Cannot write %s: %s.", path.c_str(), std::strerror(errno));
    return std::string();
  };
  unsigned char packed[kPieceSize];
  char piece[kPieceSize];
  uint64_t at = dataAt, left = info.compressedSize;
  const auto readPacked = [&](size_t n) {
    if (!ReadAt(m_file, at, packed, n)) return false;
    at += n;
    left -= n;
    return true;
  };
  if (info.compressionMethod == 0) {
    while (left > 0) {
      const size_t n = size_t(std::min<uint64_t>(left, kPieceSize));
      if (!readPacked(n)) return damaged;
      std::memcpy(piece, packed, n);
      if (std::string error = take(piece, n); !error.empty()) return error;
    }
  } else {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
      return Format("The archive entry \"%s\" cannot be read.", info.name.c_str());
    std::string error;
    int rc = Z_OK;
    while (rc != Z_STREAM_END && error.empty()) {
      if (zs.avail_in == 0) {
        if (left == 0) break;  // the data end before the packed stream does
        const size_t n = size_t(std::min<uint64_t>(left, kPieceSize));
        if (!readPacked(n)) break;
        zs.next_in = packed;
        zs.avail_in = uInt(n);
      }
      zs.next_out = reinterpret_cast<Bytef*>(piece);
      zs.avail_out = uInt(sizeof piece);
      rc = inflate(&zs, Z_NO_FLUSH);
      const size_t produced = sizeof piece - zs.avail_out;
      if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs.avail_in == 0)) break;
      if (produced > 0) error = take(piece, produced);
    }
    inflateEnd(&zs);
    if (!error.empty()) return error;
    if (rc != Z_STREAM_END) return damaged;
  }
  *written = total;
  // The whole entry: as long as it says, and the bytes it was packed from.
  if (total != info.uncompressedSize || uint32_t(crc) != info.crc) return damaged;
  return std::string();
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
  if (const std::string limit = ZipEntryLimitError(info);
      !limit.empty() && (info.folder || info.uncompressedSize > kZipLargestEntry))
    return Fail(limit);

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

  // The entry is written to a file of a new name beside its own (made with
  // O_EXCL, so no file of the folder, another entry's included, is removed or
  // overwritten) and renamed over its own name once complete.
  const size_t nameAt = path.rfind('/') + 1;
  std::string part = path.substr(0, nameAt) + ".zarn-unpack-XXXXXX";
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (fd < 0) return Fail(Format("Cannot create %s: %s.", path.c_str(), std::strerror(errno)));
  ::fchmod(fd, 0644);
  uint64_t total = 0;
  std::string error = CopyEntryData(info, fd, path, &total);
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
  if (m_budgeted) m_budget -= total;
  SetFileDosDateTime(path, info.dosDateTime);
  return true;
}

// ---------------------------------------------------------------------------

const std::string& CUnpackedArchive::Folder() const {
  static const std::string none;
  return m_scratch ? m_scratch->Path() : none;
}

void CUnpackedArchive::Remove() {
  m_scratch.reset();
  m_files.clear();
}

bool CUnpackedArchive::Unpack(const std::string& archive, const std::string& scratchParent,
                              const Progress& progress, uint64_t ceiling) {
  Remove();
  m_error.clear();
  auto fail = [this](std::string why) {
    Remove();
    m_error = why.empty() ? std::string("The archive cannot be read.") : std::move(why);
    return false;
  };
  const std::string path = text::NormalizeSeparators(archive);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return fail(Format("The file %s cannot be read.", path.c_str()));
  CZipExtractor zip;
  if (!zip.Open(path)) return fail(kNotAZipArchive);
  m_scratch = std::make_unique<CScratchFolder>(scratchParent);
  if (m_scratch->Path().empty())
    return fail(Format("Cannot create a folder to unpack the archive in %s.",
                       text::NormalizeSeparators(scratchParent).c_str()));
  const std::string folder = m_scratch->Path();
  if (!zip.SetTargetFolder(WithoutTrailingSlash(folder)))
    return fail(Format("Cannot create the folder %s.", folder.c_str()));
  if (!zip.CheckArchive(folder, ceiling)) return fail(zip.GetLastError());
  const int total = int(zip.GetEntryCount());
  if (progress) progress(0, total);
  int done = 0;
  for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr)) {
    ZipEntryInfo info;
    if (!zip.GetCurrentEntryInfo(info)) return fail("The archive cannot be read.");
    if (!zip.ExtractCurrentEntry(nullptr, false)) return fail(zip.GetLastError());
    if (!info.folder) m_files.push_back(EntryPath(info.name));
    if (progress) progress(++done, total);
  }
  if (!zip.Close()) return fail("The archive cannot be read.");
  return true;
}

int CUnpackedArchive::MoveFilesTo(const std::string& destination) {
  const std::string to = WithoutTrailingSlash(text::NormalizeSeparators(destination));
  if (!m_scratch || !CreateFolderTree(to)) {
    m_error = Format("Cannot create the folder %s.", to.c_str());
    return -1;
  }
  int moved = 0;
  for (const std::string& name : m_files) {
    const std::string from = m_scratch->Path() + name;
    const std::string target = to + "/" + name;
    if (!NoLinkOnTheWay(to, name) || !CreateParentFolders(target)) {
      m_error = Format("Cannot write %s.", target.c_str());
      return -1;
    }
    if (::rename(from.c_str(), target.c_str()) != 0) {
      // Another file system: copied beside the target, then renamed over it.
      std::error_code ec;
      const std::string temp = target + ".zarn-moving";
      std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        m_error = Format("Cannot write %s: %s.", target.c_str(),
                         ec ? ec.message().c_str() : std::strerror(errno));
        return -1;
      }
    }
    ++moved;
  }
  return moved;
}
