#include "foundation/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/Text.h"

namespace {

constexpr size_t kPieceSize = 2048;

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

constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kDirectoryRecordSize = 46;
constexpr size_t kLocalHeaderSize = 30;

const char* const kUnreadable = "The archive cannot be read.";
const char* const kSpanned = "The archive is one part of an archive split over several disks.";
const char* const kEndRecordsDisagree = "The archive is damaged: its end records disagree.";
const char* const kMisplaced =
    "The archive is damaged: its directory does not end where its end record says it does.";

// The central directory as the archive's end records declare it.
struct EndRecords {
  uint64_t end = 0;      // where the directory ends: the place of the (zip64) end record
  uint64_t entries = 0;  // the number of entries the end record says
  uint64_t size = 0;     // the declared size of the directory
  uint64_t offset = 0;   // the declared place of the directory
  // The bytes before the archive (a self-extracting archive's program):
  // declared places are this much further on in the file.
  uint64_t Prefix() const { return end - size - offset; }
  bool Placed() const { return size <= end && offset <= end - size; }
};

// Finds the end records the way Python's zipfile and Info-ZIP's unzip find
// them: the end record is the last one in the file's last 64 KiB and 22 bytes
// (the longest comment and the record), or the last 22 bytes themselves when
// they are one without a comment. A zip64 end record counts only when its
// locator stands directly before that end record and the zip64 record
// directly before its locator, where the locator says it is; an archive that
// has a locator there but no such record, or whose two end records disagree
// (a 32-bit field that is not all ones holds another value than its zip64
// field), is damaged: one reader would take the one record, another the
// other. False when there is no end record (not a zip archive); true with
// *damage set when the end records cannot be used.
bool ReadEndRecords(int fd, EndRecords* out, std::string* damage) {
  damage->clear();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const uint64_t fileSize = uint64_t(st.st_size);
  if (fileSize < kEndRecordSize) return false;
  const uint64_t span = std::min<uint64_t>(fileSize, 0x10000 + kEndRecordSize);
  std::vector<unsigned char> tail(span);
  if (!ReadAt(fd, fileSize - span, tail.data(), tail.size())) return false;
  size_t found = span - kEndRecordSize;
  if (std::memcmp(tail.data() + found, "PK\x05\x06", 4) != 0 || tail[span - 2] != 0 ||
      tail[span - 1] != 0) {
    found = std::string::npos;
    for (size_t i = span - 4 + 1; i-- > 0;)
      if (std::memcmp(tail.data() + i, "PK\x05\x06", 4) == 0) {
        found = i;
        break;
      }
    if (found == std::string::npos || span - found < kEndRecordSize) return false;
  }
  const unsigned char* e = tail.data() + found;
  const uint64_t at = fileSize - span + found;
  const uint64_t disk = LittleEndian(e + 4, 2), directoryDisk = LittleEndian(e + 6, 2);
  const uint64_t entriesHere = LittleEndian(e + 8, 2);
  *out = {at, LittleEndian(e + 10, 2), LittleEndian(e + 12, 4), LittleEndian(e + 16, 4)};

  unsigned char locator[kZip64LocatorSize];
  if (at < kZip64LocatorSize || !ReadAt(fd, at - kZip64LocatorSize, locator, sizeof locator) ||
      std::memcmp(locator, "PK\x06\x07", 4) != 0) {
    if (disk != 0 || directoryDisk != 0 || entriesHere != out->entries) *damage = kSpanned;
    return true;
  }
  if (LittleEndian(locator + 4, 4) != 0 || LittleEndian(locator + 16, 4) > 1) {
    *damage = kSpanned;
    return true;
  }
  unsigned char r[kZip64EndRecordSize];
  const uint64_t record = at - kZip64LocatorSize - kZip64EndRecordSize;
  if (at < kZip64LocatorSize + kZip64EndRecordSize || !ReadAt(fd, record, r, sizeof r) ||
      std::memcmp(r, "PK\x06\x06", 4) != 0) {
    *damage = kEndRecordsDisagree;
    return true;
  }
  const uint64_t disk64 = LittleEndian(r + 16, 4), directoryDisk64 = LittleEndian(r + 20, 4);
  const uint64_t entriesHere64 = LittleEndian(r + 24, 8), entries64 = LittleEndian(r + 32, 8);
  const uint64_t size64 = LittleEndian(r + 40, 8), offset64 = LittleEndian(r + 48, 8);
  if (disk64 != 0 || directoryDisk64 != 0 || entriesHere64 != entries64) {
    *damage = kSpanned;
    return true;
  }
  const auto agree = [](uint64_t narrow, uint64_t wide, uint64_t allOnes) {
    return narrow == allOnes || narrow == wide;
  };
  // The locator places the zip64 record from the archive's start, as the
  // directory is placed: directly after the directory.
  const uint64_t declaredRecord = LittleEndian(locator + 8, 8);
  if (!agree(disk, disk64, 0xFFFF) || !agree(directoryDisk, directoryDisk64, 0xFFFF) ||
      !agree(entriesHere, entriesHere64, 0xFFFF) || !agree(out->entries, entries64, 0xFFFF) ||
      !agree(out->size, size64, 0xFFFFFFFF) || !agree(out->offset, offset64, 0xFFFFFFFF) ||
      offset64 > UINT64_MAX - size64 || declaredRecord != offset64 + size64) {
    *damage = kEndRecordsDisagree;
    return true;
  }
  *out = {record, entries64, size64, offset64};
  return true;
}

// A name as bytes that cannot be misread: printable ASCII kept, others as
// "\xNN" (a local header can name anything).
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes)
    out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : Format("\\x%02X", unsigned(c));
  return out;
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
  if ((info.compressionMethod == 0 || info.compressionMethod == Z_DEFLATED) &&
      info.compressedSize < info.uncompressedSize &&
      info.uncompressedSize > info.compressedSize * kZipLargestRatio)
    return Format(
        "The archive entry \"%s\" is damaged: it says it unpacks to %s from %s, more than "
        "%llu times its packed size, which deflate cannot give.",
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
  m_targetFolder.clear();
  m_entries.clear();
  m_current = 0;
  m_damage.clear();
  if (m_file < 0) return false;
  const bool ok = ::close(m_file) == 0;
  m_file = -1;
  return ok;
}

bool CZipExtractor::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  std::error_code ec;
  const std::string full = std::filesystem::absolute(text::NormalizeSeparators(path), ec).string();
  if (ec || full.empty()) return false;
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  EndRecords end;
  std::string damage;
  if (fd < 0 || !ReadEndRecords(fd, &end, &damage)) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  m_file = fd;
  if (damage.empty() && !end.Placed()) damage = kMisplaced;
  if (damage.empty())
    damage = ReadDirectory(end.end - end.size, end.size, end.Prefix(), end.entries);
  if (damage.empty()) damage = OverlapError(end.end - end.size);
  m_damage = damage;
  if (!m_damage.empty()) m_entries.clear();
  const size_t slash = full.rfind('/');
  const size_t dot = full.rfind('.');
  m_targetFolder = dot != std::string::npos && dot > slash + 1 ? full.substr(0, dot) : full;
  return true;
}

std::string CZipExtractor::ReadDirectory(uint64_t start, uint64_t size, uint64_t prefix,
                                         uint64_t declared) {
  m_entries.clear();
  uint64_t at = 0;
  unsigned char b[kDirectoryRecordSize];
  while (size - at >= kDirectoryRecordSize) {
    if (!ReadAt(m_file, start + at, b, sizeof b)) return kUnreadable;
    if (std::memcmp(b, "PK\x01\x02", 4) != 0) break;
    const size_t nameLength = size_t(LittleEndian(b + 28, 2));
    const size_t extraLength = size_t(LittleEndian(b + 30, 2));
    const size_t commentLength = size_t(LittleEndian(b + 32, 2));
    const uint64_t length = kDirectoryRecordSize + nameLength + extraLength + commentLength;
    if (length > size - at) break;
    std::string variable(length - kDirectoryRecordSize, '\0');
    if (!ReadAt(m_file, start + at + kDirectoryRecordSize, variable.data(), variable.size()))
      return kUnreadable;
    DirectoryEntry entry;
    ZipEntryInfo& info = entry.info;
    entry.storedName = variable.substr(0, nameLength);
    info.name = text::NormalizeSeparators(entry.storedName);
    info.comment = variable.substr(nameLength + extraLength);
    info.versionMadeBy = uint32_t(LittleEndian(b + 4, 2));
    info.versionNeeded = uint32_t(LittleEndian(b + 6, 2));
    info.flags = uint32_t(LittleEndian(b + 8, 2));
    info.compressionMethod = uint32_t(LittleEndian(b + 10, 2));
    info.dosDateTime = uint32_t(LittleEndian(b + 14, 2) << 16 | LittleEndian(b + 12, 2));
    info.crc = uint32_t(LittleEndian(b + 16, 4));
    info.compressedSize = LittleEndian(b + 20, 4);
    info.uncompressedSize = LittleEndian(b + 24, 4);
    info.internalAttributes = uint32_t(LittleEndian(b + 36, 2));
    info.externalAttributes = uint32_t(LittleEndian(b + 38, 4));
    uint64_t local = LittleEndian(b + 42, 4);
    // The extra fields: each whole, and the zip64 record (id 1) holding the
    // uncompressed size, the compressed size and the place of the local
    // header, each only when its 32-bit field is all ones.
    const auto* extra = reinterpret_cast<const unsigned char*>(variable.data()) + nameLength;
    for (size_t x = 0; extraLength - x >= 4;) {
      const unsigned id = unsigned(LittleEndian(extra + x, 2));
      const size_t fieldSize = size_t(LittleEndian(extra + x + 2, 2));
      if (fieldSize > extraLength - x - 4)
        return Format("The archive entry \"%s\" is damaged: its extra field is cut short.",
                      info.name.c_str());
      if (id == 1) {
        size_t field = x + 4;
        for (uint64_t* value : {&info.uncompressedSize, &info.compressedSize, &local}) {
          if (*value != 0xFFFFFFFFu) continue;
          if (field + 8 > x + 4 + fieldSize)
            return Format("The archive entry \"%s\" is damaged: its zip64 record is cut short.",
                          info.name.c_str());
          *value = LittleEndian(extra + field, 8);
          field += 8;
        }
      }
      x += 4 + fieldSize;
    }
    // Python's zipfile reads up to version 6.3.
    if ((info.versionNeeded & 0xFF) > 63)
      return Format(
          "The archive entry \"%s\" needs zip version %u.%u, which this program cannot read.",
          info.name.c_str(), (info.versionNeeded & 0xFF) / 10, (info.versionNeeded & 0xFF) % 10);
    if (local > UINT64_MAX - prefix) return kUnreadable;
    entry.localHeader = local + prefix;
    // A folder is a name ending in '/', as Python's zipfile and unzip read
    // it: an empty file made on MS-DOS with the folder attribute stays a file.
    info.folder = !info.name.empty() && info.name.back() == '/' ? 1 : 0;
    m_entries.push_back(std::move(entry));
    at += length;
  }
  if (at != size) return kMisplaced;
  if (m_entries.size() != declared)
    return Format(
        "The archive is damaged: its directory holds %llu entries, but its end record says %llu.",
        (unsigned long long)m_entries.size(), (unsigned long long)declared);
  return std::string();
}

std::string CZipExtractor::OverlapError(uint64_t directoryStart) const {
  struct stat st {};
  if (m_file < 0 || ::fstat(m_file, &st) != 0) return kUnreadable;
  const uint64_t fileSize = uint64_t(st.st_size);
  const auto plus = [](uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; };
  // The bytes each entry takes, from its local header to the end of its
  // packed data and data descriptor, and those of the directory and end
  // records (to the end of the file).
  struct Span {
    uint64_t start, end;
    const DirectoryEntry* entry;  // null for the directory
  };
  std::vector<Span> spans;
  spans.reserve(m_entries.size() + 1);
  spans.push_back({directoryStart, fileSize, nullptr});
  for (const DirectoryEntry& entry : m_entries) {
    // A local header that cannot be read is refused with its entry.
    unsigned char b[kLocalHeaderSize];
    if (!ReadAt(m_file, entry.localHeader, b, sizeof b) || std::memcmp(b, "PK\x03\x04", 4) != 0)
      continue;
    const uint64_t dataAt =
        entry.localHeader + kLocalHeaderSize + LittleEndian(b + 26, 2) + LittleEndian(b + 28, 2);
    uint64_t end = plus(dataAt, entry.info.compressedSize);
    // Bit 3: the CRC-32 and sizes follow the data, with or without their
    // signature, the sizes 4 or 8 bytes each (8 when the descriptor repeats
    // the entry's sizes so).
    if ((LittleEndian(b + 6, 2) & 0x8u) && end < fileSize) {
      unsigned char d[24] = {};
      const size_t have = size_t(std::min<uint64_t>(sizeof d, fileSize - end));
      ReadAt(m_file, end, d, have);
      const size_t signature = have >= 4 && std::memcmp(d, "PK\x07\x08", 4) == 0 ? 4 : 0;
      const bool wide = have >= signature + 20 &&
                        LittleEndian(d + signature + 4, 8) == entry.info.compressedSize &&
                        LittleEndian(d + signature + 12, 8) == entry.info.uncompressedSize;
      end = plus(end, signature + (wide ? 20 : 12));
    }
    spans.push_back({entry.localHeader, end, &entry});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  // Sorted by their starts, spans lie apart when each ends before the next
  // begins.
  for (size_t i = 0; i + 1 < spans.size(); ++i) {
    const Span &a = spans[i], &b = spans[i + 1];
    if (a.end <= b.start) continue;
    if (a.entry == nullptr || b.entry == nullptr)
      return Format("The archive is damaged: the entry \"%s\" and the directory share their data.",
                    (a.entry ? a.entry : b.entry)->info.name.c_str());
    return Format("The archive is damaged: the entries \"%s\" and \"%s\" share their data.",
                  a.entry->info.name.c_str(), b.entry->info.name.c_str());
  }
  return std::string();
}

bool CZipExtractor::SetTargetFolder(const std::string& folder) {
  const std::string p = text::NormalizeSeparators(folder);
  struct stat st {};
  if (!p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return false;
  m_targetFolder = p;
  return CreateFolderTree(p);
}

unsigned CZipExtractor::GetEntryCount() const { return unsigned(m_entries.size()); }

bool CZipExtractor::SkipToExtension(const char* extension) {
  for (; m_current < m_entries.size(); ++m_current)
    if (!extension || text::EqualsNoCase(EntryExtension(m_entries[m_current].info.name), extension))
      return true;
  return false;
}

bool CZipExtractor::FindFirstEntry(const char* extension) {
  m_current = 0;
  return SkipToExtension(extension);
}

bool CZipExtractor::FindNextEntry(const char* extension) {
  if (m_current < m_entries.size()) ++m_current;
  return SkipToExtension(extension);
}

bool CZipExtractor::GetCurrentEntryInfo(ZipEntryInfo& out) const {
  out = ZipEntryInfo();
  if (m_current >= m_entries.size()) return false;
  out = m_entries[m_current].info;
  return true;
}

bool CZipExtractor::CheckArchive(const std::string& folder, uint64_t ceiling) {
  m_error.clear();
  m_budgeted = false;
  if (!IsOpen()) return Fail(kUnreadable);
  // The whole directory first: entries the end record does not count would
  // never be visited.
  if (!m_damage.empty()) return Fail(m_damage);
  std::set<std::string> names;
  // The files by path, and every folder an entry makes or lies in: a path
  // that is both cannot be written (and a link that is both would lead the
  // folder's files elsewhere).
  std::map<std::string, const ZipEntryInfo*> files;
  std::set<std::string> folders;
  const auto both = [this](const ZipEntryInfo& file) {
    if (IsZipEntryLink(file))
      return Fail(Format("The archive entry \"%s\" is a link.", file.name.c_str()));
    return Fail(
        Format("The archive holds \"%s\" both as a file and as a folder.", file.name.c_str()));
  };
  uint64_t total = 0;
  for (const DirectoryEntry& entry : m_entries) {
    const ZipEntryInfo& info = entry.info;
    // Two entries of one name: which one would be installed depends on the
    // order of extraction, so neither is. Names are compared as the paths
    // they are written to.
    std::string key = LowerCase(EntryPath(info.name));
    if (info.folder ? files.count(key) > 0 : folders.count(key) > 0)
      return both(info.folder ? *files[key] : info);
    if (!names.insert(key).second)
      return Fail(Format("The archive holds the entry \"%s\" more than once.", info.name.c_str()));
    if (info.folder)
      folders.insert(key);
    else
      files[key] = &info;
    for (size_t slash = key.find('/'); slash != std::string::npos;
         slash = key.find('/', slash + 1)) {
      const std::string parent = key.substr(0, slash);
      if (files.count(parent) > 0) return both(*files[parent]);
      folders.insert(parent);
    }
    const std::string limit = ZipEntryLimitError(info);
    if (!limit.empty()) return Fail(limit);
    uint64_t dataAt = 0;
    if (std::string error = LocalHeaderError(entry, &dataAt); !error.empty()) return Fail(error);
    if (info.folder) continue;
    total += info.uncompressedSize;
    if (total > ceiling)
      return Fail(Format("The archive would unpack more than %s, the most a chart folio may hold.",
                         SizeText(ceiling).c_str()));
  }
  std::string reason;
  if (!FitsFreeSpace(total, folder, &reason)) return Fail(reason);
  m_current = 0;
  m_budgeted = true;
  m_budget = total;
  return true;
}

bool CZipExtractor::Fail(std::string text) {
  m_error = text.empty() ? std::string(kUnreadable) : std::move(text);
  return false;
}

std::string CZipExtractor::LocalHeaderError(const DirectoryEntry& entry, uint64_t* dataAt) const {
  const ZipEntryInfo& info = entry.info;
  const std::string unreadable =
      Format("The archive entry \"%s\" cannot be read.", info.name.c_str());
  unsigned char b[kLocalHeaderSize];
  if (m_file < 0 || !ReadAt(m_file, entry.localHeader, b, sizeof b) ||
      std::memcmp(b, "PK\x03\x04", 4) != 0 || LittleEndian(b + 8, 2) != info.compressionMethod)
    return unreadable;
  const size_t nameLength = size_t(LittleEndian(b + 26, 2));
  std::string name(nameLength, '\0');
  if (!ReadAt(m_file, entry.localHeader + kLocalHeaderSize, name.data(), name.size()))
    return unreadable;
  // The same bytes, read in the same encoding (UTF-8 or the DOS code page,
  // bit 11), or two readers would write two different files.
  const auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
  };
  if (name != entry.storedName ||
      (((LittleEndian(b + 6, 2) ^ info.flags) & 0x800u) != 0 && !ascii(name)))
    return Format("The archive entry \"%s\" is named \"%s\" in its local header.",
                  info.name.c_str(), Printable(name).c_str());
  *dataAt = entry.localHeader + kLocalHeaderSize + nameLength + LittleEndian(b + 28, 2);
  return std::string();
}

std::string CZipExtractor::CopyEntryData(const ZipEntryInfo& info, uint64_t dataAt, int out,
                                         const std::string& path, uint64_t* written) {
  *written = 0;
  const std::string damaged =
      Format("The archive entry \"%s\" is damaged or incomplete.", info.name.c_str());
  // Bit 0: encrypted; bit 6: strongly encrypted.
  if (info.flags & 0x41u)
    return Format("The archive entry \"%s\" is encrypted.", info.name.c_str());
  // Bit 5: "compressed patched data", a method of its own.
  if ((info.compressionMethod != 0 && info.compressionMethod != Z_DEFLATED) || (info.flags & 0x20u))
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
    if (out >= 0 && ::write(out, piece, n) != ssize_t(n))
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
    // The stream runs until zlib says it ended. Once every packed byte has
    // been handed over zlib may still owe output (very compressible data fit
    // a few bytes), so it is called on without input as long as it makes
    // progress; the data are cut short only when it needs input and none is
    // left (Z_BUF_ERROR).
    while (error.empty()) {
      if (zs.avail_in == 0 && left > 0) {
        const size_t n = size_t(std::min<uint64_t>(left, kPieceSize));
        if (!readPacked(n)) break;
        zs.next_in = packed;
        zs.avail_in = uInt(n);
      }
      zs.next_out = reinterpret_cast<Bytef*>(piece);
      zs.avail_out = uInt(sizeof piece);
      rc = inflate(&zs, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) break;
      const size_t produced = sizeof piece - zs.avail_out;
      if (produced > 0) error = take(piece, produced);
      if (rc == Z_STREAM_END) break;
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
  if (!GetCurrentEntryInfo(info)) return Fail(kUnreadable);
  if (!IsSafeZipEntryName(info.name))
    return Fail(
        Format("The archive entry \"%s\" would be written outside the folder.", info.name.c_str()));
  if (IsZipEntryLink(info))
    return Fail(Format("The archive entry \"%s\" is a link.", info.name.c_str()));
  if (const std::string limit = ZipEntryLimitError(info);
      !limit.empty() && (info.folder || info.uncompressedSize > kZipLargestEntry))
    return Fail(limit);
  // A folder's local header is checked as a file's: a reader that goes by
  // the local headers would see another entry.
  uint64_t dataAt = 0;
  if (std::string error = LocalHeaderError(m_entries[m_current], &dataAt); !error.empty())
    return Fail(error);

  std::string name = WithoutTrailingSlash(info.name);
  if (info.folder) {
    // A folder's data are read as a file's (peers reading the archive whole
    // refuse a damaged one): they must unpack to nothing, with CRC-32 0 and
    // no encryption.
    uint64_t none = 0;
    if (std::string error = CopyEntryData(info, dataAt, -1, name, &none); !error.empty())
      return Fail(error);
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
  std::string error = CopyEntryData(info, dataAt, fd, path, &total);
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
  if (progress && !progress(0, total)) return fail(kUnpackStopped);
  int done = 0;
  for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr)) {
    ZipEntryInfo info;
    if (!zip.GetCurrentEntryInfo(info)) return fail("The archive cannot be read.");
    if (!zip.ExtractCurrentEntry(nullptr, false)) return fail(zip.GetLastError());
    if (!info.folder) m_files.push_back(EntryPath(info.name));
    if (progress && !progress(++done, total)) return fail(kUnpackStopped);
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
