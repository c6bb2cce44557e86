#pragma once
// Zip archives (chart archives "CHT" and the data archives of the media),
// read entry by entry, each entry in pieces of 2048 bytes.
//
// The zip structures (APPNOTE.TXT) are read as Python's zipfile reads them,
// and where the common readers could see two different archives in one file
// the archive is refused: the end record is the last one in the file; a
// zip64 end record counts only directly before the last end record, through
// its locator, and must agree with it; the central directory must end where
// the end records say and hold as many entries as they say; every entry's
// local header, a folder's as a file's, must name the entry the directory
// names; no two entries (local header, packed data, data descriptor) may
// share a byte, nor an entry and the directory, as unzip refuses overlapping
// entries: one packed stream quoted by many entries would unpack many times
// over. Every entry's CRC-32 and size are checked as it is unpacked.
//
// Extraction never writes outside its folder: an entry whose name is absolute
// (leading '/' or '\', or a drive letter), holds a ".." component or is a
// symbolic link is refused, and so is a name that would reach the file system
// through a link already in the folder. A file is written beside its final
// name and renamed over it only once the whole entry was read, its size and
// CRC-32 matched and it was written completely, so a damaged or cut-short
// entry never leaves a partial file nor replaces a good one. A folder entry's
// data are checked too: they must unpack to nothing with CRC-32 0, and an
// encrypted folder is refused.
//
// Entry names keep '/' as their separator (a '\' in the archive becomes '/').
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The description of one archive entry, as the central directory gives it.
struct ZipEntryInfo {
  std::string name;  // '/' separated
  std::string comment;
  uint32_t versionMadeBy = 0;
  uint32_t versionNeeded = 0;
  uint32_t flags = 0;
  uint32_t compressionMethod = 0;
  uint32_t dosDateTime = 0;  // date in the high half, time in the low half
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  // A name ending in '/' (whatever the external attributes say, as Python's
  // zipfile and unzip read it).
  uint8_t folder = 0;
};

// A name that stays inside the folder it is extracted into: relative, no
// drive letter, no ".." component ('\' counts as a separator).
bool IsSafeZipEntryName(const std::string& name);
// The entry is a symbolic link (Unix file type in the high half of the
// external attributes).
bool IsZipEntryLink(const ZipEntryInfo& info);

// Limits an archive must keep before anything of it is extracted
// (CZipExtractor::CheckArchive).
constexpr uint64_t kZipFolioCeiling = uint64_t(4) << 30;      // all entries together
constexpr uint64_t kZipLargestEntry = uint64_t(2) << 30;      // one entry
constexpr uint64_t kZipFreeSpaceMargin = uint64_t(64) << 20;  // left free on the disk
// Deflate packs at most 1032 bytes into one (258 bytes a 2-bit code): an
// entry that says it unpacks to more than that from its packed size is not
// what it claims to be.
constexpr uint64_t kZipLargestRatio = 1032;  // unpacked : packed

// The bytes free to the user on the file system that holds folder. Tests
// install a function of their own; null puts back the real one (statvfs).
using FreeSpaceFunction = std::function<uint64_t(const std::string& folder)>;
void SetFreeSpaceFunction(FreeSpaceFunction function);
uint64_t GetFreeSpace(const std::string& folder);

// Why one entry may not be extracted ("" when it may): larger than
// kZipLargestEntry, or saying it unpacks to more than kZipLargestRatio times
// its packed size, more than deflate can give.
std::string ZipEntryLimitError(const ZipEntryInfo& info);
// True when bytes fit on folder's file system leaving kZipFreeSpaceMargin
// free; otherwise false with the reason.
bool FitsFreeSpace(uint64_t bytes, const std::string& folder, std::string* reason);

// A scratch folder made fresh for one run (mkdtemp "<parent>Extract-XXXXXX",
// parent created when missing) and removed with all it holds when the object
// ends. Nothing else is ever removed: another run's folder, or a folder the
// program did not make, stays as it is.
class CScratchFolder {
 public:
  explicit CScratchFolder(const std::string& parent);
  ~CScratchFolder();
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  // The folder, ending in '/'; empty when it could not be made.
  const std::string& Path() const { return m_path; }
  // Removes the folder now (the object then holds none).
  void Remove();

 private:
  std::string m_path;
};

class CZipExtractor {
 public:
  CZipExtractor() = default;
  // Opens the archive (see Open).
  explicit CZipExtractor(const std::string& path);
  virtual ~CZipExtractor();
  CZipExtractor(const CZipExtractor&) = delete;
  CZipExtractor& operator=(const CZipExtractor&) = delete;

  // Closes any open archive, then opens the file. On success the target
  // folder becomes the folder named like the archive beside it (its path
  // without the extension). False for an empty path or a file that is not a
  // zip archive (no end record). An archive whose end records or directory
  // are damaged, or whose entries share their data, opens with no entries;
  // CheckArchive says why.
  bool Open(const std::string& path);
  // Closes the archive; target folder empty. False when none was open.
  bool Close();
  bool IsOpen() const { return m_file >= 0; }

  // Fails, changing nothing, when the path names an existing file; otherwise
  // the target folder becomes the path, and the result is CreateFolderTree of it.
  bool SetTargetFolder(const std::string& folder);
  const std::string& GetTargetFolder() const { return m_targetFolder; }

  // The number of entries; 0 when no archive is open or on error.
  unsigned GetEntryCount() const;
  // To the first (next) entry; with an extension (no dot), on to the first
  // entry whose name has that extension (without regard to case). False at
  // the end.
  bool FindFirstEntry(const char* extension);
  bool FindNextEntry(const char* extension);
  bool GetCurrentEntryInfo(ZipEntryInfo& info) const;
  // Extracts the current entry into folder (null: the target folder), which
  // is created. A folder entry creates its folder. With dropFolders a file is
  // written directly in the folder under its own file name. The file's time
  // becomes the entry's DOS date and time. False on any failure; see
  // GetLastError.
  bool ExtractCurrentEntry(const char* folder, bool dropFolders);
  // Walks the central directory before anything is extracted into folder and
  // refuses the archive (false, the reason in GetLastError) when its end
  // records are damaged or disagree, two entries or an entry and the
  // directory share bytes of the file, the walk does not end where the
  // directory's declared size ends or finds another number of entries than
  // the end record says, an entry's local header cannot be read or names
  // another entry (folders included), two entries name the same
  // path (without regard to case, "." components and repeated slashes
  // dropped: "a.txt", "./a.txt" and "A.TXT" are one), an entry is larger than
  // kZipLargestEntry or unpacks more than kZipLargestRatio times its packed
  // size, or all entries together exceed ceiling or the free space of
  // folder's file system less kZipFreeSpaceMargin. On success the declared
  // total becomes the budget of the extractions that follow: an archive that
  // delivers more than it declared stops there.
  bool CheckArchive(const std::string& folder, uint64_t ceiling = kZipFolioCeiling);
  // What the last failed extraction or check ran into ("" after a success).
  const std::string& GetLastError() const { return m_error; }

 private:
  // One entry of the central directory.
  struct DirectoryEntry {
    ZipEntryInfo info;
    std::string storedName;    // the name's bytes as stored ('\' kept)
    uint64_t localHeader = 0;  // the place of its local header in the file
  };

  bool Fail(std::string text);
  bool SkipToExtension(const char* extension);
  // Reads the central directory of size bytes at start in the file into
  // m_entries, the declared places being prefix bytes further on; "" or why
  // it cannot be read whole, or holds another number of entries than
  // declared.
  std::string ReadDirectory(uint64_t start, uint64_t size, uint64_t prefix, uint64_t declared);
  // "" when every entry (local header, packed data and data descriptor)
  // lies apart from every other and from the directory starting at
  // directoryStart; otherwise which of them share bytes.
  std::string OverlapError(uint64_t directoryStart) const;
  // Checks the entry's local header against its directory record; "" with
  // the place of its packed data in *dataAt, or the reason.
  std::string LocalHeaderError(const DirectoryEntry& entry, uint64_t* dataAt) const;
  // Unpacks the entry's data, from dataAt in the archive file, into out (the
  // file of path), checking its size, CRC-32 and the budget; "" or the reason
  // it failed. *written receives the bytes written.
  std::string CopyEntryData(const ZipEntryInfo& info, uint64_t dataAt, int out,
                            const std::string& path, uint64_t* written);

  int m_file = -1;  // the archive file
  std::vector<DirectoryEntry> m_entries;
  size_t m_current = 0;  // the current entry (m_entries.size() past the end)
  std::string m_damage;  // why the directory cannot be read ("" when it can)
  std::string m_targetFolder;
  bool m_budgeted = false;  // set by CheckArchive
  uint64_t m_budget = 0;    // bytes the following extractions may still write
  std::string m_error;
};

// A whole archive unpacked into a scratch folder of its own: the one way
// the program unpacks an archive (charts, data folders, updates). The
// archive is checked first (CZipExtractor::CheckArchive: names, sizes,
// ratios, free space) and then every entry is extracted; any failure refuses
// the whole archive with its reason, and the scratch folder goes.
class CUnpackedArchive {
 public:
  // False stops the unpacking (Unpack fails with kUnpackStopped).
  using Progress = std::function<bool(int done, int total)>;
  CUnpackedArchive() = default;
  CUnpackedArchive(const CUnpackedArchive&) = delete;
  CUnpackedArchive& operator=(const CUnpackedArchive&) = delete;

  // Unpacks archive into a fresh folder made in scratchParent; progress is
  // called with (0, n) first and after every entry. False with the reason in
  // Error() (never empty then) when the file is no zip archive, the check
  // refuses it or an entry cannot be extracted.
  bool Unpack(const std::string& archive, const std::string& scratchParent,
              const Progress& progress = Progress(), uint64_t ceiling = kZipFolioCeiling);
  // The folder holding the archive's files, ending in '/' ("" after a failure).
  const std::string& Folder() const;
  // The files unpacked, relative to Folder(), '/' separated, in archive order
  // ("." components and repeated slashes of their names dropped).
  const std::vector<std::string>& Files() const { return m_files; }
  const std::string& Error() const { return m_error; }
  // Moves every file into destination (keeping its folders below it),
  // replacing a file of the same name there; the number moved, or -1 with
  // Error() set when one could not be moved (those moved before stay).
  int MoveFilesTo(const std::string& destination);
  // Removes the scratch folder now.
  void Remove();

 private:
  std::unique_ptr<CScratchFolder> m_scratch;
  std::vector<std::string> m_files;
  std::string m_error;
};

// The reason given for a file that is not a zip archive.
constexpr const char* kNotAZipArchive = "The file is not a zip archive.";
// The reason given when the progress stopped the unpacking.
constexpr const char* kUnpackStopped = "The unpacking was cancelled.";

// Creates the folder and every folder above it; false for an empty path or
// when the path exists and is not a folder.
bool CreateFolderTree(const std::string& path);
// CreateFolderTree of the path's folder; false when the path has no folder.
bool CreateParentFolders(const std::string& path);
// Sets the file's modification time to a DOS date and time (local time);
// true when the file exists and the time was set.
bool SetFileDosDateTime(const std::string& path, uint32_t dosDateTime);
